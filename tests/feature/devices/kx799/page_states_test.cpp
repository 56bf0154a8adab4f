// The KX-799 Video, Input and CEC tabs without a window: what they show,
// store and send (HTTP with the cookie, TCP port 5000), the installer's
// locks, and the held poll.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/page_states.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx799;
using namespace std::chrono_literals;

namespace page_states_test {

namespace kx799_tabs_test {

struct TabsBench {
  explicit TabsBench(const char* address) : fake(QHostAddress(QString::fromLatin1(address))) {
    fake.onText("POST", QStringLiteral("/*"), 200, "{}");
    listening = fake.listen();
    device->item.id = 3;
    device->item.kxId = "799";
    device->item.ipaddr = QString::fromLatin1(address);
    device->cookie = QStringLiteral("sx_login_name=YQ");
    QObject::connect(&context, &PageContext::messageRequested, [this](const QString& t, int) { messages << t; });
  }
  QStringList sent() const {
    QStringList out;
    for (const auto& r : fake.requests()) out << r.path.mid(1) + ' ' + QString::fromUtf8(r.body);
    return out;
  }
  void lock(const char* key) {
    device->item.data = QStringLiteral(R"({"installer":{"userLock":true,"lockedFunctions":{"ports":{"%1":{"enabled":true}}}}})")
                            .arg(QLatin1String(key));
  }
  test::HttpFake fake;
  bool listening = false;
  DevicePtr device = std::make_shared<Device>();
  PageContext context;
  QStringList messages;
};

}  // namespace kx799_tabs_test
using namespace kx799_tabs_test;

TEST(Kx799Tabs, VideoShowsRoutesAndSwitchesAndSendsTheirLines) {
  TabsBench b("127.0.79.41");
  ASSERT_TRUE(b.listening);
  VideoPageState video(b.device, &b.context);
  video.pauseReset = 20ms;
  Json& outputs = b.device->ports()["outputs"];
  outputs["1"]["in"] = "x";
  outputs["2"]["in"] = "0";
  outputs["3"]["in"] = "9";
  outputs["4"].erase("in");
  EXPECT_EQ(video.shownInput(0), 1);
  EXPECT_EQ(video.shownInput(1), 1);
  EXPECT_EQ(video.shownInput(2), 8);
  EXPECT_EQ(video.shownInput(3), 1);
  EXPECT_EQ(outputLabel(*b.device, 0), "Output1");

  video.chooseInput(2, 5);
  EXPECT_TRUE(b.device->pauseTimer);
  EXPECT_EQ(outputs["3"]["in"], "5");
  EXPECT_EQ(b.device->settings()["source_mx"][2], 4);
  EXPECT_EQ(video.lastCommand(), "#video_d out2 source=4");
  video.chooseInput(tabs::kAll, 2);
  EXPECT_EQ(b.device->settings()["source_mx"], Json::array({1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(outputs["1"]["in"], "2");
  EXPECT_FALSE(outputs["4"].contains("in")) << "an output without \"in\" is left so";

  b.device->settings().erase("onoff_out");
  EXPECT_TRUE(video.hdmiOn(3)) << "a missing list shows on";
  video.setHdmi(3, false);
  EXPECT_TRUE(video.hdmiOn(3)) << "nothing stored without the list";
  video.setHdmi(tabs::kAll, false);
  EXPECT_FALSE(video.hdmiOn(0));
  ASSERT_TRUE(b.fake.waitForRequests(4));
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
  QStringList got = b.sent();
  got.sort();
  EXPECT_EQ(got, (QStringList{"output.set #video_d out255 onoff=0", "output.set #video_d out3 onoff=0",
                              "video.set #video_d out2 source=4", "video.set #video_d out255 source=1"}));
}

TEST(Kx799Tabs, InputCopiesEdidsWithTheirLabelsAndReportsTheEdidSend) {
  TabsBench b("127.0.79.42");
  ASSERT_TRUE(b.listening);
  InputPageState input(b.device, &b.context);
  input.pauseReset = 20ms;
  EXPECT_EQ(input.edidMenuLabel(0), "Default 1:\nEDID1");
  EXPECT_EQ(input.edidMenuLabel(7), "User 4:\nEDID8");
  EXPECT_EQ(input.edidMenuLabel(8), "Output 1:\nEDID9");
  EXPECT_EQ(input.edidMenuLabel(23), "Output 16:\nEDID24");
  b.device->settings()["name"]["edids"][5] = "Projector 4K";
  test::run(input.copyEdid(1, 5));
  EXPECT_EQ(input.currentEdid(1), "Projector 4K");
  EXPECT_EQ(b.messages.value(0), "Command sent");
  test::run(input.setVideo(7, false));
  EXPECT_FALSE(input.videoOn(7));
  test::run(input.copyEdid(tabs::kAll, 23));
  EXPECT_EQ(input.currentEdid(4), "EDID24");

  // Without the name map nothing is stored; a failed send says so.
  b.device->settings().erase("name");
  EXPECT_EQ(input.currentEdid(0), "EDID");
  b.fake.close();
  test::run(input.copyEdid(0, 2));
  EXPECT_EQ(b.messages.value(2), "Communication error");
  EXPECT_EQ(b.sent(), (QStringList{"input.set #edid_d in1 source=5", "video.set #video_d in7 onoff=0",
                                   "input.set #edid_d in255 source=23"}));
  ASSERT_TRUE(test::waitUntil([&] { return !b.device->pauseTimer; }));
}

TEST(Kx799Tabs, CecSendsEachPressAndFreesThePollAtOnce) {
  TabsBench b("127.0.79.43");
  ASSERT_TRUE(b.listening);
  CECPageState cec(b.device, &b.context);
  test::run(cec.sendCec(0, true));
  EXPECT_FALSE(b.device->pauseTimer);
  test::run(cec.sendCec(tabs::kAll, false));
  test::run(cec.sendCec(tabs::kAll, false));
  EXPECT_EQ(b.sent(), (QStringList{"cec.set #cec out0 onoff=1", "cec.set #cec out255 onoff=0", "cec.set #cec out255 onoff=0"}));

  // Over TCP the line goes to port 5000 with a carriage return.
  test::TcpLineFake tcp(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(tcp.listen(QHostAddress(QStringLiteral("127.0.79.43")), 5000));
  b.device->setCliTransport(Kx799CliTransport::tcp);
  b.device->tcpTransmitWait = 1ms;
  test::run(cec.sendCec(4, true));
  ASSERT_TRUE(test::waitUntil([&] { return tcp.received().endsWith('\r'); }));
  EXPECT_EQ(tcp.received(), QByteArray("#cec out4 onoff=1\r"));
}

TEST(Kx799Tabs, LockedFunctionsChangeAndSendNothing) {
  TabsBench b("127.0.79.44");
  ASSERT_TRUE(b.listening);
  const Json settings = b.device->settings();
  const Json ports = b.device->ports();
  b.lock("videoRoute");
  VideoPageState video(b.device, &b.context);
  video.chooseInput(0, 3);
  video.setHdmi(tabs::kAll, false);
  b.lock("inputControl");
  InputPageState input(b.device, &b.context);
  test::run(input.setVideo(0, false));
  test::run(input.copyEdid(0, 3));
  b.lock("cecControl");
  CECPageState cec(b.device, &b.context);
  test::run(cec.sendCec(0, true));
  EXPECT_EQ(b.device->settings(), settings);
  EXPECT_EQ(b.device->ports(), ports);
  EXPECT_FALSE(b.device->pauseTimer);
  EXPECT_EQ(b.messages.size(), 5);
  for (const QString& m : b.messages) EXPECT_EQ(m, "Locked by installer");
  EXPECT_EQ(b.fake.requestCount(), 0);
}

TEST(Kx799Tabs, PresetDialogActionsGoThroughTheCommandPost) {
  TabsBench b("127.0.79.45");
  ASSERT_TRUE(b.listening);
  EXPECT_TRUE(test::run(onPressedPresetClear(b.device, &b.context, 0)));
  EXPECT_TRUE(test::run(onPressedPresetLoad(b.device, &b.context, 2)));
  EXPECT_TRUE(test::run(onPressedPresetSave(b.device, &b.context, 7)));
  EXPECT_EQ(b.sent(), (QStringList{"preset.set #preset scene0 exe=0", "preset.set #preset scene2 exe=2",
                                   "preset.set #preset scene7 exe=1"}));
  for (const auto& r : b.fake.requests()) EXPECT_EQ(r.header("Cookie"), "sx_login_name=YQ");
  b.fake.close();
  EXPECT_FALSE(test::run(onPressedPresetLoad(b.device, &b.context, 1)));
  EXPECT_EQ(b.messages, (QStringList{"Preset cleared", "Preset loaded", "Preset saved", "Communication error"}));
}

}  // namespace page_states_test
