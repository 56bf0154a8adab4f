#include "feature/devices/remotes/tcl/tcl_lan_discovery.h"

#include <chrono>
#include <memory>

#include <QDateTime>
#include <QNetworkDatagram>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUdpSocket>

#include "common/async/precise_timer.h"
#include "common/socket_support.h"
#include "feature/devices/remotes/tcl/constants.h"

namespace brelo {

namespace {

QString fieldAt(const QStringList& f, int oneBased) { return f.size() >= oneBased ? f[oneBased - 1] : QString(); }

struct Collected {
  QList<TclDiscoveredTv> inOrder;
  void add(const TclDiscoveredTv& tv) {
    for (TclDiscoveredTv& old : inOrder)
      if (old.address == tv.address) {
        old = tv;
        return;
      }
    inOrder << tv;
  }
};

// One listening round on a bound socket: send, then collect for `window`.
QCoro::Task<void> collect(QUdpSocket* socket, const QByteArray& request, const QHostAddress& target, quint16 port,
                          std::chrono::milliseconds window, std::shared_ptr<Collected> out) {
  QObject::connect(socket, &QUdpSocket::readyRead, socket, [socket, out] {
    while (socket->hasPendingDatagrams()) {
      const QNetworkDatagram d = socket->receiveDatagram();
      QHostAddress from = d.senderAddress();
      bool ok = false;
      const quint32 v4 = from.toIPv4Address(&ok);
      const QString sender = ok ? QHostAddress(v4).toString() : from.toString();
      if (const std::optional<TclDiscoveredTv> tv = TclLanBroadcastDiscovery::parseReply(d.data(), sender)) out->add(*tv);
    }
  });
  socket->writeDatagram(request, target, port);  // a failed send is ignored
  co_await preciseSleep(window);
}

}  // namespace

QString TclLanBroadcastDiscovery::requestToken() {
  QString token;
  for (int i = 0; i < 8; ++i) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000;
    token += QString::number(micros + i, 16);
  }
  return token;
}

QByteArray TclLanBroadcastDiscovery::buildDiscoverPacket(const QString& token) {
  const QString name = QString::fromLatin1(tcl_words::kClientName);
  const QString text = QStringLiteral("1:") + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char(':') +
                       name + QStringLiteral(":PHONE:1:") + name + QLatin1Char(':') + token + QStringLiteral(":0:0");
  return text.toLatin1() + '\0';
}

std::optional<TclDiscoveredTv> TclLanBroadcastDiscovery::parseReply(const QByteArray& bytes, const QString& sender) {
  static const QRegularExpression colon(QStringLiteral("&#058([0-9A-Fa-f]+)"));
  QString text = QString::fromLatin1(bytes);
  text.remove(QChar(0));
  text = text.trimmed();
  const QStringList f = text.split(QLatin1Char(':'));
  if (f.size() < 4 || f[3] != QLatin1String("TV")) return std::nullopt;
  TclDiscoveredTv tv;
  tv.address = sender;
  QString name = fieldAt(f, 6).trimmed();
  if (name.isEmpty()) name = fieldAt(f, 3).trimmed();
  if (!name.isEmpty()) tv.name = name;
  if (f.size() >= 9) {
    QString mac = f[8];
    mac.replace(colon, QStringLiteral(":\\1"));
    mac = mac.trimmed().toLower();
    if (!mac.isEmpty()) tv.macAddress = mac;
  }
  return tv;
}

QCoro::Task<QList<TclDiscoveredTv>> TclLanBroadcastDiscovery::discover() {
  const QByteArray request = buildDiscoverPacket(requestToken());
  auto found = std::make_shared<Collected>();
  const Options o = m_options;
  {
    QUdpSocket socket;
    const bool bound = socket.bind(o.bindAddress, o.port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    if (bound) {
      net::setBroadcastPermission(&socket, true);
      co_await collect(&socket, request, o.target, o.port, o.window, found);
      socket.close();
      co_return found->inOrder;
    }
  }
  // The port is taken (another search, another program): listen on any port.
  QUdpSocket fallback;
  if (fallback.bind(o.bindAddress, 0)) {
    net::setBroadcastPermission(&fallback, true);
    co_await collect(&fallback, request, o.target, o.port, o.window, found);
  }
  fallback.close();
  co_return found->inOrder;
}

QCoro::Task<bool> TclLanBroadcastDiscovery::probeControlPort(QString address, int port,
                                                             std::chrono::milliseconds timeout) {
  const QHostAddress host(address);
  if (host.isNull() || port <= 0 || port > 65535) co_return false;
  QTcpSocket socket;
  QString error;
  const bool open = co_await net::connectWithin(&socket, host, quint16(port), timeout, &error);
  socket.abort();
  co_return open;
}

}  // namespace brelo
