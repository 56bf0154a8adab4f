#include "common/udp.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace {

constexpr auto kUdpBindMode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

bool udpIsBlank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

// The destination of a send: the broadcast address, or the first lookup
// result of the host. Raises NetStateError when there is none or when it is
// the any-address.
QCoro::Task<QHostAddress> udpDestination(bool broadcast, QString host, QString broadcastAddress,
                                         std::chrono::milliseconds lookupTimeout) {
  if (broadcast) co_return QHostAddress(broadcastAddress);
  // A blank host is the broadcast mode; any other host is trimmed, so a
  // command saved as " 10.0.0.5" still goes out. The check looks at the very
  // text the lookup gets: white space inside it is still refused.
  const QString trimmed = host.trimmed();
  if (net::isUnroutableHostText(trimmed))
    throw net::NetStateError("UDP: refusing unroutable host \"" + host.toStdString() + "\"");
  const std::optional<QHostAddress> found = co_await net::lookupFirstAddress(trimmed, lookupTimeout);
  if (!found) throw net::NetStateError("UDP: could not resolve host \"" + host.toStdString() + "\"");
  if (net::isUnroutableAddress(*found))
    throw net::NetStateError("UDP: refusing unroutable host \"" + host.toStdString() + "\"");
  co_return *found;
}

}  // namespace

QCoro::Task<> sendUDP(int port, QByteArray data, QString host, UdpSendOptions options) {
  const bool hasBind = !udpIsBlank(options.bindLocalIp);
  const QHostAddress local = hasBind ? net::parseAddressOrThrow(*options.bindLocalIp) : QHostAddress(QHostAddress::AnyIPv4);
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(local, 0, kUdpBindMode))
    throw net::NetStateError("UDP bind " + local.toString().toStdString() + " failed: " +
                             socket->errorString().toStdString());
  const bool broadcast = host.trimmed().isEmpty();
  net::setBroadcastPermission(socket.get(), broadcast);
  socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 255);
  const QHostAddress destination = co_await udpDestination(broadcast, host, options.broadcastAddress, options.lookupTimeout);
  const qint64 sent = socket->writeDatagram(data, destination, static_cast<quint16>(port));
  const QString where = destination.toString() + QLatin1Char(':') + QString::number(port);
  if (sent < 0) throw net::NetStateError("UDP send to " + where.toStdString() + " failed: " + socket->errorString().toStdString());
  if (sent < data.size())
    throw net::NetStateError("UDP: short send (" + std::to_string(sent) + " of " + std::to_string(data.size()) +
                             " bytes) to " + where.toStdString());
  QString line = QStringLiteral("UDP sent ") + QString::number(data.size()) + QStringLiteral(" bytes to ") + where;
  if (broadcast) line += QStringLiteral(" (broadcast)");
  if (hasBind) line += QStringLiteral(" via ") + *options.bindLocalIp;
  debugLog(line);
  if (options.closeDelay.count() > 0) co_await preciseSleep(options.closeDelay);
  socket->close();
}

QCoro::Task<QList<QByteArray>> sendAndListenUDP(int port, QByteArray data, std::optional<QString> bindLocalIp,
                                                std::chrono::milliseconds listenFor, UdpListenOptions options) {
  const UdpListenOutcome outcome =
      co_await sendAndListenUDPFrom(port, std::move(data), std::move(bindLocalIp), listenFor, std::move(options));
  QList<QByteArray> received;
  received.reserve(outcome.heard.size());
  for (const UdpHeard& h : outcome.heard) received << h.data;
  co_return received;
}

QCoro::Task<UdpListenOutcome> sendAndListenUDPFrom(int port, QByteArray data, std::optional<QString> bindLocalIp,
                                                   std::chrono::milliseconds listenFor, UdpListenOptions options) {
  UdpListenOutcome received;
  auto socket = std::make_unique<QUdpSocket>();
  bool bound = false;
  if (!udpIsBlank(bindLocalIp)) {
    QHostAddress local;
    QString error;
    if (!local.setAddress(bindLocalIp->trimmed())) error = QStringLiteral("not an IP address");
    else if (socket->bind(local, 0, kUdpBindMode)) bound = true;
    else error = socket->errorString();
    if (!bound) {
      debugLog(QStringLiteral("UDP bind ") + *bindLocalIp + QStringLiteral(" failed (") + error +
               QStringLiteral("); falling back to anyIPv4"));
      socket = std::make_unique<QUdpSocket>();
    }
  }
  if (!bound && !socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0, kUdpBindMode)) {
    debugLog(QStringLiteral("Error: UDP bind failed: ") + socket->errorString());
    co_return received;
  }

  QUdpSocket* s = socket.get();
  AsyncLatch windowOver;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QList<QMetaObject::Connection> subscription;
  try {
    const bool broadcast = options.broadcast || !options.host || options.host->trimmed().isEmpty();
    net::setBroadcastPermission(s, broadcast);
    s->setSocketOption(QAbstractSocket::MulticastTtlOption, options.multicastHops);
    const QString host = options.host.value_or(QString());
    const QHostAddress destination =
        co_await udpDestination(broadcast, host, options.broadcastAddress, options.lookupTimeout);
    const QByteArray payload = options.buildSendData ? options.buildSendData(s->localPort()) : data;
    const int sends = std::max(1, options.sendRepeats);
    for (int i = 0; i < sends; ++i) {
      if (i > 0) co_await preciseSleep(options.sendRepeatGap);
      const qint64 sent = s->writeDatagram(payload, destination, static_cast<quint16>(port));
      received.destination = destination;
      if (sent < payload.size()) {
        debugLog(QStringLiteral("UDP short send (") + QString::number(sent) + QStringLiteral(" of ") +
                 QString::number(payload.size()) + QStringLiteral(") to ") + destination.toString() +
                 QLatin1Char(':') + QString::number(port));
      }
    }
    if (listenFor.count() > 0) {
      auto drain = [&] {
        while (s->hasPendingDatagrams()) {
          const QNetworkDatagram d = s->receiveDatagram();
          if (d.isValid() && !windowOver.isOpen())
            received.heard << UdpHeard{d.data(), d.senderAddress(), static_cast<quint16>(d.senderPort())};
        }
      };
      subscription << QObject::connect(s, &QIODevice::readyRead, &timer, drain);
      subscription << QObject::connect(&timer, &QTimer::timeout, &timer, [&] { windowOver.open(); });
      timer.start(listenFor);
      drain();
      co_await windowOver.wait();
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error: ") + QString::fromStdString(e.what()));
  }
  timer.stop();
  for (const auto& c : subscription) QObject::disconnect(c);
  s->close();
  co_return received;
}

}  // namespace brelo
