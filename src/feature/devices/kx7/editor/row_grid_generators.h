#pragma once
// Turns one row/grid request into new cells and the group that ties them
// together. Pure: ids come from the given generator, nothing is placed.
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "feature/devices/kx7/editor/row_grid_request.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

namespace row_grid_text {
inline constexpr char kButtonGridLabel[] = "Button grid";
inline constexpr char kButtonRowLabel[] = "Button row";
inline constexpr char kRefused[] =
    "Could not create this group. Use at least 1 row/column, at most 2000 cells and a cell size above 0.";
}  // namespace row_grid_text

// The largest group the editor makes or resizes to.
inline constexpr qint64 kMaxGroupCells = 2000;

struct RowGridGeneration {
  QList<ComponentPtr> components;  // in creation order (row-major)
  ButtonGroupPtr group;
  QString placementLabel;
};

// `generated` is none when nothing is to be placed: either `refusal` says
// why (counts or sizes out of range), or a dropdown request had no options.
struct RowGridOutcome {
  std::optional<RowGridGeneration> generated;
  std::optional<QString> refusal;
};

// Sets one named index of a cell; a later value of the same name replaces the earlier.
void setGroupIndexValue(GroupIndexValues& values, const QString& name, qint64 value);

RowGridOutcome createRowOrGrid(const RowGridDialogResult& request, const std::function<QString()>& generateId);

}  // namespace brelo::kx7
