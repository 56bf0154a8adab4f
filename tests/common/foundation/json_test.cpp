#include <random>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"

using brelo::Json;
using brelo::jsonDecode;
using brelo::jsonEncode;

namespace json_test {

namespace {

struct DecodeCase {
  const char* name;
  const char* text;
  const char* expectedCompact;
};

class JsonDecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(JsonDecodeCases, CleansOnlyOutsideStrings) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(jsonEncode(jsonDecode(QString::fromUtf8(c.text))).toStdString(), c.expectedCompact) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lenient, JsonDecodeCases,
    ::testing::Values(
        DecodeCase{"multi-line with trailing commas", "{\n  \"a\": [1, 2, 3,\n ],\n  \"b\": {\"c\": true,},\n}",
                   R"({"a":[1,2,3],"b":{"c":true}})"},
        DecodeCase{"blanks inside strings stay", R"({"name": "Board  Room "})", R"({"name":"Board  Room "})"},
        DecodeCase{"escaped quote keeps the blanks after it", R"({"t": "say \"hi there\" now"})",
                   R"({"t":"say \"hi there\" now"})"},
        DecodeCase{"comma-brace inside a string is content", R"({"t": "a, }", "u": "b,\n]"})", R"({"t":"a, }","u":"b,\n]"})"},
        DecodeCase{"backslash at the end of a string", R"({"p": "C:\\", "q": 1})", R"({"p":"C:\\","q":1})"},
        DecodeCase{"byte-order mark before the text", "\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},
        DecodeCase{"form feed and vertical tab are layout", "{\f\"a\":\v1}", R"({"a":1})"},
        DecodeCase{"a form feed inside a string is content", "[\"a\\fb\"]", "[\"a\\fb\"]"},
        DecodeCase{"key order is kept", R"({"z":1,"a":2,"m":3})", R"({"z":1,"a":2,"m":3})"},
        DecodeCase{"integers stay integers, reals stay reals", "[1, 1.0, -2, 3.5e2]", "[1,1.0,-2,350.0]"},
        DecodeCase{"non-ASCII text as it is", "[\"Grüße – 会議室\"]", "[\"Grüße – 会議室\"]"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(JsonDecode, BlankTextGivesEmptyTextAndNonTextPassesThrough) {
  EXPECT_EQ(jsonDecode(QString(" \n\t ")), Json(""));
  EXPECT_EQ(jsonDecode(QString()), Json(""));
  const Json map = {{"a", 1}};
  EXPECT_EQ(jsonDecode(map), map);
  EXPECT_EQ(jsonDecode(Json("{\"b\": 2,}")), Json({{"b", 2}}));
}

TEST(JsonDecode, InvalidTextRaisesAndLogs) {
  brelo::DebugLog::clearRecent();
  for (const char* bad : {"{", "{\"a\":}", "nope", "[1,,]", "{\"a\":1}}", "\"unterminated"}) {
    try {
      jsonDecode(QString(bad));
      ADD_FAILURE() << "no error for " << bad;
    } catch (const brelo::JsonError& e) {
      EXPECT_TRUE(std::string(e.what()).rfind("Failed to decode JSON: ", 0) == 0) << e.what();
    }
  }
  EXPECT_TRUE(brelo::DebugLog::contains("Failed to decode JSON: "));
}

TEST(JsonEncode, CompactAndRefusesValuesWithoutJsonForm) {
  Json v = Json::parse(R"({ "a" : [ 1 , 2 ], "b" : { "c" : "x y" } })");
  EXPECT_EQ(jsonEncode(v), QString(R"({"a":[1,2],"b":{"c":"x y"}})"));
  EXPECT_THROW(jsonEncode(Json(std::nan(""))), brelo::JsonError);
  EXPECT_THROW(jsonEncode(Json({{"x", Json::array({1, INFINITY})}})), brelo::JsonError);
  EXPECT_THROW(jsonEncode(Json(std::string("\xff\xfe"))), brelo::JsonError);
}

TEST(JsonQString, ConvertsBothWays) {
  Json j = QString("Grüße");
  EXPECT_EQ(j.get<std::string>(), "Grüße");
  EXPECT_EQ(j.get<QString>(), QString("Grüße"));
  Json list = QStringList{"a", "b"};
  EXPECT_EQ(list.dump(), R"(["a","b"])");
  EXPECT_EQ(list.get<QStringList>(), (QStringList{"a", "b"}));
}

// Random documents written with random layout (blanks, line breaks, trailing
// commas outside strings) must read back to the same value; random bytes must
// only ever raise JsonError.
class JsonFuzz {
 public:
  explicit JsonFuzz(unsigned seed) : m_rng(seed) {}

  Json value(int depth) {
    switch (pick(depth > 3 ? 4 : 6)) {
      case 0: return Json(int(m_rng() % 2000) - 1000);
      case 1: return Json(double(m_rng() % 10000) / 8.0 + 0.5);
      case 2: return Json(text());
      case 3: return Json(pick(2) == 0);
      case 4: {
        Json a = Json::array();
        for (int i = pick(4); i > 0; --i) a.push_back(value(depth + 1));
        return a;
      }
      default: {
        Json o = Json::object();
        for (int i = pick(4); i > 0; --i) o[text()] = value(depth + 1);
        return o;
      }
    }
  }

  std::string layout(const Json& v) {
    std::string out;
    write(v, out);
    return out;
  }

  std::string bytes() {
    static const char alphabet[] = "{}[],:\"\\ \n\tabc123.-eE";
    std::string s;
    for (int i = pick(40); i > 0; --i) s.push_back(alphabet[pick(sizeof(alphabet) - 1)]);
    return s;
  }

 private:
  int pick(int n) { return int(m_rng() % unsigned(n)); }

  std::string text() {
    static const char* parts[] = {"a", " ", ",", "}", "]", "\\\"", "\\\\", "\\n", "é", "x y", ", }", "\\t"};
    std::string s;
    for (int i = pick(5); i > 0; --i) s += parts[pick(12)];
    // Build the real string value from its escaped form.
    return Json::parse("\"" + s + "\"").get<std::string>();
  }

  std::string ws() {
    static const char* spaces[] = {"", " ", "\n", "\t", "  \r\n "};
    return spaces[pick(5)];
  }

  void write(const Json& v, std::string& out) {
    out += ws();
    if (v.is_array() || v.is_object()) {
      const bool obj = v.is_object();
      out += obj ? "{" : "[";
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ",";
        first = false;
        out += ws();
        if (obj) out += Json(it.key()).dump() + ws() + ":";
        write(it.value(), out);
      }
      if (!v.empty() && pick(2) == 0) out += ws() + ",";
      out += ws() + (obj ? "}" : "]");
    } else {
      out += v.dump();
    }
    out += ws();
  }

  std::mt19937 m_rng;
};

TEST(JsonDecodeFuzz, RandomLayoutReadsBackAndBadBytesOnlyRaise) {
  brelo::DebugLog::setEcho(false);
  JsonFuzz fuzz(20261215);
  for (int i = 0; i < 3000; ++i) {
    const Json v = fuzz.value(0);
    const std::string text = fuzz.layout(v);
    ASSERT_EQ(jsonDecode(std::string_view(text)), v) << text;
  }
  for (int i = 0; i < 3000; ++i) {
    const std::string junk = fuzz.bytes();
    try {
      jsonDecode(std::string_view(junk));
    } catch (const brelo::JsonError&) {
    }
  }
}

}  // namespace

}  // namespace json_test
