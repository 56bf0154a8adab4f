#include "common/command_queue.h"

#include <QPointer>
#include <QCoroSignal>
#include <QCoroTimer>

#include "common/async/command_run.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/async/precise_timer.h"

namespace brelo {

CommandQueue::CommandQueue(QObject* parent) : QObject(parent) {}

CommandQueue::~CommandQueue() { m_disposed = true; }

bool CommandQueue::queueCommand(const QString& key, Action action) {
  if (m_disposed) return false;
  return queueCommand(key, [plain = std::move(action)](QPointer<CancelToken>) { return plain(); });
}

bool CommandQueue::queueCommand(const QString& key, CancellableAction action) {
  if (m_disposed) return false;
  auto it = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const QueuedCommand& c) { return c.key == key; });
  if (it != m_waiting.end()) {
    if (m_options.replacedMovesToTail) {
      m_waiting.erase(it);
      m_waiting.push_back(QueuedCommand{key, std::move(action)});
    } else {
      it->action = std::move(action);
    }
    debugLog(QStringLiteral("Replaced queued command %1").arg(key));
  } else {
    m_waiting.push_back(QueuedCommand{key, std::move(action)});
    debugLog(QStringLiteral("Queued command %1 (queue size: %2)").arg(key).arg(m_waiting.size()));
  }
  startProcessing();
  return true;
}

void CommandQueue::startProcessing() {
  if (m_processing || m_disposed) return;
  m_processing = true;
  debugLog(QStringLiteral("Started command queue processing"));
  startDetached(drain(), QStringLiteral("command queue"));  // the caller does not wait
}

void CommandQueue::clear() {
  m_waiting.clear();
  debugLog(QStringLiteral("Command queue cleared"));
}

void CommandQueue::dispose() {
  m_disposed = true;
  m_waiting.clear();
  debugLog(QStringLiteral("Command queue disposed"));
}

QCoro::Task<void> CommandQueue::drain() {
  QPointer<CommandQueue> self(this);
  while (!m_disposed && !m_waiting.empty()) {
    QueuedCommand cmd = std::move(m_waiting.front());
    m_waiting.pop_front();
    debugLog(QStringLiteral("Processing command %1 (%2 remaining)").arg(cmd.key).arg(m_waiting.size()));

    auto* run = new CommandRun;
    QPointer<CommandRun> runGuard(run);
    CommandRun::start(std::move(cmd.action), runGuard);
    bool timedOut = false;
    if (!run->done) {
      const bool finished = co_await preciseWaitForSignal(run, &CommandRun::finished, m_options.commandTimeout);
      if (!finished && !run->done) {
        timedOut = true;
        debugLog(QStringLiteral("Error executing command %1: timed out").arg(cmd.key));
        run->cancel.cancel();
        // The device's turn stays taken until the cancelled command has ended.
        if (!run->done) co_await preciseWaitForSignal(run, &CommandRun::finished, std::chrono::milliseconds(-1));
      }
    }
    const bool done = run->done;
    const bool ok = run->ok;
    const QString error = run->error;
    run->deleteLater();
    if (!self) co_return;

    if (timedOut || !done) {
      // already logged, or the run went away with the queue
    } else if (!error.isEmpty()) {
      debugLog(QStringLiteral("Error executing command %1: %2").arg(cmd.key, error));
    } else if (!ok) {
      debugLog(QStringLiteral("Command %1 failed").arg(cmd.key));
    }

    if (!m_disposed && !m_waiting.empty() && m_options.gap.count() > 0) {
      co_await preciseSleep(m_options.gap);
      if (!self) co_return;
    }
  }
  m_processing = false;
  if (!m_disposed) debugLog(QStringLiteral("Command queue empty, stopped processing"));
  Q_EMIT idle();
  if (!m_disposed && !m_waiting.empty()) startProcessing();
}

}  // namespace brelo
