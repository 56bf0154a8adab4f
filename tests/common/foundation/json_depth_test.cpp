#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "common/json_read.h"

using brelo::Json;

namespace json_depth_test {

namespace {

// `levels` nested arrays, or objects under the key "k", around the number 1.
std::string nestedText(int levels, bool objects) {
  std::string out;
  out.reserve(size_t(levels) * 6 + 1);
  for (int i = 0; i < levels; ++i) out += objects ? "{\"k\":" : "[";
  out += "1";
  for (int i = 0; i < levels; ++i) out += objects ? "}" : "]";
  return out;
}

// Built by moves only: no copy of the deep value is ever made.
Json nestedValue(int levels) {
  Json v = 1;
  for (int i = 0; i < levels; ++i) {
    Json a = Json::array();
    a.push_back(std::move(v));
    v = std::move(a);
  }
  return v;
}

struct DepthCase {
  int levels;
  bool objects;
  bool accepted;
};

class JsonDepthCases : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepthCases, EveryParserTakesUpToTheLimitAndRefusesDeeperCleanly) {
  const DepthCase& c = GetParam();
  const std::string text = nestedText(c.levels, c.objects);
  EXPECT_EQ(brelo::jsonTextNestsDeeperThan(text), !c.accepted);
  EXPECT_EQ(brelo::jsonTryParseStrict(text).has_value(), c.accepted);
  if (c.accepted) {
    const Json strict = brelo::jsonParseStrict(text);
    // Decoding and writing again gives the same text at the limit.
    EXPECT_EQ(brelo::jsonEncodeUtf8(brelo::jsonDecode(std::string_view(text))), text);
    EXPECT_EQ(brelo::jsonEncodeUtf8(strict), text);
    return;
  }
  try {
    brelo::jsonParseStrict(text, "Failed to read it");
    ADD_FAILURE() << "strict parse took " << c.levels << " levels";
  } catch (const brelo::JsonError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to read it: nesting deeper than 512 levels");
  }
  try {
    brelo::jsonDecode(std::string_view(text));
    ADD_FAILURE() << "lenient decode took " << c.levels << " levels";
  } catch (const brelo::JsonError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to decode JSON: nesting deeper than 512 levels");
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, JsonDepthCases,
                         ::testing::Values(DepthCase{511, false, true}, DepthCase{512, false, true},
                                           DepthCase{513, false, false}, DepthCase{512, true, true},
                                           DepthCase{513, true, false}, DepthCase{60000, true, false},
                                           DepthCase{200000, false, false}));

TEST(JsonDepth, BracketsInsideStringsDoNotCount) {
  const std::string deepLookingText = "{\"t\":\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"}";
  EXPECT_FALSE(brelo::jsonTextNestsDeeperThan(deepLookingText));
  EXPECT_EQ(brelo::jsonParseStrict(deepLookingText)["t"].get<std::string>().size(), 4001u);
  // Closing brackets without openers never make room for more depth.
  EXPECT_TRUE(brelo::jsonTextNestsDeeperThan(std::string(100, ']') + nestedText(513, false)));
}

TEST(JsonDepth, ValueDepthIsMeasuredWithoutRecursion) {
  EXPECT_FALSE(brelo::jsonNestsDeeperThan(Json(5), 0));
  EXPECT_TRUE(brelo::jsonNestsDeeperThan(Json::array(), 0));
  EXPECT_FALSE(brelo::jsonNestsDeeperThan(nestedValue(256)));
  EXPECT_TRUE(brelo::jsonNestsDeeperThan(nestedValue(257)));
  const Json deep = nestedValue(100000);
  EXPECT_TRUE(brelo::jsonNestsDeeperThan(deep));
  // Writing such a value is refused before the writer recurses.
  try {
    brelo::jsonEncodeUtf8(deep);
    ADD_FAILURE() << "a 100000-level value was written";
  } catch (const brelo::JsonError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to encode JSON: nesting deeper than 512 levels");
  }
  EXPECT_EQ(brelo::jsonEncodeUtf8(nestedValue(512)), nestedText(512, false));
}

TEST(JsonDepth, WalkParserTakesAnyDepth) {
  const Json deep = brelo::jsonParseStrictForWalk(nestedText(100000, false));
  EXPECT_TRUE(deep.is_array());
  EXPECT_THROW(brelo::jsonParseStrictForWalk("[1,"), brelo::JsonError);
}

struct IntCase {
  const char* text;
  std::optional<std::int64_t> expected;
};

TEST(JsonInt64, OnlyIntegersOfTheSigned64BitRange) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (const IntCase& c : {IntCase{"9223372036854775807", kMax}, IntCase{"9223372036854775808", std::nullopt},
                           IntCase{"18446744073709551615", std::nullopt}, IntCase{"-9223372036854775808", kMin},
                           IntCase{"1e20", std::nullopt}, IntCase{"1.5", std::nullopt}, IntCase{"2.0", std::nullopt},
                           IntCase{"\"12\"", std::nullopt}, IntCase{"null", std::nullopt}, IntCase{"0", 0},
                           IntCase{"-1", -1}}) {
    EXPECT_EQ(brelo::jsonInt64(brelo::jsonParseStrict(c.text)), c.expected) << c.text;
  }
}

}  // namespace

}  // namespace json_depth_test
