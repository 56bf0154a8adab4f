#include "feature/devices/kx7/pages/macro_step_titles.h"

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/pages/macro_editor_state.h"

namespace brelo::kx7 {

namespace {

bool tileIs(const std::optional<QString>& v, const char* text) { return v && *v == QLatin1String(text); }
bool tileNonEmpty(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// A parameter that is present (not null), as text.
std::optional<QString> tileParam(const MacroStep& step, const char* key) {
  if (!step.parameters || !step.parameters->is_object()) return std::nullopt;
  const auto it = step.parameters->find(key);
  if (it == step.parameters->end() || it->is_null()) return std::nullopt;
  return jsonValueText(*it);
}

template <typename List>
std::optional<QString> tileNameById(const List& list, const QString& id) {
  if (!list) return std::nullopt;
  for (const auto& item : *list)
    if (item && item->id == id) return item->name;
  return std::nullopt;
}

const LayoutModel* tileLayoutOf(const MacroEditorState& state) { return state.model(); }

std::optional<QString> tileCommandName(const MacroEditorState& state, const QString& id) {
  const LayoutModel* m = tileLayoutOf(state);
  return m ? tileNameById(m->commands, id) : std::nullopt;
}
std::optional<QString> tileMacroName(const MacroEditorState& state, const QString& id) {
  const LayoutModel* m = tileLayoutOf(state);
  return m ? tileNameById(m->macros, id) : std::nullopt;
}

QString tilePageJumpTitle(const MacroEditorState& state, const MacroStep& step) {
  QString label = QStringLiteral("?");
  if (step.targetPageId) {
    const LayoutModel* m = tileLayoutOf(state);
    label = (m ? tileNameById(m->pages, *step.targetPageId) : std::nullopt).value_or(*step.targetPageId);
  }
  return QStringLiteral("Go to page: ") + label;
}

QString tileDelayTitle(const char* prefix, const MacroStep& step) {
  return QLatin1String(prefix) + QString::number(step.delayMs.value_or(0)) + QStringLiteral("ms");
}

QString tileTcpSendTitle(const MacroEditorState& state, const MacroStep& step) {
  if (tileNonEmpty(step.commandId))
    return QStringLiteral("TCP send: ") + tileCommandName(state, *step.commandId).value_or(*step.commandId);
  return QStringLiteral("TCP send: ") + tileParam(step, "payload").value_or(QStringLiteral("(payload)"));
}

QString tileTcpCaptureTitle(const MacroEditorState& state, const MacroStep& step) {
  const auto id = tileParam(step, "captureVariableId");
  QString label = QStringLiteral("?");
  if (id) {
    const LayoutModel* m = tileLayoutOf(state);
    label = (m ? tileNameById(m->variables, *id) : std::nullopt).value_or(*id);
  }
  return QStringLiteral("TCP capture → ") + label;
}

}  // namespace

bool isWaitStep(const MacroStep& s) {
  return s.delayMs && *s.delayMs >= 1 && !s.commandId && !s.macroId && !tileIs(s.loopType, "for") &&
         !(s.setVariableId && s.setVariableOperation) && !tileIs(s.stepType, "pageJump") && !s.isTcpDialogStep();
}

bool isSetVariableTileStep(const MacroStep& s) {
  return s.setVariableId && (s.setVariableOperation || !s.setVariableId->isEmpty());
}

StepTileText stepTileText(const MacroEditorState& state, const MacroStep& step) {
  if (step.isTcpWaitFor()) {
    StepTileText t{StepIcon::terminal,
                   QStringLiteral("TCP wait: ") + tileParam(step, "pattern").value_or(QStringLiteral("(pattern)")), {}};
    if (const auto target = tileParam(step, "target")) {
      QString line = *target;
      if (const auto port = tileParam(step, "port")) line += QStringLiteral(":") + *port;
      t.subtitle = line;
    }
    return t;
  }
  if (step.isTcpSend()) return {StepIcon::send, tileTcpSendTitle(state, step), {}};
  if (step.isTcpCapture()) return {StepIcon::clipboard, tileTcpCaptureTitle(state, step), {}};
  if (step.isTcpDelay()) return {StepIcon::hourglass, tileDelayTitle("TCP delay ", step), {}};
  if (isSetVariableTileStep(step)) return {StepIcon::sliders, state.setVariableStepTitle(step), {}};
  if (tileIs(step.stepType, "pageJump")) return {StepIcon::openInNew, tilePageJumpTitle(state, step), {}};
  if (isWaitStep(step)) return {StepIcon::timer, tileDelayTitle("Wait ", step), {}};
  if (tileNonEmpty(step.commandId)) {
    StepTileText t{StepIcon::play, tileCommandName(state, *step.commandId).value_or(QStringLiteral("Select Command")), {}};
    const auto target = tileParam(step, "target");
    const auto port = tileParam(step, "port");
    if (target || port) {
      QString line = QStringLiteral("Override: ") + target.value_or(QString());
      if (port) line += QStringLiteral(":") + *port;
      t.subtitle = line;
    }
    return t;
  }
  if (tileNonEmpty(step.macroId)) {
    const auto name = tileMacroName(state, *step.macroId);
    return {StepIcon::tree, name ? QStringLiteral("Run Macro: ") + *name : QStringLiteral("Run Macro: (select macro)"), {}};
  }
  return {StepIcon::play, QStringLiteral("Select Command"), {}};
}

StepTileText bodyStepTileText(const MacroEditorState& state, const MacroStep& step) {
  if (step.isTcpWaitFor())
    return {StepIcon::terminal, QStringLiteral("TCP wait: ") + tileParam(step, "pattern").value_or(QStringLiteral("?")), {}};
  if (step.isTcpSend())
    return {StepIcon::send, step.commandId ? QStringLiteral("TCP send (cmd)") : QStringLiteral("TCP send"), {}};
  if (step.isTcpCapture()) return {StepIcon::clipboard, QStringLiteral("TCP capture"), {}};
  if (step.isTcpDelay()) return {StepIcon::hourglass, tileDelayTitle("TCP delay ", step), {}};
  if (tileIs(step.loopType, "for"))
    return {StepIcon::loop,
            QStringLiteral("For loop: ") + QString::number(step.loopCount.value_or(0)) + QStringLiteral(" times"), {}};
  if (isSetVariableTileStep(step)) return {StepIcon::sliders, state.setVariableStepTitle(step), {}};
  if (tileIs(step.stepType, "pageJump")) return {StepIcon::openInNew, tilePageJumpTitle(state, step), {}};
  if (isWaitStep(step)) return {StepIcon::timer, tileDelayTitle("Wait ", step), {}};
  if (tileNonEmpty(step.commandId))
    return {StepIcon::play, tileCommandName(state, *step.commandId).value_or(QStringLiteral("Select command")), {}};
  if (tileNonEmpty(step.macroId)) {
    const auto name = tileMacroName(state, *step.macroId);
    return {StepIcon::tree, name ? QStringLiteral("Macro: ") + *name : QStringLiteral("Macro"), {}};
  }
  return {StepIcon::play, QStringLiteral("Select command"), {}};
}

QString forLoopDialogBodyTitle(const MacroEditorState& state, const MacroStep& step) {
  if (step.isTcpWaitFor()) return QStringLiteral("TCP wait: ") + tileParam(step, "pattern").value_or(QStringLiteral("?"));
  if (step.isTcpSend()) return QStringLiteral("TCP send");
  if (step.isTcpCapture()) return QStringLiteral("TCP capture");
  if (step.isTcpDelay()) return tileDelayTitle("TCP delay ", step);
  if (isWaitStep(step)) return tileDelayTitle("Wait ", step);
  if (tileIs(step.loopType, "for"))
    return QStringLiteral("For loop: ") + QString::number(step.loopCount.value_or(0)) + QStringLiteral(" times");
  if (isSetVariableTileStep(step)) return state.setVariableStepTitle(step);
  if (tileIs(step.stepType, "pageJump")) return tilePageJumpTitle(state, step);
  if (tileNonEmpty(step.commandId)) {
    const auto name = tileCommandName(state, *step.commandId);
    return name ? QStringLiteral("Command: ") + *name : QStringLiteral("Command");
  }
  if (!tileNonEmpty(step.macroId)) return QStringLiteral("Select step");
  const auto name = tileMacroName(state, *step.macroId);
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
