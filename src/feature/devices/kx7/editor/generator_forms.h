#pragma once
// The state behind the row/grid, button grid, button row, matrix preset and
// dropdown group dialogs: field texts as typed, the choices made, the
// validators and the result each confirm button yields. The dialogs only
// show these forms and forward what the user types.
#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/editor/row_grid_request.h"

namespace brelo::kx7 {

namespace generator_text {
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kNext[] = "Next";
inline constexpr char kCreate[] = "Create";
inline constexpr char kInsert[] = "Insert";
inline constexpr char kNone[] = "None";
inline constexpr char kCreateGrid[] = "Create Grid";
inline constexpr char kCreateRow[] = "Create Row";
inline constexpr char kComponentType[] = "Component type";
inline constexpr char kTypeOfComponent[] = "Type of component in each cell";
inline constexpr char kEnterPipeValues[] = "Enter pipe-separated values";
inline constexpr char kEnterAtLeastOneOption[] = "Enter at least one option";
inline constexpr char kEnterPositiveNumber[] = "Enter a positive number";
inline constexpr char kRequired[] = "Required";
inline constexpr char kEnterWholeNumber[] = "Enter a whole number";
inline constexpr char kUse1To32[] = "Use 1–32";
inline constexpr char kEnterNumberAbove0[] = "Enter a number > 0";
inline constexpr char kEnter0OrGreater[] = "Enter 0 or greater";
inline constexpr char kDefaultGridLabel[] = "R{{rowIndex}} C{{colIndex}}";
inline constexpr char kDefaultMatrixLabel[] = "Out {{rowIndex}}×{{colIndex}}";
inline constexpr char kDefaultDropdownRowLabel[] = "Input {{index}}";
inline constexpr char kDefaultOptions[] = "Input 1|Input 2|Input 3|Input 4";
}  // namespace generator_text

// Whole number of the trimmed text, or none.
std::optional<qint64> parseWholeNumber(const QString& text);
// Finite number of the trimmed text, or none ("nan" and overflow count as none).
std::optional<double> parseFiniteNumber(const QString& text);
// Lines trimmed, empty ones dropped; fewer than two give the fallback.
QStringList parseMultilineStates(const QString& text, const QStringList& fallback);
// "<name> (TCP)", "<name> (HTTP GET)", "<name> (HTTP )" ...
QString commandEntryLabel(const LayoutCommand& command);
// "Template: <payload or advanced request>" and "Target: <target or Not set>".
QString commandTemplateLine(const LayoutCommand& command);
QString commandTargetLine(const LayoutCommand& command);

// ---- cell-type dialog -------------------------------------------------------
struct RowGridTypeForm {
  bool isGrid = false;
  GroupChildType selected = GroupChildType::button;

  QString title() const;
  // The four entries in their order, with their labels.
  static QList<std::pair<GroupChildType, QString>> entries();
  QString hint() const;
  // "Next" for a button or cycle button: the type-only request.
  RowGridDialogResult typeOnlyRequest() const { return RowGridDialogResult::typeOnly(isGrid, selected); }
  bool opensDropdownDialog() const {
    return selected == GroupChildType::dropdown || selected == GroupChildType::dropdownWithLabel;
  }
};

// ---- button grid and button row ----------------------------------------------
struct AxisSection {
  explicit AxisSection(QString placeholder) : placeholderText(std::move(placeholder)) {}
  QString placeholderText;
  ValueSourceType source = ValueSourceType::indexRange;
  QString startText = QStringLiteral("0");
  QString endText;
  QString listValuesText;

  // "First cell = S, second = S+1, ..." from the start text as typed.
  QString firstCellLine() const;
};

class ButtonGridForm {
 public:
  ButtonGridForm(QList<LayoutCommandPtr> commands, RowGridCellControlType mode);

  const QList<LayoutCommandPtr>& commands() const { return m_commands; }
  RowGridCellControlType mode() const { return m_mode; }
  bool cycleMode() const { return m_mode == RowGridCellControlType::toggleButton; }
  QString title() const;

  QString rowsText = QStringLiteral("8");
  QString columnsText = QStringLiteral("8");
  QString cellWidthText = QStringLiteral("100.0");
  QString cellHeightText = QStringLiteral("50.0");
  QString horizontalSpacingText = QStringLiteral("10.0");
  QString verticalSpacingText = QStringLiteral("10.0");
  LayoutCommandPtr selectedCommand;
  QString stateLabelsText = QStringLiteral("A\nB");
  QString stateValuesText = QStringLiteral("0\n1");
  bool seedCycleEdges = true;
  QString labelTemplateText = QString::fromUtf8(generator_text::kDefaultGridLabel);
  AxisSection rowAxis{QStringLiteral("rowIndex")};
  AxisSection columnAxis{QStringLiteral("colIndex")};
  bool linearIndexEnabled = false;
  QString linearPlaceholderText = QStringLiteral("index");
  QString linearStartText = QStringLiteral("0");

  // Field key ("rowList", "columnList") to message; empty when valid.
  QMap<QString, QString> validate() const;
  // "Create": none (and `errors` set) while a validator answers.
  std::optional<ButtonGridDialogResult> create();
  const QMap<QString, QString>& errors() const { return m_errors; }

  static IndexMappingPtr buildIndexMapping(const QString& indexName, qint64 startIndex, const QString& listValuesText,
                                           const QString& placeholderName, ValueSourceType sourceType);

 private:
  QList<LayoutCommandPtr> m_commands;
  RowGridCellControlType m_mode;
  QMap<QString, QString> m_errors;
};

class ButtonRowForm {
 public:
  ButtonRowForm(QList<LayoutCommandPtr> commands, RowGridCellControlType mode);

  const QList<LayoutCommandPtr>& commands() const { return m_commands; }
  bool cycleMode() const { return m_mode == RowGridCellControlType::toggleButton; }
  QString title() const;

  QString countText = QStringLiteral("8");
  QString cellWidthText = QStringLiteral("100.0");
  QString cellHeightText = QStringLiteral("50.0");
  QString spacingText = QStringLiteral("10.0");
  LayoutCommandPtr selectedCommand;
  QString stateLabelsText = QStringLiteral("A\nB");
  QString stateValuesText = QStringLiteral("0\n1");
  bool seedCycleEdges = true;

  ButtonRowDialogResult create() const;

 private:
  QList<LayoutCommandPtr> m_commands;
  RowGridCellControlType m_mode;
};

// ---- matrix preset --------------------------------------------------------------
class MatrixPresetForm {
 public:
  QString rowsText = QStringLiteral("8");
  QString columnsText = QStringLiteral("8");
  QString cellWidthText = QStringLiteral("90");
  QString cellHeightText = QStringLiteral("52");
  QString horizontalGapText = QStringLiteral("6");
  QString verticalGapText = QStringLiteral("6");
  QString labelTemplateText = QString::fromUtf8(generator_text::kDefaultMatrixLabel);
  MatrixOutputOptionStyle style = MatrixOutputOptionStyle::zeroToSeven;

  static std::optional<QString> intField(const QString& text);
  static std::optional<QString> positiveDouble(const QString& text);
  static std::optional<QString> nonNegativeDouble(const QString& text);

  // Field key ("rows", "columns", "cellWidth", ...) to message.
  QMap<QString, QString> validate() const;
  std::optional<MatrixPresetDialogResult> submit();
  const QMap<QString, QString>& errors() const { return m_errors; }

 private:
  QMap<QString, QString> m_errors;
};

// ---- dropdown groups --------------------------------------------------------------
class DropdownGroupForm {
 public:
  // `withLabel`: the dropdown-button dialog (label template, "starts at 1").
  DropdownGroupForm(QList<LayoutCommandPtr> commands, bool isGrid, QList<LayoutVariablePtr> variables,
                    bool withLabel);

  bool isGrid() const { return m_isGrid; }
  bool withLabel() const { return m_withLabel; }
  QString title() const;
  const QList<LayoutCommandPtr>& commands() const { return m_commands; }
  // Only the list variables, in layout order.
  const QList<LayoutVariablePtr>& listVariables() const { return m_listVariables; }

  // Integer fields keep their last whole number when the text is none.
  void setCountText(const QString& text);
  void setRowsText(const QString& text);
  void setColumnsText(const QString& text);
  QString countText, rowsText, columnsText;
  QString cellWidthText, cellHeightText, hSpacingText, vSpacingText;
  QString labelTemplateText;
  QString optionsText = QString::fromLatin1(generator_text::kDefaultOptions);
  QString displayLabelsText;
  LayoutCommandPtr selectedCommand;
  LayoutVariablePtr selectedVariable;
  bool labelIndexStartsAtOne = true;

  QMap<QString, QString> validate() const;  // "options", "count"
  // "Create": none while a validator answers or no option is left.
  std::optional<DropdownGroupDialogResult> createDropdown();
  std::optional<DropdownWithLabelGroupDialogResult> createWithLabel();
  // The request either dialog closes with.
  std::optional<RowGridDialogResult> createRequest();
  const QMap<QString, QString>& errors() const { return m_errors; }

 private:
  bool save();
  // What both results take from the saved form: the cells, the options and the bindings.
  template <typename R>
  void fillShared(R& r) const;
  QList<LayoutCommandPtr> m_commands;
  bool m_isGrid;
  bool m_withLabel;
  QList<LayoutVariablePtr> m_listVariables;
  qint64 m_count = 8, m_rows = 4, m_columns = 4;
  double m_cellWidth, m_cellHeight, m_hSpacing = 8, m_vSpacing = 8;
  QMap<QString, QString> m_errors;
};

}  // namespace brelo::kx7
