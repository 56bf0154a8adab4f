#pragma once
// The TCL LAN remote protocol on TCP 6553: one connection, the identity
// handshake, key codes as ">>"-separated texts in length-prefixed frames,
// encrypted with AES-128-CBC when the TV's reply asks for it. After the
// handshake the client reads nothing more; the receive buffer is bounded.
#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/remote_key.h"

class QTcpSocket;

namespace brelo {

class TclLanClient : public QObject {
  Q_OBJECT
 public:
  TclLanClient(QString ip, QString phoneId, QObject* parent = nullptr);
  ~TclLanClient() override;

  // 16 lower-case hex digits from 8 secure random bytes.
  static QString randomPhoneId();

  QCoro::Task<void> connect();
  QCoro::Task<void> sendKey(RemoteKey key);
  QCoro::Task<void> sendKeyCode(int code);
  QCoro::Task<void> dispose();

  const QString& ip() const { return m_ip; }
  const QString& phoneId() const { return m_phoneId; }
  bool connected() const { return m_connected; }
  int algorithm() const { return m_algorithm; }

  quint16 port;
  QString clientName;
  // The cipher's initialisation vector (the protocol's unless a test sets one).
  QByteArray iv;
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds replyTimeout{5000};
  // The protocol has no ping: the kernel's probes end a connection whose TV
  // stopped acknowledging for this long.
  std::chrono::milliseconds deadPeerTimeout{10000};

 Q_SIGNALS:
  void dataArrived();
  // A connected session's socket ended or failed (not on dispose).
  void connectionLost();

 private:
  QCoro::Task<bool> sendPacket(QString text, bool ignoreAlgorithm = false);
  QCoro::Task<std::optional<QString>> recvPacket();
  std::optional<QByteArray> tryTakeFrame();
  void signalSocketClosed();
  void disposeNow();

  QString m_ip;
  QString m_phoneId;
  std::unique_ptr<QTcpSocket> m_socket;
  int m_algorithm = -1;
  bool m_connected = false;
  QByteArray m_rx;
};

}  // namespace brelo
