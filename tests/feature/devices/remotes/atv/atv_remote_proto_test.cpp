// The Android TV protocol codec byte for byte: varints, the pairing and
// remote messages as framed on the wire, and the decoder's field split and
// its error texts.
#include <gtest/gtest.h>

#include "feature/devices/remotes/atv/atv_remote_proto.h"
#include "feature/devices/remotes/common/wire_errors.h"

namespace brelo {
namespace atv_remote_proto_test {

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QString decodeError(const QByteArray& bytes) {
  try {
    AtvRemoteProto::decode(bytes);
  } catch (const WireFormatError& e) {
    return e.message();
  }
  return QStringLiteral("no error");
}

TEST(AtvProto, VarintsAndTheirRefusal) {
  EXPECT_EQ(AtvRemoteProto::varint(0), hex("00"));
  EXPECT_EQ(AtvRemoteProto::varint(127), hex("7f"));
  EXPECT_EQ(AtvRemoteProto::varint(128), hex("8001"));
  EXPECT_EQ(AtvRemoteProto::varint(200), hex("c801"));
  EXPECT_EQ(AtvRemoteProto::varint(300), hex("ac02"));
  EXPECT_EQ(AtvRemoteProto::varint(615), hex("e704"));
  try {
    AtvRemoteProto::varint(-1);
    FAIL() << "negative accepted";
  } catch (const WireArgumentError& e) {
    EXPECT_EQ(e.name(), QStringLiteral("value"));
    EXPECT_EQ(e.message(), QStringLiteral("must be positive"));
  }
}

TEST(AtvProto, FramedMessagesAreByteExact) {
  const auto f = [](const QByteArray& m) { return AtvRemoteProto::frame(m); };
  EXPECT_EQ(f(AtvRemoteProto::remoteKeyInject(19)), hex("06520408131003"));
  const QByteArray request = hex("210802 10c801 521a 0a09") + "atvremote" + hex("120d") + "Brelo Control";
  EXPECT_EQ(f(AtvRemoteProto::pairingRequest()), request);
  EXPECT_EQ(request.size(), 34);
  EXPECT_EQ(f(AtvRemoteProto::pairingOptions()), hex("100802 10c801 a20108 0a04 0803 1006 1801"));
  EXPECT_EQ(f(AtvRemoteProto::pairingConfiguration()), hex("100802 10c801 f20108 0a04 0803 1006 1001"));
  EXPECT_EQ(f(AtvRemoteProto::remoteConfigure(615)),
            hex("1e0a1c08e704121718012201312a09") + "atvremote" + hex("3205") + "1.0.0");
  EXPECT_EQ(f(AtvRemoteProto::remotePingResponse(0)), hex("044a020800"));
  EXPECT_EQ(f(AtvRemoteProto::remoteSetActive(615)), hex("05120308e704"));
  EXPECT_EQ(f(AtvRemoteProto::remoteText(QStringLiteral("ab"), 0, 0)),
            hex("15aa0112080010001a0c0801120808011001 1a026162"));
  const QByteArray secret(32, '\x5a');
  EXPECT_EQ(AtvRemoteProto::pairingSecret(secret), hex("0802 10c801 c20222 0a20") + secret);
  EXPECT_EQ(AtvRemoteProto::remoteAppLink(QStringLiteral("x")), hex("d20503 0a01") + "x");
}

TEST(AtvProto, TextCountsCodePointsAndRefusesEmpty) {
  // One code point outside the basic plane: start and end 0.
  const QByteArray m = AtvRemoteProto::remoteText(QString::fromUcs4(U"\U0001F600", 1), 4, 9);
  const AtvProtoFields outer = AtvRemoteProto::decode(m);
  const AtvProtoFields inner = AtvRemoteProto::decode(*outer[0].bytesValue());
  EXPECT_EQ(AtvRemoteProto::intOf(inner, 1), 9);
  EXPECT_EQ(AtvRemoteProto::intOf(inner, 2), 4);
  const AtvProtoFields edit = AtvRemoteProto::decode(*AtvRemoteProto::find(inner, 3)->bytesValue());
  const AtvProtoFields state = AtvRemoteProto::decode(*AtvRemoteProto::find(edit, 2)->bytesValue());
  EXPECT_EQ(AtvRemoteProto::intOf(state, 1, -1), 0);
  EXPECT_EQ(AtvRemoteProto::intOf(state, 2, -1), 0);
  try {
    AtvRemoteProto::remoteText(QString(), 0, 0);
    FAIL() << "empty text accepted";
  } catch (const WireArgumentError& e) {
    EXPECT_EQ(e.name(), QStringLiteral("text"));
    EXPECT_EQ(e.message(), QStringLiteral("cannot be empty"));
  }
}

TEST(AtvProto, DecodeSplitsFieldsInWireOrder) {
  EXPECT_TRUE(AtvRemoteProto::decode({}).isEmpty());
  const AtvProtoFields one = AtvRemoteProto::decode(hex("089601"));
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].number(), 1);
  EXPECT_EQ(one[0].intValue(), 150);
  EXPECT_FALSE(one[0].bytesValue().has_value());
  // Repeated and unknown numbers, 64- and 32-bit fields.
  const AtvProtoFields many = AtvRemoteProto::decode(hex("0801 0802 f8ff0105 11 0102030405060708 1d 0a0b0c0d"));
  ASSERT_EQ(many.size(), 5);
  EXPECT_EQ(many[1].intValue(), 2);
  EXPECT_EQ(many[2].number(), 4095);
  EXPECT_EQ(many[3].bytesValue(), hex("0102030405060708"));
  EXPECT_EQ(many[4].number(), 3);
  EXPECT_EQ(many[4].bytesValue(), hex("0a0b0c0d"));
  EXPECT_FALSE(many[4].intValue().has_value());
}

TEST(AtvProto, DecodeErrorsCarryTheirTexts) {
  const struct {
    const char* bytes;
    const char* error;
  } cases[] = {
      {"00", "Invalid protobuf field 0"},
      {"0a056162", "Truncated protobuf field"},
      {"0b", "Unsupported protobuf wire type 3"},
      {"08ffffffffffffffffffff01", "Truncated or oversized varint"},
      {"08ff", "Truncated or oversized varint"},
      {"0901020304050607", "Truncated 64-bit protobuf field"},
      {"0d010203", "Truncated 32-bit protobuf field"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeError(hex(c.bytes)), QLatin1String(c.error)) << c.bytes;
}

TEST(AtvProto, TenByteVarintKeepsTheLow64Bits) {
  qsizetype pos = 0;
  const std::optional<quint64> v = AtvRemoteProto::readVarint(hex("ffffffffffffffffff01"), pos);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, ~quint64(0));
  EXPECT_EQ(pos, 10);
  pos = 0;
  EXPECT_FALSE(AtvRemoteProto::readVarint(hex("80"), pos).has_value());  // wait for more
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace atv_remote_proto_test
}  // namespace brelo
