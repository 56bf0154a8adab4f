#include "feature/mcp/domains/kx7/helpers.h"
#include "common/integer_text.h"

#include <chrono>
#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/mcp_arguments.h"

namespace brelo::mcp {

namespace {

constexpr const char* kHelpersMissingParameter = "Missing or invalid required parameter: ";
constexpr const char* kHelpersStringOrNumber = "\" must be a string or number (got: ";
constexpr const char* kHelpersPositiveInt = " must be a positive integer (got: ";
constexpr const char* kHelpersMustBeNumber = " must be a number (got: ";
constexpr const char* kHelpersMustBeInteger = "\" must be an integer (got: ";
constexpr const char* kHelpersMustBeWhole = "\" must be a whole number (got: ";
// The code of an argument of the wrong kind, as the geometry readers give it.
constexpr const char* kHelpersBadArgsCode = "bad_args";
constexpr const char* kHelpersInvalidPatternCode = "invalid_expected_pattern";
constexpr const char* kHelpersInvalidPattern = "expected_pattern is not a valid regex: ";
constexpr const char* kHelpersMismatchCode = "expected_pattern_mismatch";
constexpr const char* kHelpersMismatch = "expected_pattern did not match. pattern=";
constexpr const char* kHelpersEmptyBody = "(empty)";

int g_idCounter = 0;

std::string helpersKey(const QString& key) { return key.toStdString(); }

bool helpersIdIs(const Json& entry, const std::string& id) {
  if (!entry.is_object()) return false;
  auto it = entry.find("id");
  return it != entry.end() && it->is_string() && it->get_ref<const std::string&>() == id;
}

Json* helpersFindIn(Json& holder, const char* listKey, const QString& id) {
  if (!holder.is_object()) return nullptr;
  auto it = holder.find(listKey);
  if (it == holder.end() || !it->is_array()) return nullptr;
  const std::string wanted = id.toStdString();
  for (Json& entry : *it) {
    if (helpersIdIs(entry, wanted)) return &entry;
  }
  return nullptr;
}

const Json* helpersMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void helpersAddText(QSet<QString>& into, const Json* value) {
  if (value && value->is_string() && !value->get_ref<const std::string&>().empty()) into.insert(jsonString(*value));
}

// A single id or a list of ids (nulls and empties skipped).
void helpersAddTextOrList(QSet<QString>& into, const Json* value) {
  if (!value) return;
  if (value->is_array()) {
    for (const Json& item : *value) helpersAddText(into, &item);
  } else {
    helpersAddText(into, value);
  }
}

// Loop bodies nest steps; walk with an explicit stack so a deep layout
// cannot exhaust the call stack.
void helpersAddMacroSteps(LayoutReferences& refs, const Json& steps) {
  std::vector<const Json*> pending{&steps};
  while (!pending.empty()) {
    const Json* list = pending.back();
    pending.pop_back();
    if (!list->is_array()) continue;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      const Json& step = *it;
      if (!step.is_object()) continue;
      helpersAddText(refs.commands, helpersMember(step, "commandId"));
      helpersAddText(refs.macros, helpersMember(step, "macroId"));
      helpersAddText(refs.variables, helpersMember(step, "setVariableId"));
      helpersAddText(refs.variables, helpersMember(step, "setVariableSourceId"));
      helpersAddText(refs.variables, helpersMember(step, "loopVariableId"));
      if (const Json* cond = helpersMember(step, "condition"); cond && cond->is_object()) {
        helpersAddText(refs.variables, helpersMember(*cond, "variableId"));
      }
      if (const Json* body = helpersMember(step, "bodySteps"); body && body->is_array()) pending.push_back(body);
    }
  }
}

double helpersCanvas(const Json& page, const Json& layout, const char* key, double fallback) {
  for (const Json* holder : {&page, &layout}) {
    const Json* v = helpersMember(*holder, key);
    if (v && v->is_number() && v->get<double>() > 0) return v->get<double>();
  }
  return fallback;
}

// An exact integer of a real without fraction that fits 64 bits, by the one
// rule every tool reads integers with.
std::optional<qint64> helpersWholeReal(double v) { return mcpWholeNumber(Json(v)); }

std::optional<qint64> helpersJsonInteger(const Json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  return mcpWholeNumber(v);
}

QString helpersValueText(const Json& value, int depth) {
  switch (value.type()) {
    case Json::value_t::array: {
      if (depth >= kValueTextDepth) return QStringLiteral("…");
      QStringList items;
      for (const Json& item : value) items.push_back(helpersValueText(item, depth + 1));
      return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
      if (depth >= kValueTextDepth) return QStringLiteral("…");
      QStringList items;
      for (auto it = value.begin(); it != value.end(); ++it)
        items.push_back(QString::fromStdString(it.key()) + QStringLiteral(": ") + helpersValueText(it.value(), depth + 1));
      return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default: return kx7::valueText(value);
  }
}

int helpersHexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return 10 + (u - 'a');
  if (u >= 'A' && u <= 'F') return 10 + (u - 'A');
  return -1;
}

[[noreturn]] void helpersFail(const QString& message) { throw McpToolException(message); }

}  // namespace

// --- finders ---

Json* _findPage(Json& layout, const QString& pageId) { return helpersFindIn(layout, "pages", pageId); }
// The finder never writes: the read-only form shares it.
const Json* _findPage(const Json& layout, const QString& pageId) {
  return helpersFindIn(const_cast<Json&>(layout), "pages", pageId);
}
Json* _findComponent(Json& page, const QString& componentId) { return helpersFindIn(page, "components", componentId); }
Json* _findCommand(Json& layout, const QString& commandId) { return helpersFindIn(layout, "commands", commandId); }
Json* _findMacro(Json& layout, const QString& macroId) { return helpersFindIn(layout, "macros", macroId); }
Json* _findVariableById(Json& layout, const QString& variableId) {
  return helpersFindIn(layout, "variables", variableId);
}
Json* _findGroupById(Json& layout, const QString& groupId) { return helpersFindIn(layout, "buttonGroups", groupId); }

Json* _findGroupContainingComponent(Json& layout, const QString& componentId) {
  if (!layout.is_object()) return nullptr;
  auto it = layout.find("buttonGroups");
  if (it == layout.end() || !it->is_array()) return nullptr;
  const std::string wanted = componentId.toStdString();
  for (Json& group : *it) {
    if (!group.is_object()) continue;
    auto ids = group.find("componentIds");
    if (ids == group.end() || !ids->is_array()) continue;
    for (const Json& member : *ids) {
      if (member.is_string() && member.get_ref<const std::string&>() == wanted) return &group;
    }
  }
  return nullptr;
}

std::optional<ComponentOnPage> _findComponentAcrossPages(Json& layout, const QString& componentId) {
  if (!layout.is_object()) return std::nullopt;
  auto it = layout.find("pages");
  if (it == layout.end() || !it->is_array()) return std::nullopt;
  for (Json& page : *it) {
    if (!page.is_object()) continue;
    auto pid = page.find("id");
    if (pid == page.end() || pid->is_null()) continue;
    if (!pid->is_string()) throw std::runtime_error(("page id is not text: " + _valueText(*pid)).toStdString());
    if (Json* c = _findComponent(page, componentId)) return ComponentOnPage{c, jsonString(*pid)};
  }
  return std::nullopt;
}

// --- ids and layout values ---

QString _genId(const QString& prefix) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const auto t = static_cast<quint32>(static_cast<quint64>(micros) & 0xFFFFFFFFu);
  g_idCounter = (g_idCounter + 1) % 65535;
  return prefix + QLatin1Char('-') + QStringLiteral("%1").arg(t, 8, 16, QLatin1Char('0')) +
         QStringLiteral("%1").arg(g_idCounter, 4, 16, QLatin1Char('0'));
}

int _genIdCounter() { return g_idCounter; }

double _pageCanvasWidth(const Json& page, const Json& layout) {
  return helpersCanvas(page, layout, "canvasWidth", kDefaultCanvasWidth);
}

double _pageCanvasHeight(const Json& page, const Json& layout) {
  return helpersCanvas(page, layout, "canvasHeight", kDefaultCanvasHeight);
}

QString _commandTemplateFromJson(const Json& command) {
  for (const char* key : {"payloadString", "httpAdvancedRequest"}) {
    const Json* v = helpersMember(command, key);
    if (v && v->is_string() && !v->get_ref<const std::string&>().empty()) return jsonString(*v);
  }
  const Json* payload = helpersMember(command, "payload");
  if (payload && payload->is_string() && !jsonString(*payload).trimmed().isEmpty()) {
    if (auto text = _hexPayloadToString(*payload); text && !text->isEmpty()) return *text;
  }
  return {};
}

std::optional<QString> _hexPayloadToString(const Json& payload) {
  if (!payload.is_string()) return std::nullopt;
  QString digits;
  for (const QChar c : jsonString(payload)) {
    if (!c.isSpace() && c != QLatin1Char(',')) digits += c;
  }
  digits.remove(QStringLiteral("0x")).remove(QStringLiteral("0X"));
  if (digits.isEmpty() || digits.size() % 2 != 0) return std::nullopt;
  QString out;
  out.reserve(digits.size() / 2);
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const int hi = helpersHexDigit(digits[i]);
    const int lo = helpersHexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const int byte = hi * 16 + lo;
    out += QChar(byte);
  }
  return out;
}

bool _mapsEqual(const Json& values, const Json& other) {
  if (!values.is_object() || !other.is_object() || values.size() != other.size()) return false;
  for (auto it = values.begin(); it != values.end(); ++it) {
    auto o = other.find(it.key());
    if (o == other.end() || !o->is_number_integer() || !it.value().is_number_integer()) return false;
    if (helpersJsonInteger(*o) != helpersJsonInteger(it.value())) return false;
  }
  return true;
}

LayoutReferences _layoutReferences(const Json& layout) {
  LayoutReferences refs;
  if (!layout.is_object()) return refs;
  if (const Json* pages = helpersMember(layout, "pages"); pages && pages->is_array()) {
    for (const Json& page : *pages) {
      const Json* components = helpersMember(page, "components");
      if (!components || !components->is_array()) continue;
      for (const Json& c : *components) {
        if (!c.is_object()) continue;
        helpersAddText(refs.commands, helpersMember(c, "commandId"));
        helpersAddText(refs.commands, helpersMember(c, "overrideCommandId"));
        helpersAddTextOrList(refs.commands, helpersMember(c, "commandIdsOnEdge"));
        helpersAddTextOrList(refs.commands, helpersMember(c, "selectCommandIds"));
        helpersAddText(refs.macros, helpersMember(c, "macroId"));
        helpersAddText(refs.variables, helpersMember(c, "variableId"));
      }
    }
  }
  if (const Json* macros = helpersMember(layout, "macros"); macros && macros->is_array()) {
    for (const Json& macro : *macros) {
      if (const Json* steps = helpersMember(macro, "steps"); steps && steps->is_array()) {
        helpersAddMacroSteps(refs, *steps);
      }
    }
  }
  if (const Json* groups = helpersMember(layout, "buttonGroups"); groups && groups->is_array()) {
    for (const Json& g : *groups) {
      if (!g.is_object()) continue;
      helpersAddText(refs.variables, helpersMember(g, "sharedVariableId"));
      helpersAddText(refs.commands, helpersMember(g, "sharedCommandId"));
      helpersAddText(refs.macros, helpersMember(g, "sharedMacroId"));
    }
  }
  return refs;
}

void _assertExpectedPattern(const std::optional<QString>& pattern, const QString& payloadEcho,
                            const std::optional<QString>& responseBody) {
  if (!pattern || pattern->isEmpty()) return;
  const QRegularExpression re(*pattern);
  if (!re.isValid()) {
    auto details = std::make_shared<Json>(Json{{"pattern", *pattern}});
    throw McpToolException(QLatin1String(kHelpersInvalidPattern) + re.errorString(),
                           QString::fromLatin1(kHelpersInvalidPatternCode), details);
  }
  const QString body = responseBody.value_or(QString());
  const auto matches = [&re](const QString& subject) {
    return re.match(QStringView(subject).left(kExpectedPatternSubjectLimit)).hasMatch();
  };
  if (matches(body) || matches(payloadEcho)) return;
  const QString shownBody = body.isEmpty() ? QString::fromLatin1(kHelpersEmptyBody) : body;
  auto details = std::make_shared<Json>(
      Json{{"pattern", *pattern}, {"responseBody", body}, {"payloadEcho", payloadEcho}});
  throw McpToolException(QLatin1String(kHelpersMismatch) + *pattern + QStringLiteral(" responseBody=") + shownBody +
                             QStringLiteral(" payloadEcho=") + payloadEcho,
                         QString::fromLatin1(kHelpersMismatchCode), details);
}

// --- argument readers ---

const Json* _argValue(const Json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

bool _argIsTrue(const Json& args, const char* key) {
  const Json* value = _argValue(args, key);
  return value && value->is_boolean() && value->get<bool>();
}

Json _requirePatch(const Json& args, const QString& tool) {
  const Json* patch = _argValue(args, "patch");
  if (!patch || !patch->is_object() || patch->empty())
    throw McpToolException(tool + QStringLiteral(": \"patch\" must be a non-empty object"));
  return *patch;
}

QString _requireString(const Json& args, const QString& key) {
  const Json* v = helpersMember(args, helpersKey(key).c_str());
  // Clients coerce a device id such as "0" to the number 0; it names the same device.
  if (v && key == QLatin1String(kMcpDeviceIdArgument)) {
    if (const std::optional<QString> id = mcpDeviceIdText(*v)) return *id;
  }
  if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) {
    helpersFail(QLatin1String(kHelpersMissingParameter) + key);
  }
  return jsonString(*v);
}

qint64 _requirePositiveInt(const Json& args, const QString& key, const QString& tool, qint64 max) {
  const Json* v = helpersMember(args, helpersKey(key).c_str());
  const Json value = v ? *v : Json();
  std::optional<qint64> n;
  if (value.is_number_integer() || value.is_number_float()) n = mcpWholeNumber(value);
  if (n && *n > max) helpersFail(mcpIntegerRangeRefusal(tool, key, value));
  if (!n || *n <= 0) helpersFail(key + QLatin1String(kHelpersPositiveInt) + _valueText(value) + QLatin1Char(')'));
  return *n;
}

namespace {
// A number from `min` to `max`; anything but a number is refused in the
// readers' own words (without a code), a number beyond the bounds by the one
// range refusal with `code`.
double helpersReal(const Json& value, const QString& key, const QString& tool, double min, double max,
                   const std::optional<QString>& code) {
  if (!value.is_number()) helpersFail(key + QLatin1String(kHelpersMustBeNumber) + _kindName(value) + QLatin1Char(')'));
  return mcpRealValue(value, key, tool, min, max, code);
}
}  // namespace

double _optionalDouble(const Json& args, const QString& key, double defaultValue, const QString& tool, double min,
                       double max, const std::optional<QString>& code) {
  const Json* v = helpersMember(args, helpersKey(key).c_str());
  if (!v || v->is_null()) return defaultValue;
  return helpersReal(*v, key, tool, min, max, code);
}

std::optional<double> _optionalDoubleKeys(const Json& args, const QStringList& keys, const QString& tool, double min,
                                          double max, const std::optional<QString>& code) {
  for (const QString& key : keys) {
    const Json* v = helpersMember(args, helpersKey(key).c_str());
    if (v && !v->is_null()) return helpersReal(*v, key, tool, min, max, code);
  }
  return std::nullopt;
}

std::optional<QString> _optionalOptionArg(const Json& value, const QString& key, const QString& tool) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return jsonString(value);
  if (value.is_number_integer()) return _valueText(value);
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (auto n = helpersWholeReal(d)) return QString::number(*n);
    if (std::isfinite(d) && std::trunc(d) == d) return QString::number(d, 'f', 0);
    return _valueText(value);
  }
  helpersFail(tool + QStringLiteral(": \"") + key + QLatin1String(kHelpersStringOrNumber) + _kindName(value) +
              QLatin1Char(')'));
}

std::optional<qint64> _parseOptionIndexArg(const Json& args, const char* key, const QString& tool) {
  const Json* value = _argValue(args, key);
  if (!value) return std::nullopt;
  const QString head = tool + QStringLiteral(": \"") + QLatin1String(key);
  if (value->is_number_integer() || value->is_number_float()) {
    if (const std::optional<qint64> n = mcpWholeNumber(*value)) return n;
    const double d = value->get<double>();
    if (std::isfinite(d) && std::trunc(d) != d)
      helpersFail(head + QLatin1String(kHelpersMustBeWhole) + _valueText(*value) + QLatin1Char(')'));
  } else if (value->is_string()) {
    if (const std::optional<qint64> n = _parseIntegerText(jsonString(*value))) return n;
  }
  helpersFail(head + QLatin1String(kHelpersMustBeInteger) + _valueText(*value) + QLatin1Char(')'));
}

bool _argFlag(const Json& args, const char* key, const QString& tool) {
  return mcpBooleanArg(args, key, tool, QString::fromLatin1(kHelpersBadArgsCode)).value_or(false);
}

std::optional<QString> _optionalTextArg(const Json& args, const char* key, const QString& tool) {
  return mcpTextArg(args, key, tool, QString::fromLatin1(kHelpersBadArgsCode));
}

// --- value texts ---

QString _valueText(const Json& value) { return helpersValueText(value, 0); }

QString _kindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::boolean: return QStringLiteral("boolean");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("integer");
    case Json::value_t::number_float: return QStringLiteral("number");
    case Json::value_t::string: return QStringLiteral("string");
    case Json::value_t::array: return QStringLiteral("array");
    case Json::value_t::object: return QStringLiteral("object");
    default: return QStringLiteral("value");
  }
}

std::optional<qint64> _parseIntegerText(const QString& text) { return parseIntegerText(text); }

bool _jsonNestedDeeperThan(const Json& value, int limit) {
  std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    if (depth > limit) return true;
    for (const Json& child : *v) {
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

qint64 _truncateReal(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(std::trunc(value));
}

}  // namespace brelo::mcp
