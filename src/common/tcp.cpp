#include "common/tcp.h"

#include <QAbstractSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/oneshot_close.h"
#include "common/socket_support.h"
#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace {

QList<int> tcpChunkToInts(const QByteArray& chunk) {
  QList<int> out;
  out.reserve(chunk.size());
  for (char c : chunk) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Payloads may carry device credentials, so the log carries their size only.
QString tcpPayloadSummary(qsizetype n) { return QString::number(n) + QStringLiteral(" bytes"); }

}  // namespace

QList<int> tcpStatusResult(int code) { return QList<int>{code, code, code, code}; }

bool isTcpStatusResult(const QList<int>& r) {
  if (r.size() != 4 || r[0] != r[1] || r[1] != r[2] || r[2] != r[3]) return false;
  const int c = r[0];
  return c == TcpStatus::kDemo || c == TcpStatus::kInvalidAddress || c == TcpStatus::kNoReply ||
         c == TcpStatus::kError || c == TcpStatus::kClosed;
}

QCoro::Task<QList<int>> sendTCP(QString ipaddr, int port, QByteArray data, TcpSendTimings timings) {
  const QString prefix = QStringLiteral("tcp sendTCP ") + ipaddr + QLatin1Char(' ') + QString::number(port);
  if (ipaddr == QLatin1String(net::kDemoAddress)) co_return tcpStatusResult(TcpStatus::kDemo);
  // checkIp already refuses the no-address marker and 0.0.0.0; the second test
  // keeps it so if the check is ever loosened.
  if (!net::checkIp(ipaddr) || net::isUnroutableHostText(ipaddr)) {
    debugLog(prefix + QStringLiteral(" invalid address"));
    co_return tcpStatusResult(TcpStatus::kInvalidAddress);
  }

  QList<int> result = tcpStatusResult(TcpStatus::kError);
  auto socket = std::make_unique<QTcpSocket>();
  QString connectError;
  // Named locals, not temporaries, in co_await expressions: g++ 12 mishandles the latter.
  const QHostAddress target(ipaddr);
  const bool connected = co_await net::connectWithin(socket.get(), target, static_cast<quint16>(port),
                                                     timings.connectTimeout, &connectError);
  if (!connected) {
    debugLog(prefix + QStringLiteral(" error: ") + tcpPayloadSummary(data.size()) + QStringLiteral(" ") + connectError);
  } else {
    AsyncLatch gate;
    PreciseTimer timer;
    timer.setSingleShot(true);
    QTcpSocket* s = socket.get();
    auto fulfil = [&](QList<int> value, const QString& line) {
      if (gate.isOpen()) return;
      result = std::move(value);
      debugLog(prefix + line);
      gate.open();
    };
    auto onData = [&] {
      if (gate.isOpen()) return;
      const QByteArray chunk = s->readAll();
      if (chunk.isEmpty()) return;
      fulfil(tcpChunkToInts(chunk), QStringLiteral(" event: ") + tcpPayloadSummary(chunk.size()));
    };
    auto onClosed = [&] { fulfil(tcpStatusResult(TcpStatus::kClosed), QStringLiteral(" done")); };
    QList<QMetaObject::Connection> subscription;
    subscription << QObject::connect(s, &QIODevice::readyRead, &timer, onData);
    subscription << QObject::connect(s, &QAbstractSocket::errorOccurred, &timer,
                                     [&](QAbstractSocket::SocketError e) {
                                       // A peer close arrives as an error first; it is the stream's end.
                                       if (e == QAbstractSocket::RemoteHostClosedError) {
                                         if (s->bytesAvailable() > 0) onData();
                                         onClosed();
                                         return;
                                       }
                                       fulfil(tcpStatusResult(TcpStatus::kError),
                                              QStringLiteral(" error: ") + s->errorString());
                                     });
    subscription << QObject::connect(s, &QAbstractSocket::disconnected, &timer, [&] {
      if (s->bytesAvailable() > 0) onData();
      onClosed();
    });
    subscription << QObject::connect(&timer, &QTimer::timeout, &timer,
                                     [&] { fulfil(tcpStatusResult(TcpStatus::kNoReply), QStringLiteral(" timeout")); });
    // Data that came with the connect (a greeting) is the first chunk.
    if (s->bytesAvailable() > 0) onData();
    if (!gate.isOpen()) {
      if (s->state() != QAbstractSocket::ConnectedState) {
        onClosed();
      } else if (s->write(data) != data.size()) {
        fulfil(tcpStatusResult(TcpStatus::kError),
               QStringLiteral(" error: ") + tcpPayloadSummary(data.size()) + QStringLiteral(" ") + s->errorString());
      } else {
        s->flush();
        timer.start(timings.replyTimeout);
      }
    }
    co_await gate.wait();
    timer.stop();
    for (const auto& c : subscription) QObject::disconnect(c);
  }
  if (!co_await net::closeWithin(socket.get(), timings.closeTimeout)) {
    debugLog(prefix + QStringLiteral(" Error during socket close or timeout: ") + socket->errorString());
  }
  socket.reset();
  co_await net::yieldToEventLoop();
  co_return result;
}

QCoro::Task<> sendTCPOneshot(QString host, int port, QByteArray data, TcpOneshotTimings timings) {
  co_await sendTCPOneshotReporting(std::move(host), port, std::move(data), timings);
}

QCoro::Task<std::optional<QString>> sendTCPOneshotReporting(QString host, int port, QByteArray data,
                                                            TcpOneshotTimings timings) {
  const QString prefix = QStringLiteral("tcp sendTCPOneshot TcpTransportProfile ") + host + QLatin1Char(':') +
                         QString::number(port);
  if (host == QLatin1String(net::kDemoAddress)) {
    debugLog(prefix + QStringLiteral(": Skipping test IP"));
    co_return std::nullopt;
  }
  if (!net::checkIp(host) || net::isUnroutableHostText(host)) {
    debugLog(prefix + QStringLiteral(": Invalid IP address"));
    co_return QStringLiteral("Invalid IP address");
  }
  debugLog(prefix + QStringLiteral(": Attempting connection (timeout: ") +
           QString::number(timings.connectTimeout.count()) + QStringLiteral("ms)..."));
  debugLog(prefix + QStringLiteral(": Data to send: ") + QString::number(data.size()) + QStringLiteral(" bytes"));

  auto socket = std::make_unique<QTcpSocket>();
  QString failure;
  QString connectError;
  const QHostAddress target(host);
  const bool connected = co_await net::connectWithin(socket.get(), target, static_cast<quint16>(port),
                                                     timings.connectTimeout, &connectError);
  if (!connected) {
    failure = connectError;
  } else {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    debugLog(prefix + QStringLiteral(": \u2713 Connected successfully"));
    const qsizetype n = data.size();
    debugLog(prefix + QStringLiteral(": Sending ") + QString::number(n) + QStringLiteral(" bytes..."));
    if (socket->write(data) != n) {
      failure = socket->errorString();
    } else {
      socket->flush();
      debugLog(prefix + QStringLiteral(": \u2713 Data flushed to socket buffer"));
      const int wait = net::transmissionWaitMs(n, timings.minTransmitWaitMs, timings.maxTransmitWaitMs);
      debugLog(prefix + QStringLiteral(": Waiting ") + QString::number(wait) + QStringLiteral("ms for transmission..."));
      if (wait > 0) co_await preciseSleep(std::chrono::milliseconds(wait));
      if (socket->error() != QAbstractSocket::UnknownSocketError &&
          socket->error() != QAbstractSocket::RemoteHostClosedError) {
        failure = socket->errorString();
      } else {
        debugLog(prefix + QStringLiteral(": \u2713 Sent ") + QString::number(n) + QStringLiteral(" bytes successfully"));
      }
    }
  }
  co_return co_await net::finishOneshot(socket.get(), prefix, failure, timings.closeTimeout);
}

}  // namespace brelo
