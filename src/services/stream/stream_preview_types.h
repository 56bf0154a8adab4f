#pragma once
// Stream URL kinds, the load policy of a preview player and the tests that
// mark a player error message as harmless. Pure functions, no state.
#include <QString>
#include <QStringList>

namespace brelo {

// The URL kind decides the player path and the default player properties.
enum class StreamPreviewProtocol { rtsp, rtmp, hls, dash, http, udp, other };

// Which inner player shows a URL: plain http goes to the MJPEG view first.
enum class StreamPreviewPath { mjpeg, media };

namespace StreamPreviewUrlTypes {

inline constexpr const char* kRtspPrefix = "rtsp://";
inline constexpr const char* kRtspsPrefix = "rtsps://";
inline constexpr const char* kRtmpPrefix = "rtmp://";
inline constexpr const char* kRtmpsPrefix = "rtmps://";
inline constexpr const char* kUdpPrefix = "udp://";
inline constexpr const char* kHttpPrefix = "http://";
inline constexpr const char* kHttpsPrefix = "https://";
inline constexpr const char* kHlsMarkers[] = {".m3u8", "/hls/", "hls."};
inline constexpr const char* kDashMarkers[] = {".mpd", "dash"};

StreamPreviewProtocol classify(const QString& url);
bool looksLikeStreamUrl(const QString& text);

// Schemes a preview may open. Local and embedding schemes (file, data,
// memory, fd, edl, ...) and bare paths are refused so that a layout cannot
// make the player read local files or inline content.
inline constexpr const char* kAllowedStreamSchemes[] = {"rtsp", "rtsps", "rtmp", "rtmps",
                                                        "http", "https", "udp",  "rtp"};
bool isAllowedStreamUrl(const QString& url);
inline constexpr const char* kRefusedUrlLog = "Stream preview URL scheme not allowed: ";

}  // namespace StreamPreviewUrlTypes

StreamPreviewPath streamPreviewPathFor(StreamPreviewProtocol kind);
// Label of the media path's status texts; http only reaches the media path
// after the MJPEG view failed.
QString streamPreviewLabel(StreamPreviewProtocol kind);
inline constexpr const char* kHttpFallbackLabel = "HTTP";

// How patiently a player opens and reconnects.
struct StreamPreviewLoadPolicy {
  bool reconnectOnStall = true;
  int openTimeoutSeconds = 60;
  int maxReconnectAttempts = 10;
  bool showLoadingOverlay = true;

  static constexpr StreamPreviewLoadPolicy defaultPolicy() { return {}; }
  static constexpr StreamPreviewLoadPolicy switchingPolicy() { return {false, 15, 3, false}; }
  constexpr StreamPreviewLoadPolicy copyWith(bool overlay) const {
    return {reconnectOnStall, openTimeoutSeconds, maxReconnectAttempts, overlay};
  }
  bool operator==(const StreamPreviewLoadPolicy&) const = default;
};

inline constexpr const char* kSoftSeekErrorMarkers[] = {"cannot seek", "force-seekable"};
inline constexpr const char* kSoftUdpJoinErrorMarkers[] = {
    "non-existing pps", "non-existing sps", "decode_slice_header", "no frame", "error while decoding mb",
    "cabac_decode_truncated", "mmco: unref short failure", "missing picture in access unit"};
inline constexpr const char* kReferencedMarker = "referenced";
inline constexpr const char* kPpsMarker = "pps";
inline constexpr const char* kSpsMarker = "sps";

// A live stream cannot seek; the player says so and plays on.
bool isSoftLiveStreamSeekError(const QString& text);
// Joining a multicast MPEG-TS mid-stream decodes garbage until a keyframe.
bool isSoftUdpMpegTsJoinError(const QString& text);

}  // namespace brelo
