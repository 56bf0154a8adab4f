#include "feature/devices/kx7/pages/macro_editor_state.h"

#include <QDateTime>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

namespace {

QString nowMillisText() { return QString::number(QDateTime::currentMSecsSinceEpoch()); }

std::optional<qint64> integerOf(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

bool inRange(int index, qsizetype size) { return index >= 0 && index < size; }

// Moves an index that follows its item across a move from `from` to `to`.
void followMove(std::optional<int>& index, int from, int to) {
  if (!index) return;
  if (*index == from) index = to;
  else if (from < to && *index > from && *index <= to) index = *index - 1;
  else if (to < from && *index >= to && *index < from) index = *index + 1;
}

QString valueText(const JsonPtr& value, const char* fallback) {
  if (!value || value->is_null()) return QString::fromLatin1(fallback);
  return jsonValueText(*value);
}

}  // namespace

MacroEditorState::MacroEditorState(const LayoutMacro* macro, const LayoutModel* model)
    : m_isNew(macro == nullptr), m_model(model) {
  if (!macro) {
    m_id = nowMillisText();
    nameText = QString::fromLatin1(macro_editor_text::kNewName);
    return;
  }
  m_id = macro->id;
  nameText = macro->name;
  trigger = macro->trigger;
  intervalSeconds = macro->intervalSeconds;
  intervalText = macro->intervalSeconds ? QString::number(*macro->intervalSeconds) : QString();
  enabled = macro->enabled;
  showOverlay = macro->showOverlay;
  disableIfInProgress = macro->disableIfInProgress;
  overlayMessageText = macro->overlayMessage.value_or(QString());
  overlayTimeoutText = macro->overlayTimeoutMs ? QString::number(*macro->overlayTimeoutMs) : QString();
  for (const MacroStepPtr& s : macro->steps)
    if (s) steps.push_back(copyStep(*s));
  for (const MacroVariablePtr& v : macro->variables) {
    if (!v) continue;
    auto copy = std::make_shared<MacroVariable>();
    copy->id = v->id;
    copy->name = v->name;
    copy->initialValue = v->initialValue;
    copy->placeholderName = v->placeholderName;
    variables.push_back(copy);
  }
}

QString MacroEditorState::title() const { return QString::fromLatin1(m_isNew ? macro_editor_text::kNewTitle : macro_editor_text::kEditTitle); }

void MacroEditorState::setTrigger(MacroTrigger value) {
  trigger = value;
  if (value == MacroTrigger::timer && m_isNew) disableIfInProgress = true;
}

void MacroEditorState::setIntervalText(const QString& text) {
  intervalText = text;
  intervalSeconds = integerOf(text);
}

QString MacroEditorState::addMenuLabel() const { return QString::fromLatin1(selectedIndex ? macro_editor_text::kInsertAfter : macro_editor_text::kAddStep); }

QString MacroEditorState::addMenuTooltip() const {
  return QString::fromLatin1(selectedIndex ? macro_editor_text::kInsertAfterTip : macro_editor_text::kAddStepTip);
}

QString MacroEditorState::hintText() const {
  if (!selectedIndex) return QString::fromLatin1(macro_editor_text::kHintNoSelection);
  return QLatin1String(macro_editor_text::kHintSelectedPrefix) + QString::number(*selectedIndex + 1) + QLatin1String(macro_editor_text::kHintSelectedSuffix);
}

MacroStepPtr MacroEditorState::newStepOfType(MacroStepType type) const {
  auto step = std::make_shared<MacroStep>();
  switch (type) {
    case MacroStepType::command:
      break;
    case MacroStepType::wait:
      step->delayMs = 1000;
      break;
    case MacroStepType::nestedMacro:
      step->macroId = QString();
      break;
    case MacroStepType::forLoop:
      step->loopType = QStringLiteral("for");
      if (!variables.isEmpty() && variables.first()) step->loopVariableId = variables.first()->id;
      step->loopCount = 8;
      step->loopStart = 0;
      step->loopStep = 1;
      step->bodySteps = std::make_shared<MacroStepList>();
      break;
    case MacroStepType::setVariable:
      step->setVariableId = firstSetVariableDestId();
      step->setVariableOperation = QStringLiteral("set");
      step->setVariableValue = std::make_shared<Json>(1);
      break;
    case MacroStepType::pageJump:
      step->stepType = QStringLiteral("pageJump");
      if (m_model && m_model->pages && !m_model->pages->isEmpty() && m_model->pages->first())
        step->targetPageId = m_model->pages->first()->id;
      break;
  }
  return step;
}

int MacroEditorState::addStep(MacroStepType type) {
  const int at = selectedIndex && inRange(*selectedIndex, steps.size()) ? *selectedIndex + 1 : int(steps.size());
  steps.insert(at, newStepOfType(type));
  shiftIndexAfterInsert(at);
  return at;
}

int MacroEditorState::slotTarget(int oldIndex, int newSlot) { return oldIndex < newSlot ? newSlot - 1 : newSlot; }

void MacroEditorState::moveStep(int oldIndex, int newSlot) {
  if (!inRange(oldIndex, steps.size()) || newSlot < 0 || newSlot > steps.size()) return;
  const int target = slotTarget(oldIndex, newSlot);
  const MacroStepPtr step = steps.takeAt(oldIndex);
  steps.insert(target, step);
  followMove(selectedIndex, oldIndex, target);
  followMove(expandedLoopIndex, oldIndex, target);
}

MacroStepPtr MacroEditorState::copyStep(const MacroStep& step) {
  auto copy = std::make_shared<MacroStep>(step);
  if (step.condition) {
    auto c = std::make_shared<MacroCondition>();
    c->variableId = step.condition->variableId;
    c->op = step.condition->op;
    c->value = step.condition->value;
    copy->condition = c;
  }
  if (step.parameters) copy->parameters = std::make_shared<Json>(*step.parameters);
  if (step.responseParsingRules) copy->responseParsingRules = std::make_shared<Json>(*step.responseParsingRules);
  if (step.placeholderOverrides) copy->placeholderOverrides = std::make_shared<PlaceholderOverrides>(*step.placeholderOverrides);
  if (step.bodySteps) {
    auto body = std::make_shared<MacroStepList>();
    for (const MacroStepPtr& s : *step.bodySteps)
      if (s) body->push_back(copyStep(*s));
    copy->bodySteps = body;
  }
  return copy;
}

void MacroEditorState::duplicateStep(int index) {
  if (!inRange(index, steps.size()) || !steps[index]) return;
  steps.insert(index + 1, copyStep(*steps[index]));
  shiftIndexAfterInsert(index + 1);
}

void MacroEditorState::removeStep(int index) {
  if (!inRange(index, steps.size())) return;
  steps.removeAt(index);
  for (std::optional<int>* i : {&selectedIndex, &expandedLoopIndex}) {
    if (!*i) continue;
    if (**i == index) i->reset();
    else if (**i > index) *i = **i - 1;
  }
}

void MacroEditorState::selectStep(int index) {
  if (selectedIndex == index) selectedIndex.reset();
  else selectedIndex = index;
}

void MacroEditorState::toggleForLoopExpanded(int index) {
  if (expandedLoopIndex == index) expandedLoopIndex.reset();
  else expandedLoopIndex = index;
}

void MacroEditorState::shiftIndexAfterInsert(int index) {
  for (std::optional<int>* i : {&selectedIndex, &expandedLoopIndex})
    if (*i && **i >= index) *i = **i + 1;
}

bool MacroEditorState::isEmptyStep(const MacroStep& s) {
  if (s.commandId || s.macroId) return false;
  if (s.delayMs && *s.delayMs > 0) return false;
  if (s.setVariableId && s.setVariableOperation) return false;
  if (s.loopType && *s.loopType == QLatin1String("for")) return false;
  if (s.stepType && *s.stepType == QLatin1String("pageJump")) return false;
  return !s.isTcpDialogStep();
}

void MacroEditorState::storeBody(int loopIndex, const MacroStepList& body) {
  MacroStep::LoopChanges changes;
  changes.bodySteps = std::make_shared<MacroStepList>(body);
  steps[loopIndex] = steps[loopIndex]->copyWith(changes);
}

void MacroEditorState::addBodyStep(int loopIndex) {
  if (!inRange(loopIndex, steps.size()) || !steps[loopIndex]) return;
  MacroStepList body = steps[loopIndex]->bodySteps ? *steps[loopIndex]->bodySteps : MacroStepList();
  body.push_back(std::make_shared<MacroStep>());
  storeBody(loopIndex, body);
}

void MacroEditorState::moveBodyStep(int loopIndex, int oldIndex, int newSlot) {
  if (!inRange(loopIndex, steps.size()) || !steps[loopIndex] || !steps[loopIndex]->bodySteps) return;
  MacroStepList body = *steps[loopIndex]->bodySteps;
  if (!inRange(oldIndex, body.size()) || newSlot < 0 || newSlot > body.size()) return;
  const int target = slotTarget(oldIndex, newSlot);
  const MacroStepPtr step = body.takeAt(oldIndex);
  body.insert(target, step);
  storeBody(loopIndex, body);
}

void MacroEditorState::removeBodyStep(int loopIndex, int bodyIndex) {
  if (!inRange(loopIndex, steps.size()) || !steps[loopIndex] || !steps[loopIndex]->bodySteps) return;
  MacroStepList body = *steps[loopIndex]->bodySteps;
  if (!inRange(bodyIndex, body.size())) return;
  body.removeAt(bodyIndex);
  storeBody(loopIndex, body);
}

void MacroEditorState::replaceBodyStep(int loopIndex, int bodyIndex, const MacroStepPtr& step) {
  if (!step || !inRange(loopIndex, steps.size()) || !steps[loopIndex] || !steps[loopIndex]->bodySteps) return;
  MacroStepList body = *steps[loopIndex]->bodySteps;
  if (!inRange(bodyIndex, body.size())) return;
  body[bodyIndex] = step;
  storeBody(loopIndex, body);
}

void MacroEditorState::duplicateBodyStep(int loopIndex, int bodyIndex) {
  if (!inRange(loopIndex, steps.size()) || !steps[loopIndex] || !steps[loopIndex]->bodySteps) return;
  MacroStepList body = *steps[loopIndex]->bodySteps;
  if (!inRange(bodyIndex, body.size()) || !body[bodyIndex]) return;
  body.insert(bodyIndex + 1, copyStep(*body[bodyIndex]));
  storeBody(loopIndex, body);
}

void MacroEditorState::updateForLoopParams(int loopIndex, std::optional<qint64> count, std::optional<qint64> start,
                                           std::optional<qint64> step, std::optional<QString> variableId) {
  if (!inRange(loopIndex, steps.size()) || !steps[loopIndex]) return;
  const MacroStep& loop = *steps[loopIndex];
  if (!loop.loopType || *loop.loopType != QLatin1String("for")) return;
  auto changed = std::make_shared<MacroStep>(loop);
  if (count) changed->loopCount = count;
  if (start) changed->loopStart = start;
  if (step) changed->loopStep = step;
  if (variableId) changed->loopVariableId = variableId;
  steps[loopIndex] = changed;
}

void MacroEditorState::addMacroVariable() {
  auto v = std::make_shared<MacroVariable>();
  v->id = nowMillisText();
  v->name = QLatin1String(macro_editor_text::kVarPrefix) + QString::number(variables.size() + 1);
  v->initialValue = std::make_shared<Json>(0);
  variables.push_back(v);
}

void MacroEditorState::updateMacroVariable(int index, const MacroVariablePtr& variable) {
  if (inRange(index, variables.size()) && variable) variables[index] = variable;
}

void MacroEditorState::removeMacroVariable(int index) {
  if (inRange(index, variables.size())) variables.removeAt(index);
}

MacroVariablePtr MacroEditorState::editedVariable(const MacroVariable& old, const QString& name, const QString& initial,
                                                  const QString& placeholder) {
  auto v = std::make_shared<MacroVariable>();
  v->id = old.id;
  v->name = name.trimmed().isEmpty() ? old.name : name.trimmed();
  const QString value = initial.trimmed();
  bool ok = false;
  const qint64 number = value.toLongLong(&ok);
  v->initialValue = ok ? std::make_shared<Json>(number) : std::make_shared<Json>(value.toStdString());
  if (!placeholder.trimmed().isEmpty()) v->placeholderName = placeholder.trimmed();
  return v;
}

QString MacroEditorState::variableSubtitle(const MacroVariable& variable) {
  QString text = QLatin1String(macro_editor_text::kInitialPrefix) + valueText(variable.initialValue, "");
  if (variable.placeholderName && !variable.placeholderName->isEmpty())
    text += QStringLiteral("  → {{") + *variable.placeholderName + QStringLiteral("}}");
  return text;
}

std::optional<QString> MacroEditorState::firstSetVariableDestId() const {
  if (m_model && m_model->variables)
    for (const auto& v : *m_model->variables)
      if (v) return v->id;
  for (const MacroVariablePtr& v : variables)
    if (v) return v->id;
  return std::nullopt;
}

QString MacroEditorState::setVariableScopeLabel(const std::optional<QString>& id) const {
  if (!id || id->isEmpty()) return QStringLiteral("?");
  if (m_model && m_model->variables)
    for (const auto& v : *m_model->variables)
      if (v && v->id == *id) return QStringLiteral("layout:") + v->name;
  for (const MacroVariablePtr& v : variables)
    if (v && v->id == *id) return QStringLiteral("macro:") + v->name;
  return *id;
}

QString MacroEditorState::setVariableStepTitle(const MacroStep& step) const {
  const QString label = setVariableScopeLabel(step.setVariableId);
  const QString op = step.setVariableOperation.value_or(QStringLiteral("set")).toLower();
  if (op == QLatin1String("copy"))
    return QStringLiteral("Copy ") + setVariableScopeLabel(step.setVariableSourceId) + QStringLiteral(" → ") + label;
  if (op == QLatin1String("increment"))
    return QStringLiteral("Set ") + label + QStringLiteral(" += ") + valueText(step.setVariableValue, "1");
  if (op == QLatin1String("decrement"))
    return QStringLiteral("Set ") + label + QStringLiteral(" -= ") + valueText(step.setVariableValue, "1");
  return QStringLiteral("Set ") + label + QStringLiteral(" = ") + valueText(step.setVariableValue, "");
}

JsonPtr MacroEditorState::mergeCommandStepParams(const JsonPtr& existing, const std::optional<Json>& port,
                                                 const std::optional<QString>& target) {
  Json map = Json::object();
  if (existing && existing->is_object())
    for (auto it = existing->begin(); it != existing->end(); ++it)
      if (it.key() != "target" && it.key() != "port") map[it.key()] = it.value();
  if (target) map["target"] = target->toStdString();
  if (port) map["port"] = *port;
  if (map.empty()) return nullptr;
  return std::make_shared<Json>(std::move(map));
}

LayoutMacroPtr MacroEditorState::save() const {
  auto macro = std::make_shared<LayoutMacro>();
  macro->id = m_id;
  macro->name = nameText.trimmed().isEmpty() ? QString::fromLatin1(macro_editor_text::kUnnamed) : nameText.trimmed();
  macro->steps = steps;
  macro->variables = variables;
  macro->trigger = trigger;
  macro->intervalSeconds = integerOf(intervalText);
  macro->enabled = enabled;
  macro->showOverlay = showOverlay;
  macro->overlayTimeoutMs = integerOf(overlayTimeoutText);
  if (!overlayMessageText.trimmed().isEmpty()) macro->overlayMessage = overlayMessageText.trimmed();
  macro->disableIfInProgress = disableIfInProgress;
  return macro;
}

}  // namespace brelo::kx7
