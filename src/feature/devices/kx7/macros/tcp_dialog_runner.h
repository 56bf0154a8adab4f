#pragma once
// Runs one TCP dialog step of a macro (tcpSend, tcpWaitFor, tcpCapture,
// tcpDelay) directly on the persistent TCP and Telnet connection pools,
// bypassing the command queue, so that consecutive steps share one
// connection and its response buffer.
#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

class ConnectionManager;
class TelnetConnectionManager;

class TcpDialogRunner {
 public:
  struct Options {
    std::shared_ptr<VariableManager> variableManager;
    CommandMap commands;
    std::optional<QString> defaultTarget;
    std::optional<qint64> defaultPort;
    TelnetConnectionManager* telnetManager = nullptr;  // null: the shared pool
    ConnectionManager* tcpManager = nullptr;           // null: the shared pool
  };

  explicit TcpDialogRunner(Options options);

  // Problems are logged; a re-login trigger (TcpReauthException), a payload
  // that cannot be prepared and a parameter of the wrong type raise. The
  // runner must outlive the returned task.
  QCoro::Task<void> executeStep(MacroStepPtr step);

 private:
  QCoro::Task<void> _send(QString target, int port, bool telnet, MacroStepPtr step);
  QCoro::Task<void> _waitFor(QString target, int port, bool telnet);
  QCoro::Task<void> _capture(QString target, int port, bool telnet);
  QCoro::Task<void> _storeCapture(QString target, int port, bool telnet, QString variableId,
                                  std::optional<QString> pattern, bool stripAnsi, qint64 waitMs, bool clearBuffer);
  bool _strategyFromParams(int port) const;
  static bool _isTelnet(const std::optional<QString>& strategy, int port);
  std::optional<qint64> _intParam(const char* name) const;
  std::optional<QString> _stringParam(const char* name) const;
  // true only for the boolean true.
  bool exactlyTrue(const char* name) const;
  // A boolean, or none when absent; any other kind raises.
  std::optional<bool> optionalBool(const char* name) const;
  QString bufferOf(const QString& target, int port, bool telnet) const;

  Options m_options;
  JsonPtr m_params;  // the running step's parameters, an object
};

// The engine's TCP dialog service over the shared pools.
QCoro::Task<void> runTcpDialogStepOnSharedPools(MacroStepPtr step, std::shared_ptr<VariableManager> variables,
                                                CommandMap commands, std::optional<QString> deviceIp,
                                                std::optional<qint64> devicePort);

}  // namespace brelo::kx7
