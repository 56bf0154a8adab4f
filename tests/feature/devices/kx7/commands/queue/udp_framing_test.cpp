#include <gtest/gtest.h>

#include "common/command_errors.h"
#include "feature/devices/kx7/commands/udp_framing.h"

namespace brelo::kx7 {
namespace udp_framing_test {

namespace {

TEST(UdpFraming, NormalisesFrameNames) {
  EXPECT_EQ(normalizeUdpFrame(QStringLiteral("  MVTP ")), QStringLiteral("mvtp"));
  EXPECT_EQ(normalizeUdpFrame(QStringLiteral("None")), std::nullopt);
  EXPECT_EQ(normalizeUdpFrame(QStringLiteral("   ")), std::nullopt);
  EXPECT_EQ(normalizeUdpFrame(std::nullopt), std::nullopt);
}

TEST(UdpFraming, FramesMvtpWithLengthAndCheckByte) {
  struct Case {
    QByteArray payload;
    QByteArray expected;
  };
  const Case cases[] = {
      {QByteArray(), QByteArray::fromHex("6D7654700B0000F500000A")},
      {QByteArray("ab"), QByteArray::fromHex("6D7654700D0000F3000061620A")},
      {QByteArray("ab\n"), QByteArray::fromHex("6D7654700D0000F3000061620A")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(applyUdpFrame(c.payload, QStringLiteral(" MVTP ")).toHex(), c.expected.toHex()) << c.payload.constData();

  // A long payload carries the high length byte into the check byte.
  const QByteArray big = applyUdpFrame(QByteArray(300, 'x'), QStringLiteral("mvtp"));
  ASSERT_EQ(big.size(), 311);
  EXPECT_EQ(quint8(big[4]), 311 & 0xFF);
  EXPECT_EQ(quint8(big[5]), 1);
  EXPECT_EQ((quint8(big[4]) + quint8(big[5]) + quint8(big[7])) % 256, 0);
}

TEST(UdpFraming, LeavesRawAndFramedPayloadsAlone) {
  const QByteArray framed = QByteArray::fromHex("6D76547001020304");
  EXPECT_TRUE(payloadStartsWithMvtp(framed));
  EXPECT_FALSE(payloadStartsWithMvtp("mvT"));
  EXPECT_EQ(applyUdpFrame(framed, QStringLiteral("mvtp")), framed);
  EXPECT_EQ(applyUdpFrame("raw", QStringLiteral("none")), QByteArray("raw"));
  EXPECT_EQ(applyUdpFrame("raw", std::nullopt), QByteArray("raw"));
}

TEST(UdpFraming, RejectsUnknownFrames) {
  try {
    applyUdpFrame("x", QStringLiteral(" cobs"));
    FAIL() << "no error";
  } catch (const CommandArgumentError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("Invalid argument(s): Unknown UDP frame \" cobs\""));
  }
}

}  // namespace
}  // namespace udp_framing_test
}  // namespace brelo::kx7
