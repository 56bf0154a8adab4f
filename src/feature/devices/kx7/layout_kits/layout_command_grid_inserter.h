#pragma once
// Places one control per command on a layout page as a grid and binds the
// controls to their commands. Buttons and dropdowns may share a button group
// that carries the grid's index mappings, options and transport; toggles
// always stand alone. Works on the given layout in memory: it neither saves
// it nor bumps its modification epoch.
#include <functional>
#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

enum class InsertCommandCellType { button, toggle, dropdown, dropdownWithLabel };
QString insertCommandCellTypeText(InsertCommandCellType v);  // "InsertCommandCellType.button"

// The kit theme's colours and sizes.
inline constexpr Argb kKitThemeBackground = 0xFF22304A;
inline constexpr Argb kKitThemeForeground = 0xFFFFFFFF;
inline constexpr double kKitThemeBorderRadius = 12;
inline constexpr double kKitThemeFontSize = 13;

inline constexpr const char* kCommandGridGroupName = "Command grid (library)";
inline constexpr const char* kDropdownOptionsEmptyUniform = "dropdownOptions must not be empty for dropdown insert.";
inline constexpr const char* kDropdownOptionsEmptyMixed =
    "dropdownOptions must not be empty when inserting dropdown cells.";

// The target page does not exist.
class GridInsertNoSuchPage : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Dropdown cells without options.
class GridInsertArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct InsertGridParams {
  QString pageId;
  QList<LayoutCommandPtr> commands;  // one per cell, row by row
  qint64 columns = 1;
  double cellWidth = 100;
  double cellHeight = 50;
  double hGap = 10;
  double vGap = 10;
  double originX = 0;
  double originY = 0;
  InsertCommandCellType cellType = InsertCommandCellType::button;
  QList<InsertCommandCellType> cellTypes;  // used only when one per command
  bool groupButtons = true;
  std::optional<QStringList> dropdownOptions;
  std::optional<QStringList> dropdownDisplayLabels;
  std::optional<QString> dropdownInitialValue;
  std::optional<QString> dropdownLabelTemplate;
  bool labelIndexStartAtOne = false;
  std::optional<QString> sharedVariableId;
  std::optional<QString> buttonLabelTemplate;
  std::optional<IndexMappingList> kitIndexMappings;
  JsonPtr groupCustomValueMappings;  // an object, or none
  bool useGridAxes = false;
  bool applyKitTheme = false;
  std::optional<QStringList> stateLabels;
  std::optional<QStringList> stateValues;
  std::optional<QList<std::optional<QString>>> toggleCommandIds;
  bool pressAndHold = false;
  bool bindCommandIds = true;

  bool _hasKitIndexMappings() const { return kitIndexMappings && !kitIndexMappings->isEmpty(); }
  bool _synthesizeGridAxes() const { return useGridAxes && !_hasKitIndexMappings(); }
};

struct GridBounds {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool operator==(const GridBounds&) const = default;
};

struct LayoutCommandGridInsertResult {
  GridBounds bounds;
  QList<ComponentPtr> components;  // in cell order
  QList<ButtonGroupPtr> groups;    // in creation order
};

// Draws a new unique id; called once per control and once per group, just
// before each is built (a control's id before its group's).
using GridIdSource = std::function<QString()>;

// Raises GridInsertNoSuchPage or GridInsertArgumentError before any change.
LayoutCommandGridInsertResult insertCommandGrid(LayoutModel& model, const GridIdSource& nextId,
                                                const InsertGridParams& params);

}  // namespace brelo::kx7
