// The macro editor's step editing flows: open the dialog that the step's
// kind and place call for, and put the step built from its result where
// the edited step was. The decisions and the steps built are those of
// macro_step_flows.h; this file only shows the dialogs.
#include <QPointer>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/macro_step_titles.h"
#include "feature/devices/kx7/ui/macro_editor_page.h"
#include "feature/devices/kx7/ui/macro_editor_page/macro_step_dialogs.h"

namespace brelo::kx7 {

namespace {

QString editingText(const char* s) { return QString::fromUtf8(s); }

template <typename List>
List editingListOf(const std::shared_ptr<List>& list) {
  return list ? *list : List();
}

std::optional<QString> editingParamText(const MacroStep& step, const char* key) {
  if (!step.parameters || !step.parameters->is_object()) return std::nullopt;
  const auto it = step.parameters->find(key);
  if (it == step.parameters->end() || it->is_null()) return std::nullopt;
  return jsonValueText(*it);
}

JsonPtr editingParamValue(const MacroStep& step, const char* key) {
  if (!step.parameters || !step.parameters->is_object()) return nullptr;
  const auto it = step.parameters->find(key);
  if (it == step.parameters->end() || it->is_null()) return nullptr;
  return std::make_shared<Json>(*it);
}

// What a step made from the chooser keeps of the empty step it replaces.
MacroStepPtr editingSeedOf(const MacroStep& empty) {
  auto s = std::make_shared<MacroStep>();
  s->condition = empty.condition;
  s->responseParsingRules = empty.responseParsingRules;
  s->parameters = empty.parameters;
  return s;
}

}  // namespace

QCoro::Task<std::optional<MacroStepPtr>> MacroEditorPage::runStepEditor(MacroStepPtr step, StepEditPlace place) {
  if (!step) co_return std::nullopt;
  StepEditor kind = editorForStep(*step, place, m_args.model.get());
  if (kind == StepEditor::commandEditor && !m_args.openCommandEditor) kind = StepEditor::command;
  auto r = co_await runEditorOfKind(kind, step);
  co_return r;
}

QCoro::Task<std::optional<MacroStepPtr>> MacroEditorPage::runEditorOfKind(StepEditor kind, MacroStepPtr step) {
  QPointer<MacroEditorPage> self(this);
  const LayoutModel* layout = m_args.model.get();
  const MacroStep& old = *step;
  switch (kind) {
    case StepEditor::chooser:
    case StepEditor::bodyChooser: {
      auto r = co_await runChooser(step, kind == StepEditor::chooser);
      co_return r;
    }
    case StepEditor::forLoop: {
      auto r = co_await runForLoopDialog(step);
      co_return r;
    }
    case StepEditor::commandEditor: {
      auto r = co_await runCommandEditor(step);
      co_return r;
    }
    case StepEditor::wait:
    case StepEditor::tcpDelay: {
      const bool tcp = kind == StepEditor::tcpDelay;
      auto* d = new DelayStepDialog(editingText(tcp ? macro_step_text::kTcpDelayTitle : macro_step_text::kWaitTitle), initialDelayOf(old), this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok) r = tcp ? step_replacement::tcpDelay(*step, d->form().delay()) : step_replacement::wait(*step, d->form().delay());
      d->deleteLater();
      co_return r;
    }
    case StepEditor::setVariable: {
      auto* d = new SetVariableStepDialog(
          SetVariableStepForm(m_state.variables, editingListOf(m_args.model ? m_args.model->variables : nullptr),
                              old.setVariableId, old.setVariableOperation.value_or(QStringLiteral("set")),
                              old.setVariableValue, old.setVariableSourceId),
          this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok) r = step_replacement::setVariable(*step, d->form().result());
      d->deleteLater();
      co_return r;
    }
    case StepEditor::command: {
      auto* d = new CommandStepDialog(
          CommandStepForm(editingListOf(m_args.model ? m_args.model->commands : nullptr), m_state.variables,
                          editingListOf(m_args.model ? m_args.model->variables : nullptr), old.commandId,
                          editingParamText(old, "target"), editingParamValue(old, "port"), old.placeholderOverrides),
          this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok) r = step_replacement::command(*step, d->form().result());
      d->deleteLater();
      co_return r;
    }
    case StepEditor::pageJump: {
      auto* d = new PageJumpStepDialog(
          PageJumpStepForm(editingListOf(m_args.model ? m_args.model->pages : nullptr), old.targetPageId), this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok && d->form().selected) r = step_replacement::pageJump(*step, *d->form().selected);
      d->deleteLater();
      co_return r;
    }
    case StepEditor::nestedMacro: {
      std::optional<QString> initial = old.macroId;
      if (initial && initial->isEmpty()) initial.reset();
      auto* d = new NestedMacroStepDialog(NestedMacroStepForm(offeredMacros(layout, m_state.id()), initial), this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok && d->form().selected) r = step_replacement::nestedMacro(*step, *d->form().selected);
      d->deleteLater();
      co_return r;
    }
    case StepEditor::tcpWaitFor: {
      auto* d = new TcpWaitForStepDialog(TcpWaitForStepForm(old.parameters), this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok) r = step_replacement::tcpWaitFor(*step, d->form().parameters());
      d->deleteLater();
      co_return r;
    }
    case StepEditor::tcpSend: {
      auto* d = new TcpSendStepDialog(
          TcpSendStepForm(editingListOf(m_args.model ? m_args.model->commands : nullptr), old.parameters, old.commandId), this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok) r = step_replacement::tcpSend(*step, d->form().selectedCommandId, d->form().parameters());
      d->deleteLater();
      co_return r;
    }
    case StepEditor::tcpCapture: {
      auto* d = new TcpCaptureStepDialog(
          TcpCaptureStepForm(editingListOf(m_args.model ? m_args.model->variables : nullptr), old.parameters), this);
      const bool ok = co_await runDialog(d);
      if (!self) co_return std::nullopt;
      std::optional<MacroStepPtr> r;
      if (ok) r = step_replacement::tcpCapture(*step, d->form().parameters());
      d->deleteLater();
      co_return r;
    }
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<MacroStepPtr>> MacroEditorPage::runChooser(MacroStepPtr step, bool withTcp) {
  QPointer<MacroEditorPage> self(this);
  auto* chooser = new StepTypeChooser(withTcp, this);
  const bool ok = co_await runDialog(chooser);
  if (!self) co_return std::nullopt;
  const std::optional<ChooserEntry> entry = chooser->chosen();
  chooser->deleteLater();
  if (!ok || !entry) co_return std::nullopt;
  // Each kind opens its dialog with the defaults of a new step.
  MacroStepPtr seed = editingSeedOf(*step);
  StepEditor kind = StepEditor::command;
  switch (*entry) {
    case ChooserEntry::command:
      break;
    case ChooserEntry::wait:
      kind = StepEditor::wait;
      break;
    case ChooserEntry::nestedMacro:
      kind = StepEditor::nestedMacro;
      break;
    case ChooserEntry::setVariable:
      kind = StepEditor::setVariable;
      seed->setVariableId = m_state.firstSetVariableDestId();
      break;
    case ChooserEntry::pageJump:
      kind = StepEditor::pageJump;
      break;
    case ChooserEntry::forLoop:
      kind = StepEditor::forLoop;
      break;
    case ChooserEntry::tcpWaitFor:
      kind = StepEditor::tcpWaitFor;
      break;
    case ChooserEntry::tcpSend:
      kind = StepEditor::tcpSend;
      break;
    case ChooserEntry::tcpCapture:
      kind = StepEditor::tcpCapture;
      break;
    case ChooserEntry::tcpDelay:
      kind = StepEditor::tcpDelay;
      break;
  }
  auto r = co_await runEditorOfKind(kind, seed);
  co_return r;
}

QCoro::Task<std::optional<MacroStepPtr>> MacroEditorPage::runForLoopDialog(MacroStepPtr step) {
  QPointer<MacroEditorPage> self(this);
  ForLoopStepDialog::EditBody editBody = [this](MacroStepPtr s) -> QCoro::Task<std::optional<MacroStepPtr>> {
    return runStepEditor(std::move(s), StepEditPlace::forLoopDialog);
  };
  auto* d = new ForLoopStepDialog(
      ForLoopStepForm(*step, m_state.variables), m_state.variables,
      [this](const MacroStep& s) { return forLoopDialogBodyTitle(m_state, s); }, std::move(editBody), this);
  const bool ok = co_await runDialog(d);
  if (!self) co_return std::nullopt;
  std::optional<MacroStepPtr> r;
  if (ok) r = d->form().result();
  d->deleteLater();
  co_return r;
}

QCoro::Task<std::optional<MacroStepPtr>> MacroEditorPage::runCommandEditor(MacroStepPtr step) {
  QPointer<MacroEditorPage> self(this);
  const LayoutCommandPtr library = libraryCommandOf(*step, m_args.model.get());
  if (!library) co_return std::nullopt;
  auto saved = std::make_shared<LayoutCommandPtr>();
  StepCommandEditorRequest request;
  request.command = commandForEditor(*step, m_args.model.get());
  request.model = layoutForStepCommandEditor(m_args.model);
  request.deviceItem = m_args.deviceItem;
  request.onSaved = [saved](const LayoutCommandPtr& command) { *saved = command; };
  // The command editor is a page: the dialogs it was opened from step aside
  // until it closes.
  QList<QPointer<QDialog>> hidden;
  for (const QPointer<QDialog>& d : m_dialogs)
    if (d && d->isVisible()) {
      d->hide();
      hidden << d;
    }
  OpenStepCommandEditor open = m_args.openCommandEditor;
  co_await open(std::move(request));
  if (!self) co_return std::nullopt;
  for (const QPointer<QDialog>& d : hidden)
    if (d) d->show();
  if (!*saved) co_return std::nullopt;
  co_return step_replacement::fromCommandEditor(*step, *library, **saved);
}

QCoro::Task<void> MacroEditorPage::showSetVariableStepDialog(int index, MacroStepPtr step, bool removeIfIncomplete) {
  if (!step) co_return;
  Q_UNUSED(index);
  QPointer<MacroEditorPage> self(this);
  std::optional<QString> dest = step->setVariableId;
  if (!dest) dest = m_state.firstSetVariableDestId();
  auto* d = new SetVariableStepDialog(
      SetVariableStepForm(m_state.variables, editingListOf(m_args.model ? m_args.model->variables : nullptr), dest,
                          step->setVariableOperation.value_or(QStringLiteral("set")), step->setVariableValue,
                          step->setVariableSourceId),
      this);
  const bool ok = co_await runDialog(d);
  if (!self) co_return;
  // Steps have no identity but their place; the step keeps its object while
  // its dialog is open, so it is found again by that.
  const qsizetype at = m_state.steps.indexOf(step);
  if (ok) {
    if (at >= 0) m_state.steps[at] = step_replacement::setVariable(*step, d->form().result());
  } else if (removeIfIncomplete && isMounted() && at >= 0) {
    m_state.removeStep(int(at));
  }
  d->deleteLater();
  refresh();
}

QCoro::Task<void> MacroEditorPage::editStep(int index) {
  if (index < 0 || index >= m_state.steps.size() || !m_state.steps[index]) co_return;
  QPointer<MacroEditorPage> self(this);
  const MacroStepPtr step = m_state.steps[index];
  if (editorForStep(*step, StepEditPlace::topLevel, m_args.model.get()) == StepEditor::setVariable) {
    co_await showSetVariableStepDialog(index, step, false);
    co_return;
  }
  std::optional<MacroStepPtr> r = co_await runStepEditor(step, StepEditPlace::topLevel);
  if (!self || !r) co_return;
  const qsizetype at = m_state.steps.indexOf(step);
  if (at >= 0) m_state.steps[at] = *r;
  refresh();
}

QCoro::Task<void> MacroEditorPage::editBodyStep(int loopIndex, int bodyIndex) {
  if (loopIndex < 0 || loopIndex >= m_state.steps.size() || !m_state.steps[loopIndex]) co_return;
  const MacroStepPtr loop = m_state.steps[loopIndex];
  if (!loop->bodySteps || bodyIndex < 0 || bodyIndex >= loop->bodySteps->size()) co_return;
  QPointer<MacroEditorPage> self(this);
  const MacroStepPtr step = loop->bodySteps->at(bodyIndex);
  std::optional<MacroStepPtr> r = co_await runStepEditor(step, StepEditPlace::loopBody);
  if (!self || !r) co_return;
  const qsizetype loopAt = m_state.steps.indexOf(loop);
  if (loopAt < 0 || !loop->bodySteps) co_return;
  const qsizetype at = loop->bodySteps->indexOf(step);
  if (at >= 0) m_state.replaceBodyStep(int(loopAt), int(at), *r);
  refresh();
}

}  // namespace brelo::kx7
