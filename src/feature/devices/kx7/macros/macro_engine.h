#pragma once
// Runs the macros of a control-panel layout: walks their steps in order,
// tests step conditions, waits, loops, sets variables, jumps to pages, runs
// TCP dialog steps, sends commands through the one command queue and parses
// their replies into variables, and calls other macros.
//
// An engine never changes after construction; its owner invalidates it and
// makes a new one when the layout changes. Running macros keep the engine
// alive and stop at their next check once it is invalid. Always hold engines
// by shared_ptr (create()).
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/macro.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

class VariableManager;

using CommandMap = QHash<QString, LayoutCommandPtr>;
using MacroMap = QHash<QString, LayoutMacroPtr>;
// Macro-local variables of one invocation: variable id to value.
using MacroLocals = QHash<QString, JsonPtr>;
// A macro's placeholder names (trimmed) to its macro variable ids.
using MacroPlaceholderMap = QHash<QString, QString>;
// The ids of the macros on the current chain of nested calls.
using MacroCallStack = std::shared_ptr<QSet<QString>>;

// Queues a command and completes with its reply text once it was sent; a
// failed command raises.
using QueueCommandFn = std::function<QCoro::Task<QString>(LayoutCommandPtr command, std::optional<QString> deviceIp,
                                                          std::optional<qint64> port)>;

// What the engine reaches outside itself. Empty members fall back to the
// application's shared services (the command queue, the shared TCP and
// Telnet connection managers); tests give fakes.
struct MacroEngineServices {
  QueueCommandFn queueCommand;
  // Runs one TCP dialog step (tcpSend, tcpWaitFor, tcpCapture, tcpDelay).
  std::function<QCoro::Task<void>(MacroStepPtr step, std::shared_ptr<VariableManager> variables,
                                  const CommandMap& commands, std::optional<QString> deviceIp,
                                  std::optional<qint64> devicePort)>
      runTcpDialogStep;
};

class MacroEngine : public std::enable_shared_from_this<MacroEngine> {
 public:
  struct Options {
    std::shared_ptr<VariableManager> variableManager;
    CommandMap commands;
    std::optional<QString> deviceIp;
    std::optional<qint64> devicePort;
    MacroMap macros;
    std::function<bool(const QString& pageId)> onPageJump;
    MacroEngineServices services{};
  };

  static std::shared_ptr<MacroEngine> create(Options options);
  ~MacroEngine();
  MacroEngine(const MacroEngine&) = delete;
  MacroEngine& operator=(const MacroEngine&) = delete;

  // True when the run succeeded. `callStack` is given by nested calls only.
  QCoro::Task<bool> executeMacro(QString macroId, MacroCallStack callStack = nullptr);
  bool isMacroInProgress(const QString& macroId) const;
  void invalidate();
  bool isValid() const { return m_isValid; }

  const std::shared_ptr<VariableManager>& variableManager() const { return m_variableManager; }
  const CommandMap& commands() const { return m_commands; }
  const MacroMap& macros() const { return m_macros; }
  const std::optional<QString>& deviceIp() const { return m_deviceIp; }
  const std::optional<qint64>& devicePort() const { return m_devicePort; }

  // A finite whole real becomes an int; other values are unchanged.
  static JsonPtr wholeNumberAsInt(const JsonPtr& value);

 private:
  explicit MacroEngine(Options options);

  QCoro::Task<bool> runSteps(MacroStepList steps, std::shared_ptr<MacroLocals> locals,
                             std::shared_ptr<MacroPlaceholderMap> placeholders, MacroCallStack callStack);
  // The two below answer none when the engine became invalid meanwhile.
  QCoro::Task<std::optional<bool>> runForLoop(MacroStepPtr step, std::shared_ptr<MacroLocals> locals,
                               std::shared_ptr<MacroPlaceholderMap> placeholders, MacroCallStack callStack);
  QCoro::Task<std::optional<bool>> runCommandStep(MacroStepPtr step, std::shared_ptr<MacroLocals> locals,
                                   std::shared_ptr<MacroPlaceholderMap> placeholders);
  bool applySetVariableStep(MacroLocals& locals, const QString& destinationId, const JsonPtr& value,
                            const QString& operation, const std::optional<QString>& sourceId, qsizetype stepIndex);
  JsonPtr resolveVariableValue(const QString& id, const MacroLocals& locals) const;
  void writeVariableValue(const QString& id, const JsonPtr& value, MacroLocals& locals);
  bool storeHas(const QString& id) const;

  std::shared_ptr<VariableManager> m_variableManager;
  CommandMap m_commands;
  std::optional<QString> m_deviceIp;
  std::optional<qint64> m_devicePort;
  MacroMap m_macros;
  std::function<bool(const QString&)> m_onPageJump;
  MacroEngineServices m_services;
  QSet<QString> m_inProgress;
  bool m_isValid = true;
};

using MacroEnginePtr = std::shared_ptr<MacroEngine>;

}  // namespace brelo::kx7
