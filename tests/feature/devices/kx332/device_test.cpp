// The KX-332 driver against the loopback matrix: the "&" status answer and
// what a short or broken one leaves, the ports parse, the sixteen renames,
// routing one or all outputs, and the presets kept in the application.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/web_matrix_fake.h"
#include "feature/devices/kx332/device.h"
#include "feature/devices/kx332/parser.h"
#include "support/test_support.h"

using namespace brelo;
using Fake = test::WebMatrixFake;

namespace device_test {

namespace kx332_device_test {

struct Kx332DeviceTest : ::testing::Test {
  explicit Kx332DeviceTest(const char* address = "127.0.155.10") : fake(QString::fromLatin1(address), Fake::Dialect::kx332) {
    device.item.ipaddr = QString::fromLatin1(address);
    device.item.username = QStringLiteral("admin");
    device.item.password = QStringLiteral("admin");
    device.recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
  }
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  void pass() { test::run(device.getAllSettings(device)); }
  QString source(int n) { return jsonValueText(device.settings()["AutoGetAllData"]["i" + std::to_string(n)]); }

  Fake fake;
  kx332::Device device;
  PageContext context;
  QStringList messages;
  QList<DeviceItem> saved;
};

}  // namespace kx332_device_test
using namespace kx332_device_test;

TEST_F(Kx332DeviceTest, TheLoginIsAcceptedByTheMatrix) {
  EXPECT_EQ(test::run(device.login(device.item)), ConnResult::success);
  device.item.password = QStringLiteral("wrong");
  EXPECT_EQ(test::run(device.login(device.item)), ConnResult::nameOrPassError);
  EXPECT_EQ(fake.lgiLogins, 2);
}

TEST_F(Kx332DeviceTest, AStatusReadGivesRoutesAndNamesAndABadOneLeavesThemWhole) {
  fake.routing = {1, 8, 3, 3, 5, 6, 7, 8};
  fake.inputNames[0] = QStringLiteral("Lectern");
  pass();
  EXPECT_EQ(source(1), "1");
  EXPECT_EQ(source(2), "8");
  const Json& p = device.ports();
  EXPECT_EQ(p["outputs"]["2"]["in"], "8");
  EXPECT_EQ(p["inputs"]["1"]["name"], "Lectern");
  EXPECT_EQ(p["outputs"]["1"]["name"], "Out1");
  EXPECT_EQ(jsonEncode(p["inputs"]["3"]["out"]), R"(["3","4"])");
  EXPECT_EQ(jsonEncode(p["inputs"]["2"]["out"]), "[]");

  const Json before = device.settings();
  QByteArray answer = fake.lgiStatusReply();
  // 23 fields only.
  fake.lgiStatusBody = answer.left(answer.lastIndexOf('&', answer.lastIndexOf('&') - 1));
  pass();
  EXPECT_EQ(device.settings(), before);
  // Seven input names.
  fake.lgiStatusBody = QByteArray(answer).replace("Lectern.In2.", "Lectern.");
  pass();
  EXPECT_EQ(device.settings(), before);
  // A source that is no number.
  QList<QByteArray> fields = answer.split('&');
  fields[15] = "x";
  fake.lgiStatusBody = fields.join('&');
  pass();
  EXPECT_EQ(device.settings(), before) << "no half-converted record";
  EXPECT_EQ(device.ports()["outputs"]["2"]["in"], "8");
}

TEST_F(Kx332DeviceTest, RenamesSendSixteenRequestsAndOneSuccessIsEnough) {
  pass();
  Json ports = device.ports();
  ports["inputs"]["2"]["name"] = "Stage";
  ports["outputs"]["8"]["name"] = "Foyer";
  EXPECT_TRUE(test::run(device.remoteSetPortNames(ports, &context)));
  ASSERT_EQ(fake.lgiCommands.size(), 16);
  EXPECT_EQ(fake.lgiCommands[1], "MdyBtn?2=Stage");
  EXPECT_EQ(fake.lgiCommands[15], "MdyBtn?16=Foyer");
  EXPECT_EQ(fake.outputNames[7], "Foyer");
  EXPECT_EQ(messages.last(), "Command sent");
  EXPECT_EQ(device.settings()["AutoGetAllData"]["o8name"], "Foyer");
  fake.commandStatus = 404;
  EXPECT_FALSE(test::run(device.remoteSetPortNames(ports, &context)));
  EXPECT_EQ(fake.lgiCommands.size(), 32) << "a failure does not stop the sequence";
  EXPECT_EQ(messages.last(), "Command failed");
  EXPECT_TRUE(device.deniedInput().contains("&"));
}

TEST_F(Kx332DeviceTest, RoutingOneAllOrSomeOutputs) {
  const QStringList all{"8", "1", "2", "3", "4", "5", "6", "7"};
  EXPECT_TRUE(test::run(device.route(all, QStringLiteral("4"))));
  EXPECT_EQ(fake.lgiCommands, QStringList{"@PORTAll=4.0"});
  EXPECT_TRUE(test::run(device.route({QStringLiteral("5"), QStringLiteral("2")}, QStringLiteral("3"))));
  EXPECT_EQ(fake.lgiCommands.mid(1), (QStringList{"@PORT5=3.0", "@PORT2=3.0"}));
  EXPECT_EQ(fake.routing, (std::array<int, 8>{4, 3, 4, 4, 3, 4, 4, 4}));
}

TEST_F(Kx332DeviceTest, PresetsAreStatusSnapshotsRoutedBackOutputByOutput) {
  device.modes() = Json{{"1", Json{{"name", "Preset1"}, {"data", Json::object()}}}};
  fake.routing = {2, 2, 2, 2, 6, 6, 6, 6};
  pass();
  test::run(device.saveModeOnPressed(0, &context));
  test::run(device.saveModeOnPressed(2, &context));
  EXPECT_EQ(device.modes()["3"]["name"], "Preset 3") << "a slot without data is generated";
  ASSERT_EQ(saved.size(), 2);
  EXPECT_TRUE(saved.last().modenamelist.contains("Preset 3"));
  EXPECT_EQ(messages.last(), "Preset saved: Preset 3");

  fake.routing.fill(1);
  test::run(device.loadModeOnPressed(2, &context));
  EXPECT_EQ(fake.lgiCommands.size(), 8);
  EXPECT_EQ(fake.lgiCommands[0], "@PORT1=2.0");
  EXPECT_EQ(fake.routing, (std::array<int, 8>{2, 2, 2, 2, 6, 6, 6, 6}));
  EXPECT_EQ(messages.last(), "Command sent");
  test::run(device.loadModeOnPressed(4, &context));
  EXPECT_EQ(messages.last(), "No preset saved in position 5");
  EXPECT_EQ(fake.lgiCommands.size(), 8);
}

}  // namespace device_test
