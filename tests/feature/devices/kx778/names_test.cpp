// The KX-778 name transfers: only changed names go, one line each with its
// rest, to their paths; a sent name becomes the device's; the message.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx778/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace names_test {

namespace kx778_names_test {

QStringList sentLines(const test::HttpFake& fake) {
  QStringList out;
  for (const auto& r : fake.requests()) out << r.path.mid(1) + ' ' + QString::fromUtf8(r.body);
  return out;
}

}  // namespace kx778_names_test
using namespace kx778_names_test;

TEST(Kx778Names, ChangedPortAndPresetNamesGoOneLineEachAndBecomeTheDevices) {
  test::HttpFake fake(QHostAddress(QStringLiteral("127.0.78.31")));
  fake.onText("POST", QStringLiteral("/*"), 200, "{}");
  ASSERT_TRUE(fake.listen());
  kx778::Device device;
  device.item.ipaddr = QStringLiteral("127.0.78.31");
  device.portNameGap = 5ms;
  device.presetNameGap = 5ms;
  PageContext context;
  QStringList messages;
  QObject::connect(&context, &PageContext::messageRequested, [&](const QString& t, int) { messages << t; });

  Json ports = device.ports();
  ports["inputs"]["2"]["name"] = "Lectern PC";
  ports["outputs"]["4"]["name"] = "Stage";
  EXPECT_TRUE(test::run(device.remoteSetPortNames(ports, &context)));
  EXPECT_EQ(sentLines(fake), (QStringList{"input.set #name input1 str=Lectern PC", "output.set #name output3 str=Stage"}));
  EXPECT_EQ(device.settings()["name"]["inputs"][1], "Lectern PC");
  EXPECT_EQ(device.settings()["name"]["outputs"][3], "Stage");
  // Sent once: the same names again send nothing.
  fake.clearRequests();
  EXPECT_TRUE(test::run(device.remoteSetPortNames(ports, &context)));
  EXPECT_EQ(fake.requestCount(), 0);

  Json modes = device.modes();
  modes["8"]["name"] = "Quiz night";
  EXPECT_TRUE(test::run(device.remoteSetPresetNames(modes, &context)));
  QStringList got = sentLines(fake);
  EXPECT_EQ(got.size(), 8) << "the device's names are Scene1..8, so all eight differ";
  EXPECT_EQ(got.value(0), "input.set #name scene0 str=Preset1");
  EXPECT_EQ(got.value(7), "input.set #name scene7 str=Quiz night");
  EXPECT_EQ(messages, (QStringList{"Command sent", "Command sent", "Command sent"}));

  // A device that does not answer: "Command failed", the names stay.
  fake.close();
  ports["inputs"]["1"]["name"] = "Blu-ray";
  EXPECT_FALSE(test::run(device.remoteSetPortNames(ports, &context)));
  EXPECT_EQ(messages.value(3), "Command failed");
  EXPECT_EQ(device.settings()["name"]["inputs"][0], "Input1");
}

}  // namespace names_test
