#pragma once
// An Android TV on loopback: TLS servers on the pairing port (6467) and the
// remote port (6466) that demand a client certificate, with the TV's own
// self-signed certificate. The protocol side is written here on its own with
// libprotobuf's unknown-field parser and coded output stream: the pairing
// exchange shows a code derived from both certificates and checks the
// secret; the remote connection sends configure, set-active and start and
// logs what the client sends. Statuses, silences and raw frames are scripted.
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSslSocket;

namespace brelo::test {

class AndroidTvFake : public QObject {
  Q_OBJECT
 public:
  struct RemoteEvent {
    int field = 0;      // top-level field of the client's message (1, 2, 9, 10, 21, 90)
    qint64 value = 0;   // key code, ping value or feature bits
    QString text;       // text or link
  };

  explicit AndroidTvFake(QObject* parent = nullptr);
  ~AndroidTvFake() override;
  bool listen(const QHostAddress& address, quint16 pairingPort = 6467, quint16 remotePort = 6466);
  QString host() const { return m_address.toString(); }
  const QSslCertificate& certificate() const { return m_cert; }
  // The SHA-1 fingerprint of the TV's certificate, lower-case hex.
  QString fingerprint() const;

  // --- pairing script ---
  // The code on screen after the configuration step (empty before).
  QString shownCode;
  // Status in the reply to the secret (200 accepts a good secret).
  int secretStatus = 200;
  // Status of every pairing reply before the secret; 200 normally.
  int earlyStatus = 200;
  // Leave out field 2 in the replies (a reply without status).
  bool omitStatus = false;
  // Do not answer the pairing request at all.
  bool silentPairing = false;
  // Pairing messages seen, by payload field (10, 20, 30, 40).
  QList<int> pairingSteps;
  int secretsAccepted = 0;

  // --- remote script ---
  qint64 tvFeatures = 1023;
  bool sendConfigure = true;
  // Value of the start message's started flag; no start when absent.
  std::optional<int> started = 1;
  // Only clients whose certificate paired here are served on the remote port.
  bool requirePairedClient = true;
  QList<RemoteEvent> events;
  int remoteConnections = 0;
  int pairingConnections = 0;
  // Sends to the live remote connection.
  void sendRaw(const QByteArray& bytes);
  void sendPingRequest(std::optional<qint64> value);
  void sendConfigureRequest(std::optional<qint64> features);
  void sendTextState(qint64 ime, qint64 field);
  void sendStart(int flag);
  void closeRemote();
  bool hasRemote() const { return !m_remote.isNull(); }
  // A live TV sends a ping request this often on the remote connection
  // (zero: never, the default).
  void setPingEvery(int ms);
  // The TV loses power: the open remote connection hears nothing more (no
  // pings, no answers) and new connections are refused, until comeBack.
  void goSilent();
  void comeBack();
  bool silent() const { return m_silent; }
  // The open remote connection hangs for good: it stays up on the client's
  // side and nothing more is read, answered or pinged on it; new
  // connections are served as usual (and cut what an earlier hang left).
  void hang();

  // Framed protobuf helpers of the fake's own.
  static QByteArray frameOf(const QByteArray& message);
  static QByteArray varintField(int number, quint64 value);
  static QByteArray bytesField(int number, const QByteArray& bytes);

 Q_SIGNALS:
  void codeShown(const QString& code);
  void remoteEvent();

 private:
  void handlePairing(QSslSocket* s);
  void handleRemote(QSslSocket* s);
  void onPairingMessage(QSslSocket* s, const QByteArray& message);
  void onRemoteMessage(QSslSocket* s, const QByteArray& message);
  QByteArray pairingReply(int status, std::optional<int> payloadField) const;
  QByteArray expectedSecret(const QByteArray& clientDer, const QString& code) const;
  static QList<QByteArray> takeFrames(QByteArray& buffer);

  QHostAddress m_address;
  QSslServer m_pairing;
  QSslServer m_remoteServer;
  QSslCertificate m_cert;
  QSslKey m_key;
  QSet<QByteArray> m_pairedClients;  // DER of paired client certificates
  QPointer<QSslSocket> m_remote;
  QList<QPointer<QSslSocket>> m_hung;
  QTimer* m_pinger = nullptr;
  quint16 m_pairingPort = 0;
  quint16 m_remotePort = 0;
  bool m_silent = false;
};

}  // namespace brelo::test
