#include "feature/devices/kx7/components/text_control_logic.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

QString textControlShownText(const TextComponent& c, const LayoutVariablePtr& variable) {
  QString shown = c.text;
  if (variable && c.variableId && !c.variableId->isEmpty()) {
    const JsonPtr& value = variable->value();
    if (value && !value->is_null()) {
      const QString text = valueText(*value);
      if (!text.trimmed().isEmpty()) shown = text;
    }
  }
  if (shown.trimmed().isEmpty()) return QString::fromLatin1(kTextPlaceholder);
  return shown;
}

double textControlFontSize(const TextComponent& c) {
  const double size = c.fontSize && std::isfinite(*c.fontSize) ? *c.fontSize : kTextDefaultFontSize;
  return std::clamp(size, kTextMinFontSize, kTextMaxFontSize);
}

TextControlAlignment textControlAlignment(const TextComponent& c) {
  if (c.alignment == QStringLiteral("center")) return TextControlAlignment::center;
  if (c.alignment == QStringLiteral("right")) return TextControlAlignment::right;
  return TextControlAlignment::left;
}

double textControlWidth(const TextComponent& c) { return c.width > 0 ? c.width : kTextFallbackWidth; }
double textControlHeight(const TextComponent& c) { return c.height > 0 ? c.height : kTextFallbackHeight; }

}  // namespace brelo::kx7
