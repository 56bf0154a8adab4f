#include "feature/devices/kx7/variables/variable_option_matching.h"

#include <gtest/gtest.h>

#include "common/json.h"

namespace brelo::kx7 {
namespace variable_option_matching_test {

namespace {

constexpr auto kNum = VariableType::number;
constexpr auto kStr = VariableType::string;

TEST(VariableValueMatchesString, Table) {
  struct Case {
    Json value;
    const char* text;
    std::optional<VariableType> type;
    bool matches;
  };
  const Case cases[] = {
      {nullptr, "x", kStr, false},
      {"", "", kStr, false},
      {"a", "a", kStr, true},
      {"a", "a ", kStr, false},
      {1, "1.0", kNum, true},
      {1.0, " 1 ", kNum, true},
      {2.5, "2.50", kNum, true},
      {3, "4", kNum, false},
      {" 5 ", "5.0", kNum, true},     // text value parsed
      {"abc", "abc", kNum, true},     // value not a number: exact text decides
      {"abc", "5", kNum, false},
      {1, "1.0", kStr, false},        // only number variables compare numbers
      {1, "1", std::nullopt, true},
      {true, "true", std::nullopt, true},
      {1.0, "1.0", std::nullopt, true},
      {1.0, "1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(variableValueMatchesString(&c.value, QString::fromLatin1(c.text), c.type), c.matches)
        << c.value.dump() << " vs '" << c.text << "'";
  }
  EXPECT_FALSE(variableValueMatchesString(JsonPtr(), "x", kStr));
}

TEST(MatchVariableValueToOption, StringsAndIndexes) {
  EXPECT_EQ(matchVariableValueToOptionString(QString("2"), {"1.0", "2.0"}, kNum), "2.0");
  EXPECT_EQ(matchVariableValueToOptionString(QString("2"), {"1.0", "2.0"}, kStr), std::nullopt);
  EXPECT_EQ(matchVariableValueToOptionString(QString("2"), {" 2 ", "2"}, kNum), "2");  // exact text first
  EXPECT_EQ(matchVariableValueToOptionString(QString("2"), {" 2.0 ", "2"}, std::nullopt), "2");
  EXPECT_EQ(matchVariableValueToOptionString(QString("2"), {"x", " 2.0 "}, kNum), " 2.0 ");  // untrimmed
  EXPECT_EQ(matchVariableValueToOptionString(std::nullopt, {"a"}, kStr), std::nullopt);
  EXPECT_EQ(matchVariableValueToOptionString(QString("x"), {"a"}, kNum), std::nullopt);

  EXPECT_EQ(matchVariableValueToOptionIndex(QString("5"), {"a", " 5 "}, kNum), 1);
  EXPECT_EQ(matchVariableValueToOptionIndex(QString("5"), {"a", " 5 "}, kStr), -1);
  EXPECT_EQ(matchVariableValueToOptionIndex(QString("b"), {"a", "b", "b"}, kStr), 1);
  EXPECT_EQ(matchVariableValueToOptionIndex(std::nullopt, {"a"}, kStr), -1);
  EXPECT_EQ(matchVariableValueToOptionIndex(QString(""), {""}, kStr), -1);
}

}  // namespace
}  // namespace variable_option_matching_test
}  // namespace brelo::kx7
