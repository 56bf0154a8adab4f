// Setting one integer of a stored map in place must give exactly the bytes
// that decoding, changing and encoding the map gives, or decline.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/json.h"
#include "data/box_value_codec.h"

namespace brelo::test {
namespace box_value_codec_test {

namespace {

std::optional<std::string> patched(const std::string& bytes, const char* key, std::int64_t value) {
  return box_codec::withMapInteger(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), key, value);
}

std::string roundTrip(const std::string& bytes, const char* key, std::int64_t value) {
  Json j = box_codec::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  j[key] = value;
  return box_codec::encode(j);
}

std::string bytesOf(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(char(c));
  return s;
}

Json richMap() {
  return Json::parse(R"({"id":12,"tag":"Rack \u00e9","listorder":3,"ratio":0.25,"on":true,"off":false,"none":null,
    "big":18446744073709551615,"neg":-300,"list":[1,"two",{"k":[]}],"nested":{"listorder":"inner","x":{}},
    "long":"abcdefghijklmnopqrstuvwxyz0123456789"})");
}

}  // namespace

TEST(BoxCodec, SettingAnIntegerGivesTheBytesOfTheChangedMap) {
  const std::int64_t values[] = {0,     1,      23,      24,      255,     256,  65535, 65536,
                                 -1,    -24,    -25,     -257,    1 << 30, 5000000000LL,
                                 std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
  Json absent = richMap();
  absent.erase("listorder");
  Json asText = richMap();
  asText["listorder"] = "first";
  Json asMap = richMap();
  asMap["listorder"] = Json::parse(R"({"a":[1,2,3]})");
  Json first = Json::object();
  first["listorder"] = 7;
  first["after"] = "x";
  Json wide = Json::object();  // 23 members: one more needs a longer head
  for (int i = 0; i < 23; ++i) wide["k" + std::to_string(i)] = i;
  for (const Json& m : {richMap(), absent, asText, asMap, first, wide, Json::object()}) {
    const std::string bytes = box_codec::encode(m);
    for (std::int64_t v : values) {
      const std::optional<std::string> got = patched(bytes, "listorder", v);
      ASSERT_TRUE(got) << m.dump() << " " << v;
      EXPECT_EQ(*got, roundTrip(bytes, "listorder", v)) << m.dump() << " " << v;
    }
  }
  // The member is changed where it stands; the inner map's key of the same name is not.
  const std::optional<std::string> changed = patched(box_codec::encode(richMap()), "listorder", 999);
  ASSERT_TRUE(changed);
  const Json back = box_codec::decode(reinterpret_cast<const std::uint8_t*>(changed->data()), changed->size());
  EXPECT_EQ(back["listorder"], 999);
  EXPECT_EQ(back["nested"]["listorder"], "inner");
  EXPECT_EQ(std::distance(back.begin(), back.find("listorder")), 2);
}

TEST(BoxCodec, BytesEncodeWouldNotWriteAreLeftToTheFullRoundTrip) {
  // Decodable, but not as encode() writes them: a number in a longer form
  // than it needs (as a value, a text length, a map length, nested), or a key twice.
  const std::string longValue = bytesOf({0xA1, 0x61, 'a', 0x18, 0x05});
  const std::string longTextLength = bytesOf({0xA1, 0x78, 0x01, 'a', 0x01});
  const std::string longMapLength = bytesOf({0xB8, 0x01, 0x61, 'a', 0x01});
  const std::string longNested = bytesOf({0xA1, 0x61, 'a', 0x81, 0x19, 0x00, 0x10});
  const std::string twiceTop = bytesOf({0xA2, 0x61, 'a', 0x01, 0x61, 'a', 0x02});
  const std::string twiceNested = bytesOf({0xA1, 0x61, 'n', 0xA2, 0x61, 'b', 0x01, 0x61, 'b', 0x02});
  for (const std::string& b : {longValue, longTextLength, longMapLength, longNested, twiceTop, twiceNested}) {
    EXPECT_NO_THROW(box_codec::decode(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    EXPECT_FALSE(patched(b, "listorder", 1));
  }
  // Not a map, or not readable at all.
  const std::string good = box_codec::encode(richMap());
  for (const std::string& b : {box_codec::encode(Json("a map it is not")), box_codec::encode(Json::array({1})),
                               good.substr(0, good.size() - 1), good + bytesOf({0x01}), std::string(),
                               bytesOf({0xA1, 0x01, 0x01})}) {
    EXPECT_FALSE(patched(b, "listorder", 1));
  }
}

}  // namespace box_value_codec_test
}  // namespace brelo::test
