// The KX-551 driver against the loopback matrix: the status reply read into
// routing, audio and names, what a short or broken reply leaves, and the
// name lines it writes.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "fakes/web_matrix_fake.h"
#include "feature/devices/kx551/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace device_test {

namespace kx551_device_test {

struct Kx551DeviceTest : ::testing::Test {
  explicit Kx551DeviceTest(const char* address = "127.0.141.10") : fake(QString::fromLatin1(address)) {
    device.item.ipaddr = QString::fromLatin1(address);
    device.presetNameGap = 5ms;
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
  }
  void SetUp() override { ASSERT_TRUE(fake.listen()); }
  std::optional<Json> read() { return test::run(device.readAllSettings()); }

  test::WebMatrixFake fake;
  kx551::Device device;
  PageContext context;
  QStringList messages;
};

}  // namespace kx551_device_test
using namespace kx551_device_test;

TEST(Kx551Parser, StatusReplyGroupsAndTail) {
  test::WebMatrixFake fake(QStringLiteral("127.0.141.9"));
  fake.routing[2] = 7;
  fake.audioIn[1] = 2;
  fake.spdif[3] = 0;
  fake.inputNames[0] = QStringLiteral("PC:Left");
  const std::optional<Json> r = kx551::parseStatusReply(QString::fromUtf8(fake.statusReply()));
  ASSERT_TRUE(r);
  EXPECT_EQ(jsonEncode((*r)["3"]["VO:3"]), R"({"IN":7})");
  EXPECT_EQ(jsonEncode((*r)["2"]["AI:2"]), R"({"M":2})");
  EXPECT_EQ(jsonEncode((*r)["4"]["AO:4"]), R"({"HDMI":1,"iis":1,"spdif":0})") << "positions 9 and 11 never reach it";
  EXPECT_EQ(jsonEncode((*r)["1"]["E:1"]), R"({"M":2,"D":1})");
  EXPECT_EQ((*r)["port_i1"], "PC") << "a name holding \":\" reads back cut";
  EXPECT_EQ((*r)["grp8"], "Group 8");
  EXPECT_FALSE(r->contains("end")) << "the last segment is not part of the tail";
  const Json names = kx551::namesFromReceived(*r);
  EXPECT_EQ(names["outputs"][7], "HDMI OUT8");
  EXPECT_TRUE(names["edids"].empty());

  // Two digits give their first one.
  QString twelve = QString::fromUtf8(fake.statusReply());
  twelve.replace(QStringLiteral("VO:1,IN:1"), QStringLiteral("VO:1,IN:12"));
  EXPECT_EQ((*kx551::parseStatusReply(twelve))["1"]["VO:1"]["IN"], 1);
}

TEST(Kx551Parser, ShortAndBrokenReplies) {
  test::WebMatrixFake fake(QStringLiteral("127.0.141.9"));
  const QStringList segments = QString::fromUtf8(fake.statusReply()).split(';');
  EXPECT_FALSE(kx551::parseStatusReply(segments.mid(0, 49).join(';'))) << "49 segments";
  QStringList noDed = segments;
  noDed[48] = QStringLiteral("xded:1");
  EXPECT_THROW(kx551::parseStatusReply(noDed.join(';')), std::runtime_error);
  QStringList fewMatches = segments;
  fewMatches[47] = QStringLiteral("pad");
  fewMatches[45] = QStringLiteral("AO8");
  EXPECT_THROW(kx551::parseStatusReply(fewMatches.join(';')), std::runtime_error);
  EXPECT_EQ(jsonEncode(kx551::parseListStringsToMap({"a:1", "b", "c:2:3"})), R"([{"a":"1"},{"c":"2"}])");
}

TEST_F(Kx551DeviceTest, AReadTakesRoutingNamesAndPresets) {
  fake.routing[0] = 5;
  fake.outputNames[1] = QStringLiteral("Lobby");
  fake.presetNames[2] = QStringLiteral("Evening");
  ASSERT_TRUE(read());
  EXPECT_EQ(device.ports()["outputs"]["1"]["in"], "5");
  EXPECT_EQ(device.ports()["outputs"]["2"]["name"], "Lobby");
  EXPECT_EQ(device.ports()["inputs"]["8"]["name"], "HDMI IN8");
  EXPECT_EQ(device.modes()["3"]["name"], "Evening");
  EXPECT_EQ(device.modes()["3"]["val"], 3) << "the rest of a preset stays";
  EXPECT_EQ(device.settings()["names"]["presets"][2], "Evening");
  // The time follows the path directly.
  const QString target = QString::fromLatin1(fake.http.requests().last().target);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^/video\\.get\\d{13}$")).match(target).hasMatch()) << target.toStdString();
}

TEST_F(Kx551DeviceTest, BadRepliesLeaveTheStateWhole) {
  ASSERT_TRUE(read());
  const QString good = jsonEncode(device.settings());
  fake.routing[0] = 4;
  const QStringList segments = QString::fromUtf8(fake.statusReply()).split(';');
  for (const QByteArray& body : {segments.mid(0, 30).join(';').toUtf8(), QByteArray("garbage"),
                                 QString(segments.join(';')).replace("ded:1", "xx:1").toUtf8()}) {
    fake.statusBody = body;
    EXPECT_TRUE(read());
    EXPECT_EQ(jsonEncode(device.settings()), good);
  }
  fake.statusBody.reset();
  fake.statusCode = 404;
  EXPECT_FALSE(read()) << "another status than 200 gives none";
  EXPECT_EQ(jsonEncode(device.settings()), good);
  fake.http.close();
  EXPECT_TRUE(read()) << "a request that fails answers the settings as they are";
  EXPECT_EQ(jsonEncode(device.settings()), good);
}

TEST_F(Kx551DeviceTest, PortNamesGoAsOneBodyPresetNamesOnlyWhenChanged) {
  Json ports = device.ports();
  ports["inputs"]["1"]["name"] = "Blu-ray";
  ports["outputs"]["8"]["name"] = "Bar";
  EXPECT_TRUE(test::run(device.remoteSetPortNames(ports, &context)));
  ASSERT_EQ(fake.bodies.size(), 1);
  EXPECT_TRUE(fake.bodies[0].startsWith("#port in1 name=Blu-ray#port in2 name=Input2"));
  EXPECT_TRUE(fake.bodies[0].endsWith("#port hdmi8 name=Bar#"));
  EXPECT_EQ(fake.inputNames[0], "Blu-ray");
  EXPECT_EQ(fake.outputNames[7], "Bar");

  // Before any read every preset name counts as changed.
  Json modes = device.modes();
  EXPECT_TRUE(test::run(device.remoteSetPresetNames(modes, &context)));
  EXPECT_EQ(fake.commands["video.set"].size(), 16 + 8);
  EXPECT_EQ(fake.presetNames[0], "mode1");

  ASSERT_TRUE(read());
  fake.bodies.clear();
  modes = device.modes();
  modes["4"]["name"] = "Quiz";
  modes["6"]["name"] = "Film";
  EXPECT_TRUE(test::run(device.remoteSetPresetNames(modes, &context)));
  EXPECT_EQ(fake.bodies, (QList<QByteArray>{"#group4 name=Quiz", "#group6 name=Film"}));
  fake.bodies.clear();
  EXPECT_FALSE(test::run(device.remoteSetPresetNames(device.modes(), &context))) << "nothing changed";
  EXPECT_TRUE(fake.bodies.isEmpty());
  EXPECT_EQ(messages, (QStringList{"Command sent", "Command sent", "Command sent", "Command failed"}));
}

TEST(Kx551Demo, NothingLeavesTheApplication) {
  kx551::Device device;
  device.item.ipaddr = QStringLiteral("999.999.999.999");
  const QString before = jsonEncode(device.settings());
  EXPECT_EQ(jsonEncode(*test::run(device.readAllSettings())), before);
  PageContext context;
  EXPECT_TRUE(test::run(device.remoteSetPortNames(device.ports(), &context)));
  EXPECT_EQ(test::run(device.login(device.item)), ConnResult::success);
  EXPECT_EQ(device.deniedInput(), (QStringList{":", ";", "#"}));
}

// The poll rebuilds the ports from the status it read. A name the status did
// not carry (the demo, or a matrix that did not answer) stays the one the
// record holds: a default put back would be shown and stored over the user's.
TEST(Kx551Poll, NamesTheStatusDidNotCarryStayTheRecords) {
  for (const char* address : {"999.999.999.999", "127.0.141.30"}) {
    SCOPED_TRACE(address);
    auto device = std::make_shared<kx551::Device>();
    device->item.ipaddr = QString::fromLatin1(address);
    device->ports()["inputs"]["1"]["name"] = "Lectern PC";
    device->ports()["outputs"]["8"]["name"] = "Lobby TV";
    device->settings()["received"]["3"]["VO:3"]["IN"] = 6;
    PageContext context;
    refreshTimer(QStringLiteral("KX551 test"), device, &context, 10ms);
    ASSERT_TRUE(test::waitUntil([&] { return device->refresh.value() >= 2; }));
    device->cancelRefreshTimer();
    EXPECT_EQ(jsonValueText(device->ports()["inputs"]["1"]["name"]), "Lectern PC");
    EXPECT_EQ(jsonValueText(device->ports()["outputs"]["8"]["name"]), "Lobby TV");
    EXPECT_EQ(jsonValueText(device->ports()["outputs"]["2"]["name"]), "Output2") << "an unnamed port keeps its default";
    EXPECT_EQ(jsonValueText(device->ports()["outputs"]["3"]["in"]), "6") << "the routing still follows the status";
  }
}

// A port with no name at all gets its default; a name the status carries wins.
TEST_F(Kx551DeviceTest, TheStatusNamesReplaceTheRecordsAndAMissingNameGetsItsDefault) {
  device.ports()["inputs"]["1"]["name"] = "Old name";
  device.ports()["outputs"].erase("5");
  Json s = Json::object();
  s["received"] = Json{{"port_i1", "From the matrix"}};
  device.parsePorts(s);
  EXPECT_EQ(jsonValueText(device.ports()["inputs"]["1"]["name"]), "From the matrix");
  EXPECT_EQ(jsonValueText(device.ports()["outputs"]["5"]["name"]), "Output5");
}

}  // namespace device_test
