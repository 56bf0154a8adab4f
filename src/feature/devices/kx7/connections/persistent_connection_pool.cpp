#include "feature/devices/kx7/connections/persistent_connection_pool.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QCoroAbstractSocket>
#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/text_pattern.h"
#include "common/socket_support.h"
#include "common/telnet.h"
#include "common/async/precise_timer.h"

namespace brelo::kx7 {

QCoro::Task<> sleepAtLeast(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) co_return;
  co_await preciseSleep(duration);
}

PersistentConnectionPool::Entry::~Entry() {
  for (const auto& c : subscription) QObject::disconnect(c);
  if (socket) {
    socket->abort();
    socket->deleteLater();
  }
}

PersistentConnectionPool::PersistentConnectionPool(QObject* parent) : QObject(parent) {}

PersistentConnectionPool::~PersistentConnectionPool() = default;

QString PersistentConnectionPool::connectionKey(const QString& host, int port) {
  return host + QLatin1Char(':') + QString::number(port);
}

// Every send and activity stamp looks its entry up: by port and host as they
// stand (the key is made of exactly these), without building the key text.
PersistentConnectionPool::Entry* PersistentConnectionPool::find(const QString& host, int port) {
  for (auto& e : m_connections) {
    if (e->port == port && e->host == host) return e.get();
  }
  return nullptr;
}

const PersistentConnectionPool::Entry* PersistentConnectionPool::find(const QString& host, int port) const {
  return const_cast<PersistentConnectionPool*>(this)->find(host, port);
}

bool PersistentConnectionPool::hasConnection(const QString& host, int port) const { return find(host, port); }

std::optional<QString> PersistentConnectionPool::getRecentResponse(const QString& host, int port) const {
  const Entry* e = find(host, port);
  if (!e || e->responseBuffer.isEmpty()) return std::nullopt;
  return e->responseBuffer.right(kResponseBufferCap);
}

QString PersistentConnectionPool::peekResponseBuffer(const QString& host, int port) const {
  const Entry* e = find(host, port);
  return e ? e->responseBuffer : QString();
}

void PersistentConnectionPool::clearResponseBuffer(const QString& host, int port) {
  Entry* e = find(host, port);
  if (!e) return;
  e->responseBuffer.clear();
  Q_EMIT changed();
}

std::optional<QString> PersistentConnectionPool::getReauthMacroId(const QString& host, int port) const {
  return m_reauthMacroIds.value(connectionKey(host, port), std::nullopt);
}

void PersistentConnectionPool::setReauthMacroId(const QString& host, int port, const std::optional<QString>& macroId) {
  m_reauthMacroIds.insert(connectionKey(host, port), macroId);
  Q_EMIT changed();
}

std::vector<std::pair<QString, ConnectionStatus>> PersistentConnectionPool::getConnectionStatuses() const {
  std::vector<std::pair<QString, ConnectionStatus>> out;
  out.reserve(m_connections.size());
  for (const auto& e : m_connections) {
    out.emplace_back(e->key, ConnectionStatus{e->host, e->port, true, e->lastActivity,
                                              m_reauthMacroIds.value(e->key, std::nullopt)});
  }
  return out;
}

bool PersistentConnectionPool::matchesPattern(const QString& text, const QString& pattern) {
  if (pattern.isEmpty()) return false;
  return textPatternMatches(text, pattern, {.ignoreCase = true, .dotMatchesLineEnds = true, .plainTextFallback = true});
}

void PersistentConnectionPool::appendCapped(QString& buffer, const QString& text) {
  buffer += text;
  if (buffer.size() > kResponseBufferCap) buffer = buffer.right(kResponseBufferCap);
}

QCoro::Task<QTcpSocket*> PersistentConnectionPool::openSocket(QString host, int port, QString* error) {
  // The record markers are no addresses; looking them up would ask a name server.
  if (host == QLatin1String(net::kDemoAddress) || host == QLatin1String(net::kNoAddress) ||
      net::isUnroutableHostText(host)) {
    *error = QStringLiteral("refusing address ") + host;
    co_return nullptr;
  }
  const auto timeout = m_timings.connectTimeout;
  QElapsedTimer clock;
  clock.start();
  const std::optional<QHostAddress> address = co_await net::lookupFirstAddress(host, timeout);
  if (!address) {
    *error = QStringLiteral("could not resolve host \"") + host + QLatin1Char('"');
    co_return nullptr;
  }
  // A name may resolve to 0.0.0.0, which would reach this machine.
  if (net::isUnroutableAddress(*address)) {
    *error = QStringLiteral("refusing unroutable address ") + (address->isNull() ? host : address->toString());
    co_return nullptr;
  }
  auto socket = std::make_unique<QTcpSocket>();
  const auto remaining = std::max(std::chrono::milliseconds(1), timeout - std::chrono::milliseconds(clock.elapsed()));
  if (!co_await net::connectWithin(socket.get(), *address, static_cast<quint16>(port), remaining, error)) {
    co_return nullptr;
  }
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  co_return socket.release();
}

void PersistentConnectionPool::handleData(Entry& entry) {
  QTcpSocket* s = entry.socket;
  if (!s) return;
  const QByteArray chunk = s->readAll();
  if (chunk.isEmpty()) return;
  QByteArray data = chunk;
  if (entry.filter) {
    entry.filter->processChunk(chunk);
    const QByteArray replies = entry.filter->takeReplies();
    if (!replies.isEmpty()) s->write(replies);
    data = entry.filter->takeData();
  }
  // Each chunk by itself: a character split between chunks becomes
  // replacement characters rather than an error.
  if (data.isEmpty()) return;
  const QString text = QString::fromUtf8(data);
  appendCapped(entry.responseBuffer, text);
  emit received(entry.host, entry.port, text);
}

std::unique_ptr<PersistentConnectionPool::Entry> PersistentConnectionPool::makeEntry(const QString& host, int port,
                                                                                     QTcpSocket* socket,
                                                                                     bool withTelnetFilter) {
  auto entry = std::make_unique<Entry>();
  entry->key = connectionKey(host, port);
  entry->host = host;
  entry->port = port;
  entry->socket = socket;
  entry->lastActivity = QDateTime::currentDateTimeUtc();
  if (withTelnetFilter) entry->filter = std::make_unique<TelnetFilter>();
  Entry* e = entry.get();
  const QString key = entry->key;
  const QString name = logName() + key;
  entry->subscription << connect(socket, &QIODevice::readyRead, this, [this, e] { handleData(*e); });
  entry->subscription << connect(socket, &QAbstractSocket::errorOccurred, this,
                                 [socket, name](QAbstractSocket::SocketError err) {
                                   // The peer's close is the stream's end, handled below.
                                   if (err == QAbstractSocket::RemoteHostClosedError) return;
                                   debugLog(name + QStringLiteral(" read error: ") + socket->errorString());
                                 });
  entry->subscription << connect(socket, &QAbstractSocket::disconnected, this,
                                 [this, key, socket] { handlePeerClosed(key, socket); });
  // A greeting that came with the connect is already waiting.
  if (socket->bytesAvailable() > 0) handleData(*e);
  return entry;
}

void PersistentConnectionPool::handlePeerClosed(const QString& key, QTcpSocket* socket) {
  // Only the entry that still holds this socket goes: a newer connection of
  // the same target stays.
  auto it = std::find_if(m_connections.begin(), m_connections.end(),
                         [&](const auto& e) { return e->key == key && e->socket == socket; });
  if (it == m_connections.end()) return;
  if (socket->bytesAvailable() > 0) handleData(**it);
  m_connections.erase(it);
  Q_EMIT changed();
  stopKeepaliveTimerIfIdle();
}

QTcpSocket* PersistentConnectionPool::store(std::unique_ptr<Entry> entry) {
  if (Entry* existing = find(entry->host, entry->port)) return existing->socket;
  if (!entry->socket || entry->socket->state() != QAbstractSocket::ConnectedState) return nullptr;
  entry->lastActivity = QDateTime::currentDateTimeUtc();
  QTcpSocket* socket = entry->socket;
  m_connections.push_back(std::move(entry));
  startKeepaliveTimer();
  Q_EMIT changed();
  return socket;
}

void PersistentConnectionPool::closeEntrySocket(Entry& entry) {
  for (const auto& c : entry.subscription) QObject::disconnect(c);
  entry.subscription.clear();
  if (entry.socket) {
    QTcpSocket* s = entry.socket;
    entry.socket = nullptr;
    s->close();
    s->deleteLater();
  }
}

void PersistentConnectionPool::dropAfterFailure(const QString& host, int port, const QPointer<QTcpSocket>& socket) {
  if (!socket) return;
  const QString key = connectionKey(host, port);
  auto it = std::find_if(m_connections.begin(), m_connections.end(),
                         [&](const auto& e) { return e->key == key && e->socket == socket; });
  if (it == m_connections.end()) return;
  closeEntrySocket(**it);
  m_connections.erase(it);
  Q_EMIT changed();
  stopKeepaliveTimerIfIdle();
}

void PersistentConnectionPool::touch(const QString& host, int port) {
  if (Entry* e = find(host, port)) e->lastActivity = QDateTime::currentDateTimeUtc();
}

std::optional<bool> PersistentConnectionPool::writeAtOnce(const QPointer<QTcpSocket>& socket, const QByteArray& bytes,
                                                         QString* error) {
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    *error = QStringLiteral("socket is not connected");
    return false;
  }
  if (socket->write(bytes) != bytes.size()) {
    *error = socket->errorString();
    return false;
  }
  socket->flush();
  if (socket->bytesToWrite() > 0) return std::nullopt;
  if (socket->state() != QAbstractSocket::ConnectedState) {
    *error = socket->errorString();
    return false;
  }
  return true;
}

QCoro::Task<bool> PersistentConnectionPool::writeAndFlush(QPointer<QTcpSocket> socket, QByteArray bytes,
                                                          QString* error) {
  if (const std::optional<bool> done = writeAtOnce(socket, bytes, error)) co_return *done;
  co_return co_await finishWrite(socket, error);
}

QCoro::Task<bool> PersistentConnectionPool::finishWrite(QPointer<QTcpSocket> socket, QString* error) {
  while (socket && socket->bytesToWrite() > 0) {
    if (socket->state() != QAbstractSocket::ConnectedState) break;
    const QPointer<QTcpSocket> guard = socket;
    QAbstractSocket* raw = guard.data();
    const std::optional<qint64> written = co_await preciseWaitForBytesWritten(raw, m_timings.connectTimeout);
    if (!guard) break;
    if (!written && guard->bytesToWrite() > 0) {
      *error = guard->errorString();
      co_return false;
    }
  }
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    *error = socket ? socket->errorString() : QStringLiteral("socket closed");
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> PersistentConnectionPool::pollForPattern(QString host, int port, QString pattern, bool require,
                                                           bool stripAnsi, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (true) {
    const QString buffer = peekResponseBuffer(host, port);
    if (matchesPattern(stripAnsi ? stripAnsiEscapes(buffer) : buffer, pattern)) co_return true;
    const qint64 left = timeout.count() - clock.elapsed();
    if (left <= 0) break;
    co_await sleepAtLeast(std::min(m_timings.pollPeriod, std::chrono::milliseconds(left)));
  }
  co_return !require;
}

void PersistentConnectionPool::runIdleSweep(const QDateTime& now) {
  const qint64 limit = m_timings.idleLimit.count();
  const auto before = m_connections.size();
  std::erase_if(m_connections, [&](const std::unique_ptr<Entry>& e) {
    if (e->lastActivity.msecsTo(now) <= limit) return false;
    closeEntrySocket(*e);
    return true;
  });
  if (m_connections.size() != before) Q_EMIT changed();
  stopKeepaliveTimerIfIdle();
}

void PersistentConnectionPool::startKeepaliveTimer() {
  if (m_keepaliveTimer) return;
  m_keepaliveTimer = new PreciseTimer(this);
  m_keepaliveTimer->setInterval(m_timings.sweepInterval);
  connect(m_keepaliveTimer, &QTimer::timeout, this, [this] { runIdleSweep(QDateTime::currentDateTimeUtc()); });
  m_keepaliveTimer->start();
}

void PersistentConnectionPool::stopKeepaliveTimerIfIdle() {
  if (!m_connections.empty() || !m_keepaliveTimer) return;
  m_keepaliveTimer->stop();
  m_keepaliveTimer->deleteLater();
  m_keepaliveTimer = nullptr;
}

void PersistentConnectionPool::closeConnection(const QString& host, int port) {
  const QString key = connectionKey(host, port);
  auto it = std::find_if(m_connections.begin(), m_connections.end(), [&](const auto& e) { return e->key == key; });
  if (it != m_connections.end()) {
    closeEntrySocket(**it);
    m_connections.erase(it);
  }
  Q_EMIT changed();
  stopKeepaliveTimerIfIdle();
}

void PersistentConnectionPool::closeAll() {
  for (auto& e : m_connections) closeEntrySocket(*e);
  m_connections.clear();
  stopKeepaliveTimerIfIdle();
  Q_EMIT changed();
}

void PersistentConnectionPool::dispose() { closeAll(); }

}  // namespace brelo::kx7
