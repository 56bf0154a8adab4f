#include "feature/devices/kx-7/pages/macro_step_titles.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/layout_model.h"
#include "feature/devices/kx-7/models/layout_variable.h"
#include "feature/devices/kx-7/pages/macro_editor_state.h"

namespace brelo::kx7 {

namespace {

bool is(const std::optional<QString>& v, const char* text) { return v && *v == QLatin1String(text); }
bool nonEmpty(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// A parameter that is present (not null), as text.
std::optional<QString> param(const MacroStep& step, const char* key) {
  if (!step.parameters || !step.parameters->is_object()) return std::nullopt;
  const auto it = step.parameters->find(key);
  if (it == step.parameters->end() || it->is_null()) return std::nullopt;
  return jsonValueText(*it);
}

template <typename List>
std::optional<QString> nameById(const List& list, const QString& id) {
  if (!list) return std::nullopt;
  for (const auto& item : *list)
    if (item && item->id == id) return item->name;
  return std::nullopt;
}

const LayoutModel* layoutOf(const MacroEditorState& state) { return state.model(); }

std::optional<QString> commandName(const MacroEditorState& state, const QString& id) {
  const LayoutModel* m = layoutOf(state);
  return m ? nameById(m->commands, id) : std::nullopt;
}
std::optional<QString> macroName(const MacroEditorState& state, const QString& id) {
  const LayoutModel* m = layoutOf(state);
  return m ? nameById(m->macros, id) : std::nullopt;
}

QString pageJumpTitle(const MacroEditorState& state, const MacroStep& step) {
  QString label = QStringLiteral("?");
  if (step.targetPageId) {
    const LayoutModel* m = layoutOf(state);
    label = (m ? nameById(m->pages, *step.targetPageId) : std::nullopt).value_or(*step.targetPageId);
  }
  return QStringLiteral("Go to page: ") + label;
}

QString delayTitle(const char* prefix, const MacroStep& step) {
  return QLatin1String(prefix) + QString::number(step.delayMs.value_or(0)) + QStringLiteral("ms");
}

QString tcpSendTitle(const MacroEditorState& state, const MacroStep& step) {
  if (nonEmpty(step.commandId))
    return QStringLiteral("TCP send: ") + commandName(state, *step.commandId).value_or(*step.commandId);
  return QStringLiteral("TCP send: ") + param(step, "payload").value_or(QStringLiteral("(payload)"));
}

QString tcpCaptureTitle(const MacroEditorState& state, const MacroStep& step) {
  const auto id = param(step, "captureVariableId");
  QString label = QStringLiteral("?");
  if (id) {
    const LayoutModel* m = layoutOf(state);
    label = (m ? nameById(m->variables, *id) : std::nullopt).value_or(*id);
  }
  return QStringLiteral("TCP capture → ") + label;
}

}  // namespace

bool isWaitStep(const MacroStep& s) {
  return s.delayMs && *s.delayMs >= 1 && !s.commandId && !s.macroId && !is(s.loopType, "for") &&
         !(s.setVariableId && s.setVariableOperation) && !is(s.stepType, "pageJump") && !s.isTcpDialogStep();
}

bool isSetVariableTileStep(const MacroStep& s) {
  return s.setVariableId && (s.setVariableOperation || !s.setVariableId->isEmpty());
}

StepTileText stepTileText(const MacroEditorState& state, const MacroStep& step) {
  if (step.isTcpWaitFor()) {
    StepTileText t{StepIcon::terminal,
                   QStringLiteral("TCP wait: ") + param(step, "pattern").value_or(QStringLiteral("(pattern)")), {}};
    if (const auto target = param(step, "target")) {
      QString line = *target;
      if (const auto port = param(step, "port")) line += QStringLiteral(":") + *port;
      t.subtitle = line;
    }
    return t;
  }
  if (step.isTcpSend()) return {StepIcon::send, tcpSendTitle(state, step), {}};
  if (step.isTcpCapture()) return {StepIcon::clipboard, tcpCaptureTitle(state, step), {}};
  if (step.isTcpDelay()) return {StepIcon::hourglass, delayTitle("TCP delay ", step), {}};
  if (isSetVariableTileStep(step)) return {StepIcon::sliders, state.setVariableStepTitle(step), {}};
  if (is(step.stepType, "pageJump")) return {StepIcon::openInNew, pageJumpTitle(state, step), {}};
  if (isWaitStep(step)) return {StepIcon::timer, delayTitle("Wait ", step), {}};
  if (nonEmpty(step.commandId)) {
    StepTileText t{StepIcon::play, commandName(state, *step.commandId).value_or(QStringLiteral("Select Command")), {}};
    const auto target = param(step, "target");
    const auto port = param(step, "port");
    if (target || port) {
      QString line = QStringLiteral("Override: ") + target.value_or(QString());
      if (port) line += QStringLiteral(":") + *port;
      t.subtitle = line;
    }
    return t;
  }
  if (nonEmpty(step.macroId)) {
    const auto name = macroName(state, *step.macroId);
    return {StepIcon::tree, name ? QStringLiteral("Run Macro: ") + *name : QStringLiteral("Run Macro: (select macro)"), {}};
  }
  return {StepIcon::play, QStringLiteral("Select Command"), {}};
}

StepTileText bodyStepTileText(const MacroEditorState& state, const MacroStep& step) {
  if (step.isTcpWaitFor())
    return {StepIcon::terminal, QStringLiteral("TCP wait: ") + param(step, "pattern").value_or(QStringLiteral("?")), {}};
  if (step.isTcpSend())
    return {StepIcon::send, step.commandId ? QStringLiteral("TCP send (cmd)") : QStringLiteral("TCP send"), {}};
  if (step.isTcpCapture()) return {StepIcon::clipboard, QStringLiteral("TCP capture"), {}};
  if (step.isTcpDelay()) return {StepIcon::hourglass, delayTitle("TCP delay ", step), {}};
  if (is(step.loopType, "for"))
    return {StepIcon::loop,
            QStringLiteral("For loop: ") + QString::number(step.loopCount.value_or(0)) + QStringLiteral(" times"), {}};
  if (isSetVariableTileStep(step)) return {StepIcon::sliders, state.setVariableStepTitle(step), {}};
  if (is(step.stepType, "pageJump")) return {StepIcon::openInNew, pageJumpTitle(state, step), {}};
  if (isWaitStep(step)) return {StepIcon::timer, delayTitle("Wait ", step), {}};
  if (nonEmpty(step.commandId))
    return {StepIcon::play, commandName(state, *step.commandId).value_or(QStringLiteral("Select command")), {}};
  if (nonEmpty(step.macroId)) {
    const auto name = macroName(state, *step.macroId);
    return {StepIcon::tree, name ? QStringLiteral("Macro: ") + *name : QStringLiteral("Macro"), {}};
  }
  return {StepIcon::play, QStringLiteral("Select command"), {}};
}

QString forLoopDialogBodyTitle(const MacroEditorState& state, const MacroStep& step) {
  if (step.isTcpWaitFor()) return QStringLiteral("TCP wait: ") + param(step, "pattern").value_or(QStringLiteral("?"));
  if (step.isTcpSend()) return QStringLiteral("TCP send");
  if (step.isTcpCapture()) return QStringLiteral("TCP capture");
  if (step.isTcpDelay()) return delayTitle("TCP delay ", step);
  if (isWaitStep(step)) return delayTitle("Wait ", step);
  if (is(step.loopType, "for"))
    return QStringLiteral("For loop: ") + QString::number(step.loopCount.value_or(0)) + QStringLiteral(" times");
  if (isSetVariableTileStep(step)) return state.setVariableStepTitle(step);
  if (is(step.stepType, "pageJump")) return pageJumpTitle(state, step);
  if (nonEmpty(step.commandId)) {
    const auto name = commandName(state, *step.commandId);
    return name ? QStringLiteral("Command: ") + *name : QStringLiteral("Command");
  }
  if (!nonEmpty(step.macroId)) return QStringLiteral("Select step");
  const auto name = macroName(state, *step.macroId);
  return name ? QStringLiteral("Macro: ") + *name : QStringLiteral("Macro");
}

QString forLoopHeaderTitle(const MacroEditorState& state, const MacroStep& loop) {
  const QString label = loop.loopVariableId ? state.setVariableScopeLabel(loop.loopVariableId) : QStringLiteral("?");
  return QStringLiteral("For loop: ") + QString::number(loop.loopCount.value_or(0)) + QStringLiteral(" times (") +
         label + QStringLiteral(")");
}

QString forLoopHeaderSubtitle(const MacroStep& loop) {
  const qsizetype n = loop.bodySteps ? loop.bodySteps->size() : 0;
  return QString::number(n) + QString::fromUtf8(macro_tile_text::kLoopSubtitleSuffix);
}

}  // namespace brelo::kx7
