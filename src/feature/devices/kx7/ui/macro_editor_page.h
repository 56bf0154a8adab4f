#pragma once
// The macro editor: a full page over MacroEditorState with the basic
// settings, the reorderable step list with its tiles and for-loop blocks,
// the macro variables and the overlay options. Steps are edited in modal
// dialogs; "Save" hands the new macro to the opener and closes the page,
// any other way out drops the edits.
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

#include "data/device_item.h"
#include "feature/devices/kx7/pages/macro_editor_state.h"
#include "feature/devices/kx7/pages/macro_step_flows.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx7 {

namespace macro_ui {
class ReorderColumn;
}

// What the macro editor asks of the command editor for a loop body step's
// command: open it over `command`, call `onSaved` with the saved command,
// and complete once the command editor has closed.
struct StepCommandEditorRequest {
  LayoutCommandPtr command;
  std::shared_ptr<LayoutModel> model;
  DeviceItem deviceItem;
  std::function<void(const LayoutCommandPtr&)> onSaved;
};
using OpenStepCommandEditor = std::function<QCoro::Task<void>(StepCommandEditorRequest request)>;

struct MacroEditorArgs {
  LayoutMacroPtr macro;  // none: a new macro
  std::shared_ptr<LayoutModel> model;
  std::function<void(LayoutMacroPtr)> onSaved;
  DeviceItem deviceItem;
  // None: body command steps are edited in the command-step dialog.
  OpenStepCommandEditor openCommandEditor;
};

namespace macro_editor_page_text {
inline constexpr const char* kSave = "Save";
inline constexpr const char* kBasicSettings = "Basic Settings";
inline constexpr const char* kMacroName = "Macro Name";
inline constexpr const char* kTrigger = "Trigger";
inline constexpr const char* kInterval = "Interval (s)";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kSteps = "Steps";
inline constexpr const char* kNoSteps = "No steps yet. Add a step to define what this macro does.";
inline constexpr const char* kMacroVariables = "Macro Variables";
inline constexpr const char* kVariablesNote =
    "Scratch variables for this macro only (loops / placeholders). Layout destinations for Set Variable live on the "
    "Variables page and update live UI.";
inline constexpr const char* kCreateVariable = "Create macro variable";
inline constexpr const char* kRemoveVariable = "Remove";
inline constexpr const char* kOverlayTitle = "Overlay & advanced";
inline constexpr const char* kOverlaySubtitle = "Blocking overlay, disable-if-in-progress";
inline constexpr const char* kOverlayNote = "Show a blocking overlay while macro runs to prevent interruption.";
inline constexpr const char* kDisableIfInProgress = "Disable if in progress";
inline constexpr const char* kDisableIfInProgressSubtitle =
    "Do not start this macro again while an instance is already running.";
inline constexpr const char* kShowOverlay = "Show Overlay";
inline constexpr const char* kOverlayMessage = "Overlay Message";
inline constexpr const char* kOverlayMessageHint = "Running macro...";
inline constexpr const char* kOverlayTimeout = "Timeout (ms, optional)";
inline constexpr const char* kOverlayTimeoutHint = "Leave empty to wait until completion";
inline constexpr const char* kEditVariableTitle = "Edit Macro Variable";
inline constexpr const char* kVariableName = "Name";
inline constexpr const char* kInitialValue = "Initial value";
inline constexpr const char* kInitialValueNote = "Optional starting value (number or text)";
inline constexpr const char* kPlaceholder = "Maps to placeholder (optional)";
inline constexpr const char* kPlaceholderNote =
    "Links this variable to {{name}} in commands (e.g. selectedValue, rowIndex, colIndex).";
}  // namespace macro_editor_page_text

class MacroEditorPage : public Page {
  Q_OBJECT
 public:
  explicit MacroEditorPage(MacroEditorArgs args, QWidget* parent = nullptr);
  ~MacroEditorPage() override;

  QString title() const override;
  MacroEditorState& state() { return m_state; }
  const MacroEditorArgs& args() const { return m_args; }

  // For tests and the gallery.
  QPushButton* saveButton() const { return m_save; }
  QLineEdit* nameField() const { return m_name; }
  QComboBox* triggerList() const { return m_trigger; }
  QLineEdit* intervalField() const { return m_interval; }
  QPushButton* addMenuButton() const { return m_addMenu; }
  QLabel* hintLabel() const { return m_hint; }
  macro_ui::ReorderColumn* stepList() const { return m_steps; }
  QToolButton* overlayToggle() const { return m_overlayToggle; }
  QWidget* overlayBody() const { return m_overlayBody; }
  // The widgets of the list as last drawn, by index.
  QWidget* stepItem(int index) const;
  QStringList stepTitles() const;
  // The body list of the open loop (none while no loop is open).
  macro_ui::ReorderColumn* openLoopBody() const { return m_openBody; }
  QList<QLineEdit*> openLoopFields() const { return m_loopFields; }
  QComboBox* openLoopVariable() const { return m_loopVariable; }
  // The dialog shown on top, while one is open.
  QDialog* openDialog() const { return m_dialogs.isEmpty() ? nullptr : m_dialogs.last().data(); }

  // The page's operations, as its controls run them.
  void addStep(MacroStepType type);
  void save();
  QCoro::Task<void> editStep(int index);
  QCoro::Task<void> editBodyStep(int loopIndex, int bodyIndex);
  QCoro::Task<void> editMacroVariable(int index);

  void refresh();

 private:
  QWidget* buildBasicCard();
  QWidget* buildStepsCard();
  QWidget* buildVariablesCard();
  QWidget* buildOverlayCard();
  void refreshSteps();
  void refreshVariables();
  void refreshOverlay();

  // Step tiles (macro_editor_page/macro_step_tiles.cpp).
  QWidget* buildStepTile(int index, QWidget** handle);
  QWidget* buildForLoopBlock(int index, QWidget** handle);
  QWidget* buildBodyStepTile(int loopIndex, int bodyIndex, QWidget** handle);

  // Editing flows (macro_editor_page/macro_step_editing.cpp).
  QCoro::Task<std::optional<MacroStepPtr>> runStepEditor(MacroStepPtr step, StepEditPlace place);
  QCoro::Task<std::optional<MacroStepPtr>> runEditorOfKind(StepEditor kind, MacroStepPtr step);
  QCoro::Task<std::optional<MacroStepPtr>> runChooser(MacroStepPtr step, bool withTcp);
  QCoro::Task<std::optional<MacroStepPtr>> runForLoopDialog(MacroStepPtr step);
  QCoro::Task<std::optional<MacroStepPtr>> runCommandEditor(MacroStepPtr step);
  QCoro::Task<void> showSetVariableStepDialog(int index, MacroStepPtr step, bool removeIfIncomplete);
  // Shows a dialog modally over the page and answers whether it was accepted.
  QCoro::Task<bool> runDialog(QDialog* dialog);

  MacroEditorArgs m_args;
  MacroEditorState m_state;
  QPushButton* m_save = nullptr;
  QLineEdit* m_name = nullptr;
  QComboBox* m_trigger = nullptr;
  QWidget* m_intervalBox = nullptr;
  QLineEdit* m_interval = nullptr;
  QCheckBox* m_enabled = nullptr;
  QPushButton* m_addMenu = nullptr;
  QLabel* m_hint = nullptr;
  QLabel* m_noSteps = nullptr;
  macro_ui::ReorderColumn* m_steps = nullptr;
  macro_ui::ReorderColumn* m_openBody = nullptr;
  QList<QLineEdit*> m_loopFields;
  QComboBox* m_loopVariable = nullptr;
  QVBoxLayout* m_variableRows = nullptr;
  QWidget* m_variablesBox = nullptr;
  QToolButton* m_overlayToggle = nullptr;
  QWidget* m_overlayBody = nullptr;
  QCheckBox* m_disableIfInProgress = nullptr;
  QCheckBox* m_showOverlay = nullptr;
  QWidget* m_overlayFields = nullptr;
  QList<QPointer<QDialog>> m_dialogs;
  bool m_saved = false;
};

}  // namespace brelo::kx7
