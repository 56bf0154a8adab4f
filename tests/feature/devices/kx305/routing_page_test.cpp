// The routing page without a window: tiles and empty texts, the "All" menu
// routing every plain decoder, the "Presets" menu recalling with APPLY only
// (and saving with CREATE only); a loopback controller on 127.0.35.9x:23.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/routing_page_logic.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;

namespace routing_page_test {

namespace kx305_routing_page_test {

QStringList labels(const QList<RoutingMenuItem>& items) {
  QStringList out;
  for (const RoutingMenuItem& i : items) out << i.label;
  return out;
}

TEST(Kx305RoutingPage, PresetMenuEntries) {
  Json ports = Json::object();
  ports["scenes"] = defaultMatrixPresetScenes();
  QList<RoutingMenuItem> items = presetMenuItems(ports);
  ASSERT_EQ(items.size(), 9);
  EXPECT_EQ(items[0].label, "Matrix Preset 01");
  EXPECT_EQ(items[8].label, "Matrix Preset 09");
  EXPECT_EQ(items[4].value, "05");
  EXPECT_EQ(presetSaveItems(ports)[4].label, "Save Routing to Matrix Preset 05");

  for (Json& scene : ports["scenes"]) scene["show"] = false;
  items = presetMenuItems(ports);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].label, "No matrix presets");
  EXPECT_FALSE(items[0].enabled);
  EXPECT_TRUE(presetSaveItems(ports).isEmpty());

  ports["scenes"] = Json::parse(R"([{"presetId": 3}, "junk", {"name": "7"}, {"presetId": "12", "name": "Evening"}])");
  items = presetMenuItems(ports);
  EXPECT_EQ(labels(items), (QStringList{"Preset 03", "7", "Evening"}));
  EXPECT_EQ(items[0].value, "03");
  EXPECT_EQ(items[1].value, "07");
  EXPECT_EQ(items[2].value, "12");
  EXPECT_EQ(labels(presetMenuItems(Json::object())), QStringList{"No matrix presets"});
}

TEST(Kx305RoutingPage, EmptyTextsAndColumns) {
  EXPECT_EQ(emptyTilesText(Json::object()).toStdString(),
            "No encoders/decoders in the controller project.\nCommission units on the controller (KXY GET STATUS "
            "In/Out), then reopen this page.");
  EXPECT_EQ(emptyTilesText(Json::parse(R"({"inputs": [{"trueName": "ENC-001"}], "outputs": []})")).toStdString(),
            "No visible decoders.\nCheck Filter to show outputs or video walls.");
  EXPECT_EQ(routingColumns(1200, 800), 4);
  EXPECT_EQ(routingColumns(800, 1200), 2);
  EXPECT_EQ(routingColumns(800, 800), 2);
}

TEST(Kx305RoutingPage, AllMenuListsShownInputsByAliasOrTrueName) {
  const Json ports = Json::parse(R"({"inputs": [{"aliasName": "", "trueName": "ENC-001"},
      {"aliasName": "Laptop", "trueName": "ENC-002", "show": true}, {"trueName": "ENC-003", "show": false},
      {"aliasName": "Cam", "trueName": "ENC-004", "show": "yes"}]})");
  const QList<RoutingMenuItem> items = allMenuItems(ports);
  EXPECT_EQ(labels(items), (QStringList{"ENC-001", "Laptop"}));
  EXPECT_EQ(items[0].value, "ENC-001");
}

class Kx305RoutingFake : public ::testing::Test {
 protected:
  void SetUp() override {
    KX305RefreshSystem::instance().reset();
    KX305RefreshSystem::instance().setSettleDuration(std::chrono::milliseconds(50));
  }
  void TearDown() override { KX305RefreshSystem::instance().reset(); }
  void start(const QString& address) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    fake->setReply("KXY GET STATUS", kx305_fixture::kStatus);
    ASSERT_TRUE(fake->listenAll());
    DeviceItem item;
    item.ipaddr = address;
    ASSERT_EQ(run(device.login(item)), ConnResult::success);
    device.processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);
    device.ports() = device.parsePorts(device.settings());
  }
  bool sent(int count) {
    return waitUntil([&] { return fake->commands().size() >= count && device.session()->isIdle(); });
  }
  std::unique_ptr<KxyControllerFake> fake;
  Device device;
};

TEST_F(Kx305RoutingFake, PresetRecallSendsApplyOnlyAndSaveSendsCreateOnly) {
  start("127.0.35.91");
  applyMatrixPreset(device, "5");
  ASSERT_TRUE(sent(1));
  EXPECT_EQ(fake->commands(), QStringList{"KXY APPLY MATRIX PRESET 05"});
  saveMatrixPreset(device, "3");
  ASSERT_TRUE(sent(2));
  EXPECT_EQ(fake->commands(), (QStringList{"KXY APPLY MATRIX PRESET 05", "KXY CREATE MATRIX PRESET 03"}));
}

TEST_F(Kx305RoutingFake, AllRoutesEveryPlainDecoderInTileOrder) {
  struct Row { const char* audioRouting; bool audio; };
  const char* address[] = {"127.0.35.92", "127.0.35.93", "127.0.35.94", "127.0.35.95"};
  int n = 0;
  for (const Row& r : {Row{"true", true}, Row{"false", false}, Row{"\"true\"", false}, Row{nullptr, false}}) {
    KX305RefreshSystem::instance().reset();
    device.releaseSession();
    start(address[n++]);
    if (r.audioRouting) device.settings()["settings"]["audioRouting"] = Json::parse(r.audioRouting);
    else device.settings()["settings"].erase("audioRouting");
    // DEC-003 sits in a wall that the filter hides: still no tile, not routed.
    device.ports()["outputs"][2]["videoWallName"] = "Lobby";
    for (Json& wall : device.ports()["videoWalls"]) wall["show"] = false;
    EXPECT_EQ(routeAllDecoders(device, "ENC-002"), 2);
    ASSERT_TRUE(sent(2));
    const auto build = r.audio ? &buildSwitchAudio : &buildSwitchAll;
    EXPECT_EQ(fake->commands(), (QStringList{build("001", "002"), build("002", "002")})) << r.audioRouting;
  }
}

TEST_F(Kx305RoutingFake, TilesAreShownDecodersThenShownWalls) {
  start("127.0.35.96");
  device.ports()["outputs"][1]["show"] = false;
  const Json tiles = routingTiles(device);
  ASSERT_GE(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]["trueName"], "DEC-001");
  EXPECT_EQ(tiles[1]["trueName"], "DEC-003");
  EXPECT_FALSE(wallNameSet(tiles[0]));
  for (std::size_t i = 2; i < tiles.size(); ++i) EXPECT_TRUE(wallNameSet(tiles[i]));
}

}  // namespace kx305_routing_page_test

}  // namespace routing_page_test
