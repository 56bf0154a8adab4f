#include <gtest/gtest.h>

#include "feature/devices/kx709/iptv_cmd_codec.h"

using namespace brelo::kx709;

namespace iptv_cmd_codec_test {

namespace {

QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// A scan reply payload: name, address, port, group, type flag and state bytes.
QByteArray scanPayload(const QByteArray& name, std::initializer_list<int> ip, int port, int groupId, int tx) {
  QByteArray p = name.left(32);
  p.append(QByteArray(32 - p.size(), '\0'));
  p.append(bytesOf(ip));
  p.append(bytesOf({port >> 8, port & 0xFF, groupId >> 8, groupId & 0xFF, tx, 1, 2, 3}));
  return p;
}

}  // namespace

TEST(IptvCodec, EncodesTheScanCommandByteForByte) {
  const QByteArray frame = encodeIptvCmd(254, QByteArray(9, '\0'), QStringLiteral("192.168.1.11"), 50000);
  QByteArray expected("IPTV_CMD");
  expected += bytesOf({192, 168, 1, 11, 0xC3, 0x50, 0x74, 0x00, 0xFE, 0x00, 0x0A, 0x08});
  expected += QByteArray(9, '\0');
  expected += bytesOf({0});
  EXPECT_EQ(frame, expected);
  EXPECT_EQ(frame.size(), 30);
}

TEST(IptvCodec, SenderAddressThatIsNoUsableQuadGoesOutAsZero) {
  for (const char* sender : {"", "0.0.0.0", "10.0.0", "1.2.3.256", "abc", " 1.2.3.x"}) {
    const QByteArray frame = encodeIptvCmd(19, bytesOf({0}), QString::fromLatin1(sender), 51011);
    EXPECT_EQ(frame.mid(8, 4), QByteArray(4, '\0')) << sender;
  }
  EXPECT_EQ(iptvNormalizeSenderIp(QStringLiteral(" 10.1.2.3 ")), QStringLiteral("10.1.2.3"));
}

TEST(IptvCodec, DottedQuadTest) {
  EXPECT_TRUE(isDottedQuad(QStringLiteral("0.0.0.0")));
  EXPECT_TRUE(isDottedQuad(QStringLiteral("255.255.255.255")));
  for (const char* bad : {"", "1.2.3", "1.2.3.256", "1.2.3.4.5", "1..3.4", "1.2.3.-4", "a.b.c.d"})
    EXPECT_FALSE(isDottedQuad(QString::fromLatin1(bad))) << bad;
}

TEST(IptvCodec, FrameLengthNeedsAWholeValidHeader) {
  const QByteArray frame = encodeIptvCmd(19, bytesOf({0}), QStringLiteral("127.0.0.1"), 51011);
  EXPECT_EQ(iptvFrameLength(frame), 22);
  EXPECT_EQ(iptvFrameLength(frame.left(20)), std::nullopt);
  for (int length : {0, 2049}) {
    QByteArray bad = frame;
    bad[17] = static_cast<char>(length >> 8);
    bad[18] = static_cast<char>(length & 0xFF);
    EXPECT_EQ(iptvFrameLength(bad), std::nullopt) << length;
  }
  QByteArray noMarker = frame;
  noMarker[14] = 'x';
  EXPECT_EQ(iptvFrameLength(noMarker), std::nullopt);
}

TEST(IptvCodec, FramerSkipsGarbageAndKeepsAHalfFrame) {
  const QByteArray a = encodeIptvCmd(20, bytesOf({0, 1, 44}), QStringLiteral("10.0.0.5"), 51011);
  const QByteArray b = encodeIptvCmd(32, QByteArray("name"), QStringLiteral("10.0.0.6"), 51011);
  QByteArray buffer = QByteArray("IPTV_CMxgarbageIPTV_CM") + a + b.left(10);
  EXPECT_EQ(takeIptvFrame(buffer), a);
  EXPECT_EQ(buffer, b.left(10));
  EXPECT_EQ(takeIptvFrame(buffer), std::nullopt);
  buffer += b.mid(10);
  EXPECT_EQ(takeIptvFrame(buffer), b);
  EXPECT_TRUE(buffer.isEmpty());
}

TEST(IptvCodec, FramerResyncsPastAnInvalidLengthAndEmptiesAnOverlongBuffer) {
  QByteArray bad = encodeIptvCmd(20, bytesOf({0, 1, 2}), QStringLiteral("10.0.0.5"), 51011);
  bad[17] = 0;
  bad[18] = 0;  // L = 0
  const QByteArray good = encodeIptvCmd(6, bytesOf({0}), QStringLiteral("10.0.0.5"), 51011);
  QByteArray buffer = bad + good;
  EXPECT_EQ(takeIptvFrame(buffer), good);

  QByteArray big(8193, 'x');
  big += good;
  EXPECT_EQ(takeIptvFrame(big), std::nullopt);
  EXPECT_TRUE(big.isEmpty());
}

TEST(IptvCodec, DecoderChecksBothChecksums) {
  const QByteArray frame = encodeIptvCmd(263, bytesOf({7, 8}), QStringLiteral("10.1.2.3"), 51011);
  const auto d = decodeIptvCmd(frame);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->commandId, 263);
  EXPECT_EQ(d->senderIp, QStringLiteral("10.1.2.3"));
  EXPECT_EQ(d->payload, bytesOf({7, 8}));
  EXPECT_TRUE(d->payloadChecksumOk);

  QByteArray badPayload = frame;
  badPayload[frame.size() - 1] = 1;
  EXPECT_FALSE(decodeIptvCmd(badPayload));
  ASSERT_TRUE(decodeIptvCmd(badPayload, false));
  EXPECT_FALSE(decodeIptvCmd(badPayload, false)->payloadChecksumOk);

  QByteArray badHeader = frame;
  badHeader[19] = static_cast<char>(badHeader[19] + 1);
  EXPECT_FALSE(decodeIptvCmd(badHeader, false));
}

struct RetCase {
  int commandId;
  QByteArray payload;
  bool valid;
  std::optional<int> status;
  std::optional<int> groupId;
  std::optional<int> videoLock;
};

TEST(IptvCodec, InterpretsTheReplyTable) {
  const std::vector<RetCase> cases = {
      {20, bytesOf({0, 0x01, 0x2C}), true, 0, 300, {}},
      {20, bytesOf({3, 0x01, 0x2C}), true, 3, {}, {}},
      {20, bytesOf({0x01, 0x2C}), true, 0, 300, {}},
      {20, bytesOf({1}), false, {}, {}, {}},
      {18, bytesOf({0, 1}), true, 0, {}, 1},
      {18, bytesOf({2, 1}), true, 2, {}, {}},
      {18, bytesOf({0}), false, {}, {}, {}},
      {6, bytesOf({4}), true, 4, {}, {}},
      {6, QByteArray(), true, {}, {}, {}},
      {99, bytesOf({1, 2, 3}), true, {}, {}, {}},
  };
  for (const RetCase& c : cases) {
    const QByteArray frame = encodeIptvCmd(c.commandId, c.payload, QStringLiteral("10.0.0.9"), 51011);
    const auto r = interpretIptvTcpRet(frame, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(r.has_value(), c.valid) << c.commandId << " " << c.payload.toHex().constData();
    if (!r) continue;
    EXPECT_EQ(r->commandId, c.commandId);
    EXPECT_EQ(r->address, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(r->status, c.status) << c.payload.toHex().constData();
    EXPECT_EQ(r->groupId, c.groupId) << c.payload.toHex().constData();
    EXPECT_EQ(r->videoLock, c.videoLock) << c.payload.toHex().constData();
  }
}

TEST(IptvCodec, ReplyFromSenderZeroTakesThePeerAddressAndABadPayloadSumIsTolerated) {
  QByteArray frame = encodeIptvCmd(20, bytesOf({0, 0, 7}), QStringLiteral("0.0.0.0"), 51011);
  frame[frame.size() - 1] = 0x55;
  const auto r = interpretIptvTcpRet(frame, QStringLiteral("127.0.70.3"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->address, QStringLiteral("127.0.70.3"));
  EXPECT_EQ(r->groupId, 7);
}

TEST(IptvCodec, NameReplyDropsALeadingMarkerOnlyWhenLong) {
  QByteArray longName = bytesOf({255}) + QByteArray("Lobby") + QByteArray(27, '\0');
  ASSERT_EQ(longName.size(), 33);
  auto r = interpretIptvTcpRet(encodeIptvCmd(32, longName, QStringLiteral("10.0.0.1"), 1), QString());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, QStringLiteral("Lobby"));

  const QByteArray shortName = bytesOf({255}) + QByteArray("Bar");
  r = interpretIptvTcpRet(encodeIptvCmd(32, shortName, QStringLiteral("10.0.0.1"), 1), QString());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, QString(QChar(0xFF)) + QStringLiteral("Bar"));
}

TEST(IptvCodec, TrimNameKeepsInnerNuls) {
  EXPECT_EQ(_trimName(QByteArray(32, '\0')), QString());
  EXPECT_EQ(_trimName(QByteArray(" A\0B \0\0", 7)), QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
}

TEST(IptvCodec, ParsesAScanReply) {
  const QByteArray frame = encodeIptvCmd(255, scanPayload("IPTX", {10, 0, 0, 7}, 9001, 300, 1), QStringLiteral("10.0.0.7"), 9002);
  const auto dev = parseIptvScanDevicePacket(frame);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->name, QStringLiteral("IPTX"));
  EXPECT_EQ(dev->ip, QStringLiteral("10.0.0.7"));
  EXPECT_EQ(dev->port, 9001);
  EXPECT_EQ(dev->groupId, 300);
  EXPECT_TRUE(dev->isTransmitter);
  EXPECT_EQ(dev->deviceState, 1);
  EXPECT_EQ(dev->deviceStreamType, 2);
  EXPECT_EQ(dev->deviceStreamingMode, 3);
}

TEST(IptvCodec, RefusesScanRepliesThatAreNoneOfOurs) {
  const QByteArray blankName = encodeIptvCmd(255, scanPayload("", {10, 0, 0, 7}, 9001, 1, 0), QStringLiteral("10.0.0.7"), 9002);
  EXPECT_FALSE(parseIptvScanDevicePacket(blankName));
  const QByteArray wrongId = encodeIptvCmd(20, scanPayload("IPRX", {10, 0, 0, 7}, 9001, 1, 0), QStringLiteral("10.0.0.7"), 9002);
  EXPECT_FALSE(parseIptvScanDevicePacket(wrongId));
  const QByteArray shortPayload = encodeIptvCmd(255, scanPayload("IPRX", {10, 0, 0, 7}, 9001, 1, 0).left(43), QStringLiteral("10.0.0.7"), 9002);
  EXPECT_FALSE(parseIptvScanDevicePacket(shortPayload));
  EXPECT_FALSE(parseIptvScanDevicePacket(QByteArray("IPTV_CMD")));
  QByteArray badPayloadSum = encodeIptvCmd(255, scanPayload("IPRX", {10, 0, 0, 7}, 9001, 1, 0), QStringLiteral("10.0.0.7"), 9002);
  badPayloadSum[badPayloadSum.size() - 1] = static_cast<char>(badPayloadSum.back() + 1);
  EXPECT_TRUE(parseIptvScanDevicePacket(badPayloadSum));
}

}  // namespace iptv_cmd_codec_test
