#include "services/mvtp/vi794_udp_client.h"

#include <map>
#include <set>

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QCoroProcess>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/mvtp/vi794_polish.h"
#include "services/mvtp/vi794_scan_parser.h"
#include "services/mvtp/vi794_schd.h"
#include "services/net/local_ipv4.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace {

constexpr auto kVi794BindMode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

QString vi794CmdOf(const Json& command) {
  const auto it = command.find("cmd");
  if (it == command.end() || it->is_null()) return QString();
  return jsonValueText(*it);
}

// A destination address for a send: an address text as it is, else a lookup.
// The any-address would reach this machine and is refused.
QCoro::Task<QHostAddress> vi794Destination(QString host, std::chrono::milliseconds lookupTimeout) {
  if (net::isUnroutableHostText(host))
    throw net::NetStateError("VI794 refusing unroutable host \"" + host.toStdString() + "\"");
  const QString trimmed = host.trimmed();
  const std::optional<QHostAddress> found = co_await net::lookupFirstAddress(trimmed, lookupTimeout);
  if (!found) throw net::NetStateError("VI794 could not resolve host \"" + host.toStdString() + "\"");
  if (net::isUnroutableAddress(*found))
    throw net::NetStateError("VI794 refusing unroutable host \"" + host.toStdString() + "\"");
  co_return *found;
}

// A host for the system ping: an address or a host name, never something the
// command could read as an option.
bool vi794PingHostAllowed(const QString& host) {
  static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.:_%-]*\\z"));
  return allowed.match(host).hasMatch() && !net::isUnroutableHostText(host);
}

}  // namespace

QList<quint16> vi794DefaultScanPorts() { return {13003, 13002, 8002}; }

Vi794UdpClient::Vi794UdpClient(QString factorySubnetPrefix, std::optional<QString> bindLocalIp, Vi794Network network)
    : m_factorySubnetPrefix(std::move(factorySubnetPrefix)),
      m_bindLocalIp(std::move(bindLocalIp)),
      m_network(std::move(network)) {}

qint64 Vi794UdpClient::registeCommandId(qint64 msecsSinceEpoch) { return (msecsSinceEpoch % 90000) + 10000; }

bool Vi794UdpClient::pingExeLooksReachable(const QString& output) {
  const QString lower = output.toLower();
  for (const char* failure : {"unreachable", "timed out", "general failure", "could not find host"}) {
    if (lower.contains(QLatin1String(failure))) return false;
  }
  return output.contains(QLatin1String("TTL=")) || output.contains(QLatin1String("ttl="));
}

QCoro::Task<std::optional<QHostAddress>> Vi794UdpClient::resolveBindAddress() const {
  if (m_bindLocalIp && !m_bindLocalIp->trimmed().isEmpty()) co_return net::parseAddressOrThrow(*m_bindLocalIp);
  const QString prefix = m_factorySubnetPrefix;
  const std::optional<QString> local = co_await localIpv4OnPrefix(prefix);
  if (!local) co_return std::nullopt;
  QHostAddress address;
  if (!address.setAddress(*local)) co_return std::nullopt;
  co_return address;
}

void Vi794UdpClient::tryJoinMulticast(QUdpSocket* socket, const QString& group) {
  const QHostAddress address(group);
  QString error;
  if (!address.isMulticast()) error = QStringLiteral("not a multicast group");
  else if (!socket->joinMulticastGroup(address)) error = socket->errorString();
  if (!error.isEmpty()) debugLog(QStringLiteral("Vi794UdpClient.joinMulticast ") + group + QStringLiteral(": ") + error);
}

// A reply from neither the address it reports nor the factory /24 is kept
// (some units answer from a second interface) but noted.
void vi794NoteOddSender(const char* what, const QString& sender, const QString& reported, const QString& factoryPrefix) {
  if (sender == reported) return;
  if (!factoryPrefix.isEmpty() && sender.startsWith(factoryPrefix)) return;
  debugLog(QStringLiteral("Vi794 warning: ") + QLatin1String(what) + QStringLiteral(" from ") + sender +
           QStringLiteral(", which is neither the reported address ") +
           (reported.isEmpty() ? QStringLiteral("(none)") : reported) + QStringLiteral(" nor on ") + factoryPrefix);
}

// Collects the scan answers that reach the socket.
QMetaObject::Connection vi794CollectScanAnswers(QUdpSocket* s, QList<Vi794ScanCandidate>& collected,
                                                QString factoryPrefix) {
  return QObject::connect(s, &QIODevice::readyRead, s, [&collected, s, factoryPrefix] {
    while (s->hasPendingDatagrams()) {
      const QNetworkDatagram d = s->receiveDatagram();
      if (!d.isValid()) continue;
      const std::optional<Json> decoded = MvtpCodec::tryDecode(d.data());
      if (!decoded) continue;
      QHostAddress senderAddress = d.senderAddress();
      bool ok = false;
      const quint32 v4 = senderAddress.toIPv4Address(&ok);
      const QString sender = ok ? QHostAddress(v4).toString() : senderAddress.toString();
      const QList<Vi794ScanCandidate> found = Vi794ScanParser::parsePayload(*decoded, d.senderAddress().toString());
      for (const Vi794ScanCandidate& c : found)
        vi794NoteOddSender("scan reply", sender, c.address.value_or(QString()), factoryPrefix);
      collected << found;
    }
  });
}

QCoro::Task<QList<Vi794ScanCandidate>> Vi794UdpClient::scan(std::chrono::milliseconds listenFor) const {
  const Vi794UdpClient self = *this;  // the caller's client may go while we wait
  const Vi794Network& net = self.m_network;
  QList<Vi794ScanCandidate> collected;
  std::unique_ptr<QUdpSocket> command;
  std::unique_ptr<QUdpSocket> presence;
  QList<QMetaObject::Connection> subscription;
  try {
    const std::optional<QHostAddress> bind = co_await self.resolveBindAddress();
    const QHostAddress local = bind.value_or(QHostAddress(QHostAddress::AnyIPv4));
    command = std::make_unique<QUdpSocket>();
    if (!command->bind(local, 0, kVi794BindMode))
      throw net::NetStateError("bind " + local.toString().toStdString() + ": " + command->errorString().toStdString());
    net::setBroadcastPermission(command.get(), true);
    command->setSocketOption(QAbstractSocket::MulticastTtlOption, net.multicastHops);
    command->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    tryJoinMulticast(command.get(), net.commandGroup);
    subscription << vi794CollectScanAnswers(command.get(), collected, self.m_factorySubnetPrefix);

    presence = std::make_unique<QUdpSocket>();
    if (!presence->bind(local, net.presencePort, kVi794BindMode)) {
      debugLog(QStringLiteral("Vi794UdpClient.presence bind: ") + presence->errorString());
      presence = std::make_unique<QUdpSocket>();
      if (!presence->bind(local, 0, kVi794BindMode)) presence.reset();
    }
    if (presence) {
      tryJoinMulticast(presence.get(), net.presenceGroup);
      subscription << vi794CollectScanAnswers(presence.get(), collected, self.m_factorySubnetPrefix);
    }

    const QByteArray frame = MvtpCodec::encode(Vi794Allocate::buildScanCommand());
    for (const QString& target : {net.commandGroup, net.factoryAddress, net.broadcastAddress}) {
      const QHostAddress to(target);
      if (to.isNull() || net::isUnroutableAddress(to)) continue;
      for (quint16 port : net.scanPorts) command->writeDatagram(frame, to, port);
    }
    co_await preciseSleep(listenFor);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Vi794UdpClient.scan: ") + QString::fromStdString(e.what()));
  }
  for (const auto& c : subscription) QObject::disconnect(c);
  if (command) command->close();
  if (presence) presence->close();
  co_return Vi794ScanParser::merge(collected);
}

QCoro::Task<Vi794SendResult> Vi794UdpClient::sendEncoded(bool listenForEcho, bool multicast, QByteArray bytes,
                                                         std::optional<QString> host, std::optional<int> dport,
                                                         std::optional<int> sport) const {
  const Vi794UdpClient self = *this;
  const Vi794Network& net = self.m_network;
  const quint16 port = static_cast<quint16>(dport.value_or(net.commandPort));
  const quint16 localPort =
      static_cast<quint16>(sport.value_or(multicast ? net.multicastSourcePort : net.unicastSourcePort));
  const std::optional<QHostAddress> bind = co_await self.resolveBindAddress();
  const QHostAddress local = bind.value_or(QHostAddress(QHostAddress::AnyIPv4));
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(local, localPort, kVi794BindMode))
    throw net::NetStateError("VI794 bind " + local.toString().toStdString() + ":" + std::to_string(localPort) + ": " +
                             socket->errorString().toStdString());
  net::setBroadcastPermission(socket.get(), true);
  socket->setSocketOption(QAbstractSocket::MulticastTtlOption, net.multicastHops);
  QHostAddress destination;
  if (multicast) {
    tryJoinMulticast(socket.get(), net.commandGroup);
    destination = QHostAddress(net.commandGroup);
  } else {
    const QString target = host && !host->isEmpty() ? *host : net.factoryAddress;
    destination = co_await vi794Destination(target, net.lookupTimeout);
  }
  Vi794SendResult result;
  QMetaObject::Connection subscription;
  if (listenForEcho) {
    QUdpSocket* s = socket.get();
    const QString expected = multicast ? QString() : destination.toString();
    const QString prefix = self.m_factorySubnetPrefix;
    subscription = QObject::connect(s, &QIODevice::readyRead, s, [s, &result, expected, prefix] {
      while (s->hasPendingDatagrams()) {
        const QNetworkDatagram d = s->receiveDatagram();
        const std::optional<Json> decoded = MvtpCodec::tryDecode(d.data());
        if (decoded && !vi794CmdOf(*decoded).isEmpty()) {
          result.echoed = true;
          bool ok = false;
          const quint32 v4 = d.senderAddress().toIPv4Address(&ok);
          vi794NoteOddSender("echo", ok ? QHostAddress(v4).toString() : d.senderAddress().toString(), expected, prefix);
        }
      }
    });
  }
  const qint64 sent = socket->writeDatagram(bytes, destination, port);
  const std::string where = destination.toString().toStdString() + ":" + std::to_string(port);
  if (sent < 0) throw net::NetStateError("VI794 send to " + where + " failed: " + socket->errorString().toStdString());
  if (sent < bytes.size())
    throw net::NetStateError("VI794 short send (" + std::to_string(sent) + " of " + std::to_string(bytes.size()) +
                             ") to " + where);
  co_await preciseSleep(listenForEcho ? net.echoWait : net.sendSettle);
  QObject::disconnect(subscription);
  socket->close();
  co_return result;
}

QCoro::Task<Vi794SendResult> Vi794UdpClient::sendMvtp(Json command, Vi794SendOptions options) const {
  const Vi794UdpClient self = *this;
  const QByteArray bytes = MvtpCodec::encode(command);
  const Vi794SendResult result =
      co_await self.sendEncoded(false, options.multicast, bytes, options.host, options.dport, options.sport);
  co_return result;
}

QCoro::Task<Vi794SendResult> Vi794UdpClient::sendAllocate(QString channelId, QString ip, bool multicast,
                                                          std::optional<QString> sessionIp) const {
  const Vi794UdpClient self = *this;
  const QByteArray bytes = MvtpCodec::encode(Vi794Allocate::buildAllocateConfig(channelId, ip));
  const std::optional<int> none;
  const Vi794SendResult result = co_await self.sendEncoded(true, multicast, bytes, sessionIp, none, none);
  co_return result;
}

QCoro::Task<int> Vi794UdpClient::ackRegistes(QString unitIp, std::chrono::milliseconds window) const {
  const Vi794UdpClient self = *this;
  const Vi794Network& net = self.m_network;
  const QString unit = unitIp.trimmed();
  // Replies go to the matching sender, so a unit that is this machine gets none.
  if (unit.isEmpty() || net::isUnroutableHostText(unit)) co_return 0;
  const std::optional<QHostAddress> bind = co_await self.resolveBindAddress();  // may raise
  std::set<QString> acknowledged;
  std::map<QString, QElapsedTimer> lastAck;
  auto socket = std::make_unique<QUdpSocket>();
  QMetaObject::Connection subscription;
  try {
    const QHostAddress local = bind.value_or(QHostAddress(QHostAddress::AnyIPv4));
    if (!socket->bind(local, net.unicastSourcePort, kVi794BindMode))
      throw net::NetStateError("bind " + local.toString().toStdString() + ":" + std::to_string(net.unicastSourcePort) +
                               ": " + socket->errorString().toStdString());
    net::setBroadcastPermission(socket.get(), true);
    QUdpSocket* s = socket.get();
    const qint64 repeatGap = net.registeRepeatGap.count();
    subscription = QObject::connect(s, &QIODevice::readyRead, s, [&, s, unit, repeatGap] {
      while (s->hasPendingDatagrams()) {
        const QNetworkDatagram d = s->receiveDatagram();
        if (!d.isValid() || d.senderAddress().toString() != unit) continue;
        const std::optional<Json> decoded = MvtpCodec::tryDecode(d.data());
        if (!decoded || vi794CmdOf(*decoded) != QLatin1String("registe")) continue;
        const auto macIt = decoded->find("mac");
        const QString mac = macIt == decoded->end() ? QString() : jsonValueText(*macIt);
        if (mac.isEmpty()) continue;
        const QString key = mac + QLatin1Char('@') + QString::number(d.senderPort());
        const auto last = lastAck.find(key);
        if (last != lastAck.end() && last->second.elapsed() < repeatGap) continue;
        const qint64 id = registeCommandId(QDateTime::currentMSecsSinceEpoch());
        const QByteArray reply = MvtpCodec::encode(Vi794Polish::buildRegisteOk(mac, id));
        if (s->writeDatagram(reply, d.senderAddress(), static_cast<quint16>(d.senderPort())) < reply.size()) {
          debugLog(QStringLiteral("Vi794 ackRegistes send: ") + s->errorString());
          continue;
        }
        lastAck[key].start();
        acknowledged.insert(key);
        debugLog(QStringLiteral("Vi794 ackRegistes: ok mac=") + mac + QStringLiteral(" -> ") +
                 QString::number(d.senderPort()));
      }
    });
    co_await preciseSleep(window);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Vi794 ackRegistes: ") + QString::fromStdString(e.what()));
  }
  QObject::disconnect(subscription);
  socket->close();
  co_return static_cast<int>(acknowledged.size());
}

QCoro::Task<> Vi794UdpClient::sendSchdReset(QString channelId, QString sessionIp) const {
  const Vi794UdpClient self = *this;
  const Vi794Network& net = self.m_network;
  const QString session = sessionIp.trimmed();
  if (session.isEmpty()) throw net::NetArgumentError("sessionIp required for SCHD RESET");
  if (!Vi794Schd::hasFullMac(channelId))
    throw net::NetArgumentError("SCHD RESET needs a channel id with 12 hex digits, got \"" + channelId.toStdString() +
                                "\"");
  const auto [first, second] = Vi794Schd::buildResetPair(channelId);
  const std::optional<QHostAddress> bind = co_await self.resolveBindAddress();
  const QHostAddress local = bind.value_or(QHostAddress(QHostAddress::AnyIPv4));
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(local, net.schdLocalPort, kVi794BindMode))
    throw net::NetStateError("SCHD bind " + local.toString().toStdString() + ":" + std::to_string(net.schdLocalPort) +
                             ": " + socket->errorString().toStdString());
  const QHostAddress to = net::parseAddressOrThrow(session);
  if (net::isUnroutableAddress(to) || net::isUnroutableHostText(session))
    throw net::NetStateError("SCHD refusing unroutable address \"" + session.toStdString() + "\"");
  const QString via = bind ? bind->toString() : QStringLiteral("any");
  for (const QByteArray& packet : {first, second}) {
    const qint64 sent = socket->writeDatagram(packet, to, net.schdPort);
    const QString where = to.toString() + QLatin1Char(':') + QString::number(net.schdPort);
    if (sent < packet.size())
      throw net::NetStateError("SCHD short send (" + std::to_string(sent) + " of " + std::to_string(packet.size()) +
                               ") to " + where.toStdString());
    debugLog(QStringLiteral("Vi794 SCHD opcode=0x") +
             QString::number(static_cast<quint8>(packet[Vi794Schd::kOpcodeOffset]), 16) + QStringLiteral(" -> ") +
             where + QStringLiteral(" via ") + via);
    co_await preciseSleep(net.schdGap);
  }
  socket->close();
}

QCoro::Task<bool> Vi794UdpClient::pingReachable(QString host, std::chrono::milliseconds timeout) const {
  using namespace std::chrono;
  const QString target = host;
  if (!vi794PingHostAllowed(target)) co_return false;
  // The ping gets the checked address, not the name, so it cannot resolve the
  // name to this machine on its own.
  const std::optional<QHostAddress> address = co_await net::lookupFirstAddress(target, timeout);
  if (!address || net::isUnroutableAddress(*address)) co_return false;
  // No platform echo service here: the system ping, in this platform's syntax
  // (one request, reply time-out in seconds, fractions allowed).
  const qint64 ms = std::max<qint64>(0, timeout.count());
  QProcess process;
  process.setProgram(QStringLiteral("ping"));
  process.setArguments({QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                        QString::number(static_cast<double>(std::max<qint64>(ms, 1)) / 1000.0, 'f', 3),
                        QStringLiteral("--"), address->toString()});
  process.start();
  const milliseconds limit(ms + 1000);
  const bool started = co_await qCoro(process).waitForStarted(limit);
  if (!started) co_return false;
  const bool finished = co_await qCoro(process).waitForFinished(limit);
  if (!finished) {
    process.kill();
    process.waitForFinished(200);
    co_return false;
  }
  const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()) + QLatin1Char('\n') +
                         QString::fromLocal8Bit(process.readAllStandardError());
  co_return pingExeLooksReachable(output);
}

}  // namespace brelo
