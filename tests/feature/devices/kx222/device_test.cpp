// The KX-222 driver against the loopback matrix: the callback-wrapped
// replies, the login and its cookie, the status pass and what a bad page
// leaves, the ports parse and its invariant, the routing and audio posts.
#include <gtest/gtest.h>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/sx_matrix_fake.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/parser.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;
using Fake = test::SxMatrixFake;

namespace device_test {

namespace kx222_device_test {

DeviceItem record(const QString& address, const char* password = "admin") {
  DeviceItem item;
  item.kxId = QStringLiteral("222");
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QString::fromLatin1(password);
  return item;
}

struct Kx222DeviceTest : ::testing::Test {
  explicit Kx222DeviceTest(const char* address = "127.0.153.10") : fake(QString::fromLatin1(address), Fake::Dialect::kx222) {
    device.audioGap = 5ms;
  }
  void SetUp() override {
    ASSERT_TRUE(fake.listen());
    ASSERT_EQ(test::run(device.login(record(fake.address()))), ConnResult::success);
  }
  void pass() {
    test::run(device.getAllSettings(device));
    device.parsePorts(device.settings());
  }
  Fake fake;
  kx222::Device device;
};

QString logText() { return DebugLog::recent().join(QLatin1Char('\n')); }

}  // namespace kx222_device_test
using namespace kx222_device_test;

TEST(Kx222Parser, CallbackRepliesAndTheirFaults) {
  EXPECT_EQ(jsonEncode(kx222::parseVideoReply(R"(cb({"o1":"3", "name":"A b",}))")), R"({"o1":"3","name":"Ab"})")
      << "blanks go, also inside values";
  EXPECT_EQ(kx222::parseVideoReply(R"({"o1":"2",})")["o1"], "2") << "a bare object";
  EXPECT_THROW(kx222::parseVideoReply("cb({\"o1\":\"2\",\n})"), std::exception) << "the comma and brace apart";
  EXPECT_THROW(kx222::parseVideoReply(R"(cb({"o1":"2"}))"), std::exception);
  EXPECT_EQ(kx222::parseAudioReply("audio_callback({\n  \"dec\":\"4\",\n})")["dec"], "4");
  EXPECT_THROW(kx222::parseAudioReply(R"(cb({"dec":"4",})"), std::exception);
  EXPECT_THROW(kx222::parseAudioReply("cb([1,2])"), std::exception) << "no map";
}

TEST(Kx222Login, StatusesAndTheCookie) {
  Fake fake(QStringLiteral("127.0.153.2"), Fake::Dialect::kx222);
  ASSERT_TRUE(fake.listen());
  kx222::Device device;
  EXPECT_EQ(test::run(device.login(record(fake.address(), "nope"))), ConnResult::nameOrPassError);
  fake.login.forcedStatus = QStringLiteral("2");
  EXPECT_EQ(test::run(device.login(record(fake.address()))), ConnResult::failed);
  fake.login.forcedStatus.reset();
  fake.login.forcedBody = QByteArray(R"({"status":0})");
  EXPECT_EQ(test::run(device.login(record(fake.address()))), ConnResult::failed) << "an unquoted status";
  EXPECT_EQ(device.cookie, "");
  fake.login.forcedBody.reset();
  EXPECT_EQ(test::run(device.login(record(fake.address()))), ConnResult::success);
  EXPECT_EQ(device.cookie, "sx_login_name=admin; sx_login_pwd=admin");

  kx222::Device demo;
  EXPECT_EQ(test::run(demo.login(record(QString::fromLatin1(kDemoAddress)))), ConnResult::success);
  EXPECT_EQ(demo.cookie, "sx_login_name=admin; sx_login_pwd=admin");
  EXPECT_TRUE(test::run(demo.postSetting(QStringLiteral("#video_d out0 matrix=2"), demo.item.ipaddr)));
}

TEST_F(Kx222DeviceTest, APassReadsBothPagesAndTheParseKeepsTheInvariant) {
  fake.routing = {3, 3, 1, 2, 5, 6, 7, 8};
  fake.audioDecoding = 8;
  pass();
  EXPECT_EQ(fake.statusReads, (QStringList{"video.get", "audio.get"}));
  EXPECT_FALSE(fake.http.requests().last().hasHeader("Cookie"));
  EXPECT_EQ(device.settings()["video.get"]["o1"], "3");
  EXPECT_EQ(device.settings()["video.get"]["gui"], "V1.0.3");
  EXPECT_EQ(device.settings()["audio.get"]["dec"], "8");
  const Json& p = device.ports();
  EXPECT_EQ(jsonEncode(p["inputs"]["3"]["out"]), R"(["1","2"])");
  EXPECT_EQ(jsonEncode(p["inputs"]["4"]["out"]), "[]");
  EXPECT_EQ(p["outputs"]["4"]["position"], "4");

  // A bad video page keeps the old map; the audio page is read still.
  fake.statusBodies[QStringLiteral("video.get")] = "cb({\"o1\":\"5\"})";
  fake.audioDecoding = 2;
  DebugLog::clearRecent();
  pass();
  EXPECT_EQ(device.settings()["video.get"]["o1"], "3");
  EXPECT_EQ(device.settings()["audio.get"]["dec"], "2");
  EXPECT_TRUE(logText().contains("Error during getSettings: "));

  // Without o3 output 3 has no source and no input lists it.
  fake.statusBodies[QStringLiteral("video.get")] = R"(cb({"o1":"1","o2":"1",}))";
  pass();
  EXPECT_FALSE(device.ports()["outputs"]["3"].contains("in"));
  for (int n = 1; n <= 8; ++n)
    for (const Json& o : device.ports()["inputs"][std::to_string(n)]["out"]) EXPECT_NE(o, "3");

  fake.statusBodies.clear();
  fake.statusCode = 404;
  DebugLog::clearRecent();
  pass();
  EXPECT_TRUE(logText().contains("Failed to get settings with status: 404"));
  EXPECT_EQ(device.settings()["video.get"]["o1"], "1") << "kept";
}

TEST_F(Kx222DeviceTest, RoutingAndAudioPostsCarryTheCookie) {
  EXPECT_TRUE(test::run(device.postSetting(QStringLiteral("#video_d out5 matrix=3#video_d out2 matrix=3"), fake.address())));
  EXPECT_EQ(fake.commands[QStringLiteral("video_set")], (QStringList{"video_d out5 matrix=3", "video_d out2 matrix=3"}));
  const test::HttpFakeRequest& r = fake.http.requests().last();
  EXPECT_TRUE(r.path.startsWith("/video_set1"));
  EXPECT_EQ(r.header("Pragma"), "no-cache");
  EXPECT_EQ(fake.routing[4], 3);
  EXPECT_TRUE(test::run(device.postSetting(QStringLiteral("#video_d out0 matrix=6"), fake.address())));
  EXPECT_EQ(fake.routing, (QList<int>(8, 6)));

  EXPECT_TRUE(test::run(device.setAudioDecoding(QStringLiteral("1"))));
  EXPECT_EQ(fake.commands[QStringLiteral("audio_set")], QStringList{"audio_d iis=1 spdif=1"});
  EXPECT_EQ(device.settings()["audio.get"]["dec"], "1");
  EXPECT_EQ(fake.audioDecoding, 1);

  fake.commandStatus = 403;
  DebugLog::clearRecent();
  EXPECT_FALSE(test::run(device.postSetting(QStringLiteral("#video_d out1 matrix=1"), fake.address())));
  EXPECT_TRUE(logText().contains("Post failed with status: 403"));
  fake.commandStatus = 500;
  EXPECT_FALSE(test::run(device.postSetting(QStringLiteral("#video_d out1 matrix=1"), fake.address())));
  EXPECT_TRUE(logText().contains("Error during post: "));

  device.ports()["outputs"]["1"]["in"] = "4";
  const Json copy = device.parseSettings();
  EXPECT_EQ(copy["video.get"]["o1"], "4");
  EXPECT_EQ(device.settings()["video.get"]["o1"], "1") << "a copy";
}

// Port and preset names never go to the matrix, so the name dialogs refuse
// no character, "#" included.
TEST(Kx222Names, TheNameDialogsRefuseNoCharacter) {
  kx222::Device device;
  EXPECT_TRUE(device.deniedInput().isEmpty()) << device.deniedInput().join(QLatin1Char(' ')).toStdString();
}

}  // namespace device_test
