#include <gtest/gtest.h>

#include "common/text_pattern.h"

using brelo::findTextPattern;
using brelo::TextPatternOptions;

namespace text_pattern_test {

namespace {

constexpr TextPatternOptions kTrigger{.ignoreCase = true, .dotMatchesLineEnds = false, .plainTextFallback = true};
constexpr TextPatternOptions kWait{.ignoreCase = true, .dotMatchesLineEnds = true, .plainTextFallback = true};
constexpr TextPatternOptions kRule{.ignoreCase = false, .dotMatchesLineEnds = false, .plainTextFallback = false};

struct PatternCase {
  const char* name;
  TextPatternOptions options;
  const char* text;
  const char* pattern;
  bool matched;
  bool invalid;
};

class TextPatternCases : public ::testing::TestWithParam<PatternCase> {};

TEST_P(TextPatternCases, MatchesAsTheCallerAsks) {
  const PatternCase& c = GetParam();
  const auto found = findTextPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.options);
  EXPECT_EQ(found.matched, c.matched) << c.name;
  EXPECT_EQ(found.invalidExpression, c.invalid) << c.name;
  if (c.invalid) {
    EXPECT_FALSE(found.errorString.isEmpty()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, TextPatternCases,
    ::testing::Values(
        PatternCase{"trigger ignores case", kTrigger, "Please LOGIN: ", "login:", true, false},
        PatternCase{"trigger dot stops at a line end", kTrigger, "user\nname", "user.name", false, false},
        PatternCase{"wait dot crosses line ends", kWait, "user\nname", "user.name", true, false},
        PatternCase{"bad expression found as text ignoring case", kTrigger, "a [X b", "[x", true, true},
        PatternCase{"bad expression missing as text", kWait, "a b", "[", false, true},
        PatternCase{"rule keeps case", kRule, "VOL=42", "vol=(\\d+)", false, false},
        PatternCase{"rule with matching case", kRule, "vol=42", "vol=(\\d+)", true, false},
        PatternCase{"rule never reads a bad expression as text", kRule, "a ( b", "(", false, true},
        PatternCase{"fallback keeps case when asked to",
                    {.ignoreCase = false, .dotMatchesLineEnds = false, .plainTextFallback = true}, "a [X", "[x",
                    false, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextPattern, GivesTheFirstMatchAndItsGroups) {
  const auto found = findTextPattern(QStringLiteral("VOL=42\r\nvol=7"), QStringLiteral("vol=(\\d+)"), kWait);
  ASSERT_TRUE(found.matched);
  EXPECT_EQ(found.captureCount, 1);
  EXPECT_EQ(found.match.captured(1), QStringLiteral("42"));
  const auto noGroup = findTextPattern(QStringLiteral("System Ready"), QStringLiteral("ready"), kWait);
  EXPECT_EQ(noGroup.captureCount, 0);
  EXPECT_EQ(noGroup.match.captured(0), QStringLiteral("Ready"));
}

}  // namespace

}  // namespace text_pattern_test
