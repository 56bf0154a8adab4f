#pragma once
// The logic of the device page's Variables tab: the grouping of the layout's
// variables into page, group and component sections, the open section, and
// the add, clear, delete and detail operations with their confirmations and
// change reports. The page widget only draws what this hands it.
#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

class LayoutModel;
class GlobalEditModeController;

namespace variables_page_text {
inline constexpr const char* kTitle = "Variables";
inline constexpr const char* kNoLayout = "Load a layout to view variables";
inline constexpr const char* kUngroupedKey = "_ungrouped";
inline constexpr const char* kUngrouped = "Ungrouped";
inline constexpr const char* kGridPrefix = "Grid";
inline constexpr const char* kRowPrefix = "Row";
inline constexpr const char* kTitleSeparator = " | ";
inline constexpr const char* kVariableCount = "%1 variable(s)";
inline constexpr const char* kBulkDelete = "Bulk delete variables";
inline constexpr const char* kBulkClear = "Bulk clear values";
inline constexpr const char* kDeleteAll = "Delete all";
inline constexpr const char* kClearAll = "Clear all";
inline constexpr const char* kClearValueTip = "Clear value";
inline constexpr const char* kDeleteVariableTip = "Delete variable";
inline constexpr const char* kAddVariableTip = "Add variable";
inline constexpr const char* kUngroupedHint = "Variables created here can store data from commands or macros later.";
inline constexpr const char* kIdPrefix = "ID: ";
inline constexpr const char* kNoValue = "\u2014";
inline constexpr const char* kNewVariableIdPrefix = "var_";
inline constexpr const char* kNewVariableName = "New variable";
// Confirmations.
inline constexpr const char* kClearTitle = "Clear values?";
inline constexpr const char* kClearOne = "Clear this variable's value?";
inline constexpr const char* kClearMany = "Clear values of %1 variables?";
inline constexpr const char* kDeleteTitle = "Delete variables?";
inline constexpr const char* kDeleteOne = "Delete this variable? This cannot be undone.";
inline constexpr const char* kDeleteMany = "Delete %1 variables? This cannot be undone.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kDelete = "Delete";
// The detail dialog.
inline constexpr const char* kDetailTitle = "Variable";
inline constexpr const char* kIdLabel = "ID";
inline constexpr const char* kNameLabel = "Name";
inline constexpr const char* kNameHint = "Variable name";
inline constexpr const char* kTypeLabel = "Type";
inline constexpr const char* kValueLabel = "Value";
inline constexpr const char* kValueHint = "Value";
inline constexpr const char* kSave = "Save";
// Component labels.
inline constexpr const char* kStreamPreview = "Stream preview";
inline constexpr const char* kStreamMapSuffix = " value\u2192URL";
inline constexpr const char* kStreamVariableSuffix = " (variable)";
inline constexpr const char* kToggleGroup = "Toggle group";
inline constexpr const char* kCyclicToggle = "Cyclic toggle";
inline constexpr const char* kRadioGroup = "Radio group";
inline constexpr const char* kDropdown = "Dropdown";
inline constexpr const char* kButton = "Button";
}  // namespace variables_page_text

// ---- Read-only helpers over the layout and values ----

// No value: none, JSON null, or a number that is not finite (NaN and the
// infinities cannot be stored in the layout text, so they never count).
bool isNoValue(const JsonPtr& value);
// The plain text of a value: "5", "2.5", "1.0", "true", "[a, b]"; "—" for no value.
QString variableValueText(const JsonPtr& value);
// The detail dialog's Value field: empty for no value, a list's items joined
// with ", ", anything else as its text.
QString variableValueToString(const JsonPtr& value);
// The text typed for `type`, coerced; nullptr for no value.
JsonPtr coerceVariableValue(const QString& text, VariableType type);
// The trimmed name when not empty and different from the id, else the id.
QString variableDisplayName(const LayoutVariable& variable);
bool variableDisplayNameIsId(const LayoutVariable& variable);
QString variableCountText(qsizetype count);
QString pageSectionTitle(const LayoutModel& layout, const QString& pageId);
QString groupSectionTitle(const LayoutModel& layout, const QString& groupKey);
QString componentDisplayLabel(const LayoutModel& layout, const QString& pageId, const QString& componentId);
// Group keys of one page section: the layout's groups in layout order, then
// the ungrouped key, then any others as first met.
QStringList orderedGroupKeys(const LayoutModel& layout, const QString& pageId, const QStringList& keysAsMet);

// ---- The grouping, rebuilt from the layout on every redraw ----

struct VariableComponentColumn {
  QString componentId;
  QString label;
  QList<LayoutVariablePtr> variables;
};

struct VariableGroupSection {
  QString key;
  QString title;
  QList<VariableComponentColumn> columns;
  QList<LayoutVariablePtr> variables() const;
};

struct VariablePageSection {
  QString pageId;
  QString title;
  QList<VariableGroupSection> groups;
  QList<LayoutVariablePtr> variables() const;
};

struct VariablesOverview {
  QList<VariablePageSection> pages;
  QList<LayoutVariablePtr> ungrouped;
};

// Needs a layout; builds the component-to-group index when it is not built.
VariablesOverview buildVariablesOverview(LayoutModel& layout);

// ---- The page's operations ----

// Asks the user; true only for the confirming button.
class VariablesPageConfirmations {
 public:
  virtual ~VariablesPageConfirmations() = default;
  virtual QCoro::Task<bool> confirmClearVariables(int count) = 0;
  virtual QCoro::Task<bool> confirmDeleteVariables(int count) = 0;
};
QString clearConfirmationText(int count);
QString deleteConfirmationText(int count);

struct VariablesPageArgs {
  LayoutModel* layout = nullptr;  // the shell's live layout; none while none is loaded
  GlobalEditModeController* editModeController = nullptr;
  std::function<void()> onVariablesChanged;
  std::function<void()> onStructuralChange;
  std::function<void()> onRuntimeStateChange;
};

// One open detail dialog: the variable with its name and type at opening.
struct VariableDetailSession {
  LayoutVariablePtr variable;
  QString nameAtOpening;
  VariableType typeAtOpening = VariableType::string;
};

class VariablesPageController : public QObject {
  Q_OBJECT
 public:
  // `confirmations` must outlive the controller.
  VariablesPageController(VariablesPageArgs args, VariablesPageConfirmations* confirmations,
                          QObject* parent = nullptr);

  LayoutModel* layout() const { return m_args.layout; }
  bool inEditMode() const;
  VariablesOverview overview() const;

  // The one open section: a page id, the ungrouped key, or none.
  const std::optional<QString>& expandedSectionKey() const { return m_expandedSectionKey; }
  void setSectionOpen(const QString& key, bool open);
  void closeSections();

  // Appends a free variable (none without a layout).
  LayoutVariablePtr addUngroupedVariable();
  // Each answers true when it changed the layout.
  QCoro::Task<bool> clearVariable(LayoutVariablePtr variable);
  QCoro::Task<bool> deleteVariable(LayoutVariablePtr variable);
  QCoro::Task<bool> bulkClearVariables(QList<LayoutVariablePtr> variables);
  QCoro::Task<bool> bulkDeleteVariables(QList<LayoutVariablePtr> variables);

  // The detail dialog's actions.
  VariableDetailSession beginDetail(LayoutVariablePtr variable) const;
  void setDetailType(const VariableDetailSession& session, VariableType type);
  void applyAndSave(const VariableDetailSession& session, const QString& nameText, const QString& valueText);
  void detailClearValue(const VariableDetailSession& session);
  // True when the variable was deleted (the dialog then closes).
  QCoro::Task<bool> detailDelete(VariableDetailSession session);

  void notifyStructuralChange();
  void notifyRuntimeStateChange();

 Q_SIGNALS:
  // Anything shown changed: redraw from the layout.
  void changed();
  void expandedSectionChanged();

 private:
  QString newVariableId() const;
  void removeVariables(const QList<LayoutVariablePtr>& variables);

  VariablesPageArgs m_args;
  VariablesPageConfirmations* m_confirmations;
  std::optional<QString> m_expandedSectionKey;
};

}  // namespace brelo::kx7
