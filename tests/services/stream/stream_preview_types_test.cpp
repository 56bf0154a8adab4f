#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "services/stream/stream_preview_types.h"

namespace brelo {
namespace stream_preview_types_test {

namespace {

using StreamKind = StreamPreviewProtocol;

struct StreamClassifyCase {
  const char* url;
  StreamKind kind;
};

TEST(StreamPreviewUrlTypesTest, ClassifiesByFirstMatchingRule) {
  const StreamClassifyCase cases[] = {
      {"  RTSP://Cam/Stream  ", StreamKind::rtsp},
      {"rtsps://cam/stream", StreamKind::rtsp},
      {"rtmp://host/live", StreamKind::rtmp},
      {"rtmps://host/live", StreamKind::rtmp},
      {"udp://@239.1.1.1:5000", StreamKind::udp},
      // rtsp wins over an HLS marker in the path
      {"rtsp://cam/hls/x.m3u8", StreamKind::rtsp},
      {"http://cam/live/index.m3u8", StreamKind::hls},
      {"https://cdn.example/hls/stream", StreamKind::hls},
      {"https://hls.example/stream", StreamKind::hls},
      {"foo://x/playlist.m3u8", StreamKind::hls},
      {"http://cam/manifest.mpd", StreamKind::dash},
      {"http://cam/dashboard/snapshot", StreamKind::dash},
      // HLS is checked before DASH
      {"http://cam/dash/x.m3u8", StreamKind::hls},
      {"http://cam/video.mjpg", StreamKind::http},
      {"HTTPS://CAM/VIDEO", StreamKind::http},
      {"srt://host:9000", StreamKind::other},
      {"", StreamKind::other},
      {"   ", StreamKind::other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StreamPreviewUrlTypes::classify(QString::fromUtf8(c.url)), c.kind) << c.url;
  }
}

TEST(StreamPreviewUrlTypesTest, LooksLikeStreamUrl) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},          {"   ", false},           {"rtp://239.0.0.1:5004", false},
      {"cam/stream", false}, {"  HTTP://Cam/x  ", true}, {"rtsps://a", true},
      {"rtmps://a", true},  {"udp://@:5000", true},    {"https://a", true},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(StreamPreviewUrlTypes::looksLikeStreamUrl(QString::fromUtf8(text)), expected) << text;
  }
}

TEST(StreamPreviewUrlTypesTest, LocalAndEmbeddingSchemesAreRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"rtsp://cam/1", true},
      {" RTMPS://host/live ", true},
      {"http://cam/video", true},
      {"https://cam/index.m3u8", true},
      {"udp://@239.1.1.1:5000", true},
      {"rtp://127.0.0.1:5004", true},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"data://text/plain,abc", false},
      {"memory://abc", false},
      {"fd://3", false},
      {"edl://a.mkv,0,10", false},
      {"lavf://file:/etc/passwd", false},
      {"/home/user/video.mp4", false},
      {"://host", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(StreamPreviewUrlTypes::isAllowedStreamUrl(QString::fromUtf8(url)), allowed) << url;
  }
}

TEST(StreamPreviewUrlTypesTest, RefusedSchemeIsLogged) {
  DebugLog::clearRecent();
  EXPECT_FALSE(StreamPreviewUrlTypes::isAllowedStreamUrl(QStringLiteral("file:///tmp/x")));
  EXPECT_TRUE(DebugLog::contains(QLatin1String(StreamPreviewUrlTypes::kRefusedUrlLog) + QStringLiteral("file")));
}

TEST(StreamPreviewUrlTypesTest, OnlyHttpTakesTheMjpegPath) {
  for (StreamKind kind : {StreamKind::rtsp, StreamKind::rtmp, StreamKind::hls, StreamKind::dash, StreamKind::udp, StreamKind::other}) {
    EXPECT_EQ(streamPreviewPathFor(kind), StreamPreviewPath::media);
  }
  EXPECT_EQ(streamPreviewPathFor(StreamKind::http), StreamPreviewPath::mjpeg);
  const std::pair<StreamKind, const char*> labels[] = {{StreamKind::rtsp, "RTSP"}, {StreamKind::rtmp, "RTMP"}, {StreamKind::hls, "HLS"},
                                              {StreamKind::dash, "DASH"}, {StreamKind::udp, "UDP"},   {StreamKind::other, "Stream"},
                                              {StreamKind::http, "HTTP"}};
  for (const auto& [kind, label] : labels) EXPECT_EQ(streamPreviewLabel(kind), QLatin1String(label));
}

TEST(StreamPreviewLoadPolicyTest, DefaultAndSwitchingPolicies) {
  constexpr auto d = StreamPreviewLoadPolicy::defaultPolicy();
  EXPECT_TRUE(d.reconnectOnStall);
  EXPECT_EQ(d.openTimeoutSeconds, 60);
  EXPECT_EQ(d.maxReconnectAttempts, 10);
  EXPECT_TRUE(d.showLoadingOverlay);
  constexpr auto s = StreamPreviewLoadPolicy::switchingPolicy();
  EXPECT_FALSE(s.reconnectOnStall);
  EXPECT_EQ(s.openTimeoutSeconds, 15);
  EXPECT_EQ(s.maxReconnectAttempts, 3);
  EXPECT_FALSE(s.showLoadingOverlay);
  const auto quiet = d.copyWith(false);
  EXPECT_FALSE(quiet.showLoadingOverlay);
  EXPECT_EQ(quiet.copyWith(true), d);
}

TEST(StreamPreviewErrorsTest, HarmlessErrorTexts) {
  struct Case {
    const char* text;
    bool seek;
    bool udpJoin;
  };
  const Case cases[] = {
      {"", false, false},
      {"Cannot Seek in this stream", true, false},
      {"try FORCE-SEEKABLE=yes", true, false},
      {"missing picture in access unit with size 42", false, true},
      {"non-existing PPS 0 referenced", false, true},
      {"NON-EXISTING SPS 1", false, true},
      {"decode_slice_header error", false, true},
      {"no frame!", false, true},
      {"error while decoding MB 12 3", false, true},
      {"cabac_decode_truncated", false, true},
      {"mmco: unref short failure", false, true},
      {"sps 2 referenced", false, true},
      {"referenced pps", false, true},
      {"referenced frame", false, false},
      {"connection refused", false, false},
  };
  for (const auto& c : cases) {
    const QString t = QString::fromUtf8(c.text);
    EXPECT_EQ(isSoftLiveStreamSeekError(t), c.seek) << c.text;
    EXPECT_EQ(isSoftUdpMpegTsJoinError(t), c.udpJoin) << c.text;
  }
}

}  // namespace
}  // namespace stream_preview_types_test
}  // namespace brelo
