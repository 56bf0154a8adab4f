#pragma once
// The forms of the macro step dialogs without widgets: what each dialog
// opens with, what each choice changes, when Save is enabled and what Save
// hands back. The dialogs bind their controls to these and nothing else.
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

namespace macro_step_text {
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSave = "Save";

inline constexpr const char* kWaitTitle = "Wait Step";
inline constexpr const char* kDelayLabel = "Delay (milliseconds)";

inline constexpr const char* kSetVariableTitle = "Set Variable Step";
inline constexpr const char* kSetVariableNote =
    "Layout destinations update live UI. Macro destinations are per-run scratch for placeholders and loops.";
inline constexpr const char* kDestination = "Destination variable";
inline constexpr const char* kOperation = "Operation";
inline constexpr const char* kSourceVariable = "Source variable";
inline constexpr const char* kValueSet = "Value (number or text)";
inline constexpr const char* kValueAmount = "Amount (default 1)";
inline constexpr const char* kNoVariables =
    "No variables yet. Create a layout variable (Variables page) or a macro variable above.";
inline constexpr const char* kMacroHeader = "Macro variables";
inline constexpr const char* kLayoutHeader = "Layout variables";
inline constexpr const char* kMacroHeaderKey = "__hdr_macro__";
inline constexpr const char* kLayoutHeaderKey = "__hdr_layout__";
// The operation list: keys and labels.
inline constexpr const char* kOperationKeys[] = {"set", "increment", "decrement", "copy"};
inline constexpr const char* kOperationLabels[] = {"Set", "Increment", "Decrement", "Copy from…"};

inline constexpr const char* kCommandTitle = "Command Step";
inline constexpr const char* kSelectCommand = "Select Command";
inline constexpr const char* kNoCommands = "No commands available";
inline constexpr const char* kOverrideNote = "Optional: Override target/port for this step";
inline constexpr const char* kOverrideTarget = "Override Target (optional)";
inline constexpr const char* kOverrideTargetHelp = "Hostname or IP when this step should not use the command default";
inline constexpr const char* kOverridePort = "Override Port (optional)";
inline constexpr const char* kBindingsHeading = "Placeholder bindings (for {{name}} in command payload)";
inline constexpr const char* kBindingsNote =
    "Bind each placeholder to a macro variable, layout variable, or literal for this step.";
inline constexpr const char* kBindingKindKeys[] = {"literal", "macroVar", "layoutVar"};
inline constexpr const char* kBindingKindLabels[] = {"Literal", "Macro variable", "Layout variable"};

inline constexpr const char* kPageJumpTitle = "Go to page";
inline constexpr const char* kTargetPage = "Target page";
inline constexpr const char* kNoPages = "No operation pages in this layout.";

inline constexpr const char* kNestedTitle = "Nested Macro";
inline constexpr const char* kSelectMacroLabel = "Select Macro";
inline constexpr const char* kSelectMacroHint = "Select macro...";
inline constexpr const char* kNoOtherMacros = "No other macros available. Create another macro first.";

inline constexpr const char* kForLoopTitle = "For Loop Step";
inline constexpr const char* kLoopVariable = "Loop variable";
inline constexpr const char* kIterations = "Iterations (count)";
inline constexpr const char* kStartValue = "Start value";
inline constexpr const char* kIncrement = "Increment per iteration";
inline constexpr const char* kBodySteps = "Body steps";
inline constexpr const char* kAddStepToBody = "Add step to body";

inline constexpr const char* kTcpWaitForTitle = "TCP Wait For";
inline constexpr const char* kTcpSendTitle = "TCP Send";
inline constexpr const char* kTcpCaptureTitle = "TCP Capture";
inline constexpr const char* kTcpDelayTitle = "TCP Delay";
inline constexpr const char* kPatternLabel = "Pattern (regex or text)";
inline constexpr const char* kTargetIpLabel = "Target IP (optional)";
inline constexpr const char* kPortLabel = "Port (optional)";
inline constexpr const char* kTimeoutLabel = "Timeout (ms)";
inline constexpr const char* kCommandOptional = "Command (optional)";
inline constexpr const char* kInlinePayload = "Inline payload";
inline constexpr const char* kPayloadLabel = "Payload";
inline constexpr const char* kLayoutVariableLabel = "Layout variable";
inline constexpr const char* kCapturePatternLabel = "Capture pattern (optional regex)";

inline constexpr const char* kChooserTitle = "Step type";
// The chooser's entries; the last four only where TCP dialog steps are offered.
inline constexpr const char* kChooserEntries[] = {"Command",     "Wait (delay)", "Nested macro",
                                                  "Set variable", "Go to page",   "For loop",
                                                  "TCP wait for pattern", "TCP send", "TCP capture response",
                                                  "TCP delay"};
}  // namespace macro_step_text

// A whole number as the step dialogs read it: an optional sign, then
// decimal digits or "0x" and hexadecimal digits, blanks around allowed,
// within the signed 64-bit range.
std::optional<qint64> parseStepInteger(const QString& text);
// A set-variable value: blank gives 0 for "set" and 1 otherwise; then a
// whole number, a finite decimal number, or the trimmed text.
Json parseStepLiteral(const QString& text, const QString& op);

// One entry of a dialog's list: key, shown text, and whether it can be chosen.
struct StepChoice {
  QString key;
  QString label;
  bool enabled = true;
};

// The wait and TCP delay dialogs: one delay field, 1000 when not a number.
class DelayStepForm {
 public:
  explicit DelayStepForm(qint64 initialDelay) : delayText(QString::number(initialDelay)) {}
  QString delayText;
  qint64 delay() const;
};

class SetVariableStepForm {
 public:
  struct Result {
    QString destinationId;
    QString operation;
    JsonPtr value;
    std::optional<QString> sourceId;
  };

  SetVariableStepForm(QList<MacroVariablePtr> macroVariables, RecordList<LayoutVariable> layoutVariables,
                      std::optional<QString> initialDestination, QString initialOperation, JsonPtr initialValue,
                      std::optional<QString> initialSource);

  // Macro variables first, each list under its disabled header.
  const QList<StepChoice>& items() const { return m_items; }
  bool hasVariables() const { return !m_items.isEmpty(); }
  // The keys the lists show as chosen (none when the key is not selectable).
  std::optional<QString> shownDestination() const;
  std::optional<QString> shownSource() const;
  const std::optional<QString>& destinationKey() const { return m_destKey; }
  const std::optional<QString>& sourceKey() const { return m_sourceKey; }
  const QString& operation() const { return m_op; }
  bool isCopy() const { return m_op == QLatin1String("copy"); }
  QString valueLabel() const;

  void chooseDestination(const std::optional<QString>& key);
  void chooseOperation(const std::optional<QString>& op);
  void chooseSource(const std::optional<QString>& key);
  QString valueText;

  bool canSave() const;
  Result result() const;

  std::optional<QString> encodeId(const QString& id) const;
  static std::optional<QString> decodeId(const std::optional<QString>& key);

 private:
  std::optional<QString> defaultDestKey() const;
  std::optional<QString> defaultSourceKey(const std::optional<QString>& dest) const;
  bool isSelectable(const std::optional<QString>& key) const;

  QList<MacroVariablePtr> m_macroVariables;
  RecordList<LayoutVariable> m_layoutVariables;
  QList<StepChoice> m_items;
  std::optional<QString> m_destKey;
  std::optional<QString> m_sourceKey;
  QString m_op;
};

// The value side of one placeholder binding row.
namespace placeholder_binding_row {
// The variable a row shows for a variable binding: its own, else the first
// of its list; none for a literal or an empty list.
std::optional<QString> shownVariableId(const PlaceholderBinding& binding, const QList<MacroVariablePtr>& macroVariables,
                                       const RecordList<LayoutVariable>& layoutVariables);
// Switching the kind keeps the value; a variable kind binds the variable
// that the row then shows, so what is saved is what the user sees.
PlaceholderBindingPtr withKind(const PlaceholderBinding& current, const QString& kind,
                               const QList<MacroVariablePtr>& macroVariables,
                               const RecordList<LayoutVariable>& layoutVariables);
PlaceholderBindingPtr literal(const QString& text);
PlaceholderBindingPtr variable(const QString& kind, const QString& id);
}  // namespace placeholder_binding_row

class CommandStepForm {
 public:
  struct Result {
    QString commandId;
    std::optional<QString> target;
    std::optional<qint64> port;
    std::shared_ptr<PlaceholderOverrides> overrides;
  };

  CommandStepForm(RecordList<LayoutCommand> commands, QList<MacroVariablePtr> macroVariables,
                  RecordList<LayoutVariable> layoutVariables, std::optional<QString> initialCommandId,
                  std::optional<QString> initialTarget, JsonPtr initialPort,
                  std::shared_ptr<PlaceholderOverrides> initialOverrides);

  const RecordList<LayoutCommand>& commands() const { return m_commands; }
  const QList<MacroVariablePtr>& macroVariables() const { return m_macroVariables; }
  const RecordList<LayoutVariable>& layoutVariables() const { return m_layoutVariables; }
  const std::optional<QString>& selectedCommandId() const { return m_selected; }
  QStringList placeholders() const { return placeholdersForCommand(m_selected); }
  QStringList placeholdersForCommand(const std::optional<QString>& id) const;
  // The binding of a placeholder (a blank literal when it has none).
  PlaceholderBindingPtr binding(const QString& name) const;

  void chooseCommand(const QString& id);
  void setBinding(const QString& name, const PlaceholderBindingPtr& binding);
  QString targetText;
  QString portText;

  bool canSave() const { return m_selected.has_value() && !m_selected->isEmpty(); }
  Result result() const;

 private:
  PlaceholderBindingPtr defaultBindingFor(const QString& name) const;

  RecordList<LayoutCommand> m_commands;
  QList<MacroVariablePtr> m_macroVariables;
  RecordList<LayoutVariable> m_layoutVariables;
  std::optional<QString> m_selected;
  PlaceholderOverrides m_bindings;
};

class PageJumpStepForm {
 public:
  PageJumpStepForm(RecordList<OperationPage> pages, const std::optional<QString>& initialPageId);
  const RecordList<OperationPage>& pages() const { return m_pages; }
  std::optional<QString> selected;
  bool canSave() const { return selected.has_value(); }

 private:
  RecordList<OperationPage> m_pages;
};

class NestedMacroStepForm {
 public:
  NestedMacroStepForm(RecordList<LayoutMacro> offered, std::optional<QString> initialMacroId)
      : selected(std::move(initialMacroId)), m_offered(std::move(offered)) {}
  const RecordList<LayoutMacro>& offered() const { return m_offered; }
  // The list item shown: 0 is "Select macro...", i + 1 the i-th offered macro.
  int shownIndex() const;
  // "Name (id)".
  static QString itemText(const LayoutMacro& macro);
  void chooseIndex(int index);
  std::optional<QString> selected;
  bool canSave() const { return selected.has_value() && !selected->isEmpty(); }

 private:
  RecordList<LayoutMacro> m_offered;
};

// The for-loop dialog: working copies of the body and three texts until Save.
class ForLoopStepForm {
 public:
  ForLoopStepForm(const MacroStep& step, const QList<MacroVariablePtr>& macroVariables);
  MacroStepList body;
  std::optional<QString> loopVariableId;
  QString countText;
  QString startText;
  QString stepText;
  void addBodyStep();
  void removeBodyStep(int index);
  // The loop Save hands back; keeps the fields of `old` that the dialog
  // does not show (condition, response rules, parameters).
  MacroStepPtr result() const;

 private:
  MacroStep m_old;
};

// The four TCP dialog steps.
class TcpWaitForStepForm {
 public:
  explicit TcpWaitForStepForm(const JsonPtr& parameters);
  QString patternText, targetText, portText, timeoutText;
  Json parameters() const;
};

class TcpSendStepForm {
 public:
  TcpSendStepForm(RecordList<LayoutCommand> commands, const JsonPtr& parameters,
                  std::optional<QString> initialCommandId);
  // "Inline payload" first (no key), then the layout's TCP commands.
  QList<StepChoice> items() const;
  // The item shown: 0 for inline payload, none when the command is not listed.
  std::optional<int> shownIndex() const;
  void chooseIndex(int index);
  bool showsPayload() const { return !selectedCommandId.has_value(); }
  std::optional<QString> selectedCommandId;
  QString payloadText, targetText, portText;
  Json parameters() const;

 private:
  RecordList<LayoutCommand> m_tcpCommands;
};

class TcpCaptureStepForm {
 public:
  TcpCaptureStepForm(RecordList<LayoutVariable> variables, const JsonPtr& parameters);
  const RecordList<LayoutVariable>& variables() const { return m_variables; }
  std::optional<int> shownIndex() const;
  void chooseIndex(int index);
  std::optional<QString> selectedVariableId;
  QString patternText, targetText, portText;
  bool canSave() const { return selectedVariableId.has_value(); }
  Json parameters() const;

 private:
  RecordList<LayoutVariable> m_variables;
};

}  // namespace brelo::kx7
