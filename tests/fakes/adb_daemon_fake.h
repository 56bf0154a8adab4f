#pragma once
// An Android TV's network debugging daemon on loopback (5555), written from
// the wire protocol on its own: CNXN, an AUTH token whose signature it checks
// against the keys the user allowed, the public-key prompt answered as
// `approval` says (allow, deny, stall), and shell streams that answer
// scripted output and log each command.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace brelo::test {

class AdbDaemonFake : public QObject {
  Q_OBJECT
 public:
  enum class Approval { allow, deny, stall };

  explicit AdbDaemonFake(QObject* parent = nullptr);
  ~AdbDaemonFake() override;
  bool listen(const QHostAddress& address, quint16 port = 5555);
  QString host() const { return m_server.serverAddress().toString(); }
  void close() { m_server.close(); }

  Approval approval = Approval::allow;
  // Shell command -> output; commands without an entry print nothing.
  QMap<QString, QString> outputs;
  // Cuts the TCP connection when a shell stream opens.
  bool cutShell = false;
  // Leaves a stream open after its output (the client's time-out ends it).
  bool holdShell = false;
  // Leaves the payload checksum at 0, as daemons past version 0x01000001 do.
  bool zeroChecksums = false;

  QStringList commands;      // "shell:" stripped, in order
  int prompts = 0;           // public keys shown to the user
  int signaturesChecked = 0;
  int acceptedSignatures = 0;
  int handshakes = 0;        // CNXN sent to a client
  // Moduli (big-endian) of the keys the user allowed.
  QList<QByteArray> allowedModuli;
  // The user presses Allow on a stalled prompt.
  void pressAllow();
  // Cuts every client's connection (the TV reboots or drops off the network).
  void dropConnections();

 Q_SIGNALS:
  void commandReceived();
  void prompted();

 private:
  struct Peer {
    QPointer<QTcpSocket> socket;
    QByteArray rx;
    QByteArray token;
    QByteArray pendingKey;  // the prompt left open
  };
  void onMessage(Peer& p, quint32 cmd, quint32 a0, quint32 a1, const QByteArray& data);
  void send(QTcpSocket* s, quint32 cmd, quint32 a0, quint32 a1, const QByteArray& data);
  void sendToken(Peer& p);
  void accept(Peer& p);
  bool verify(const QByteArray& token, const QByteArray& signature);

  QTcpServer m_server;
  QList<Peer*> m_peers;
  quint32 m_nextId = 100;
};

}  // namespace brelo::test
