#include "feature/devices/kx7/variables/variable_option_matching.h"

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace {
bool vomSameNumber(const NumberValue& a, const NumberValue& b) {
  if (a.isInt && b.isInt) return a.intValue == b.intValue;
  return a.toDouble() == b.toDouble();
}
}  // namespace

bool variableValueMatchesString(const Json* value, const QString& text, std::optional<VariableType> type) {
  if (!value || value->is_null() || text.isEmpty()) return false;
  if (type == VariableType::number) {
    if (const auto wanted = parseNumberText(text.trimmed())) {
      if (const auto n = jsonNumber(*value)) return vomSameNumber(*n, *wanted);
      if (const auto n = parseNumberText(valueText(*value).trimmed())) return vomSameNumber(*n, *wanted);
    }
  }
  return valueText(*value) == text;
}

bool variableValueMatchesString(const JsonPtr& value, const QString& text, std::optional<VariableType> type) {
  return variableValueMatchesString(value.get(), text, type);
}

std::optional<QString> matchVariableValueToOptionString(const std::optional<QString>& value, const QStringList& options,
                                                        std::optional<VariableType> type) {
  if (!value) return std::nullopt;
  if (options.contains(*value)) return value;
  if (type != VariableType::number) return std::nullopt;
  const auto wanted = parseNumberText(*value);
  if (!wanted) return std::nullopt;
  for (const QString& option : options) {
    if (const auto n = parseNumberText(option.trimmed()); n && vomSameNumber(*n, *wanted)) return option;
  }
  return std::nullopt;
}

qsizetype matchVariableValueToOptionIndex(const std::optional<QString>& value, const QStringList& options,
                                          std::optional<VariableType> type) {
  if (!value) return -1;
  const Json v = value->toStdString();
  for (qsizetype i = 0; i < options.size(); ++i) {
    if (variableValueMatchesString(&v, options[i], type)) return i;
  }
  return -1;
}

}  // namespace brelo::kx7
