// The stored job's own writer and reader against the general ones: the same
// bytes out, the same values in, the same texts refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/tools/av_bulk_provision/job/job_text.h"

namespace brelo::avbp {
namespace job_text_test {

namespace {

std::string nested(int depth, char open, char close) { return std::string(size_t(depth), open) + std::string(size_t(depth), close); }

std::string shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 80)) {
    if (c >= 0x20 && c < 0x7F) out.push_back(char(c));
    else out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  }
  return out;
}

TEST(JobText, ReadsWhatTheStrictReaderReadsAndRefusesWhatItRefuses) {
  const std::vector<std::string> texts = {
      // Taken.
      R"({"id":"1","a":[1,-2,3.5,-0,0,-0.0,1e3,2E-2,1.5e+2,true,false,null],"b":{}})",
      " \t\r\n{ \"x\" : [ ] , \"y\" : { } } \n",
      R"("just a text")", "42", "-9223372036854775808", "18446744073709551615",
      // Integers past 64 bits are reals.
      "18446744073709551616", "-9223372036854775809", "123456789012345678901234567890",
      R"(["\"\\\/\b\f\n\r\t","\u0041\u00e9\u20AC\uD83D\uDE00","\u0000 inside"])",
      "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf \xed\x9f\xbf \xf4\x8f\xbf\xbf\"]",
      // A repeated key keeps its first place and takes the last value.
      R"({"a":1,"b":2,"a":3})",
      "\xef\xbb\xbf{\"bom\":true}",
      // Underflow and overflow of reals: the general rules.
      "[1e-400]", "[1e400]", "[-1e400]", "[4.9e-324]", "[2.2250738585072014e-308]",
      // A NUL ends the text for the general reader.
      std::string("{\"a\":1}\0garbage", 15), std::string("{}\0", 3) + nested(600, '[', ']'),
      nested(512, '[', ']'), "{\"k\":" + nested(511, '[', ']') + "}",
      // Refused.
      "", " ", "{", "}", "[1,]", "{\"a\":1,}", "[,1]", "{,}", "{\"a\"}", "{\"a\":}", "{a:1}", "{'a':1}",
      "[01]", "[-]", "[1.]", "[.5]", "[1e]", "[1e+]", "[+1]", "[0x10]", "[tru]", "[truex]", "[nul]", "[NaN]",
      "[Infinity]", "[1 2]", "{} {}", "{}x", "\"a\" \"b\"", "// c\n{}", "{/*c*/}",
      "[\"tab\tin\"]", "[\"line\nin\"]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\u12G4\"]", "[\"\\uD83D\"]",
      "[\"\\uD83Dx\"]", "[\"\\uD83D\\u0041\"]", "[\"\\uDE00\"]", "[\"open", "[\"a\\",
      "[\"\xc3\"]", "[\"\xc0\xaf\"]", "[\"\xe0\x80\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]",
      "[\"\xf5\x80\x80\x80\"]", "[\"\x80\"]", "[\"\xff\"]", "\xef\xbb{}", "\xef{}", " \xef\xbb\xbf{}",
      std::string("\0", 1), std::string("[1\0]", 4), std::string("[\"a\0\"]", 6),
      nested(513, '[', ']'), "{\"a\":" + nested(512, '[', ']') + "}",
  };
  for (const std::string& text : texts) {
    const std::optional<Json> expected = jsonTryParseStrict(text);
    const std::optional<Json> got = job_text::read(text);
    ASSERT_EQ(got.has_value(), expected.has_value()) << shown(text);
    if (!got) continue;
    EXPECT_EQ(*got, *expected) << shown(text);
    // Types too: equal numbers of another kind would compare equal.
    EXPECT_EQ(got->dump(), expected->dump()) << shown(text);
    EXPECT_EQ(jsonEncodeUtf8(*got), jsonEncodeUtf8(*expected)) << shown(text);
  }
}

TEST(JobText, WritesTheBytesOfTheGeneralWriter) {
  Json deep = Json::array();
  Json* at = &deep;
  for (int i = 1; i < 512; ++i) {
    at->push_back(Json::array());
    at = &at->back();
  }
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls.push_back(char(c));
  controls += "\x7f\"\\/";
  const std::vector<Json> values = {
      Json(), Json(true), Json(false), Json(0), Json(-1), Json(std::int64_t(-9223372036854775807LL - 1)),
      Json(std::uint64_t(18446744073709551615ULL)), Json(0.0), Json(-0.0), Json(1.5), Json(1e300), Json(3.0),
      Json(0.1), Json(1e-320), Json(""), Json(controls), Json("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
      Json::array(), Json::object(), deep,
      Json::parse(R"({"z":1,"a":{"k\n":"v\u0001","":[null,[],{}]},"m":[1,"two",3.25,false]})"),
  };
  for (const Json& v : values) EXPECT_EQ(job_text::write(v), jsonEncodeUtf8(v)) << v.dump();

  Json tooDeep = Json::array();
  tooDeep.push_back(deep);
  EXPECT_THROW(jsonEncodeUtf8(tooDeep), JsonError);
  EXPECT_THROW(job_text::write(tooDeep), JsonError);
  for (const Json& bad : {Json(std::nan("")), Json::array({1, std::numeric_limits<double>::infinity()}),
                          Json::object({{"k", "bad \xc3 byte"}}), Json::array({"\xed\xa0\x80"})}) {
    EXPECT_THROW(jsonEncodeUtf8(bad), JsonError);
    EXPECT_THROW(job_text::write(bad), JsonError);
  }
}

// Plain text is skipped eight bytes at a time: every kind of byte that
// needs a look of its own, at every place in and around a word.
TEST(JobText, EveryPlaceOfASpecialByteInALongText) {
  const std::vector<std::string> specials = {"\"", "\\", std::string(1, '\x1f'), std::string(1, '\0'), "\x7f",
                                             " ", "!", "[", "]", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
  for (const std::string& special : specials)
    for (std::size_t at = 0; at <= 20; ++at) {
      std::string text(24, 'a');
      text.insert(at, special);
      const Json value = Json::array({text, text + text});
      const std::string written = job_text::write(value);
      EXPECT_EQ(written, jsonEncodeUtf8(value)) << at;
      const std::optional<Json> back = job_text::read(written);
      ASSERT_TRUE(back) << at;
      EXPECT_EQ(*back, value) << at;
    }
  // Raw controls and bad bytes inside a long string are refused wherever they stand.
  for (const char bad : {'\x01', '\x1f', '\n'})
    for (std::size_t at = 0; at <= 20; ++at) {
      std::string text = "[\"" + std::string(24, 'a') + "\"]";
      text.insert(2 + at, 1, bad);
      EXPECT_FALSE(job_text::read(text)) << at;
      EXPECT_FALSE(jsonTryParseStrict(text)) << at;
    }
}

}  // namespace
}  // namespace job_text_test
}  // namespace brelo::avbp
