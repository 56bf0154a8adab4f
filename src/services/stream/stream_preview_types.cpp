#include "services/stream/stream_preview_types.h"

#include <initializer_list>

#include "common/debug_log.h"

namespace brelo {

namespace {

QString normalisedStreamUrl(const QString& url) { return url.trimmed().toLower(); }

bool streamUrlStartsWithAny(const QString& s, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes) {
    if (s.startsWith(QLatin1String(p))) return true;
  }
  return false;
}

template <std::size_t N>
bool streamTextContainsAny(const QString& s, const char* const (&markers)[N]) {
  for (const char* m : markers) {
    if (s.contains(QLatin1String(m))) return true;
  }
  return false;
}

}  // namespace

namespace StreamPreviewUrlTypes {

StreamPreviewProtocol classify(const QString& url) {
  const QString u = normalisedStreamUrl(url);
  if (streamUrlStartsWithAny(u, {kRtspPrefix, kRtspsPrefix})) return StreamPreviewProtocol::rtsp;
  if (streamUrlStartsWithAny(u, {kRtmpPrefix, kRtmpsPrefix})) return StreamPreviewProtocol::rtmp;
  if (streamUrlStartsWithAny(u, {kUdpPrefix})) return StreamPreviewProtocol::udp;
  // HLS and DASH are told apart by their markers whatever the scheme.
  if (streamTextContainsAny(u, kHlsMarkers)) return StreamPreviewProtocol::hls;
  if (streamTextContainsAny(u, kDashMarkers)) return StreamPreviewProtocol::dash;
  if (streamUrlStartsWithAny(u, {kHttpPrefix, kHttpsPrefix})) return StreamPreviewProtocol::http;
  return StreamPreviewProtocol::other;
}

bool looksLikeStreamUrl(const QString& text) {
  const QString u = normalisedStreamUrl(text);
  return !u.isEmpty() && streamUrlStartsWithAny(u, {kRtspPrefix, kRtspsPrefix, kRtmpPrefix, kRtmpsPrefix, kHttpPrefix,
                                             kHttpsPrefix, kUdpPrefix});
}

bool isAllowedStreamUrl(const QString& url) {
  const QString u = normalisedStreamUrl(url);
  const qsizetype sep = u.indexOf(QLatin1String("://"));
  if (sep > 0) {
    const QString scheme = u.left(sep);
    for (const char* allowed : kAllowedStreamSchemes) {
      if (scheme == QLatin1String(allowed)) return true;
    }
  }
  if (!u.isEmpty()) debugLog(QLatin1String(kRefusedUrlLog) + (sep > 0 ? u.left(sep) : QStringLiteral("(none)")));
  return false;
}

}  // namespace StreamPreviewUrlTypes

StreamPreviewPath streamPreviewPathFor(StreamPreviewProtocol kind) {
  return kind == StreamPreviewProtocol::http ? StreamPreviewPath::mjpeg : StreamPreviewPath::media;
}

QString streamPreviewLabel(StreamPreviewProtocol kind) {
  switch (kind) {
    case StreamPreviewProtocol::rtsp: return QStringLiteral("RTSP");
    case StreamPreviewProtocol::rtmp: return QStringLiteral("RTMP");
    case StreamPreviewProtocol::hls: return QStringLiteral("HLS");
    case StreamPreviewProtocol::dash: return QStringLiteral("DASH");
    case StreamPreviewProtocol::udp: return QStringLiteral("UDP");
    case StreamPreviewProtocol::http: return QLatin1String(kHttpFallbackLabel);
    case StreamPreviewProtocol::other: break;
  }
  return QStringLiteral("Stream");
}

bool isSoftLiveStreamSeekError(const QString& text) {
  const QString t = text.toLower();
  return !t.isEmpty() && streamTextContainsAny(t, kSoftSeekErrorMarkers);
}

bool isSoftUdpMpegTsJoinError(const QString& text) {
  const QString t = text.toLower();
  if (t.isEmpty()) return false;
  if (streamTextContainsAny(t, kSoftUdpJoinErrorMarkers)) return true;
  return t.contains(QLatin1String(kReferencedMarker)) &&
         (t.contains(QLatin1String(kPpsMarker)) || t.contains(QLatin1String(kSpsMarker)));
}

}  // namespace brelo
