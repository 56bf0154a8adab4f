#include "feature/devices/kx7/macros/tcp_dialog_runner.h"

#include <cmath>

#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/telnet.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "common/async/precise_timer.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kDialogLogPrefix = "TcpDialogRunner: ";
constexpr int kDialogDefaultPort = 23;
constexpr qint64 kDialogResponseWaitMs = 2000;
constexpr qint64 kDialogWaitForTimeoutMs = 10000;
constexpr qint64 kDialogDelayMs = 1000;

void dialogLog(const QString& text) { debugLog(QString::fromLatin1(kDialogLogPrefix) + text); }

std::chrono::milliseconds dialogMs(qint64 ms) { return std::chrono::milliseconds(std::max<qint64>(ms, 0)); }
}  // namespace

TcpDialogRunner::TcpDialogRunner(Options options) : m_options(std::move(options)) {
  if (!m_options.telnetManager) m_options.telnetManager = &TelnetConnectionManager::instance();
  if (!m_options.tcpManager) m_options.tcpManager = &ConnectionManager::instance();
}

std::optional<QString> TcpDialogRunner::_stringParam(const char* name) const {
  const Json* v = m_params ? recjson::field(*m_params, name) : nullptr;
  if (!v) return std::nullopt;
  const QString text = valueText(*v).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<qint64> TcpDialogRunner::_intParam(const char* name) const {
  const Json* v = m_params ? recjson::field(*m_params, name) : nullptr;
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return recjson::numberToInt64(*v);
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return recjson::truncateToInt64(d);
  }
  if (v->is_string()) {
    bool ok = false;
    const qint64 parsed = jsonString(*v).trimmed().toLongLong(&ok);
    if (ok) return parsed;
  }
  return std::nullopt;
}

bool TcpDialogRunner::exactlyTrue(const char* name) const {
  const Json* v = m_params ? recjson::field(*m_params, name) : nullptr;
  return v && v->is_boolean() && v->get<bool>();
}

std::optional<bool> TcpDialogRunner::optionalBool(const char* name) const {
  const Json* v = m_params ? recjson::field(*m_params, name) : nullptr;
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    throw CommandArgumentError(QString::fromLatin1(name) + QStringLiteral(" must be a boolean, not ") +
                               valueText(*v));
  }
  return v->get<bool>();
}

bool TcpDialogRunner::_isTelnet(const std::optional<QString>& strategy, int port) {
  const QString s = strategy.value_or(QString()).toLower();
  if (s == QLatin1String("telnetoneshot") || s == QLatin1String("telnetpersistent")) return true;
  if (s == QLatin1String("tcponeshot") || s == QLatin1String("tcppersistent")) return false;
  return port == kDialogDefaultPort;
}

bool TcpDialogRunner::_strategyFromParams(int port) const { return _isTelnet(_stringParam("connectionStrategy"), port); }

QCoro::Task<void> TcpDialogRunner::executeStep(MacroStepPtr step) {
  if (!step || !step->isTcpDialogStep()) co_return;
  const QString type = step->stepType.value_or(QString());
  m_params = step->parameters && step->parameters->is_object() ? step->parameters : makeJsonPtr(Json::object());

  const std::optional<QString> target = _stringParam("target") ? _stringParam("target") : m_options.defaultTarget;
  if (!target || target->isEmpty()) {
    dialogLog(QStringLiteral("no target for ") + type);
    co_return;
  }
  const qint64 wanted = _intParam("port").value_or(m_options.defaultPort.value_or(kDialogDefaultPort));
  // Cut to an int (or to 16 bits on the wire) it would reach another port.
  if (!commandPortInRange(wanted)) {
    dialogLog(QStringLiteral("port %1 is not a valid port (1-65535) for ").arg(wanted) + type);
    co_return;
  }
  const int port = static_cast<int>(wanted);
  const bool telnet = _strategyFromParams(port);

  if (step->isTcpDelay()) {
    const qint64 delay = step->delayMs ? *step->delayMs : _intParam("delayMs").value_or(kDialogDelayMs);
    if (delay > 0) co_await preciseSleep(dialogMs(delay));
  } else if (step->isTcpWaitFor()) {
    co_await _waitFor(*target, port, telnet);
  } else if (step->isTcpSend()) {
    co_await _send(*target, port, telnet, step);
  } else {
    co_await _capture(*target, port, telnet);
  }
}

QCoro::Task<void> TcpDialogRunner::_send(QString target, int port, bool telnet, MacroStepPtr step) {
  const std::optional<QString> commandId =
      step->commandId && !step->commandId->isEmpty() ? step->commandId : _stringParam("commandId");
  const LayoutCommandPtr command = commandId ? m_options.commands.value(*commandId) : nullptr;
  QByteArray bytes;
  if (!command) {
    const std::optional<QString> payload = _stringParam("payload");
    if (!payload) {
      dialogLog(QStringLiteral("tcpSend missing payload/commandId"));
      co_return;
    }
    bytes = payload->toUtf8();
    if (optionalBool("appendCrlf").value_or(telnet)) bytes = maybeAppendCrlf(bytes);
  } else {
    LayoutCommandPtr effective = command;
    if (m_params->contains("target") || m_params->contains("port")) {
      Json overrides = Json::object();
      for (const char* key : {"target", "port"}) {
        if (const Json* v = recjson::field(*m_params, key)) overrides[key] = *v;
      }
      effective = LayoutCommand::applyOverrides(command, overrides);
    }
    bytes = TcpTransportProfile::fromCommand(*effective, port).preparePayload(*effective, port);
  }

  const std::optional<QString> trigger = _stringParam("reauthTriggerPattern");
  const qint64 responseWaitMs = _intParam("responseWaitMs").value_or(kDialogResponseWaitMs);
  const QString where = target + QLatin1Char(':') + QString::number(port);
  if (telnet) {
    const bool requireReady = exactlyTrue("requireReady");
    const std::optional<QString> readyPattern = _stringParam("readyPattern");
    const bool sent = co_await m_options.telnetManager->send(target, port, bytes, trigger, requireReady,
                                                              dialogMs(responseWaitMs), readyPattern);
    if (!sent) dialogLog(QStringLiteral("telnet send failed ") + where);
  } else {
    const bool sent = co_await m_options.tcpManager->send(target, port, bytes, trigger, dialogMs(responseWaitMs));
    if (!sent) dialogLog(QStringLiteral("tcp send failed ") + where);
  }

  if (const std::optional<QString> captureId = _stringParam("captureVariableId")) {
    co_await _storeCapture(target, port, telnet, *captureId, _stringParam("capturePattern"), exactlyTrue("stripAnsi"),
                           _intParam("waitAfterSendMs").value_or(responseWaitMs), false);
  }
}

QCoro::Task<void> TcpDialogRunner::_waitFor(QString target, int port, bool telnet) {
  const std::optional<QString> pattern = _stringParam("pattern");
  if (!pattern) {
    dialogLog(QStringLiteral("tcpWaitFor missing pattern"));
    co_return;
  }
  const qint64 timeoutMs = _intParam("timeoutMs").value_or(kDialogWaitForTimeoutMs);
  const bool require = optionalBool("require").value_or(true);
  const bool stripAnsi = exactlyTrue("stripAnsi");
  bool seen = false;
  if (telnet) {
    seen = co_await m_options.telnetManager->waitForPattern(target, port, *pattern, dialogMs(timeoutMs),
                                                            _stringParam("reauthTriggerPattern"), require, stripAnsi,
                                                            dialogMs(timeoutMs), _stringParam("readyPattern"));
  } else {
    seen = co_await m_options.tcpManager->waitForPattern(target, port, *pattern, require, stripAnsi,
                                                         dialogMs(timeoutMs));
  }
  if (!seen && require) {
    dialogLog(QStringLiteral("pattern \"") + *pattern + QStringLiteral("\" not seen on ") + target +
              QLatin1Char(':') + QString::number(port) + QStringLiteral(" within ") + QString::number(timeoutMs) +
              QStringLiteral("ms"));
  }
}

QCoro::Task<void> TcpDialogRunner::_capture(QString target, int port, bool telnet) {
  const std::optional<QString> variableId = _stringParam("captureVariableId");
  if (!variableId) {
    dialogLog(QStringLiteral("tcpCapture missing captureVariableId"));
    co_return;
  }
  co_await _storeCapture(target, port, telnet, *variableId, _stringParam("capturePattern"), exactlyTrue("stripAnsi"),
                         _intParam("waitMs").value_or(0), exactlyTrue("clearBuffer"));
}

QString TcpDialogRunner::bufferOf(const QString& target, int port, bool telnet) const {
  return telnet ? m_options.telnetManager->peekResponseBuffer(target, port)
                : m_options.tcpManager->peekResponseBuffer(target, port);
}

QCoro::Task<void> TcpDialogRunner::_storeCapture(QString target, int port, bool telnet, QString variableId,
                                                 std::optional<QString> pattern, bool stripAnsi, qint64 waitMs,
                                                 bool clearBuffer) {
  if (waitMs > 0) co_await preciseSleep(dialogMs(waitMs));
  QString buffer = bufferOf(target, port, telnet);
  if (stripAnsi) buffer = stripAnsiEscapes(buffer);
  const std::optional<QString> value = buffer.isEmpty() ? std::nullopt : applyTcpCapture(buffer, pattern);
  if (value && m_options.variableManager) m_options.variableManager->setVariableValue(variableId, Json(*value));
  if (clearBuffer) {
    if (telnet) {
      m_options.telnetManager->clearResponseBuffer(target, port);
    } else {
      m_options.tcpManager->clearResponseBuffer(target, port);
    }
  }
}

QCoro::Task<void> runTcpDialogStepOnSharedPools(MacroStepPtr step, std::shared_ptr<VariableManager> variables,
                                                CommandMap commands, std::optional<QString> deviceIp,
                                                std::optional<qint64> devicePort) {
  TcpDialogRunner runner({std::move(variables), std::move(commands), std::move(deviceIp), devicePort});
  co_await runner.executeStep(std::move(step));
}

}  // namespace brelo::kx7
