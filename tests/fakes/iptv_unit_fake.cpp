#include "fakes/iptv_unit_fake.h"

#include <utility>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "feature/devices/kx709/iptv_cmd_codec.h"

namespace brelo::test {

using brelo::kx709::decodeIptvCmd;
using brelo::kx709::encodeIptvCmd;
using brelo::kx709::takeIptvFrame;

struct IptvUnitFake::Sockets {
  std::unique_ptr<QUdpSocket> udp;
  std::unique_ptr<QTcpServer> tcp;
  std::unique_ptr<QTcpServer> telnet;
};

IptvUnitFake::IptvUnitFake(const QStringList& addresses, quint16 tcpPort, quint16 udpPort, quint16 telnetPort,
                           QObject* parent)
    : DeviceFake(addresses, std::nullopt, parent), m_tcpPort(tcpPort), m_udpPort(udpPort), m_telnetPort(telnetPort) {
  for (int i = 0; i < addresses.size(); ++i) {
    Unit u;
    u.name = QStringLiteral("IPRX");
    m_state.push_back(u);
    m_sockets.push_back(std::make_unique<Sockets>());
  }
}

IptvUnitFake::~IptvUnitFake() = default;

IptvUnitFake::Unit& IptvUnitFake::unit(int i) { return m_state.at(static_cast<size_t>(i)); }

bool IptvUnitFake::listen() {
  for (int i = 0; i < unitCount(); ++i) {
    Sockets& s = *m_sockets[static_cast<size_t>(i)];
    const QHostAddress at(address(i));
    s.udp = std::make_unique<QUdpSocket>();
    if (!s.udp->bind(at, m_udpPort)) return false;
    QUdpSocket* udp = s.udp.get();
    connect(udp, &QUdpSocket::readyRead, this, [this, i, udp] { answerScan(i, udp); });

    s.tcp = std::make_unique<QTcpServer>();
    if (!s.tcp->listen(at, m_tcpPort)) return false;
    QTcpServer* tcp = s.tcp.get();
    connect(tcp, &QTcpServer::newConnection, this, [this, i, tcp] {
      while (QTcpSocket* c = tcp->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        connect(c, &QTcpSocket::readyRead, this, [this, i, c, buffer] {
          *buffer += c->readAll();
          while (auto frame = takeIptvFrame(*buffer)) handleFrame(i, *frame);
        });
      }
    });

    s.telnet = std::make_unique<QTcpServer>();
    if (!s.telnet->listen(at, m_telnetPort)) return false;
    QTcpServer* telnet = s.telnet.get();
    connect(telnet, &QTcpServer::newConnection, this, [this, i, telnet] {
      while (QTcpSocket* c = telnet->nextPendingConnection()) {
        Unit& u = unit(i);
        if (!u.present) {
          c->abort();
          c->deleteLater();
          continue;
        }
        ++u.telnetConnects;
        u.telnetConnectTimes << std::chrono::steady_clock::now();
        if (!u.banner.isEmpty()) c->write(u.banner.toLatin1());
        auto buffer = std::make_shared<QByteArray>();
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        connect(c, &QTcpSocket::readyRead, this, [this, i, c, buffer] {
          *buffer += c->readAll();
          qsizetype nl;
          while ((nl = buffer->indexOf('\n')) >= 0) {
            const QString line = QString::fromLatin1(buffer->left(nl)).trimmed();
            buffer->remove(0, nl + 1);
            if (!line.isEmpty()) handleTelnetLine(i, c, line);
          }
        });
      }
    });
  }
  return true;
}

void IptvUnitFake::closeTelnetSessions(int i) {
  const Sockets& s = *m_sockets[static_cast<size_t>(i)];
  if (!s.telnet) return;
  for (QTcpSocket* c : s.telnet->findChildren<QTcpSocket*>()) c->abort();
}

bool IptvUnitFake::listenScanGroup(const QString& groupAddress) {
  m_scanGroup = std::make_unique<QUdpSocket>();
  if (!m_scanGroup->bind(QHostAddress(groupAddress), m_udpPort)) return false;
  QUdpSocket* s = m_scanGroup.get();
  connect(s, &QUdpSocket::readyRead, this, [this, s] {
    while (s->hasPendingDatagrams()) {
      QByteArray data(static_cast<qsizetype>(s->pendingDatagramSize()), '\0');
      QHostAddress from;
      quint16 fromPort = 0;
      s->readDatagram(data.data(), data.size(), &from, &fromPort);
      const auto d = decodeIptvCmd(data);
      if (!d || d->commandId != 254) continue;
      const quint16 replyPort = static_cast<quint16>((static_cast<quint8>(data[12]) << 8) | static_cast<quint8>(data[13]));
      for (int i = 0; i < unitCount(); ++i)
        if (admit(i, QStringLiteral("scan")) == FakeOutcome::answered)
          s->writeDatagram(scanReply(i), from, replyPort ? replyPort : fromPort);
    }
  });
  return true;
}

QByteArray IptvUnitFake::scanReply(int i) const {
  const Unit& u = m_state.at(static_cast<size_t>(i));
  QByteArray p = u.name.toLatin1().left(32);
  p.append(QByteArray(32 - p.size(), '\0'));
  const QHostAddress at(address(i));
  const quint32 v = at.toIPv4Address();
  for (int shift : {24, 16, 8, 0}) p.append(static_cast<char>((v >> shift) & 0xFF));
  for (int w : {u.port, u.groupId}) {
    p.append(static_cast<char>((w >> 8) & 0xFF));
    p.append(static_cast<char>(w & 0xFF));
  }
  p.append(static_cast<char>(u.transmitter ? 1 : 0));
  p.append(static_cast<char>(u.deviceState));
  p.append(static_cast<char>(u.streamType));
  p.append(static_cast<char>(u.streamingMode));
  p.append(QByteArray(20, '\0'));  // the units pad their replies
  return encodeIptvCmd(255, p, address(i), m_udpPort);
}

void IptvUnitFake::answerScan(int i, QUdpSocket* socket) {
  while (socket->hasPendingDatagrams()) {
    QByteArray data(static_cast<qsizetype>(socket->pendingDatagramSize()), '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    socket->readDatagram(data.data(), data.size(), &from, &fromPort);
    const auto d = decodeIptvCmd(data);
    if (!d || d->commandId != 254) continue;
    if (admit(i, QStringLiteral("scan")) != FakeOutcome::answered) continue;
    // The reply goes to the port the frame names, from this unit's address.
    const quint16 replyPort = static_cast<quint16>((static_cast<quint8>(data[12]) << 8) | static_cast<quint8>(data[13]));
    socket->writeDatagram(scanReply(i), from, replyPort ? replyPort : fromPort);
  }
}

void IptvUnitFake::handleFrame(int i, const QByteArray& frame) {
  const auto d = decodeIptvCmd(frame);
  if (!d) return;
  Unit& u = unit(i);
  u.frameCommands << d->commandId;
  if (admit(i, QStringLiteral("frame %1").arg(d->commandId), frame) != FakeOutcome::answered) return;
  QByteArray payload;
  int reply = d->commandId + 1;
  switch (d->commandId) {
    case 19:  // getGroupId
      payload = QByteArray(1, '\0');
      payload.append(static_cast<char>((u.groupId >> 8) & 0xFF));
      payload.append(static_cast<char>(u.groupId & 0xFF));
      break;
    case 5:  // setGroupId
      if (d->payload.size() >= 2) u.groupId = (static_cast<quint8>(d->payload[0]) << 8) | static_cast<quint8>(d->payload[1]);
      payload = QByteArray(1, '\0');
      break;
    case 31: {  // getName
      payload = u.name.toLatin1().left(32);
      payload.append(QByteArray(32 - payload.size(), '\0'));
      break;
    }
    case 29: {  // setName
      const QString name = kx709::_trimName(d->payload);
      u.name = name;
      u.namesSet << name;
      payload = QByteArray(1, '\0');
      break;
    }
    default:
      payload = QByteArray(1, '\0');
      break;
  }
  if (!u.connectBack) return;
  const QString sender = u.replySender.isEmpty() ? address(i) : u.replySender;
  const quint16 replyPort = static_cast<quint16>((static_cast<quint8>(frame[12]) << 8) | static_cast<quint8>(frame[13]));
  connectBack(i, QHostAddress(d->senderIp), replyPort, encodeIptvCmd(reply, payload, sender, replyPort));
}

void IptvUnitFake::connectBack(int i, QHostAddress to, quint16 port, QByteArray frame) {
  auto* s = new QTcpSocket(this);
  s->bind(QHostAddress(address(i)), 0);
  const int commandId = (static_cast<quint8>(frame[15]) << 8) | static_cast<quint8>(frame[16]);
  connect(s, &QTcpSocket::connected, s, [this, s, frame, i, commandId] {
    s->write(frame);
    s->flush();
    s->disconnectFromHost();
    Q_EMIT frameAnswered(i, commandId);
  });
  connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  connect(s, &QTcpSocket::errorOccurred, s, [s] { s->deleteLater(); });
  s->connectToHost(to, port);
}

void IptvUnitFake::handleTelnetLine(int i, QTcpSocket* socket, const QString& line) {
  Unit& u = unit(i);
  u.telnetLines << line;
  if (admit(i, line) != FakeOutcome::answered || u.telnet == TelnetStyle::silent) return;
  const QString word = line.section(QLatin1Char(' '), 0, 0);
  const QString arg = line.section(QLatin1Char(' '), 1);
  QString value;
  if (u.refuse.contains(word)) {
    value = QStringLiteral("invalid input");
  } else if (word == QLatin1String("get_static_ip")) {
    value = QStringLiteral("Ip : %1\r\nNetmask: %2\r\nGateway: %3")
                .arg(u.staticIp.isEmpty() ? address(i) : u.staticIp, u.netmask, u.gateway);
  } else if (word == QLatin1String("get_mac_address")) {
    value = u.mac + QStringLiteral("  ");
  } else if (word == QLatin1String("set_static_ip") || word == QLatin1String("set_dhcp")) {
    if (word == QLatin1String("set_static_ip") && arg.section(QLatin1Char(' '), 0, 0) == QLatin1String("ip"))
      u.pendingStaticIp = arg.section(QLatin1Char(' '), 1, 1);
    value = QStringLiteral("ok");
  } else if (word == QLatin1String("get_group_id")) {
    value = QString::number(u.groupId);
  } else if (word == QLatin1String("get_device_name")) {
    value = u.name;
  } else if (word == QLatin1String("set_group_id")) {
    bool ok = false;
    const int id = arg.toInt(&ok);
    if (ok) u.groupId = id;
    value = ok ? QStringLiteral("Ok") : QStringLiteral("invalid input");
  } else if (word == QLatin1String("set_device_name")) {
    u.name = arg;
    u.namesSet << arg;
    value = QStringLiteral("Ok");
  } else if (word == QLatin1String("reboot")) {
    value = QString();
    ++u.reboots;
    if (!u.pendingStaticIp.isEmpty()) {
      const QString to = std::exchange(u.pendingStaticIp, QString());
      u.present = false;
      const QString mac = u.mac;
      QPointer<QTcpSocket> leaving(socket);
      QTimer::singleShot(50, this, [leaving] {
        if (leaving) leaving->disconnectFromHost();
      });
      QTimer::singleShot(u.moveDelay, this, [this, i, to, mac] {
        for (int j = 0; j < unitCount(); ++j)
          if (address(j) == to) {
            unit(j).present = true;
            unit(j).mac = mac;
            Q_EMIT moved(i, j);
          }
      });
    }
  } else {
    value = QStringLiteral("invalid input");
  }
  if (u.telnet == TelnetStyle::wrongCase && value == QLatin1String("Ok")) value = QStringLiteral("OK");
  const QByteArray echo = (word + QStringLiteral("\r\n")).toLatin1();
  const QByteArray rest = (value + QStringLiteral("\r\n>")).toLatin1();
  QPointer<QTcpSocket> guard(socket);
  switch (u.telnet) {
    case TelnetStyle::echoOnly:
      socket->write(echo);
      break;
    case TelnetStyle::split:
      socket->write(echo);
      QTimer::singleShot(splitGap, socket, [guard, rest] {
        if (guard) guard->write(rest);
      });
      break;
    default:
      socket->write(echo + rest);
      break;
  }
  if (!u.floodAfterAnswer.isEmpty()) socket->write(u.floodAfterAnswer);
}

}  // namespace brelo::test
