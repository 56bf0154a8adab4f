// The KX-579 driver against the loopback matrix: the Sx login and its
// cookie, the status pass (pages, time suffix, headers, the EDID entry),
// the parsers, and the rename, preset and route lines it writes.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx579/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;
using Fake = test::SxMatrixFake;

namespace device_test {

namespace kx579_device_test {

DeviceItem record(const QString& address, const char* user = "admin", const char* password = "admin") {
  DeviceItem item;
  item.kxId = QStringLiteral("579");
  item.ipaddr = address;
  item.username = QString::fromLatin1(user);
  item.password = QString::fromLatin1(password);
  return item;
}

struct Kx579DeviceTest : ::testing::Test {
  explicit Kx579DeviceTest(const char* address = "127.0.152.10")
      : fake(QString::fromLatin1(address), Fake::Dialect::kx579) {
    device.passGap = 30ms;
  }
  void SetUp() override {
    ASSERT_TRUE(fake.listen());
    ASSERT_EQ(test::run(device.login(record(fake.address()))), ConnResult::success);
  }
  void pass() { test::run(device.getAllSettings(device)); }
  QList<QByteArray> sent() { return fake.bodies[QStringLiteral("video.set")]; }

  Fake fake;
  kx579::Device device;
  PageContext context;
};

}  // namespace kx579_device_test
using namespace kx579_device_test;

TEST(Kx579Login, StatusesGiveTheirResultsAndOnlySuccessSetsTheCookie) {
  Fake fake(QStringLiteral("127.0.152.2"), Fake::Dialect::kx579);
  ASSERT_TRUE(fake.listen());
  kx579::Device device;
  EXPECT_EQ(test::run(device.login(record(fake.address(), "admin", "wrong"))), ConnResult::nameOrPassError);
  EXPECT_EQ(device.cookie, "");
  fake.login.forcedStatus = QStringLiteral("1");
  EXPECT_EQ(test::run(device.login(record(fake.address()))), ConnResult::failed);
  EXPECT_EQ(device.cookie, "");
  fake.login.forcedStatus.reset();
  EXPECT_EQ(test::run(device.login(record(fake.address()))), ConnResult::success);
  EXPECT_EQ(device.cookie, "sx_login_name=admin; sx_login_pwd=admin");
  EXPECT_EQ(fake.logins, 3);

  kx579::Device demo;
  EXPECT_EQ(test::run(demo.login(record(QString::fromLatin1(kDemoAddress)))), ConnResult::success);
  EXPECT_EQ(demo.cookie, "");
}

TEST_F(Kx579DeviceTest, APassReadsVideoAndAudioWithTheCookieAndAMicrosecondSuffix) {
  fake.routing = {3, 1, 1, 4};
  fake.presetNames[2] = QStringLiteral("Lecture");
  const auto started = std::chrono::steady_clock::now();
  pass();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms) << "15 ms after each of the two pages";
  EXPECT_EQ(fake.statusReads, (QStringList{"video.get", "audio.get"}));
  const test::HttpFakeRequest& r = fake.http.requests().last();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^/audio\\.get\\d{16}$")).match(r.path).hasMatch()) << r.path.toStdString();
  EXPECT_EQ(r.headerNameAsSent("Cookie"), "Cookie");
  EXPECT_EQ(r.header("Cookie"), "sx_login_name=admin; sx_login_pwd=admin");
  EXPECT_EQ(r.headerNameAsSent("User-Agent"), "User-Agent");
  EXPECT_TRUE(r.header("User-Agent").startsWith("Mozilla/5.0 (Windows NT 10.0"));
  EXPECT_EQ(device.settings()["video.get"]["o1"], "2");
  EXPECT_EQ(device.settings()["audio.get"]["n4"], "HDMI OUT4");
  EXPECT_FALSE(device.settings()["video.get"].contains("x1")) << "the reply replaces the page whole";
  EXPECT_EQ(device.settings()["edid.get"]["de1"], "2160P30 444 LPCM2.0") << "EDID is not read";

  const Json ports = device.parsePorts(device.settings());
  EXPECT_EQ(ports["outputs"]["1"]["in"], "2");
  EXPECT_EQ(ports["outputs"]["4"]["in"], "3");
  EXPECT_EQ(ports["inputs"]["1"]["name"], "Input1") << "names stay the application's";
  const Json presets = device.parsePresets(device.settings());
  EXPECT_EQ(jsonEncode(presets["3"]), R"({"val":3,"name":"Lecture","data":{}})");
}

TEST_F(Kx579DeviceTest, TheEdidPageIsReadWhenItsEntryIsNullOrMissing) {
  device.settings()["edid.get"] = nullptr;
  pass();
  EXPECT_EQ(fake.statusReads, (QStringList{"video.get", "audio.get", "edid.get"}));
  EXPECT_EQ(device.settings()["edid.get"]["n2"], "HDMI IN2");
  pass();
  EXPECT_EQ(fake.statusReads.size(), 5) << "two pages again";

  // Kept settings without the entry get it, so the pass ends whole.
  device.settings().erase("edid.get");
  device.refresh.setValue(5);
  fake.statusReads.clear();
  pass();
  EXPECT_EQ(fake.statusReads, (QStringList{"video.get", "audio.get", "edid.get"}));
  EXPECT_EQ(device.refresh.value(), 5) << "no failed pass";
}

TEST_F(Kx579DeviceTest, AFailedPassKeepsThePagesItDidNotReadAndMarksTheCounter) {
  fake.statusBodies[QStringLiteral("video.get")] = R"({"o1":"2"})";
  pass();
  EXPECT_EQ(jsonEncode(device.settings()["video.get"]), R"({"o1":"2"})");
  const Json ports = device.parsePorts(device.settings());
  EXPECT_EQ(ports["outputs"]["1"]["in"], "2");
  EXPECT_TRUE(ports["outputs"]["2"]["in"].is_null());

  const Json audioBefore = device.settings()["audio.get"];
  fake.statusCode = 404;
  pass();
  EXPECT_EQ(device.settings()["audio.get"], audioBefore) << "a 404 is no failure";

  fake.statusCode = 200;
  // The matrix goes away: the pass fails on its first page.
  device.refresh.setValue(3);
  fake.http.close();
  DebugLog::clearRecent();
  pass();
  EXPECT_EQ(device.refresh.value(), -1);
  EXPECT_TRUE(DebugLog::recent().join('\n').contains("getAllSettings: "));
}

TEST_F(Kx579DeviceTest, RenamesSendOnlyChangedNamesAndTheCacheFollowsARealSuccess) {
  pass();
  Json ports = device.ports();
  ports["inputs"]["2"]["name"] = "Lectern";
  EXPECT_TRUE(test::run(device.remoteSetPortNames(ports, &context)));
  // The device calls its ports "HDMI IN<n>": every name differs, every line goes.
  ASSERT_EQ(sent().size(), 1);
  EXPECT_TRUE(sent()[0].startsWith("#port in1 name=Input1#port in2 name=Lectern#port in3"));
  EXPECT_TRUE(sent()[0].contains("#port out4 name=Output1#port out5 name=Output2")) << "outputs carry n + 3";
  EXPECT_EQ(fake.inputNames[1], "Lectern");
  EXPECT_EQ(fake.outputNames[0], "Output1");
  EXPECT_FALSE(device.pauseTimer);

  // Nothing differs now: an empty body still goes.
  pass();
  Json same = device.ports();
  same["outputs"]["1"]["name"] = "Output1";
  for (int n = 1; n <= 4; ++n) same["inputs"][std::to_string(n)]["name"] = fake.inputNames[n - 1];
  for (int n = 1; n <= 4; ++n) same["outputs"][std::to_string(n)]["name"] = fake.outputNames[n - 1];
  EXPECT_TRUE(test::run(device.remoteSetPortNames(same, &context)));
  EXPECT_EQ(sent().last(), "");

  Json modes = device.modes();
  modes["3"]["name"] = "Lecture";
  modes["5"]["name"] = "Film";
  for (int n : {1, 2, 4, 6, 7, 8}) modes[std::to_string(n)]["name"] = fake.presetNames[n - 1];
  device.ports() = same;
  device.ports()["inputs"]["1"]["name"] = "Renamed in app";
  fake.commandStatus = 500;
  EXPECT_FALSE(test::run(device.remoteSetPresetNames(modes, &context))) << "no false success";
  EXPECT_EQ(device.settings()["video.get"]["i1"], "Input1") << "the cache stays as the device last told it";
  EXPECT_EQ(fake.bodies[QStringLiteral("video.set")].size(), 4) << "two attempts";
  fake.commandStatus = 200;
  EXPECT_TRUE(test::run(device.remoteSetPresetNames(modes, &context)));
  EXPECT_EQ(sent().last(), "#preset:3 name=Lecture#preset:5 name=Film");
  EXPECT_EQ(device.settings()["video.get"]["i1"], "Renamed in app") << "rewritten after the device took it";
  EXPECT_EQ(fake.presetNames[4], "Film");
}

TEST_F(Kx579DeviceTest, PresetLoadAndSaveLinesAndTheDeniedHash) {
  device.onPressedSaveMode(7);
  ASSERT_TRUE(test::waitUntil([&] { return sent().size() == 1; }));
  EXPECT_EQ(sent()[0], "#preset:8 exe=1");
  EXPECT_EQ(device.refresh.value(), 0);
  EXPECT_FALSE(device.pauseTimer);
  fake.routing = {4, 4, 4, 4};
  device.onPressedLoadMode(7, fake.address());
  ASSERT_TRUE(test::waitUntil([&] { return sent().size() == 2; }));
  EXPECT_EQ(sent()[1], "#preset:8 exe=0");
  EXPECT_EQ(fake.routing, (QList<int>{1, 2, 3, 4}));
  EXPECT_TRUE(device.deniedInput().contains("#"));
}

TEST(Kx579Demo, TheDemoSendsNothingAndOnlyCounts) {
  kx579::Device demo;
  demo.item = record(QString::fromLatin1(kDemoAddress));
  const Json before = demo.settings();
  test::run(demo.getAllSettings(demo));
  EXPECT_EQ(demo.refresh.value(), 1);
  EXPECT_EQ(demo.settings(), before);
  DebugLog::clearRecent();
  demo.onPressedLoadMode(0, demo.item.ipaddr);
  EXPECT_TRUE(DebugLog::recent().join('\n').contains("command11 command2"));
  EXPECT_TRUE(test::run(demo.sendLines(QStringLiteral("#mode:2"))));
}

}  // namespace device_test
