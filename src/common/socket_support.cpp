#include "common/socket_support.h"

#include "common/common_func.h"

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
  const QString t = text.trimmed();
  static const QRegularExpression zeroQuad(QStringLiteral("^0+\\.0+\\.0+\\.0+$"));
  if (zeroQuad.match(t).hasMatch()) return true;
  QHostAddress address;
  if (address.setAddress(t)) return isUnroutableAddress(address);
  return false;
}

bool isUnroutableAddress(const QHostAddress& address) {
  if (address.isNull()) return true;
  bool ok = false;
  const quint32 v4 = address.toIPv4Address(&ok);
  if (ok) return v4 == 0;
  return address == QHostAddress(QHostAddress::AnyIPv6) || address == QHostAddress(QHostAddress::Any);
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

void SettleGate::settle() {
  if (m_settled) return;
  m_settled = true;
  if (!m_waiter) return;
  auto waiter = std::exchange(m_waiter, {});
  QMetaObject::invokeMethod(&m_context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<bool> connectWithin(QTcpSocket* socket, QHostAddress address, quint16 port,
                                std::chrono::milliseconds timeout, QString* error) {
  SettleGate gate;
  bool connected = false;
  QString failure;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    if (gate.isSettled()) return;
    failure = QStringLiteral("connect timed out after %1 ms").arg(timeout.count());
    gate.settle();
  });
  const auto onConnected = QObject::connect(socket, &QAbstractSocket::connected, &timer, [&] {
    if (gate.isSettled()) return;
    connected = true;
    gate.settle();
  });
  const auto onError = QObject::connect(socket, &QAbstractSocket::errorOccurred, &timer, [&] {
    if (gate.isSettled()) return;
    failure = socket->errorString();
    gate.settle();
  });
  timer.start(timeout);
  socket->connectToHost(address, port);
  co_await gate.wait();
  timer.stop();
  QObject::disconnect(onConnected);
  QObject::disconnect(onError);
  if (!connected && error) *error = failure;
  co_return connected;
}

QCoro::Task<bool> closeWithin(QAbstractSocket* socket, std::chrono::milliseconds timeout) {
  if (socket->state() == QAbstractSocket::UnconnectedState) co_return true;
  SettleGate gate;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] { gate.settle(); });
  const auto onDone = QObject::connect(socket, &QAbstractSocket::disconnected, &timer, [&] { gate.settle(); });
  const auto onState = QObject::connect(socket, &QAbstractSocket::stateChanged, &timer,
                                        [&](QAbstractSocket::SocketState s) {
                                          if (s == QAbstractSocket::UnconnectedState) gate.settle();
                                        });
  timer.start(timeout);
  socket->disconnectFromHost();
  if (socket->state() == QAbstractSocket::UnconnectedState) gate.settle();
  co_await gate.wait();
  timer.stop();
  QObject::disconnect(onDone);
  QObject::disconnect(onState);
  if (socket->state() == QAbstractSocket::UnconnectedState) co_return true;
  socket->abort();
  co_return false;
}

QCoro::Task<std::optional<QHostAddress>> lookupFirstAddress(QString host, std::chrono::milliseconds timeout) {
  QHostAddress direct;
  if (direct.setAddress(host)) co_return direct;
  if (host.isEmpty()) co_return std::nullopt;
  SettleGate gate;
  std::optional<QHostAddress> found;
  QObject context;
  PreciseTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] { gate.settle(); });
  const int id = QHostInfo::lookupHost(host, &context, [&](const QHostInfo& info) {
    if (gate.isSettled()) return;
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty()) found = info.addresses().first();
    gate.settle();
  });
  timer.start(timeout);
  co_await gate.wait();
  if (!found) QHostInfo::abortHostLookup(id);
  co_return found;
}

int transmissionWaitMs(qsizetype payloadBytes, int minMs, int maxMs) {
  const qsizetype up = (payloadBytes + 99) / 100;
  return static_cast<int>(std::clamp<qsizetype>(up, minMs, std::max(minMs, maxMs)));
}

QCoro::Task<> yieldToEventLoop() {
  SettleGate gate;
  QObject context;
  QTimer::singleShot(0, &context, [&gate] { gate.settle(); });
  co_await gate.wait();
}

}  // namespace brelo::net
