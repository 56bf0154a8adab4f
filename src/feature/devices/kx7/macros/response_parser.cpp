#include "feature/devices/kx7/macros/response_parser.h"

#include <QRegularExpression>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/text_pattern.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kParserRulePattern = "pattern";
constexpr const char* kParserRuleJsonPath = "jsonPath";
}  // namespace

ResponseParser::ResponseParser(std::shared_ptr<VariableManager> variableManager)
    : m_variableManager(std::move(variableManager)) {}

void ResponseParser::parseAndUpdate(const QString& reply, const Json& rules) const {
  try {
    if (!rules.is_object()) return;
    for (const auto& [key, rule] : rules.items()) {
      if (!rule.is_object()) continue;
      JsonPtr value;
      const Json* path = recjson::field(rule, kParserRuleJsonPath);
      const Json* pattern = recjson::field(rule, kParserRulePattern);
      if (path) {
        value = _extractJsonValue(reply, jsonString(*path));
      } else if (pattern) {
        value = _extractRegexValue(reply, jsonString(*pattern));
      }
      if (!value) continue;
      const QString id = QString::fromStdString(key);
      if (!m_variableManager || !m_variableManager->contains(id)) continue;
      m_variableManager->setVariableValue(id, value);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error parsing response: ") + QString::fromUtf8(e.what()));
  }
}

JsonPtr ResponseParser::_extractRegexValue(const QString& reply, const QString& pattern) {
  // Rules are exact: case counts and a bad expression is an error, not text.
  const TextPatternMatch found =
      findTextPattern(reply, pattern, {.ignoreCase = false, .dotMatchesLineEnds = false, .plainTextFallback = false});
  if (found.invalidExpression) {
    debugLog(QStringLiteral("Error extracting regex value: ") + found.errorString);
    return nullptr;
  }
  if (found.captureCount < 1) {
    debugLog(QStringLiteral("Error extracting regex value: pattern has no group"));
    return nullptr;
  }
  if (!found.matched) return nullptr;
  const QRegularExpressionMatch& match = found.match;
  // A group that took no part in the match gives no value.
  if (match.capturedStart(1) < 0) return nullptr;
  return makeJsonPtr(Json(match.captured(1)));
}

JsonPtr ResponseParser::_extractJsonValue(const QString& reply, const QString& path) {
  try {
    Json current = jsonDecode(reply);
    if (!current.is_object()) return nullptr;
    for (const QString& key : path.split(QLatin1Char('.'))) {
      if (!current.is_object()) return nullptr;
      const auto it = current.find(key.toStdString());
      if (it == current.end()) return nullptr;
      Json next = *it;
      current = std::move(next);
    }
    if (current.is_null()) return nullptr;
    return makeJsonPtr(std::move(current));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error extracting JSON value: ") + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

}  // namespace brelo::kx7
