// The KX-655 routing write against loopback switches: bodies per switch, the
// mode of the write and its snapshot, clearing a last route, one post at a
// time with only the latest routing sent, failures.
#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"

using namespace brelo;
using namespace kx655_test;

namespace device_routing_test {

namespace kx655_routing_test {

// Routes global output `out` to the input with number `inPort` of its switch.
void routeLocally(MatrixBench& bench, int out, int inPort) { bench.device->ports()[std::to_string(out)]["input"] = inPort; }
void unrouteLocally(MatrixBench& bench, int out) { bench.device->ports()[std::to_string(out)].erase("input"); }

}  // namespace kx655_routing_test
using namespace kx655_routing_test;

TEST(Kx655Routing, EditGoesToTheSwitchItBelongsTo) {
  MatrixBench bench;
  bench.start();
  bench.fake.unit(0).activeMode = 9;
  test::run(bench.device->getAllSettings());
  routeLocally(bench, 12, 0);
  routeLocally(bench, 13, 0);
  EXPECT_TRUE(test::run(bench.device->sendRouting(9)));
  ASSERT_EQ(bench.routingBodies(0).size(), 1);
  EXPECT_EQ(bench.routingBodies(0)[0], "_ds=1&mode=9&&outport0_12=on&outport0_13=on&presets=9&_de=1");
  // The second switch had no routes and has none: it is left alone.
  EXPECT_TRUE(bench.routingBodies(1).isEmpty());
  EXPECT_EQ(bench.fake.routePairs(0, 9), (std::vector<std::pair<int, int>>{{0, 12}, {0, 13}}));

  // Port 6 of the second switch is global 30; its output 14 is 38.
  routeLocally(bench, 38, 6);
  EXPECT_TRUE(test::run(bench.device->sendRouting(9)));
  ASSERT_EQ(bench.routingBodies(1).size(), 1);
  EXPECT_EQ(bench.routingBodies(1)[0], "_ds=1&mode=9&&outport6_14=on&presets=9&_de=1");
  EXPECT_EQ(bench.fake.routePairs(1, 9), (std::vector<std::pair<int, int>>{{6, 14}}));
}

TEST(Kx655Routing, RemovingTheLastRouteClearsTheSwitch) {
  MatrixBench bench;
  bench.fake.route(1, 1, 3, 20);
  bench.start();
  ASSERT_EQ(bench.entry(44)["input"], 3);
  unrouteLocally(bench, 44);
  EXPECT_TRUE(test::run(bench.device->sendRouting(1)));
  ASSERT_EQ(bench.routingBodies(1).size(), 1);
  EXPECT_EQ(bench.routingBodies(1)[0], "_ds=1&mode=1&&presets=1&_de=1");
  EXPECT_TRUE(bench.fake.routePairs(1, 1).empty());
  // The next poll keeps it cleared.
  test::run(bench.device->getAllSettings());
  EXPECT_FALSE(bench.entry(44).contains("input"));
}

TEST(Kx655Routing, ALastRouteTakenInTheCacheFirstStillClearsTheSwitch) {
  MatrixBench bench;
  bench.fake.route(1, 1, 3, 20);
  bench.start();
  unrouteLocally(bench, 44);
  // The pages rebuild the bitmaps before they start the write.
  bench.device->parseSettings(bench.device->ports());
  EXPECT_TRUE(test::run(bench.device->sendRouting(1)));
  ASSERT_EQ(bench.routingBodies(1).size(), 1);
  EXPECT_EQ(bench.routingBodies(1)[0], "_ds=1&mode=1&&presets=1&_de=1");
  EXPECT_TRUE(bench.fake.routePairs(1, 1).empty());
  // Cleared once; the next edit elsewhere leaves it alone.
  routeLocally(bench, 12, 0);
  EXPECT_TRUE(test::run(bench.device->sendRouting(1)));
  EXPECT_EQ(bench.routingBodies(1).size(), 1);
}

TEST(Kx655Routing, WriteInAnotherModeSendsTheEditAndKeepsItAsThatMode) {
  MatrixBench bench(1);
  bench.start();
  ASSERT_EQ(bench.device->activeMode(), 1);
  routeLocally(bench, 15, 2);
  // No snapshot of mode 4 yet: the edit is what goes out, as mode 4.
  EXPECT_TRUE(test::run(bench.device->sendRouting(4)));
  ASSERT_EQ(bench.routingBodies(0).size(), 1);
  EXPECT_EQ(bench.routingBodies(0)[0], "_ds=1&mode=4&&outport2_15=on&presets=4&_de=1");
  EXPECT_EQ(bench.device->activeMode(), 4);
  const Json& record = bench.device->settings()["1"];
  const std::string snapshot = kx655::modeSnapshotPath(4).toStdString();
  ASSERT_TRUE(record.contains(snapshot));
  EXPECT_EQ(record[snapshot], record["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]);

  // The snapshot is a copy of its own: later edits do not reach it.
  routeLocally(bench, 16, 2);
  bench.device->parseSettings(bench.device->ports());
  EXPECT_NE(bench.device->settings()["1"][snapshot], bench.device->settings()["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]);

  // A second write in a mode with a snapshot still sends the edit just made.
  bench.device->settings()["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["activemode"] = 1;
  EXPECT_TRUE(test::run(bench.device->sendRouting(4)));
  EXPECT_EQ(bench.routingBodies(0).back(), "_ds=1&mode=4&&outport2_15=on&outport2_16=on&presets=4&_de=1");
}

TEST(Kx655Routing, LocalPartIsDoneBeforeTheFirstWait) {
  MatrixBench bench(1);
  bench.start();
  const int before = bench.device->refresh.value();
  routeLocally(bench, 12, 1);
  auto task = bench.device->sendRouting(1);
  EXPECT_TRUE(bench.device->pauseTimer);
  EXPECT_EQ(bench.device->refresh.value(), before + 1);
  EXPECT_EQ(bench.device->settings()["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["inputs"][1]["outmap"], 1 << 12);
  EXPECT_TRUE(test::run(std::move(task)));
  // The pause ends on its own and the pages redraw.
  EXPECT_TRUE(test::waitUntil([&] { return !bench.device->pauseTimer; }));
  EXPECT_EQ(bench.device->refresh.value(), before + 2);
}

TEST(Kx655Routing, OnePostAtATimeAndOnlyTheLatestPendingOne) {
  MatrixBench bench(1);
  bench.start();
  bench.fake.faults(0).delay = 150ms;
  bench.fake.clearLog();
  routeLocally(bench, 12, 0);
  auto first = bench.device->sendRouting(1);
  ASSERT_TRUE(bench.fake.waitForLog(1));
  routeLocally(bench, 13, 0);
  auto second = bench.device->sendRouting(1);
  routeLocally(bench, 14, 0);
  auto third = bench.device->sendRouting(1);
  EXPECT_TRUE(test::run(std::move(first)));
  EXPECT_TRUE(test::run(std::move(second)));
  EXPECT_TRUE(test::run(std::move(third)));
  const QList<QByteArray> bodies = bench.routingBodies(0);
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0], "_ds=1&mode=1&&outport0_12=on&presets=1&_de=1");
  EXPECT_EQ(bodies[1], "_ds=1&mode=1&&outport0_12=on&outport0_13=on&outport0_14=on&presets=1&_de=1");
  // Never two on the wire at once.
  const auto log = bench.fake.log();
  ASSERT_EQ(log.size(), 2);
  EXPECT_GE(log[1].at - log[0].at, 140ms);
}

TEST(Kx655Routing, AFailedSwitchFailsTheWriteButNotTheOthers) {
  MatrixBench bench;
  bench.start();
  bench.fake.unit(0).overrides["hdmi_hdmiportVlanEdit"] = test::HttpFakeResponse::text(500, "{}");
  routeLocally(bench, 12, 0);
  routeLocally(bench, 36, 0);
  DebugLog::clearRecent();
  EXPECT_FALSE(test::run(bench.device->sendRouting(1)));
  EXPECT_TRUE(DebugLog::contains("Failed to send routing to switch 1 at 127.0.66.1"));
  EXPECT_TRUE(DebugLog::contains("Successfully sent routing to switch 2 at 127.0.66.2"));
  EXPECT_EQ(bench.fake.routePairs(1, 1), (std::vector<std::pair<int, int>>{{0, 12}}));

  // The demo record routes locally only.
  MatrixBench demo(2, kOtherAddress);
  ASSERT_TRUE(demo.fake.listen());
  demo.device->item.ipaddr = "999.999.999.999";
  demo.device->init();
  routeLocally(demo, 12, 0);
  EXPECT_TRUE(test::run(demo.device->sendRouting(1)));
  EXPECT_EQ(demo.entry(12)["input"], 0);
  EXPECT_TRUE(demo.fake.log().isEmpty());
}

}  // namespace device_routing_test
