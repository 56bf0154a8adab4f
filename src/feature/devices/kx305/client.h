#pragma once
// The KX-305's Telnet session: connect, reconnect, read, write. One KXY
// command in flight at a time, the rest first in first out; a reply is the
// text before the first prompt after the command. The first prompt of every
// new connection is its banner, never a reply. A controller that owes an
// answer (its greeting, a reply, the idle probe) and stays silent is dropped
// and reconnected early enough to be answering again within the dead-peer
// time; the idle probe is a bare line end, which the controller answers with
// its prompt.
#include <QHostAddress>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpSocket>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include <QCoroTask>

namespace brelo {
class PreciseTimer;
}

namespace brelo::kx305 {

struct SessionOptions {
  quint16 port = 23;
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds reconnectDelay{5000};
  // A command without a prompt this long frees the session.
  std::chrono::milliseconds commandTimeout{10000};
  std::chrono::milliseconds closeTimeout{1000};
  // A controller that stops answering has the session back (reconnected,
  // greeted, the interrupted command sent again) within this time of its
  // last byte: no byte for four fifths of it while the controller owes one
  // (no greeting after the connect, no reply, no answer to the probe) drops
  // the connection, and the last fifth is the reconnect's. An idle session
  // probes after half of it.
  std::chrono::milliseconds deadPeerTimeout{10000};
  // Commands waiting behind the one in flight; past it the oldest goes.
  std::size_t maxQueuedCommands = 256;
  // Characters of one reply; a longer one drops the connection.
  qsizetype maxReplyChars = 1 << 20;
};

class KxySession : public QObject {
  Q_OBJECT
 public:
  explicit KxySession(QString host, SessionOptions options = {}, QObject* parent = nullptr);
  ~KxySession() override;

  // Takes a socket the login already greeted on; `prompted` tells whether
  // the greeting already held the banner's prompt.
  void adopt(std::unique_ptr<QTcpSocket> socket, bool prompted);
  // Connects when there is no socket and no attempt under way.
  void manageSocketConnection();
  // Closes the socket, stops reconnecting and forgets the queue.
  void release();
  void setReconnectEnabled(bool enabled) { m_reconnectEnabled = enabled; }

  void writeCommand(const QString& command);
  bool isIdle() const { return !m_inFlight && m_outbound.empty(); }
  std::optional<QString> inFlight() const { return m_inFlight; }
  std::size_t queueLength() const { return m_outbound.size(); }
  bool isConnected() const { return m_socket && m_ready; }
  // Connected and greeted: the controller answers on this connection.
  bool isAnswering() const { return isConnected() && !m_awaitingBanner; }
  // Characters received and not yet consumed: at most the reply cap (or
  // 1024 while no command is in flight) plus one 64 KiB read.
  qsizetype bufferedChars() const { return m_rxBuffer.size(); }

  // Completes when the session is idle or `bound` is used up (never fails).
  QCoro::Task<> awaitIdle(std::chrono::milliseconds bound);
  // Waits up to 8 s for an idle session, writes, then waits `waitMs` rounded
  // up to 100 ms, at least 1 s and at most 8 s.
  QCoro::Task<> sendAndWait(QString command, int waitMs);

 Q_SIGNALS:
  void replyReceived(const QString& command, const QString& reply);
  // The controller's banner or first prompt of a connection.
  void greeted();
  void idle();
  void connectedChanged(bool connected);
  // isAnswering() changed.
  void answeringChanged(bool answering);
  // A connection attempt failed; the next one follows after the reconnect delay.
  void connectionError(const QString& error);

 private:
  void attach();
  void handleReadyRead();
  void takePiece(const QByteArray& bytes);
  void handleGone(const QString& why);
  QCoro::Task<> connectOnce();
  void sendNow(const QString& command);
  void pump();
  void commandTimedOut(quint64 serial);
  void scheduleReconnect();
  void transmit(const QString& line);
  void sendProbe();
  void noteSignOfLife();
  // Arms the dead-peer deadline while something is owed, else the idle probe.
  void rearmLiveness();
  void dropSilentPeer();
  // Emits answeringChanged when isAnswering() differs from what was last told.
  void publishAnswering();

  QString m_host;
  SessionOptions m_options;
  std::unique_ptr<QTcpSocket> m_socket;
  bool m_ready = false;
  bool m_connecting = false;
  bool m_reconnectEnabled = true;
  bool m_released = false;
  bool m_awaitingBanner = true;
  QString m_rxBuffer;
  // Where the next prompt search starts: the text before it held none.
  qsizetype m_promptScanFrom = 0;
  // The bare line end of the idle probe waits for its prompt.
  bool m_probing = false;
  bool m_answeringTold = false;
  QElapsedTimer m_sinceLastByte;
  QStringDecoder m_decoder{QStringDecoder::Utf8};
  std::optional<QString> m_inFlight;
  std::deque<QString> m_outbound;
  quint64 m_sendSerial = 0;
  PreciseTimer* m_commandTimer = nullptr;
  PreciseTimer* m_reconnectTimer = nullptr;
  PreciseTimer* m_deadPeerTimer = nullptr;
  PreciseTimer* m_probeTimer = nullptr;
};

}  // namespace brelo::kx305
