#pragma once
// A UDP peer on loopback: binds one address on one or more ports, records
// every datagram with its sender, and answers through a responder. The mvTp
// responder plays a KX-794 unit: it answers a scan with a given answer and
// echoes every other command it can decode.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include "common/json_fwd.h"

namespace brelo::test {

class UdpPeerFake : public QObject {
  Q_OBJECT
 public:
  struct Datagram {
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
    quint16 localPort = 0;
    qint64 atMs = 0;  // since the fake was made
  };
  struct Reply {
    QByteArray bytes;
    int delayMs = 0;
    // Sent from the other-address socket (see MvtpEcho::from).
    bool fromOther = false;
  };
  // How the mvTp unit echoes the commands it decodes.
  struct MvtpEcho {
    bool echo = true;
    // A late echo: sent this long after the command arrived.
    int delayMs = 0;
    // An echo sent from another address than the one the command went to.
    std::optional<QHostAddress> from;
  };
  using Responder = std::function<QList<Reply>(const Datagram&)>;

  explicit UdpPeerFake(QObject* parent = nullptr);
  ~UdpPeerFake() override;

  // Binds `address`:`port` (0 picks one; the bound port is returned, 0 on failure).
  quint16 bind(const QHostAddress& address, quint16 port);
  void setResponder(Responder responder) { m_responder = std::move(responder); }
  // mvTp unit: scan -> `scanAnswer` (skipped when null), other commands echoed.
  void answerMvtp(const Json& scanAnswer, bool echoCommands = true);
  // Changes how later commands are echoed (answerMvtp's flag still applies).
  void setMvtpEcho(MvtpEcho echo);
  // The commands received on `port` that decode as mvTp JSON, in order.
  QList<Json> decodedOn(quint16 port) const;
  // Their "cmd id" values.
  QList<int> cmdIdsOn(quint16 port) const;
  // The unit registers with its server: after a command that names one
  // ("additional param/svrip": "[a]|[b]"), it sends `times` "registe" frames
  // for `mac`, `gapMs` apart, from the port the command came to, to the
  // server address on `serverPort`.
  void registerWithServer(const QString& mac, quint16 serverPort = 13010, int times = 2, int gapMs = 30);
  // What the unit answered the "registe" frames with ("registe ok" frames).
  QList<Json> registeReplies() const;
  // The raw SCHD datagrams received on `port` (1180 on a unit).
  QList<QByteArray> rawOn(quint16 port) const;
  // Sends from the socket bound on `fromPort` (the first one when 0).
  bool sendTo(const QByteArray& data, const QHostAddress& to, quint16 port, quint16 fromPort = 0);

  QList<Datagram> datagrams() const { return m_datagrams; }
  qsizetype count() const { return m_datagrams.size(); }
  void clear() { m_datagrams.clear(); }

 Q_SIGNALS:
  void datagramReceived();

 private:
  void handleReadyRead(QUdpSocket* socket);
  QUdpSocket* socketFor(quint16 port) const;

  std::vector<std::unique_ptr<QUdpSocket>> m_sockets;
  Responder m_responder;
  std::shared_ptr<MvtpEcho> m_echo = std::make_shared<MvtpEcho>();
  std::unique_ptr<QUdpSocket> m_other;
  void maybeRegister(const Datagram& d);

  QList<Datagram> m_datagrams;
  qint64 m_bornMs;
  struct Registration {
    QString mac;
    quint16 serverPort = 13010;
    int times = 2;
    int gapMs = 30;
  };
  std::optional<Registration> m_registration;
  QList<Json> m_registeReplies;
};

}  // namespace brelo::test
