// The mixer driver: model counts and repair of stored documents, the login's
// connection test and the status read against loopback mixers.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/hmmx_mixer_fake.h"
#include "kx371_fixture.h"
#include "support/test_support.h"

namespace brelo::kx371 {
namespace device_test {

namespace {

using test::HmmxMixerFake;
using test::run;
using namespace kx371_test;

TEST(Kx371Device, InitSettingsRebuildsPortsToTheModelAndRewritesGroupZero) {
  Device device;
  device.item.kxId = QStringLiteral("574");
  Json inputs = Json::object();
  for (int n = 1; n <= 16; ++n)
    inputs[std::to_string(n)] = Json{{"name", "Mic" + std::to_string(n)}, {"out", Json{n % 3}},
                                     {"vol", Json(std::vector<int>(16, -5))}, {"show", n != 2}};
  device.ports() = Json{{"inputs", inputs}};
  device.settings() = Json{{"groups", Json{{"0", {{"id", "0"}, {"name", "Main"}}}, {"3", {{"id", 3}, {"name", "Bar"}}}}}};
  device.initSettings();
  EXPECT_EQ(device.inputCount, 8);
  EXPECT_EQ(device.levelControlCount, 16);
  const Json& in = device.ports()["inputs"];
  ASSERT_EQ(in.size(), 8u);
  EXPECT_EQ(in["1"]["name"], "Mic1");
  EXPECT_EQ(in["2"]["show"], false);
  EXPECT_EQ(in["3"]["out"], Json{0});
  EXPECT_EQ(in["1"]["vol"], Json(std::vector<int>(8, 0)));  // 16 long: not the model's
  ASSERT_EQ(device.ports()["outputs"].size(), 8u);
  EXPECT_EQ(device.ports()["outputs"]["8"]["routingVol"], Json(std::vector<int>(8, 0)));
  const Json& groups = device.settings()["groups"];
  EXPECT_EQ(groups["0"]["name"], "Main");
  EXPECT_EQ(groups["0"]["inputs"], (Json{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(groups["3"]["name"], "Bar");
  EXPECT_EQ(device.settings()["settings"], (Json{{"autoRefresh", false}}));
}

TEST(Kx371Device, InitSettingsRepairsBadStoredValues) {
  Device device;
  device.item.kxId = QStringLiteral("999");
  Json outputs = Json::object();
  for (int n = 1; n <= 8; ++n) outputs[std::to_string(n)] = Json{{"name", ""}, {"in", Json{1, "x"}}, {"vol", Json{1, 2}}};
  device.ports() = Json{{"outputs", outputs}, {"inputs", Json::object()}};
  device.settings() = Json{{"groups", Json::array()}, {"settings", {{"cmdSet", "rs232"}}}};
  device.initSettings();
  EXPECT_EQ(device.outputCount, 16);
  EXPECT_EQ(device.levelControlCount, 32);
  const Json& out = device.ports()["outputs"];
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out["1"]["name"], "Output1");
  EXPECT_EQ(out["1"]["in"], Json::array());
  EXPECT_EQ(out["12"]["show"], true);
  EXPECT_EQ(device.ports()["inputs"].size(), 16u);
  EXPECT_EQ(device.settings()["groups"].size(), 1u);
  EXPECT_EQ(device.settings()["groups"]["0"]["name"], "All");
  EXPECT_EQ(device.settings()["settings"]["cmdSet"], "rs232");
}

TEST(Kx371Device, LoginTestsTheMessagePort) {
  ShortWaits waits;
  Device demo;
  DeviceItem record;
  record.ipaddr = QStringLiteral("999.999.999.999");
  EXPECT_EQ(run(demo.login(record)), ConnResult::success);
  HmmxMixerFake fake({QStringLiteral("127.0.110.1")});
  ASSERT_TRUE(fake.listenAll());
  record.ipaddr = fake.address(0);
  Device reachable;
  EXPECT_EQ(run(reachable.login(record)), ConnResult::success);
  // Nothing listens there: four refused attempts.
  record.ipaddr = QStringLiteral("127.0.110.2");
  Device closed;
  DebugLog::clearRecent();
  EXPECT_EQ(run(closed.login(record)), ConnResult::failed);
  // Each failed attempt logs "login: " and the error, nothing else.
  int failures = 0;
  for (const QString& line : DebugLog::recent())
    if (line.startsWith(QStringLiteral("login: "))) {
      ++failures;
      EXPECT_FALSE(line.contains(QStringLiteral("attempt"))) << line.toStdString();
    }
  EXPECT_EQ(failures, 4);
}

TEST(Kx371Device, ACompleteStatusEndsTheReadAtOnceAndFillsTheRecords) {
  ShortWaits waits;
  Device::statusReadOptions().readTimeout = std::chrono::seconds(5);
  HmmxMixerFake fake({QStringLiteral("127.0.110.3")});
  fake.mixer().routing[1] = {{0, -10}, {3, 0}};
  fake.mixer().routing[15] = {{15, -6}, {2, -1}};
  fake.mixer().levels[101] = -20;
  fake.mixer().levels[4] = 9;
  ASSERT_TRUE(fake.listenAll());
  auto device = mixerFor(fake.address(0));
  QElapsedTimer clock;
  clock.start();
  run(device->getAllSettings(*device));
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_FALSE(device->isRefreshing);
  const Json& out = device->ports()["outputs"];
  EXPECT_EQ(out["2"]["in"], (Json{0, 3}));
  EXPECT_EQ(out["2"]["routingVol"][0], -10);
  EXPECT_EQ(out["16"]["in"], (Json{15, 2}));
  EXPECT_EQ(out["16"]["routingVol"][15], -6);
  EXPECT_EQ(out["2"]["vol"][1], -20);
  EXPECT_EQ(device->ports()["inputs"]["5"]["vol"][4], 9);
}

TEST(Kx371Device, NoisySlowAndBrokenStatusesAreReadAsFarAsTheyGo) {
  ShortWaits waits;
  HmmxMixerFake fake(HmmxMixerFake::loopbackAddresses(QStringLiteral("127.0.110.4"), 5), 8);
  for (int u = 0; u < 5; ++u) {
    fake.mixer(u).routing[0] = {{1, -7}};
    fake.mixer(u).routing[7] = {{7, -2}};
    fake.mixer(u).levels[100] = -30;
  }
  fake.mixer(0).push = HmmxMixerFake::Push::noisy;
  fake.mixer(1).push = HmmxMixerFake::Push::slow;
  fake.mixer(1).lineGapMs = 5;
  fake.mixer(2).push = HmmxMixerFake::Push::partial;
  fake.mixer(2).partialBlocks = 3;
  fake.mixer(3).push = HmmxMixerFake::Push::closeEarly;
  fake.mixer(4).push = HmmxMixerFake::Push::notUtf8;
  ASSERT_TRUE(fake.listenAll());
  for (int u = 0; u < 5; ++u) {
    auto device = mixerFor(fake.address(u), "574");
    device->ports()["outputs"]["8"]["in"] = Json{5};
    device->ports()["outputs"]["1"]["vol"][0] = 4;
    run(device->getAllSettings(*device));
    const Json& out = device->ports()["outputs"];
    EXPECT_EQ(out["1"]["in"], Json{1}) << u;
    const bool whole = u < 2;
    // Outputs and levels the mixer did not report keep what they had.
    EXPECT_EQ(out["8"]["in"], whole ? Json{7} : Json{5}) << u;
    EXPECT_EQ(out["1"]["vol"][0], whole ? -30 : 4) << u;
    EXPECT_FALSE(device->isRefreshing) << u;
  }
}

TEST(Kx371Device, AFloodingMixerIsCutOffAtTheCapAndTheBlocksBeforeItCount) {
  ShortWaits waits;
  Device::statusReadOptions().readTimeout = std::chrono::seconds(5);
  const HmmxMixerFake::Push floods[] = {HmmxMixerFake::Push::floodLines, HmmxMixerFake::Push::floodLine};
  HmmxMixerFake fake(HmmxMixerFake::loopbackAddresses(QStringLiteral("127.0.110.12"), 2), 8);
  for (int u = 0; u < 2; ++u) {
    fake.mixer(u).routing[0] = {{1, -7}};
    fake.mixer(u).push = floods[u];
    fake.mixer(u).partialBlocks = 2;
  }
  ASSERT_TRUE(fake.listenAll());
  for (int u = 0; u < 2; ++u) {
    auto device = mixerFor(fake.address(u), "574");
    QElapsedTimer clock;
    clock.start();
    run(device->getAllSettings(*device));
    // Ended by the cap, not by the read's time-out, and the mixer was hung up on.
    EXPECT_LT(clock.elapsed(), 2000) << u;
    EXPECT_TRUE(test::waitUntil([&] { return fake.mixer(u).floodCutByClient; })) << u;
    EXPECT_LT(fake.mixer(u).floodSent, fake.mixer(u).floodBytes) << u;
    EXPECT_EQ(device->ports()["outputs"]["1"]["in"], Json{1}) << u;
    EXPECT_FALSE(device->isRefreshing) << u;
  }
}

TEST(Kx371Device, OneReadAtATimeAndNoneAfterDispose) {
  ShortWaits waits;
  Device::statusReadOptions().readTimeout = std::chrono::seconds(5);
  HmmxMixerFake fake({QStringLiteral("127.0.110.9")}, 8);
  fake.mixer().push = HmmxMixerFake::Push::silent;
  ASSERT_TRUE(fake.listenAll());
  auto device = mixerFor(fake.address(0), "574");
  bool firstDone = false;
  auto first = [](std::shared_ptr<Device> d, bool& done) -> QCoro::Task<void> {
    co_await d->getAllSettings(*d);
    done = true;
  };
  QCoro::Task<void> running = first(device, firstDone);
  ASSERT_TRUE(test::waitUntil([&] { return fake.mixer().connections == 1; }));
  run(device->getAllSettings(*device));  // refused at once
  EXPECT_EQ(fake.mixer().connections, 1);
  QElapsedTimer clock;
  clock.start();
  device->dispose();
  EXPECT_TRUE(test::waitUntil([&] { return firstDone; }));
  EXPECT_LT(clock.elapsed(), 2000);
  run(device->getAllSettings(*device));
  EXPECT_EQ(fake.mixer().connections, 1);
  run(std::move(running));
}

}  // namespace
}  // namespace device_test
}  // namespace brelo::kx371
