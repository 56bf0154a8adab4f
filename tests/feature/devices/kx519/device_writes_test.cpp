// The driver's writes against the loopback switch: what reaches the switch,
// what the cache holds afterwards and what the caller is told.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/routing.h"
#include "kx519_fixture.h"

using namespace brelo;
using namespace brelo::kx519;
using namespace kx519_test;

namespace device_writes_test {

namespace kx519_writes_test {

// A page that records its message bars.
struct Page {
  PageContext context;
  QStringList messages;
  Page() {
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& text, int) { messages << text; });
  }
  QPointer<PageContext> ptr() { return &context; }
};

}  // namespace kx519_writes_test
using namespace kx519_writes_test;

TEST(Kx519Writes, NothingIsSentBeforeTheFirstPoll) {
  SwitchBench bench;
  ASSERT_TRUE(bench.listen());
  ASSERT_EQ(test::run(bench.device->login(bench.device->item)), ConnResult::success);
  bench.device->init();
  Device& d = *bench.device;
  Page page;
  const Json before = d.settings();
  struct Row {
    const char* name;
    std::function<bool()> write;
    bool toldPage;  // the caller passed its page
  };
  const Row rows[] = {
      {"routing", [&] { return test::run(d.sendRouting(1, page.ptr())); }, true},
      {"mode recall", [&] { return test::run(d.loadModeOnPressed(0)); }, false},
      {"port edit", [&] { return test::run(d.setPortMode("X", 0, "Output")); }, false},
      {"account", [&] { return test::run(d.manageAccount("add", "ops", QStringLiteral("pw"), QStringLiteral("1"), page.ptr())); },
       true},
      {"reboot", [&] { return d.reboot(); }, false},
      {"post", [&] { return test::run(d.postSetting("_ds=1&mode=1&_de=1", d.item.ipaddr, page.ptr())); }, true},
      {"reset", [&] { return test::run(d.resetPorts()); }, false},
  };
  for (const Row& row : rows) {
    page.messages.clear();
    EXPECT_FALSE(row.write()) << row.name;
    EXPECT_TRUE(bench.fake.writes.empty()) << row.name;
    EXPECT_EQ(d.settings(), before) << row.name;
    EXPECT_EQ(page.messages, row.toldPage ? QStringList{texts::kNotLoadedYet} : QStringList()) << row.name;
  }
}

TEST(Kx519Writes, RoutingReachesTheSwitchAndTheCacheOfItsMode) {
  SwitchBench bench;
  bench.fake.route(3, 1, 15);
  bench.start();
  Device& d = *bench.device;
  // Input P3 (index 2) to outputs 12 and 13 in the active mode.
  d.ports()["12"]["input"] = 2;
  d.ports()["13"]["input"] = 2;
  d.parseSettings(d.ports());
  EXPECT_TRUE(test::run(d.sendRouting(1)));
  ASSERT_EQ(bench.writesOf("port_hdmiportVlanEdit").size(), 1u);
  EXPECT_EQ(bench.writesOf("port_hdmiportVlanEdit")[0].body, "_ds=1&mode=1&outport2_12=on&outport2_13=on&_de=1");
  EXPECT_EQ(bench.fake.routePairs(1), (std::vector<std::pair<int, int>>{{2, 12}, {2, 13}}));
  EXPECT_EQ(d.settings()[modePath(1).toStdString()], d.settings()[paths::kRoutingVlan]);
  // Another mode: its cached routing becomes current and is what is sent.
  EXPECT_TRUE(test::run(d.sendRouting(3)));
  EXPECT_EQ(d.activeMode(), 3);
  EXPECT_EQ(bench.writesOf("port_hdmiportVlanEdit").back().body, "_ds=1&mode=3&outport1_15=on&_de=1");
  EXPECT_EQ(d.settings()[modePath(3).toStdString()], d.settings()[paths::kRoutingVlan]);
  EXPECT_EQ(d.ports()["15"]["input"], 1);
  EXPECT_FALSE(d.ports()["12"].contains("input"));
  EXPECT_EQ(bench.fake.activeMode, 3);
  // A refused or lost post is reported.
  bench.fake.overrides["port_hdmiportVlanEdit"] = test::HttpFakeResponse::text(403, "{}");
  EXPECT_FALSE(test::run(d.sendRouting(3)));
  bench.fake.overrides.clear();
  bench.fake.dropNext = 1000;  // the switch is gone for a while
  Page page;
  EXPECT_FALSE(test::run(d.sendRouting(3, page.ptr())));
  EXPECT_EQ(page.messages, QStringList{texts::kChangeFailed});
  bench.fake.dropNext = 0;
  EXPECT_FALSE(test::run(d.sendRouting(5)));
  // A switch that forgot the login answers 200 with "notAuth": nothing was changed.
  bench.fake.loggedIn = false;
  const auto routed = bench.fake.routePairs(3);
  EXPECT_FALSE(test::run(d.sendRouting(3)));
  EXPECT_FALSE(test::run(d.setPortMode("Z", 0, "Input")));
  EXPECT_EQ(bench.fake.routePairs(3), routed);
}

TEST(Kx519Writes, RoutingPostsGoOneAtATimeAndOnlyTheLatestWaitingOneIsSent) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  bench.fake.delays["port_hdmiportVlanEdit"] = 150ms;
  std::vector<std::optional<bool>> results(3);
  auto start = [&](int slot, int output) {
    d.ports()[std::to_string(output)]["input"] = 0;
    d.parseSettings(d.ports());
    auto run = [](std::shared_ptr<Device> dev, std::optional<bool>& out) -> QCoro::Task<void> {
      out = co_await dev->sendRouting(1);
    };
    startDetached(run(bench.device, results[slot]), "routing");
  };
  start(0, 11);
  start(1, 12);  // waits for the first post
  start(2, 13);  // merges with the second: one post for both
  ASSERT_TRUE(test::waitUntil([&] { return results[0] && results[1] && results[2]; }, 3s));
  EXPECT_TRUE(*results[0] && *results[1] && *results[2]);
  const auto posts = bench.writesOf("port_hdmiportVlanEdit");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].body, "_ds=1&mode=1&outport0_11=on&_de=1");
  EXPECT_EQ(posts[1].body, "_ds=1&mode=1&outport0_11=on&outport0_12=on&outport0_13=on&_de=1");
  EXPECT_EQ(bench.fake.routePairs(1), (std::vector<std::pair<int, int>>{{0, 11}, {0, 12}, {0, 13}}));
}

TEST(Kx519Writes, DisconnectStaysDisconnectedAfterTheCacheIsRebuilt) {
  SwitchBench bench;
  bench.fake.route(1, 4, 14);
  bench.fake.route(1, 4, 15);
  bench.start();
  Device& d = *bench.device;
  toggleOutputSelection(d, 14);
  EXPECT_TRUE(test::run(disconnectSelectedOutputs(bench.device)));
  EXPECT_TRUE(d.selectedOutputs.isEmpty());
  EXPECT_EQ(bench.writesOf("port_hdmiportVlanEdit").back().body, "_ds=1&mode=1&outport4_15=on&_de=1");
  // The refresh timer rebuilds the ports from the cache after every poll
  // attempt; a route just removed must not come back from stale bit fields.
  d.parsePorts(d.settings());
  EXPECT_FALSE(d.ports()["14"].contains("input"));
  EXPECT_EQ(d.ports()["15"]["input"], 4);
  // A failed poll keeps the cache: the route stays gone too.
  bench.fake.overrides["panel_info"] = test::HttpFakeResponse::text(200, "<html>");
  test::run(d.getAllSettings());
  d.parsePorts(d.settings());
  EXPECT_FALSE(d.ports()["14"].contains("input"));
  EXPECT_EQ(d.parseConnectedPorts(4), QStringList{"P16"});
}

TEST(Kx519Writes, OperationRoutingFollowsThePrivilege) {
  struct Row {
    const char* user;
    int privLevel;
    const char* body;
    int cachedMode;
  };
  const Row rows[] = {
      {"admin", 15, "_ds=1&mode=2&outport2_4=on&outport2_5=on&_de=1", 2},
      {"ops", 1, "_ds=1&mode=1&outport2_4=on&outport2_5=on&_de=1", 1},
  };
  for (const Row& row : rows) {
    SwitchBench bench;
    bench.fake.user = QString::fromLatin1(row.user);
    bench.device->item.username = bench.fake.user;
    if (row.privLevel == 1) bench.fake.accounts.push_back({row.user, 1, {}});
    bench.fake.activeMode = 2;
    // Outputs P5 and P6 (indexes 4 and 5) for this case.
    bench.fake.ports[4].role = "Output";
    bench.fake.ports[5].role = "Output";
    bench.start();
    Device& d = *bench.device;
    EXPECT_FALSE(test::run(routeSelectedOutputs(bench.device, 2))) << row.user;  // nothing picked
    EXPECT_TRUE(bench.fake.writes.empty()) << row.user;
    toggleOutputSelection(d, 4);
    toggleOutputSelection(d, 5);
    toggleOutputSelection(d, 6);
    toggleOutputSelection(d, 6);  // picked again: un-picked
    EXPECT_EQ(d.selectedOutputs, (QList<int>{4, 5})) << row.user;
    EXPECT_TRUE(test::run(routeSelectedOutputs(bench.device, 2))) << row.user;
    ASSERT_EQ(bench.fake.writes.size(), 1u) << row.user;
    EXPECT_EQ(bench.fake.writes[0].body, row.body) << row.user;
    EXPECT_EQ(d.activeMode(), row.cachedMode) << row.user;
    EXPECT_EQ(d.parseConnectedPorts(2), (QStringList{"P5", "P6"})) << row.user;
  }
}

TEST(Kx519Writes, APlainUsersDisconnectSendsModeOneAndKeepsTheCachedMode) {
  struct Row {
    const char* user;
    int privLevel;
    const char* body;
  };
  const Row rows[] = {
      {"admin", 15, "_ds=1&mode=2&outport2_5=on&_de=1"},
      {"ops", 1, "_ds=1&mode=1&outport2_5=on&_de=1"},
  };
  for (const Row& row : rows) {
    SwitchBench bench;
    bench.fake.user = QString::fromLatin1(row.user);
    bench.device->item.username = bench.fake.user;
    if (row.privLevel == 1) bench.fake.accounts.push_back({row.user, 1, {}});
    bench.fake.activeMode = 2;
    bench.fake.ports[4].role = "Output";
    bench.fake.ports[5].role = "Output";
    bench.fake.route(2, 2, 4);
    bench.fake.route(2, 2, 5);
    bench.start();
    Device& d = *bench.device;
    ASSERT_EQ(d.activeMode(), 2) << row.user;
    toggleOutputSelection(d, 4);
    EXPECT_TRUE(test::run(disconnectSelectedOutputs(bench.device))) << row.user;
    ASSERT_EQ(bench.fake.writes.size(), 1u) << row.user;
    EXPECT_EQ(bench.fake.writes[0].body, row.body) << row.user;
    EXPECT_EQ(d.activeMode(), 2) << row.user;
    EXPECT_FALSE(d.ports()["4"].contains("input")) << row.user;
    EXPECT_EQ(d.ports()["5"]["input"], 2) << row.user;
  }
}

TEST(Kx519Writes, InputsAndOutputsPagesRoute) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  selectAllOutputs(d);
  EXPECT_EQ(d.selectedOutputs, d.outputList);
  selectAllOutputs(d);
  EXPECT_TRUE(d.selectedOutputs.isEmpty());

  EXPECT_TRUE(test::run(routeAllOutputs(bench.device, 1)));
  EXPECT_EQ(bench.fake.routePairs(1).size(), static_cast<size_t>(d.outputList.size()));
  EXPECT_TRUE(test::run(toggleOutputOfInput(bench.device, 3, 12)));  // moves 12 to input 3
  EXPECT_EQ(d.ports()["12"]["input"], 3);
  EXPECT_TRUE(test::run(toggleOutputOfInput(bench.device, 3, 12)));  // and disconnects it
  EXPECT_FALSE(d.ports()["12"].contains("input"));
  EXPECT_TRUE(test::run(setOutputInput(bench.device, 13, 0)));
  EXPECT_FALSE(test::run(setOutputInput(bench.device, 2, 0)));  // index 2 is an input
  const auto pairs = bench.fake.routePairs(1);
  EXPECT_EQ(std::count(pairs.begin(), pairs.end(), std::pair<int, int>{0, 13}), 1);
  EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [](auto p) { return p.second == 12; }), 0);
  EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [](auto p) { return p.first == 1; }),
            d.outputList.size() - 2);
}

TEST(Kx519Writes, ModeRecallFollowsThePrivilegeRule) {
  struct Row {
    const char* user;
    bool admin;
    bool taken;
  };
  for (const Row& row : {Row{"admin", true, true}, Row{"ops", false, false}}) {
    SwitchBench bench;
    bench.fake.user = QString::fromLatin1(row.user);
    bench.device->item.username = bench.fake.user;
    if (!row.admin) bench.fake.accounts.push_back({row.user, 1, {}});
    bench.fake.route(3, 0, 11);
    bench.start();
    Device& d = *bench.device;
    EXPECT_EQ(d.isAdmin(), row.admin);
    EXPECT_EQ(test::run(d.loadModeOnPressed(2)), row.taken) << row.user;
    EXPECT_EQ(bench.fake.activeMode, row.taken ? 3 : 1) << row.user;
    EXPECT_EQ(d.activeMode(), row.taken ? 3 : 1) << row.user;
    if (row.taken) {
      EXPECT_EQ(bench.fake.writes.back().body, "_ds=1&mode=3&outport0_11=on&_de=1");
      EXPECT_EQ(d.ports()["11"]["input"], 0);
    } else {
      EXPECT_TRUE(bench.fake.writes.empty()) << row.user;
    }
    // Mode 1 is every login's.
    const size_t before = bench.fake.writes.size();
    EXPECT_TRUE(test::run(d.loadModeOnPressed(0))) << row.user;
    EXPECT_EQ(bench.fake.writes.size(), before + 1) << row.user;
  }
}

TEST(Kx519Writes, PortEditCachesFirstAndReportsTheSwitchsAnswer) {
  SwitchBench bench;
  bench.fake.route(1, 3, 12);
  bench.start();
  Device& d = *bench.device;
  EXPECT_TRUE(test::run(d.setPortMode("Main Stage", 3, "Output")));
  EXPECT_EQ(bench.fake.writes.back().body, "_ds=1&portList=P4&descp=Main%20Stage&modetype=Output&_de=1");
  EXPECT_EQ(bench.fake.ports[3].descp, "Main Stage");
  EXPECT_EQ(bench.fake.ports[3].role, "Output");
  const Json& vlan = d.settings()[paths::kRoutingVlan]["data"];
  for (const Json& in : vlan["inputs"]) EXPECT_NE(in["inPort"], 3);
  bool listed = false;
  int previous = -1;
  for (const Json& out : vlan["outputs"]) {
    listed = listed || out["outPort"] == 3;
    EXPECT_GT(out["outPort"].get<int>(), previous);
    previous = out["outPort"].get<int>();
  }
  EXPECT_TRUE(listed);
  EXPECT_EQ(d.ports()["3"], Json({{"outPort", 3}, {"descp", "Main Stage"}, {"input", nullptr}}));
  EXPECT_EQ(d.settings()[paths::kPortRoles]["data"]["ports"][3]["descp"], "Main Stage");
  EXPECT_TRUE(d.outputList.contains(3));
  EXPECT_FALSE(d.inputList.contains(3));
  // The switch refuses, or does not answer in time.
  bench.fake.overrides["port_hdmiportEdit"] = test::HttpFakeResponse::text(400, "{}");
  EXPECT_FALSE(test::run(d.setPortMode("X", 4, "Mgmt")));
  EXPECT_EQ(d.ports()["4"], Json({{"descp", "X"}}));
  test::HttpFakeResponse silent;
  silent.silent = true;
  bench.fake.overrides["port_hdmiportEdit"] = silent;
  EXPECT_FALSE(test::run(d.setPortMode("Y", 5, "Input")));
  EXPECT_FALSE(test::run(d.setPortMode("Y", 24, "Input")));
  EXPECT_FALSE(test::run(d.setPortMode("Y", 5, "Speaker")));
}

TEST(Kx519Writes, AccountsAreEncryptedAndReportTheOutcome) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  DebugLog::clearRecent();
  EXPECT_TRUE(test::run(d.manageAccount("add", "ops team", QStringLiteral("pa&ss"), QStringLiteral("15"))));
  ASSERT_EQ(bench.fake.accounts.size(), 3u);
  EXPECT_EQ(bench.fake.accounts[2].user, "ops team");
  EXPECT_EQ(bench.fake.accounts[2].priv, 15);
  EXPECT_EQ(bench.fake.accounts[2].password, "pa&ss");
  EXPECT_TRUE(bench.fake.writes.back().body.startsWith("_ds=1&userName=ops%20team&password="));
  EXPECT_FALSE(DebugLog::contains("pa&ss"));
  EXPECT_TRUE(DebugLog::contains("password=***"));
  // Cached as the text given until the next poll brings the switch's own value.
  EXPECT_EQ(cachedUsers(d.settings()).back(), Json({{"user", "ops team"}, {"priv", "15"}}));
  EXPECT_TRUE(test::run(d.manageAccount("add", "guest", QStringLiteral("pw"))));
  EXPECT_EQ(cachedUsers(d.settings()).back(), Json({{"user", "guest"}, {"priv", "1"}}));
  EXPECT_TRUE(test::run(d.manageAccount("delete", "guest")));

  EXPECT_TRUE(test::run(d.manageAccount("edit", "ops team", QStringLiteral("new"), QStringLiteral("1"))));
  EXPECT_EQ(bench.fake.accounts[2].priv, 1);
  EXPECT_EQ(bench.fake.accounts[2].password, "new");
  // The switch refuses a second account of the same name.
  EXPECT_FALSE(test::run(d.manageAccount("add", "ops team", QStringLiteral("x"), QStringLiteral("1"))));
  EXPECT_TRUE(test::run(d.manageAccount("delete", "ops team")));
  EXPECT_EQ(bench.fake.accounts.size(), 2u);
  EXPECT_FALSE(test::run(d.manageAccount("delete", "nobody")));

  const size_t sent = bench.fake.writes.size();
  EXPECT_FALSE(test::run(d.manageAccount("rename", "user")));
  // Without the login's modulus a password would travel in the clear.
  d.modulus.clear();
  EXPECT_FALSE(test::run(d.manageAccount("add", "late", QStringLiteral("pw"), QStringLiteral("1"))));
  d.modulus = QStringLiteral("admin");
  EXPECT_FALSE(test::run(d.manageAccount("edit", "user", QStringLiteral("pw"), QStringLiteral("1"))));
  EXPECT_EQ(bench.fake.writes.size(), sent);
  // Removing needs no password.
  EXPECT_TRUE(test::run(d.manageAccount("delete", "user")));
}

TEST(Kx519Writes, RebootAndARebootDuringAWrite) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  EXPECT_TRUE(d.reboot());
  ASSERT_TRUE(test::waitUntil([&] { return bench.fake.reboots == 1; }));
  EXPECT_EQ(bench.fake.writes.back().body, R"({"_ds=1&empty=1&_de=1":{}})");

  // The switch restarts while a routing post is on the wire.
  ASSERT_EQ(test::run(d.login(d.item)), ConnResult::success);
  const Json before = d.settings();
  d.ports()["12"]["input"] = 0;
  d.parseSettings(d.ports());
  bench.fake.dropNext = 1000;  // restarting: every connection is dropped
  Page page;
  EXPECT_FALSE(test::run(d.sendRouting(1, page.ptr())));
  EXPECT_EQ(page.messages, QStringList{texts::kChangeFailed});
  EXPECT_TRUE(bench.fake.routePairs(1).empty());
  bench.fake.dropNext = 0;
  // Back up with the session gone: the next polls log in and bring its state.
  bench.fake.loggedIn = false;
  test::run(d.getAllSettings());
  test::run(d.getAllSettings());
  EXPECT_EQ(d.settings()[paths::kRoutingVlan], before[paths::kRoutingVlan]);
  EXPECT_FALSE(d.ports()["12"].contains("input"));
}

TEST(Kx519Writes, ResetGivesTheDefaultLayoutAndReportsEveryPost) {
  struct Row {
    int ports;
    const char* address;
    QStringList lists;
  };
  for (const Row& row : {Row{24, "127.0.51.9", {"P1-P11", "P12-P22", "P23-P24"}},
                         Row{48, "127.0.51.10", {"P1-P23", "P24-P46", "P47-P48"}}}) {
    SwitchBench bench(row.ports, row.address);
    bench.fake.ports[0].descp = "Old name";
    bench.fake.ports[row.ports / 2].descp = "Old screen";
    bench.start();
    Device& d = *bench.device;
    d.settings()["options"]["modeNames"][2] = "Evening";
    EXPECT_EQ(d.ports()["0"]["descp"], "Old name");
    EXPECT_TRUE(test::run(d.resetPorts())) << row.ports;
    const auto posts = bench.writesOf("port_hdmiportEdit");
    ASSERT_EQ(posts.size(), 3u) << row.ports;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(posts[i].body.contains("portList=" + row.lists[i].toLatin1())) << row.ports;
    // The old names are gone from the cache, the record and the switch.
    EXPECT_EQ(d.ports()["0"]["descp"], "") << row.ports;
    d.writeStateToRecord();
    EXPECT_FALSE(d.item.portnamelist.contains("Old")) << row.ports;
    EXPECT_EQ(bench.fake.ports[0].descp, "") << row.ports;
    EXPECT_EQ(d.settings()["options"]["modeNames"][2], "Evening") << row.ports;
    EXPECT_EQ(d.inputList.size(), row.ports / 2 - 1);
    // One refused range: reported, the others still sent.
    bench.fake.writes.clear();
    bench.fake.overrides.clear();
    int answered = 0;
    bench.fake.http.on("POST", "/cgi/set.cgi", [&](const test::HttpFakeRequest&) {
      ++answered;
      return test::HttpFakeResponse::text(answered == 2 ? 500 : 200, "{}");
    });
    EXPECT_FALSE(test::run(d.resetPorts())) << row.ports;
    EXPECT_EQ(answered, 3) << row.ports;
  }
}

TEST(Kx519Writes, DemoChangesTheCacheOnly) {
  Device d;
  d.item.kxId = "519";
  d.item.ipaddr = QString::fromLatin1(kDemoAddress);
  d.item.username = QStringLiteral("admin");
  d.random = [](int) { return 0; };
  d.recordSaver = [](DeviceItem) -> QCoro::Task<bool> { co_return true; };
  d.init();
  // Writes work on the demo before its first (empty) poll too.
  d.ports()["12"]["input"] = 0;
  d.parseSettings(d.ports());
  EXPECT_TRUE(test::run(d.sendRouting(1)));
  EXPECT_EQ(d.settings()[modePath(1).toStdString()]["data"]["inputs"][0]["outmap"], 1 << 12);
  EXPECT_TRUE(test::run(d.setPortMode("Desk", 0, "Mgmt")));
  EXPECT_EQ(d.ports()["0"], Json({{"descp", "Desk"}}));
  EXPECT_TRUE(test::run(d.manageAccount("add", "guest", QStringLiteral("pw"), QStringLiteral("1"))));
  EXPECT_EQ(cachedUsers(d.settings()).back()["user"], "guest");
  EXPECT_TRUE(test::run(d.loadModeOnPressed(1)));
  EXPECT_EQ(d.activeMode(), 2);
  EXPECT_TRUE(d.reboot());
  EXPECT_TRUE(test::run(d.resetPorts()));
  EXPECT_EQ(d.ports()["0"]["descp"], "");
  EXPECT_EQ(test::run(d.logout()), 1);
  EXPECT_EQ(d.setLinkupGraphic().size(), 24);
}

}  // namespace device_writes_test
