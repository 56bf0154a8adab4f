#include "fakes/udp_peer_fake.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>

#include "common/json.h"
#include "services/mvtp/mvtp_codec.h"

namespace brelo::test {

UdpPeerFake::UdpPeerFake(QObject* parent) : QObject(parent), m_bornMs(QDateTime::currentMSecsSinceEpoch()) {}

UdpPeerFake::~UdpPeerFake() = default;

quint16 UdpPeerFake::bind(const QHostAddress& address, quint16 port) {
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) return 0;
  QUdpSocket* s = socket.get();
  connect(s, &QUdpSocket::readyRead, this, [this, s] { handleReadyRead(s); });
  m_sockets.push_back(std::move(socket));
  return s->localPort();
}

QUdpSocket* UdpPeerFake::socketFor(quint16 port) const {
  for (const auto& s : m_sockets) {
    if (port == 0 || s->localPort() == port) return s.get();
  }
  return nullptr;
}

void UdpPeerFake::answerMvtp(const Json& scanAnswer, bool echoCommands) {
  std::shared_ptr<MvtpEcho> how = m_echo;
  setResponder([scanAnswer, echoCommands, how](const Datagram& d) -> QList<Reply> {
    const std::optional<Json> command = MvtpCodec::tryDecode(d.data);
    if (!command) return {};
    const auto cmd = command->find("cmd");
    if (cmd != command->end() && cmd->is_string() && cmd->get<std::string>() == "scan") {
      if (scanAnswer.is_null()) return {};
      return {Reply{MvtpCodec::encode(scanAnswer)}};
    }
    if (!echoCommands || !how->echo) return {};
    return {Reply{MvtpCodec::encode(*command), how->delayMs, how->from.has_value()}};
  });
}

void UdpPeerFake::setMvtpEcho(MvtpEcho echo) {
  m_other.reset();
  if (echo.from) {
    m_other = std::make_unique<QUdpSocket>();
    if (!m_other->bind(*echo.from, 0)) m_other.reset();
  }
  *m_echo = std::move(echo);
}

QList<Json> UdpPeerFake::decodedOn(quint16 port) const {
  QList<Json> out;
  for (const Datagram& d : m_datagrams)
    if (d.localPort == port)
      if (std::optional<Json> j = MvtpCodec::tryDecode(d.data)) out << *j;
  return out;
}

QList<int> UdpPeerFake::cmdIdsOn(quint16 port) const {
  QList<int> out;
  for (const Json& j : decodedOn(port)) {
    auto it = j.find("cmd id");
    out << (it != j.end() && it->is_number_integer() ? it->get<int>() : -1);
  }
  return out;
}

void UdpPeerFake::registerWithServer(const QString& mac, quint16 serverPort, int times, int gapMs) {
  m_registration = Registration{mac, serverPort, times, gapMs};
}

QList<Json> UdpPeerFake::registeReplies() const { return m_registeReplies; }

QList<QByteArray> UdpPeerFake::rawOn(quint16 port) const {
  QList<QByteArray> out;
  for (const Datagram& d : m_datagrams)
    if (d.localPort == port) out << d.data;
  return out;
}

void UdpPeerFake::maybeRegister(const Datagram& d) {
  const std::optional<Json> command = MvtpCodec::tryDecode(d.data);
  if (!command) return;
  const auto cmd = command->find("cmd");
  if (cmd != command->end() && cmd->is_string() && cmd->get<std::string>() == "registe ok") {
    m_registeReplies << *command;
    return;
  }
  if (!m_registration) return;
  const auto params = command->find("params");
  if (params == command->end() || !params->is_array()) return;
  QString server;
  for (const Json& p : *params) {
    const auto svrip = p.find("additional param/svrip");
    if (svrip == p.end() || !svrip->is_string()) continue;
    const QString text = QString::fromStdString(svrip->get<std::string>());
    server = text.section(QLatin1Char(']'), 0, 0).mid(1);
  }
  if (server.isEmpty()) return;
  const Registration r = *m_registration;
  m_registration.reset();  // once per unit start
  Json registe = Json::object();
  registe["cmd"] = "registe";
  registe["mac"] = r.mac.toStdString();
  const QByteArray frame = MvtpCodec::encode(registe);
  const QHostAddress to(server);
  const quint16 from = d.localPort;
  for (int k = 0; k < r.times; ++k)
    QTimer::singleShot(k * r.gapMs, this, [this, frame, to, r, from] { sendTo(frame, to, r.serverPort, from); });
}

bool UdpPeerFake::sendTo(const QByteArray& data, const QHostAddress& to, quint16 port, quint16 fromPort) {
  QUdpSocket* s = socketFor(fromPort);
  return s && s->writeDatagram(data, to, port) == data.size();
}

void UdpPeerFake::handleReadyRead(QUdpSocket* socket) {
  while (socket->hasPendingDatagrams()) {
    const QNetworkDatagram nd = socket->receiveDatagram();
    if (!nd.isValid()) continue;
    Datagram d{nd.data(), nd.senderAddress(), static_cast<quint16>(nd.senderPort()), socket->localPort(),
               QDateTime::currentMSecsSinceEpoch() - m_bornMs};
    m_datagrams << d;
    maybeRegister(d);
    Q_EMIT datagramReceived();
    if (!m_responder) continue;
    QPointer<QUdpSocket> guard(socket);
    for (const Reply& r : m_responder(d)) {
      QPointer<QUdpSocket> other(r.fromOther ? m_other.get() : nullptr);
      auto send = [guard, other, r, d] {
        if (r.fromOther) {
          if (other) other->writeDatagram(r.bytes, d.sender, d.senderPort);
        } else if (guard) {
          guard->writeDatagram(r.bytes, d.sender, d.senderPort);
        }
      };
      if (r.delayMs <= 0) send();
      else QTimer::singleShot(r.delayMs, this, send);
    }
  }
}

}  // namespace brelo::test
