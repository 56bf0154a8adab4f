#pragma once
// An Android Debug Bridge connection over TCP: the CNXN/AUTH handshake with
// the client's RSA key (a signed token first, the public key for the user's
// approval after a refusal), and shell streams (OPEN, WRTE, OKAY, CLSE).
// The ADB client reaches it through a factory, so other connections can
// stand in.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/tcl/adb_crypto.h"
#include "feature/devices/remotes/tcl/adb_protocol.h"

class QTcpSocket;

namespace brelo {

class AdbWireConnection;

// One stream: payload chunks as they come, until the device closes it.
class AdbStream : public QObject {
  Q_OBJECT
 public:
  bool isClosed() const { return m_closed; }
  // The chunks received and not yet taken.
  QList<QByteArray> takeChunks();
  // Closes our side (the device is told); local when the connection is gone.
  void close();

 Q_SIGNALS:
  void changed();

 private:
  friend class AdbWireConnection;
  QPointer<AdbWireConnection> m_connection;
  quint32 m_localId = 0;
  quint32 m_remoteId = 0;
  bool m_open = false;
  bool m_closed = false;
  QList<QByteArray> m_chunks;
};

class AdbConnection {
 public:
  virtual ~AdbConnection() = default;
  // True once the device accepted the key (on first use: once the user
  // allowed it); false on refusal, a closed socket or the time-out. Without
  // `offerKey` a device that does not know the key is not shown it (no
  // prompt on its screen): the handshake ends there and keyUnknown() says so.
  virtual QCoro::Task<bool> handshake(std::chrono::milliseconds timeout, bool offerKey = true) = 0;
  virtual bool keyUnknown() const { return false; }
  // Called once when an accepted connection ends other than by disconnect().
  virtual void setLostHandler(std::function<void()> lost) { (void)lost; }
  // A stream to `destination` ("shell:..."); throws when it cannot open.
  virtual QCoro::Task<std::shared_ptr<AdbStream>> open(QString destination, std::chrono::milliseconds timeout) = 0;
  virtual QCoro::Task<void> disconnect() = 0;
  virtual bool isOpen() const = 0;
};

using AdbConnectionFactory =
    std::function<std::unique_ptr<AdbConnection>(const QString& host, quint16 port, const AdbKeyPair& key)>;

class AdbWireConnection : public QObject, public AdbConnection {
  Q_OBJECT
 public:
  AdbWireConnection(QString host, quint16 port, AdbKeyPair key);
  ~AdbWireConnection() override;

  QCoro::Task<bool> handshake(std::chrono::milliseconds timeout, bool offerKey = true) override;
  bool keyUnknown() const override { return m_keyUnknown; }
  void setLostHandler(std::function<void()> lost) override { m_lost = std::move(lost); }
  QCoro::Task<std::shared_ptr<AdbStream>> open(QString destination, std::chrono::milliseconds timeout) override;
  QCoro::Task<void> disconnect() override;
  bool isOpen() const override;

  static AdbConnectionFactory factory();

 Q_SIGNALS:
  void progress();

 private:
  friend class AdbStream;
  void handleReadyRead();
  void handleMessage(const adb::Message& m);
  void send(const adb::Message& m);
  void closeAllStreams();
  void reportLost();

  QString m_host;
  quint16 m_port;
  AdbKeyPair m_key;
  std::unique_ptr<QTcpSocket> m_socket;
  QByteArray m_rx;
  bool m_accepted = false;
  bool m_failed = false;
  bool m_offerKey = true;
  bool m_keyUnknown = false;
  std::function<void()> m_lost;
  int m_tokensSeen = 0;
  quint32 m_nextLocalId = 1;
  QMap<quint32, std::weak_ptr<AdbStream>> m_streams;
};

}  // namespace brelo
