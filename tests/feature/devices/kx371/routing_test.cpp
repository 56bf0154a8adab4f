// Routing edits of the table and the group selector in both command sets,
// against loopback mixers whose state must end as the records show it.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/json.h"
#include "fakes/hmmx_mixer_fake.h"
#include "feature/devices/kx371/routing.h"
#include "kx371_fixture.h"
#include "support/test_support.h"

namespace brelo::kx371 {
namespace routing_test {

namespace {

using test::HmmxMixerFake;
using test::run;
using namespace kx371_test;

QList<int> routedInputs(const HmmxMixerFake::Mixer& m, int o) {
  QList<int> out;
  for (const auto& r : m.routing.value(o)) out << r.first;
  std::sort(out.begin(), out.end());
  return out;
}

QList<int> recordInputs(const Device& d, int o) {
  QList<int> out;
  for (const Json& v : d.ports()["outputs"][std::to_string(o + 1)]["in"]) out << v.get<int>();
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Kx371Routing, TheSelectorBuildsTheWholeOutputInTcpAndOneCrosspointInRs232) {
  HmmxMixerFake fake(HmmxMixerFake::loopbackAddresses(QStringLiteral("127.0.110.30"), 2));
  ASSERT_TRUE(fake.listenAll());
  auto device = mixerFor(fake.address(0), "371");
  device->ports()["outputs"]["2"]["routingVol"][0] = -4;
  device->ports()["outputs"]["2"]["routingVol"][2] = -6;
  PageContext context;
  EXPECT_EQ(run(routeInputToSelectedOutput(device, 2, 3, &context)), RouteOutcome::sent);
  EXPECT_EQ(run(routeInputToSelectedOutput(device, 2, 1, &context)), RouteOutcome::sent);
  EXPECT_EQ(device->ports()["outputs"]["2"]["in"], (Json{0, 2}));
  EXPECT_FALSE(device->pauseTimer);
  ASSERT_TRUE(fake.waitForCommands(0, 2));
  EXPECT_EQ(fake.mixer(0).commands, (QStringList{"<HMmx no=\"101\"><In no=\"2\">-6</In></HMmx>",
                                                 "<HMmx no=\"101\"><In no=\"0\">-4</In><In no=\"2\">-6</In></HMmx>"}));
  // The last input out again: an empty block.
  run(routeInputToSelectedOutput(device, 2, 1, &context));
  run(routeInputToSelectedOutput(device, 2, 3, &context));
  ASSERT_TRUE(fake.waitForCommands(0, 4));
  EXPECT_EQ(fake.mixer(0).commands.last(), "<HMmx no=\"101\"></HMmx>");

  auto rs = mixerFor(fake.address(1), "574");
  rs->settings()["settings"]["cmdSet"] = "rs232";
  rs->ports()["outputs"]["3"]["routingVol"][0] = -9;
  run(routeInputToSelectedOutput(rs, 3, 1, &context));
  run(routeInputToSelectedOutput(rs, 3, 1, &context));
  ASSERT_TRUE(fake.waitForCommands(1, 2));
  EXPECT_EQ(fake.mixer(1).commands, (QStringList{"s out 3 hit in 1 lvl -9!", "s out 3 remove in 1!"}));
  // No output selected: only logged.
  EXPECT_EQ(run(routeInputToSelectedOutput(rs, std::nullopt, 1, &context)), RouteOutcome::nothingToDo);
}

// Both models in both command sets: taps on the table, then a poll, and the
// mixer's state matches the records.
TEST(Kx371Routing, TableTapsEndOnTheMixerAsTheRecordsShowThem) {
  HmmxMixerFake fake(HmmxMixerFake::loopbackAddresses(QStringLiteral("127.0.110.32"), 4));
  fake.mixer(2).inputs = fake.mixer(2).outputs = 8;
  fake.mixer(3).inputs = fake.mixer(3).outputs = 8;
  ASSERT_TRUE(fake.listenAll());
  struct Case {
    int unit;
    const char* model;
    const char* set;
  };
  const Case cases[] = {{0, "371", "tcp"}, {1, "371", "rs232"}, {2, "574", "tcp"}, {3, "574", "rs232"}};
  for (const Case& c : cases) {
    auto device = mixerFor(fake.address(c.unit), c.model);
    device->settings()["settings"]["cmdSet"] = c.set;
    const int n = device->outputCount;
    PageContext context;
    // Route input i into output (i * 3) % n, a second input into output 0, then take one out.
    int taps = 0;
    for (int i = 0; i < n; ++i, ++taps)
      EXPECT_EQ(run(tapCrosspoint(device, (i * 3) % n, i, false, &context)), RouteOutcome::sent) << c.model << c.set;
    run(tapCrosspoint(device, 0, n - 1, false, &context));
    run(tapCrosspoint(device, 0, 0, true, &context));
    taps += 2;
    ASSERT_TRUE(fake.waitForCommands(c.unit, taps)) << c.model << c.set;
    EXPECT_EQ(device->ports()["inputs"]["1"]["out"], Json::array());
    run(device->getAllSettings(*device));
    for (int o = 0; o < n; ++o) {
      EXPECT_EQ(routedInputs(fake.mixer(c.unit), o), recordInputs(*device, o)) << c.model << c.set << " output " << o;
    }
    EXPECT_EQ(recordInputs(*device, 0), (QList<int>{n - 1}));
  }
}

TEST(Kx371Routing, AnUnknownCommandSetIsRefusedAndAFailedSendIsShown) {
  HmmxMixerFake fake({QStringLiteral("127.0.110.36")}, 8);
  ASSERT_TRUE(fake.listenAll());
  auto device = mixerFor(fake.address(0), "574");
  device->settings()["settings"]["cmdSet"] = "telnet";
  PageContext context;
  QSignalSpy messages(&context, &PageContext::messageRequested);
  const Json before = device->ports();
  EXPECT_EQ(run(tapCrosspoint(device, 0, 1, false, &context)), RouteOutcome::refused);
  EXPECT_EQ(run(routeInputToSelectedOutput(device, 1, 2, &context)), RouteOutcome::refused);
  EXPECT_EQ(device->ports(), before);
  EXPECT_FALSE(device->pauseTimer);
  EXPECT_EQ(fake.mixer().connections, 0);
  // A mixer that is not there: the edit stays, the user is told.
  device->settings()["settings"]["cmdSet"] = "tcp";
  device->item.ipaddr = QStringLiteral("127.0.110.37");
  EXPECT_EQ(run(tapCrosspoint(device, 0, 1, false, &context)), RouteOutcome::failed);
  EXPECT_EQ(device->ports()["outputs"]["1"]["in"], Json{1});
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.first().first().toString(), "Set routing failed");
  // An address that is no address fails the same way.
  device->item.ipaddr = QStringLiteral("300.1.1.1");
  EXPECT_EQ(run(routeInputToSelectedOutput(device, 1, 3, &context)), RouteOutcome::failed);
  EXPECT_EQ(messages.count(), 2);
  // The demo device changes the grid and sends nothing, without a message.
  device->item.ipaddr = QStringLiteral("999.999.999.999");
  EXPECT_EQ(run(tapCrosspoint(device, 1, 1, false, &context)), RouteOutcome::sent);
  EXPECT_EQ(messages.count(), 2);
}

}  // namespace
}  // namespace routing_test
}  // namespace brelo::kx371
