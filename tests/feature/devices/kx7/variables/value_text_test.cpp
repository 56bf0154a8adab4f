#include "feature/devices/kx7/utils/value_text.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {
namespace value_text_test {

namespace {

TEST(NumberText, RealsInShortestRoundTripFormWithFraction) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {5.0, "5.0"},
      {2.5, "2.5"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789.125, "123456789.125"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},
      {1.5e22, "1.5e+22"},
      {-2e25, "-2e+25"},
      {0.000001, "0.000001"},
      {1.5e-7, "1.5e-7"},
      {1e-7, "1e-7"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.text;
    if (std::isfinite(c.value)) {
      EXPECT_EQ(numberText(c.value).toDouble(), c.value) << "round trip of " << c.text;
    }
  }
}

TEST(NumberText, IntsAndValueTextForms) {
  EXPECT_EQ(numberText(qint64(0)), "0");
  EXPECT_EQ(numberText(std::numeric_limits<qint64>::min()), "-9223372036854775808");
  EXPECT_EQ(numberText(NumberValue::ofInt(7)), "7");
  EXPECT_EQ(numberText(NumberValue::ofReal(7)), "7.0");

  struct Case {
    Json value;
    const char* text;
  };
  const Case cases[] = {
      {Json("plain"), "plain"},
      {Json(), "null"},
      {Json(true), "true"},
      {Json(false), "false"},
      {Json(42), "42"},
      {Json(6.0), "6.0"},
      {Json(18446744073709551615ull), "18446744073709551615"},
      {Json::array({10, 2.5, "a", nullptr}), "[10, 2.5, a, null]"},
      {Json::array(), "[]"},
      {Json::object({{"k", 1.0}, {"a", "b"}}), "{k: 1.0, a: b}"},
  };
  for (const Case& c : cases) EXPECT_EQ(valueText(c.value), QString::fromLatin1(c.text)) << c.text;
  EXPECT_EQ(valueText(JsonPtr()), "null");
}

TEST(NumberText, ParsesDecimalTextsOnly) {
  struct Case {
    const char* text;
    bool parses;
    bool isInt;
    double value;
  };
  const Case cases[] = {
      {"42", true, true, 42},
      {"  -7 ", true, true, -7},
      {"+3", true, true, 3},
      {"2.5", true, false, 2.5},
      {"2.", true, false, 2.0},
      {".5", true, false, 0.5},
      {"1e3", true, false, 1000},
      {"-1.5E-2", true, false, -0.015},
      {"99999999999999999999", true, false, 1e20},  // beyond 64 bits: a real
      {"", false, false, 0},
      {"abc", false, false, 0},
      {"1,5", false, false, 0},
      {"1e", false, false, 0},
      {".", false, false, 0},
      {"-", false, false, 0},
      {"NaN", false, false, 0},
      {"Infinity", false, false, 0},
      {"1e999", false, false, 0},
      {"0x10", false, false, 0},
  };
  for (const Case& c : cases) {
    const auto n = parseNumberText(QString::fromLatin1(c.text));
    ASSERT_EQ(n.has_value(), c.parses) << c.text;
    if (!n) continue;
    EXPECT_EQ(n->isInt, c.isInt) << c.text;
    EXPECT_DOUBLE_EQ(n->toDouble(), c.value) << c.text;
  }
}

// The layout records turn values into text by the same rule (override maps,
// texts read from JSON).
TEST(ValueText, LayoutRecordsUseTheSameRule) {
  LayoutCommand::CustomArgs args;
  args.id = QStringLiteral("c1");
  const LayoutCommandPtr base = LayoutCommand::custom(args);
  struct Case {
    Json value;
    const char* text;
  };
  const Case cases[] = {{Json(5.0), "5.0"}, {Json(1e16), "10000000000000000.0"}, {Json(12), "12"},
                        {Json::parse("[1, 2.5]"), "[1, 2.5]"}, {Json(true), "true"}};
  for (const Case& c : cases) {
    const LayoutCommandPtr changed = LayoutCommand::applyOverrides(base, Json{{"target", c.value}});
    ASSERT_TRUE(changed->target);
    EXPECT_EQ(*changed->target, QString::fromLatin1(c.text));
    EXPECT_EQ(*changed->target, valueText(c.value));
  }
}

}  // namespace
}  // namespace value_text_test
}  // namespace brelo::kx7
