#include "feature/devices/remotes/discovery/remote_ssdp_client.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <QMap>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QUrl>

#include "common/async/precise_timer.h"

namespace brelo {

namespace {

constexpr char kSsdpHostLine[] = "HOST: 239.255.255.250:1900";
constexpr int kMx = 2;
constexpr int kSsdpMulticastHops = 2;

std::runtime_error socketError(const char* what, const QUdpSocket& socket) {
  return std::runtime_error(std::string("SSDP search: ") + what + ": " + socket.errorString().toStdString());
}

}  // namespace

QByteArray RemoteSsdpClient::buildRequest(const QString& searchTarget) {
  const QString text = QStringLiteral("M-SEARCH * HTTP/1.1\r\n") + QLatin1String(kSsdpHostLine) +
                       QStringLiteral("\r\nMAN: \"ssdp:discover\"\r\nST: ") + searchTarget +
                       QStringLiteral("\r\nMX: ") + QString::number(kMx) + QStringLiteral("\r\n\r\n");
  return text.toUtf8();
}

std::optional<QString> RemoteSsdpClient::headerValue(const QString& text, const QString& name) {
  const QString prefix = name.toLower() + QLatin1Char(':');
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace()) ++i;
    const QString rest = line.mid(i);
    if (rest.toLower().startsWith(prefix)) return rest.mid(prefix.size()).trimmed();
  }
  return std::nullopt;
}

std::optional<SsdpReply> RemoteSsdpClient::parseReply(const QString& text, int defaultPort) {
  const std::optional<QString> location = headerValue(text, QStringLiteral("LOCATION"));
  if (!location || location->trimmed().isEmpty()) return std::nullopt;
  const QString trimmed = location->trimmed();
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  SsdpReply r;
  r.host = url.host();
  r.port = url.port(-1) >= 0 ? url.port() : defaultPort;
  r.location = trimmed;
  r.server = headerValue(text, QStringLiteral("SERVER"));
  r.usn = headerValue(text, QStringLiteral("USN"));
  r.st = headerValue(text, QStringLiteral("ST"));
  return r;
}

QCoro::Task<QList<SsdpReply>> RemoteSsdpClient::search(Accept accept, int defaultPort, QStringList searchTargets) const {
  const RemoteSsdpTarget target = m_target;
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(target.bindAddress, 0, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
    throw socketError("bind failed", *socket);
  socket->setSocketOption(QAbstractSocket::MulticastTtlOption, kSsdpMulticastHops);

  QMap<QString, SsdpReply> held;
  QUdpSocket* s = socket.get();
  QObject::connect(s, &QUdpSocket::readyRead, s, [s, &held, &accept, defaultPort] {
    while (s->hasPendingDatagrams()) {
      const QNetworkDatagram d = s->receiveDatagram();
      const std::optional<SsdpReply> reply = parseReply(QString::fromUtf8(d.data()), defaultPort);
      if (!reply || held.contains(reply->host)) continue;
      if (accept && !accept(*reply)) continue;
      held.insert(reply->host, *reply);
    }
  });

  for (const QString& st : searchTargets) {
    const QByteArray request = buildRequest(st);
    for (int round = 0; round < 2; ++round) {
      if (s->writeDatagram(request, target.group, target.port) < 0) throw socketError("send failed", *s);
      co_await preciseSleep(round == 0 ? target.resendGap : target.afterGap);
    }
  }
  co_await preciseSleep(target.window);
  QObject::disconnect(s, nullptr, s, nullptr);
  s->close();
  // QMap keeps its keys in code-unit order, the order of the result.
  co_return held.values();
}

}  // namespace brelo
