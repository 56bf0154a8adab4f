#include "feature/devices/kx7/commands/command_executor.h"

#include <algorithm>
#include <deque>

#include <QHash>
#include <QTimer>
#include <QCoroTimer>

#include "common/async/command_completion.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/telnet.h"
#include "common/udp.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/commands/command_executor_http.h"
#include "feature/devices/kx7/commands/command_executor_transports.h"
#include "feature/devices/kx7/commands/udp_framing.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/hub/remote_send_service.h"
#include "common/async/precise_timer.h"
#include "common/address_markers.h"

namespace brelo::kx7 {

// Named, not anonymous: its types live in the frames of public coroutines.
namespace command_queue_detail {

// The queue's refusal of a command without a target: its text is the bare message.
class QueueRejection : public CommandFailure {
 public:
  using CommandFailure::CommandFailure;
  QString text() const override { return message(); }
};

struct QueueItem {
  LayoutCommandPtr command;
  std::optional<QString> deviceIp;
  std::optional<int> devicePort;
  std::shared_ptr<CommandCompletion> completer;
  QString waitingFor;  // whom it is counted for while it waits
};

// The pages' hooks, each part with the registration that set it (0: none).
struct PageHookSlots {
  CommandExecutor::PageHooks hooks;
  quint64 macroRunnerOwner = 0;
  quint64 commandRunnerOwner = 0;
  quint64 liveVariablesOwner = 0;
  quint64 layoutDeviceOwner = 0;
  quint64 demoNoticeOwner = 0;
  quint64 lastId = 0;  // never reused, also across a reset
};

struct ExecutorState {
  std::deque<QueueItem> commandQueue;
  // How many of commandQueue wait for each target, kept beside it so that a
  // queued command is checked against its bound without a pass over the queue.
  QHash<QString, int> waitingPerTarget;
  bool isProcessing = false;
  std::optional<QueueItem> blockedItem;
  int reauthAttempts = 0;
  // Bumped by a reset so that a loop still waiting from before stops.
  quint64 generation = 0;
};

}  // namespace command_queue_detail

namespace {

using command_queue_detail::ExecutorState;
using command_queue_detail::PageHookSlots;
using command_queue_detail::QueueItem;
using command_queue_detail::QueueRejection;

constexpr int kReauthAttemptLimit = 3;
constexpr int kRemoteSendWorkers = 4;

ExecutorState& executorState() {
  static ExecutorState s;
  return s;
}

void pushWaiting(ExecutorState& s, QueueItem item) {
  ++s.waitingPerTarget[item.waitingFor];
  s.commandQueue.push_back(std::move(item));
}

QueueItem popWaiting(ExecutorState& s) {
  QueueItem item = std::move(s.commandQueue.front());
  s.commandQueue.pop_front();
  const auto it = s.waitingPerTarget.find(item.waitingFor);
  if (it != s.waitingPerTarget.end() && --it.value() <= 0) s.waitingPerTarget.erase(it);
  return item;
}

int waitingFor(const ExecutorState& s, const QString& target) { return s.waitingPerTarget.value(target, 0); }

PageHookSlots& pageHookSlots() {
  static PageHookSlots s;
  return s;
}

const CommandExecutor::PageHooks& pageHooksNow() { return pageHookSlots().hooks; }

QString nullableText(const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString nullableText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

// A command's own empty target is no target at all: it is never replaced by
// the device's address (the controls test it the same way before queueing).
std::optional<QString> executionTarget(const LayoutCommand& command, const std::optional<QString>& deviceIp) {
  if (command.target) return command.target->isEmpty() ? std::nullopt : command.target;
  if (deviceIp && !deviceIp->isEmpty()) return deviceIp;
  return std::nullopt;
}

int defaultPortFor(Protocol protocol) {
  switch (protocol) {
    case Protocol::tcp: return 23;
    case Protocol::udp: return 5000;
    default: return 80;
  }
}

bool usesTelnetManager(const LayoutCommand& command) {
  return command.connectionStrategy == ConnectionStrategy::telnetPersistent;
}

// Precise: the pauses are lower bounds that devices rely on.
QCoro::Task<void> executorSleep(std::chrono::milliseconds wait) {
  if (wait.count() <= 0) co_return;
  co_await preciseSleep(wait);
}

// The pause after a command, from its effective TCP profile.
std::chrono::milliseconds pauseAfter(const LayoutCommand& command, const std::optional<int>& devicePort) {
  const TcpProfileFacts profile = CommandExecutorTransports::instance().tcpProfile(command, devicePort);
  if (profile.interCommandDelayMs) return std::chrono::milliseconds(std::max<qint64>(0, *profile.interCommandDelayMs));
  const ConnectionStrategy s = profile.strategy;
  if ((command.protocol == Protocol::http && s == ConnectionStrategy::httpOneshot) ||
      s == ConnectionStrategy::telnetOneshot)
    return std::chrono::milliseconds(0);
  if (command.protocol == Protocol::tcp &&
      (s == ConnectionStrategy::telnetPersistent || s == ConnectionStrategy::tcpPersistent))
    return CommandExecutor::timings().persistentTcpPause;
  return CommandExecutor::timings().defaultPause;
}

// How a failure of `execute` is treated by the queue.
struct FailureKind {
  bool parks = false;
  QString log;
};

FailureKind classifyFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpAuthException& e) {
    return {true, QStringLiteral("CommandExecutor: Auth error (%1) for %2:%3")
                      .arg(QString::number(e.statusCode()), e.host(), QString::number(e.port()))};
  } catch (const TcpReauthException& e) {
    return {true, QStringLiteral("CommandExecutor: TCP/telnet error for %1:%2: %3")
                      .arg(e.host(), QString::number(e.port()), e.message())};
  } catch (...) {
    return {};
  }
}

void releaseBlocked(ExecutorState& s) {
  s.blockedItem.reset();
  s.reauthAttempts = 0;
}

// One re-login of the parked command; true when it may be retried.
QCoro::Task<bool> runReauth(LayoutCommandPtr command, QString host, int port, int bufferPort) {
  auto& transports = CommandExecutorTransports::instance();
  const LayoutCommand& c = *command;
  const bool tcp = c.protocol == Protocol::tcp;
  const bool telnet = usesTelnetManager(c);
  const bool hasReauthCommand = c.reauthCommandId && !c.reauthCommandId->isEmpty();

  if (hasReauthCommand && pageHooksNow().reauthCommandRunner) {
    const QString id = *c.reauthCommandId;
    debugLog(QStringLiteral("CommandExecutor: Using per-command reauth: ") + id);
    if (tcp) transports.clearResponseBuffer(telnet, host, bufferPort);
    bool ok = false;
    try {
      const auto runner = pageHooksNow().reauthCommandRunner;  // the page may replace it meanwhile
      ok = co_await runner(id, host, port);
      debugLog(QStringLiteral("CommandExecutor: Per-command reauth result: ") + (ok ? "true" : "false"));
    } catch (...) {
      debugLog(QStringLiteral("CommandExecutor: Per-command reauth failed: ") + failureText(std::current_exception()));
      ok = false;
    }
    co_return ok;
  }
  if (hasReauthCommand) {
    debugLog(QStringLiteral("CommandExecutor: WARNING - Reauth command ID set but no callback registered!"));
    co_return false;
  }

  const std::optional<QString> macroId =
      tcp ? transports.tcpReauthMacroId(telnet, host, port) : transports.httpReauthMacroId(host, port);
  if (!macroId || macroId->isEmpty() || !pageHooksNow().reauthMacroRunner) {
    if (tcp) {
      debugLog(QStringLiteral("CommandExecutor: No reauth mechanism available for TCP/telnet %1:%2")
                   .arg(host, QString::number(port)));
      co_return false;
    }
    // The endpoint keeps its cookies (managed is the default of HTTP commands).
    if (c.connectionStrategy.value_or(ConnectionStrategy::httpManaged) == ConnectionStrategy::httpManaged) co_return true;
    debugLog(
        QStringLiteral("CommandExecutor: No reauth mechanism available for %1:%2").arg(host, QString::number(port)));
    co_return false;
  }
  debugLog((tcp ? QStringLiteral("CommandExecutor: Using TCP/telnet connection-level reauth macro: ")
                : QStringLiteral("CommandExecutor: Using connection-level reauth macro: ")) +
           *macroId);
  bool ok = false;
  try {
    const auto runner = pageHooksNow().reauthMacroRunner;
    ok = co_await runner(host, port, *macroId);
    debugLog(QStringLiteral("CommandExecutor: Reauth macro result: ") + (ok ? "true" : "false"));
  } catch (...) {
    debugLog(QStringLiteral("CommandExecutor: Reauth macro failed: ") + failureText(std::current_exception()));
    ok = false;
  }
  co_return ok;
}

// One run of a queued command: what it answered, or what it raised.
struct RunOutcome {
  QString result;
  std::exception_ptr failure;
};

QCoro::Task<RunOutcome> runQueued(QueueItem item) {
  RunOutcome out;
  try {
    out.result = co_await CommandExecutor::execute(item.command, item.deviceIp, item.devicePort);
  } catch (...) {
    out.failure = std::current_exception();
  }
  co_return out;
}

// One attempt for the parked item: true when it is settled (released or
// failed), false when it stays parked for another attempt.
QCoro::Task<bool> handleBlockedItem() {
  ExecutorState& s = executorState();
  if (!s.blockedItem) co_return true;
  const quint64 generation = s.generation;
  const QueueItem item = *s.blockedItem;
  const LayoutCommand& c = *item.command;

  const std::optional<QString> target = executionTarget(c, item.deviceIp);
  const int port = c.port ? int(*c.port) : item.devicePort.value_or(defaultPortFor(c.protocol));
  if (!target) {
    item.completer->fail(CommandError(QStringLiteral("No target for blocked command")));
    releaseBlocked(s);
    co_return true;
  }
  const QString host = *target;
  const int bufferPort = c.port ? int(*c.port) : item.devicePort.value_or(23);

  const int attempt = ++s.reauthAttempts;
  debugLog(QStringLiteral("CommandExecutor: Reauth attempt %1/%2 for %3:%4")
               .arg(QString::number(attempt), QString::number(kReauthAttemptLimit), host, QString::number(port)));
  debugLog(QStringLiteral("CommandExecutor: Checking reauth options - reauthCommandId: %1, callback registered: %2")
               .arg(c.reauthCommandId.value_or(QStringLiteral("null")),
                    pageHooksNow().reauthCommandRunner ? QStringLiteral("true") : QStringLiteral("false")));

  const bool ok = co_await runReauth(item.command, host, port, bufferPort);
  if (generation != s.generation) co_return true;

  if (!ok) {
    if (attempt < kReauthAttemptLimit) co_return false;
    item.completer->fail(CommandError(QStringLiteral("Reauth failed after %1 attempts for %2:%3")
                                          .arg(QString::number(kReauthAttemptLimit), host, QString::number(port))));
    releaseBlocked(s);
    co_return true;
  }

  if (c.protocol == Protocol::tcp)
    CommandExecutorTransports::instance().clearResponseBuffer(usesTelnetManager(c), host, bufferPort);

  const auto [result, failure] = co_await runQueued(item);
  if (generation != s.generation) co_return true;
  if (!failure) {
    item.completer->succeed(result);
    releaseBlocked(s);
    co_return true;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const HttpAuthException& e) {
    debugLog(QStringLiteral("CommandExecutor: Retry still failed with auth error: %1").arg(e.statusCode()));
    if (attempt < kReauthAttemptLimit) co_return false;
    item.completer->fail(
        CommandError(QStringLiteral("Authentication failed after %1 attempts for %2:%3")
                         .arg(QString::number(kReauthAttemptLimit), e.host(), QString::number(e.port()))));
  } catch (const TcpReauthException& e) {
    debugLog(QStringLiteral("CommandExecutor: Retry still failed with TCP/telnet error: ") + e.message());
    if (attempt < kReauthAttemptLimit) co_return false;
    item.completer->fail(
        CommandError(QStringLiteral("TCP/telnet reauth failed after %1 attempts for %2:%3")
                         .arg(QString::number(kReauthAttemptLimit), e.host(), QString::number(e.port()))));
  } catch (...) {
    item.completer->fail(failure);
  }
  releaseBlocked(s);
  co_return true;
}

QCoro::Task<void> processQueue() {
  ExecutorState& s = executorState();
  if (s.isProcessing || s.commandQueue.empty()) co_return;
  s.isProcessing = true;
  const quint64 generation = s.generation;
  struct ProcessingFlag {  // cleared however the loop ends
    ExecutorState& s;
    quint64 generation;
    ~ProcessingFlag() {
      if (s.generation == generation) s.isProcessing = false;
    }
  } flag{s, generation};

  while (generation == s.generation && (!s.commandQueue.empty() || s.blockedItem)) {
    if (s.blockedItem) {
      const bool settled = co_await handleBlockedItem();
      if (generation != s.generation) break;
      if (settled) continue;
      debugLog(QStringLiteral("CommandExecutor: Reauth attempt failed, waiting before retry..."));
      const std::chrono::milliseconds wait = CommandExecutor::timings().reauthRetryWait;
      co_await executorSleep(wait);
      continue;
    }

    QueueItem item = popWaiting(s);
    const auto [result, failure] = co_await runQueued(item);
    if (generation != s.generation) {
      if (failure) item.completer->fail(failure);
      else item.completer->succeed(result);
      break;
    }
    if (!failure) {
      item.completer->succeed(result);
    } else if (const FailureKind kind = classifyFailure(failure); kind.parks) {
      debugLog(kind.log);
      s.blockedItem = item;
      s.reauthAttempts = 0;
      co_await handleBlockedItem();  // false leaves it parked for the next pass
      if (generation != s.generation) break;
    } else {
      item.completer->fail(failure);
    }
    const std::chrono::milliseconds pause = pauseAfter(*item.command, item.devicePort);
    if (pause.count() > 0) co_await executorSleep(pause);
  }
}

// ---- UDP ----

QByteArray udpPayloadBytes(const LayoutCommand& c) {
  if (c.payloadFormat == PayloadFormat::hex) {
    const std::vector<quint8> raw = LayoutCommand::hexStringToBytes(c.payload);
    return QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size()));
  }
  QByteArray bytes = (c.payloadString ? *c.payloadString : LayoutCommand::hexToString(c.payload)).toUtf8();
  if (c.appendCrlf.value_or(false)) bytes = maybeAppendCrlf(bytes);
  return bytes;
}

QCoro::Task<QString> executeUdp(LayoutCommandPtr command, QString host, int port) {
  std::exception_ptr failure;
  qsizetype sent = 0;
  try {
    const QByteArray framed = applyUdpFrame(udpPayloadBytes(*command), command->udpFrame);
    sent = framed.size();
    const UdpSendOptions options;
    co_await sendUDP(port, framed, host, options);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw CommandError(QStringLiteral("UDP command failed: ") + failureText(failure));
  co_return QStringLiteral("UDP command sent: %1 bytes to %2:%3")
      .arg(QString::number(sent), host, QString::number(port));
}

// ---- TCP / Telnet ----

QCoro::Task<void> applyTcpResponseCapture(TcpProfileFacts profile, QString host, int port) {
  if (profile.captureVariableId.isEmpty() || !pageHooksNow().liveVariables) co_return;
  const std::chrono::milliseconds wait(profile.waitAfterSendMs);
  co_await executorSleep(wait);
  auto& transports = CommandExecutorTransports::instance();
  const bool telnet =
      profile.strategy == ConnectionStrategy::telnetOneshot || profile.strategy == ConnectionStrategy::telnetPersistent;
  QString buffer = transports.peekResponseBuffer(telnet, host, port);
  if (profile.stripAnsi) buffer = stripAnsiEscapes(buffer);
  const std::optional<QString> value = applyTcpCapture(buffer, profile.capturePattern.isEmpty() ? std::nullopt : std::optional<QString>(profile.capturePattern));
  const auto store = pageHooksNow().liveVariables;  // may be replaced while we waited
  if (value && store) store->setVariableValue(profile.captureVariableId, Json(*value));
}

QCoro::Task<QString> executeTcp(LayoutCommandPtr command, QString host, int port) {
  auto& transports = CommandExecutorTransports::instance();
  std::exception_ptr failure;
  QString message;
  try {
    const TcpSendOutcome outcome = co_await transports.sendTcp(command, host, port);
    if (!outcome.success)
      throw CommandError(outcome.error.isEmpty() ? QStringLiteral("TCP command failed") : outcome.error);
    // A reply is only ever captured into a page's live variables: without
    // them the profile's capture rule is not looked up at all.
    if (pageHooksNow().liveVariables) {
      const TcpProfileFacts profile = transports.tcpProfile(*command, port);
      co_await applyTcpResponseCapture(profile, host, port);
    }
    message = outcome.message;
  } catch (const TcpReauthException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw CommandError(QStringLiteral("TCP command failed: ") + failureText(failure));
  co_return message;
}

// ---- remote hub ----

std::optional<int> remoteIntParameter(const Json& parameters, const char* key) {
  auto it = parameters.find(key);
  if (it == parameters.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int>();
  bool ok = false;
  const int v = valueText(*it).trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<QString> remoteTextParameter(const Json& parameters, const char* key) {
  auto it = parameters.find(key);
  if (it == parameters.end() || it->is_null()) return std::nullopt;
  return valueText(*it);
}

QCoro::Task<QString> executeRemote(LayoutCommandPtr command) {
  const Json parameters = command->parameters && command->parameters->is_object() ? *command->parameters : Json::object();
  const QString prefix = QStringLiteral("Remote command \"%1\": ").arg(command->name);

  const std::optional<RemoteKey> key = RemoteSendService::parseRemoteKey(remoteTextParameter(parameters, "remoteKey"));
  if (!key) throw CommandError(prefix + QStringLiteral("missing or invalid remoteKey"));
  const RemoteSendScope scope = RemoteSendService::parseScope(remoteTextParameter(parameters, "scope"));
  const std::optional<int> memberId = remoteIntParameter(parameters, "memberId");
  std::optional<int> hubId = remoteIntParameter(parameters, "hubId");
  if (!hubId && pageHooksNow().activeLayoutDeviceId) {
    if (auto panel = RemoteHubStore::findById(*pageHooksNow().activeLayoutDeviceId))
      hubId = RemoteHubStore::readLayoutRemoteHubId(*panel);
  }
  if (!hubId) throw CommandError(prefix + QStringLiteral("no hubId (set layout Remote Hub or parameters.hubId)"));
  const std::optional<DeviceItem> hub = RemoteHubStore::findById(*hubId);
  if (!hub || !RemoteHubStore::isHub(*hub)) throw CommandError(prefix + QStringLiteral("hub %1 not found").arg(*hubId));

  RemoteSendService service(kRemoteSendWorkers, RemoteControllerPool::instance());
  const RemoteSendAggregateResult aggregate = co_await service.sendToHub(*hub, *key, memberId, scope);
  if (aggregate.allOk()) co_return aggregate.summaryLine();
  QString text = aggregate.summaryLine();
  QStringList problems;
  for (const RemoteSendMemberResult& r : aggregate.results)
    if (!r.ok) problems << r.label + QStringLiteral(": ") + r.error;
  if (!problems.isEmpty()) text += QStringLiteral(" \u2014 ") + problems.join(QStringLiteral("; "));
  throw CommandError(text);
}

}  // namespace

CommandExecutor::Timings& CommandExecutor::timings() {
  static Timings t;
  return t;
}

CommandExecutor::Limits& CommandExecutor::limits() {
  static Limits l;
  return l;
}

namespace {

// Whom a waiting item is for: its address, or the hub for remote keys.
QString waitingTargetOf(const QueueItem& item) {
  if (item.command->protocol == Protocol::remote) return QStringLiteral("the remote hub");
  return executionTarget(*item.command, item.deviceIp).value_or(QString());
}

}  // namespace

QCoro::Task<QString> CommandExecutor::queue(LayoutCommandPtr command, std::optional<QString> deviceIp,
                                            std::optional<int> devicePort) {
  if (command->protocol != Protocol::remote && !executionTarget(*command, deviceIp)) {
    throw QueueRejection(QStringLiteral("Cannot queue command \"%1\": No target IP specified. Command must have a "
                                        "target or deviceIp must be provided.")
                             .arg(command->name));
  }
  auto completer = std::make_shared<CommandCompletion>();
  QueueItem item{command, deviceIp, devicePort, completer, QString()};
  item.waitingFor = waitingTargetOf(item);
  ExecutorState& s = executorState();
  const std::deque<QueueItem>& waiting = s.commandQueue;
  const Limits& cap = limits();
  const QString& target = item.waitingFor;
  const int forTarget = waitingFor(s, target);
  if (int(waiting.size()) >= cap.maxWaiting || forTarget >= cap.maxWaitingPerTarget) {
    const QString why = forTarget >= cap.maxWaitingPerTarget
                            ? QStringLiteral("%1 commands already wait for %2").arg(forTarget).arg(target)
                            : QStringLiteral("%1 commands already wait").arg(waiting.size());
    const QString text = QStringLiteral("Cannot queue command \"%1\": %2").arg(command->name, why);
    debugLog(QStringLiteral("CommandExecutor: ") + text);
    throw QueueRejection(text);
  }
  pushWaiting(s, std::move(item));
  // A running loop takes the item in its turn.
  if (!s.isProcessing) startDetached(processQueue(), QStringLiteral("layout command queue"));  // never awaited here
  co_await *completer;
  co_return completer->takeResult();
}

QCoro::Task<QString> CommandExecutor::execute(LayoutCommandPtr command, std::optional<QString> deviceIp,
                                              std::optional<int> devicePort) {
  if (command->protocol == Protocol::remote) co_return co_await executeRemote(command);
  const std::optional<QString> target = executionTarget(*command, deviceIp);
  if (!target) {
    throw CommandError(QStringLiteral("Cannot execute command \"%1\": No target IP specified. Command must have a "
                                      "target or deviceIp must be provided.")
                           .arg(command->name));
  }
  if (*target == QLatin1String(net::kDemoAddress)) {
    // A demo layout is tried without equipment: say what would have gone out.
    debugLog(QStringLiteral("CommandExecutor.execute: demo command \"%1\" simulated").arg(command->name));
    if (const auto notice = pageHooksNow().demoCommandNotice) notice(*command);
    co_return QString::fromLatin1(kDemoSimulatedResult);
  }
  const std::optional<qint64> wanted = command->port ? command->port : std::optional<qint64>(devicePort);
  // A socket takes 16 bits: a port outside 1..65535 would reach another one
  // (70536 lands on 5000), so such a command fails instead of going out.
  if (wanted && !commandPortInRange(*wanted))
    throw CommandError(QString::fromLatin1(kNotAPortRefusal).arg(command->name, QString::number(*wanted)));
  const std::optional<int> port = wanted ? std::optional<int>(int(*wanted)) : std::nullopt;
  {
    // One line per command: appends into one buffer cost a fraction of a
    // four-argument pattern.
    QString line;
    line.reserve(96 + command->name.size());
    line += QLatin1String("CommandExecutor.execute: command=\"");
    line += command->name;
    line += QLatin1String("\", command.port=");
    line += nullableText(command->port);
    line += QLatin1String(", devicePort=");
    line += nullableText(devicePort);
    line += QLatin1String(", final port=");
    line += nullableText(port);
    debugLog(line);
  }
  switch (command->protocol) {
    case Protocol::tcp: co_return co_await executeTcp(command, *target, port.value_or(23));
    case Protocol::http: co_return co_await command_http::executeHttp(command, *target, port.value_or(80));
    case Protocol::udp: co_return co_await executeUdp(command, *target, port.value_or(5000));
    case Protocol::remote: break;
  }
  co_return QString();
}

CommandExecutor::PageRegistration CommandExecutor::registerPage(PageHooks hooks) {
  PageHookSlots& table = pageHookSlots();
  const quint64 id = ++table.lastId;
  if (hooks.reauthMacroRunner) {
    table.hooks.reauthMacroRunner = std::move(hooks.reauthMacroRunner);
    table.macroRunnerOwner = id;
  }
  if (hooks.reauthCommandRunner) {
    table.hooks.reauthCommandRunner = std::move(hooks.reauthCommandRunner);
    table.commandRunnerOwner = id;
  }
  if (hooks.liveVariables) {
    table.hooks.liveVariables = std::move(hooks.liveVariables);
    table.liveVariablesOwner = id;
  }
  if (hooks.activeLayoutDeviceId) {
    table.hooks.activeLayoutDeviceId = hooks.activeLayoutDeviceId;
    table.layoutDeviceOwner = id;
  }
  if (hooks.demoCommandNotice) {
    table.hooks.demoCommandNotice = std::move(hooks.demoCommandNotice);
    table.demoNoticeOwner = id;
  }
  return PageRegistration(id);
}

CommandExecutor::PageHooks CommandExecutor::pageHooks() { return pageHooksNow(); }

CommandExecutor::PageRegistration::PageRegistration(PageRegistration&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)) {}

CommandExecutor::PageRegistration& CommandExecutor::PageRegistration::operator=(PageRegistration&& other) noexcept {
  if (this != &other) {
    release();
    m_id = std::exchange(other.m_id, 0);
  }
  return *this;
}

CommandExecutor::PageRegistration::~PageRegistration() { release(); }

void CommandExecutor::PageRegistration::release() {
  const quint64 id = std::exchange(m_id, 0);
  if (id == 0) return;
  PageHookSlots& table = pageHookSlots();
  if (table.macroRunnerOwner == id) {
    table.hooks.reauthMacroRunner = nullptr;
    table.macroRunnerOwner = 0;
  }
  if (table.commandRunnerOwner == id) {
    table.hooks.reauthCommandRunner = nullptr;
    table.commandRunnerOwner = 0;
  }
  if (table.liveVariablesOwner == id) {
    table.hooks.liveVariables.reset();
    table.liveVariablesOwner = 0;
  }
  if (table.layoutDeviceOwner == id) {
    table.hooks.activeLayoutDeviceId.reset();
    table.layoutDeviceOwner = 0;
  }
  if (table.demoNoticeOwner == id) {
    table.hooks.demoCommandNotice = nullptr;
    table.demoNoticeOwner = 0;
  }
}

int CommandExecutor::queueLength() { return int(executorState().commandQueue.size()); }

bool CommandExecutor::isBlockedWaitingReauth() { return executorState().blockedItem.has_value(); }

Json CommandExecutor::executionState(int deviceId, const QString& host) {
  return Json{{"deviceId", deviceId},
              {"host", host},
              {"queueLength", queueLength()},
              {"blockedWaitingReauth", isBlockedWaitingReauth()}};
}

std::optional<Json> CommandExecutor::liveVariableValue(const QString& variableId) {
  const auto store = pageHooksNow().liveVariables;
  if (!store) return std::nullopt;
  if (!store->contains(variableId)) return std::nullopt;
  const JsonPtr value = store->getVariableValue(variableId);
  return value ? *value : Json(nullptr);
}

bool CommandExecutor::setLiveVariableValue(const QString& variableId, const Json& value) {
  const auto store = pageHooksNow().liveVariables;
  if (!store || !store->contains(variableId)) return false;
  store->setVariableValue(variableId, value);
  return true;
}

void CommandExecutor::resetForTests() {
  ExecutorState& s = executorState();
  ++s.generation;
  const CommandStateError reset(QStringLiteral("command queue reset"));
  if (s.blockedItem) s.blockedItem->completer->fail(reset);
  for (QueueItem& item : s.commandQueue) item.completer->fail(reset);
  s.commandQueue.clear();
  s.waitingPerTarget.clear();
  s.blockedItem.reset();
  s.reauthAttempts = 0;
  s.isProcessing = false;
  PageHookSlots& hooks = pageHookSlots();
  hooks.hooks = PageHooks{};
  hooks.macroRunnerOwner = hooks.commandRunnerOwner = hooks.liveVariablesOwner = hooks.layoutDeviceOwner =
      hooks.demoNoticeOwner = 0;
  timings() = Timings{};
  limits() = Limits{};
  CommandExecutorTransports::instance() = CommandExecutorTransports::defaults();
}

}  // namespace brelo::kx7
