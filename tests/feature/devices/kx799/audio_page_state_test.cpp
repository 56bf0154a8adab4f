// The KX-799 Audio tab without a window: the sources and switches it shows
// and stores, the lines it sends over HTTP and TCP, the installer's lock, and
// switch changes whose flushes overlap.
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx799/audio_page_state.h"
#include "feature/devices/kx799/device.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx799;
using namespace std::chrono_literals;

namespace audio_page_state_test {

namespace kx799_audio_test {

DevicePtr device799(const char* address) {
  auto d = std::make_shared<Device>();
  d->item.id = 9;
  d->item.kxId = "799";
  d->item.ipaddr = QString::fromLatin1(address);
  d->cookie = QStringLiteral("sx_login_name=YQ");
  return d;
}

QStringList bodies(const test::HttpFake& fake) {
  QStringList out;
  for (const auto& r : fake.requests()) out << r.path.mid(1) + ' ' + QString::fromUtf8(r.body);
  return out;
}

}  // namespace kx799_audio_test
using namespace kx799_audio_test;

TEST(Kx799Audio, ShowsStoredValuesWithTheirFallbacks) {
  auto d = device799("127.0.79.31");
  AudioPageState state(d, nullptr);
  Json& s = d->settings();
  s["audio_hdmi_src"] = Json::array({16, 17, 9, -3, "5", "x", 2, 1});
  s.erase("audio_analog_src");
  s.erase("audio_arc_onoff");
  s["audio_hdmi_onoff"] = Json::array({1, 0, 2, "1"});
  struct Row {
    int i;
    int shown;
  };
  for (const Row& r : {Row{0, 16}, Row{1, 17}, Row{2, 7}, Row{3, 0}, Row{4, 5}, Row{5, 5}, Row{6, 2}})
    EXPECT_EQ(state.rowSource(audio::kHdmiSourceList, r.i), r.shown) << r.i;
  EXPECT_EQ(s["audio_hdmi_src"][2], 9) << "the stored value is kept";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(state.rowSource(audio::kDecSourceList, i), i) << "a missing list: its own input";
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(state.rowSwitch(AudioSwitch::arc, i));
  EXPECT_TRUE(state.rowSwitch(AudioSwitch::hdmi, 2));
  EXPECT_TRUE(state.rowSwitch(AudioSwitch::hdmi, 3));
  EXPECT_FALSE(state.rowSwitch(AudioSwitch::hdmi, 7));

  d->ports()["inputs"]["2"]["name"] = "Camera";
  const auto choices = sourceChoices(*d);
  ASSERT_EQ(choices.size(), 10);
  EXPECT_EQ(choices[1].label, "Camera");
  EXPECT_EQ(choices[9].label, "Routed Analog");
  EXPECT_EQ(choices[9].value, 17);
  d->ports()["inputs"].erase("8");
  EXPECT_EQ(inputLabel(*d, 7), "Input8");
}

TEST(Kx799Audio, SourcesAndSwitchesSendTheirLinesAndHoldThePollForASecond) {
  test::HttpFake fake(QHostAddress(QStringLiteral("127.0.79.32")));
  fake.onText("POST", QStringLiteral("/*"), 200, "{}");
  ASSERT_TRUE(fake.listen());
  auto d = device799("127.0.79.32");
  AudioPageState state(d, nullptr);
  state.pauseReset = 30ms;
  int redraws = 0;
  QObject::connect(&state, &AudioPageState::changed, [&] { ++redraws; });

  state.chooseSource(audio::kHdmiSourceField, audio::kHdmiSourceList, 0, 2);
  EXPECT_TRUE(d->pauseTimer);
  EXPECT_EQ(d->settings()["audio_hdmi_src"][0], 2);
  state.chooseSource(audio::kDecSourceField, audio::kDecSourceList, 7, 16);
  state.chooseSource(audio::kHdmiSourceField, audio::kHdmiSourceList, audio::kAllOutputs, 17);
  EXPECT_EQ(d->settings()["audio_hdmi_src"], Json::array({17, 17, 17, 17, 17, 17, 17, 17}));
  ASSERT_TRUE(fake.waitForRequests(3));
  test::run(state.setSwitch(AudioSwitch::arc, 3, true));
  EXPECT_EQ(d->settings()["audio_arc_onoff"][3], 1);
  test::run(state.setSwitch(AudioSwitch::dec, audio::kAllOutputs, false));
  EXPECT_EQ(d->settings()["audio_dec_onoff"], Json::array({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(redraws, 5);
  ASSERT_TRUE(test::waitUntil([&] { return !d->pauseTimer; }));
  QStringList got = bodies(fake);
  // The source lines are not awaited: their order on the wire may vary.
  QStringList sources = got.mid(0, 3);
  sources.sort();
  EXPECT_EQ(sources, (QStringList{"output.set #audio_d out0 hdmi_source=2", "output.set #audio_d out255 hdmi_source=17",
                                  "output.set #audio_d out7 dec_source=16"}));
  EXPECT_EQ(got.mid(3), (QStringList{"output.set #audio_d out3 arc=1", "output.set #audio_d out255 dec=0"}));
  for (const auto& r : fake.requests()) EXPECT_EQ(r.header("Cookie"), "sx_login_name=YQ");
}

TEST(Kx799Audio, OverlappingSwitchFlushesSendEveryLineOnceAndResetThePause) {
  test::HttpFake fake(QHostAddress(QStringLiteral("127.0.79.33")));
  // The first answer is slow, so the later changes come while it flushes.
  int answered = 0;
  fake.on("POST", QStringLiteral("/*"), [&](const test::HttpFakeRequest&) {
    test::HttpFakeResponse r = test::HttpFakeResponse::text(200, "{}");
    if (answered++ == 0) r.delay = 300ms;
    return r;
  });
  ASSERT_TRUE(fake.listen());
  auto d = device799("127.0.79.33");
  AudioPageState state(d, nullptr);
  state.pauseReset = 20ms;
  int done = 0;
  auto change = [&](AudioSwitch w, int i, bool on) -> QCoro::Task<void> {
    co_await state.setSwitch(w, i, on);
    ++done;
  };
  startDetached(change(AudioSwitch::hdmi, 0, true), QStringLiteral("a"));
  ASSERT_TRUE(fake.waitForRequests(1));
  startDetached(change(AudioSwitch::dec, 1, true), QStringLiteral("b"));
  startDetached(change(AudioSwitch::arc, 2, true), QStringLiteral("c"));
  ASSERT_TRUE(test::waitUntil([&] { return done == 3; }));
  ASSERT_TRUE(test::waitUntil([&] { return !d->pauseTimer; }));
  QStringList got = bodies(fake);
  got.sort();
  EXPECT_EQ(got, (QStringList{"output.set #audio_d out0 hdmi=1", "output.set #audio_d out1 dec=1",
                              "output.set #audio_d out2 arc=1"}));
  EXPECT_TRUE(state.queued().isEmpty());
}

TEST(Kx799Audio, OverTcpTheLineGoesToPort5000) {
  test::TcpLineFake tcp(test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(tcp.listen(QHostAddress(QStringLiteral("127.0.79.34")), 5000));
  auto d = device799("127.0.79.34");
  d->setCliTransport(Kx799CliTransport::tcp);
  d->tcpTransmitWait = 1ms;
  AudioPageState state(d, nullptr);
  test::run(state.setSwitch(AudioSwitch::hdmi, 4, false));
  ASSERT_TRUE(test::waitUntil([&] { return tcp.received().endsWith('\r'); }));
  EXPECT_EQ(tcp.received(), QByteArray("#audio_d out4 hdmi=0\r"));
}

TEST(Kx799Audio, ALockedFunctionStoresAndSendsNothing) {
  test::HttpFake fake(QHostAddress(QStringLiteral("127.0.79.35")));
  fake.onText("POST", QStringLiteral("/*"), 200, "{}");
  ASSERT_TRUE(fake.listen());
  auto d = device799("127.0.79.35");
  d->item.data = QStringLiteral(
      R"({"installer":{"userLock":true,"lockedFunctions":{"ports":{"audioRoute":{"name":"Audio Routing","enabled":true}}}}})");
  PageContext context;
  QStringList messages;
  QObject::connect(&context, &PageContext::messageRequested, [&](const QString& t, int) { messages << t; });
  AudioPageState state(d, &context);
  const Json before = d->settings();
  state.chooseSource(audio::kHdmiSourceField, audio::kHdmiSourceList, 0, 3);
  test::run(state.setSwitch(AudioSwitch::arc, 0, true));
  EXPECT_EQ(d->settings(), before);
  EXPECT_FALSE(d->pauseTimer);
  EXPECT_EQ(messages, (QStringList{"Locked by installer", "Locked by installer"}));
  EXPECT_EQ(fake.requestCount(), 0);
}

}  // namespace audio_page_state_test
