#pragma once
// What the macro editor's step list shows of a step: the kind icon, the
// title and the second line of a step tile, of a body step tile, of a body
// row in the for-loop dialog, and the for-loop block's header. Read at each
// redraw from the editor state and the layout, so renamed records show their
// new names.
#include <optional>

#include <QString>

#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

class MacroEditorState;

enum class StepIcon { terminal, send, clipboard, hourglass, sliders, openInNew, timer, play, tree, loop };

struct StepTileText {
  StepIcon icon = StepIcon::play;
  QString title;
  std::optional<QString> subtitle;
};

namespace macro_tile_text {
inline constexpr const char* kDuplicate = "Duplicate";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kRemove = "Remove";
inline constexpr const char* kExpand = "Expand";
inline constexpr const char* kCollapse = "Collapse";
inline constexpr const char* kLoopParameters = "Loop parameters";
inline constexpr const char* kBodySteps = "Body steps";
inline constexpr const char* kVariable = "Variable";
inline constexpr const char* kCount = "Count";
inline constexpr const char* kStart = "Start";
inline constexpr const char* kStep = "Step";
inline constexpr const char* kAddStepToLoopBody = "Add step to loop body";
inline constexpr const char* kLoopSubtitleSuffix = " step(s) — tap to select; chevron expands body";
}  // namespace macro_tile_text

// The tile of a top-level step that is not a for loop.
StepTileText stepTileText(const MacroEditorState& state, const MacroStep& step);
// The smaller tile of a step in an open loop's body (no second line).
StepTileText bodyStepTileText(const MacroEditorState& state, const MacroStep& step);
// A body row of the for-loop dialog.
QString forLoopDialogBodyTitle(const MacroEditorState& state, const MacroStep& step);
// The for-loop block's header lines.
QString forLoopHeaderTitle(const MacroEditorState& state, const MacroStep& loop);
QString forLoopHeaderSubtitle(const MacroStep& loop);

// The kind tests the tiles and the edit flows share.
bool isWaitStep(const MacroStep& step);
bool isSetVariableTileStep(const MacroStep& step);

}  // namespace brelo::kx7
