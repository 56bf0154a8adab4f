#include "feature/devices/kx7/editor/row_grid_request.h"

namespace brelo::kx7 {

RowGridDialogResult RowGridDialogResult::typeOnly(bool isGrid, GroupChildType childType) {
  RowGridDialogResult r;
  r.isGrid = isGrid;
  r.childType = childType;
  r.cellControlType =
      childType == GroupChildType::toggleButton ? RowGridCellControlType::toggleButton : RowGridCellControlType::button;
  return r;
}

RowGridDialogResult RowGridDialogResult::fromButtonGrid(const ButtonGridDialogResult& g) {
  RowGridDialogResult r;
  r.isGrid = true;
  r.childType = g.cellControlType == RowGridCellControlType::toggleButton ? GroupChildType::toggleButton
                                                                          : GroupChildType::button;
  r.count = g.rows * g.columns;
  r.rows = g.rows;
  r.columns = g.columns;
  r.cellWidth = g.cellWidth;
  r.cellHeight = g.cellHeight;
  r.horizontalGap = g.horizontalGap;
  r.verticalGap = g.verticalGap;
  r.command = g.command;
  r.rowIndexMapping = g.rowIndexMapping;
  r.colIndexMapping = g.colIndexMapping;
  r.linearIndexMapping = g.linearIndexMapping;
  r.labelTemplate = g.labelTemplate;
  r.cellControlType = g.cellControlType;
  r.stateLabels = g.stateLabels;
  r.stateValues = g.stateValues;
  r.seedCycleEdges = g.seedCycleEdges;
  return r;
}

RowGridDialogResult RowGridDialogResult::fromButtonRow(const ButtonRowDialogResult& b) {
  RowGridDialogResult r;
  r.isGrid = false;
  r.childType = b.cellControlType == RowGridCellControlType::toggleButton ? GroupChildType::toggleButton
                                                                          : GroupChildType::button;
  r.count = b.count;
  r.rows = 1;
  r.columns = b.count;
  r.cellWidth = b.cellWidth;
  r.cellHeight = b.cellHeight;
  r.horizontalGap = b.spacing;
  r.verticalGap = b.spacing;
  r.command = b.command;
  r.indexMapping = b.indexMapping;
  r.labelTemplate = b.labelTemplate;
  r.cellControlType = b.cellControlType;
  r.stateLabels = b.stateLabels;
  r.stateValues = b.stateValues;
  r.seedCycleEdges = b.seedCycleEdges;
  return r;
}

namespace {
template <typename D>
RowGridDialogResult fromDropdownLike(const D& d, bool isGrid, GroupChildType type) {
  RowGridDialogResult r;
  r.isGrid = isGrid;
  r.childType = type;
  r.count = isGrid ? d.rows * d.columns : d.count;
  r.rows = isGrid ? d.rows : 1;
  r.columns = isGrid ? d.columns : d.count;
  r.cellWidth = d.cellWidth;
  r.cellHeight = d.cellHeight;
  r.horizontalGap = d.horizontalGap;
  r.verticalGap = d.verticalGap;
  r.command = d.command;
  r.optionsList = d.optionsList;
  r.optionsDisplayLabels = d.displayLabels;
  r.sharedVariable = d.variable;
  return r;
}
}  // namespace

RowGridDialogResult RowGridDialogResult::fromDropdownResult(const DropdownGroupDialogResult& d, bool isGrid) {
  return fromDropdownLike(d, isGrid, GroupChildType::dropdown);
}

RowGridDialogResult RowGridDialogResult::fromDropdownWithLabelResult(const DropdownWithLabelGroupDialogResult& d,
                                                                     bool isGrid) {
  auto r = fromDropdownLike(d, isGrid, GroupChildType::dropdownWithLabel);
  r.dropdownLabelTemplate = d.labelTemplate;
  r.labelIndexStartsAtOne = d.labelIndexStartsAtOne;
  return r;
}

}  // namespace brelo::kx7
