#pragma once
// A Google TV / Android TV set driven the way its own phone remote does it:
// pairing once on TLS port 6467 with the six-character code the TV shows,
// then a remote connection on TLS port 6466 that answers the TV's configure,
// set-active and ping messages and carries key presses, text and app links.
// Both connections present the client's certificate; the TV's certificate is
// judged by the pin rule before anything is written. The owner (the TCL
// controller) supplies the identity and the callbacks and persists what the
// client reports; the client never touches the device record.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/atv/atv_remote_proto.h"
#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/transport/dead_peer.h"

class QSslSocket;

namespace brelo {

// One TLS connection to the TV and the frame reader over it.
class AtvConnection : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString host;
    quint16 port = 0;
    QString certPem;
    QString keyPem;
    std::optional<QString> pinnedFingerprint;
    std::function<void(const QString&)> onPin;
    std::chrono::milliseconds connectTimeout{10000};
  };
  // Connected and the TV's certificate accepted; throws otherwise.
  static QCoro::Task<std::shared_ptr<AtvConnection>> open(Options options);
  ~AtvConnection() override;

  // The next whole message (without its length); absent when the TV ended
  // the stream cleanly. Throws format errors for a bad or too-large frame and
  // a timeout error (with `timeoutText`, else the pairing reply's) when
  // `timeout` (negative: none) passes first.
  QCoro::Task<std::optional<QByteArray>> nextFrame(std::chrono::milliseconds timeout, QString timeoutText = {});
  // The same, but the time-out (with `silentText`) counts from the last byte
  // the TV sent, however long ago that was when the wait began.
  QCoro::Task<std::optional<QByteArray>> nextFrameHeardWithin(std::chrono::milliseconds silence, QString silentText);
  // Frames `message` and writes it in one piece.
  QCoro::Task<void> writeMessage(QByteArray message);
  void close();
  bool isOpen() const;
  QByteArray peerCertificateDer() const;

  // Set by the message loop when it ends.
  bool loopEnded = false;

 Q_SIGNALS:
  void loopFinished();

 private:
  AtvConnection();
  std::optional<QByteArray> takeFrame();
  QCoro::Task<std::optional<QByteArray>> readFrame(std::chrono::milliseconds timeout, bool fromLastByte, QString timeoutText);
  std::unique_ptr<QSslSocket> m_socket;
  QByteArray m_buffer;
  // Since the last byte from the TV (or the handshake).
  QElapsedTimer m_heard;
};

// Completed once by the first start message (or the loop's end).
class AtvReadySignal : public QObject {
  Q_OBJECT
 public:
  void complete(std::exception_ptr error);
  bool done = false;
  std::exception_ptr error;
 Q_SIGNALS:
  void completed();
};

class AtvRemoteClient : public QObject {
  Q_OBJECT
 public:
  using PinCallback = std::function<void(const QString& fingerprint)>;
  using PairedCallback = std::function<QCoro::Task<void>()>;
  using CodeRequest = std::function<QCoro::Task<QString>()>;

  AtvRemoteClient(QString host, QString certPem, QString keyPem, bool paired, std::optional<QString> pinnedFingerprint,
                  PinCallback onPin, PairedCallback onPaired, CodeRequest requestCode, QObject* parent = nullptr);
  ~AtvRemoteClient() override;

  QCoro::Task<void> connect();
  QCoro::Task<void> sendKey(RemoteKey key);
  QCoro::Task<void> sendKeyCode(int code);
  QCoro::Task<void> sendText(QString text);
  QCoro::Task<void> launchApp(QString link);
  std::optional<bool> readPowerOn() const { return m_powerOn; }
  bool isConnected() const { return m_current && !m_disposed; }
  bool isPaired() const { return m_paired; }
  bool isDisposed() const { return m_disposed; }
  QCoro::Task<void> dispose();

  static std::optional<int> keyCode(RemoteKey key);
  // The 32-byte secret for `code` (already trimmed and upper-cased); format
  // errors for a malformed or wrong code, before anything is sent.
  static QByteArray pairingSecret(const QString& code, const QString& clientCertPem, const QByteArray& tvCertDer);

  // Ports and limits, so tests run them short.
  quint16 pairingPort;
  quint16 remotePort;
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds replyTimeout{10000};
  std::chrono::milliseconds readyTimeout{10000};
  std::chrono::milliseconds pingInterval{25000};
  // The TV sends a ping request every few seconds on the remote connection;
  // one that stops is reported lost within this long of its last byte
  // (silenceLimitFor, dead_peer.h).
  static constexpr std::chrono::milliseconds kDeadPeerTimeout = kDeadPeerNotice;
  std::chrono::milliseconds deadPeerTimeout = kDeadPeerTimeout;

 Q_SIGNALS:
  // A ready remote connection ended by itself (the TV closed it, went
  // silent or sent garbage); not after closeRemote or dispose.
  void connectionLost();

 private:
  AtvConnection::Options options(quint16 port) const;
  QCoro::Task<void> pair();
  QCoro::Task<AtvProtoFields> expectPairing(AtvConnection* conn, int field);
  static QCoro::Task<void> runRemote(QPointer<AtvRemoteClient> self, std::shared_ptr<AtvConnection> conn,
                                     std::shared_ptr<AtvReadySignal> ready);
  QCoro::Task<void> handleMessage(AtvConnection* conn, const QByteArray& message, AtvReadySignal& ready);
  QCoro::Task<void> write(QByteArray message);
  void startPingTimer(std::shared_ptr<AtvConnection> conn);
  QCoro::Task<void> closeRemote();

  QString m_host;
  QString m_certPem;
  QString m_keyPem;
  bool m_paired;
  std::optional<QString> m_pinned;
  PinCallback m_onPin;
  PairedCallback m_onPaired;
  CodeRequest m_requestCode;

  bool m_disposed = false;
  std::shared_ptr<AtvConnection> m_current;
  PreciseTimer m_pingTimer;
  std::weak_ptr<AtvConnection> m_pingFor;
  qint64 m_features;
  qint64 m_imeCounter = 0;
  qint64 m_fieldCounter = 0;
  std::optional<bool> m_powerOn;
};

}  // namespace brelo
