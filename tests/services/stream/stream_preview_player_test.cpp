// The stream preview player over a scripted media player: the opening
// sequence, the settings it creates players with, reconnects and their
// schedule, giving up, UDP keyframe waits, harmless errors, stalls, the
// MJPEG path and its fallback, and stale opens.
#include <gtest/gtest.h>

#include <QMap>
#include <QTcpServer>

#include "common/debug_log.h"
#include "fake_media_backend.h"
#include "services/stream/stream_mpv_options.h"
#include "services/stream/stream_preview_player.h"
#include "support/test_support.h"

namespace brelo::stream_test {
namespace stream_preview_player_test {

namespace {

using namespace std::chrono_literals;
using test::waitUntil;

struct Recorder {
  QStringList statuses;
  QList<bool> playing;
  QList<std::optional<QString>> errors;
  QList<QPair<int, int>> sizes;

  explicit Recorder(StreamPreviewPlayer& p) {
    QObject::connect(&p, &StreamPreviewPlayer::loadStatus, [this](const QString& s) { statuses.append(s); });
    QObject::connect(&p, &StreamPreviewPlayer::playing, [this](bool v) { playing.append(v); });
    QObject::connect(&p, &StreamPreviewPlayer::errorMessage,
                     [this](const std::optional<QString>& e) { errors.append(e); });
    QObject::connect(&p, &StreamPreviewPlayer::videoSize, [this](int w, int h) { sizes.append({w, h}); });
  }
  bool saw(const QString& s) const { return statuses.contains(s); }
  bool lastPlaying() const { return !playing.isEmpty() && playing.last(); }
};

struct PlayerRig {
  std::shared_ptr<FakeMediaLog> log = std::make_shared<FakeMediaLog>();
  StreamPlayerDeps deps() const { return {fakeFactory(log), shortTimings()}; }
  StreamPreviewConfig config(const QString& url, StreamPreviewLoadPolicy policy = StreamPreviewLoadPolicy::defaultPolicy(),
                             QString options = {}) const {
    StreamPreviewConfig c;
    c.url = url;
    c.userAgent = QStringLiteral("KX-7-Control/1.0");
    c.mpvOptions = std::move(options);
    c.loadPolicy = policy;
    return c;
  }
  FakeMediaBackend* openedPlayer() const {
    FakeMediaBackend* p = log->last();
    return p && !p->openedUrl.isEmpty() ? p : nullptr;
  }
  bool waitOpened(int creations) const {
    return waitUntil([&] { return log->creations >= creations && log->last() && !log->last()->audioTrack.isEmpty(); });
  }
};

TEST(StreamPreviewPlayer, EmptyUrlMakesNoPlayerAndReportsNothing) {
  PlayerRig rig;
  StreamPreviewPlayer player(rig.config(QString()), rig.deps());
  Recorder rec(player);
  EXPECT_FALSE(waitUntil([&] { return !rec.statuses.isEmpty() || rig.log->creations > 0; }, 100ms));
  EXPECT_EQ(player.inner(), nullptr);
}

TEST(StreamPreviewPlayer, RtspOpensWithSafeSettingsThenStreams) {
  PlayerRig rig;
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1:8554/cam"), StreamPreviewLoadPolicy::defaultPolicy(),
                                        QStringLiteral("hwdec=auto script=/tmp/x.lua include=/etc/passwd\nbuffer-size=1048576")),
                             rig.deps());
  Recorder rec(player);
  ASSERT_TRUE(rig.waitOpened(1));
  FakeMediaBackend* p = rig.log->last();
  EXPECT_EQ(p->openedUrl, QStringLiteral("rtsp://127.0.0.1:8554/cam"));
  EXPECT_EQ(p->userAgent, QStringLiteral("KX-7-Control/1.0"));
  EXPECT_EQ(p->audioTrack, QStringLiteral("no"));
  // Only allow-listed options reach the player, plus the RTSP default.
  EXPECT_EQ(p->properties, (QStringList{QStringLiteral("hwdec=auto"), QStringLiteral("rtsp_transport=tcp")}));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview option not allowed (dropped): script")));
  const StreamMediaPlayerSettings& s = rig.log->settings.first();
  EXPECT_EQ(s.bufferSize, 1048576);
  EXPECT_FALSE(s.protocols.contains(QStringLiteral("file")));
  EXPECT_FALSE(s.protocols.contains(QStringLiteral("data")));
  EXPECT_TRUE(s.protocols.contains(QStringLiteral("tcp")));
  ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Opening RTSP…")); }));
  EXPECT_EQ(rec.statuses.first(), QStringLiteral("Initializing RTSP…"));
  p->play(true);
  ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Streaming (RTSP)")) && rec.lastPlaying(); }));
  EXPECT_EQ(rec.errors.last(), std::nullopt);
}

TEST(StreamPreviewPlayer, DefaultBufferWhenOptionsSetNone) {
  PlayerRig rig;
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtmp://127.0.0.1/live")), rig.deps());
  ASSERT_TRUE(rig.waitOpened(1));
  EXPECT_EQ(rig.log->settings.first().bufferSize, 33554432);
  EXPECT_EQ(static_cast<MpvStreamPreviewPlayer*>(player.inner())->label(), QStringLiteral("RTMP"));
}

TEST(StreamPreviewPlayer, RefusedPropertyIsLoggedAndOpeningGoesOn) {
  PlayerRig rig;
  rig.log->script.refusedProperties = {QStringLiteral("hwdec")};
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1/cam"), StreamPreviewLoadPolicy::defaultPolicy(),
                                        QStringLiteral("hwdec=auto framedrop=vo")),
                             rig.deps());
  ASSERT_TRUE(rig.waitOpened(1));
  EXPECT_TRUE(rig.log->last()->properties.contains(QStringLiteral("framedrop=vo")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview mpv setProperty hwdec: property unavailable")));
}

TEST(StreamPreviewPlayer, EngineUnavailableIsFinal) {
  PlayerRig rig;
  rig.log->script.failCreate = true;
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1/cam")), rig.deps());
  Recorder rec(player);
  ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Video engine unavailable")); }));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview Player() failed: no engine")));
  ASSERT_FALSE(rec.errors.isEmpty());
  EXPECT_EQ(rec.errors.last(), QStringLiteral("Video engine unavailable"));
  EXPECT_EQ(player.view().mode, StreamPreviewView::Mode::error);
  EXPECT_FALSE(waitUntil([&] { return rig.log->creations > 1; }, 150ms));
}

TEST(StreamPreviewPlayer, ReconnectDelaysDoubleToTheCap) {
  const StreamPlayerTimings t;
  const std::vector<std::chrono::milliseconds> expected{2500ms, 5000ms, 10000ms, 20000ms, 30000ms, 30000ms, 30000ms};
  for (int n = 0; n < static_cast<int>(expected.size()); ++n)
    EXPECT_EQ(MpvStreamPreviewPlayer::reconnectDelay(n, t), expected[n]) << n;
}

TEST(StreamPreviewPlayer, FailedOpensReconnectWithCountedLabels) {
  PlayerRig rig;
  rig.log->script.openError = QStringLiteral("connection refused");
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1:1/cam")), rig.deps());
  // The number of opens so far when each label first shows.
  QMap<QString, int> firstSeenAt;
  QObject::connect(&player, &StreamPreviewPlayer::loadStatus, [&](const QString& s) {
    if (!firstSeenAt.contains(s)) firstSeenAt.insert(s, rig.log->creations);
  });
  ASSERT_TRUE(waitUntil([&] { return rig.log->creations >= 6; }, 5s));
  EXPECT_EQ(firstSeenAt.value(QStringLiteral("Reconnecting…")), 1);
  EXPECT_EQ(firstSeenAt.value(QStringLiteral("Still trying…")), 2);
  EXPECT_EQ(firstSeenAt.value(QStringLiteral("Still reconnecting (4/10)…")), 4);
  EXPECT_EQ(firstSeenAt.value(QStringLiteral("Still reconnecting (5/10)…")), 5);
  // The waits between opens: 20, 40, 80, 160 and 240 ms (coarse timers may
  // fire a little early).
  const QList<qint64> waits{20, 40, 80, 160, 240};
  for (int i = 0; i < waits.size(); ++i) {
    const qint64 gap = rig.log->createdAtMs[i + 1] - rig.log->createdAtMs[i];
    EXPECT_GE(gap, waits[i] * 9 / 10) << "wait " << i;
  }
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview open failed: connection refused")));
  // A released player is not kept.
  EXPECT_TRUE(waitUntil([&] { return rig.log->alive() <= 1; }));
}

TEST(StreamPreviewPlayer, GivesUpAfterThePolicysAttempts) {
  PlayerRig rig;
  rig.log->script.openError = QStringLiteral("404 Not Found");
  StreamPreviewLoadPolicy policy = StreamPreviewLoadPolicy::switchingPolicy();  // 3 attempts
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1:1/cam"), policy), rig.deps());
  Recorder rec(player);
  ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Stream error")); }, 5s));
  EXPECT_EQ(rig.log->creations, 4);
  auto* media = static_cast<MpvStreamPreviewPlayer*>(player.inner());
  EXPECT_TRUE(media->hasError());
  EXPECT_EQ(player.view().mode, StreamPreviewView::Mode::error);
  EXPECT_EQ(player.view().overlayText, QStringLiteral("Stream unavailable"));
  ASSERT_TRUE(waitUntil([&] { return !rec.errors.isEmpty() && rec.errors.last().has_value(); }));
  EXPECT_EQ(rec.errors.last(), QStringLiteral("404 Not Found"));
  EXPECT_FALSE(waitUntil([&] { return rig.log->creations > 4; }, 150ms));
}

TEST(StreamPreviewPlayer, UdpWaitsForAKeyframeBeforeReportingPlaying) {
  PlayerRig rig;
  StreamPreviewPlayer player(rig.config(QStringLiteral("udp://127.0.0.1:5000")), rig.deps());
  Recorder rec(player);
  ASSERT_TRUE(rig.waitOpened(1));
  EXPECT_TRUE(rig.log->last()->properties.contains(QStringLiteral("load-unsafe-playlists=yes")));
  ASSERT_TRUE(waitUntil([&] { return rec.statuses.count(QStringLiteral("Joining multicast…")) == 2; }));
  rig.log->last()->play(true);
  ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Waiting for keyframe…")); }));
  EXPECT_FALSE(rec.lastPlaying());
  EXPECT_EQ(player.view().overlayText, QStringLiteral("Waiting for keyframe…"));
  // Decoder noise of joining mid-stream is ignored.
  rig.log->last()->error(QStringLiteral("[ffmpeg/video] h264: non-existing PPS 0 referenced"));
  rig.log->last()->width(640);
  ASSERT_TRUE(waitUntil([&] { return rec.lastPlaying(); }));
  EXPECT_EQ(rig.log->creations, 1);
  EXPECT_EQ(rec.sizes, (QList<QPair<int, int>>{{640, 480}}));
  EXPECT_TRUE(rec.saw(QStringLiteral("Streaming (UDP)")));
}

TEST(StreamPreviewPlayer, UdpWithoutKeyframeOrPictureReconnects) {
  for (bool plays : {true, false}) {
    SCOPED_TRACE(plays ? "plays without a width: keyframe wait" : "nothing at all: open timeout");
    PlayerRig rig;
    StreamPreviewPlayer player(rig.config(QStringLiteral("udp://127.0.0.1:5000")), rig.deps());
    ASSERT_TRUE(rig.waitOpened(1));
    if (plays) rig.log->last()->play(true);
    ASSERT_TRUE(waitUntil([&] { return rig.log->creations >= 2; }, 3s));
  }
}

struct ErrorCase {
  const char* url;
  const char* error;
  bool reconnects;
};

TEST(StreamPreviewPlayer, HarmlessErrorsAreIgnored) {
  const ErrorCase cases[] = {
      {"udp://127.0.0.1:5000", "h264: NON-EXISTING PPS 0", false},
      {"rtsp://127.0.0.1/cam", "h264: non-existing PPS 0", true},
      {"rtsp://127.0.0.1/cam", "Cannot seek in this stream", false},
      {"udp://127.0.0.1:5000", "force-seekable=yes needed", false},
      {"rtsp://127.0.0.1/cam", "   ", false},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " / " + c.error);
    PlayerRig rig;
    StreamPreviewPlayer player(rig.config(QString::fromLatin1(c.url)), rig.deps());
    ASSERT_TRUE(rig.waitOpened(1));
    rig.log->last()->error(QString::fromLatin1(c.error));
    EXPECT_EQ(waitUntil([&] { return rig.log->creations >= 2; }, c.reconnects ? 2000ms : 150ms), c.reconnects);
  }
}

TEST(StreamPreviewPlayer, StallReconnectsOnlyWhenThePolicySaysSo) {
  for (bool onStall : {true, false}) {
    SCOPED_TRACE(onStall);
    PlayerRig rig;
    StreamPreviewLoadPolicy policy;
    policy.reconnectOnStall = onStall;
    StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1/cam"), policy), rig.deps());
    ASSERT_TRUE(rig.waitOpened(1));
    rig.log->last()->play(true);
    rig.log->last()->width(320);
    rig.log->last()->play(false);
    EXPECT_EQ(waitUntil([&] { return rig.log->creations >= 2; }, onStall ? 2000ms : 200ms), onStall);
  }
}

TEST(StreamPreviewPlayer, VideoSizeOncePerOpenAndOnlyWhenBothPositive) {
  PlayerRig rig;
  rig.log->script.videoHeight = 0;
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1/cam")), rig.deps());
  Recorder rec(player);
  ASSERT_TRUE(rig.waitOpened(1));
  rig.log->last()->width(0);
  rig.log->last()->width(800);  // height still unknown: nothing
  rig.log->script.videoHeight = 600;
  rig.log->last()->width(1024);  // not the first positive width of this open
  EXPECT_TRUE(rec.sizes.isEmpty());
  rig.log->last()->error(QStringLiteral("decoder died"));
  ASSERT_TRUE(rig.waitOpened(2));
  rig.log->last()->width(1024);
  rig.log->last()->width(1280);
  EXPECT_EQ(rec.sizes, (QList<QPair<int, int>>{{1024, 600}}));
}

TEST(StreamPreviewPlayer, UrlChangeDuringAnOpenDropsTheStaleRun) {
  PlayerRig rig;
  rig.log->script.openDelay = 80ms;
  StreamPreviewPlayer player(rig.config(QStringLiteral("rtsp://127.0.0.1/one")), rig.deps());
  ASSERT_TRUE(waitUntil([&] { return rig.log->last() && !rig.log->last()->openedUrl.isEmpty(); }));
  QPointer<FakeMediaBackend> stale = rig.log->last();
  Recorder rec(player);
  player.setConfig(rig.config(QStringLiteral("rtsp://127.0.0.1/two")));
  rig.log->script.openDelay = 0ms;
  ASSERT_TRUE(waitUntil([&] { return !stale; }));
  ASSERT_TRUE(rig.waitOpened(2));
  EXPECT_EQ(rig.log->last()->openedUrl, QStringLiteral("rtsp://127.0.0.1/two"));
  // Give the stale open time to finish: it reports nothing and opens nothing.
  EXPECT_FALSE(waitUntil([&] { return rig.log->creations > 2; }, 200ms));
  for (const QString& s : rec.statuses) EXPECT_FALSE(s.contains(QStringLiteral("Reconnect"))) << s.toStdString();
}

TEST(StreamPreviewPlayer, OtherSchemesAreRefusedWithoutAPlayer) {
  for (const char* url : {"file:///etc/passwd", "data:text/plain,hi", "srt://127.0.0.1:9000", "/tmp/x.ts"}) {
    SCOPED_TRACE(url);
    PlayerRig rig;
    DebugLog::clearRecent();
    StreamPreviewPlayer player(rig.config(QString::fromLatin1(url)), rig.deps());
    Recorder rec(player);
    ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Stream error")); }));
    EXPECT_EQ(rig.log->creations, 0);
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview URL scheme not allowed: ")));
    EXPECT_EQ(player.view().mode, StreamPreviewView::Mode::error);
  }
}

TEST(StreamPreviewPlayer, PathAndLabelFollowTheUrlKind) {
  PlayerRig rig;
  StreamPreviewPlayer hls(rig.config(QStringLiteral("https://127.0.0.1/live/index.m3u8")), rig.deps());
  EXPECT_EQ(hls.path(), StreamPreviewPath::media);
  EXPECT_EQ(static_cast<MpvStreamPreviewPlayer*>(hls.inner())->label(), QStringLiteral("HLS"));
  StreamPreviewPlayer mjpeg(rig.config(QStringLiteral("http://127.0.0.1:1/video.mjpg")), rig.deps());
  EXPECT_EQ(mjpeg.path(), StreamPreviewPath::mjpeg);
}

TEST(StreamPreviewPlayer, MjpegErrorFallsBackToTheMediaPathForGood) {
  // A loopback port nobody listens on: the MJPEG view fails at once.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  PlayerRig rig;
  StreamPreviewPlayer player(rig.config(QStringLiteral("http://127.0.0.1:%1/mjpeg").arg(port)), rig.deps());
  Recorder rec(player);
  ASSERT_TRUE(rig.waitOpened(1));
  auto* http = static_cast<HttpStreamPreviewPlayer*>(player.inner());
  EXPECT_TRUE(http->hasFallenBack());
  EXPECT_EQ(http->mediaPlayer()->label(), QStringLiteral("HTTP"));
  ASSERT_TRUE(waitUntil([&] { return rec.saw(QStringLiteral("Opening HTTP…")); }));
  const qsizetype trying = rec.statuses.indexOf(QStringLiteral("Trying media player…"));
  ASSERT_GE(trying, 0);
  EXPECT_GT(rec.statuses.indexOf(QStringLiteral("Initializing HTTP…")), trying);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview MJPEG error: ")));
  ASSERT_FALSE(rec.playing.isEmpty());
  EXPECT_FALSE(rec.playing.first());
}

}  // namespace
}  // namespace stream_preview_player_test
}  // namespace brelo::stream_test
