// The source switcher over scripted players: first source, switch with a
// held frame and crossfade, empty URLs, failed and slow switches, redirects,
// option changes and the status texts.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fake_media_backend.h"
#include "services/stream/stream_preview_switcher.h"
#include "support/test_support.h"

namespace brelo::stream_test {
namespace stream_preview_switcher_test {

namespace {

using namespace std::chrono_literals;
using test::waitUntil;
using Phase = StreamPreviewSwitcher::Phase;

const QString kA = QStringLiteral("rtsp://127.0.0.1/a");
const QString kB = QStringLiteral("rtsp://127.0.0.1/b");
const QString kC = QStringLiteral("rtsp://127.0.0.1/c");

StreamSwitcherTimings shortSwitcherTimings() {
  StreamSwitcherTimings t;
  t.urlDebounce = 10ms;
  t.emptyClear = 40ms;
  t.hold = 60ms;
  t.crossfade = 40ms;
  t.switchWatchdog = 400ms;
  return t;
}

struct SwitcherRig {
  std::shared_ptr<FakeMediaLog> log = std::make_shared<FakeMediaLog>();
  std::unique_ptr<StreamPreviewSwitcher> switcher;
  int captures = 0;
  int releases = 0;
  bool held = false;
  // Each new status, with the number of players made by then.
  QList<QPair<QString, int>> statuses;
  int creationsAt(const QString& status) const {
    for (const auto& [s, n] : statuses)
      if (s == status) return n;
    return -1;
  }

  explicit SwitcherRig(const QString& url, StreamSwitcherTimings timings = shortSwitcherTimings()) {
    switcher = std::make_unique<StreamPreviewSwitcher>(config(url), StreamPlayerDeps{fakeFactory(log), shortTimings()},
                                                       timings);
    switcher->setHoldFrameHooks({[this] {
                                   ++captures;
                                   held = true;
                                   return true;
                                 },
                                 [this] {
                                   ++releases;
                                   held = false;
                                 }});
    QObject::connect(switcher.get(), &StreamPreviewSwitcher::changed, [this] {
      const QString s = switcher->loadStatus();
      if (statuses.isEmpty() || statuses.last().first != s) statuses.append({s, log->creations});
    });
  }
  static StreamSwitcherConfig config(const QString& url, const QString& options = {}) {
    StreamSwitcherConfig c;
    c.url = url;
    c.userAgent = QStringLiteral("KX-7-Control/1.0");
    c.mpvOptions = options;
    return c;
  }
  void setUrl(const QString& url) {
    StreamSwitcherConfig c = switcher->config();
    c.url = url;
    switcher->setConfig(c);
  }
  // Waits for the player of `url` to have opened, then makes it play.
  bool playWhenOpened(const QString& url) {
    if (!waitUntil([&] { return log->last() && log->last()->openedUrl == url && !log->last()->audioTrack.isEmpty(); }))
      return false;
    log->last()->play(true);
    return waitUntil([&] { return switcher->livePlaying(); });
  }
  bool playingIdleOn(const QString& url) {
    return playWhenOpened(url) && switcher->phase() == Phase::idle && switcher->displayUrl() == url;
  }
};

TEST(StreamPreviewSwitcher, FirstSourceConnectsWithoutAHeldFrame) {
  SwitcherRig rig(kA);
  EXPECT_EQ(rig.switcher->loadStatus(), QStringLiteral("Resolving stream URL…"));
  EXPECT_TRUE(rig.switcher->showsStatusChrome());
  EXPECT_EQ(rig.switcher->chromeText(), QStringLiteral("Connecting…"));
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->loadStatus() == QStringLiteral("Opening RTSP…"); }));
  EXPECT_EQ(rig.switcher->chromeText(), QStringLiteral("Connecting…"));
  EXPECT_EQ(rig.switcher->livePolicy(), StreamPreviewLoadPolicy::defaultPolicy().copyWith(false));
  ASSERT_TRUE(rig.playWhenOpened(kA));
  EXPECT_FALSE(rig.switcher->showsStatusChrome());
  EXPECT_EQ(rig.captures, 0);
}

TEST(StreamPreviewSwitcher, SwitchHoldsTheLastFrameThenFadesTheNewSourceIn) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  QPointer<FakeMediaBackend> oldPlayer = rig.log->last();
  rig.setUrl(kB);
  EXPECT_EQ(rig.switcher->phase(), Phase::idle);  // debounced
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->phase() == Phase::switching; }));
  EXPECT_EQ(rig.captures, 1);
  EXPECT_TRUE(rig.switcher->hasHoldFrame());
  EXPECT_TRUE(rig.switcher->showsHoldChrome());
  EXPECT_EQ(rig.switcher->holdChromeText(), QStringLiteral("Switching source…"));
  EXPECT_EQ(rig.switcher->liveOpacity(), 0.0);
  EXPECT_EQ(rig.switcher->livePolicy(), StreamPreviewLoadPolicy::switchingPolicy().copyWith(false));
  EXPECT_EQ(rig.switcher->displayUrl(), kA);
  EXPECT_TRUE(waitUntil([&] { return !oldPlayer; }));
  StreamPreviewPlayer* live = rig.switcher->livePlayer();
  ASSERT_TRUE(rig.playWhenOpened(kB));
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->phase() == Phase::crossfading; }));
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->phase() == Phase::idle; }));
  EXPECT_EQ(rig.switcher->displayUrl(), kB);
  EXPECT_FALSE(rig.switcher->hasHoldFrame());
  EXPECT_EQ(rig.releases, 1);
  EXPECT_EQ(rig.switcher->liveOpacity(), 1.0);
  // The revealed stream keeps playing: the end of the switch does not reopen it.
  EXPECT_EQ(rig.switcher->livePlayer(), live);
  EXPECT_EQ(rig.log->creations, 2);
  EXPECT_EQ(rig.switcher->livePolicy(), StreamPreviewLoadPolicy::defaultPolicy().copyWith(false));
}

TEST(StreamPreviewSwitcher, PlayingLostDuringTheHoldWaitsForTheNextFullHold) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  rig.setUrl(kB);
  ASSERT_TRUE(rig.playWhenOpened(kB));
  rig.log->last()->play(false);
  EXPECT_FALSE(waitUntil([&] { return rig.switcher->phase() != Phase::switching; }, 150ms));
  rig.log->last()->play(true);
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->phase() == Phase::idle; }));
  EXPECT_EQ(rig.switcher->displayUrl(), kB);
}

TEST(StreamPreviewSwitcher, EmptyAndBackWithinTheDelayChangesNothing) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  rig.setUrl(QString());
  rig.setUrl(kA);
  EXPECT_FALSE(waitUntil([&] { return rig.log->creations > 1 || rig.switcher->phase() != Phase::idle; }, 150ms));
  EXPECT_EQ(rig.switcher->displayUrl(), kA);
  EXPECT_TRUE(rig.switcher->livePlaying());
}

TEST(StreamPreviewSwitcher, UrlDifferingOnlyBySpacesChangesNothing) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  rig.setUrl(QStringLiteral("  ") + kA + QStringLiteral(" "));
  EXPECT_FALSE(waitUntil([&] { return rig.log->creations > 1 || rig.switcher->phase() != Phase::idle; }, 100ms));
}

TEST(StreamPreviewSwitcher, EmptyUrlThatStaysEmptyShowsNoStream) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  rig.setUrl(QStringLiteral(" "));
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->loadStatus() == QStringLiteral("No stream URL resolved"); }));
  EXPECT_EQ(rig.switcher->livePlayer(), nullptr);
  EXPECT_TRUE(rig.switcher->showsStatusChrome());
  EXPECT_TRUE(rig.switcher->chromeIsTerminal());
}

TEST(StreamPreviewSwitcher, FailingNewSourceReturnsToTheOldOne) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  rig.log->script.openError = QStringLiteral("connection refused");
  rig.setUrl(kB);
  // Three reconnects under the switching policy, then "Stream error".
  ASSERT_TRUE(waitUntil([&] { return rig.creationsAt(QStringLiteral("Restoring stream…")) >= 0; }, 3s));
  // a, four opens of b, and the fresh player of a made with the abort.
  EXPECT_EQ(rig.creationsAt(QStringLiteral("Restoring stream…")), 1 + 4 + 1);
  EXPECT_GE(rig.creationsAt(QStringLiteral("Stream error")), 5);
  EXPECT_EQ(rig.switcher->phase(), Phase::idle);
  EXPECT_EQ(rig.switcher->liveUrl(), kA);
  EXPECT_EQ(rig.switcher->displayUrl(), kA);
  EXPECT_FALSE(rig.switcher->hasHoldFrame());
  EXPECT_EQ(rig.switcher->livePolicy(), StreamPreviewLoadPolicy::defaultPolicy().copyWith(false));
  // A fresh player opens the old source again.
  ASSERT_TRUE(waitUntil([&] { return rig.log->openedUrls.size() >= 6; }));
  EXPECT_EQ(rig.log->openedUrls.mid(0, 6), (QStringList{kA, kB, kB, kB, kB, kA}));
}

TEST(StreamPreviewSwitcher, SlowSwitchEndsAtTheWatchdogAndARedirectDoesNotRearmIt) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  rig.setUrl(kB);
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->phase() == Phase::switching; }));
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(waitUntil([&] { return since.elapsed() >= 200; }));
  rig.setUrl(kC);
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->liveUrl() == kC; }));
  EXPECT_EQ(rig.switcher->phase(), Phase::switching);
  EXPECT_TRUE(rig.switcher->hasHoldFrame());
  EXPECT_EQ(rig.captures, 1);
  EXPECT_EQ(rig.switcher->displayUrl(), kA);
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->phase() == Phase::idle; }, 2s));
  // 400 ms from the start of the switch, not from the redirect.
  EXPECT_LT(since.elapsed(), 580);
  EXPECT_GE(rig.creationsAt(QStringLiteral("Restoring stream…")), 0);
  EXPECT_EQ(rig.switcher->liveUrl(), kA);
}

TEST(StreamPreviewSwitcher, OptionsChangeRestartsTheSameSourceWithoutAHold) {
  SwitcherRig rig(kA);
  ASSERT_TRUE(rig.playingIdleOn(kA));
  StreamSwitcherConfig c = rig.switcher->config();
  c.mpvOptions = QStringLiteral("framedrop=vo");
  rig.switcher->setConfig(c);
  ASSERT_TRUE(waitUntil([&] { return rig.log->creations == 2 && !rig.log->last()->audioTrack.isEmpty(); }));
  EXPECT_EQ(rig.log->last()->openedUrl, kA);
  EXPECT_TRUE(rig.log->last()->properties.contains(QStringLiteral("framedrop=vo")));
  EXPECT_EQ(rig.switcher->phase(), Phase::idle);
  EXPECT_EQ(rig.captures, 0);
}

TEST(StreamPreviewSwitcher, UdpWaitingForAKeyframeKeepsTheChrome) {
  const QString udp = QStringLiteral("udp://127.0.0.1:5004");
  SwitcherRig rig(udp);
  ASSERT_TRUE(waitUntil([&] { return rig.log->last() && !rig.log->last()->audioTrack.isEmpty(); }));
  rig.log->last()->play(true);
  ASSERT_TRUE(waitUntil([&] { return rig.switcher->loadStatus() == QStringLiteral("Waiting for keyframe…"); }));
  EXPECT_TRUE(rig.switcher->showsStatusChrome());
  EXPECT_EQ(rig.switcher->chromeText(), QStringLiteral("Waiting for keyframe…"));
  EXPECT_FALSE(rig.switcher->chromeIsTerminal());
}

TEST(StreamPreviewSwitcher, FriendlyStatusAndTerminalLook) {
  const std::pair<const char*, const char*> friendly[] = {
      {"", "Connecting…"},
      {"Reconnecting…", "Reconnecting…"},
      {"Still reconnecting (4/10)…", "Still reconnecting (4/10)…"},
      {"Switching source…", "Switching source…"},
      {"Resolving stream URL…", "Connecting…"},
      {"Initializing RTSP…", "Connecting…"},
      {"Opening HLS…", "Connecting…"},
      {"Waiting for frames…", "Connecting…"},
      {"MJPEG…", "Connecting…"},
      {"Trying media player…", "Connecting…"},
      {"Streaming (RTSP)", "Streaming (RTSP)"},
      {"Stream error", "Stream error"},
  };
  for (const auto& [raw, shown] : friendly)
    EXPECT_EQ(StreamPreviewSwitcher::friendlyStatus(QString::fromUtf8(raw)), QString::fromUtf8(shown)) << raw;
  for (const char* t : {"Stream error", "Video engine unavailable", "Timed out", "No stream URL resolved"})
    EXPECT_TRUE(StreamPreviewSwitcher::isTerminalLoadStatus(QString::fromUtf8(t))) << t;
  for (const char* t : {"Connecting…", "Restoring stream…", "Waiting for keyframe…"})
    EXPECT_FALSE(StreamPreviewSwitcher::isTerminalLoadStatus(QString::fromUtf8(t))) << t;
}

}  // namespace
}  // namespace stream_preview_switcher_test
}  // namespace brelo::stream_test
