#include "fakes/lanset_unit_fake.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace brelo::test {

LansetUnitFake::LansetUnitFake(const QStringList& addresses, int units, quint16 port, QObject* parent)
    : DeviceFake(addresses, std::nullopt, parent), m_port(port) {
  for (int i = 0; i < units; ++i) {
    m_units.push_back(Unit{});
    m_at[addresses.at(i)] = i;
  }
}

LansetUnitFake::~LansetUnitFake() = default;

int LansetUnitFake::unitAt(const QString& address) const {
  const auto it = m_at.find(address);
  return it == m_at.end() ? -1 : it->second;
}

void LansetUnitFake::placeUnit(int unit, const QString& address) {
  for (auto it = m_at.begin(); it != m_at.end();) it = it->second == unit ? m_at.erase(it) : std::next(it);
  if (!address.isEmpty()) m_at[address] = unit;
}

bool LansetUnitFake::listen() {
  for (int i = 0; i < unitCount(); ++i) {
    auto server = std::make_unique<QTcpServer>();
    const QString at = address(i);
    if (!server->listen(QHostAddress(at), m_port)) return false;
    QTcpServer* s = server.get();
    connect(s, &QTcpServer::newConnection, this, [this, s, at, i] {
      while (QTcpSocket* c = s->nextPendingConnection()) {
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(c, &QTcpSocket::readyRead, this, [this, c, buffer, at, i] {
          *buffer += c->readAll();
          const qsizetype end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QByteArray head = buffer->left(end);
          qsizetype length = 0;
          for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
          if (buffer->size() < end + 4 + length) return;
          const QByteArray body = buffer->mid(end + 4, length);
          buffer->clear();
          handle(at, i, c, head, body);
        });
      }
    });
    m_servers.push_back(std::move(server));
  }
  return true;
}

QByteArray LansetUnitFake::page(int i, const QString& address) const {
  const Unit& u = m_units.at(static_cast<size_t>(i));
  const bool quoted = u.page == PageStyle::quoted;
  const auto field = [quoted](const char* name, const QString& value) {
    const QByteArray v = quoted ? "\"" + value.toLatin1() + "\"" : value.toLatin1();
    return QByteArray("<input type=text name=") + name + " value=" + v + " size=17>\n";
  };
  QByteArray html = "<html><body><form action=/tgi/lanset.tgi method=post>\n";
  html += field("IP", address);
  html += field("MK", u.netmask);
  if (u.page != PageStyle::noMac) html += field("MA", u.mac);
  html += "</form></body></html>\n";
  return html;
}

void LansetUnitFake::handle(const QString& address, int addressIndex, QTcpSocket* socket, const QByteArray& head, const QByteArray& body) {
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  Request r;
  r.address = address;
  r.from = QHostAddress(socket->peerAddress().toIPv4Address()).toString();
  r.method = requestLine.value(0);
  r.path = requestLine.value(1);
  r.body = body;
  for (const QByteArray& line : lines)
    if (line.toLower().startsWith("content-type:")) r.contentType = line.mid(13).trimmed();
  m_requests << r;
  const int i = unitAt(address);
  if (i < 0 || admit(addressIndex, QString::fromLatin1(r.method + ' ' + r.path), body) != FakeOutcome::answered) {
    socket->abort();
    return;
  }
  Unit& u = unit(i);
  int status = 200;
  QByteArray answer;
  if (r.method == "GET" && r.path == "/lanset.htm") {
    answer = page(i, address);
  } else if (r.method == "POST" && r.path == "/tgi/lanset.tgi") {
    status = u.applyStatus;
    answer = u.applyBody;
    if (status == 200 && answer.toLower().contains("wait")) {
      const QUrlQuery form(QString::fromLatin1(body));
      const QString newIp = form.queryItemValue(QStringLiteral("IP"));
      const QString mac = form.queryItemValue(QStringLiteral("MA"));
      const QString mask = form.queryItemValue(QStringLiteral("MK"));
      placeUnit(i, QString());
      QTimer::singleShot(u.moveDelay, this, [this, i, newIp, mac, mask] {
        unit(i).mac = mac;
        unit(i).netmask = mask;
        placeUnit(i, newIp);
        Q_EMIT unitMoved(i, newIp);
      });
    }
  } else if (r.method == "POST" && r.path == "/tgi/restart.tgi") {
    ++u.restarts;
    answer = "OK";
  } else {
    status = 404;
    answer = "not found";
  }
  const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
  socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/html\r\nContent-Length: " +
                QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
  socket->disconnectFromHost();
}

}  // namespace brelo::test
