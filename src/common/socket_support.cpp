#include "common/socket_support.h"

#include "common/async/async_latch.h"
#include "common/common_func.h"
#include "common/link_notes.h"

#include <QAbstractSocket>
#include <QHostInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include "common/async/precise_timer.h"
#endif

namespace brelo::net {

bool checkIp(const QString& text) { return brelo::checkIp(text); }

bool isUnroutableHostText(const QString& text) {
  if (text.isEmpty()) return false;
  if (text == QLatin1String(kDemoAddress) || text == QLatin1String(kNoAddress)) return true;
  // QHostAddress and the resolver both skip white space, so "1.2.3.4\n" and
  // "1. 2.3.4" would reach a connect as an address no check saw.
  for (const QChar c : text) {
    if (c.isSpace() || c.category() == QChar::Other_Control) return true;
  }
  static const QRegularExpression zeroQuad(QStringLiteral("^0+\\.0+\\.0+\\.0+\\z"));
  if (zeroQuad.match(text).hasMatch()) return true;
  QString literal = text;
  if (literal.size() >= 2 && literal.startsWith(QLatin1Char('[')) && literal.endsWith(QLatin1Char(']')))
    literal = literal.mid(1, literal.size() - 2);
  // Parsing also folds the short and numeric IPv4 forms ("0", "0x0", "0.0").
  QHostAddress address;
  if (address.setAddress(literal)) return isUnroutableAddress(address);
  return false;
}

bool isUnroutableAddress(const QHostAddress& address) {
  if (address.isNull()) return true;
  if (address.protocol() == QAbstractSocket::IPv4Protocol) return address.toIPv4Address() == 0;
  const Q_IPV6ADDR a = address.toIPv6Address();
  bool zeroPrefix = true;
  for (int i = 0; i < 10; ++i) zeroPrefix = zeroPrefix && a[i] == 0;
  const bool zeroTail = a[12] == 0 && a[13] == 0 && a[14] == 0 && a[15] == 0;
  if (!zeroPrefix || !zeroTail) return false;
  // "::" itself, or the IPv4-mapped 0.0.0.0.
  return (a[10] == 0 && a[11] == 0) || (a[10] == 0xff && a[11] == 0xff);
}

QHostAddress parseAddressOrThrow(const QString& text) {
  QHostAddress address;
  if (!address.setAddress(text.trimmed()))
    throw AddressParseError("Invalid IP address: \"" + text.toStdString() + "\"");
  return address;
}

void setBroadcastPermission(QAbstractSocket* socket, bool on) {
#ifdef Q_OS_UNIX
  const qintptr fd = socket->socketDescriptor();
  if (fd < 0) return;
  const int value = on ? 1 : 0;
  ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_BROADCAST, &value, sizeof(value));
#else
  Q_UNUSED(socket);
  Q_UNUSED(on);
#endif
}

QCoro::Task<bool> connectWithin(QTcpSocket* socket, QHostAddress address, quint16 port,
                                std::chrono::milliseconds timeout, QString* error, LinkFailure* why) {
  AsyncLatch gate;
  bool connected = false;
  bool timedOut = false;
  QString failure;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    if (gate.isOpen()) return;
    timedOut = true;
    failure = QStringLiteral("connect timed out after %1 ms").arg(timeout.count());
    gate.open();
  });
  const auto onConnected = QObject::connect(socket, &QAbstractSocket::connected, &timer, [&] {
    if (gate.isOpen()) return;
    connected = true;
    gate.open();
  });
  const auto onError = QObject::connect(socket, &QAbstractSocket::errorOccurred, &timer, [&] {
    if (gate.isOpen()) return;
    failure = socket->errorString();
    gate.open();
  });
  timer.start(timeout);
  socket->connectToHost(address, port);
  co_await gate.wait();
  timer.stop();
  QObject::disconnect(onConnected);
  QObject::disconnect(onError);
  if (connected) LinkEvents::noteOpened(address.toString());
  if (!connected) {
    // The open flow and Test read this to say what happened.
    const LinkFailure failed = connectFailureOf(socket->error(), timedOut);
    LinkNotes::note(address.toString(), failed);
    if (error) *error = failure;
    if (why) *why = failed;
  }
  co_return connected;
}

QCoro::Task<bool> closeWithin(QAbstractSocket* socket, std::chrono::milliseconds timeout) {
  if (socket->state() == QAbstractSocket::UnconnectedState) co_return true;
  AsyncLatch gate;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] { gate.open(); });
  const auto onDone = QObject::connect(socket, &QAbstractSocket::disconnected, &timer, [&] { gate.open(); });
  const auto onState = QObject::connect(socket, &QAbstractSocket::stateChanged, &timer,
                                        [&](QAbstractSocket::SocketState s) {
                                          if (s == QAbstractSocket::UnconnectedState) gate.open();
                                        });
  timer.start(timeout);
  socket->disconnectFromHost();
  if (socket->state() == QAbstractSocket::UnconnectedState) gate.open();
  co_await gate.wait();
  timer.stop();
  QObject::disconnect(onDone);
  QObject::disconnect(onState);
  if (socket->state() == QAbstractSocket::UnconnectedState) co_return true;
  socket->abort();
  co_return false;
}

namespace {

// Every address a name resolves to; absent on failure or time-out.
QCoro::Task<std::optional<QList<QHostAddress>>> lookupAllAddresses(QString host, std::chrono::milliseconds timeout) {
  AsyncLatch gate;
  std::optional<QList<QHostAddress>> found;
  QObject context;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] { gate.open(); });
  const int id = QHostInfo::lookupHost(host, &context, [&](const QHostInfo& info) {
    if (gate.isOpen()) return;
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty()) found = info.addresses();
    gate.open();
  });
  timer.start(timeout);
  co_await gate.wait();
  if (!found) QHostInfo::abortHostLookup(id);
  co_return found;
}

bool anyUnroutable(const QList<QHostAddress>& addresses) {
  return std::any_of(addresses.begin(), addresses.end(), [](const QHostAddress& a) { return isUnroutableAddress(a); });
}

}  // namespace

QCoro::Task<std::optional<QHostAddress>> lookupFirstAddress(QString host, std::chrono::milliseconds timeout) {
  if (isUnroutableHostText(host)) co_return QHostAddress();
  QHostAddress direct;
  if (direct.setAddress(host)) co_return direct;
  if (host.isEmpty()) co_return std::nullopt;
  const std::optional<QList<QHostAddress>> found = co_await lookupAllAddresses(host, timeout);
  if (!found) co_return std::nullopt;
  // One any-address among the results is enough: a client may try them all.
  if (anyUnroutable(*found)) co_return QHostAddress();
  co_return found->first();
}

QCoro::Task<bool> resolvesToUnroutable(QString host, std::chrono::milliseconds timeout) {
  if (host.isEmpty()) co_return false;
  if (isUnroutableHostText(host)) co_return true;
  QString literal = host;
  if (literal.startsWith(QLatin1Char('[')) && literal.endsWith(QLatin1Char(']'))) literal = literal.mid(1, literal.size() - 2);
  QHostAddress direct;
  if (direct.setAddress(literal)) co_return isUnroutableAddress(direct);
  const std::optional<QList<QHostAddress>> found = co_await lookupAllAddresses(host, timeout);
  co_return found && anyUnroutable(*found);
}

int transmissionWaitMs(qsizetype payloadBytes, int minMs, int maxMs) {
  const qsizetype up = (payloadBytes + 99) / 100;
  return static_cast<int>(std::clamp<qsizetype>(up, minMs, std::max(minMs, maxMs)));
}

QCoro::Task<> yieldToEventLoop() {
  AsyncLatch gate;
  QObject context;
  QTimer::singleShot(0, &context, [&gate] { gate.open(); });
  co_await gate.wait();
}

}  // namespace brelo::net
