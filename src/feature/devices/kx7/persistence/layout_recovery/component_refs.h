#pragma once
// What the analyzer and the repairs share about component references: the
// action list of the two component types that have one, and the walk over
// every step of a macro, loop bodies included.
#include <QList>

#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7::recovery_detail {

// Command-order entries: "f:" + folder id, "c:" + command id.
inline constexpr const char* kFolderOrderPrefix = "f:";
inline constexpr const char* kCommandOrderPrefix = "c:";
// The macro step that shows another page.
inline constexpr const char* kPageJumpStepType = "pageJump";

inline bool isFolderOrderEntry(const QString& entry) { return entry.startsWith(QLatin1String(kFolderOrderPrefix)); }
inline bool isCommandOrderEntry(const QString& entry) { return entry.startsWith(QLatin1String(kCommandOrderPrefix)); }
// The id after either prefix.
inline QString orderEntryId(const QString& entry) { return entry.mid(2); }
inline QString folderOrderEntry(const QString& folderId) { return QLatin1String(kFolderOrderPrefix) + folderId; }
inline QString commandOrderEntry(const QString& commandId) { return QLatin1String(kCommandOrderPrefix) + commandId; }

inline bool isPageJumpStep(const MacroStep& step) { return step.stepType == QLatin1String(kPageJumpStepType); }

// A popup menu's items or a stream preview's tap actions; none otherwise.
inline QList<LayoutActionItem>* actionItemsOf(UIComponent& component) {
  if (auto* popup = dynamic_cast<PopupMenuComponent*>(&component)) return &popup->items;
  if (auto* rtsp = dynamic_cast<RTSPComponent*>(&component)) return &rtsp->tapActions;
  return nullptr;
}

inline const QList<LayoutActionItem>* actionItemsOf(const UIComponent& component) {
  return actionItemsOf(const_cast<UIComponent&>(component));
}

// Calls `visit` on each step, then on its loop body, depth first; returns
// whether any call returned true. Every step is visited.
template <typename Visit>
bool forEachStepDeep(const MacroStepList& steps, const Visit& visit) {
  bool changed = false;
  for (const auto& step : steps) {
    if (!step) continue;
    if (visit(*step)) changed = true;
    if (step->bodySteps && forEachStepDeep(*step->bodySteps, visit)) changed = true;
  }
  return changed;
}

}  // namespace brelo::kx7::recovery_detail
