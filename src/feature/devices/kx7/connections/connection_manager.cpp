#include "feature/devices/kx7/connections/connection_manager.h"

#include <QRegularExpression>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/text_pattern.h"
#include "common/command_errors.h"

namespace brelo::kx7 {

ConnectionManager::ConnectionManager() = default;

ConnectionManager& ConnectionManager::instance() {
  static auto* instance = new ConnectionManager();  // lives for the whole run
  return *instance;
}

void ConnectionManager::resetForTests() {
  ConnectionManager& m = instance();
  m.closeAll();
  m.clearReauthMacroIds();
  m.setTimings({});
}

QString ConnectionManager::logName() const { return QStringLiteral("ConnectionManager "); }

QCoro::Task<QPointer<QTcpSocket>> ConnectionManager::getConnection(QString host, int port) {
  if (Entry* e = find(host, port)) co_return QPointer<QTcpSocket>(e->socket);
  QString error;
  QTcpSocket* socket = co_await openSocket(host, port, &error);
  if (!socket) {
    debugLog(QStringLiteral("Failed to connect to ") + connectionKey(host, port) + QStringLiteral(": ") + error);
    co_return QPointer<QTcpSocket>();
  }
  co_return QPointer<QTcpSocket>(store(makeEntry(host, port, socket, false)));
}

QCoro::Task<bool> ConnectionManager::send(QString host, int port, QByteArray bytes,
                                          std::optional<QString> triggerPattern, std::chrono::milliseconds wait) {
  // A pooled connection is taken as it is; only a new one needs the wait.
  QPointer<QTcpSocket> socket;
  if (const Entry* pooled = find(host, port)) socket = pooled->socket;
  else socket = co_await getConnection(host, port);
  if (!socket) co_return false;
  const bool checkTrigger = triggerPattern && !triggerPattern->isEmpty();
  if (checkTrigger) {
    const QString buffer = peekResponseBuffer(host, port);
    if (!buffer.isEmpty() && matchesReauthTrigger(buffer, *triggerPattern)) {
      throw TcpReauthException(host, port, QString::fromLatin1(connection_texts::kTriggerBeforeSend));
    }
  }
  QString error;
  std::optional<bool> written = writeAtOnce(socket, bytes, &error);
  if (!written) written = co_await finishWrite(socket, &error);
  if (!*written) {
    debugLog(QStringLiteral("Failed to send data to ") + connectionKey(host, port) + QStringLiteral(": ") + error);
    dropAfterFailure(host, port, socket);
    co_return false;
  }
  touch(host, port);
  if (checkTrigger) {
    co_await sleepAtLeast(wait);
    const QString buffer = peekResponseBuffer(host, port);
    if (!buffer.isEmpty() && matchesReauthTrigger(buffer, *triggerPattern)) {
      throw TcpReauthException(host, port, QString::fromLatin1(connection_texts::kTriggerInResponse));
    }
  }
  co_return true;
}

QCoro::Task<bool> ConnectionManager::waitForPattern(QString host, int port, QString pattern, bool require,
                                                    bool stripAnsi, std::chrono::milliseconds timeout) {
  co_await getConnection(host, port);
  co_return co_await pollForPattern(host, port, pattern, require, stripAnsi, timeout);
}

bool matchesReauthTrigger(const QString& text, const QString& pattern) {
  return textPatternMatches(text, pattern, {.ignoreCase = true, .dotMatchesLineEnds = false, .plainTextFallback = true});
}

}  // namespace brelo::kx7
