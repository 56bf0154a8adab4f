// The real libmpv player against a loopback MJPEG camera: it plays, renders
// frames in software, reports the video size, refuses local files, and the
// media path of the preview player reaches its streaming state with it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include "common/debug_log.h"
#include "fakes/http_fake.h"
#include "fakes/mjpeg_fake.h"
#include "services/stream/mpv_stream_backend.h"
#include "services/stream/stream_mpv_options.h"
#include "services/stream/stream_preview_player.h"
#include "stream_test_images.h"
#include "support/test_support.h"

namespace brelo::stream_test {
namespace mpv_stream_backend_test {

namespace {

using namespace std::chrono_literals;
using test::MjpegFake;
using test::waitUntil;

StreamMediaPlayerSettings settings() {
  StreamMediaPlayerSettings s;
  s.bufferSize = kDefaultStreamBufferSize;
  for (const char* p : kStreamPlayerProtocols) s.protocols.append(QLatin1String(p));
  return s;
}

MjpegFake::Options camera() {
  MjpegFake::Options o;
  for (int i = 0; i < 8; ++i) o.stills.append(jpegStill(320, 240, i));
  o.interval = 40ms;
  return o;
}

TEST(MpvStreamBackend, PlaysALoopbackCameraAndRendersFrames) {
  MjpegFake fake(camera());
  ASSERT_TRUE(fake.listen());
  MpvStreamBackend player(settings());
  bool playing = false;
  int width = 0;
  StreamFrame frame;
  QStringList errors;
  QObject::connect(&player, &StreamMediaBackend::playingChanged, [&](bool v) { playing = v; });
  QObject::connect(&player, &StreamMediaBackend::videoWidthChanged, [&](int w) { width = w; });
  QObject::connect(&player, &StreamMediaBackend::frameReady, [&](const StreamFrame& f) { frame = f; });
  QObject::connect(&player, &StreamMediaBackend::errorOccurred, [&](const QString& e) { errors.append(e); });
  test::run(player.setProperty(QStringLiteral("rtsp_transport"), QStringLiteral("tcp")));
  const QString url = fake.url();
  test::run(player.open(url, QStringLiteral("KX-7-Control/1.0")));
  test::run(player.setAudioTrack(QStringLiteral("no")));
  ASSERT_TRUE(waitUntil([&] { return playing && !frame.isEmpty(); }, 20s)) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(width, 320);
  EXPECT_EQ(player.videoHeight(), 240);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
  EXPECT_GE(frame.stride, 320 * 4);
  // Opaque as RGB32 needs it: every pixel's pad byte is 0xFF.
  int seeThrough = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (static_cast<uchar>(frame.bytes[static_cast<qsizetype>(frame.stride) * y + 4 * x + 3]) != 0xFF) ++seeThrough;
  EXPECT_EQ(seeThrough, 0);
  ASSERT_FALSE(fake.requests().isEmpty());
  EXPECT_TRUE(fake.requests().first().contains("User-Agent: KX-7-Control/1.0"));
}

TEST(MpvStreamBackend, PlaylistEntriesCannotReachLocalFiles) {
  test::HttpFake server(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  server.onText("GET", QStringLiteral("/live.m3u8"), 200,
                "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile:///tmp/brelo-stream-probe.ts\n"
                "#EXT-X-ENDLIST\n",
                "application/vnd.apple.mpegurl");
  ASSERT_TRUE(server.listen());
  DebugLog::clearRecent();
  MpvStreamBackend player(settings());
  QStringList errors;
  QObject::connect(&player, &StreamMediaBackend::errorOccurred, [&](const QString& e) { errors.append(e); });
  test::run(player.setProperty(QStringLiteral("load-unsafe-playlists"), QStringLiteral("yes")));
  const QString url = QStringLiteral("http://127.0.0.1:%1/live.m3u8").arg(server.port());
  test::run(player.open(url, QStringLiteral("KX-7-Control/1.0")));
  // The demuxer's protocol list stops it; the player's own playlist loader
  // (unsafe entries allowed, as UDP streams have it) is stopped by the
  // scheme check on every entry.
  ASSERT_TRUE(waitUntil([&] { return errors.contains(QStringLiteral("Stream URL not allowed")); }, 20s))
      << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(QStringLiteral("whitelist")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Stream preview URL scheme not allowed: ")));
}

TEST(MpvStreamBackend, ReleasingAPlayerStuckOnASilentPeerIsQuick) {
  // Accepts the connection and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
  auto player = std::make_unique<MpvStreamBackend>(settings());
  const QString url = QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(silent.serverPort());
  test::run(player->open(url, QStringLiteral("KX-7-Control/1.0")));
  ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
  QElapsedTimer t;
  t.start();
  player.reset();
  EXPECT_LT(t.elapsed(), 1500);
}

TEST(MpvStreamBackend, UnknownPropertyThrows) {
  MpvStreamBackend player(settings());
  EXPECT_THROW(test::run(player.setProperty(QStringLiteral("no-such-property"), QStringLiteral("1"))), std::exception);
}

TEST(MpvStreamBackend, MediaPathReachesStreamingWithTheRealPlayer) {
  MjpegFake fake(camera());
  ASSERT_TRUE(fake.listen());
  StreamPreviewConfig config;
  config.url = fake.url();
  config.userAgent = QStringLiteral("KX-7-Control/1.0");
  config.mpvOptions = QStringLiteral("cache=no");
  // The http URL as the MJPEG fallback would open it.
  MpvStreamPreviewPlayer player(config, QStringLiteral("HTTP"), StreamPlayerDeps{});
  QStringList statuses;
  bool playing = false;
  int frames = 0;
  QObject::connect(&player, &StreamPreviewInnerPlayer::loadStatus, [&](const QString& s) { statuses.append(s); });
  QObject::connect(&player, &StreamPreviewInnerPlayer::playing, [&](bool v) { playing = v; });
  QObject::connect(&player, &StreamPreviewInnerPlayer::frameReady, [&](const StreamFrame&) { ++frames; });
  ASSERT_TRUE(waitUntil([&] { return playing && frames > 0; }, 20s)) << statuses.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(statuses.contains(QStringLiteral("Streaming (HTTP)")));
  EXPECT_EQ(player.view().mode, StreamPreviewView::Mode::video);
}

}  // namespace
}  // namespace mpv_stream_backend_test
}  // namespace brelo::stream_test
