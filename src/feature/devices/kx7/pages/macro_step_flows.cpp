#include "feature/devices/kx7/pages/macro_step_flows.h"

#include "common/json.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/macro_editor_state.h"
#include "feature/devices/kx7/pages/macro_step_titles.h"

namespace brelo::kx7 {

namespace {

bool flowIs(const std::optional<QString>& v, const char* text) { return v && *v == QLatin1String(text); }

StepEditor flowTcpEditor(const MacroStep& s) {
  if (s.isTcpWaitFor()) return StepEditor::tcpWaitFor;
  if (s.isTcpSend()) return StepEditor::tcpSend;
  if (s.isTcpCapture()) return StepEditor::tcpCapture;
  return StepEditor::tcpDelay;
}

bool flowIsSetVariable(const MacroStep& s) { return s.setVariableId && s.setVariableOperation; }

// A fresh step holding only what the edit keeps of the old one.
MacroStepPtr flowKept(const MacroStep& old, bool keepParameters = true) {
  auto s = std::make_shared<MacroStep>();
  s->condition = old.condition;
  s->responseParsingRules = old.responseParsingRules;
  if (keepParameters) s->parameters = old.parameters;
  return s;
}

// The dialog's parameters first, then the old entries under keys that the
// dialog does not manage. A dialog key it left out (a blank target) stays out.
JsonPtr flowMergedParameters(const JsonPtr& old, const Json& written, std::initializer_list<const char*> managed) {
  Json map = written.is_object() ? written : Json::object();
  if (old && old->is_object())
    for (auto it = old->begin(); it != old->end(); ++it) {
      bool isManaged = false;
      for (const char* key : managed) isManaged = isManaged || it.key() == key;
      if (!isManaged && !map.contains(it.key())) map[it.key()] = it.value();
    }
  return std::make_shared<Json>(std::move(map));
}

// The command fields that a command step's overrides may hold.
constexpr const char* kFlowOverrideFields[] = {
    "target",          "port",           "payload",          "payloadString",      "httpMethod",
    "httpHeaders",     "httpCookies",    "httpAdvancedRequest", "reauthCommandId", "reauthTriggerPattern",
    "telnetReadyPattern", "appendCrlf",  "udpFrame",         "telnetRequireReady", "followRedirects",
    "maxRedirects",    "responseType",   "requestTimeout",   "connectionStrategy", "tcpPreset",
    "tcpTransportProfile", "tcpEncoding", "parameters"};

bool flowIsOverrideField(const std::string& key) {
  for (const char* f : kFlowOverrideFields)
    if (key == f) return true;
  return false;
}

}  // namespace

StepEditor editorForStep(const MacroStep& s, StepEditPlace place, const LayoutModel* layout) {
  if (place == StepEditPlace::topLevel) {
    // A TCP dialog step opens its own dialog here too; the command dialog
    // would replace it with a plain command step.
    if (s.isTcpDialogStep()) return flowTcpEditor(s);
    if (flowIsSetVariable(s)) return StepEditor::setVariable;
    if (flowIs(s.stepType, "pageJump")) return StepEditor::pageJump;
    if (isWaitStep(s)) return StepEditor::wait;
    if (!s.macroId) return StepEditor::command;
    return StepEditor::nestedMacro;
  }
  if (MacroEditorState::isEmptyStep(s))
    return place == StepEditPlace::loopBody ? StepEditor::chooser : StepEditor::bodyChooser;
  if (isWaitStep(s)) return StepEditor::wait;
  if (s.macroId) return StepEditor::nestedMacro;
  if (place == StepEditPlace::loopBody) {
    if (flowIsSetVariable(s)) return StepEditor::setVariable;
    if (flowIs(s.stepType, "pageJump")) return StepEditor::pageJump;
  } else {
    if (flowIs(s.stepType, "pageJump")) return StepEditor::pageJump;
    if (flowIsSetVariable(s)) return StepEditor::setVariable;
  }
  if (flowIs(s.loopType, "for")) return StepEditor::forLoop;
  if (s.isTcpDialogStep()) return flowTcpEditor(s);
  if (s.commandId && libraryCommandOf(s, layout)) return StepEditor::commandEditor;
  return StepEditor::command;
}

QList<ChooserEntry> chooserEntries(bool withTcp) {
  QList<ChooserEntry> out{ChooserEntry::command,     ChooserEntry::wait,     ChooserEntry::nestedMacro,
                          ChooserEntry::setVariable, ChooserEntry::pageJump, ChooserEntry::forLoop};
  if (withTcp) out << ChooserEntry::tcpWaitFor << ChooserEntry::tcpSend << ChooserEntry::tcpCapture << ChooserEntry::tcpDelay;
  return out;
}

RecordList<LayoutMacro> offeredMacros(const LayoutModel* layout, const QString& editedMacroId) {
  RecordList<LayoutMacro> out;
  if (!layout || !layout->macros) return out;
  for (const LayoutMacroPtr& m : *layout->macros)
    if (m && m->id != editedMacroId) out.push_back(m);
  return out;
}

qint64 initialDelayOf(const MacroStep& step) { return step.delayMs.value_or(1000); }

namespace step_replacement {

MacroStepPtr wait(const MacroStep& old, qint64 delay) {
  auto s = flowKept(old);
  s->delayMs = delay;
  return s;
}

MacroStepPtr nestedMacro(const MacroStep& old, const QString& macroId) {
  auto s = flowKept(old);
  s->macroId = macroId;
  return s;
}

MacroStepPtr pageJump(const MacroStep& old, const QString& pageId) {
  auto s = flowKept(old);
  s->stepType = QStringLiteral("pageJump");
  s->targetPageId = pageId;
  return s;
}

MacroStepPtr setVariable(const MacroStep& old, const SetVariableStepForm::Result& r) {
  auto s = flowKept(old);
  s->setVariableId = r.destinationId;
  s->setVariableOperation = r.operation;
  s->setVariableValue = r.value;
  s->setVariableSourceId = r.sourceId;
  return s;
}

MacroStepPtr command(const MacroStep& old, const CommandStepForm::Result& r) {
  auto s = flowKept(old, false);
  s->commandId = r.commandId;
  const std::optional<Json> port = r.port ? std::optional<Json>(Json(*r.port)) : std::nullopt;
  s->parameters = MacroEditorState::mergeCommandStepParams(old.parameters, port, r.target);
  s->placeholderOverrides = r.overrides;
  return s;
}

MacroStepPtr tcpWaitFor(const MacroStep& old, const Json& parameters) {
  auto s = flowKept(old, false);
  s->stepType = QStringLiteral("tcpWaitFor");
  s->parameters = flowMergedParameters(old.parameters, parameters, {"pattern", "target", "port", "timeoutMs"});
  return s;
}

MacroStepPtr tcpSend(const MacroStep& old, const std::optional<QString>& commandId, const Json& parameters) {
  auto s = flowKept(old, false);
  s->stepType = QStringLiteral("tcpSend");
  s->commandId = commandId;
  // The dialog decides the command, so an old "commandId" parameter (which
  // the runner would prefer to the inline payload) goes too.
  s->parameters = flowMergedParameters(old.parameters, parameters, {"target", "port", "payload", "commandId"});
  return s;
}

MacroStepPtr tcpCapture(const MacroStep& old, const Json& parameters) {
  auto s = flowKept(old, false);
  s->stepType = QStringLiteral("tcpCapture");
  s->parameters =
      flowMergedParameters(old.parameters, parameters, {"captureVariableId", "capturePattern", "target", "port"});
  return s;
}

MacroStepPtr tcpDelay(const MacroStep& old, qint64 delay) {
  auto s = flowKept(old);
  s->stepType = QStringLiteral("tcpDelay");
  s->delayMs = delay;
  return s;
}

MacroStepPtr fromCommandEditor(const MacroStep& old, const LayoutCommand& library, const LayoutCommand& saved) {
  auto s = flowKept(old, false);
  s->commandId = library.id;
  // The differences decide every command field; entries under other keys
  // are not the editor's and stay.
  Json map = LayoutCommand::overridesFromBase(library, saved);
  if (!map.is_object()) map = Json::object();
  if (old.parameters && old.parameters->is_object())
    for (auto it = old.parameters->begin(); it != old.parameters->end(); ++it)
      if (!flowIsOverrideField(it.key())) map[it.key()] = it.value();
  if (!map.empty()) s->parameters = std::make_shared<Json>(std::move(map));
  s->placeholderOverrides = old.placeholderOverrides;
  return s;
}

}  // namespace step_replacement

LayoutCommandPtr libraryCommandOf(const MacroStep& step, const LayoutModel* layout) {
  if (!step.commandId || !layout || !layout->commands) return nullptr;
  for (const LayoutCommandPtr& c : *layout->commands)
    if (c && c->id == *step.commandId) return c;
  return nullptr;
}

LayoutCommandPtr commandForEditor(const MacroStep& step, const LayoutModel* layout) {
  const LayoutCommandPtr library = libraryCommandOf(step, layout);
  if (!library) return nullptr;
  return LayoutCommand::applyOverrides(library, step.parameters);
}

std::shared_ptr<LayoutModel> layoutForStepCommandEditor(const std::shared_ptr<LayoutModel>& layout) {
  if (!layout) return nullptr;
  auto view = std::make_shared<LayoutModel>(layout->version, layout->name, layout->canvasWidth, layout->canvasHeight,
                                            layout->pages, layout->infiniteCanvasMode);
  view->variables = layout->variables;
  view->commands = layout->commands;
  view->macros = layout->macros;
  view->commandFolders = layout->commandFolders;
  view->commandOrder = layout->commandOrder;
  view->metadata = layout->metadata;
  view->lastModifiedEpochMs = layout->lastModifiedEpochMs;
  view->buttonGroups = makeRecordList<ButtonGroup>();
  if (layout->buttonGroups)
    for (const ButtonGroupPtr& g : *layout->buttonGroups)
      if (g) view->buttonGroups->push_back(std::make_shared<ButtonGroup>(*g));
  return view;
}

}  // namespace brelo::kx7
