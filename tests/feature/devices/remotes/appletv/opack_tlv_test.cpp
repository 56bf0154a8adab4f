// OPACK and TLV8, byte for byte, and what bad input does.
#include <gtest/gtest.h>

#include "feature/devices/remotes/appletv/hap_tlv8.h"
#include "feature/devices/remotes/appletv/opack.h"

namespace brelo::test {
namespace opack_tlv_test {

namespace opack_tlv_test {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QByteArray packOne(const OpackValue& v) {
  // One-entry dictionary {"": v} and strip its 2-byte head.
  OpackValue d = OpackValue::dictionary({});
  d.set(QString(), v);
  return Opack::pack(d).mid(2);
}

template <typename F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(Opack, WritesEachKindInItsShortestForm) {
  struct Case {
    OpackValue value;
    const char* bytes;
  };
  const Case cases[] = {
      {OpackValue::null(), "04"},
      {OpackValue::boolean(true), "01"},
      {OpackValue::boolean(false), "02"},
      {OpackValue::integer(0), "08"},
      {OpackValue::integer(39), "2f"},
      {OpackValue::integer(40), "3028"},
      {OpackValue::integer(-1), "07"},
      {OpackValue::integer(-2), "30fe"},
      {OpackValue::integer(128), "318000"},
      {OpackValue::integer(40000), "32409c0000"},
      {OpackValue::integer(5000000000LL), "3300f2052a01000000"},
      {OpackValue::real(1.5), "36000000000000f83f"},
      {OpackValue::text(QStringLiteral("a")), "4161"},
      {OpackValue::bytes(hex("0102")), "720102"},
  };
  for (const Case& c : cases) EXPECT_EQ(packOne(c.value).toHex(), QByteArray(c.bytes)) << c.bytes;
}

TEST(Opack, LengthAndCountBoundaries) {
  EXPECT_EQ(Opack::pack(OpackValue::dictionary({})), hex("e0"));
  EXPECT_EQ(quint8(packOne(OpackValue::text(QString(32, QLatin1Char('x'))))[0]), 0x60);
  EXPECT_EQ(packOne(OpackValue::text(QString(33, QLatin1Char('x')))).left(2), hex("6121"));
  EXPECT_EQ(packOne(OpackValue::text(QString(300, QLatin1Char('x')))).left(3), hex("622c01"));
  EXPECT_EQ(quint8(packOne(OpackValue::bytes(QByteArray(32, 'x')))[0]), 0x90);
  EXPECT_EQ(packOne(OpackValue::bytes(QByteArray(33, 'x'))).left(2), hex("9121"));

  std::vector<OpackValue> fourteen(14, OpackValue::integer(1));
  const QByteArray a14 = packOne(OpackValue::array(fourteen));
  EXPECT_EQ(quint8(a14[0]), 0xDE);
  EXPECT_EQ(a14.size(), 15);
  std::vector<OpackValue> fifteen(15, OpackValue::integer(1));
  const QByteArray a15 = packOne(OpackValue::array(fifteen));
  EXPECT_EQ(quint8(a15[0]), 0xDF);
  EXPECT_EQ(quint8(a15.back()), 0x03);

  OpackValue big = OpackValue::dictionary({});
  for (int i = 0; i < 15; ++i) big.set(QString::number(i), OpackValue::integer(i));
  const QByteArray d15 = Opack::pack(big);
  EXPECT_EQ(quint8(d15[0]), 0xEF);
  EXPECT_EQ(quint8(d15.back()), 0x03);
  EXPECT_EQ(Opack::unpackMap(d15), big);
}

TEST(Opack, RoundTripsANestedMessage) {
  OpackValue c = OpackValue::dictionary({});
  c.set(QStringLiteral("_hBtS"), OpackValue::integer(1));
  c.set(QStringLiteral("_hidC"), OpackValue::integer(6));
  OpackValue m = OpackValue::dictionary({});
  m.set(QStringLiteral("_i"), OpackValue::text(QStringLiteral("_hidC")));
  m.set(QStringLiteral("_t"), OpackValue::integer(2));
  m.set(QStringLiteral("_c"), c);
  m.set(QStringLiteral("list"), OpackValue::array({OpackValue::null(), OpackValue::real(-0.25),
                                                   OpackValue::text(QStringLiteral("\u00e9t\u00e9"))}));
  m.set(QStringLiteral("_x"), OpackValue::integer(31000));
  EXPECT_EQ(Opack::unpackMap(Opack::pack(m)), m);
}

TEST(Opack, ReadsTheFormsItNeverWrites) {
  EXPECT_EQ(Opack::unpack(hex("0808")), OpackValue::integer(0));
  const OpackValue one = Opack::unpackMap(hex("e1416109"));
  ASSERT_TRUE(one.find(QStringLiteral("a")));
  EXPECT_EQ(*one.find(QStringLiteral("a")), OpackValue::integer(1));
  // 0x35: a 4-byte float; 0x06: 8 bytes; 0x05: a raw UUID.
  EXPECT_EQ(Opack::unpack(hex("350000c03f")), OpackValue::real(1.5));
  EXPECT_EQ(Opack::unpack(hex("060100000000000000")), OpackValue::integer(1));
  EXPECT_EQ(Opack::unpack(hex("05000102030405060708090a0b0c0d0e0f")).asBytes().size(), 16);
  // An integer key reads as its text; a duplicate key keeps the last value.
  const OpackValue keyed = Opack::unpackMap(hex("e20b4178" "0b4179"));
  ASSERT_EQ(keyed.entries().size(), 1u);
  EXPECT_EQ(keyed.entries()[0].key.asText(), QStringLiteral("3"));
  EXPECT_EQ(keyed.entries()[0].value.asText(), QStringLiteral("y"));
  // Back-references: "ab" enters the table once, then 0xA0 names it.
  const OpackValue refs = Opack::unpack(hex("d3" "426162" "426162" "a0"));
  ASSERT_EQ(refs.items().size(), 3u);
  EXPECT_EQ(refs.items()[2].asText(), QStringLiteral("ab"));
  // Byte strings always enter: the second entry is the second string.
  const OpackValue byteRefs = Opack::unpack(hex("d3" "7101" "7101" "c10100"));
  EXPECT_EQ(byteRefs.items()[2].asBytes(), hex("01"));
  // Terminated containers.
  EXPECT_EQ(Opack::unpack(hex("df090a03")).items().size(), 2u);
  EXPECT_EQ(Opack::unpackMap(hex("ef41610903")).entries().size(), 1u);
  // 0xF0 counts as 0xE0.
  EXPECT_EQ(Opack::unpackMap(hex("f1416109")).entries().size(), 1u);
}

TEST(Opack, BadInputFailsWithItsText) {
  EXPECT_EQ(errorOf([] { Opack::unpack({}); }), "Unexpected end of OPACK data");
  EXPECT_EQ(errorOf([] { Opack::unpack(hex("00")); }), "Unsupported OPACK tag 0x0");
  EXPECT_EQ(errorOf([] { Opack::unpack(hex("65")); }), "Unsupported OPACK tag 0x65");
  EXPECT_EQ(errorOf([] { Opack::unpackMap(hex("07")); }).rfind("Expected OPACK map, got ", 0), 0u);
  // Lengths, counts and references past the input are range errors.
  EXPECT_THROW(Opack::unpack(hex("4561")), std::out_of_range);
  EXPECT_THROW(Opack::unpack(hex("91ff00")), std::out_of_range);
  EXPECT_THROW(Opack::unpack(hex("94ffffffffffffff7f")), std::out_of_range);
  EXPECT_THROW(Opack::unpack(hex("a0")), std::out_of_range);
  EXPECT_THROW(Opack::unpack(hex("32010203")), std::out_of_range);
  EXPECT_THROW(Opack::unpack(hex("e2416109")), CompanionFormatError);
  EXPECT_THROW(Opack::unpack(hex("df0909")), std::out_of_range);
  // Text that is not UTF-8.
  EXPECT_THROW(Opack::unpack(hex("42c328")), CompanionFormatError);
}

TEST(Opack, NestingStopsAtSixtyFourLevels) {
  // 64 nested arrays decode; one more is a format error, not a deep recursion.
  QByteArray ok = QByteArray(63, char(0xD1)) + char(0xD0);
  EXPECT_NO_THROW(Opack::unpack(ok));
  QByteArray deep = QByteArray(64, char(0xD1)) + char(0xD0);
  EXPECT_EQ(errorOf([&] { Opack::unpack(deep); }), "OPACK nesting deeper than 64 levels");
  QByteArray hostile(1 << 20, char(0xDF));
  EXPECT_THROW(Opack::unpack(hostile), CompanionFormatError);
}

TEST(Opack, LittleEndianReaders) {
  EXPECT_EQ(Opack::_readLeInt(hex("0102"), 0, 2), 0x0201u);
  EXPECT_EQ(Opack::_readLeSigned(hex("ff"), 0, 1), -1);
  EXPECT_EQ(Opack::_readLeSigned(hex("0080"), 0, 2), -32768);
  EXPECT_EQ(Opack::_readLeSigned(hex("ffffffffffffff7f"), 0, 8), INT64_MAX);
}

TEST(HapTlv, WritesFragmentsAndEmptyValues) {
  const QByteArray v300(300, 'z');
  const QByteArray w = HapTlv::write(HapTlvMap{{1, v300}});
  ASSERT_EQ(w.size(), 2 + 255 + 2 + 45);
  EXPECT_EQ(w.left(2), hex("01ff"));
  EXPECT_EQ(w.mid(257, 2), hex("012d"));
  EXPECT_EQ(HapTlv::write(HapTlvMap{{6, hex("01")}}), hex("060101"));
  EXPECT_EQ(HapTlv::write(HapTlvMap{{0, {}}}), hex("0000"));
  // A multiple of 255 ends with a full fragment.
  EXPECT_EQ(HapTlv::write(HapTlvMap{{5, QByteArray(255, 'a')}}).size(), 257);
  EXPECT_EQ(HapTlv::read(w).value(1), v300);
}

TEST(HapTlv, ReadsJoinsAndRejects) {
  EXPECT_EQ(HapTlv::read(hex("060103")).value(6), hex("03"));
  EXPECT_TRUE(HapTlv::read(hex("06")).isEmpty());
  EXPECT_EQ(errorOf([] { HapTlv::read(hex("060501")); }), "Truncated TLV8 value for tag 6");
  const HapTlvMap joined = HapTlv::read(hex("05026162" "060101" "050163"));
  EXPECT_EQ(joined.value(5), QByteArray("abc"));
  EXPECT_EQ(joined.value(6), hex("01"));
  EXPECT_EQ(joined.items().size(), 2);
  EXPECT_EQ(HapTlv::read(hex("06010107")).value(6), hex("01"));
}

}  // namespace opack_tlv_test
using namespace opack_tlv_test;
}  // namespace opack_tlv_test
}  // namespace brelo::test
