#pragma once
// The one request from which the row and grid generators build cells and
// their group, the results of the dialogs that lead to it, and the factories
// that turn each dialog result into a request.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

// The control made in each cell of a button row or grid.
enum class RowGridCellControlType { button, toggleButton };
// How one axis of a button grid produces its placeholder value.
enum class ValueSourceType { indexRange, listValues };

struct ButtonGridDialogResult {
  qint64 rows = 8;
  qint64 columns = 8;
  double cellWidth = 100;
  double cellHeight = 50;
  double horizontalGap = 10;
  double verticalGap = 10;
  LayoutCommandPtr command;
  IndexMappingPtr rowIndexMapping;
  IndexMappingPtr colIndexMapping;
  IndexMappingPtr linearIndexMapping;  // or none
  QString labelTemplate;
  RowGridCellControlType cellControlType = RowGridCellControlType::button;
  QStringList stateLabels;
  QStringList stateValues;
  bool seedCycleEdges = true;
};

struct ButtonRowDialogResult {
  qint64 count = 8;
  double cellWidth = 100;
  double cellHeight = 50;
  double spacing = 10;
  LayoutCommandPtr command;
  IndexMappingPtr indexMapping;
  QString labelTemplate;
  RowGridCellControlType cellControlType = RowGridCellControlType::button;
  QStringList stateLabels;
  QStringList stateValues;
  bool seedCycleEdges = true;
};

struct DropdownGroupDialogResult {
  qint64 count = 0;
  qint64 rows = 0;
  qint64 columns = 0;
  QStringList optionsList;
  std::optional<QStringList> displayLabels;
  LayoutCommandPtr command;
  LayoutVariablePtr variable;
  double cellWidth = 120;
  double cellHeight = 40;
  double horizontalGap = 8;
  double verticalGap = 8;
};

struct DropdownWithLabelGroupDialogResult {
  qint64 count = 0;
  qint64 rows = 0;
  qint64 columns = 0;
  QString labelTemplate;
  QStringList optionsList;
  std::optional<QStringList> displayLabels;
  LayoutCommandPtr command;
  LayoutVariablePtr variable;
  double cellWidth = 100;
  double cellHeight = 50;
  double horizontalGap = 8;
  double verticalGap = 8;
  bool labelIndexStartsAtOne = true;
};

struct RowGridDialogResult {
  bool isGrid = false;
  GroupChildType childType = GroupChildType::button;
  qint64 count = 0;
  qint64 rows = 0;
  qint64 columns = 0;
  double cellWidth = 100;
  double cellHeight = 50;
  double horizontalGap = 10;
  double verticalGap = 10;
  LayoutCommandPtr command;
  IndexMappingPtr indexMapping;
  IndexMappingPtr rowIndexMapping;
  IndexMappingPtr colIndexMapping;
  IndexMappingPtr linearIndexMapping;
  std::optional<QString> labelTemplate;
  RowGridCellControlType cellControlType = RowGridCellControlType::button;
  QStringList stateLabels{QStringLiteral("A"), QStringLiteral("B")};
  QStringList stateValues{QStringLiteral("0"), QStringLiteral("1")};
  bool seedCycleEdges = true;
  std::optional<QStringList> optionsList;
  std::optional<QStringList> optionsDisplayLabels;
  LayoutVariablePtr sharedVariable;
  std::optional<QString> dropdownLabelTemplate;
  std::optional<bool> labelIndexStartsAtOne;

  // The type-only request of the cell-type dialog for buttons and cycle buttons.
  static RowGridDialogResult typeOnly(bool isGrid, GroupChildType childType);
  static RowGridDialogResult fromButtonGrid(const ButtonGridDialogResult& g);
  static RowGridDialogResult fromButtonRow(const ButtonRowDialogResult& r);
  static RowGridDialogResult fromDropdownResult(const DropdownGroupDialogResult& d, bool isGrid);
  static RowGridDialogResult fromDropdownWithLabelResult(const DropdownWithLabelGroupDialogResult& d, bool isGrid);
};

}  // namespace brelo::kx7
