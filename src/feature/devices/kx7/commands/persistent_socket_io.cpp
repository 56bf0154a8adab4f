#include "feature/devices/kx7/commands/persistent_socket_io.h"

#include <memory>
#include <optional>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringDecoder>

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/socket_support.h"
#include "common/telnet.h"

namespace brelo::kx7::persistent_socket_io {

namespace psTexts = persistent_socket_texts;

namespace {

// What the listener keeps for one connection.
struct ListenState {
  bool telnet = false;
  TelnetFilter filter;
  // Stateful, so a character split between two reads still decodes; bytes
  // that are no UTF-8 become replacement characters instead of being lost.
  QStringDecoder decoder{QStringDecoder::Utf8};
  QString buffer;          // decoded Telnet data while the ready pattern is awaited
  bool buffering = true;   // nothing reads the buffer after that
};

void listen(QTcpSocket* socket, const std::shared_ptr<ListenState>& state, const PersistentSocketCallbacks& cb) {
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, state, cb] {
    const QByteArray chunk = socket->readAll();
    if (chunk.isEmpty()) return;
    if (!state->telnet) {
      const QString text = state->decoder.decode(chunk);
      if (!text.isEmpty() && cb.onText) cb.onText(text);
      return;
    }
    state->filter.processChunk(chunk);
    const QByteArray replies = state->filter.takeReplies();
    if (!replies.isEmpty()) {
      socket->write(replies);
      socket->flush();
    }
    const QByteArray data = state->filter.takeData();
    if (data.isEmpty()) return;
    const QString text = state->decoder.decode(data);
    if (text.isEmpty()) return;
    if (state->buffering) state->buffer += text;
    if (cb.onText) cb.onText(text);
  });
  QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [socket, cb](QAbstractSocket::SocketError e) {
    // The peer's close arrives as disconnected as well; it is not an error here.
    if (e == QAbstractSocket::RemoteHostClosedError) return;
    if (cb.onError) cb.onError(socket->errorString());
  });
  QObject::connect(socket, &QAbstractSocket::disconnected, socket, [cb] {
    if (cb.onDone) cb.onDone();
  });
}

bool stillConnected(const QPointer<QTcpSocket>& socket) {
  return socket && socket->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<void> waitForHandshake(QPointer<QTcpSocket> socket, std::shared_ptr<ListenState> state,
                                   PersistentSocketTimings timings) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timings.handshakeCap.count()) {
    co_await preciseSleep(timings.pollPeriod);
    if (!stillConnected(socket)) co_return;
    if (!state->filter.hasReceived()) continue;
    const std::optional<QDateTime>& last = state->filter.lastNegotiationAt();
    if (!last) co_return;
    if (last->msecsTo(QDateTime::currentDateTime()) >= timings.negotiationQuiet.count()) co_return;
  }
}

QCoro::Task<bool> waitForReady(QPointer<QTcpSocket> socket, std::shared_ptr<ListenState> state, QString pattern,
                               PersistentSocketTimings timings) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timings.readyTimeout.count()) {
    co_await preciseSleep(timings.pollPeriod);
    if (state->buffer.toLower().contains(pattern)) co_return true;
    if (!stillConnected(socket)) co_return false;
  }
  co_return false;
}

}  // namespace

bool isPort(qint64 port) { return port >= 1 && port <= 65535; }

QCoro::Task<QTcpSocket*> connectPersistent(QString host, qint64 port, bool telnetMode, QString readyPattern,
                                           bool requireReady, PersistentSocketCallbacks callbacks,
                                           PersistentSocketTimings timings) {
  // A number above 65535 would wrap to another port on the wire.
  if (!isPort(port)) throw PersistentSocketError(QString::fromLatin1(psTexts::kNotAPort).arg(port).toStdString());
  if (host == QLatin1String(net::kDemoAddress) || host == QLatin1String(net::kNoAddress) ||
      net::isUnroutableHostText(host)) {
    throw PersistentSocketError(("refusing address " + host).toStdString());
  }
  QElapsedTimer clock;
  clock.start();
  const std::optional<QHostAddress> address = co_await net::lookupFirstAddress(host, timings.connectTimeout);
  if (!address) throw PersistentSocketError(("could not resolve host \"" + host + "\"").toStdString());
  if (net::isUnroutableAddress(*address)) throw PersistentSocketError(("refusing unroutable address " + host).toStdString());

  auto owned = std::make_unique<QTcpSocket>();
  QString error;
  const auto remaining =
      std::max(std::chrono::milliseconds(1), timings.connectTimeout - std::chrono::milliseconds(clock.elapsed()));
  const bool connected = co_await net::connectWithin(owned.get(), *address, static_cast<quint16>(port), remaining, &error);
  if (!connected) throw PersistentSocketError(error.toStdString());
  owned->setSocketOption(QAbstractSocket::LowDelayOption, 1);

  auto state = std::make_shared<ListenState>();
  state->telnet = telnetMode;
  QTcpSocket* raw = owned.release();
  QPointer<QTcpSocket> socket(raw);
  listen(raw, state, callbacks);
  if (!telnetMode) {
    state->buffering = false;
    if (callbacks.onConnected) callbacks.onConnected();
    co_return raw;
  }

  co_await waitForHandshake(socket, state, timings);
  const QString wanted = readyPattern.trimmed().toLower();
  if (!wanted.isEmpty()) {
    const bool seen = co_await waitForReady(socket, state, wanted, timings);
    if (!seen) {
      if (requireReady) {
        state->buffering = false;
        if (callbacks.onText) callbacks.onText(QString::fromLatin1(psTexts::kReadyNotSeenClosed).arg(readyPattern));
        co_await disconnect(socket, timings.closeTimeout);
        co_return nullptr;
      }
      if (callbacks.onText) callbacks.onText(QString::fromLatin1(psTexts::kReadyNotSeenProceeding).arg(readyPattern));
    }
  }
  state->buffering = false;
  state->buffer.clear();
  // The peer may have left while negotiation or the prompt was awaited; its
  // close has been reported, so the socket is not handed out as connected.
  if (!stillConnected(socket)) {
    if (socket) socket->deleteLater();
    co_return nullptr;
  }
  if (callbacks.onConnected) callbacks.onConnected();
  co_return raw;
}

QCoro::Task<void> sendData(QPointer<QTcpSocket> socket, QByteArray bytes, std::chrono::milliseconds flushTimeout) {
  if (!socket) co_return;
  if (socket->state() != QAbstractSocket::ConnectedState) throw PersistentSocketError(psTexts::kNotConnected);
  if (socket->write(bytes) != bytes.size()) throw PersistentSocketError(socket->errorString().toStdString());
  socket->flush();
  while (socket && socket->bytesToWrite() > 0 && socket->state() == QAbstractSocket::ConnectedState) {
    QAbstractSocket* raw = socket.data();
    const std::optional<qint64> written = co_await preciseWaitForBytesWritten(raw, flushTimeout);
    if (!written && socket && socket->bytesToWrite() > 0) throw PersistentSocketError(socket->errorString().toStdString());
  }
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) throw PersistentSocketError(psTexts::kNotConnected);
}

QCoro::Task<void> disconnect(QPointer<QTcpSocket> socket, std::chrono::milliseconds closeTimeout) {
  if (!socket) co_return;
  // No more callbacks into an editor that is closing the connection itself.
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  QAbstractSocket* raw = socket.data();
  co_await net::closeWithin(raw, closeTimeout);
  if (socket) socket->deleteLater();
}

}  // namespace brelo::kx7::persistent_socket_io
