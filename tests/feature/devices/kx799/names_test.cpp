// The KX-799 name transfers: every input and output name, or every preset
// name, as one line through the command post with its rest, under the
// loading overlay, then "Command sent" (or "Command failed" when a line was refused).
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx799/device.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace names_test {

TEST(Kx799Names, PortAndPresetNamesGoAsOneLineEachUnderTheOverlay) {
  test::FakeAppShell shell;
  test::HttpFake fake(QHostAddress(QStringLiteral("127.0.79.71")));
  fake.onText("POST", QStringLiteral("/*"), 200, "{}");
  ASSERT_TRUE(fake.listen());
  kx799::Device device;
  device.item.ipaddr = QStringLiteral("127.0.79.71");
  device.nameGap = 2ms;
  PageContext context;
  QStringList messages;
  QObject::connect(&context, &PageContext::messageRequested, [&](const QString& t, int) { messages << t; });

  Json ports = device.ports();
  ports["inputs"]["2"]["name"] = "Lectern PC";
  EXPECT_TRUE(test::run(device.remoteSetPortNames(ports, &context)));
  ASSERT_EQ(fake.requestCount(), 16);
  EXPECT_EQ(fake.requests()[1].path, "/input.set");
  EXPECT_EQ(fake.requests()[1].body, "#name input1 str=Lectern PC");
  EXPECT_EQ(fake.requests()[15].body, "#name output7 str=Output8");
  ASSERT_FALSE(shell.bars.isEmpty());
  EXPECT_TRUE(shell.bars[0].loadingOverlay);
  EXPECT_EQ(shell.bars[0].text, "Sending command...");

  fake.clearRequests();
  Json modes = device.modes();
  modes["3"]["name"] = "Evening";
  EXPECT_TRUE(test::run(device.remoteSetPresetNames(modes, &context)));
  ASSERT_EQ(fake.requestCount(), 8);
  EXPECT_EQ(fake.requests()[2].body, "#name scene2 str=Evening");
  EXPECT_EQ(messages, (QStringList{"Command sent", "Command sent"}));
  // The names the device took are its own from now on: the next poll's
  // port table and presets keep them.
  test::run(device.getAllSettings());
  EXPECT_EQ(device.ports()["inputs"]["2"]["name"], "Lectern PC");
  EXPECT_EQ(device.modes()["3"]["name"], "Evening");
  EXPECT_EQ(device.modes()["4"]["name"], "Preset4");

  // A refused line leaves the device's name as it was.
  fake.onText("POST", QStringLiteral("/*"), 500, "{}");
  modes["3"]["name"] = "Night";
  EXPECT_FALSE(test::run(device.remoteSetPresetNames(modes, &context)));
  EXPECT_EQ(messages.last(), "Command failed");
  test::run(device.getAllSettings());
  EXPECT_EQ(device.modes()["3"]["name"], "Evening");
}

}  // namespace names_test
