#pragma once
// The macro editor without widgets: working copies of one macro's settings,
// steps (with for-loop bodies) and macro variables, every operation on them
// with the selection and the open loop following their steps, and the macro
// built on Save. Nothing reaches the caller's macro before save().
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

class LayoutModel;

enum class MacroStepType { command, wait, nestedMacro, forLoop, setVariable, pageJump };

namespace macro_editor_text {
inline constexpr const char* kNewTitle = "New Macro";
inline constexpr const char* kEditTitle = "Edit Macro";
inline constexpr const char* kNewName = "New Macro";
inline constexpr const char* kUnnamed = "Unnamed Macro";
inline constexpr const char* kAddStep = "Add Step";
inline constexpr const char* kAddStepTip = "Add step at end";
inline constexpr const char* kInsertAfter = "Insert After";
inline constexpr const char* kInsertAfterTip = "Insert after selected step";
inline constexpr const char* kHintNoSelection =
    "Tip: Set Variable can target layout variables (live UI) or macro variables. Tap a step then Insert After, or "
    "Duplicate to fan out copies.";
inline constexpr const char* kHintSelectedPrefix = "Selected step ";
inline constexpr const char* kHintSelectedSuffix = ": new steps insert after it. Tap again to clear.";
inline constexpr const char* kVarPrefix = "var_";
inline constexpr const char* kInitialPrefix = "Initial: ";
// The add menu, in step-type order.
inline constexpr const char* kAddMenu[] = {"Add Command",      "Add Wait",         "Add Nested Macro",
                                           "Add For Loop",     "Add Set Variable", "Add Go to Page"};
}  // namespace macro_editor_text

class MacroEditorState {
 public:
  // `macro` none: a new macro. `model` is read only (pages, layout variables).
  MacroEditorState(const LayoutMacro* macro, const LayoutModel* model);

  bool isNew() const { return m_isNew; }
  QString title() const;
  const QString& id() const { return m_id; }
  const LayoutModel* model() const { return m_model; }

  // The form as typed.
  QString nameText;
  MacroTrigger trigger = MacroTrigger::manual;
  std::optional<qint64> intervalSeconds;
  QString intervalText;
  bool enabled = true;
  bool showOverlay = false;
  bool disableIfInProgress = false;
  QString overlayMessageText;
  QString overlayTimeoutText;

  MacroStepList steps;
  QList<MacroVariablePtr> variables;
  std::optional<int> selectedIndex;
  std::optional<int> expandedLoopIndex;

  void setTrigger(MacroTrigger value);
  void setIntervalText(const QString& text);

  // The add menu's label, tooltip and the hint under the heading.
  QString addMenuLabel() const;
  QString addMenuTooltip() const;
  QString hintText() const;

  MacroStepPtr newStepOfType(MacroStepType type) const;
  // The index the step went to.
  int addStep(MacroStepType type);
  void moveStep(int oldIndex, int newSlot);
  static MacroStepPtr copyStep(const MacroStep& step);
  void duplicateStep(int index);
  void removeStep(int index);
  void selectStep(int index);
  void toggleForLoopExpanded(int index);
  void shiftIndexAfterInsert(int index);
  static bool isEmptyStep(const MacroStep& step);

  void addBodyStep(int loopIndex);
  void moveBodyStep(int loopIndex, int oldIndex, int newSlot);
  void removeBodyStep(int loopIndex, int bodyIndex);
  void replaceBodyStep(int loopIndex, int bodyIndex, const MacroStepPtr& step);
  void duplicateBodyStep(int loopIndex, int bodyIndex);
  void updateForLoopParams(int loopIndex, std::optional<qint64> count, std::optional<qint64> start,
                           std::optional<qint64> step, std::optional<QString> variableId);

  void addMacroVariable();
  void updateMacroVariable(int index, const MacroVariablePtr& variable);
  void removeMacroVariable(int index);
  // The edit-variable dialog's new variable from its three fields.
  static MacroVariablePtr editedVariable(const MacroVariable& old, const QString& name, const QString& initial,
                                         const QString& placeholder);
  // "Initial: 0  → {{rowIndex}}".
  static QString variableSubtitle(const MacroVariable& variable);

  std::optional<QString> firstSetVariableDestId() const;
  QString setVariableScopeLabel(const std::optional<QString>& id) const;
  QString setVariableStepTitle(const MacroStep& step) const;
  static JsonPtr mergeCommandStepParams(const JsonPtr& existing, const std::optional<Json>& port,
                                        const std::optional<QString>& target);

  // The macro Save hands to the opener.
  LayoutMacroPtr save() const;

 private:
  void storeBody(int loopIndex, const MacroStepList& body);
  static int slotTarget(int oldIndex, int newSlot);

  bool m_isNew;
  QString m_id;
  const LayoutModel* m_model;
};

}  // namespace brelo::kx7
