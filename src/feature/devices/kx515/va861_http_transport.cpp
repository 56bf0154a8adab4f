#include "feature/devices/kx515/va861_http_transport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QCoroProcess>

#include "common/async/precise_timer.h"

namespace brelo::kx515 {

namespace {

constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;

std::optional<QStringList>& addressOverride() {
  static std::optional<QStringList> a;
  return a;
}

// A dotted IPv4 address written exactly as Qt writes it back (no short
// forms, no names, nothing a command could read as an option).
bool va861IsDottedIpv4(const QString& text) {
  QHostAddress a;
  return a.setAddress(text) && a.protocol() == QAbstractSocket::IPv4Protocol && a.toString() == text;
}

QStringList localAddresses() {
  if (addressOverride()) return *addressOverride();
  QStringList out;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) out.append(a.toString());
  return out;
}

// Waits for `signal` of the socket, or for an error or close, until the deadline.
template <typename Signal>
QCoro::Task<bool> va861Await(QTcpSocket* socket, Signal signal, std::chrono::milliseconds left) {
  if (left.count() <= 0) co_return false;
  precise_detail::WaitRace race(left);
  QObject::connect(socket, signal, &race, [r = &race] { r->settle(true); });
  QObject::connect(socket, &QAbstractSocket::errorOccurred, &race, [r = &race] { r->settle(false); });
  QObject::connect(socket, &QAbstractSocket::disconnected, &race, [r = &race] { r->settle(false); });
  const bool fired = co_await race;
  co_return fired;
}

struct Parsed {
  bool complete = false;
  Va861HttpResponse response;
};

// Parses what arrived; complete when the body is whole (or the peer closed).
Parsed va861Parse(const QByteArray& data, bool closed) {
  Parsed p;
  const qsizetype headEnd = data.indexOf("\r\n\r\n");
  if (headEnd < 0) return p;
  const QList<QByteArray> lines = data.left(headEnd).split('\n');
  const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
  if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/")) throw Va861HttpError("malformed HTTP status line");
  bool ok = false;
  p.response.status = statusLine[1].toInt(&ok);
  if (!ok) throw Va861HttpError("malformed HTTP status line");
  std::optional<qsizetype> length;
  bool chunked = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") length = value.toLongLong();
    if (name == "transfer-encoding" && value.toLower().contains("chunked")) chunked = true;
  }
  const QByteArray rest = data.mid(headEnd + 4);
  if (chunked) {
    QByteArray body;
    qsizetype at = 0;
    while (true) {
      const qsizetype lineEnd = rest.indexOf("\r\n", at);
      if (lineEnd < 0) return p;
      const qsizetype size = rest.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
      if (!ok) throw Va861HttpError("malformed chunked body");
      if (size == 0) break;
      if (rest.size() < lineEnd + 2 + size) return p;
      body += rest.mid(lineEnd + 2, size);
      at = lineEnd + 2 + size + 2;
    }
    p.response.body = body;
    p.complete = true;
    return p;
  }
  if (length) {
    if (rest.size() < *length) return p;
    p.response.body = rest.left(*length);
    p.complete = true;
    return p;
  }
  p.response.body = rest;
  p.complete = closed;
  return p;
}

}  // namespace

void Va861Transport::setLocalAddressesForTests(std::optional<QStringList> addresses) {
  addressOverride() = std::move(addresses);
}

std::optional<QString> Va861Transport::localAddressForTargetSubnet(const QString& host) {
  const QStringList parts = host.split(QLatin1Char('.'));
  if (parts.size() != 4) return std::nullopt;
  const QString prefix = parts.mid(0, 3).join(QLatin1Char('.')) + QLatin1Char('.');
  for (const QString& a : localAddresses())
    if (a.startsWith(prefix)) return a;
  return std::nullopt;
}

QCoro::Task<Va861HttpResponse> Va861Transport::request(QByteArray method, QString host, quint16 port, QByteArray path,
                                                       QByteArray body, QByteArray contentType,
                                                       std::chrono::milliseconds timeout) {
  using namespace std::chrono;
  // Only a checked address: the host comes from a stored job.
  if (!va861IsDottedIpv4(host)) throw Va861HttpError("not an IPv4 address: " + host.toStdString());
  QElapsedTimer clock;
  clock.start();
  const auto left = [&] { return timeout - milliseconds(clock.elapsed()); };
  auto socket = std::make_unique<QTcpSocket>();
  if (const std::optional<QString> local = localAddressForTargetSubnet(host)) {
    if (!socket->bind(QHostAddress(*local), 0))
      throw Va861HttpError("bind " + local->toStdString() + ": " + socket->errorString().toStdString());
  }
  socket->connectToHost(QHostAddress(host), port);
  bool connected = socket->state() == QAbstractSocket::ConnectedState;
  if (!connected) {
    const milliseconds connectLeft = left();
    connected = co_await va861Await(socket.get(), &QTcpSocket::connected, connectLeft);
  }
  if (!connected) {
    const std::string why = socket->error() == QAbstractSocket::UnknownSocketError ? "connect timed out"
                                                                                   : socket->errorString().toStdString();
    throw Va861HttpError(why);
  }
  QByteArray head = method + ' ' + path + " HTTP/1.1\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n";
  if (method == "POST") {
    head += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
  }
  head += "\r\n";
  socket->write(head + body);
  QByteArray received;
  while (true) {
    received += socket->readAll();
    // The units' pages are a few kilobytes; anything far larger is not one.
    if (received.size() > kMaxAnswerBytes) throw Va861HttpError("answer too large");
    const bool closed = socket->state() != QAbstractSocket::ConnectedState;
    const Parsed parsed = va861Parse(received, closed);
    if (parsed.complete) {
      socket->abort();
      co_return parsed.response;
    }
    if (closed) throw Va861HttpError(received.isEmpty() ? "connection closed without an answer" : "answer cut short");
    const milliseconds readLeft = left();
    const bool more = co_await va861Await(socket.get(), &QIODevice::readyRead, readLeft);
    if (!more && socket->bytesAvailable() == 0 && socket->state() == QAbstractSocket::ConnectedState)
      throw Va861HttpError("read timed out");
  }
}

QCoro::Task<bool> Va861Transport::ping(QString ip) {
  using namespace std::chrono;
  if (!va861IsDottedIpv4(ip)) co_return false;
  QProcess process;
  process.setProgram(QStringLiteral("ping"));
  process.setArguments({QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
                        QStringLiteral("--"), ip});
  process.start();
  const bool started = co_await qCoro(process).waitForStarted(milliseconds(2000));
  if (started) {
    const bool finished = co_await qCoro(process).waitForFinished(milliseconds(2000));
    if (!finished) {
      process.kill();
      process.waitForFinished(200);
      co_return false;
    }
    if (process.exitCode() != 0) co_return false;
    const QString out = (QString::fromLocal8Bit(process.readAllStandardOutput()) + QLatin1Char('\n') +
                         QString::fromLocal8Bit(process.readAllStandardError()))
                            .toLower();
    co_return out.contains(QLatin1String("ttl="));
  }
  // No ping on this machine: any of the usual TCP ports answering will do.
  for (quint16 port : {quint16(80), quint16(443), quint16(8080)}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(ip), port);
    const milliseconds connectWait(1000);
    const bool up = co_await va861Await(&socket, &QTcpSocket::connected, connectWait);
    socket.abort();
    if (up) co_return true;
  }
  co_return false;
}

}  // namespace brelo::kx515
