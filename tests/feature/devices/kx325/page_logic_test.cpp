#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/page_logic.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx325::Device;
using brelo::test::PoeSwitchFake;
using brelo::test::run;
namespace page_logic_test {

namespace k = brelo::kx325;

namespace {

// Two 24-port switches on 127.0.74.41/.42; switch 2 has its own login.
struct PoeBench {
  explicit PoeBench(bool demo = false)
      : fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.41"), 2)), device(std::make_shared<Device>()) {
    fake.unit(0).poeState = QList<int>(24, 1);
    fake.unit(1).poeState = QList<int>(24, 1);
    fake.unit(1).user = QStringLiteral("two");
    fake.unit(1).password = QStringLiteral("pw2");
    device->item.id = 9;
    device->item.kxId = QStringLiteral("325");
    device->item.tag = QStringLiteral("Hall");
    device->item.ipaddr = demo ? QStringLiteral("999.999.999.999") : fake.address(0);
    device->item.username = QStringLiteral("admin");
    device->item.password = QStringLiteral("admin");
    device->poeSettle = 20ms;
    device->recordSaver = [this](brelo::DeviceItem r) -> QCoro::Task<bool> {
      stored << r;
      co_return storeAnswer;
    };
    device->init();
    Json& s = device->settings();
    s["settings"]["switchCount"] = 2;
    s["2"] = s["1"];
    s["2"]["settings"]["switchId"] = "2";
    s["2"]["settings"]["switchIp"] = fake.address(1).toStdString();
    s["2"]["settings"]["username"] = "two";
    s["2"]["settings"]["password"] = "pw2";
    Json& p = device->ports();
    for (int n = 1; n <= 24; ++n) {
      Json r = p[std::to_string(n)];
      r["switchId"] = "2";
      r["name"] = std::to_string(200 + n);
      p[std::to_string(24 + n)] = r;
    }
  }
  PoeSwitchFake fake;
  std::shared_ptr<Device> device;
  QList<brelo::DeviceItem> stored;
  bool storeAnswer = true;
  brelo::PageContext context;
};

}  // namespace

TEST(Kx325PoePage, APortCardSwitchesItsOwnSwitchsPort) {
  PoeBench b;
  ASSERT_TRUE(b.fake.listen());
  // Port 5 of switch 2 (key 29) off.
  EXPECT_TRUE(run(k::setCardPoe(b.device, "29", 4, false)));
  EXPECT_EQ(b.fake.unit(1).poeState[4], 2);
  EXPECT_EQ(b.fake.unit(0).poeState[4], 1);
  EXPECT_EQ(b.device->ports()["29"]["poeEnabled"], false);
  EXPECT_EQ(b.device->settings()["2"]["/en/poe_summary.htm"]["port_poe_state"][4], 0);
  const auto set = b.fake.writesTo(QStringLiteral("/en/poe_set.cgi"));
  ASSERT_EQ(set.size(), 1);
  EXPECT_EQ(set[0].form.at("port_list"), "5");
  EXPECT_EQ(set[0].cookieUser, "two");
  // From the favourites list of switch 1, by port number.
  EXPECT_TRUE(run(k::setFavoritePoe(b.device, "3", "1", false)));
  EXPECT_EQ(b.fake.unit(0).poeState[2], 2);
}

TEST(Kx325PoePage, AllOnAndOffAskFirst) {
  PoeBench b;
  ASSERT_TRUE(b.fake.listen());
  EXPECT_FALSE(run(k::setAllPoe(b.device, "2", false, std::nullopt)));
  EXPECT_FALSE(run(k::setAllPoe(b.device, "2", false, false)));
  EXPECT_TRUE(b.fake.writes.isEmpty());
  b.device->ports()["30"]["poeEnabled"] = true;
  EXPECT_TRUE(run(k::setAllPoe(b.device, "2", false, true)));
  EXPECT_EQ(b.fake.unit(1).poeState, QList<int>(24, 2));
  EXPECT_EQ(b.fake.unit(0).poeState, QList<int>(24, 1));
  EXPECT_EQ(b.device->ports()["30"]["poeEnabled"], false);
  EXPECT_EQ(b.device->settings()["2"]["/en/poe_summary.htm"]["port_poe_state"], Json(std::vector<int>(24, 0)));
  EXPECT_TRUE(run(k::setAllPoe(b.device, "2", true, true)));
  EXPECT_EQ(b.fake.unit(1).poeState, QList<int>(24, 1));
}

TEST(Kx325PoePage, ColoursTabsAndColumns) {
  PoeBench b(true);
  EXPECT_EQ(k::pickColor(Json::object({{"poeEnabled", true}, {"powerDraw", true}})), k::PoeColour::green);
  EXPECT_EQ(k::pickColor(Json::object({{"poeEnabled", true}, {"powerDraw", false}})), k::PoeColour::primary);
  EXPECT_EQ(k::pickColor(Json::object({{"poeEnabled", false}, {"powerDraw", true}})), k::PoeColour::onPrimaryContainer);
  EXPECT_EQ(k::switchTabLabels(*b.device), (QStringList{"1", "2", "", ""}));
  EXPECT_EQ(k::correctedSwitchTab(*b.device, 3), 1);
  EXPECT_EQ(k::switchPortKeys(*b.device, "2").size(), 24);
  EXPECT_EQ(k::pictureColumns(24), 12);
  EXPECT_EQ(k::pictureColumns(23), 11);
  EXPECT_EQ(k::pictureLabel(2), "02");
  for (auto it = b.device->ports().begin(); it != b.device->ports().end(); ++it) it.value()["isFavorite"] = false;
  EXPECT_EQ(k::gridColumns(*b.device, true), 5);
  EXPECT_EQ(k::gridColumns(*b.device, false), 3);
  b.device->ports()["40"]["isFavorite"] = true;  // on switch 2 only
  EXPECT_EQ(k::gridColumns(*b.device, true), 3);
  EXPECT_TRUE(k::favoriteKeys(*b.device, "1").isEmpty());
  EXPECT_EQ(k::favoriteKeys(*b.device, "2"), QStringList{"40"});
}

TEST(Kx325PoePage, TheDemoChangesItsRecordsSendsNothingAndStoresFavourites) {
  PoeBench b(true);
  ASSERT_TRUE(b.fake.listen());
  b.device->refresh.setValue(3);
  run(k::setCardPoe(b.device, "2", 1, false));
  EXPECT_EQ(b.device->ports()["2"]["poeEnabled"], false);
  EXPECT_EQ(b.device->refresh.value(), 4);
  EXPECT_TRUE(b.fake.log().isEmpty());
  const bool was = b.device->ports()["7"]["isFavorite"] == true;
  run(k::toggleFavorite(b.device, "7"));
  EXPECT_EQ(b.device->ports()["7"]["isFavorite"], !was);
  ASSERT_EQ(b.stored.size(), 1);
  EXPECT_EQ(brelo::jsonDecode(b.stored[0].portnamelist)["7"]["isFavorite"], !was);
}

TEST(Kx325StatusPage, ListsInputsThenOutputs) {
  PoeBench b(true);
  Json& p = b.device->ports();
  auto place = [&](const char* key, const char* type, int pos, const char* name) {
    p[key]["type"] = type;
    p[key]["position"] = pos;
    p[key]["name"] = name;
  };
  place("1", "Tx", 0, "Input 1");
  place("2", "Tx", 1, "Input 2");
  place("5", "Rx", 0, "Output 1");
  place("6", "Rx", 1, "Output 2");
  place("7", "Rx", 2, "Output 3");
  p["1"]["outputs"] = Json::array({2, 0});
  p["7"]["inputs"] = Json::array({0});
  auto entry = [](int port, int pos) { return Json::object({{"portNumber", port}, {"position", pos}, {"switchId", "1"}}); };
  b.device->settings()["settings"]["inputs"] = Json::array({entry(1, 0), entry(2, 1)});
  b.device->settings()["settings"]["outputs"] = Json::array({entry(5, 0), entry(6, 1), entry(7, 2)});
  b.device->updateLists();
  EXPECT_EQ(k::statusKeys(*b.device), (QStringList{"1", "2", "5", "6", "7"}));
  EXPECT_EQ(b.device->parseConnectedPorts(p["1"]), (QStringList{"Output 1", "Output 3"}));
  // The chips keep the input's own order and are not filtered.
  EXPECT_EQ(k::generic_chip_325::parseConnectedPorts(p["1"], *b.device), (QStringList{"Output 3", "Output 1"}));
  EXPECT_EQ(k::generic_chip_325::parseConnectedPorts(p["7"], *b.device), QStringList{"Input 1"});
  EXPECT_TRUE(k::generic_chip_325::parseConnectedPorts(p["6"], *b.device).isEmpty());
  EXPECT_EQ(k::connectedLine(k::connectedText({"Input 1"})), "Input 1");
  EXPECT_EQ(k::connectedLine(k::connectedText({})), "");
  EXPECT_EQ(k::chipTitle(Json::object({{"name", ""}, {"position", 4}})), "P5");
}

TEST(Kx325StatusPage, OpeningWritesLastViewedBeforeTheFirstRead) {
  PoeBench b(true);
  auto task = k::startStatusPage(b.device, &b.context, 1h);
  EXPECT_EQ(b.device->routerBlock()["lastViewed"], "status");
  run(std::move(task));
  EXPECT_NE(b.device->time, nullptr);
  b.context.setMounted(false);
  b.device->cancelRefreshTimer();
  run(k::startOperationPage(b.device, &b.context, 1h));
  EXPECT_EQ(b.device->routerBlock()["lastViewed"], "operation");
  EXPECT_EQ(b.device->time, nullptr);  // the page left before its read ended
}

TEST(Kx325PortNames, Validation) {
  const QList<std::pair<QString, QString>> cases{{"", "Missing name"},
                                                 {"   ", ""},
                                                 {"Caf\u00e9", "Invalid character input."},
                                                 {"a\tb", "Invalid character input."},
                                                 {QString::fromUtf8("TV \xF0\x9F\x93\xBA"), "Invalid character input."},
                                                 {"Rack ~ 1", ""}};
  for (const auto& [text, message] : cases) EXPECT_EQ(k::validation(text), message) << text.toStdString();
}

TEST(Kx325PortNames, SaveStoresTheNamesAndAFailedStoreIsNoSuccess) {
  PoeBench b;
  const auto fields = k::portNameFields(*b.device);
  ASSERT_EQ(fields.size(), 48);
  EXPECT_EQ(fields[24].label, "Switch 2 Port 1");
  QStringList names;
  for (const auto& f : fields) names << f.name;
  names[0] = "";
  auto refused = run(k::savePortNames(b.device, names, &b.context));
  EXPECT_FALSE(refused.closed);
  EXPECT_EQ(refused.messages[0], "Missing name");
  EXPECT_TRUE(b.stored.isEmpty());

  names[0] = "Stage";
  auto saved = run(k::savePortNames(b.device, names, &b.context));
  EXPECT_TRUE(saved.closed);
  EXPECT_EQ(saved.bar, "Port names updated successfully. for Hall");
  ASSERT_EQ(b.stored.size(), 1);
  EXPECT_EQ(brelo::jsonDecode(b.stored[0].portnamelist)["1"]["name"], "Stage");

  b.storeAnswer = false;
  names[0] = "Stage 2";
  auto failed = run(k::savePortNames(b.device, names, &b.context));
  EXPECT_TRUE(failed.closed);
  EXPECT_EQ(failed.bar, "Port names could not be stored for Hall");
}

TEST(Kx325PortNames, ResetNamesEveryPortBySwitchAndNumber) {
  PoeBench b;
  b.device->ports()["25"]["name"] = "Projector";
  EXPECT_FALSE(run(k::resetPortNames(b.device, false, &b.context)).closed);
  EXPECT_EQ(b.device->ports()["25"]["name"], "Projector");
  auto reset = run(k::resetPortNames(b.device, true, &b.context));
  EXPECT_TRUE(reset.closed);
  EXPECT_EQ(b.device->ports()["25"]["name"], "201");
  EXPECT_EQ(b.device->ports()["24"]["name"], "124");
  EXPECT_EQ(reset.bar, "Port names reset for Hall");
  ASSERT_EQ(b.stored.size(), 1);
  PoeBench demo(true);
  run(k::savePortNames(demo.device, {}, &demo.context));
  EXPECT_TRUE(demo.stored.isEmpty());
}

}  // namespace page_logic_test
