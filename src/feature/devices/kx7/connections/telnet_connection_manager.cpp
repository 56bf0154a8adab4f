#include "feature/devices/kx7/connections/telnet_connection_manager.h"

#include <QElapsedTimer>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/telnet.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/connections/connection_manager.h"

namespace brelo::kx7 {

namespace telnet_manager_detail {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
bool isBlank(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }
QString wholeSeconds(std::chrono::milliseconds ms) { return QString::number(ms.count() / 1000) + QLatin1Char('s'); }

}  // namespace telnet_manager_detail

using namespace telnet_manager_detail;

TelnetConnectionManager::TelnetConnectionManager() = default;

TelnetConnectionManager& TelnetConnectionManager::instance() {
  static auto* instance = new TelnetConnectionManager();  // lives for the whole run
  return *instance;
}

void TelnetConnectionManager::resetForTests() {
  TelnetConnectionManager& m = instance();
  m.closeAll();
  m.clearReauthMacroIds();
  m.setTimings({});
}

QString TelnetConnectionManager::logName() const { return QStringLiteral("TelnetConnectionManager "); }

QCoro::Task<QPointer<QTcpSocket>> TelnetConnectionManager::getConnection(
    QString host, int port, std::optional<std::chrono::milliseconds> readyTimeout,
    std::optional<QString> reauthTriggerPattern, std::optional<QString> readyPattern, bool requireReadyPattern,
    bool stripAnsi) {
  const QString line = logName() + connectionKey(host, port);
  if (Entry* e = find(host, port)) {
    debugLog(line + QStringLiteral(": reusing existing connection"));
    co_return QPointer<QTcpSocket>(e->socket);
  }
  const bool waitReady = !isBlank(readyPattern);
  debugLog(line + QStringLiteral(": opening new connection") +
           (waitReady ? QStringLiteral(" (will wait for ready pattern)") : QString()));
  QString error;
  QTcpSocket* socket = co_await openSocket(host, port, &error);
  if (!socket) {
    debugLog(logName() + QStringLiteral("failed to connect to ") + connectionKey(host, port) + QStringLiteral(": ") +
             error);
    co_return QPointer<QTcpSocket>();
  }
  std::unique_ptr<Entry> entry = makeEntry(host, port, socket, true);
  const QPointer<QTcpSocket> guard = socket;

  // Negotiation settle: plain data ends it at once; after option
  // negotiation, a quiet spell does.
  const PersistentConnectionTimings t = timings();
  emit settling(host, port, t.settleCap.count());
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < t.settleCap.count()) {
    co_await sleepAtLeast(t.pollPeriod);
    if (!guard || guard->state() != QAbstractSocket::ConnectedState) break;
    if (!entry->filter->hasReceived()) continue;
    const auto& last = entry->filter->lastNegotiationAt();
    if (!last || last->msecsTo(QDateTime::currentDateTimeUtc()) >= t.settleQuiet.count()) break;
  }

  if (waitReady) {
    const QString pattern = readyPattern->trimmed();
    const auto timeout = readyTimeout.value_or(t.defaultReadyTimeout);
    const bool watchTrigger = !isBlank(reauthTriggerPattern);
    debugLog(line + QStringLiteral(": waiting for ready ") + quoted(pattern) + QStringLiteral(" or reauth ") +
             quoted(watchTrigger ? *reauthTriggerPattern : QStringLiteral("n/a")) + QStringLiteral(" (timeout ") +
             wholeSeconds(timeout) + QStringLiteral(")"));
    bool seen = false;
    QElapsedTimer ready;
    ready.start();
    while (ready.elapsed() < timeout.count()) {
      co_await sleepAtLeast(t.pollPeriod);
      const QString buffer = entry->responseBuffer;
      if (watchTrigger && !buffer.isEmpty() && matchesTelnetReauthTrigger(buffer, *reauthTriggerPattern, stripAnsi)) {
        debugLog(line + QStringLiteral(": reauth trigger seen ") + quoted(*reauthTriggerPattern) +
                 QStringLiteral(" (before ready) -> closing connection so reauth runs"));
        closeEntrySocket(*entry);
        co_return QPointer<QTcpSocket>();
      }
      const QString text = stripAnsi ? stripAnsiEscapes(buffer) : buffer;
      if (text.toLower().contains(pattern.toLower())) {
        debugLog(line + QStringLiteral(": ready pattern seen ") + quoted(pattern));
        seen = true;
        break;
      }
    }
    if (!seen) {
      if (requireReadyPattern) {
        debugLog(line + QStringLiteral(": ready pattern ") + quoted(pattern) + QStringLiteral(" not seen within ") +
                 wholeSeconds(timeout) + QStringLiteral(", closing connection (will not send)"));
        closeEntrySocket(*entry);
        co_return QPointer<QTcpSocket>();
      }
      debugLog(line + QStringLiteral(": ready pattern ") + quoted(pattern) + QStringLiteral(" not seen within ") +
               wholeSeconds(timeout) + QStringLiteral(", proceeding anyway (requireReady=false)"));
    }
  }

  QTcpSocket* pooled = store(std::move(entry));
  if (!pooled) {
    debugLog(logName() + QStringLiteral("failed to connect to ") + connectionKey(host, port) +
             QStringLiteral(": connection closed by the device"));
  }
  co_return QPointer<QTcpSocket>(pooled);
}

QCoro::Task<bool> TelnetConnectionManager::send(QString host, int port, QByteArray bytes,
                                                std::optional<QString> triggerPattern, bool requireReady,
                                                std::chrono::milliseconds wait, std::optional<QString> readyPattern,
                                                std::optional<std::chrono::milliseconds> readyTimeout,
                                                bool stripAnsi) {
  const QPointer<QTcpSocket> socket =
      co_await getConnection(host, port, readyTimeout, triggerPattern, readyPattern, requireReady, stripAnsi);
  if (!socket) co_return false;
  const QString line = logName() + connectionKey(host, port);
  const bool checkTrigger = triggerPattern && !triggerPattern->isEmpty();
  if (checkTrigger) {
    const QString buffer = peekResponseBuffer(host, port);
    if (!buffer.isEmpty() && matchesTelnetReauthTrigger(buffer, *triggerPattern, stripAnsi)) {
      debugLog(line + QStringLiteral(": reauth trigger seen in buffer before send (pattern=") +
               quoted(*triggerPattern) + QStringLiteral(") -> throwing so reauth runs first"));
      throw TcpReauthException(host, port, QString::fromLatin1(connection_texts::kTriggerBeforeSend));
    }
  }
  debugLog(line + QStringLiteral(": sending ") + QString::number(bytes.size()) + QStringLiteral(" bytes (payload)"));
  QString error;
  if (!co_await writeAndFlush(socket, bytes, &error)) {
    debugLog(logName() + QStringLiteral("send to ") + connectionKey(host, port) + QStringLiteral(": ") + error);
    dropAfterFailure(host, port, socket);
    co_return false;
  }
  touch(host, port);
  if (checkTrigger) {
    debugLog(line + QStringLiteral(": waiting ") + QString::number(wait.count()) +
             QStringLiteral("ms then checking response for reauth trigger ") + quoted(*triggerPattern));
    co_await sleepAtLeast(wait);
    const QString buffer = peekResponseBuffer(host, port);
    if (!buffer.isEmpty() && matchesTelnetReauthTrigger(buffer, *triggerPattern, stripAnsi)) {
      debugLog(line + QStringLiteral(": reauth trigger seen in response after send -> throwing so reauth runs on retry"));
      throw TcpReauthException(host, port, QString::fromLatin1(connection_texts::kTriggerInResponse));
    }
  }
  co_return true;
}

QCoro::Task<bool> TelnetConnectionManager::waitForPattern(QString host, int port, QString pattern,
                                                          std::optional<std::chrono::milliseconds> readyTimeout,
                                                          std::optional<QString> reauthTriggerPattern, bool require,
                                                          bool stripAnsi, std::chrono::milliseconds timeout,
                                                          std::optional<QString> readyPattern) {
  co_await getConnection(host, port, readyTimeout, reauthTriggerPattern, readyPattern, false, false);
  co_return co_await pollForPattern(host, port, pattern, require, stripAnsi, timeout);
}

bool matchesTelnetReauthTrigger(const QString& text, const QString& pattern, bool stripAnsi) {
  return matchesReauthTrigger(stripAnsi ? stripAnsiEscapes(text) : text, pattern);
}

}  // namespace brelo::kx7
