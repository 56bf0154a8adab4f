#pragma once
// The command editor's own long-lived test connection (raw TCP or Telnet):
// connect, listen and report every received piece as text, write, close.
// It is independent of the application's connection pools and never carries
// layout traffic.
#include <chrono>
#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QCoroTask>

namespace brelo::kx7 {

// A connect that failed (refused, unreachable, timed out, not a port).
class PersistentSocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace persistent_socket_texts {
inline constexpr char kNotAPort[] = "Port %1 is not a valid port (1-65535)";
inline constexpr char kReadyNotSeenClosed[] = "Ready pattern \"%1\" not seen; connection not established.";
inline constexpr char kReadyNotSeenProceeding[] = "Ready pattern \"%1\" not seen within timeout; proceeding.";
inline constexpr char kNotConnected[] = "socket is not connected";
}  // namespace persistent_socket_texts

struct PersistentSocketCallbacks {
  std::function<void()> onConnected;
  std::function<void()> onDone;                  // the peer ended the stream
  std::function<void(const QString&)> onError;   // a stream error
  std::function<void(const QString&)> onText;    // received text, or a notice
};

// Every wait of the test connection, shortened by tests.
struct PersistentSocketTimings {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds handshakeCap{3000};
  std::chrono::milliseconds pollPeriod{100};
  std::chrono::milliseconds negotiationQuiet{200};
  std::chrono::milliseconds readyTimeout{10000};
  std::chrono::milliseconds closeTimeout{1000};
};

namespace persistent_socket_io {

// True for 1..65535.
bool isPort(qint64 port);

// The connected socket (owned by the caller, no parent), or null when the
// ready pattern was required and not seen (or the peer left while it was
// awaited). Raises PersistentSocketError when it cannot connect.
QCoro::Task<QTcpSocket*> connectPersistent(QString host, qint64 port, bool telnetMode, QString readyPattern,
                                           bool requireReady, PersistentSocketCallbacks callbacks,
                                           PersistentSocketTimings timings = {});
// Writes and waits for the flush; nothing for no socket. Raises
// PersistentSocketError when the socket is closed or the write fails.
QCoro::Task<void> sendData(QPointer<QTcpSocket> socket, QByteArray bytes,
                           std::chrono::milliseconds flushTimeout = std::chrono::milliseconds(5000));
// Closes within `closeTimeout` (aborted after it) and deletes the socket later;
// nothing for no socket. Never raises.
QCoro::Task<void> disconnect(QPointer<QTcpSocket> socket,
                             std::chrono::milliseconds closeTimeout = std::chrono::milliseconds(1000));

}  // namespace persistent_socket_io
}  // namespace brelo::kx7
