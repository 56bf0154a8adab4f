#pragma once
// IPTV_CMD frames of the KX-709/KX-834 units: build, cut from a stream,
// check and interpret. Pure functions without state; nothing here raises on
// bad input, a malformed or foreign byte sequence gives none.
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "common/common_func.h"

namespace brelo::kx709 {

struct IptvDecoded {
  QString senderIp;
  int commandId = 0;
  QByteArray payload;
  bool payloadChecksumOk = false;
};

struct IptvTcpRet {
  int commandId = 0;
  QString address;
  std::optional<int> groupId;
  std::optional<QString> name;
  std::optional<int> videoLock;
  std::optional<int> status;
};

struct IptvScanDevice {
  QString name;
  QString ip;
  int port = 0;
  int groupId = 0;
  bool isTransmitter = false;
  int deviceState = 0;
  int deviceStreamType = 0;
  int deviceStreamingMode = 0;
};

using brelo::isDottedQuad;
// The trimmed text when it is a dotted quad other than "0.0.0.0", else "0.0.0.0".
QString iptvNormalizeSenderIp(const QString& text);

QByteArray encodeIptvCmd(int commandId, const QByteArray& payload, const QString& senderIp, int replyPort);
int iptvPayloadChecksum(QByteArrayView bytes);
// 20 + L for a valid header at the front, else none.
std::optional<int> iptvFrameLength(QByteArrayView bytes);
// Cuts the next whole frame off the front of a receive buffer; skips bytes
// in front of a header one at a time, empties a buffer past 8192 bytes.
std::optional<QByteArray> takeIptvFrame(QByteArray& buffer);
std::optional<IptvDecoded> decodeIptvCmd(QByteArrayView bytes, bool requirePayloadChecksum = true);
std::optional<IptvTcpRet> interpretIptvTcpRet(QByteArrayView bytes, const QString& remoteAddress);
std::optional<IptvScanDevice> parseIptvScanDevicePacket(QByteArrayView bytes);
std::optional<IptvScanDevice> parseIptvScanDeviceRet(const IptvDecoded& decoded);
// Bytes up to the last non-zero one as Latin-1 characters (inner NULs kept), trimmed.
QString _trimName(QByteArrayView bytes);

}  // namespace brelo::kx709
