#pragma once
// What the cyclic toggle button and the toggle group share: the current
// state held in a bound variable or locally, the active index over the
// state values, and sending a state's command before the state moves on.
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/json_value.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

struct ToggleInputs {
  LayoutVariablePtr variable;  // may be null: the state is then kept locally
  QString deviceIp;            // the fallback target
  std::shared_ptr<VariableManager> variableManager;  // may be null
  bool isEditMode = false;
};

// The first state whose value, trimmed, equals the value's text form,
// trimmed (no value: the empty text); 0 when none does. Text only: a value
// of 1.0 does not select a state "1".
int toggleActiveIndex(const JsonPtr& value, const QStringList& stateValues);

class ToggleStateLogic : public QObject {
  Q_OBJECT
 public:
  // `queue` empty: the application's command queue.
  ToggleStateLogic(ToggleInputs inputs, JsonValue customValueMappings, QString logPrefix, QueueCommandFn queue,
                   QObject* parent = nullptr);
  ~ToggleStateLogic() override;

  const ToggleInputs& inputs() const { return m_inputs; }
  // The variable's value when one is bound, else the local value.
  JsonPtr currentValue() const;
  // Writes the bound variable (its notifier redraws the control) or the
  // local value (announced by stateChanged).
  void setStateValue(const QString& value);

  // Whether the control is still shown; a command that completes after it
  // went writes no state and frames nothing. Always true when unset.
  void setMountedCheck(std::function<bool()> check) { m_mounted = std::move(check); }
  bool isMounted() const;

 Q_SIGNALS:
  void stateChanged();
  // Frame the control green (true) or grey.
  void feedback(bool success);

 protected:
  // The command with its placeholders filled from the component's custom
  // value mappings and the live variables.
  LayoutCommandPtr resolve(const LayoutCommandPtr& command) const;
  // Queues a resolved command with the device address and its own port;
  // `done` gets true once it answered, false when it failed (after the log
  // line), and runs only while this object lives.
  void send(LayoutCommandPtr resolved, std::function<void(bool ok)> done);
  // Stops every later frame and state write: the control is going away.
  void markDisposed();

 private:
  ToggleInputs m_inputs;
  JsonValue m_customValueMappings;
  QString m_logPrefix;
  QueueCommandFn m_queue;
  JsonPtr m_localValue;
  std::function<bool()> m_mounted;
  bool m_disposed = false;
};

}  // namespace brelo::kx7
