#pragma once
// The two pick-a-value controls, without their drawing: the plain dropdown
// and the dropdown with a caption. What they show comes from the bound
// variable alone; a choice writes the variable first, then runs the
// labelled control's macro or sends one command for the chosen value.
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/control_menu.h"
#include "feature/devices/kx7/models/json_value.h"

namespace brelo {
class DropdownComponent;
class DropdownWithLabelComponent;
}  // namespace brelo

namespace brelo::kx7 {

enum class DropdownKind { plain, withLabel };

// What a dropdown control is built from (the page derives it per build).
struct DropdownInputs {
  DropdownKind kind = DropdownKind::plain;
  std::shared_ptr<const DropdownComponent> plain;          // kind plain
  std::shared_ptr<const DropdownWithLabelComponent> labelled;  // kind withLabel
  LayoutVariablePtr variable;  // may be null
  LayoutCommandPtr command;    // may be null
  MacroEnginePtr macroEngine;  // labelled only; may be null
  QString deviceIp;
  bool isEditMode = false;
  ButtonGroupPtr group;  // may be null
  std::optional<ComponentIndexValues> componentIndexValues;
  std::shared_ptr<VariableManager> variableManager;  // may be null
  bool showFeedbackBubbles = false;
  QueueCommandFn queueCommand;  // empty: the application's command queue

  // Fields both component kinds have.
  QString componentId() const;
  const QStringList& options() const;
  const std::optional<QStringList>& displayLabels() const;
  const std::optional<QString>& commandId() const;
  const std::optional<QString>& overrideCommandId() const;
  const JsonValue& customValueMappings() const;
};

// The inputs of a "dropdown" or "dropdownWithLabel" component of the shown
// page: its group, index values, command and bound variable.
DropdownInputs dropdownInputsFor(const ControlEnvironment& environment, const ComponentPtr& component,
                                 const QList<ComponentPtr>& pageComponents);

class DropdownLogic : public QObject {
  Q_OBJECT
 public:
  // The extra first entry of a plain dropdown whose value matches no option.
  static const QString kNoMatch;

  struct Entry {
    QString value;
    QString text;
  };
  // The plain dropdown's button.
  struct ListView {
    QList<Entry> entries;
    std::optional<QString> shownValue;
    bool enabled = false;  // reacts to taps
    QString shownText() const;
    int shownIndex() const;
  };
  // The labelled dropdown's two lines.
  struct TileView {
    QString caption;
    QString valueLine;
  };

  explicit DropdownLogic(DropdownInputs inputs, QObject* parent = nullptr);

  const DropdownInputs& inputs() const { return *m_inputs; }
  bool inOwnGroup() const;
  QStringList effectiveOptions() const;
  std::optional<QStringList> effectiveDisplayLabels() const;
  QString displayTextForIndex(qsizetype index) const;
  // The bound variable's value as text; none without a variable or for null.
  std::optional<QString> valueText() const;

  ListView listView() const;
  TileView tileView() const;
  // The labelled control's value menu: one entry per option.
  QList<Entry> menuEntries() const;

  // A choice from the list or menu: writes the variable, then acts. The
  // plain dropdown's kNoMatch clears the variable and sends nothing.
  QCoro::Task<ControlOutcome> choose(QString value);
  // A tap: opens the list or menu (never a second one while one is open)
  // and handles the choice.
  QCoro::Task<ControlOutcome> open(MenuOpener opener);
  bool isMenuOpen() const { return m_menuOpen; }

 Q_SIGNALS:
  // A choice acted: frame the control green (true) or grey.
  void outcome(bool success);

 private:
  using Inputs = std::shared_ptr<const DropdownInputs>;
  QCoro::Task<ControlOutcome> executeCommandOnChange(QString value);
  void report(ControlOutcome outcome);

  Inputs m_inputs;
  bool m_menuOpen = false;
};

}  // namespace brelo::kx7
