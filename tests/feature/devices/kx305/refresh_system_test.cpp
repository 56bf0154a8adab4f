// Optimistic routes, settle and dialog pauses, the ports map, routing, the
// forced refresh and persistence; a loopback controller on 127.0.35.4x:23
// where commands are involved.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/parser.h"
#include "feature/devices/kx305/refresh_system.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;
using namespace std::chrono_literals;

namespace refresh_system_test {

namespace kx305_refresh_test {

class Kx305Refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    system().reset();
    system().setClock([this] { return clockNow; });
  }
  void TearDown() override { system().reset(); }
  static KX305RefreshSystem& system() { return KX305RefreshSystem::instance(); }

  // A driver whose settings hold the fixture status, with its ports parsed.
  void loadStatus(Device& d, const QString& address = QStringLiteral("127.0.35.40")) {
    d.item.ipaddr = address;
    d.processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);
    d.parsePorts(d.settings());
  }
  const Json& output(Device& d, int i) { return d.ports()["outputs"][i]; }

  std::chrono::steady_clock::time_point clockNow = std::chrono::steady_clock::time_point(100s);
};

TEST_F(Kx305Refresh, ImmediateRouteByMode) {
  struct Row { const char* mode; const char* matrix; const char* video; const char* audio; };
  for (const Row& r : {Row{"video", "PC", "PC", "ENC-002"}, Row{"matrix", "PC", "ENC-002", "ENC-002"},
                       Row{"audio", "ENC-002", "ENC-002", "PC"}, Row{"rs232", "ENC-002", "ENC-002", "ENC-002"}}) {
    Device d;
    loadStatus(d);
    const int before = d.refresh.value();
    system().updateRoutingImmediate(d, "PC", r.mode, "DEC-001");
    EXPECT_EQ(output(d, 0)["inputMatrix"], r.matrix) << r.mode;
    EXPECT_EQ(output(d, 0)["inputVideo"], r.video) << r.mode;
    EXPECT_EQ(output(d, 0)["inputAudio"], r.audio) << r.mode;
    EXPECT_EQ(d.refresh.value(), before + 1) << r.mode;
    EXPECT_TRUE(system().hasPendingOptimisticRoute(d, "DEC-001")) << r.mode;
    system().confirmRouting(d, "DEC-001");
  }
  Device d;
  loadStatus(d);
  system().updateRoutingImmediate(d, "PC", "video", "DEC-404");  // no such receiver
  EXPECT_FALSE(system().hasPendingOptimisticRoute(d, "DEC-404"));
  EXPECT_EQ(d.refresh.value(), 0);
}

TEST_F(Kx305Refresh, OptimisticRouteHeldFifteenSecondsByTheMonotonicClock) {
  Device d;
  loadStatus(d);
  system().updateRoutingImmediate(d, "ENC-001", "matrix", "DEC-001");
  clockNow += 10s;
  d.processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);  // a poll: the controller still says ENC-002
  d.parsePorts(d.settings());
  EXPECT_EQ(output(d, 0)["inputMatrix"], "ENC-001");  // the page's route
  clockNow += 4999ms;
  EXPECT_TRUE(system().hasPendingOptimisticRoute(d, "DEC-001"));
  clockNow += 1ms;  // exactly 15 s
  EXPECT_TRUE(system().needsRoutingConfirmation(d, "DEC-001"));
  d.parsePorts(d.settings());
  EXPECT_EQ(output(d, 0)["inputMatrix"], "ENC-002");
  EXPECT_FALSE(system().needsRoutingConfirmation(d, "DEC-001"));  // dropped
}

TEST_F(Kx305Refresh, ARouteIsHeldForItsReceiverOnItsOwnControllerOnly) {
  Device a, b;
  loadStatus(a);
  loadStatus(b, QStringLiteral("127.0.35.43"));  // its receivers have the same names
  system().updateRoutingImmediate(a, "ENC-001", "matrix", "DEC-001");
  clockNow += 5s;
  b.settings()["matrix get"]["DEC-001"] = "ENC-001";  // b's controller routed its DEC-001 meanwhile
  b.parsePorts(b.settings());
  EXPECT_EQ(output(b, 0)["inputMatrix"], "ENC-001");
  EXPECT_FALSE(system().hasPendingOptimisticRoute(b, "DEC-001"));

  // A route on b's DEC-001 neither renews a's nor is confirmed by a's poll.
  clockNow += 5s;
  system().updateRoutingImmediate(b, "PC", "matrix", "DEC-001");
  clockNow += 6s;  // a's route is 16 s old, b's 6 s
  a.parsePorts(a.settings());
  EXPECT_EQ(output(a, 0)["inputMatrix"], "ENC-002");  // a's controller wins
  EXPECT_FALSE(system().needsRoutingConfirmation(a, "DEC-001"));
  EXPECT_TRUE(system().hasPendingOptimisticRoute(b, "DEC-001"));
  b.parsePorts(b.settings());
  EXPECT_EQ(output(b, 0)["inputMatrix"], "PC");
}

TEST_F(Kx305Refresh, AHeldRouteFollowsItsReceiverThroughANewName) {
  Device d;
  loadStatus(d);
  system().updateRoutingImmediate(d, "ENC-001", "matrix", "DEC-001");
  // The receiver is named "Lobby TV" now; the controller's routes name it so
  // and still report the old source.
  for (Json& unit : d.settings()["config get devicejsonstring"]["response"])
    if (unit.value("trueName", Json()) == "DEC-001") unit["aliasName"] = "Lobby TV";
  Json& routes = d.settings()["matrix get"];
  routes.erase("DEC-001");
  routes["Lobby TV"] = "ENC-002";
  clockNow += 5s;
  d.parsePorts(d.settings());
  EXPECT_EQ(output(d, 0)["aliasName"], "Lobby TV");
  EXPECT_EQ(output(d, 0)["inputMatrix"], "ENC-001");
  EXPECT_EQ(KX305RefreshSystem::receiverIdentity(d.ports()["outputs"], "Lobby TV"), "DEC-001");
  // A receiver that only the route maps name is known by that name.
  EXPECT_EQ(KX305RefreshSystem::receiverIdentity(d.ports()["outputs"], "DEC-077"), "DEC-077");
  clockNow += 10s;
  d.parsePorts(d.settings());
  EXPECT_EQ(output(d, 0)["inputMatrix"], "ENC-002");
}

TEST_F(Kx305Refresh, SettlePauseMovesWithASecondRoute) {
  system().setClock(nullptr);
  system().setSettleDuration(300ms);
  Device d;
  QElapsedTimer first;
  first.start();
  system().beginRouteSettlePause(d);
  EXPECT_TRUE(d.pauseTimer);
  ASSERT_TRUE(waitUntil([&] { return first.elapsed() >= 150; }));
  ASSERT_TRUE(d.pauseTimer);
  system().beginRouteSettlePause(d);  // the second route, 150 ms into the pause
  ASSERT_TRUE(waitUntil([&] { return !d.pauseTimer; }, 3s));
  EXPECT_GE(first.elapsed(), 450);
}

TEST_F(Kx305Refresh, DialogPausesCountPerDriver) {
  system().setSettleDuration(50ms);
  Device a, b;
  system().beginDialogPause(a);
  system().beginRouteSettlePause(a);
  ASSERT_TRUE(waitUntil([&] { return !system().isRouteSettleActive(a); }));
  EXPECT_TRUE(a.pauseTimer);  // the dialog still holds it
  EXPECT_FALSE(b.pauseTimer);  // another controller's page keeps polling
  // A route on b during a's settle pause does not leave a paused for good.
  system().beginRouteSettlePause(a);
  system().beginRouteSettlePause(b);
  system().releaseDialogPause(a);
  ASSERT_TRUE(waitUntil([&] { return !a.pauseTimer && !b.pauseTimer; }));
  system().releaseDialogPause(a);  // never begun: stays at 0
  EXPECT_EQ(system().dialogPauses(a), 0);

  system().beginDialogPause(a);
  system().beginDialogPause(a);
  system().beginRouteSettlePause(a);
  system().clearAllPauses(a);
  EXPECT_FALSE(a.pauseTimer);
  EXPECT_EQ(system().dialogPauses(a), 0);
  EXPECT_FALSE(system().isRouteSettleActive(a));
}

TEST_F(Kx305Refresh, PortsKeepShowAddBareRoutesAndMarkWalls) {
  Device d;
  loadStatus(d);
  d.ports()["inputs"][0]["show"] = false;  // the user hid ENC-001
  d.settings()["matrix get"]["DEC-077"] = "ENC-001";
  d.settings()["matrix video get"]["DEC-078"] = "ENC-001";
  d.settings()["vw get"] = Json::parse(R"({"W":{"videoWallName":"W","rx":[["DEC-003"]]}})");
  d.parsePorts(d.settings());
  EXPECT_EQ(d.ports()["inputs"][0]["show"], false);
  EXPECT_EQ(d.settings()["config get devicejsonstring"]["response"][0]["show"], false);  // same record
  const Json& outputs = d.ports()["outputs"];
  EXPECT_EQ(outputs.back().dump(), R"({"aliasName":"DEC-077","inputMatrix":"ENC-001"})");
  EXPECT_EQ(outputs[2]["videoWallName"], "W");
  EXPECT_EQ(d.ports()["videoWalls"][0]["show"], true);
  EXPECT_EQ(d.nameableUnits(false).size(), 3u);
  EXPECT_EQ(d.findUnitByAlias("002", true)["trueName"], "ENC-002");
}

TEST_F(Kx305Refresh, RouteSendsTheModeCommandAndPauses) {
  system().setSettleDuration(50ms);
  KxyControllerFake fake({"127.0.35.41"});
  ASSERT_TRUE(fake.listenAll());
  Device d;
  ASSERT_EQ(run(d.login([] { DeviceItem i; i.ipaddr = "127.0.35.41"; return i; }())), ConnResult::success);
  loadStatus(d, "127.0.35.41");
  struct Row { const char* mode; const char* command; };
  for (const Row& r : {Row{"video", "KXY SET DEC 001 SWITCH 002 VIDEO"}, Row{"audio", "KXY SET DEC 001 SWITCH 002 AUDIO"},
                       Row{"rs232", "KXY SET DEC 001 SWITCH 002 RS232"}, Row{"other", "KXY SET DEC 001 SWITCH 002 ALL USER admin"}}) {
    EXPECT_TRUE(system().routeImmediate(d, r.mode, "DEC-001", "ENC-002"));
    EXPECT_TRUE(d.pauseTimer);
    ASSERT_TRUE(waitUntil([&] { return !fake.commands().isEmpty() && fake.commands().back() == r.command; })) << r.mode;
  }
  ASSERT_TRUE(waitUntil([&] { return !d.pauseTimer; }));
  const qsizetype sent = fake.commands().size();
  EXPECT_FALSE(system().routeImmediate(d, "video", "Nowhere", "ENC-002"));  // no id: nothing sent, no pause
  EXPECT_FALSE(d.pauseTimer);
  EXPECT_TRUE(waitUntil([&] { return d.session()->isIdle(); }));
  EXPECT_EQ(fake.commands().size(), sent);
}

TEST_F(Kx305Refresh, ForcedRefreshReadsEverythingAgainAndPersistStoresIt) {
  KxyControllerFake fake({"127.0.35.42"});
  fake.setReply("KXY GET STATUS", kx305_fixture::kStatus);
  fake.setReply("KXY GET WALL STATUS", kx305_fixture::kWallStatus);
  ASSERT_TRUE(fake.listenAll());
  Device d;
  ASSERT_EQ(run(d.login([] { DeviceItem i; i.ipaddr = "127.0.35.42"; return i; }())), ConnResult::success);
  d.settings()["settings"] = Json{{"lastViewed", "routing"}, {"showPreviews", true}};
  d.settings()["stale"] = 1;
  system().beginDialogPause(d);
  run(forceRefreshFromController(d));
  EXPECT_EQ(fake.commands(), (QStringList{"KXY GET STATUS", "KXY SEARCH", "KXY GET WALL STATUS"}));
  EXPECT_EQ(d.settings()["settings"].dump(), R"({"lastViewed":"routing","showPreviews":true})");
  EXPECT_FALSE(d.settings().contains("stale"));
  EXPECT_EQ(d.ports()["outputs"].size(), 3u);
  EXPECT_EQ(d.ports()["videoWalls"].size(), 2u);
  EXPECT_FALSE(d.pauseTimer);

  std::optional<DeviceItem> saved;
  d.recordSaver = [&saved](DeviceItem r) -> QCoro::Task<bool> {
    saved = r;
    co_return true;
  };
  run(persistSessionUi(d));
  ASSERT_TRUE(saved);
  EXPECT_EQ(jsonDecode(saved->savemodelist)["settings"]["showPreviews"], true);
  EXPECT_EQ(jsonDecode(saved->portnamelist)["outputs"].size(), 3u);

  Device demo;
  demo.item.ipaddr = "999.999.999.999";
  saved.reset();
  demo.recordSaver = d.recordSaver;
  run(forceRefreshFromController(demo));
  EXPECT_EQ(demo.ports()["inputs"].size(), 3u);
  run(persistSessionUi(demo));
  EXPECT_FALSE(saved);
}

}  // namespace kx305_refresh_test

}  // namespace refresh_system_test
