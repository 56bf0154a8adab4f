#include "feature/devices/kx7/models/macro.h"

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"

namespace brelo::kx7 {

using namespace recjson;

namespace {
constexpr const char* kMacroRecord = "LayoutMacro";
constexpr const char* kMacroVariableRecord = "MacroVariable";
constexpr const char* kStepRecord = "MacroStep";
constexpr const char* kConditionRecord = "MacroCondition";
constexpr const char* kBindingRecord = "PlaceholderBinding";

constexpr const char* kMacroId = "id";
constexpr const char* kMacroName = "name";
constexpr const char* kMacroSteps = "steps";
constexpr const char* kMacroVariables = "variables";
constexpr const char* kMacroTrigger = "trigger";
constexpr const char* kMacroIntervalSeconds = "intervalSeconds";
constexpr const char* kMacroEnabled = "enabled";
constexpr const char* kMacroShowOverlay = "showOverlay";
constexpr const char* kMacroOverlayTimeoutMs = "overlayTimeoutMs";
constexpr const char* kMacroOverlayMessage = "overlayMessage";
constexpr const char* kMacroDisableIfInProgress = "disableIfInProgress";

constexpr const char* kMacroVarInitialValue = "initialValue";
constexpr const char* kMacroVarPlaceholderName = "placeholderName";

constexpr const char* kStepStepType = "stepType";
constexpr const char* kStepCommandId = "commandId";
constexpr const char* kStepMacroId = "macroId";
constexpr const char* kStepDelayMs = "delayMs";
constexpr const char* kStepCondition = "condition";
constexpr const char* kStepParameters = "parameters";
constexpr const char* kStepResponseParsingRules = "responseParsingRules";
constexpr const char* kStepPlaceholderOverrides = "placeholderOverrides";
constexpr const char* kStepLoopType = "loopType";
constexpr const char* kStepLoopVariableId = "loopVariableId";
constexpr const char* kStepLoopCount = "loopCount";
constexpr const char* kStepLoopStart = "loopStart";
constexpr const char* kStepLoopStep = "loopStep";
constexpr const char* kStepBodySteps = "bodySteps";
constexpr const char* kStepSetVariableId = "setVariableId";
constexpr const char* kStepSetVariableOperation = "setVariableOperation";
constexpr const char* kStepSetVariableValue = "setVariableValue";
constexpr const char* kStepSetVariableSourceId = "setVariableSourceId";
constexpr const char* kStepTargetPageId = "targetPageId";

constexpr const char* kCondVariableId = "variableId";
constexpr const char* kCondOperator = "operator";
constexpr const char* kCondValue = "value";

constexpr const char* kBindType = "type";
constexpr const char* kBindVariableId = "variableId";
constexpr const char* kBindValue = "value";

constexpr const char* kStepTcpSend = "tcpSend";
constexpr const char* kStepTcpWaitFor = "tcpWaitFor";
constexpr const char* kStepTcpCapture = "tcpCapture";
constexpr const char* kStepTcpDelay = "tcpDelay";

JsonPtr macroAnyValue(const Json& map, const char* key) {
  const Json* v = field(map, key);
  return v ? makeJsonPtr(*v) : nullptr;
}

Json macroValueOrNull(const JsonPtr& v) { return v ? *v : Json(nullptr); }

bool macroNonEmpty(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// A number literal as a condition value text may hold it: a whole number
// (also 0x hexadecimal) or a real with an optional exponent.
std::optional<Json> macroParseNumber(const QString& raw) {
  const QString t = raw.trimmed();
  static const QRegularExpression kInt(QStringLiteral("^[+-]?[0-9]+$"));
  static const QRegularExpression kHex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
  static const QRegularExpression kReal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  bool ok = false;
  if (kInt.match(t).hasMatch()) {
    const qint64 v = t.toLongLong(&ok);
    if (ok) return Json(static_cast<std::int64_t>(v));
  }
  if (const auto m = kHex.match(t); m.hasMatch()) {
    const qint64 v = m.captured(2).toLongLong(&ok, 16);
    if (ok) return Json(static_cast<std::int64_t>(m.captured(1) == QLatin1String("-") ? -v : v));
  }
  if (kReal.match(t).hasMatch()) {
    const double v = t.toDouble(&ok);
    if (ok) return Json(v);
  }
  return std::nullopt;
}

int macroCompareNumbers(const Json& a, const Json& b) {
  if (a.is_number_integer() && b.is_number_integer() && !a.is_number_unsigned() && !b.is_number_unsigned()) {
    const auto x = a.get<std::int64_t>();
    const auto y = b.get<std::int64_t>();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = a.get<double>();
  const double y = b.get<double>();
  if (x < y) return -1;
  if (x > y) return 1;
  return x == y ? 0 : 2;  // 2: unordered (NaN)
}

MacroStepList macroReadSteps(const Json& list, bool dropNonMaps) {
  MacroStepList out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const Json& e : list) {
    if (e.is_object()) {
      out.push_back(MacroStep::fromJson(e));
    } else if (!dropNonMaps) {
      out.push_back(MacroStep::fromJson(Json::object()));
    }
  }
  return out;
}

Json macroWriteSteps(const MacroStepList& steps) {
  Json out = Json::array();
  for (const auto& s : steps) out.push_back(s->toJson());
  return out;
}
}  // namespace

QString macroTriggerName(MacroTrigger v) {
  return v == MacroTrigger::timer ? QStringLiteral("timer") : QStringLiteral("manual");
}

QString conditionOperatorName(ConditionOperator v) {
  switch (v) {
    case ConditionOperator::equals: return QStringLiteral("equals");
    case ConditionOperator::notEquals: return QStringLiteral("notEquals");
    case ConditionOperator::greaterThan: return QStringLiteral("greaterThan");
    case ConditionOperator::lessThan: return QStringLiteral("lessThan");
    case ConditionOperator::greaterThanOrEqual: return QStringLiteral("greaterThanOrEqual");
    case ConditionOperator::lessThanOrEqual: return QStringLiteral("lessThanOrEqual");
    case ConditionOperator::contains: return QStringLiteral("contains");
  }
  return QStringLiteral("equals");
}

bool macroLooseEquals(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return macroCompareNumbers(a, b) == 0;
  if (!a.is_structured() && !b.is_structured() && a == b) return true;
  if (a.is_number() && b.is_string()) {
    const auto n = macroParseNumber(jsonString(b));
    return n && macroCompareNumbers(a, *n) == 0;
  }
  if (b.is_number() && a.is_string()) {
    const auto n = macroParseNumber(jsonString(a));
    return n && macroCompareNumbers(*n, b) == 0;
  }
  return false;
}

// ---- MacroCondition ----

std::shared_ptr<MacroCondition> MacroCondition::fromJson(const Json& map) {
  auto c = std::make_shared<MacroCondition>();
  const QString opText = requireText(map, kCondOperator, kConditionRecord);
  c->variableId = requireText(map, kCondVariableId, kConditionRecord);
  for (ConditionOperator o : {ConditionOperator::equals, ConditionOperator::notEquals, ConditionOperator::greaterThan,
                              ConditionOperator::lessThan, ConditionOperator::greaterThanOrEqual,
                              ConditionOperator::lessThanOrEqual, ConditionOperator::contains}) {
    if (opText == conditionOperatorName(o)) c->op = o;
  }
  c->value = macroAnyValue(map, kCondValue);
  return c;
}

Json MacroCondition::toJson() const {
  Json out = Json::object();
  put(out, kCondVariableId, variableId.toStdString());
  put(out, kCondOperator, conditionOperatorName(op).toStdString());
  put(out, kCondValue, macroValueOrNull(value));
  return out;
}

bool MacroCondition::evaluate(const JsonPtr& current) const {
  return evaluate(current ? *current : Json(nullptr));
}

bool MacroCondition::evaluate(const Json& v) const {
  try {
    const Json c = value ? *value : Json(nullptr);
    switch (op) {
      case ConditionOperator::equals: return macroLooseEquals(v, c);
      case ConditionOperator::notEquals: return !macroLooseEquals(v, c);
      case ConditionOperator::greaterThan:
      case ConditionOperator::lessThan:
      case ConditionOperator::greaterThanOrEqual:
      case ConditionOperator::lessThanOrEqual: {
        if (!v.is_number() || !c.is_number()) return false;
        const int cmp = macroCompareNumbers(v, c);
        if (cmp == 2) return false;
        if (op == ConditionOperator::greaterThan) return cmp > 0;
        if (op == ConditionOperator::lessThan) return cmp < 0;
        if (op == ConditionOperator::greaterThanOrEqual) return cmp >= 0;
        return cmp <= 0;
      }
      case ConditionOperator::contains:
        if (!v.is_string() || !c.is_string()) return false;
        return jsonString(v).contains(jsonString(c));
    }
  } catch (const std::exception&) {
  }
  return false;
}

// ---- PlaceholderBinding ----

PlaceholderBindingKind PlaceholderBinding::kind() const {
  if (type == QLatin1String("macroVar")) return PlaceholderBindingKind::macroVar;
  if (type == QLatin1String("layoutVar")) return PlaceholderBindingKind::layoutVar;
  return PlaceholderBindingKind::literal;
}

Json PlaceholderBinding::toJson() const {
  Json out = Json::object();
  put(out, kBindType, type.toStdString());
  if (variableId) put(out, kBindVariableId, variableId->toStdString());
  if (value && !value->is_null()) put(out, kBindValue, Json(*value));
  return out;
}

// ---- MacroStep ----

MacroStepPtr MacroStep::fromJson(const Json& map) {
  auto s = std::make_shared<MacroStep>();
  if (const Json* v = field(map, kStepCondition); v && v->is_object()) s->condition = MacroCondition::fromJson(*v);
  s->parameters = objectOrNone(field(map, kStepParameters));
  s->responseParsingRules = objectOrNone(field(map, kStepResponseParsingRules));
  if (const Json* v = field(map, kStepPlaceholderOverrides); v && v->is_object()) {
    auto overrides = std::make_shared<PlaceholderOverrides>();
    for (const auto& [key, entry] : v->items()) {
      if (!entry.is_object()) continue;
      auto b = std::make_shared<PlaceholderBinding>();
      b->type = optText(entry, kBindType, kBindingRecord).value_or(QStringLiteral("literal"));
      b->variableId = optText(entry, kBindVariableId, kBindingRecord);
      b->value = macroAnyValue(entry, kBindValue);
      overrides->push_back({QString::fromStdString(key), std::move(b)});
    }
    s->placeholderOverrides = std::move(overrides);
  }
  if (const Json* v = field(map, kStepBodySteps); v && v->is_array()) {
    s->bodySteps = std::make_shared<MacroStepList>(macroReadSteps(*v, true));
  }
  s->stepType = optText(map, kStepStepType, kStepRecord);
  s->commandId = optText(map, kStepCommandId, kStepRecord);
  s->macroId = optText(map, kStepMacroId, kStepRecord);
  s->loopType = optText(map, kStepLoopType, kStepRecord);
  s->loopVariableId = optText(map, kStepLoopVariableId, kStepRecord);
  s->setVariableId = optText(map, kStepSetVariableId, kStepRecord);
  s->setVariableOperation = optText(map, kStepSetVariableOperation, kStepRecord);
  s->setVariableSourceId = optText(map, kStepSetVariableSourceId, kStepRecord);
  s->targetPageId = optText(map, kStepTargetPageId, kStepRecord);
  s->delayMs = optInt(map, kStepDelayMs, kStepRecord);
  s->loopCount = optInt(map, kStepLoopCount, kStepRecord);
  s->loopStart = optInt(map, kStepLoopStart, kStepRecord);
  s->loopStep = optInt(map, kStepLoopStep, kStepRecord);
  s->setVariableValue = macroAnyValue(map, kStepSetVariableValue);
  return s;
}

Json MacroStep::toJson() const {
  Json out = Json::object();
  if (macroNonEmpty(stepType)) put(out, kStepStepType, stepType->toStdString());
  put(out, kStepCommandId, textOrNull(commandId));
  put(out, kStepMacroId, textOrNull(macroId));
  put(out, kStepDelayMs, intOrNull(delayMs));
  put(out, kStepCondition, condition ? condition->toJson() : Json(nullptr));
  put(out, kStepParameters, ptrOrNull(parameters));
  put(out, kStepResponseParsingRules, ptrOrNull(responseParsingRules));
  if (placeholderOverrides && !placeholderOverrides->isEmpty()) {
    Json map = Json::object();
    for (const auto& [name, binding] : *placeholderOverrides) map[name.toStdString()] = binding->toJson();
    put(out, kStepPlaceholderOverrides, std::move(map));
  }
  put(out, kStepLoopType, textOrNull(loopType));
  put(out, kStepLoopVariableId, textOrNull(loopVariableId));
  put(out, kStepLoopCount, intOrNull(loopCount));
  put(out, kStepLoopStart, intOrNull(loopStart));
  put(out, kStepLoopStep, intOrNull(loopStep));
  if (bodySteps && !bodySteps->isEmpty()) put(out, kStepBodySteps, macroWriteSteps(*bodySteps));
  put(out, kStepSetVariableId, textOrNull(setVariableId));
  put(out, kStepSetVariableOperation, textOrNull(setVariableOperation));
  put(out, kStepSetVariableValue, macroValueOrNull(setVariableValue));
  if (macroNonEmpty(setVariableSourceId)) put(out, kStepSetVariableSourceId, setVariableSourceId->toStdString());
  if (macroNonEmpty(targetPageId)) put(out, kStepTargetPageId, targetPageId->toStdString());
  return out;
}

MacroStepPtr MacroStep::copyWith(const LoopChanges& ch) const {
  auto s = std::make_shared<MacroStep>(*this);
  if (ch.loopVariableId) s->loopVariableId = ch.loopVariableId;
  if (ch.loopCount) s->loopCount = ch.loopCount;
  if (ch.loopStart) s->loopStart = ch.loopStart;
  if (ch.loopStep) s->loopStep = ch.loopStep;
  if (ch.bodySteps) s->bodySteps = ch.bodySteps;
  return s;
}

bool MacroStep::isTcpSend() const { return stepType && *stepType == QLatin1String(kStepTcpSend); }
bool MacroStep::isTcpWaitFor() const { return stepType && *stepType == QLatin1String(kStepTcpWaitFor); }
bool MacroStep::isTcpCapture() const { return stepType && *stepType == QLatin1String(kStepTcpCapture); }
bool MacroStep::isTcpDelay() const { return stepType && *stepType == QLatin1String(kStepTcpDelay); }
bool MacroStep::isTcpDialogStep() const { return isTcpSend() || isTcpWaitFor() || isTcpCapture() || isTcpDelay(); }

// ---- MacroVariable ----

Json MacroVariable::toJson() const {
  Json out = Json::object();
  put(out, kMacroId, id.toStdString());
  put(out, kMacroName, name.toStdString());
  put(out, kMacroVarInitialValue, macroValueOrNull(initialValue));
  if (macroNonEmpty(placeholderName)) put(out, kMacroVarPlaceholderName, placeholderName->toStdString());
  return out;
}

// ---- LayoutMacro ----

LayoutMacroPtr LayoutMacro::fromJson(const Json& map) {
  // Loop steps nest; their reader recurses.
  requireRecordDepth(map, kMacroRecord);
  auto m = std::make_shared<LayoutMacro>();
  const auto trigger = optText(map, kMacroTrigger, kMacroRecord);
  m->trigger = trigger && *trigger == QLatin1String("timer") ? MacroTrigger::timer : MacroTrigger::manual;
  if (const Json* v = field(map, kMacroSteps); v && v->is_array()) m->steps = macroReadSteps(*v, false);
  if (const Json* v = field(map, kMacroVariables); v && v->is_array()) {
    for (const Json& e : *v) {
      if (!e.is_object()) continue;
      auto var = std::make_shared<MacroVariable>();
      var->id = requireText(e, kMacroId, kMacroVariableRecord);
      var->name = requireText(e, kMacroName, kMacroVariableRecord);
      var->initialValue = macroAnyValue(e, kMacroVarInitialValue);
      var->placeholderName = optText(e, kMacroVarPlaceholderName, kMacroVariableRecord);
      m->variables.push_back(std::move(var));
    }
  }
  m->id = requireText(map, kMacroId, kMacroRecord);
  m->name = requireText(map, kMacroName, kMacroRecord);
  m->intervalSeconds = optInt(map, kMacroIntervalSeconds, kMacroRecord);
  m->enabled = boolOr(map, kMacroEnabled, true, kMacroRecord);
  m->showOverlay = boolOr(map, kMacroShowOverlay, false, kMacroRecord);
  m->disableIfInProgress = boolOr(map, kMacroDisableIfInProgress, false, kMacroRecord);
  m->overlayTimeoutMs = optInt(map, kMacroOverlayTimeoutMs, kMacroRecord);
  m->overlayMessage = optText(map, kMacroOverlayMessage, kMacroRecord);
  return m;
}

Json LayoutMacro::toJson() const {
  Json out = Json::object();
  put(out, kMacroId, id.toStdString());
  put(out, kMacroName, name.toStdString());
  put(out, kMacroSteps, macroWriteSteps(steps));
  Json vars = Json::array();
  for (const auto& v : variables) vars.push_back(v->toJson());
  put(out, kMacroVariables, std::move(vars));
  put(out, kMacroTrigger, macroTriggerName(trigger).toStdString());
  put(out, kMacroIntervalSeconds, intOrNull(intervalSeconds));
  put(out, kMacroEnabled, Json(enabled));
  put(out, kMacroShowOverlay, Json(showOverlay));
  put(out, kMacroOverlayTimeoutMs, intOrNull(overlayTimeoutMs));
  put(out, kMacroOverlayMessage, textOrNull(overlayMessage));
  put(out, kMacroDisableIfInProgress, Json(disableIfInProgress));
  return out;
}

}  // namespace brelo::kx7
