#include "feature/devices/kx305/client.h"

#include <algorithm>

#include "common/async/precise_timer.h"
#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/socket_support.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_prompt.h"

namespace brelo::kx305 {

namespace {

constexpr std::chrono::milliseconds kIdleBeforeSend{8000};
constexpr int kSpinMs = 100;
constexpr int kMinSpins = 10;
constexpr int kMaxSpins = 80;

bool isRead(const QString& command) {
  return command.startsWith(QLatin1String("KXY GET")) || command.startsWith(QLatin1String(cmd::kSearch));
}

}  // namespace

KxySession::KxySession(QString host, SessionOptions options, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_options(options) {
  m_commandTimer = PreciseTimer::singleShot(this);
  m_reconnectTimer = PreciseTimer::singleShot(this);
  connect(m_reconnectTimer, &QTimer::timeout, this, &KxySession::manageSocketConnection);
}

KxySession::~KxySession() { release(); }

void KxySession::adopt(std::unique_ptr<QTcpSocket> socket, bool prompted) {
  if (!socket || m_released) return;
  m_socket = std::move(socket);
  m_awaitingBanner = !prompted;
  m_rxBuffer.clear();
  m_decoder.resetState();
  attach();
  if (!m_awaitingBanner) pump();
}

void KxySession::release() {
  if (m_released) return;
  m_released = true;
  m_reconnectEnabled = false;
  m_reconnectTimer->stop();
  m_commandTimer->stop();
  m_outbound.clear();
  m_inFlight.reset();
  if (m_socket) {
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket.reset();
  }
  m_ready = false;
}

void KxySession::manageSocketConnection() {
  if (!m_reconnectEnabled || m_released) return;
  if (m_socket && m_ready) {
    debugLog(QStringLiteral("Socket listener already set up, skipping..."));
    return;
  }
  // One attempt at a time: login, the poll and the name sync all ask.
  if (m_connecting) return;
  if (m_host == QLatin1String(net::kDemoAddress)) return;
  startDetached(connectOnce(), QStringLiteral("KX305 connect"));
}

QCoro::Task<> KxySession::connectOnce() {
  QPointer<KxySession> self(this);
  m_connecting = true;
  debugLog(QStringLiteral("Socket is null or destroyed, attempting to reconnect..."));
  auto socket = std::make_unique<QTcpSocket>();
  QString error;
  const QHostAddress address(m_host);
  bool ok = false;
  if (address.isNull() || net::isUnroutableAddress(address)) {
    error = QStringLiteral("invalid address ") + m_host;
  } else {
    const quint16 port = m_options.port;
    const std::chrono::milliseconds timeout = m_options.connectTimeout;
    ok = co_await net::connectWithin(socket.get(), address, port, timeout, &error);
  }
  if (!self) co_return;
  m_connecting = false;
  if (m_released) co_return;
  if (!ok) {
    debugLog(QStringLiteral("Connection error: ") + error);
    emit connectionError(error);
    scheduleReconnect();
    co_return;
  }
  debugLog(QStringLiteral("Connected to: %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
  m_socket = std::move(socket);
  m_awaitingBanner = true;
  m_rxBuffer.clear();
  m_decoder.resetState();
  attach();
  // Bytes that came while connecting.
  if (m_socket->bytesAvailable() > 0) handleReadyRead();
}

void KxySession::scheduleReconnect() {
  if (m_reconnectEnabled && !m_released) m_reconnectTimer->start(static_cast<int>(m_options.reconnectDelay.count()));
}

void KxySession::attach() {
  connect(m_socket.get(), &QTcpSocket::readyRead, this, &KxySession::handleReadyRead);
  connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (m_socket) handleGone(QStringLiteral("Socket error: ") + m_socket->errorString());
  });
  connect(m_socket.get(), &QTcpSocket::disconnected, this,
          [this] { handleGone(QStringLiteral("Socket connection closed")); });
  m_ready = true;
  m_reconnectTimer->stop();
  debugLog(QStringLiteral("Socket listener set up successfully"));
  emit connectedChanged(true);
}

void KxySession::handleGone(const QString& why) {
  if (!m_socket) return;
  debugLog(why);
  m_ready = false;
  QTcpSocket* socket = m_socket.release();
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  m_commandTimer->stop();
  // The command in flight goes back to the head of the queue: the new
  // connection's first prompt is its banner, not this command's reply. A
  // read is dropped instead; the next poll asks again.
  if (m_inFlight) {
    if (isRead(*m_inFlight)) debugLog(QStringLiteral("KX305 read dropped on tear-down: ") + *m_inFlight);
    else m_outbound.push_front(*m_inFlight);
    m_inFlight.reset();
  }
  m_rxBuffer.clear();
  emit connectedChanged(false);
  if (isIdle()) emit idle();
  manageSocketConnection();
}

void KxySession::handleReadyRead() {
  if (!m_socket) return;
  const QByteArray bytes = m_socket->readAll();
  // One stateful decoder: a character split over two chunks still decodes,
  // malformed bytes become U+FFFD.
  m_rxBuffer += m_decoder.decode(bytes);
  const QRegularExpressionMatch prompt = kxyPromptRegex().match(m_rxBuffer);
  if (m_awaitingBanner || !m_inFlight) {
    if (!looksLikeLogin(m_rxBuffer)) return;
    emit greeted();
    if (prompt.hasMatch()) {
      m_rxBuffer = m_rxBuffer.mid(prompt.capturedEnd());
      m_awaitingBanner = false;
      pump();
    } else {
      m_rxBuffer.clear();
    }
    return;
  }
  if (!prompt.hasMatch()) return;
  const QString command = *m_inFlight;
  const QString reply = m_rxBuffer.left(prompt.capturedStart());
  m_inFlight.reset();
  m_commandTimer->stop();
  m_rxBuffer = m_rxBuffer.mid(prompt.capturedEnd());
  // A second prompt that came with the reply (the controller answering the
  // line end again) belongs to no command: left in the buffer it would end
  // the next command's reply before that reply arrives.
  const QRegularExpressionMatch stray = kxyPromptRegex().match(m_rxBuffer);
  if (stray.hasMatch()) m_rxBuffer = m_rxBuffer.mid(stray.capturedEnd());
  emit replyReceived(command, reply);
  pump();
}

void KxySession::writeCommand(const QString& command) {
  if (m_released) return;
  if (m_host == QLatin1String(net::kDemoAddress)) {
    // Nothing would ever answer: drop rather than queue without end.
    debugLog(QStringLiteral("KX305 TX dropped (demo): ") + command);
    return;
  }
  if (!m_inFlight && m_outbound.empty() && isConnected() && !m_awaitingBanner) {
    sendNow(command);
    return;
  }
  m_outbound.push_back(command);
  debugLog(QStringLiteral("KX305 TX queued (%1): %2").arg(m_outbound.size()).arg(command));
  if (!m_socket) manageSocketConnection();
}

void KxySession::sendNow(const QString& command) {
  m_inFlight = command;
  debugLog(QStringLiteral("KX305 TX: ") + command);
  m_socket->write((command + QLatin1String(kLineEnd)).toUtf8());
  const quint64 serial = ++m_sendSerial;
  m_commandTimer->disconnect();
  connect(m_commandTimer, &QTimer::timeout, this, [this, serial] { commandTimedOut(serial); });
  m_commandTimer->start(static_cast<int>(m_options.commandTimeout.count()));
}

void KxySession::commandTimedOut(quint64 serial) {
  if (serial != m_sendSerial || !m_inFlight) return;
  debugLog(QStringLiteral("KX305 no prompt for: ") + *m_inFlight);
  m_inFlight.reset();
  m_rxBuffer.clear();
  pump();
}

void KxySession::pump() {
  if (m_inFlight || !isConnected() || m_awaitingBanner) return;
  if (m_outbound.empty()) {
    emit idle();
    return;
  }
  const QString next = m_outbound.front();
  m_outbound.pop_front();
  sendNow(next);
}

QCoro::Task<> KxySession::awaitIdle(std::chrono::milliseconds bound) {
  QPointer<KxySession> self(this);
  QElapsedTimer clock;
  clock.start();
  while (self && !isIdle()) {
    const auto left = bound - std::chrono::milliseconds(clock.elapsed());
    if (left <= std::chrono::milliseconds(0)) co_return;
    co_await preciseWaitForSignal(this, &KxySession::idle, left);
  }
}

QCoro::Task<> KxySession::sendAndWait(QString command, int waitMs) {
  QPointer<KxySession> self(this);
  co_await awaitIdle(kIdleBeforeSend);
  if (!self) co_return;
  writeCommand(command);
  const int spins = std::clamp((waitMs + kSpinMs - 1) / kSpinMs, kMinSpins, kMaxSpins);
  co_await awaitIdle(std::chrono::milliseconds(spins * kSpinMs));
}

}  // namespace brelo::kx305
