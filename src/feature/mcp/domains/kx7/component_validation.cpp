#include "feature/mcp/domains/kx7/component_validation.h"

#include <cmath>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/mcp_arguments.h"

namespace brelo::mcp {

namespace {

constexpr const char* kValidTypeMustBe = "Component \"type\" must be one of: ";
constexpr const char* kValidPlaceholder =
    "type \"placeholder\" is rejected on add — it deserializes as an on-screen Broken control. Use type \"text\" "
    "for static notes.";
constexpr const char* kValidNumber = "Component \"%1\" must be a number (got: %2)";
constexpr const char* kValidSize = "Component width/height must be > 0";
constexpr const char* kValidDropdownOptions =
    "Dropdown \"%1\" requires a non-empty \"options\" array (wire/command values). Prefer parallel "
    "\"displayLabels\" of the same length for friendly UI text.";
constexpr const char* kValidDisplayLabelsList = "Dropdown \"displayLabels\" must be an array parallel to options";
constexpr const char* kValidDisplayLabelsLength = "Dropdown \"displayLabels\" length (%1) must match options (%2)";
constexpr const char* kValidCommandId = "Command \"id\" is required (string)";
constexpr const char* kValidCommandName = "Command \"name\" is required (string)";
constexpr const char* kValidCommandType = "Command \"type\" must be a string (device|custom)";
constexpr const char* kValidProtocolMustBe = "Command \"protocol\" must be one of: ";
constexpr const char* kValidNeedsPort = " command needs a \"port\"";
constexpr const char* kValidPortInteger = "Command \"port\" must be an integer (got: %1) — send 80, not 80.0";
constexpr const char* kValidPortWhole = ": \"port\" must be a whole number (got: ";
constexpr const char* kValidPortNotInteger = ": \"port\" must be an integer (got: ";

// Absent keys read as null.
const Json& validField(const Json& object, const char* key) {
  static const Json none;
  if (!object.is_object()) return none;
  auto it = object.find(key);
  return it == object.end() ? none : *it;
}

bool validNonEmptyText(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

template <std::size_t N>
QString validJoined(const char* const (&names)[N]) {
  QStringList out;
  for (const char* n : names) out.push_back(QLatin1String(n));
  return out.join(QStringLiteral(", "));
}

template <std::size_t N>
bool validOneOf(const Json& v, const char* const (&names)[N]) {
  if (!v.is_string()) return false;
  for (const char* n : names) {
    if (v.get_ref<const std::string&>() == n) return true;
  }
  return false;
}

}  // namespace

std::optional<QString> _validateComponentJson(const Json& component) {
  const Json& type = validField(component, "type");
  if (!validOneOf(type, kComponentTypes)) {
    return QLatin1String(kValidTypeMustBe) + validJoined(kComponentTypes) + QStringLiteral(" (got: ") +
           _valueText(type) + QLatin1Char(')');
  }
  const QString typeText = jsonString(type);
  if (typeText == QLatin1String("placeholder")) return QString::fromUtf8(kValidPlaceholder);
  for (const char* key : {"x", "y", "width", "height"}) {
    const Json& v = validField(component, key);
    if (!v.is_number()) return QString::fromUtf8(kValidNumber).arg(QLatin1String(key), _kindName(v));
  }
  if (!(validField(component, "width").get<double>() > 0) || !(validField(component, "height").get<double>() > 0)) {
    return QString::fromUtf8(kValidSize);
  }
  if (typeText == QLatin1String("dropdown") || typeText == QLatin1String("dropdownWithLabel")) {
    const Json& options = validField(component, "options");
    if (!options.is_array() || options.empty()) return QString::fromUtf8(kValidDropdownOptions).arg(typeText);
    const Json& labels = validField(component, "displayLabels");
    if (!labels.is_null()) {
      if (!labels.is_array()) return QString::fromUtf8(kValidDisplayLabelsList);
      if (labels.size() != options.size()) {
        return QString::fromUtf8(kValidDisplayLabelsLength).arg(labels.size()).arg(options.size());
      }
    }
  }
  return std::nullopt;
}

std::optional<QString> _validateCommandJson(const Json& command) {
  if (!validNonEmptyText(validField(command, "id"))) return QString::fromUtf8(kValidCommandId);
  if (!validNonEmptyText(validField(command, "name"))) return QString::fromUtf8(kValidCommandName);
  if (!validField(command, "type").is_string()) return QString::fromUtf8(kValidCommandType);
  const Json& protocol = validField(command, "protocol");
  if (!validOneOf(protocol, kCommandProtocols)) {
    return QLatin1String(kValidProtocolMustBe) + validJoined(kCommandProtocols) + QStringLiteral(" (got: ") +
           _valueText(protocol) + QLatin1Char(')');
  }
  const QString protocolText = jsonString(protocol);
  const Json& port = validField(command, "port");
  if ((protocolText == QLatin1String("tcp") || protocolText == QLatin1String("udp")) && port.is_null()) {
    return protocolText + QLatin1String(kValidNeedsPort);
  }
  if (!port.is_null() && !port.is_number_integer()) return QString::fromUtf8(kValidPortInteger).arg(_valueText(port));
  return std::nullopt;
}

void _normalizeCommandProtocol(Json& command) {
  if (!command.is_object()) return;
  auto it = command.find("protocol");
  if (it != command.end() && it->is_string() && jsonString(*it).toLower() == QLatin1String("icmp")) *it = "remote";
}

namespace {

std::optional<qint64> coercePortNumber(const Json& value, const QString& label) {
  if (value.is_number_integer()) {
    if (auto n = _parseIntegerText(_valueText(value))) return *n;
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::trunc(d) != d) {
      throw McpToolException(label + QLatin1String(kValidPortWhole) + _valueText(value) + QLatin1Char(')'));
    }
    if (const std::optional<qint64> n = mcpWholeNumber(value)) return *n;
  } else if (value.is_string()) {
    if (auto n = _parseIntegerText(jsonString(value))) return *n;
  }
  return std::nullopt;
}

}  // namespace

std::optional<qint64> _coercePort(const Json& value, const QString& label) {
  if (value.is_null()) return std::nullopt;
  const std::optional<qint64> n = coercePortNumber(value, label);
  if (!n) throw McpToolException(label + QLatin1String(kValidPortNotInteger) + _valueText(value) + QLatin1Char(')'));
  // The number read is held to 1..65535 by the one port reader, with its
  // message: a socket takes 16 bits, so 70536 would reach port 5000.
  mcpPortArg(Json{{"port", *n}}, "port", label);
  return n;
}

QStringList _parseStringListLoose(const Json& value) {
  QStringList out;
  if (!value.is_array()) return out;
  for (const Json& item : value) out.push_back(_valueText(item));
  return out;
}

QSet<QString> _stringFieldSet(const Json& object, const QString& key) {
  QSet<QString> out;
  const Json& list = validField(object, key.toStdString().c_str());
  if (!list.is_array()) return out;
  for (const Json& item : list) {
    if (!item.is_object()) continue;
    auto id = item.find("id");
    if (id != item.end() && validNonEmptyText(*id)) out.insert(jsonString(*id));
  }
  return out;
}

}  // namespace brelo::mcp
