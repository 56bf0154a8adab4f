#pragma once
// The insert-on-layout form without widgets: the grid shape and its preview,
// the control-type summary, the form's checks, and the one call of the grid
// inserter once every check has passed.
#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "feature/devices/kx7/layout_kits/layout_command_grid_inserter.h"

namespace brelo::kx7 {

namespace insert_texts {
inline constexpr char kCustomizeTitle[] = "Control type per command";
inline constexpr char kSetAllTo[] = "Set all to:";
inline constexpr char kContinue[] = "Continue";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kInsert[] = "Insert";
inline constexpr char kTitle[] = "Insert commands on layout";
inline constexpr char kLibraryOrder[] = " (library order)";
inline constexpr char kNoPages[] = "No pages in layout.";
inline constexpr char kTargetPage[] = "Target page";
inline constexpr char kGridShape[] = "Grid shape";
inline constexpr char kFixedColumns[] = "Fixed columns";
inline constexpr char kFixedRows[] = "Fixed rows";
inline constexpr char kColumnCount[] = "Column count";
inline constexpr char kRowCount[] = "Row count";
inline constexpr char kCountHelp[] = "The other dimension is computed from the number of commands.";
inline constexpr char kCountError[] = "Enter an integer \u2265 1";
inline constexpr char kCellSize[] = "Cell size & spacing";
inline constexpr char kWidth[] = "Width";
inline constexpr char kHeight[] = "Height";
inline constexpr char kHSpacing[] = "Horizontal spacing";
inline constexpr char kVSpacing[] = "Vertical spacing";
inline constexpr char kSizeError[] = "> 0";
inline constexpr char kSpacingError[] = "\u2265 0";
inline constexpr char kControlTypes[] = "Control types";
inline constexpr char kEditPerCommand[] = "Edit per command\u2026";
inline constexpr char kExplainGrouped[] =
    "All buttons: one Button group (same as the layout palette grid). Mixed types use independent controls per cell.";
inline constexpr char kExplainUngrouped[] =
    "All buttons: independent controls. Mixed types use independent controls per cell.";
inline constexpr char kExplainMixed[] =
    "Mixed or non-button types: each control is placed in grid order. Dropdown cells share the options below; each "
    "uses its command as override.";
inline constexpr char kDropdownHeading[] = "Dropdown values & labels";
inline constexpr char kOptions[] = "Options (pipe-separated)";
inline constexpr char kOptionsHelp[] = "Stored in variables and sent as {{selectedValue}}";
inline constexpr char kMenuLabels[] = "Menu labels (optional, pipe-separated)";
inline constexpr char kMenuLabelsHelp[] =
    "Shown in the open dropdown beside each option. Not the title on a dropdown button \u2014 use Top label template "
    "for that.";
inline constexpr char kTopLabel[] = "Top label template";
inline constexpr char kTopLabelHelp[] =
    "Title above each dropdown. Tokens: {{index}}, {{rowIndex}}, {{colIndex}}. Example: Button {{index}}";
inline constexpr char kStartAtOne[] = "Start {{index}} at 1";
inline constexpr char kStartAtOneSub[] = "Off: 0, 1, 2\u2026 \u2014 On: 1, 2, 3\u2026 in the label template";
inline constexpr char kVariableBinding[] = "Variable binding";
inline constexpr char kSeparateVariable[] = "Separate variable per control (default)";
inline constexpr char kInitialValue[] = "Initial selected value (optional)";
inline constexpr char kInitialValueHint[] = "Must match one option exactly; empty = first option";
inline constexpr char kGrouped[] = "Insert as grouped controls";
inline constexpr char kGroupedSub[] = "On: create one Button group. Off: place independent buttons.";
inline constexpr char kNoOptions[] = "Enter at least one dropdown option (pipe-separated).";
inline constexpr char kBadInitial[] = "Initial value \"%1\" is not one of the options.";
inline constexpr char kDefaultOptions[] = "Input 1|Input 2|Input 3|Input 4";
inline constexpr char kDefaultTopLabel[] = "Button {{index}}";
}  // namespace insert_texts

enum class GridAxisMode { fixedColumns, fixedRows };

struct GridShape {
  qint64 rows = 0;
  qint64 columns = 0;
  bool operator==(const GridShape&) const = default;
};

QString cellTypeLabel(InsertCommandCellType type);
// "4 commands", "1 command".
QString commandCountText(qsizetype n);
// The grid the inserter fills: it is given only the column count, so in
// fixed-rows mode the rows are recomputed from the columns.
GridShape computeGrid(qsizetype count, const QString& countText, GridAxisMode mode);
QString gridPreviewText(const GridShape& grid, qsizetype count);
QString summarizeTypes(const QList<InsertCommandCellType>& types);
bool anyDropdown(const QList<InsertCommandCellType>& types);
bool anyDropdownWithLabel(const QList<InsertCommandCellType>& types);
bool homogeneousAllButtons(const QList<InsertCommandCellType>& types);
QString typesExplanation(const QList<InsertCommandCellType>& types, bool grouped);

struct InsertForm {
  QString pageId;
  GridAxisMode mode = GridAxisMode::fixedColumns;
  QString countText;
  QString widthText = QStringLiteral("100");
  QString heightText = QStringLiteral("50");
  QString hSpacingText = QStringLiteral("10");
  QString vSpacingText = QStringLiteral("10");
  QString optionsText = QString::fromUtf8(insert_texts::kDefaultOptions);
  QString labelsText;
  QString initialValueText;
  QString topLabelText = QString::fromUtf8(insert_texts::kDefaultTopLabel);
  bool grouped = true;
  bool startAtOne = false;
  std::optional<QString> variableId;
};

struct InsertFieldErrors {
  QString count, width, height, hSpacing, vSpacing;
  bool any() const {
    return !count.isEmpty() || !width.isEmpty() || !height.isEmpty() || !hSpacing.isEmpty() || !vSpacing.isEmpty();
  }
};

InsertFieldErrors validateInsertForm(const InsertForm& form);

struct InsertAttempt {
  InsertFieldErrors fieldErrors;
  QString message;  // a message-bar text when the insert was refused
  bool inserted = false;
  QString pageName;
};

// Checks the form, builds the parameters and calls the inserter; the layout
// is changed only when every check passed. Ids: `nowMs()` + "_" + counter.
InsertAttempt applyInsert(LayoutModel& layout, const InsertForm& form, const QList<LayoutCommandPtr>& commands,
                          const QList<InsertCommandCellType>& types, const std::function<qint64()>& nowMs);

}  // namespace brelo::kx7
