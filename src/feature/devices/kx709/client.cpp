#include "feature/devices/kx709/client.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QTcpSocket>

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/socket_support.h"

namespace brelo::kx709 {

namespace client_detail {

QString where(const QString& caller, const QString& ip, int port) {
  return caller + QLatin1Char(' ') + ip + QLatin1Char(':') + QString::number(port);
}

}  // namespace client_detail

using namespace client_detail;

QCoro::Task<std::optional<QString>> sendTCP709(QString ip, int port, QByteArray payload, QString caller,
                                               std::chrono::milliseconds timeout, FrameSendTimings timings) {
  if (ip == QLatin1String(kDemoAddress) || !net::checkIp(ip))
    co_return QStringLiteral("sendTCP709: invalid ip ") + ip;
  if (payload.isEmpty()) co_return QStringLiteral("sendTCP709: empty payload");
  auto socket = std::make_unique<QTcpSocket>();
  QString error;
  const QHostAddress target(ip);
  const bool connected = co_await net::connectWithin(socket.get(), target, static_cast<quint16>(port), timeout, &error);
  if (connected) {
    if (socket->write(payload) != payload.size()) {
      error = socket->errorString();
    } else {
      socket->flush();
      co_await preciseSleep(timings.settle);
      if (!co_await net::closeWithin(socket.get(), timings.closeTimeout)) error = QStringLiteral("close timed out");
    }
  }
  if (!connected || !error.isEmpty()) {
    debugLog(where(caller, ip, port) + QStringLiteral(" error: ") + error);
    if (socket->state() != QAbstractSocket::UnconnectedState) co_await net::closeWithin(socket.get(), timings.closeTimeout);
    co_return error;
  }
  debugLog(where(caller, ip, port) + QStringLiteral(" sent ") + payload.toHex(' '));
  co_return std::nullopt;
}

QCoro::Task<TelnetExchange> sendTelnet(QString ip, int port, QByteArray bytes, QString caller,
                                       std::optional<std::chrono::milliseconds> window,
                                       std::function<void(const TelnetAnswer&)> onAnswer, TelnetTimings timings) {
  const std::chrono::milliseconds replyWindow = window.value_or(kTelnetDefaultWindow);
  if (ip == QLatin1String(kDemoAddress)) {
    debugLog(QStringLiteral("demo mode, returning dummy data"));
    co_return TelnetExchange{true, QString::fromLatin1(telnet::kDemo)};
  }
  if (!net::checkIp(ip)) {
    debugLog(where(caller, ip, port) + QStringLiteral(" invalid IP"));
    co_return TelnetExchange{true, QString::fromLatin1(telnet::kInvalidIp)};
  }
  auto socket = std::make_unique<QTcpSocket>();
  QString failure;
  const QHostAddress target(ip);
  const bool connected =
      co_await net::connectWithin(socket.get(), target, static_cast<quint16>(port), timings.connectTimeout, &failure);
  QString result;
  if (connected && socket->write(bytes) != bytes.size()) failure = socket->errorString();
  if (connected && failure.isEmpty()) {
    socket->flush();
    QTcpSocket* s = socket.get();
    AsyncLatch done;
    PreciseTimer quiet;
    quiet.setSingleShot(true);
    PreciseTimer windowTimer;
    windowTimer.setSingleShot(true);
    QByteArray received;
    QString text;
    auto complete = [&](QString value, const QString& line) {
      if (done.isOpen()) return;
      quiet.stop();
      windowTimer.stop();
      if (!line.isEmpty()) debugLog(line);
      result = std::move(value);
      done.open();
    };
    auto allText = [&] { return QString::fromUtf8(received); };
    auto onData = [&] {
      if (done.isOpen()) return;
      const QByteArray chunk = s->readAll();
      if (chunk.isEmpty()) return;
      received += chunk;
      text += QString::fromUtf8(chunk);
      if (const auto answer = parseTelnetAnswer(text)) {
        if (onAnswer) onAnswer(*answer);
        complete(answer->result, QString());
        return;
      }
      quiet.start(timings.quiet);
    };
    auto onEnd = [&] {
      if (s->bytesAvailable() > 0) onData();
      complete(allText(), QStringLiteral("completed by onDone"));
    };
    QList<QMetaObject::Connection> subs;
    subs << QObject::connect(s, &QIODevice::readyRead, &quiet, onData);
    subs << QObject::connect(s, &QAbstractSocket::disconnected, &quiet, onEnd);
    subs << QObject::connect(s, &QAbstractSocket::errorOccurred, &quiet, [&](QAbstractSocket::SocketError e) {
      if (e == QAbstractSocket::RemoteHostClosedError) return onEnd();
      complete(QLatin1String(telnet::kErrorPrefix) + s->errorString(),
               QStringLiteral("completed by onError: ") + s->errorString());
    });
    subs << QObject::connect(&quiet, &QTimer::timeout, &quiet,
                             [&] { complete(allText(), QStringLiteral("completed by buffer timer")); });
    subs << QObject::connect(&windowTimer, &QTimer::timeout, &quiet, [&] {
      debugLog(where(caller, ip, port) + QStringLiteral(" timeout"));
      complete(QString::fromLatin1(telnet::kTimeout),
               QStringLiteral("completer not completed, completing with timeout"));
    });
    windowTimer.start(replyWindow);
    if (s->bytesAvailable() > 0) onData();
    if (s->state() != QAbstractSocket::ConnectedState) onEnd();
    co_await done.wait();
    for (const auto& c : subs) QObject::disconnect(c);
    if (!co_await net::closeWithin(s, timings.closeTimeout)) failure = QStringLiteral("close timed out");
  }
  if (!failure.isEmpty()) {
    debugLog(where(caller, ip, port) + QLatin1Char(' ') + QString::number(bytes.size()) + QStringLiteral(" bytes error: ") +
             failure);
    if (socket->state() != QAbstractSocket::UnconnectedState && !co_await net::closeWithin(socket.get(), timings.closeTimeout))
      debugLog(QStringLiteral("Error during socket close or timeout: ") + socket->errorString());
    co_return TelnetExchange{false, QStringLiteral("Failed to send data after 1 attempts: ") + failure};
  }
  co_return TelnetExchange{true, result};
}

}  // namespace brelo::kx709
