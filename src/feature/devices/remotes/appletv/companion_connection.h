#pragma once
// One TCP connection to the TV's companion port, cut into typed frames (a
// type byte and a 24-bit big-endian length), with the ChaCha20-Poly1305
// layer switched on once pair-verify has produced session keys. Knows nothing
// of message contents: frames and connection errors come out as signals, in
// arrival order.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/appletv/companion_crypto.h"

class QTcpSocket;

namespace brelo {

enum class CompanionFrameType : quint8 {
  unknown = 0,
  noOp = 1,
  psStart = 3,
  psNext = 4,
  pvStart = 5,
  pvNext = 6,
  uOpack = 7,
  eOpack = 8,
  pOpack = 9,
};

// The member whose value is `byte`, else unknown.
CompanionFrameType companionFrameType(quint8 byte);

struct CompanionFrame {
  CompanionFrameType type = CompanionFrameType::unknown;
  QByteArray payload;  // decrypted
};

// Opens the socket; raises a socket RemoteError when it cannot.
using CompanionConnector = std::function<QCoro::Task<std::unique_ptr<QTcpSocket>>(QString host, int port)>;

inline constexpr std::chrono::milliseconds kCompanionConnectTimeout{8000};
QCoro::Task<std::unique_ptr<QTcpSocket>> defaultCompanionConnect(QString host, int port);

class CompanionConnection : public QObject {
  Q_OBJECT
 public:
  CompanionConnection(QString host, int port, QObject* parent = nullptr);
  ~CompanionConnection() override;

  const QString& host() const { return m_host; }
  int port() const { return m_port; }
  bool isConnected() const { return m_socket != nullptr; }
  bool encrypted() const { return m_layer.has_value(); }

  CompanionConnector connector;

  QCoro::Task<void> connect();
  // One frame, encrypted when the layer is on and the payload is not empty.
  void send(CompanionFrameType type, const QByteArray& payload);
  void enableEncryption(const QByteArray& outKey, const QByteArray& inKey);
  // Drops the socket, the buffer and the layer; reusable afterwards.
  void close();

 Q_SIGNALS:
  void frameReceived(const brelo::CompanionFrame& frame);
  // A socket error, the peer's close, an oversized or undecryptable frame.
  void frameError(std::exception_ptr error);

 private:
  void onData();
  void onClosed();
  void onSocketError();
  void emitError(std::exception_ptr error);
  void dropSocket(bool abort);

  QString m_host;
  int m_port;
  std::unique_ptr<QTcpSocket> m_socket;
  QByteArray m_buffer;
  std::optional<Chacha20Layer> m_layer;
  bool m_closing = false;
};

}  // namespace brelo

Q_DECLARE_METATYPE(brelo::CompanionFrame)
