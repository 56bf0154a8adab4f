#pragma once
// The press of a layout button: what it writes, runs or sends, in order,
// and its selected and active looks. Used by the button item and by every
// radio option; the toggles share its custom-mapping command resolution.
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/models/components/button_component.h"

namespace brelo::kx7 {

// What a button control is built from (the page derives it per build).
struct LayoutButtonInputs {
  std::shared_ptr<const ButtonComponent> component;
  LayoutCommandPtr command;  // may be null
  LayoutMacroPtr macro;      // may be null; only used to notice a change
  QString deviceIp;
  MacroEnginePtr macroEngine;  // may be null
  bool isEditMode = false;
  ButtonGroupPtr group;  // may be null
  std::optional<ComponentIndexValues> componentIndexValues;
  bool showFeedbackBubbles = false;
  LayoutVariablePtr variable;  // may be null
  std::optional<QString> selectionValue;
  bool showSelected = true;
  std::shared_ptr<VariableManager> variableManager;  // may be null
};

// The inputs of a "button" component of the shown page: its group, the
// command (override, shared, own), the macro, the bound variable, the
// selection value and whether the selected look is used.
LayoutButtonInputs layoutButtonInputsFor(const ControlEnvironment& environment,
                                         std::shared_ptr<const ButtonComponent> component,
                                         const QList<ComponentPtr>& pageComponents);

// The command with its target, advanced request and payload filled from the
// custom value mappings and live variables; the same object when none of
// them holds a placeholder.
LayoutCommandPtr resolveLayoutCommandForCustomMappings(const LayoutCommandPtr& command,
                                                       const Json* customValueMappings,
                                                       VariableManager* variableManager);

class ButtonPress {
 public:
  // What a press comes to after its variable write.
  struct Plan {
    enum class Kind { failure, macro, send };
    Kind kind = Kind::failure;
    QString macroId;
    LayoutCommandPtr command;  // the command to queue (send)
    QString log;               // the press log block (send)
  };

  // `queue` empty: the application's command queue. `nowMs` gives the
  // resolved command's time stamp (the wall clock by default).
  explicit ButtonPress(LayoutButtonInputs inputs, QueueCommandFn queue = {},
                       std::function<qint64()> nowMs = {});

  const LayoutButtonInputs& inputs() const { return m_inputs; }

  // Writes the bound variable, then decides. Never throws.
  Plan plan() const;
  // The whole press: plan, then run the macro or queue the command. Answers
  // true only when the macro ran successfully or the command was sent and
  // answered; every way of sending nothing answers false. Does nothing and
  // answers false in edit mode.
  QCoro::Task<bool> press() const;

  bool isSelected() const;
  bool isActive() const;

 private:
  LayoutCommandPtr groupedCommand(const QString& templateText) const;
  LayoutCommandPtr plainCommand() const;
  QString logBlock(const LayoutCommand& sent) const;

  LayoutButtonInputs m_inputs;
  QueueCommandFn m_queue;
  std::function<qint64()> m_nowMs;
};

}  // namespace brelo::kx7
