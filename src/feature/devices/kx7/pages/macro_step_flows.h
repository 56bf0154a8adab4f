#pragma once
// The decisions of the macro editor's step editing: which dialog a step
// opens in each place it is edited from, what each dialog opens with, and
// the step that replaces the edited one after Save. Steps have no identity,
// so a flow never changes a step in place: it builds a new one for the same
// position.
//
// Every replacement keeps what its dialog does not show: the step's
// condition, its response parsing rules and the parameters the dialog does
// not edit, so opening and saving a step never loses part of it.
#include <memory>
#include <optional>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/macro.h"
#include "feature/devices/kx7/pages/macro_step_forms.h"

namespace brelo::kx7 {

class LayoutModel;
class MacroEditorState;

enum class StepEditor {
  wait,
  setVariable,
  command,
  pageJump,
  nestedMacro,
  forLoop,
  tcpWaitFor,
  tcpSend,
  tcpCapture,
  tcpDelay,
  // The command editor page over the step's library command.
  commandEditor,
  // The step type chooser with the TCP dialog steps (loop bodies in the list).
  chooser,
  // The chooser of the for-loop dialog (no TCP dialog steps).
  bodyChooser,
};

// Where a step is edited from.
enum class StepEditPlace {
  topLevel,       // a step tile's Edit
  loopBody,       // a body step tile of an open loop in the step list
  forLoopDialog,  // a body row of the for-loop dialog
};

StepEditor editorForStep(const MacroStep& step, StepEditPlace place, const LayoutModel* layout);

// The chooser's entries, in order; the TCP ones only in the full chooser.
enum class ChooserEntry {
  command,
  wait,
  nestedMacro,
  setVariable,
  pageJump,
  forLoop,
  tcpWaitFor,
  tcpSend,
  tcpCapture,
  tcpDelay
};
QList<ChooserEntry> chooserEntries(bool withTcp);

// The layout's macros that a nested-macro step may call: all but the one
// being edited (by id), in layout order.
RecordList<LayoutMacro> offeredMacros(const LayoutModel* layout, const QString& editedMacroId);
// The step's own delay for the wait dialogs, 1000 when it has none.
qint64 initialDelayOf(const MacroStep& step);

// Replacement steps. `old` is the step being edited (an empty step for a
// new one from the chooser).
namespace step_replacement {
MacroStepPtr wait(const MacroStep& old, qint64 delay);
MacroStepPtr nestedMacro(const MacroStep& old, const QString& macroId);
MacroStepPtr pageJump(const MacroStep& old, const QString& pageId);
MacroStepPtr setVariable(const MacroStep& old, const SetVariableStepForm::Result& result);
MacroStepPtr command(const MacroStep& old, const CommandStepForm::Result& result);
MacroStepPtr tcpWaitFor(const MacroStep& old, const Json& parameters);
MacroStepPtr tcpSend(const MacroStep& old, const std::optional<QString>& commandId, const Json& parameters);
MacroStepPtr tcpCapture(const MacroStep& old, const Json& parameters);
MacroStepPtr tcpDelay(const MacroStep& old, qint64 delay);
// The command editor's result: the differences of the saved command from
// the library command become the step's overrides.
MacroStepPtr fromCommandEditor(const MacroStep& old, const LayoutCommand& library, const LayoutCommand& saved);
}  // namespace step_replacement

// The library command a step's command editor opens over, none when the
// layout has no command of the step's id.
LayoutCommandPtr libraryCommandOf(const MacroStep& step, const LayoutModel* layout);
// What the command editor is opened with: the library command with the
// step's overrides put in.
LayoutCommandPtr commandForEditor(const MacroStep& step, const LayoutModel* layout);
// The layout as the command editor sees it from a macro step: the same
// records, but a button group list of its own, so that the editor's update
// of a group that shares the saved command never reaches the layout (a
// step's overrides are not the library command).
std::shared_ptr<LayoutModel> layoutForStepCommandEditor(const std::shared_ptr<LayoutModel>& layout);

}  // namespace brelo::kx7
