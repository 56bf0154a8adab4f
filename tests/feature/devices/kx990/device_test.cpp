// The scene processor driver against its loopback fake: login, the status
// read and what it keeps on bad answers, the names form, the presets.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/scene_processor_fake.h"
#include "feature/devices/kx990/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace device_test {

namespace kx990_device_test {

constexpr const char* kAddress = "127.0.140.1";

DeviceItem record(const char* kx = "990") {
  DeviceItem item;
  item.id = 7;
  item.kxId = kx;
  item.tag = QStringLiteral("Ballroom");
  item.ipaddr = kAddress;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("admin");
  return item;
}

struct Kx990DeviceTest : ::testing::Test {
  test::SceneProcessorFake fake{kAddress};
  kx990::Device device;
  QList<DeviceItem> saved;
  PageContext context;
  QStringList messages;

  void SetUp() override {
    ASSERT_TRUE(fake.listen());
    device.recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
    ASSERT_EQ(test::run(device.login(record())), ConnResult::success);
    device.init(record());
    device.item = record();
  }
  Json read() { return test::run(device.readAllSettings()); }
};

}  // namespace kx990_device_test
using namespace kx990_device_test;

TEST(Kx990Login, CredentialsAreFormEncodedAndOnlyA302Succeeds) {
  test::SceneProcessorFake fake(QStringLiteral("127.0.140.2"));
  fake.password = QStringLiteral("p&w=1 x");
  ASSERT_TRUE(fake.listen());
  DeviceItem item = record();
  item.ipaddr = QStringLiteral("127.0.140.2");
  item.password = fake.password;
  kx990::Device device;
  EXPECT_EQ(test::run(device.login(item)), ConnResult::success);
  EXPECT_EQ(fake.lastLoginBody, "username=admin&password=p%26w%3D1+x");
  EXPECT_EQ(device.cookie, fake.sessionCookie);
  EXPECT_EQ(device.settings()["login.php"]["mx_port"], 18);

  item.password = QStringLiteral("wrong");
  kx990::Device refused;
  EXPECT_EQ(test::run(refused.login(item)), ConnResult::nameOrPassError);
  EXPECT_EQ(jsonEncode(refused.settings()["login.php"]), R"({"mx_login":0})");
  EXPECT_TRUE(refused.cookie.isEmpty());
}

TEST(Kx990Login, ANewDriverHoldsNoKey) {
  kx990::Device device;
  EXPECT_EQ(device.settings()["login.php"]["mx_key"], "");
  EXPECT_EQ(device.presetCount, 40);
  EXPECT_EQ(device.deniedInput().size(), 28);
  EXPECT_FALSE(device.deniedInput().contains("_"));
}

TEST(Kx990Init, SizesByModel) {
  struct Case {
    const char* kx;
    int ports;
    int total;
  };
  for (const Case& c : {Case{"990", 18, 36}, Case{"209", 36, 72}, Case{"939", 80, 160}}) {
    kx990::Device d;
    d.init(record(c.kx));
    EXPECT_EQ(d.inputCount, c.ports) << c.kx;
    EXPECT_EQ(d.outputCount, c.ports) << c.kx;
    EXPECT_EQ(d.totalPorts, c.total) << c.kx;
    EXPECT_EQ(d.settings()["get_json_scene.php"].size(), 40u);
    EXPECT_EQ(d.settings()["get_json_scene.php?id=0"].size(), static_cast<size_t>(c.ports));
    EXPECT_EQ(d.settings()["caption.php"]["scenes"][0]["index"], "001");
    EXPECT_EQ(d.ports()["outputs"].size(), static_cast<size_t>(c.ports));
    EXPECT_EQ(d.ports()["outputs"]["1"]["in"], "65535");
    EXPECT_EQ(d.ports()["inputs"]["2"]["show"], true);
  }
}

TEST_F(Kx990DeviceTest, StatusReadTakesNamesRoutingAndPresetsAndSavesOnlyOnChange) {
  fake.routing[0] = 2;
  fake.routing[1] = 2;
  fake.inputNames[2] = QStringLiteral("Lectern");
  fake.sceneNames[4] = QStringLiteral("Gala");
  const Json s = read();
  EXPECT_EQ(s["caption.php"]["inputs"][2]["value"], "Lectern");
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "3");
  EXPECT_EQ(device.ports()["outputs"]["1"]["name"], "Out 1");
  EXPECT_EQ(device.ports()["outputs"]["3"]["in"], "65535");
  EXPECT_EQ(jsonEncode(device.ports()["inputs"]["3"]["out"]), R"(["1","2"])");
  EXPECT_EQ(device.ports()["inputs"]["3"]["name"], "Lectern");
  EXPECT_EQ(device.ports()["inputs"]["3"]["show"], true) << "keys a port had stay";
  EXPECT_EQ(jsonEncode(device.modes()["5"]), R"({"name":"Gala"})");
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].portnamelist, jsonEncode(device.ports()));
  EXPECT_EQ(saved[0].modenamelist, jsonEncode(device.modes()));
  // Both reads carried the session cookie (the fake redirects without it).
  EXPECT_EQ(fake.http.requests().last().cookie("PHPSESSID").value_or(""), "5c3e9a");

  read();
  EXPECT_EQ(saved.size(), 1) << "nothing changed, nothing saved";
  // One changed name or route is a change; so is a routing entry that only reads as another type.
  fake.outputNames[7] = QStringLiteral("Foyer");
  read();
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(device.ports()["outputs"]["8"]["name"], "Foyer");
  fake.routing[5] = 1;
  read();
  EXPECT_EQ(saved.size(), 3);
  device.settings()["get_json_scene.php?id=0"][0] = 2.0;  // encodes as 2.0, the device sends 2
  read();
  EXPECT_EQ(saved.size(), 4);
  read();
  EXPECT_EQ(saved.size(), 4);
}

TEST_F(Kx990DeviceTest, RoutingEntriesWithoutSourceAndListsOfOtherLengths) {
  fake.routingBody = QByteArray("[65535, \"\", null, 1,\n 4, 4,]");  // lenient: trailing comma, line break
  read();
  for (const char* o : {"1", "2", "3"}) EXPECT_EQ(device.ports()["outputs"][o]["in"], "65535") << o;
  EXPECT_EQ(device.ports()["outputs"]["4"]["in"], "2");
  EXPECT_EQ(device.ports()["outputs"]["7"]["in"], "65535") << "past the list's end";
  EXPECT_EQ(jsonEncode(device.ports()["inputs"]["5"]["out"]), R"(["5","6"])");

  // Longer than the outputs: the extra entries still count for their input.
  device.outputCount = 2;
  fake.routingBody = QByteArray("[0, 0, 0]");
  read();
  EXPECT_EQ(jsonEncode(device.ports()["inputs"]["1"]["out"]), R"(["1","2","3"])");
}

TEST_F(Kx990DeviceTest, BadAnswersKeepTheCachedState) {
  fake.routing[0] = 5;
  read();
  const QString good = jsonEncode(device.settings());
  const int savedBefore = static_cast<int>(saved.size());
  struct Fault {
    const char* what;
    std::function<void()> apply;
  };
  const Fault faults[] = {
      {"routing not a list", [&] { fake.routingBody = QByteArray("{\"a\":1}"); }},
      {"empty routing body", [&] { fake.routingBody = QByteArray(""); }},
      {"caption 404", [&] { fake.overrides["caption.php"] = test::HttpFakeResponse::text(404, "Not Found"); }},
      {"routing 500", [&] { fake.overrides["get_json_scene.php?id=0"] = test::HttpFakeResponse::text(500, "oops"); }},
      {"device gone mid-pass", [&] { fake.overrides["get_json_scene.php?id=0"].closeWithoutAnswer = true; }},
  };
  for (const Fault& f : faults) {
    fake.routingBody.reset();
    fake.overrides.clear();
    f.apply();
    DebugLog::clearRecent();
    read();
    EXPECT_EQ(jsonEncode(device.settings()), good) << f.what;
    EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "6") << f.what;
    EXPECT_TRUE(DebugLog::contains("getAllSettings exception: ")) << f.what;
  }
  EXPECT_EQ(static_cast<int>(saved.size()), savedBefore);

  // Text that is no JSON at all reads as no routing.
  fake.overrides.clear();
  fake.routingBody = QByteArray("[1, 2");
  DebugLog::clearRecent();
  read();
  EXPECT_TRUE(DebugLog::contains("Failed to decode get_json_scene.php?id=0: "));
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "65535");
}

TEST_F(Kx990DeviceTest, NamesGoBackAsOneFormAndShowInTheNextRead) {
  read();
  device.ports()["inputs"]["1"]["name"] = "Blu-ray & TV";
  device.ports()["outputs"]["18"]["name"] = "Foyer";
  device.modes()["1"]["name"] = "Morning";
  EXPECT_TRUE(test::run(device.remoteSetPortNames(device.ports(), &context)));
  const QString body = QString::fromLatin1(fake.lastNamesBody);
  EXPECT_TRUE(body.startsWith("scene1=Morning&scene2=Scene+2&")) << body.left(60).toStdString();
  EXPECT_TRUE(body.contains("&btn_save=&input1=Blu-ray+%26+TV&input2=In+2&")) << body.toStdString();
  EXPECT_TRUE(body.endsWith("&output18=Foyer")) << body.right(40).toStdString();
  EXPECT_EQ(fake.inputNames[0], "Blu-ray & TV");
  EXPECT_EQ(fake.sceneNames[0], "Morning");
  EXPECT_EQ(messages, QStringList{"Command sent"});
  read();
  EXPECT_EQ(device.ports()["inputs"]["1"]["name"], "Blu-ray & TV");

  // Preset names travel in the same form.
  device.modes()["2"]["name"] = "Noon";
  EXPECT_TRUE(test::run(device.remoteSetPresetNames(device.modes(), &context)));
  EXPECT_EQ(fake.sceneNames[1], "Noon");

  fake.overrides["caption.php"] = test::HttpFakeResponse::text(403, "no");
  EXPECT_FALSE(test::run(device.remoteSetPortNames(device.ports(), &context)));
  EXPECT_EQ(messages.last(), "Command failed");
}

TEST_F(Kx990DeviceTest, PresetsKeepTheirRoutingInTheApplication) {
  read();
  device.modes()["3"]["name"] = "Panel";
  device.routing() = Json::array({4, 65535, 1});
  test::run(device.saveModeOnPressed(&context, 2));
  EXPECT_EQ(jsonEncode(device.settings()["get_json_scene.php?id=3"]), "[4,65535,1]");
  EXPECT_EQ(fake.commands, (QStringList{"cmd=save&prm=3,", "action=save&mx_scene_sel=3"}));
  EXPECT_EQ(messages.last(), "Preset saved: Panel");

  device.routing() = Json::array({0, 0, 0});
  test::run(device.loadModeOnPressed(&context, 2));
  EXPECT_EQ(jsonEncode(device.routing()), "[4,65535,1]");
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "5");
  EXPECT_EQ(fake.commands.last(), "cmd=load&prm=3,");
  EXPECT_EQ(messages.last(), "Preset loaded: Panel");

  // Never saved: no routing in the application, the command still goes.
  test::run(device.loadModeOnPressed(&context, 9));
  EXPECT_EQ(device.settings()["get_json_scene.php?id=10"].size(), 36u);
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "65535");
  EXPECT_EQ(fake.commands.last(), "cmd=load&prm=10,");

  // The splice goes even after a failed save; the message says so.
  fake.overrides["get_json_cmd.php?cmd=save&prm=4,"] = test::HttpFakeResponse::text(500, "busy");
  test::run(device.saveModeOnPressed(&context, 3));
  EXPECT_EQ(fake.commands.last(), "action=save&mx_scene_sel=4");
  EXPECT_TRUE(messages.last().startsWith("Error saving preset: "));
}

TEST_F(Kx990DeviceTest, AnEditMadeWhileAReadRunsSurvivesTheRead) {
  read();
  // The next read finds a new name, and its names page comes late.
  fake.outputNames[7] = QStringLiteral("Foyer");
  test::HttpFakeResponse late = test::HttpFakeResponse::text(200, fake.captionPage(), "text/html");
  late.delay = 300ms;
  fake.overrides["caption.php"] = late;
  bool done = false;
  auto reading = [&]() -> QCoro::Task<void> {
    co_await device.readAllSettings();
    done = true;
  };
  startDetached(reading(), QStringLiteral("test read"));
  ASSERT_FALSE(done);
  // A preset saved meanwhile keeps the routing it was saved with.
  device.settings()["get_json_scene.php?id=3"] = Json::array({4, 65535, 1});
  ASSERT_TRUE(test::waitUntil([&] { return done; }));
  EXPECT_EQ(device.ports()["outputs"]["8"]["name"], "Foyer");
  EXPECT_EQ(jsonEncode(device.settings()["get_json_scene.php?id=3"]), "[4,65535,1]");
}

// A read over unchanged device answers must leave exactly what a read by a
// driver that never read before leaves, whatever was edited locally since.
TEST_F(Kx990DeviceTest, AnUnchangedAnswerStillReplacesEveryLocalEdit) {
  fake.routing[0] = 2;
  read();
  read();
  struct Edit {
    const char* what;
    std::function<void(kx990::Device&)> apply;
  };
  const Edit edits[] = {
      {"nothing", [](kx990::Device&) {}},
      {"a route tapped", [](kx990::Device& d) { d.routing()[0] = 7; }},
      {"a route that only encodes otherwise", [](kx990::Device& d) { d.routing()[0] = 2.0; }},
      {"a routing list cut short", [](kx990::Device& d) { d.routing().erase(d.routing().size() - 1); }},
      {"a caption name", [](kx990::Device& d) { d.settings()["caption.php"]["inputs"][0]["value"] = "Mine"; }},
      {"a port name", [](kx990::Device& d) { d.ports()["outputs"]["2"]["name"] = "Mine"; }},
      {"a port's extra key", [](kx990::Device& d) { d.ports()["outputs"]["2"]["show"] = false; }},
      {"an output's source", [](kx990::Device& d) { d.ports()["outputs"]["1"]["in"] = "9"; }},
      {"a preset name", [](kx990::Device& d) { d.modes()["4"]["name"] = "Mine"; }},
      {"a preset routing saved", [](kx990::Device& d) { d.settings()["get_json_scene.php?id=3"] = Json::array({4, 1}); }},
      {"fewer outputs", [](kx990::Device& d) { d.outputCount = 12; }},
  };
  for (const Edit& e : edits) {
    read();
    e.apply(device);
    kx990::Device fresh;
    QList<DeviceItem> freshSaved;
    fresh.recordSaver = [&freshSaved](DeviceItem r) -> QCoro::Task<bool> {
      freshSaved << r;
      co_return true;
    };
    fresh.cookie = device.cookie;
    fresh.init(record());
    fresh.item = device.item;
    fresh.inputCount = device.inputCount;
    fresh.outputCount = device.outputCount;
    fresh.totalPorts = device.totalPorts;
    fresh.settings() = device.settings();
    fresh.ports() = device.ports();
    fresh.modes() = device.modes();
    const qsizetype savedBefore = saved.size();
    const Json answer = read();
    const Json freshAnswer = test::run(fresh.readAllSettings());
    const auto text = [](const Json& j) { return jsonEncode(j).toStdString(); };
    EXPECT_EQ(text(answer), text(freshAnswer)) << e.what;
    EXPECT_EQ(text(device.settings()), text(fresh.settings())) << e.what;
    EXPECT_EQ(text(device.ports()), text(fresh.ports())) << e.what;
    EXPECT_EQ(text(device.modes()), text(fresh.modes())) << e.what;
    EXPECT_EQ(saved.size() - savedBefore, freshSaved.size()) << e.what << ": saved alike";
    EXPECT_EQ(device.item.portnamelist, fresh.item.portnamelist) << e.what;
    device.outputCount = fresh.outputCount = 18;
  }
  // The processor's own changes and a failed read in between still come through.
  fake.outputNames[7] = QStringLiteral("Foyer");
  read();
  EXPECT_EQ(device.ports()["outputs"]["8"]["name"], "Foyer");
  fake.overrides["get_json_scene.php?id=0"] = test::HttpFakeResponse::text(500, "oops");
  read();
  fake.overrides.clear();
  device.routing()[0] = 7;
  read();
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "3");
}

TEST(Kx990Demo, NothingIsSent) {
  kx990::Device device;
  DeviceItem item = record();
  item.ipaddr = QStringLiteral("999.999.999.999");
  device.init(item);
  device.item = item;
  const QString before = jsonEncode(device.settings());
  EXPECT_EQ(jsonEncode(test::run(device.readAllSettings())), before);
  PageContext context;
  QStringList messages;
  QObject::connect(&context, &PageContext::messageRequested, [&](const QString& t, int) { messages << t; });
  EXPECT_FALSE(test::run(device.remoteSetPortNames(device.ports(), &context)));
  EXPECT_EQ(messages, QStringList{"Command failed"});
}

}  // namespace device_test
