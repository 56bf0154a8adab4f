// The stream previews' and control bubbles' stated waits at their real
// length, as lower bounds: the MJPEG playing report and picture watchdog, the
// switcher's URL debounce and empty-URL clear, and the feedback bubble. The
// long ones (open, stall, keyframe, reconnect, switch watchdog) are checked as
// the defaults the components are built with.
#include <memory>

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "fakes/mjpeg_fake.h"
#include "feature/devices/kx7/components/ui/control_feedback.h"
#include "services/stream/fake_media_backend.h"
#include "services/stream/mjpeg_stream_client.h"
#include "services/stream/stream_preview_player.h"
#include "services/stream/stream_preview_switcher.h"
#include "services/stream/stream_test_images.h"
#include "support/staggered_timing.h"
#include "support/test_support.h"

namespace brelo::stream_test {
namespace stated_waits_test {

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using test::MjpegFake;

TEST(StatedWaits, ComponentsAreBuiltWithTheStatedTimes) {
  const StreamPlayerTimings player;
  const StreamSwitcherTimings switcher;
  const StreamPreviewLoadPolicy policy = StreamPreviewLoadPolicy::defaultPolicy();
  struct Row {
    const char* name;
    milliseconds actual;
    milliseconds stated;
  };
  const Row rows[] = {
      {"open timeout of the default policy", player.policySecond * policy.openTimeoutSeconds, 60s},
      {"open timeout while switching",
       player.policySecond * StreamPreviewLoadPolicy::switchingPolicy().openTimeoutSeconds, 15s},
      {"UDP open timeout", player.udpOpenTimeout, 90s},
      {"UDP keyframe timeout", player.keyframeWait, 20s},
      {"stall watchdog", player.stallReconnect, 14s},
      {"MJPEG playing report", player.mjpegPlayingSignal, 900ms},
      {"MJPEG view timeout", player.mjpegTimeout, 5s},
      {"MJPEG client timeout", MjpegStreamClient::Options{}.timeout, 5s},
      {"switcher URL debounce", switcher.urlDebounce, 80ms},
      {"switcher empty-URL clear", switcher.emptyClear, 120ms},
      {"switcher watchdog", switcher.switchWatchdog, 25s},
      {"feedback bubble", milliseconds(kx7::kFeedbackBubbleMs), 2500ms},
  };
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.stated) << r.name;
  // Reconnect delays: 2.5 s doubling, at most 30 s.
  const milliseconds delays[] = {2500ms, 5s, 10s, 20s, 30s, 30s, 30s};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(MpvStreamPreviewPlayer::reconnectDelay(n, player), delays[n]) << n;
}

StreamSwitcherConfig switcherConfig(const QString& url) {
  StreamSwitcherConfig c;
  c.url = url;
  c.userAgent = QStringLiteral("KX-7-Control/1.0");
  return c;
}

TEST(StatedWaits, ShortWaitsKeepTheirDefaultTimeAtLeast) {
  MjpegFake::Options streaming;
  streaming.stills = jpegStills(2);
  MjpegFake camera(streaming);
  ASSERT_TRUE(camera.listen());
  MjpegFake silent(MjpegFake::Options{});  // answers the head, then nothing
  ASSERT_TRUE(silent.listen());
  auto log = std::make_shared<FakeMediaLog>();
  const QString rtsp = QStringLiteral("rtsp://127.0.0.1/a");

  std::vector<test::StatedWait> cases;
  cases.push_back({"MJPEG playing report", 900ms, [&](std::function<void()> done) -> std::shared_ptr<void> {
                     StreamPreviewConfig config;
                     config.url = camera.url();
                     auto player = std::make_shared<HttpStreamPreviewPlayer>(config, StreamPlayerDeps{fakeFactory(log)});
                     QObject::connect(player.get(), &StreamPreviewInnerPlayer::playing, [done](bool on) {
                       if (on) done();
                     });
                     return player;
                   }});
  cases.push_back({"MJPEG picture watchdog", 5s, [&](std::function<void()> done) -> std::shared_ptr<void> {
                     auto client = std::make_shared<MjpegStreamClient>();
                     QObject::connect(client.get(), &MjpegStreamClient::failed, done);
                     client->start(QUrl(silent.url()), MjpegStreamClient::Options{});
                     return client;
                   }});
  cases.push_back({"switcher URL debounce", 80ms, [&](std::function<void()> done) -> std::shared_ptr<void> {
                     auto switcher = std::make_shared<StreamPreviewSwitcher>(
                         switcherConfig({}), StreamPlayerDeps{fakeFactory(log), shortTimings()});
                     StreamPreviewSwitcher* s = switcher.get();
                     QObject::connect(s, &StreamPreviewSwitcher::changed, [s, rtsp, done] {
                       if (s->displayUrl() == rtsp) done();
                     });
                     s->setConfig(switcherConfig(rtsp));
                     return switcher;
                   }});
  cases.push_back({"switcher empty-URL clear", 120ms, [&](std::function<void()> done) -> std::shared_ptr<void> {
                     auto switcher = std::make_shared<StreamPreviewSwitcher>(
                         switcherConfig(rtsp), StreamPlayerDeps{fakeFactory(log), shortTimings()});
                     StreamPreviewSwitcher* s = switcher.get();
                     QObject::connect(s, &StreamPreviewSwitcher::changed, [s, done] {
                       if (s->displayUrl().isEmpty()) done();
                     });
                     s->setConfig(switcherConfig({}));
                     return switcher;
                   }});
  cases.push_back({"feedback bubble", 2500ms, [](std::function<void()> done) -> std::shared_ptr<void> {
                     auto window = std::make_shared<QWidget>();
                     window->resize(200, 200);
                     kx7::showControlFeedback(window.get(), QRectF(10, 10, 80, 30), true, true);
                     QWidget* bubble = window->findChild<QWidget*>();
                     if (bubble) QObject::connect(bubble, &QObject::destroyed, done);
                     return window;
                   }});
  test::expectStatedWaits(cases);
}

}  // namespace
}  // namespace stated_waits_test
}  // namespace brelo::stream_test
