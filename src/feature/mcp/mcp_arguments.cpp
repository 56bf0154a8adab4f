#include "feature/mcp/mcp_arguments.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHash>

#include "common/json.h"
#include "common/integer_text.h"
#include "common/json_read.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {

// $ref chains and anyOf nests deeper than this are not followed (accepted).
constexpr int kArgSchemaDepth = 8;

// A JSON integer, or a real without fraction of any size (1e300 too: it is
// out of range, not "no integer").
bool isWholeNumber(const Json& v) {
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::trunc(d) == d;
}

const char* argKindName(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "boolean";
  if (v.is_number_integer()) return "integer";
  if (v.is_number()) return "number";
  if (v.is_string()) return "string";
  if (v.is_array()) return "array";
  return "object";
}

// Unknown type names accept anything: the check only refuses what it knows.
// An integer beyond the reader's range is still an integer here; the reader
// then takes it for none.
bool argMatchesType(const std::string& type, const Json& v) {
  if (type == "string") return v.is_string();
  if (type == "integer") return isWholeNumber(v);
  if (type == "number") return v.is_number();
  if (type == "boolean") return true;
  if (type == "object") return v.is_object();
  if (type == "array") return v.is_array();
  if (type == "null") return v.is_null();
  return true;
}

// "#/$defs/<name>" of the tool's own schema; nullptr for anything else.
const Json* argResolveRef(const Json& root, const Json& property) {
  const auto ref = property.find("$ref");
  if (ref == property.end() || !ref->is_string()) return nullptr;
  const std::string& text = ref->get_ref<const std::string&>();
  static const std::string prefix = "#/$defs/";
  if (text.compare(0, prefix.size(), prefix) != 0) return nullptr;
  const auto defs = root.find("$defs");
  if (defs == root.end() || !defs->is_object()) return nullptr;
  const auto def = defs->find(text.substr(prefix.size()));
  return def == defs->end() ? nullptr : &*def;
}

// True when the value fits the property; `expected` collects the declared
// type names for the message.
bool argFits(const Json& root, const Json& property, const Json& v, QStringList& expected, int depth) {
  if (!property.is_object() || depth > kArgSchemaDepth) return true;
  if (const Json* def = argResolveRef(root, property)) return argFits(root, *def, v, expected, depth + 1);
  const auto type = property.find("type");
  if (type != property.end()) {
    if (type->is_string()) {
      expected << QString::fromStdString(type->get<std::string>());
      return argMatchesType(type->get<std::string>(), v);
    }
    if (type->is_array()) {
      bool any = false;
      for (const Json& t : *type) {
        if (!t.is_string()) return true;
        expected << QString::fromStdString(t.get<std::string>());
        any = any || argMatchesType(t.get<std::string>(), v);
      }
      return any;
    }
    return true;
  }
  for (const char* key : {"anyOf", "oneOf"}) {
    const auto branches = property.find(key);
    if (branches == property.end() || !branches->is_array()) continue;
    for (const Json& b : *branches)
      if (argFits(root, b, v, expected, depth + 1)) return true;
    return branches->empty();
  }
  return true;
}

QString argExpectedText(QStringList types) {
  types.removeDuplicates();
  QString joined = types.join(QStringLiteral(" or "));
  const bool vowel = !joined.isEmpty() && QStringLiteral("aeiou").contains(joined.front());
  return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + joined;
}

QString argRefusalText(const QString& tool, const QString& key, const QStringList& expected, const Json& given) {
  return tool + QStringLiteral(": \"") + key + QStringLiteral("\" must be ") + argExpectedText(expected) +
         QStringLiteral(" (got: ") + QLatin1String(argKindName(given)) + QLatin1Char(')');
}

}  // namespace

std::optional<qint64> mcpWholeNumber(const Json& value) { return jsonWholeNumber(value); }

QString mcpIntegerRefusal(const QString& tool, const QString& key, const Json& value) {
  return argRefusalText(tool, key, {QStringLiteral("integer")}, value);
}

QString mcpIntegerRangeRefusal(const QString& tool, const QString& key, const Json& value) {
  return tool + QStringLiteral(": \"") + key + QStringLiteral("\" is out of range (got: ") +
         QString::fromStdString(value.dump()) + QLatin1Char(')');
}

namespace {

const Json* presentArgument(const Json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

// What an integer argument reads as, before its range is applied.
struct IntegerReading {
  enum Kind { Absent, Value, NotInteger, BeyondLow, BeyondHigh } kind = Absent;
  qint64 value = 0;
};

IntegerReading readReal(double d, McpIntegerRule rule) {
  if (!std::isfinite(d)) return {IntegerReading::NotInteger};
  if (std::trunc(d) != d) {
    switch (rule.fraction) {
      case McpIntegerRule::Fraction::Refused: return {IntegerReading::NotInteger};
      case McpIntegerRule::Fraction::NotGiven: return {IntegerReading::Absent};
      case McpIntegerRule::Fraction::CutToInteger: d = std::trunc(d); break;
    }
  }
  if (const std::optional<qint64> n = jsonWholeNumber(Json(d + 0.0))) return {IntegerReading::Value, *n};
  return {d < 0 ? IntegerReading::BeyondLow : IntegerReading::BeyondHigh};
}

IntegerReading readInteger(const Json& v, McpIntegerRule rule) {
  if (v.is_number_unsigned() || v.is_number_integer()) {
    if (const std::optional<qint64> n = jsonInt64(v)) return {IntegerReading::Value, *n};
    return {IntegerReading::BeyondHigh};
  }
  if (v.is_number_float()) return readReal(v.get<double>(), rule);
  if (v.is_string()) {
    switch (rule.text) {
      case McpIntegerRule::Text::Refused: return {IntegerReading::NotInteger};
      case McpIntegerRule::Text::NotGiven: return {IntegerReading::Absent};
      case McpIntegerRule::Text::ItsNumber: break;
    }
    const QString text = jsonString(v).trimmed();
    if (const std::optional<qint64> n = parseIntegerText(text)) return {IntegerReading::Value, *n};
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d)) return readReal(d, rule);
    return {IntegerReading::Absent};
  }
  return {rule.text == McpIntegerRule::Text::NotGiven ? IntegerReading::Absent : IntegerReading::NotInteger};
}

[[noreturn]] void refuse(const QString& text, const std::optional<QString>& code) {
  throw McpToolException(text, code);
}

}  // namespace

std::optional<qint64> mcpIntegerArg(const Json& args, const char* key, const QString& tool, qint64 min, qint64 max,
                                    McpIntegerRule rule, const std::optional<QString>& code) {
  const Json* value = presentArgument(args, key);
  if (!value) return std::nullopt;
  const IntegerReading r = readInteger(*value, rule);
  const QString name = QString::fromLatin1(key);
  switch (r.kind) {
    case IntegerReading::Absent: return std::nullopt;
    case IntegerReading::NotInteger: refuse(mcpIntegerRefusal(tool, name, *value), code);
    case IntegerReading::Value:
      if (r.value >= min && r.value <= max) return r.value;
      [[fallthrough]];
    default: refuse(mcpIntegerRangeRefusal(tool, name, *value), code);
  }
}

std::optional<int> mcpPortArg(const Json& args, const char* key, const QString& tool, McpIntegerRule rule) {
  const std::optional<qint64> v = mcpIntegerArg(args, key, tool, 1, 65535, rule);
  if (!v) return std::nullopt;
  return int(*v);
}

std::optional<int> mcpClampedIntegerArg(const Json& args, const char* key, const QString& tool, int min, int max,
                                        McpIntegerRule rule) {
  const Json* value = presentArgument(args, key);
  if (!value) return std::nullopt;
  const IntegerReading r = readInteger(*value, rule);
  switch (r.kind) {
    case IntegerReading::Absent: return std::nullopt;
    case IntegerReading::NotInteger:
      throw McpToolException(mcpIntegerRefusal(tool, QString::fromLatin1(key), *value));
    case IntegerReading::Value: return int(std::clamp<qint64>(r.value, min, max));
    case IntegerReading::BeyondLow: return min;
    case IntegerReading::BeyondHigh: return max;
  }
  return std::nullopt;
}

QString mcpNumberRefusal(const QString& tool, const QString& key, const Json& value) {
  return argRefusalText(tool, key, {QStringLiteral("number")}, value);
}

double mcpRealValue(const Json& value, const QString& key, const QString& tool, double min, double max,
                    const std::optional<QString>& code) {
  if (!value.is_number()) refuse(mcpNumberRefusal(tool, key, value), code);
  const double d = value.get<double>();
  if (!std::isfinite(d) || d < min || d > max) refuse(mcpIntegerRangeRefusal(tool, key, value), code);
  return d;
}

std::optional<double> mcpRealArg(const Json& args, const char* key, const QString& tool, double min, double max,
                                 const std::optional<QString>& code) {
  const Json* value = presentArgument(args, key);
  if (!value) return std::nullopt;
  return mcpRealValue(*value, QString::fromLatin1(key), tool, min, max, code);
}

QString mcpBooleanRefusal(const QString& tool, const QString& key, const Json& value) {
  return argRefusalText(tool, key, {QStringLiteral("boolean")}, value);
}

std::optional<bool> mcpBooleanArg(const Json& args, const char* key, const QString& tool,
                                  const std::optional<QString>& code) {
  const Json* value = presentArgument(args, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) refuse(mcpBooleanRefusal(tool, QString::fromLatin1(key), *value), code);
  return value->get<bool>();
}

QString mcpTextRefusal(const QString& tool, const QString& key, const Json& value) {
  return argRefusalText(tool, key, {QStringLiteral("string")}, value);
}

std::optional<QString> mcpTextArg(const Json& args, const char* key, const QString& tool,
                                  const std::optional<QString>& code) {
  const Json* value = presentArgument(args, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) refuse(mcpTextRefusal(tool, QString::fromLatin1(key), *value), code);
  return jsonString(*value);
}

std::optional<QString> mcpDeviceIdArgChecked(const Json& args, const QString& tool, bool emptyAllowed) {
  const Json* value = presentArgument(args, kMcpDeviceIdArgument);
  if (!value) return std::nullopt;
  if (value->is_string() && emptyAllowed) return jsonString(*value);
  if (const std::optional<QString> id = mcpDeviceIdText(*value)) return id;
  const QString key = QString::fromLatin1(kMcpDeviceIdArgument);
  if (isWholeNumber(*value)) throw McpToolException(mcpIntegerRangeRefusal(tool, key, *value));
  throw McpToolException(argRefusalText(tool, key, {QStringLiteral("string"), QStringLiteral("integer")}, *value));
}

std::optional<QString> mcpDeviceIdText(const Json& value) {
  if (value.is_string() && !value.get_ref<const std::string&>().empty()) return jsonString(value);
  if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
  if (const std::optional<qint64> n = mcpWholeNumber(value)) return QString::number(*n);
  return std::nullopt;
}

QString mcpDeviceIdArg(const Json& args) {
  const Json* id = args.is_object() && args.contains(kMcpDeviceIdArgument) ? &args.at(kMcpDeviceIdArgument) : nullptr;
  return id ? mcpDeviceIdText(*id).value_or(QString()) : QString();
}

std::optional<QString> mcpArgumentTypeRefusal(const QString& tool, const Json& schema, const Json& arguments,
                                              const QStringList& handlerChecked) {
  if (!schema.is_object() || !arguments.is_object()) return std::nullopt;
  const auto properties = schema.find("properties");
  if (properties == schema.end() || !properties->is_object()) return std::nullopt;
  // Declaration order, so the first refusal a client sees is stable.
  for (auto it = properties->begin(); it != properties->end(); ++it) {
    const auto given = arguments.find(it.key());
    if (given == arguments.end() || given->is_null()) continue;
    const QString key = QString::fromStdString(it.key());
    if (handlerChecked.contains(key)) continue;
    // The one device id reader refuses what it cannot read, with its own message.
    if (it.key() == kMcpDeviceIdArgument) continue;
    QStringList expected;
    if (argFits(schema, it.value(), *given, expected, 0)) continue;
    return argRefusalText(tool, key, expected, *given);
  }
  return std::nullopt;
}

bool mcpServerChecksArgumentTypes(const QString& domain) { return domain != QLatin1String("kx7"); }

QStringList mcpHandlerCheckedArguments(const QString& tool) {
  static const QHash<QString, QStringList> lenient = {
      // The query, a tool name and its confirmation are read by their text
      // form; a limit or an offset that is no number leaves the default.
      {QStringLiteral("mcp_search_tools"), {QStringLiteral("query"), QStringLiteral("limit"), QStringLiteral("offset")}},
      {QStringLiteral("mcp_describe_tool"), {QStringLiteral("name")}},
      // A time-out that is no integer leaves the scan's own.
      {QStringLiteral("sync_scan"), {QStringLiteral("timeout_ms")}},
      // The target's arguments: the wrapper refuses a non-object with its own label.
      {QStringLiteral("mcp_invoke_readonly_tool"), {QStringLiteral("name"), QStringLiteral("arguments")}},
      {QStringLiteral("mcp_invoke_tool"),
       {QStringLiteral("name"), QStringLiteral("confirm_tool"), QStringLiteral("arguments")}},
      // Hosts that are no list import nothing.
      {QStringLiteral("scan_import_devices"), {QStringLiteral("hosts")}},
      // Texts taken by their text form (a key, a value or a password given as
      // a number is that number's text).
      {QStringLiteral("app_get_pref"), {QStringLiteral("key")}},
      {QStringLiteral("app_set_pref"), {QStringLiteral("key"), QStringLiteral("value")}},
      {QStringLiteral("app_verify_settings_lock"), {QStringLiteral("password")}},
      {QStringLiteral("dante_apply_preset"), {QStringLiteral("preset_name")}},
      {QStringLiteral("dante_save_preset"), {QStringLiteral("preset_name")}},
      {QStringLiteral("provision_get_job"), {QStringLiteral("job_id")}},
      {QStringLiteral("scan_subnet"), {QStringLiteral("timeout_ms"), QStringLiteral("cidr_or_base")}},
      // A port given as text is read by its number.
      {QStringLiteral("sync_send"), {QStringLiteral("port"), QStringLiteral("host")}},
      // Routes that are no list count as none; a job that is no object is
      // refused with the tool's own message.
      {QStringLiteral("dante_set_routes"), {QStringLiteral("routes")}},
      {QStringLiteral("provision_run"), {QStringLiteral("job")}},
  };
  return lenient.value(tool);
}

}  // namespace brelo
