#include "feature/devices/remotes/tcl/tcl_lan_client.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <openssl/rand.h>

#include "common/async/precise_timer.h"
#include "common/socket_support.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_lan_crypto.h"
#include "feature/devices/remotes/tcl/tcl_lan_key_map.h"
#include "feature/devices/remotes/transport/tcp_dead_peer.h"

namespace brelo {

namespace tw = tcl_words;
using namespace std::chrono_literals;

TclLanClient::TclLanClient(QString ip, QString phoneId, QObject* parent)
    : QObject(parent),
      port(tw::kLanPort),
      clientName(QString::fromLatin1(tw::kClientName)),
      iv(TclLanCrypto::ivBytes()),
      m_ip(std::move(ip)),
      m_phoneId(std::move(phoneId)) {}

TclLanClient::~TclLanClient() { disposeNow(); }

QString TclLanClient::randomPhoneId() {
  unsigned char bytes[8];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("secure random generator failed");
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

void TclLanClient::disposeNow() {
  m_connected = false;
  m_algorithm = -1;
  m_rx.clear();
  Q_EMIT dataArrived();  // a pending receive wakes and finds no socket
  if (m_socket) {
    std::unique_ptr<QTcpSocket> s = std::move(m_socket);
    QObject::disconnect(s.get(), nullptr, this, nullptr);
    s->abort();
  }
}

QCoro::Task<void> TclLanClient::dispose() {
  disposeNow();
  co_return;
}

void TclLanClient::signalSocketClosed() {
  const bool wasConnected = m_connected;
  m_connected = false;
  Q_EMIT dataArrived();
  if (wasConnected) Q_EMIT connectionLost();
}

QCoro::Task<void> TclLanClient::connect() {
  disposeNow();
  QPointer<TclLanClient> self(this);
  auto socket = std::make_unique<QTcpSocket>();
  QTcpSocket* s = socket.get();
  QString error;
  const QHostAddress address(m_ip);
  const bool open = co_await net::connectWithin(s, address, port, connectTimeout, &error);
  if (!self) co_return;
  if (!open) {
    s->abort();
    if (error.isEmpty()) throw RemoteError::timeout(QLatin1String(tw::kLanConnectTimedOut));
    throw RemoteError::socket(error);
  }
  s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  enableTcpDeadPeerCheck(s, deadPeerTimeout);
  m_socket = std::move(socket);
  QObject::connect(s, &QIODevice::readyRead, this, [this, s] {
    m_rx += s->readAll();
    if (m_rx.size() > tw::kLanMaxBuffer) m_rx.clear();
    Q_EMIT dataArrived();
  });
  QObject::connect(s, &QAbstractSocket::disconnected, this, &TclLanClient::signalSocketClosed);
  QObject::connect(s, &QAbstractSocket::errorOccurred, this, &TclLanClient::signalSocketClosed);

  const QString sep = QLatin1String(tw::kSep);
  const QString identity = QLatin1String(tw::kCmdIdentity) + sep + clientName + sep + QLatin1Char('1') + sep +
                           m_phoneId + sep + QLatin1Char('1');
  const bool sent = co_await sendPacket(identity, true);
  if (!self) co_return;
  if (!sent) {
    disposeNow();
    throw RemoteError::state(QLatin1String(tw::kLanIdentityFailed));
  }
  const std::optional<QString> reply = co_await recvPacket();
  if (!self) co_return;
  if (!reply) {
    disposeNow();
    throw RemoteError::state(QLatin1String(tw::kLanNoResponse) + m_ip + QLatin1Char(':') + QString::number(port));
  }
  const QStringList fields = reply->split(sep);
  if (fields.isEmpty() || fields.first() != QLatin1String(tw::kCmdIdentity)) {
    disposeNow();
    throw RemoteError::state(QLatin1String(tw::kLanUnexpected));
  }
  if (fields.size() >= 7) {
    bool ok = false;
    const int a = fields[6].toInt(&ok, 10);
    m_algorithm = ok ? a : -1;
  }
  const QString hello = QLatin1String(tw::kCmdHello) + sep + m_phoneId + sep + clientName;
  const bool helloSent = co_await sendPacket(hello);
  if (!self) co_return;
  QString start = QLatin1String(tw::kCmdStart);
  const bool startSent = co_await sendPacket(std::move(start));
  if (!self) co_return;
  if (!helloSent || !startSent || !m_socket) {
    disposeNow();
    throw RemoteError::state(QLatin1String(tw::kLanPostAuthFailed));
  }
  m_connected = true;
}

QCoro::Task<bool> TclLanClient::sendPacket(QString text, bool ignoreAlgorithm) {
  if (!m_socket) co_return false;
  QTcpSocket* s = m_socket.get();
  try {
    QByteArray bytes = text.toUtf8();
    if (!ignoreAlgorithm && m_algorithm == 1) bytes = TclLanCrypto::encrypt(bytes, iv);
    const QByteArray frame = TclLanCrypto::buildFrame(bytes);
    if (s->state() != QAbstractSocket::ConnectedState || s->write(frame) != frame.size()) co_return false;
    QPointer<QTcpSocket> guard(s);
    while (guard && s->bytesToWrite() > 0) {
      const std::optional<qint64> n = co_await preciseWaitForBytesWritten(s, 5s);
      if (!n) co_return false;
    }
    co_return bool(guard);
  } catch (...) {
    co_return false;
  }
}

std::optional<QByteArray> TclLanClient::tryTakeFrame() {
  const std::optional<quint32> n = TclLanCrypto::parseFrameLength(m_rx);
  if (!n) return std::nullopt;
  if (*n > quint32(tw::kLanMaxFrame)) {
    m_rx.remove(0, 4);
    throw RemoteError::state(QLatin1String(tw::kLanTooLarge) + QString::number(*n));
  }
  if (m_rx.size() < qsizetype(*n) + 4) return std::nullopt;
  QByteArray payload = m_rx.mid(4, qsizetype(*n));
  m_rx.remove(0, qsizetype(*n) + 4);
  return payload;
}

QCoro::Task<std::optional<QString>> TclLanClient::recvPacket() {
  QPointer<TclLanClient> self(this);
  QElapsedTimer clock;
  clock.start();
  while (m_socket && clock.elapsed() < replyTimeout.count()) {
    std::optional<QByteArray> payload = tryTakeFrame();
    if (payload) {
      if (m_algorithm == 1 && !payload->isEmpty()) payload = TclLanCrypto::decrypt(*payload, iv);
      QString text = QString::fromUtf8(*payload);
      text.remove(QChar(0));
      co_return text;
    }
    if (!m_connected && m_socket->state() != QAbstractSocket::ConnectedState) co_return std::nullopt;
    const auto left = std::chrono::milliseconds(replyTimeout.count() - clock.elapsed());
    if (left <= 0ms) break;
    const bool woke = co_await preciseWaitForSignal(this, &TclLanClient::dataArrived, left);
    if (!self) co_return std::nullopt;
    if (!woke) break;
    if (!m_socket) co_return std::nullopt;
  }
  co_return std::nullopt;
}

QCoro::Task<void> TclLanClient::sendKey(RemoteKey key) {
  const int code = TclLanKeyMap::requireCode(key);
  co_await sendKeyCode(code);
}

QCoro::Task<void> TclLanClient::sendKeyCode(int code) {
  if (!m_connected || !m_socket) throw RemoteError::state(QLatin1String(tw::kLanNotConnected));
  QPointer<TclLanClient> self(this);
  QString text = QLatin1String(tw::kCmdKey) + QString::number(code);
  const bool sent = co_await sendPacket(std::move(text));
  if (!self) co_return;
  if (!sent) {
    m_connected = false;
    throw RemoteError::state(QLatin1String(tw::kLanKeySendFailed));
  }
}

}  // namespace brelo
