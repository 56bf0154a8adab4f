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
// While the session is free only a greeting or a prompt matters, and both are
// short: older text is dropped instead of searched again on every read.
constexpr qsizetype kFreeTextTail = 1024;
// How far back a prompt search goes into text already searched, for a prompt
// split over two reads.
constexpr qsizetype kPromptOverlap = 64;
// Received bytes are taken in pieces of at most this size, so a flood is
// checked against the caps as it comes, not after it is all in memory.
constexpr qsizetype kReadPiece = 64 * 1024;

bool isRead(const QString& command) {
  return command.startsWith(QLatin1String("KXY GET")) || command.startsWith(QLatin1String(cmd::kSearch));
}

}  // namespace

KxySession::KxySession(QString host, SessionOptions options, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_options(options) {
  m_commandTimer = PreciseTimer::singleShot(this);
  m_reconnectTimer = PreciseTimer::singleShot(this);
  connect(m_reconnectTimer, &QTimer::timeout, this, &KxySession::manageSocketConnection);
  m_deadPeerTimer = PreciseTimer::singleShot(this);
  connect(m_deadPeerTimer, &QTimer::timeout, this, &KxySession::dropSilentPeer);
  m_probeTimer = PreciseTimer::singleShot(this);
  connect(m_probeTimer, &QTimer::timeout, this, &KxySession::sendProbe);
  m_sinceLastByte.start();
}

KxySession::~KxySession() { release(); }

void KxySession::adopt(std::unique_ptr<QTcpSocket> socket, bool prompted) {
  if (!socket || m_released) return;
  m_socket = std::move(socket);
  m_awaitingBanner = !prompted;
  m_rxBuffer.clear();
  m_promptScanFrom = 0;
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
  m_deadPeerTimer->stop();
  m_probeTimer->stop();
  m_outbound.clear();
  m_inFlight.reset();
  m_probing = false;
  if (m_socket) {
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket.reset();
  }
  m_ready = false;
  publishAnswering();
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
  debugLog(
      QStringLiteral("Connected to: %1:%2").arg(socket->peerAddress().toString(), QString::number(socket->peerPort())));
  m_socket = std::move(socket);
  m_awaitingBanner = true;
  m_rxBuffer.clear();
  m_promptScanFrom = 0;
  m_decoder.resetState();
  attach();
  // Bytes that came while connecting.
  if (m_socket->bytesAvailable() > 0) handleReadyRead();
}

void KxySession::scheduleReconnect() {
  if (m_reconnectEnabled && !m_released) m_reconnectTimer->start(static_cast<int>(m_options.reconnectDelay.count()));
}

void KxySession::attach() {
  // Qt's own buffer stays small too; the reader drains it piece by piece.
  m_socket->setReadBufferSize(4 * kReadPiece);
  connect(m_socket.get(), &QTcpSocket::readyRead, this, &KxySession::handleReadyRead);
  connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (m_socket) handleGone(QStringLiteral("Socket error: ") + m_socket->errorString());
  });
  connect(m_socket.get(), &QTcpSocket::disconnected, this,
          [this] { handleGone(QStringLiteral("Socket connection closed")); });
  m_ready = true;
  m_reconnectTimer->stop();
  debugLog(QStringLiteral("Socket listener set up successfully"));
  // The connect itself is the first sign of life; the greeting is owed from here.
  noteSignOfLife();
  rearmLiveness();
  emit connectedChanged(true);
  publishAnswering();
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
  m_deadPeerTimer->stop();
  m_probeTimer->stop();
  m_probing = false;
  // The command in flight goes back to the head of the queue: the new
  // connection's first prompt is its banner, not this command's reply. A
  // read is dropped instead; the next poll asks again.
  if (m_inFlight) {
    if (isRead(*m_inFlight)) debugLog(QStringLiteral("KX305 read dropped on tear-down: ") + *m_inFlight);
    else m_outbound.push_front(*m_inFlight);
    m_inFlight.reset();
  }
  m_rxBuffer.clear();
  m_promptScanFrom = 0;
  emit connectedChanged(false);
  publishAnswering();
  if (isIdle()) emit idle();
  manageSocketConnection();
}

void KxySession::handleReadyRead() {
  // The socket may be gone (or replaced) after any piece.
  QTcpSocket* const socket = m_socket.get();
  while (socket && m_socket.get() == socket && socket->bytesAvailable() > 0) takePiece(socket->read(kReadPiece));
}

void KxySession::takePiece(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  // One stateful decoder: a character split over two chunks still decodes,
  // malformed bytes become U+FFFD.
  m_rxBuffer += m_decoder.decode(bytes);
  if (m_awaitingBanner || (!m_inFlight && !m_probing)) {
    if (!looksLikeLogin(m_rxBuffer)) {
      // Text before a greeting proves nothing; unasked text after one does.
      if (!m_awaitingBanner) noteSignOfLife();
      if (m_rxBuffer.size() > kFreeTextTail) m_rxBuffer = m_rxBuffer.right(kFreeTextTail);
      m_promptScanFrom = 0;
      rearmLiveness();
      return;
    }
    noteSignOfLife();
    emit greeted();
    const QRegularExpressionMatch prompt = matchKxyPrompt(m_rxBuffer);
    m_promptScanFrom = 0;
    if (prompt.hasMatch()) {
      m_rxBuffer = m_rxBuffer.mid(prompt.capturedEnd());
      m_awaitingBanner = false;
      publishAnswering();
      pump();
    } else {
      m_rxBuffer.clear();
    }
    rearmLiveness();
    return;
  }
  noteSignOfLife();
  const QRegularExpressionMatch prompt = matchKxyPrompt(m_rxBuffer, m_promptScanFrom);
  if (!prompt.hasMatch()) {
    if (m_rxBuffer.size() > m_options.maxReplyChars) {
      // No reply is this long: the controller floods. The command is not
      // sent again, or the flood would follow the new connection.
      debugLog(QStringLiteral("KX305 reply over %1 characters, connection dropped: %2")
                   .arg(m_options.maxReplyChars)
                   .arg(m_inFlight.value_or(QString())));
      m_inFlight.reset();
      m_probing = false;
      handleGone(QStringLiteral("KX305 reply flood"));
      return;
    }
    m_promptScanFrom = std::max<qsizetype>(0, m_rxBuffer.size() - kPromptOverlap);
    rearmLiveness();
    return;
  }
  const QString reply = m_rxBuffer.left(prompt.capturedStart());
  m_commandTimer->stop();
  m_rxBuffer = m_rxBuffer.mid(prompt.capturedEnd());
  // Only the first prompt is consumed: whatever came after it stays and
  // begins the next reply.
  m_promptScanFrom = 0;
  if (m_probing) {
    m_probing = false;
  } else {
    const QString command = *m_inFlight;
    m_inFlight.reset();
    emit replyReceived(command, reply);
  }
  pump();
  rearmLiveness();
}

void KxySession::writeCommand(const QString& command) {
  if (m_released) return;
  if (m_host == QLatin1String(net::kDemoAddress)) {
    // Nothing would ever answer: drop rather than queue without end.
    debugLog(QStringLiteral("KX305 TX dropped (demo): ") + command);
    return;
  }
  if (!m_inFlight && !m_probing && m_outbound.empty() && isAnswering()) {
    sendNow(command);
    return;
  }
  if (m_outbound.size() >= m_options.maxQueuedCommands) {
    // A controller that has been away this long would get stale commands.
    debugLog(QStringLiteral("KX305 TX queue full, dropped: ") + m_outbound.front());
    m_outbound.pop_front();
  }
  m_outbound.push_back(command);
  debugLog(QStringLiteral("KX305 TX queued (%1): %2").arg(m_outbound.size()).arg(command));
  if (!m_socket) manageSocketConnection();
}

void KxySession::sendNow(const QString& command) {
  m_inFlight = command;
  debugLog(QStringLiteral("KX305 TX: ") + command);
  transmit(command);
}

void KxySession::transmit(const QString& line) {
  m_socket->write((line + QLatin1String(kLineEnd)).toUtf8());
  const quint64 serial = ++m_sendSerial;
  m_commandTimer->disconnect();
  connect(m_commandTimer, &QTimer::timeout, this, [this, serial] { commandTimedOut(serial); });
  m_commandTimer->start(static_cast<int>(m_options.commandTimeout.count()));
  rearmLiveness();
}

void KxySession::sendProbe() {
  if (!isAnswering() || m_inFlight || m_probing || !m_outbound.empty()) return;
  // A bare line end: no command, the controller only prints its prompt again.
  m_probing = true;
  transmit(QString());
}

void KxySession::noteSignOfLife() { m_sinceLastByte.restart(); }

void KxySession::rearmLiveness() {
  if (m_released || !isConnected()) {
    m_deadPeerTimer->stop();
    m_probeTimer->stop();
    return;
  }
  const auto silent = std::chrono::milliseconds(m_sinceLastByte.elapsed());
  const auto owed = m_awaitingBanner || m_inFlight || m_probing;
  // The drop comes a fifth before the dead-peer time, which thus covers the
  // reconnect too: counted from the last byte alone, a controller silent
  // right after it answered (a greeting or a prompt) would be answering
  // again only after the dead-peer time plus the reconnect.
  const auto silentLimit = m_options.deadPeerTimeout * 4 / 5;
  const auto due = owed ? silentLimit - silent : m_options.deadPeerTimeout / 2 - silent;
  const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, due.count()));
  if (owed) {
    m_probeTimer->stop();
    m_deadPeerTimer->start(ms);
  } else {
    m_deadPeerTimer->stop();
    m_probeTimer->start(ms);
  }
}

void KxySession::dropSilentPeer() {
  if (!m_socket) return;
  handleGone(QStringLiteral("KX305 controller silent for %1 ms").arg(m_sinceLastByte.elapsed()));
}

void KxySession::publishAnswering() {
  const bool now = isAnswering();
  if (now == m_answeringTold) return;
  m_answeringTold = now;
  emit answeringChanged(now);
}

void KxySession::commandTimedOut(quint64 serial) {
  if (serial != m_sendSerial || (!m_inFlight && !m_probing)) return;
  if (m_inFlight) debugLog(QStringLiteral("KX305 no prompt for: ") + *m_inFlight);
  m_inFlight.reset();
  m_probing = false;
  m_rxBuffer.clear();
  m_promptScanFrom = 0;
  pump();
  rearmLiveness();
}

void KxySession::pump() {
  if (m_inFlight || m_probing || !isConnected() || m_awaitingBanner) return;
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
