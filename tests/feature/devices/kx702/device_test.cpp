// The KX-702 driver against the loopback matrix: its denied input, and the
// port and preset names each sent as one cookie body with its message.
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/page_lifecycle.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx702/device.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

using namespace brelo;
using Fake = test::SxMatrixFake;

namespace kx702_device_test {

TEST(Kx702Driver, NamesGoAsOneCookieBodyEachAndSayHowItWent) {
  test::FakeAppShell shell;
  Fake fake(QStringLiteral("127.0.233.1"), Fake::Dialect::kx702);
  ASSERT_TRUE(fake.listen());
  kx702::Device d;
  DeviceItem item;
  item.kxId = QStringLiteral("702");
  item.ipaddr = fake.address();
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("nope");
  EXPECT_EQ(test::run(d.login(item)), ConnResult::nameOrPassError);
  item.password = QStringLiteral("admin");
  ASSERT_EQ(test::run(d.login(item)), ConnResult::success);
  PageContext context;
  QStringList messages;
  QObject::connect(&context, &PageContext::messageRequested, [&](const QString& t, int) { messages << t; });

  Json ports = loadPorts(QString(), d.ports(), kx702::kPorts, kx702::kPorts);
  ports["inputs"]["1"]["name"] = "Cam";
  const int before = d.refresh.value();
  EXPECT_TRUE(test::run(d.remoteSetPortNames(ports, &context)));
  const QString body = QString::fromUtf8(fake.bodies["video_set"].value(0));
  EXPECT_TRUE(body.startsWith(QStringLiteral("#name0 str=Cam;#name1 str="))) << body.toStdString();
  EXPECT_EQ(body.count(QLatin1Char(';')), 8) << "inputs 0..3 and outputs 4..7";
  EXPECT_EQ(fake.indexedNames[0], QStringLiteral("Cam"));
  EXPECT_EQ(messages.value(0), QStringLiteral("Command sent"));
  EXPECT_EQ(d.refresh.value(), before + 1);

  Json modes = loadPresets(QString(), kx702::kPresets);
  modes["1"]["name"] = "Show";
  fake.commandStatus = 500;
  EXPECT_FALSE(test::run(d.remoteSetPresetNames(modes, &context)));
  EXPECT_TRUE(QString::fromUtf8(fake.bodies["video_set"].value(1)).startsWith(QStringLiteral("#name8 str=Show#name9 str=")));
  EXPECT_EQ(messages.value(1), QStringLiteral("Command failed"));

  // Only the blank and the shared symbols less "_" are refused.
  const QStringList denied = d.deniedInput();
  EXPECT_TRUE(denied.contains(QStringLiteral(" ")));
  EXPECT_TRUE(denied.contains(QStringLiteral("#")));
  EXPECT_FALSE(denied.contains(QStringLiteral("_")));
}

}  // namespace kx702_device_test
