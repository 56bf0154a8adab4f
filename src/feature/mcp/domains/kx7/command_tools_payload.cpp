#include "feature/mcp/domains/kx7/command_tools_payload.h"

#include <algorithm>
#include <memory>

#include <QRegularExpression>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {

namespace {

const Json* commandPayloadMember(const Json& command, const char* key) {
  if (!command.is_object()) return nullptr;
  const auto it = command.find(key);
  return it == command.end() ? nullptr : &*it;
}

}  // namespace

QString _commandPayloadEcho(const Json& command) {
  const Json* text = commandPayloadMember(command, "payloadString");
  if (text && text->is_string() && !text->get_ref<const std::string&>().empty()) return jsonString(*text);
  const Json* payload = commandPayloadMember(command, "payload");
  if (!payload || payload->is_null()) return QString();
  if (payload->is_string()) return jsonString(*payload);
  return _valueText(*payload);
}

Json _commandPayloadWire(const Json& command) {
  const Json* payload = commandPayloadMember(command, "payload");
  if (!payload || payload->is_null()) return nullptr;
  if (payload->is_array()) return *payload;
  const QString echo = _commandPayloadEcho(command);
  const QString text = payload->is_string() ? jsonString(*payload) : _valueText(*payload);
  if (text == echo) return nullptr;
  return payload->is_string() ? *payload : Json(text.toStdString());
}

QStringList _commandPlaceholderNames(const QString& text) {
  static const QRegularExpression token(QStringLiteral("\\{\\{([^}]*)\\}\\}"));
  QStringList names;
  for (auto it = token.globalMatch(text); it.hasNext();) names << it.next().captured(1);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<qint64> _parseBytesSent(const QString& report) {
  static const QRegularExpression sent(QStringLiteral("(\\d+)\\s+bytes sent"));
  const QRegularExpressionMatch m = sent.match(report);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 n = m.captured(1).toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

void _assertPreviewPattern(const std::optional<QString>& pattern, const QString& payloadEcho) {
  if (!pattern || pattern->isEmpty()) return;
  const QRegularExpression re(*pattern);
  // An invalid pattern fails in the shared check with its own code.
  if (!re.isValid()) _assertExpectedPattern(pattern, payloadEcho, std::nullopt);
  if (re.match(QStringView(payloadEcho).left(kExpectedPatternSubjectLimit)).hasMatch()) return;
  auto details = std::make_shared<Json>(
      Json{{"pattern", pattern->toStdString()}, {"responseBody", ""}, {"payloadEcho", payloadEcho.toStdString()}});
  throw McpToolException(QStringLiteral("expected_pattern did not match. pattern=") + *pattern +
                             QStringLiteral(" responseBody=(empty) payloadEcho=") + payloadEcho,
                         QStringLiteral("expected_pattern_mismatch"), details);
}

}  // namespace brelo::mcp
