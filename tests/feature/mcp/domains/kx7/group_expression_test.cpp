#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/mcp/domains/kx7/group_expression.h"

namespace brelo::mcp {
namespace group_expression_test {

// Named, not anonymous: the unity build joins these files.
namespace group_expression_test {

// What an "expression" mapping puts into the payload for an index.
QString expressionText(const char* expression, qint64 index) {
  const Json mapping{{"operationType", "expression"}, {"expression", expression}};
  return kx7::valueText(_applyIndexMappingOperation(mapping, index, Json::object()));
}

TEST(GroupExpression, ExpressionMappingsGiveTheirTexts) {
  struct Case {
    const char* expression;
    qint64 index;
    const char* text;
  };
  const Case cases[] = {
      {"index+1", 4, "5"},
      {"10-index", 3, "7"},
      {"index*2", 3, "6"},
      {"index * 2", 3, "6"},
      {"index/2", 3, "1.5"},
      {"index/2", 4, "2.0"},
      {"(index+1)*2", 2, "6"},
      {"-index+5", 3, "2"},
      {"2*-index", 3, "-6"},
      {"index/0", 3, "Infinity"},
      {"-index/0", 3, "-Infinity"},
      {"0/0", 3, "NaN"},
      {"2*(index-(1+1))", 5, "6"},
      {"1+2*3-4", 0, "3"},
      {"8/4/2", 0, "1.0"},
      {"1.5+1.5", 0, "3.0"},
      // Failures fall back to the index.
      {"idx+1", 2, "2"},
      {"(index+1", 2, "2"},
      {"index-5-1", 2, "2"},
      {"index*x", 2, "2"},
      {"", 7, "7"},
      {"1..2+1", 4, "4"},
      {"index\t+1", 4, "4"},
      {"index+", 4, "4"},
      {"*index", 4, "4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expressionText(c.expression, c.index), QString::fromLatin1(c.text))
        << c.expression << " at " << c.index;
}

// Client-made layouts may hold anything: every hostile text answers the
// index (or a number), never an exception out of the mapping or a crash.
TEST(GroupExpression, HostileExpressionsFallBackToTheIndex) {
  const std::string deep = std::string(20000, '(') + "index" + std::string(20000, ')');
  EXPECT_EQ(expressionText(deep.c_str(), 3), "3");
  const std::string nested = std::string(500, '(') + "1+index" + std::string(500, ')');
  EXPECT_EQ(expressionText(nested.c_str(), 3), "4");
  const std::string unbalanced = std::string(3000, ')') + "index" + std::string(3000, '(');
  EXPECT_EQ(expressionText(unbalanced.c_str(), 3), "3");

  // Integer overflow is refused rather than wrapped.
  EXPECT_EQ(expressionText("9223372036854775807+index", 1), "1");
  EXPECT_EQ(expressionText("9223372036854775807*index", 2), "2");
  EXPECT_EQ(expressionText("-9223372036854775807-index", 2), "2");
  // A literal past 64 bits is read as a real; one past the real range fails.
  EXPECT_EQ(expressionText("99999999999999999999+index", 1), "100000000000000000000.0");
  const std::string huge = std::string(400, '9') + "+index";
  EXPECT_EQ(expressionText(huge.c_str(), 5), "5");
  // Results in exponent form cannot be operands again.
  EXPECT_EQ(expressionText("1000000000000000000000.0*10+index", 6), "6");

  const std::string longSum = [] {
    std::string s = "index";
    for (int i = 0; i < 5000; ++i) s += "+1";
    return s;
  }();
  EXPECT_EQ(expressionText(longSum.c_str(), 9), "9");
}

TEST(GroupExpression, EvaluatorKeepsIntegersAndReals) {
  const kx7::NumberValue six = _evaluateSimpleExpression(QStringLiteral("(1+2)*2"));
  EXPECT_TRUE(six.isInt);
  EXPECT_EQ(six.intValue, 6);
  const kx7::NumberValue two = _evaluateSimpleExpression(QStringLiteral("4/2"));
  EXPECT_FALSE(two.isInt);
  EXPECT_EQ(two.realValue, 2.0);
  EXPECT_EQ(_evaluateSimpleExpression(QStringLiteral("-7")).intValue, -7);
  for (const char* bad : {"", "abc", "1 +", "(", "1-2-3", "--1"})
    EXPECT_THROW(_evaluateSimpleExpression(QString::fromLatin1(bad)), std::runtime_error) << bad;
}

TEST(GroupExpression, OperandExtraction) {
  struct Case {
    const char* text;
    qsizetype op;
    ExpressionOperandSide side;
    qint64 value;
    qsizetype start;
    qsizetype end;
  };
  const auto L = ExpressionOperandSide::left;
  const auto R = ExpressionOperandSide::right;
  const Case cases[] = {
      {"12+34", 2, L, 12, 0, 2},   {"12+34", 2, R, 34, 3, 5},  {"-3+1", 2, L, -3, 0, 2},
      {"5-3*2", 3, L, 3, 2, 3},    {"2*-3", 1, R, -3, 2, 4},   {"(7*2", 2, L, 7, 1, 2},
      {"1+-8-1", 1, R, -8, 2, 4},
  };
  for (const Case& c : cases) {
    const ExpressionOperand got = _extractNumber(QString::fromLatin1(c.text), c.op, c.side);
    EXPECT_TRUE(got.value.isInt) << c.text;
    EXPECT_EQ(got.value.intValue, c.value) << c.text;
    EXPECT_EQ(got.start, c.start) << c.text;
    EXPECT_EQ(got.end, c.end) << c.text;
  }
  const ExpressionOperand real = _extractNumber(QStringLiteral("1.5*2"), 3, L);
  EXPECT_FALSE(real.value.isInt);
  EXPECT_EQ(real.value.realValue, 1.5);
  EXPECT_THROW(_extractNumber(QStringLiteral("x*2"), 1, L), std::runtime_error);
  EXPECT_THROW(_extractNumber(QStringLiteral("2*"), 1, R), std::runtime_error);
  EXPECT_THROW(_extractNumber(QStringLiteral("1.2.3*2"), 5, L), std::runtime_error);
}

TEST(GroupExpression, IndexMappingOperations) {
  const Json layout = Json::parse(R"({"variables": [
      {"id": "levels", "value": [10, 20, 30]}, {"id": "names", "value": ["a", "b"]}, {"id": "flat", "value": 5}]})");
  struct Case {
    const char* mapping;
    qint64 index;
    const char* text;
  };
  const Case cases[] = {
      {R"({})", 4, "4"},
      {R"({"operationType": "direct"})", 4, "4"},
      {R"({"operationType": "offset", "offset": 1.7})", 0, "1"},
      {R"({"operationType": "offset", "offset": -2})", 5, "3"},
      {R"({"operationType": "offset"})", 5, "5"},
      {R"({"operationType": "offset", "offset": 1e300})", 5, "9223372036854775807"},
      {R"({"operationType": "multiply", "multiplier": 1.5})", 3, "4"},
      {R"({"operationType": "multiply"})", 3, "3"},
      {R"({"operationType": "lookup", "lookupVariableId": "levels", "offset": 1})", 1, "21.0"},
      {R"({"operationType": "lookup", "lookupVariableId": "levels"})", 2, "30"},
      {R"({"operationType": "lookup", "lookupVariableId": "levels", "multiplier": 2})", 0, "20.0"},
      {R"({"operationType": "lookup", "lookupVariableId": "levels"})", 3, "3"},
      {R"({"operationType": "lookup", "lookupVariableId": "levels"})", -1, "-1"},
      {R"({"operationType": "lookup", "lookupVariableId": "flat"})", 1, "1"},
      {R"({"operationType": "lookup", "lookupVariableId": "nope"})", 1, "1"},
      {R"({"operationType": "lookup", "lookupVariableId": "names", "offset": 1})", 1, "b"},
      {R"({"operationType": "listLookup", "listValues": "A|B|C"})", 1, "B"},
      {R"({"operationType": "listLookup", "listValues": "A|B|C"})", 3, ""},
      {R"({"operationType": "listLookup", "listValues": "A|| C"})", 2, " C"},
      {R"({"operationType": "listLookup", "listValues": ""})", 2, "2"},
      {R"({"operationType": "listLookup"})", 2, "2"},
      {R"({"operationType": "expression"})", 2, "2"},
      {R"({"operationType": "expression", "expression": 5})", 2, "2"},
      // Operation names are exact: another letter case is no operation.
      {R"({"operationType": "Offset", "offset": 5})", 2, "2"},
      {R"({"operationType": "listlookup", "listValues": "A|B|C"})", 1, "1"},
      {R"({"operationType": "spin"})", 2, "2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kx7::valueText(_applyIndexMappingOperation(Json::parse(c.mapping), c.index, layout)),
              QString::fromUtf8(c.text))
        << c.mapping << " at " << c.index;
  // A text where a number belongs is a broken layout, not a fallback.
  EXPECT_THROW(_applyIndexMappingOperation(Json::parse(R"({"operationType": "offset", "offset": "1"})"), 1, layout),
               std::exception);
}

}  // namespace group_expression_test
}  // namespace group_expression_test
}  // namespace brelo::mcp
