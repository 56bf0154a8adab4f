#pragma once
// The application-wide pool of persistent Telnet sessions, one per target
// "host:port". Incoming bytes pass the Telnet filter (every option refused);
// a new session lets negotiation settle, may wait for the device's prompt and
// watches for a re-login trigger before it is handed out.
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QCoroTask>

#include "feature/devices/kx7/connections/persistent_connection_pool.h"

namespace brelo::kx7 {

class TelnetConnectionManager : public PersistentConnectionPool {
  Q_OBJECT
 public:
  static TelnetConnectionManager& instance();
  static void resetForTests();

  // The session's socket, or null. `readyTimeout` defaults to 10 s.
  QCoro::Task<QPointer<QTcpSocket>> getConnection(QString host, int port,
                                                  std::optional<std::chrono::milliseconds> readyTimeout = {},
                                                  std::optional<QString> reauthTriggerPattern = {},
                                                  std::optional<QString> readyPattern = {},
                                                  bool requireReadyPattern = false, bool stripAnsi = false);
  // As ConnectionManager::send, opening a session as getConnection does.
  QCoro::Task<bool> send(QString host, int port, QByteArray bytes, std::optional<QString> triggerPattern,
                         bool requireReady, std::chrono::milliseconds wait, std::optional<QString> readyPattern,
                         std::optional<std::chrono::milliseconds> readyTimeout = {}, bool stripAnsi = false);
  // A new session waits for its prompt but is kept without it; then polls
  // the buffer for `pattern` until `timeout`; at the deadline !require.
  QCoro::Task<bool> waitForPattern(QString host, int port, QString pattern,
                                   std::optional<std::chrono::milliseconds> readyTimeout,
                                   std::optional<QString> reauthTriggerPattern, bool require, bool stripAnsi,
                                   std::chrono::milliseconds timeout, std::optional<QString> readyPattern);

 protected:
  QString logName() const override;

 private:
  TelnetConnectionManager();
};

// The Telnet re-login trigger test: ANSI escapes removed first when
// `stripAnsi`, then as matchesReauthTrigger.
bool matchesTelnetReauthTrigger(const QString& text, const QString& pattern, bool stripAnsi);

}  // namespace brelo::kx7
