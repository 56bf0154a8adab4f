#pragma once
// The application-wide pool of persistent raw TCP connections, one per
// target "host:port", for commands whose strategy is tcpPersistent and for
// the TCP dialog steps of macros.
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QCoroTask>

#include "feature/devices/kx7/connections/persistent_connection_pool.h"

namespace brelo::kx7 {

namespace connection_texts {
inline constexpr char kTriggerBeforeSend[] = "Reauth trigger seen before send (run login first)";
inline constexpr char kTriggerInResponse[] = "Reauth trigger pattern matched in response";
}  // namespace connection_texts

class ConnectionManager : public PersistentConnectionPool {
  Q_OBJECT
 public:
  // The one instance, created on first use.
  static ConnectionManager& instance();
  // Closes everything, forgets the re-login macro ids and restores the
  // default timings.
  static void resetForTests();

  // The target's open socket, opening one when there is none; null when it
  // cannot be opened.
  QCoro::Task<QPointer<QTcpSocket>> getConnection(QString host, int port);
  // True when the bytes were written; false without connection or on a
  // failed write. Raises TcpReauthException when `triggerPattern` matches
  // the buffer before the send, or after waiting `wait` behind it.
  QCoro::Task<bool> send(QString host, int port, QByteArray bytes, std::optional<QString> triggerPattern,
                         std::chrono::milliseconds wait);
  // Polls the whole buffer for `pattern` until `timeout`; at the deadline
  // the answer is !require.
  QCoro::Task<bool> waitForPattern(QString host, int port, QString pattern, bool require, bool stripAnsi,
                                   std::chrono::milliseconds timeout);

 protected:
  QString logName() const override;

 private:
  ConnectionManager();
};

// The re-login trigger test: a regular expression ignoring case ("." not
// matching line ends), else a plain substring test ignoring case.
bool matchesReauthTrigger(const QString& text, const QString& pattern);

}  // namespace brelo::kx7
