#include "feature/devices/kx7/pages/macro_step_forms.h"
#include "common/integer_text.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/macros/macro_placeholders.h"
#include "feature/devices/kx7/pages/macro_editor_state.h"

namespace brelo::kx7 {

namespace {

QString formText(const char* s) { return QString::fromUtf8(s); }

// A parameter as the dialogs show it in a text field ("" when absent).
QString formParamText(const JsonPtr& params, const char* key) {
  if (!params || !params->is_object()) return {};
  const auto it = params->find(key);
  if (it == params->end() || it->is_null()) return {};
  return jsonValueText(*it);
}

bool formHasParam(const JsonPtr& params, const char* key) {
  return params && params->is_object() && params->contains(key) && !(*params)[key].is_null();
}

// "port" as the TCP dialogs store it: absent when blank, null when not a number.
void formPutPort(Json& map, const QString& portText) {
  const QString port = portText.trimmed();
  if (port.isEmpty()) return;
  const auto n = parseStepInteger(port);
  map["port"] = n ? Json(*n) : Json(nullptr);
}

void formPutTarget(Json& map, const QString& targetText) {
  const QString target = targetText.trimmed();
  if (!target.isEmpty()) map["target"] = target.toStdString();
}

}  // namespace

std::optional<qint64> parseStepInteger(const QString& input) { return parseIntegerText(input); }

Json parseStepLiteral(const QString& input, const QString& op) {
  const QString s = input.trimmed();
  if (s.isEmpty()) return Json(op == QLatin1String("set") ? 0 : 1);
  if (const auto n = parseStepInteger(s)) return Json(*n);
  static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  if (decimal.match(s).hasMatch()) {
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d)) return Json(d);
  }
  return Json(s.toStdString());
}

// ---- wait and TCP delay ----

qint64 DelayStepForm::delay() const { return parseStepInteger(delayText).value_or(1000); }

// ---- set variable ----

SetVariableStepForm::SetVariableStepForm(QList<MacroVariablePtr> macroVariables,
                                         RecordList<LayoutVariable> layoutVariables,
                                         std::optional<QString> initialDestination, QString initialOperation,
                                         JsonPtr initialValue, std::optional<QString> initialSource)
    : m_macroVariables(std::move(macroVariables)), m_layoutVariables(std::move(layoutVariables)),
      m_op(std::move(initialOperation)) {
  if (!m_macroVariables.isEmpty()) {
    m_items.push_back({formText(macro_step_text::kMacroHeaderKey), formText(macro_step_text::kMacroHeader), false});
    for (const MacroVariablePtr& v : m_macroVariables)
      if (v) m_items.push_back({QStringLiteral("m:") + v->id, v->name, true});
  }
  if (!m_layoutVariables.isEmpty()) {
    m_items.push_back({formText(macro_step_text::kLayoutHeaderKey), formText(macro_step_text::kLayoutHeader), false});
    for (const LayoutVariablePtr& v : m_layoutVariables)
      if (v) m_items.push_back({QStringLiteral("l:") + v->id, v->name, true});
  }
  m_destKey = initialDestination ? encodeId(*initialDestination) : defaultDestKey();
  m_sourceKey = initialSource ? encodeId(*initialSource) : defaultSourceKey(m_destKey);
  if (initialValue && !initialValue->is_null()) valueText = jsonValueText(*initialValue);
  else if (m_op != QLatin1String("set")) valueText = QStringLiteral("1");
}

std::optional<QString> SetVariableStepForm::encodeId(const QString& id) const {
  for (const LayoutVariablePtr& v : m_layoutVariables)
    if (v && v->id == id) return QStringLiteral("l:") + id;
  for (const MacroVariablePtr& v : m_macroVariables)
    if (v && v->id == id) return QStringLiteral("m:") + id;
  return std::nullopt;
}

std::optional<QString> SetVariableStepForm::decodeId(const std::optional<QString>& key) {
  if (!key || !(key->startsWith(QLatin1String("m:")) || key->startsWith(QLatin1String("l:")))) return std::nullopt;
  return key->mid(2);
}

std::optional<QString> SetVariableStepForm::defaultDestKey() const {
  for (const LayoutVariablePtr& v : m_layoutVariables)
    if (v) return QStringLiteral("l:") + v->id;
  for (const MacroVariablePtr& v : m_macroVariables)
    if (v) return QStringLiteral("m:") + v->id;
  return std::nullopt;
}

std::optional<QString> SetVariableStepForm::defaultSourceKey(const std::optional<QString>& dest) const {
  for (const LayoutVariablePtr& v : m_layoutVariables)
    if (v && QStringLiteral("l:") + v->id != dest) return QStringLiteral("l:") + v->id;
  for (const MacroVariablePtr& v : m_macroVariables)
    if (v && QStringLiteral("m:") + v->id != dest) return QStringLiteral("m:") + v->id;
  return dest;
}

bool SetVariableStepForm::isSelectable(const std::optional<QString>& key) const {
  if (!key) return false;
  for (const StepChoice& c : m_items)
    if (c.enabled && c.key == *key) return true;
  return false;
}

std::optional<QString> SetVariableStepForm::shownDestination() const {
  return isSelectable(m_destKey) ? m_destKey : std::nullopt;
}

std::optional<QString> SetVariableStepForm::shownSource() const {
  return isSelectable(m_sourceKey) ? m_sourceKey : std::nullopt;
}

QString SetVariableStepForm::valueLabel() const {
  return formText(m_op == QLatin1String("set") ? macro_step_text::kValueSet : macro_step_text::kValueAmount);
}

void SetVariableStepForm::chooseDestination(const std::optional<QString>& key) {
  if (!key || key->startsWith(QLatin1String("__hdr_"))) return;
  m_destKey = key;
  if (isCopy() && m_sourceKey == key) m_sourceKey = defaultSourceKey(key);
}

void SetVariableStepForm::chooseOperation(const std::optional<QString>& op) {
  m_op = op.value_or(QStringLiteral("set"));
  if (isCopy() && (!m_sourceKey || m_sourceKey == m_destKey)) m_sourceKey = defaultSourceKey(m_destKey);
}

void SetVariableStepForm::chooseSource(const std::optional<QString>& key) {
  if (!key || key->startsWith(QLatin1String("__hdr_"))) return;
  m_sourceKey = key;
}

bool SetVariableStepForm::canSave() const {
  const auto dest = decodeId(m_destKey);
  if (!dest || dest->isEmpty()) return false;
  if (!isCopy()) return true;
  const auto source = decodeId(m_sourceKey);
  return source && !source->isEmpty();
}

SetVariableStepForm::Result SetVariableStepForm::result() const {
  Result r;
  r.destinationId = decodeId(m_destKey).value_or(QString());
  r.operation = m_op;
  if (isCopy()) r.sourceId = decodeId(m_sourceKey);
  else r.value = std::make_shared<Json>(parseStepLiteral(valueText, m_op));
  return r;
}

// ---- placeholder binding rows ----

namespace placeholder_binding_row {

std::optional<QString> shownVariableId(const PlaceholderBinding& binding, const QList<MacroVariablePtr>& macroVariables,
                                       const RecordList<LayoutVariable>& layoutVariables) {
  if (binding.type == QLatin1String("literal")) return std::nullopt;
  if (binding.type == QLatin1String("macroVar")) {
    if (binding.variableId) return binding.variableId;
    for (const MacroVariablePtr& v : macroVariables)
      if (v) return v->id;
    return std::nullopt;
  }
  if (binding.variableId) return binding.variableId;
  for (const LayoutVariablePtr& v : layoutVariables)
    if (v) return v->id;
  return std::nullopt;
}

PlaceholderBindingPtr withKind(const PlaceholderBinding& current, const QString& kind,
                               const QList<MacroVariablePtr>& macroVariables,
                               const RecordList<LayoutVariable>& layoutVariables) {
  auto b = std::make_shared<PlaceholderBinding>();
  b->type = kind;
  b->value = current.value;
  if (kind != QLatin1String("literal")) {
    PlaceholderBinding probe;
    probe.type = kind;
    b->variableId = shownVariableId(probe, macroVariables, layoutVariables);
  }
  return b;
}

PlaceholderBindingPtr literal(const QString& value) {
  auto b = std::make_shared<PlaceholderBinding>();
  b->type = QStringLiteral("literal");
  b->value = std::make_shared<Json>(value.toStdString());
  return b;
}

PlaceholderBindingPtr variable(const QString& kind, const QString& id) {
  auto b = std::make_shared<PlaceholderBinding>();
  b->type = kind;
  b->variableId = id;
  return b;
}

}  // namespace placeholder_binding_row

// ---- command step ----

CommandStepForm::CommandStepForm(RecordList<LayoutCommand> commands, QList<MacroVariablePtr> macroVariables,
                                 RecordList<LayoutVariable> layoutVariables, std::optional<QString> initialCommandId,
                                 std::optional<QString> initialTarget, JsonPtr initialPort,
                                 std::shared_ptr<PlaceholderOverrides> initialOverrides)
    : m_commands(std::move(commands)), m_macroVariables(std::move(macroVariables)),
      m_layoutVariables(std::move(layoutVariables)), m_selected(std::move(initialCommandId)) {
  targetText = initialTarget.value_or(QString());
  if (initialPort && !initialPort->is_null()) portText = jsonValueText(*initialPort);
  for (const QString& name : placeholders()) {
    PlaceholderBindingPtr b;
    if (initialOverrides)
      for (const auto& [key, value] : *initialOverrides)
        if (key == name && value) {
          b = value;
          break;
        }
    m_bindings.push_back({name, b ? b : defaultBindingFor(name)});
  }
}

QStringList CommandStepForm::placeholdersForCommand(const std::optional<QString>& id) const {
  if (!id) return {};
  for (const LayoutCommandPtr& c : m_commands) {
    if (!c || c->id != *id) continue;
    QString templ;
    if (c->payloadString) {
      templ = *c->payloadString;
    } else {
      try {
        templ = LayoutCommand::hexToString(c->payload);
      } catch (const std::exception&) {
        // A payload that is not hex has no placeholders to bind.
      }
    }
    return placeholderNamesFromTemplate(templ);
  }
  return {};
}

PlaceholderBindingPtr CommandStepForm::defaultBindingFor(const QString& name) const {
  const QString braced = QStringLiteral("{{") + name + QStringLiteral("}}");
  for (const MacroVariablePtr& v : m_macroVariables)
    if (v && v->placeholderName && (*v->placeholderName == name || *v->placeholderName == braced))
      return placeholder_binding_row::variable(QStringLiteral("macroVar"), v->id);
  return placeholder_binding_row::literal(QString());
}

PlaceholderBindingPtr CommandStepForm::binding(const QString& name) const {
  for (const auto& [key, value] : m_bindings)
    if (key == name && value) return value;
  return placeholder_binding_row::literal(QString());
}

void CommandStepForm::chooseCommand(const QString& id) {
  m_selected = id;
  for (const QString& name : placeholders()) {
    bool has = false;
    for (const auto& entry : m_bindings) has = has || entry.first == name;
    if (!has) m_bindings.push_back({name, defaultBindingFor(name)});
  }
}

void CommandStepForm::setBinding(const QString& name, const PlaceholderBindingPtr& b) {
  for (auto& entry : m_bindings)
    if (entry.first == name) {
      entry.second = b;
      return;
    }
  m_bindings.push_back({name, b});
}

CommandStepForm::Result CommandStepForm::result() const {
  Result r;
  r.commandId = m_selected.value_or(QString());
  if (!targetText.trimmed().isEmpty()) r.target = targetText.trimmed();
  r.port = parseStepInteger(portText);
  if (!placeholders().isEmpty()) r.overrides = std::make_shared<PlaceholderOverrides>(m_bindings);
  return r;
}

// ---- page jump and nested macro ----

PageJumpStepForm::PageJumpStepForm(RecordList<OperationPage> pages, const std::optional<QString>& initialPageId)
    : m_pages(std::move(pages)) {
  for (const OperationPagePtr& p : m_pages)
    if (p && initialPageId && p->id == *initialPageId) selected = p->id;
  if (!selected && !m_pages.isEmpty() && m_pages.first()) selected = m_pages.first()->id;
}

int NestedMacroStepForm::shownIndex() const {
  if (!selected || selected->isEmpty()) return 0;
  for (qsizetype i = 0; i < m_offered.size(); ++i)
    if (m_offered[i] && m_offered[i]->id == *selected) return int(i) + 1;
  return 0;
}

QString NestedMacroStepForm::itemText(const LayoutMacro& macro) {
  return macro.name + QStringLiteral(" (") + macro.id + QStringLiteral(")");
}

void NestedMacroStepForm::chooseIndex(int index) {
  if (index <= 0 || index > m_offered.size() || !m_offered[index - 1]) selected.reset();
  else selected = m_offered[index - 1]->id;
}

// ---- for loop ----

ForLoopStepForm::ForLoopStepForm(const MacroStep& step, const QList<MacroVariablePtr>& macroVariables) : m_old(step) {
  if (step.bodySteps)
    for (const MacroStepPtr& s : *step.bodySteps)
      if (s) body.push_back(MacroEditorState::copyStep(*s));
  loopVariableId = step.loopVariableId;
  if (!loopVariableId && !macroVariables.isEmpty() && macroVariables.first()) loopVariableId = macroVariables.first()->id;
  countText = QString::number(step.loopCount.value_or(8));
  startText = QString::number(step.loopStart.value_or(0));
  stepText = QString::number(step.loopStep.value_or(1));
}

void ForLoopStepForm::addBodyStep() { body.push_back(std::make_shared<MacroStep>()); }

void ForLoopStepForm::removeBodyStep(int index) {
  if (index >= 0 && index < body.size()) body.removeAt(index);
}

MacroStepPtr ForLoopStepForm::result() const {
  auto s = std::make_shared<MacroStep>();
  s->condition = m_old.condition;
  s->responseParsingRules = m_old.responseParsingRules;
  s->parameters = m_old.parameters;
  s->loopType = QStringLiteral("for");
  s->loopVariableId = loopVariableId;
  s->loopCount = parseStepInteger(countText).value_or(8);
  s->loopStart = parseStepInteger(startText).value_or(0);
  s->loopStep = parseStepInteger(stepText).value_or(1);
  if (!body.isEmpty()) s->bodySteps = std::make_shared<MacroStepList>(body);
  return s;
}

// ---- TCP dialog steps ----

TcpWaitForStepForm::TcpWaitForStepForm(const JsonPtr& p)
    : patternText(formParamText(p, "pattern")), targetText(formParamText(p, "target")), portText(formParamText(p, "port")),
      timeoutText(formHasParam(p, "timeoutMs") ? formParamText(p, "timeoutMs") : QStringLiteral("10000")) {}

Json TcpWaitForStepForm::parameters() const {
  Json map = Json::object();
  map["pattern"] = patternText.trimmed().toStdString();
  formPutTarget(map, targetText);
  formPutPort(map, portText);
  map["timeoutMs"] = parseStepInteger(timeoutText).value_or(10000);
  return map;
}

TcpSendStepForm::TcpSendStepForm(RecordList<LayoutCommand> commands, const JsonPtr& p,
                                 std::optional<QString> initialCommandId)
    : selectedCommandId(std::move(initialCommandId)), payloadText(formParamText(p, "payload")),
      targetText(formParamText(p, "target")), portText(formParamText(p, "port")) {
  for (const LayoutCommandPtr& c : commands)
    if (c && c->protocol == Protocol::tcp) m_tcpCommands.push_back(c);
}

QList<StepChoice> TcpSendStepForm::items() const {
  QList<StepChoice> out{{QString(), formText(macro_step_text::kInlinePayload), true}};
  for (const LayoutCommandPtr& c : m_tcpCommands) out.push_back({c->id, c->name, true});
  return out;
}

std::optional<int> TcpSendStepForm::shownIndex() const {
  if (!selectedCommandId) return 0;
  for (qsizetype i = 0; i < m_tcpCommands.size(); ++i)
    if (m_tcpCommands[i]->id == *selectedCommandId) return int(i) + 1;
  return std::nullopt;
}

void TcpSendStepForm::chooseIndex(int index) {
  if (index <= 0 || index > m_tcpCommands.size()) selectedCommandId.reset();
  else selectedCommandId = m_tcpCommands[index - 1]->id;
}

Json TcpSendStepForm::parameters() const {
  Json map = Json::object();
  formPutTarget(map, targetText);
  formPutPort(map, portText);
  if (!selectedCommandId && !payloadText.isEmpty()) map["payload"] = payloadText.toStdString();
  return map;
}

TcpCaptureStepForm::TcpCaptureStepForm(RecordList<LayoutVariable> variables, const JsonPtr& p)
    : patternText(formParamText(p, "capturePattern")), targetText(formParamText(p, "target")),
      portText(formParamText(p, "port")), m_variables(std::move(variables)) {
  if (formHasParam(p, "captureVariableId")) selectedVariableId = formParamText(p, "captureVariableId");
}

std::optional<int> TcpCaptureStepForm::shownIndex() const {
  if (!selectedVariableId) return std::nullopt;
  for (qsizetype i = 0; i < m_variables.size(); ++i)
    if (m_variables[i] && m_variables[i]->id == *selectedVariableId) return int(i);
  return std::nullopt;
}

void TcpCaptureStepForm::chooseIndex(int index) {
  if (index >= 0 && index < m_variables.size() && m_variables[index]) selectedVariableId = m_variables[index]->id;
}

Json TcpCaptureStepForm::parameters() const {
  Json map = Json::object();
  map["captureVariableId"] = selectedVariableId.value_or(QString()).toStdString();
  if (!patternText.trimmed().isEmpty()) map["capturePattern"] = patternText.trimmed().toStdString();
  formPutTarget(map, targetText);
  formPutPort(map, portText);
  return map;
}

}  // namespace brelo::kx7
