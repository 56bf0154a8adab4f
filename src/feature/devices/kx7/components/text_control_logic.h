#pragma once
// What a text control shows and how: the bound variable's value or the
// component's own text, the font size limits, the alignment and the box.
#include <QString>

#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

inline constexpr const char* kTextPlaceholder = "Text";
inline constexpr double kTextDefaultFontSize = 14.0;
inline constexpr double kTextMinFontSize = 1.0;
inline constexpr double kTextMaxFontSize = 500.0;
inline constexpr double kTextFallbackWidth = 100.0;
inline constexpr double kTextFallbackHeight = 24.0;

enum class TextControlAlignment { left, center, right };

// The variable's value as text when it holds a non-blank one, else the
// component's text; "Text" when that is blank too.
QString textControlShownText(const TextComponent& component, const LayoutVariablePtr& variable);
// `fontSize`, else 14, limited to 1..500.
double textControlFontSize(const TextComponent& component);
// Exactly "center" or "right"; anything else (also "Center") is left.
TextControlAlignment textControlAlignment(const TextComponent& component);
// A width or height that is not above 0 becomes 100 or 24.
double textControlWidth(const TextComponent& component);
double textControlHeight(const TextComponent& component);

}  // namespace brelo::kx7
