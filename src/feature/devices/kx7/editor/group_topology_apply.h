#pragma once
// Carries out a row or grid resize in edit mode: computes the new topology,
// asks before cells are removed, then writes the cells, the variables and
// the group into the page and the layout in one rebuild.
#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include <QCoroTask>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class EditModeController;

namespace topology_text {
inline constexpr char kRefused[] = "Could not resize this group. Use at least 1 row/column and at most 2000 cells.";
inline constexpr int kRefusedMs = 4000;
inline constexpr char kRemoveTitle[] = "Remove cells?";
inline constexpr char kRemoveText[] = "This removes %1 cell(s) from the canvas and deletes their variables.";
inline constexpr char kRemove[] = "Remove";
inline constexpr char kCancel[] = "Cancel";
}  // namespace topology_text

// What the calling layout page provides. `showMessage` and `confirm` stand
// for the page's place in the interface (its message bar and dialogs).
struct GroupTopologyApplyArgs {
  EditModeController* editController = nullptr;
  std::optional<qint64> gridColumns;
  std::optional<qint64> gridRows;
  std::optional<qint64> rowCellCount;
  ButtonGroupPtr group;
  std::shared_ptr<LayoutModel> layoutModel;
  OperationPagePtr page;
  std::function<bool()> isMounted;
  std::function<void(const std::function<void()>& change)> rebuildPage;
  std::function<void()> markLayoutDirty;
  std::function<void()> syncVariableManager;
  std::function<void(bool force)> rebuildScheduledMacros;
  std::function<void(const QString& message, int durationMs)> showMessage;
  // Title, text, cancel and action labels; true only for the action.
  std::function<QCoro::Task<bool>(QString title, QString text, QString cancel, QString action)> confirm;
  // New cell ids; the process-wide "_topo_" ids when empty.
  std::function<QString()> newId;
};

QCoro::Task<void> applyGroupTopologyResizeInEditor(GroupTopologyApplyArgs args);

}  // namespace brelo::kx7
