#include "feature/devices/kx709/iptv_cmd_codec.h"

#include <QStringList>

#include "feature/devices/kx709/constants.h"

namespace brelo::kx709 {

namespace codec_detail {

int byteAt(QByteArrayView b, qsizetype i) { return static_cast<quint8>(b[i]); }
int word(QByteArrayView b, qsizetype i) { return byteAt(b, i) * 256 + byteAt(b, i + 1); }

QString quadAt(QByteArrayView b, qsizetype i) {
  return QStringLiteral("%1.%2.%3.%4").arg(byteAt(b, i)).arg(byteAt(b, i + 1)).arg(byteAt(b, i + 2)).arg(byteAt(b, i + 3));
}

std::optional<IptvDecoded> decodeLenient(QByteArrayView bytes) {
  auto d = decodeIptvCmd(bytes, true);
  if (!d) d = decodeIptvCmd(bytes, false);
  return d;
}

}  // namespace codec_detail

using namespace codec_detail;

QString iptvNormalizeSenderIp(const QString& text) {
  const QString t = text.trimmed();
  if (isDottedQuad(t) && t != QLatin1String(kAnyIp)) return t;
  return QString::fromLatin1(kAnyIp);
}

int iptvPayloadChecksum(QByteArrayView bytes) {
  int sum = 0;
  for (char c : bytes) sum += static_cast<quint8>(c);
  return sum % 256;
}

QByteArray encodeIptvCmd(int commandId, const QByteArray& payload, const QString& senderIp, int replyPort) {
  const QStringList octets = iptvNormalizeSenderIp(senderIp).split(QLatin1Char('.'));
  const int length = static_cast<int>(payload.size()) + 1;
  QByteArray out(kFrameMagic, kFrameMagicSize);
  for (const QString& o : octets) out.append(static_cast<char>(o.toInt()));
  out.append(static_cast<char>((replyPort >> 8) & 0xFF));
  out.append(static_cast<char>(replyPort & 0xFF));
  out.append(static_cast<char>(kFrameMarker));
  const int h[4] = {(commandId >> 8) & 0xFF, commandId & 0xFF, (length >> 8) & 0xFF, length & 0xFF};
  for (int v : h) out.append(static_cast<char>(v));
  out.append(static_cast<char>((h[0] + h[1] + h[2] + h[3]) % 256));
  out.append(payload);
  out.append(static_cast<char>(iptvPayloadChecksum(payload)));
  return out;
}

std::optional<int> iptvFrameLength(QByteArrayView bytes) {
  if (bytes.size() < kFrameHeaderSize + 1) return std::nullopt;
  if (bytes.first(kFrameMagicSize) != QByteArrayView(kFrameMagic, kFrameMagicSize)) return std::nullopt;
  if (byteAt(bytes, 14) != kFrameMarker) return std::nullopt;
  const int length = word(bytes, 17);
  if (length < 1 || length > kFrameMaxLength) return std::nullopt;
  return kFrameHeaderSize + length;
}

std::optional<QByteArray> takeIptvFrame(QByteArray& buffer) {
  if (buffer.size() > kFrameBufferCap) {
    buffer.clear();
    return std::nullopt;
  }
  const QByteArrayView magic(kFrameMagic, kFrameMagicSize);
  qsizetype skip = 0;
  std::optional<QByteArray> frame;
  while (buffer.size() - skip >= kFrameMagicSize) {
    const QByteArrayView rest = QByteArrayView(buffer).sliced(skip);
    if (rest.first(kFrameMagicSize) == magic) {
      if (rest.size() < kFrameHeaderSize + 1) break;
      if (const auto n = iptvFrameLength(rest)) {
        if (rest.size() < *n) break;
        frame = rest.first(*n).toByteArray();
        skip += *n;
        break;
      }
    }
    ++skip;
  }
  // Dropped bytes go in one step, so a long run of garbage costs one move.
  if (skip > 0) buffer.remove(0, skip);
  return frame;
}

std::optional<IptvDecoded> decodeIptvCmd(QByteArrayView bytes, bool requirePayloadChecksum) {
  const auto n = iptvFrameLength(bytes);
  if (!n || bytes.size() < *n) return std::nullopt;
  if (byteAt(bytes, 19) != (byteAt(bytes, 15) + byteAt(bytes, 16) + byteAt(bytes, 17) + byteAt(bytes, 18)) % 256)
    return std::nullopt;
  const int length = word(bytes, 17);
  IptvDecoded d;
  d.payload = bytes.sliced(kFrameHeaderSize, length - 1).toByteArray();
  d.payloadChecksumOk = byteAt(bytes, 19 + length) == iptvPayloadChecksum(d.payload);
  if (requirePayloadChecksum && !d.payloadChecksumOk) return std::nullopt;
  d.senderIp = quadAt(bytes, 8);
  d.commandId = word(bytes, 15);
  return d;
}

QString _trimName(QByteArrayView bytes) {
  qsizetype last = bytes.size() - 1;
  while (last >= 0 && bytes[last] == '\0') --last;
  if (last < 0) return QString();
  return QString::fromLatin1(bytes.first(last + 1)).trimmed();
}

std::optional<IptvScanDevice> parseIptvScanDeviceRet(const IptvDecoded& decoded) {
  const QByteArrayView p(decoded.payload);
  if (decoded.commandId != cmd::kScanRet || p.size() < kScanPayloadMin) return std::nullopt;
  IptvScanDevice dev;
  dev.name = _trimName(p.first(kScanNameSize));
  if (dev.name.isEmpty()) return std::nullopt;
  dev.ip = quadAt(p, 32);
  dev.port = word(p, 36);
  dev.groupId = word(p, 38);
  dev.isTransmitter = byteAt(p, 40) != 0;
  dev.deviceState = byteAt(p, 41);
  dev.deviceStreamType = byteAt(p, 42);
  dev.deviceStreamingMode = byteAt(p, 43);
  return dev;
}

std::optional<IptvScanDevice> parseIptvScanDevicePacket(QByteArrayView bytes) {
  const auto d = decodeLenient(bytes);
  if (!d) return std::nullopt;
  return parseIptvScanDeviceRet(*d);
}

std::optional<IptvTcpRet> interpretIptvTcpRet(QByteArrayView bytes, const QString& remoteAddress) {
  const auto d = decodeLenient(bytes);
  if (!d) return std::nullopt;
  IptvTcpRet r;
  r.commandId = d->commandId;
  r.address = d->senderIp;
  if ((!isDottedQuad(r.address) || r.address == QLatin1String(kAnyIp)) && isDottedQuad(remoteAddress))
    r.address = remoteAddress;
  const QByteArrayView p(d->payload);
  switch (r.commandId) {
    case cmd::kSetGroupIdRet:
      if (!p.isEmpty()) r.status = byteAt(p, 0);
      break;
    case cmd::kVideoLockRet:
      if (p.size() < 2) return std::nullopt;
      r.status = byteAt(p, 0);
      if (*r.status == 0) r.videoLock = byteAt(p, 1);
      break;
    case cmd::kGetGroupIdRet:
      if (p.size() >= 3) {
        r.status = byteAt(p, 0);
        if (*r.status == 0) r.groupId = word(p, 1);
      } else if (p.size() == 2) {
        r.groupId = word(p, 0);
        r.status = 0;
      } else {
        return std::nullopt;
      }
      break;
    case cmd::kGetNameRet: {
      QByteArrayView rest = p;
      if (p.size() >= 33 && (byteAt(p, 0) == 0 || byteAt(p, 0) == 255)) rest = p.sliced(1);
      r.name = _trimName(rest);
      break;
    }
    default:
      break;
  }
  return r;
}

}  // namespace brelo::kx709
