#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "feature/devices/kx7/components/text_control_logic.h"

namespace brelo::kx7 {
namespace text_control_logic_test {

namespace {

TEST(TextControlLogicTest, ShownTextFromTheVariableTheComponentOrThePlaceholder) {
  struct Case {
    const char* name;
    const char* text;
    bool bound;
    Json value;
    const char* shown;
  } cases[] = {
      {"empty, unbound", "", false, Json(nullptr), "Text"},
      {"blank, unbound", "   ", false, Json(nullptr), "Text"},
      {"static", "Lobby", false, Json(nullptr), "Lobby"},
      {"blank value", "Lobby", true, Json("  "), "Lobby"},
      {"null value", "Lobby", true, Json(nullptr), "Lobby"},
      {"text value", "Lobby", true, Json("On air"), "On air"},
      {"real value", "Lobby", true, Json(3.5), "3.5"},
      {"blank value over empty text", "", true, Json(""), "Text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextComponent t("t", QString::fromUtf8(c.text), 0, 0, 100, 24);
    LayoutVariablePtr v;
    if (c.bound) {
      t.variableId = "v";
      v = std::make_shared<LayoutVariable>("v", "V", VariableType::string, std::make_shared<Json>(c.value));
    }
    EXPECT_EQ(textControlShownText(t, v), QString::fromUtf8(c.shown));
  }
}

TEST(TextControlLogicTest, FontSizeAlignmentAndBox) {
  TextComponent t("t", "x", 0, 0, 0, -5);
  EXPECT_DOUBLE_EQ(textControlFontSize(t), 14.0);
  t.fontSize = 0;
  EXPECT_DOUBLE_EQ(textControlFontSize(t), 1.0);
  t.fontSize = 900;
  EXPECT_DOUBLE_EQ(textControlFontSize(t), 500.0);
  EXPECT_DOUBLE_EQ(textControlWidth(t), 100.0);
  EXPECT_DOUBLE_EQ(textControlHeight(t), 24.0);
  const std::pair<const char*, TextControlAlignment> alignments[] = {
      {"left", TextControlAlignment::left},   {"center", TextControlAlignment::center},
      {"right", TextControlAlignment::right}, {"Center", TextControlAlignment::left},
      {"", TextControlAlignment::left},
  };
  for (const auto& [text, expected] : alignments) {
    t.alignment = QString::fromLatin1(text);
    EXPECT_EQ(textControlAlignment(t), expected) << text;
  }
}

}  // namespace
}  // namespace text_control_logic_test
}  // namespace brelo::kx7
