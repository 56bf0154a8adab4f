#include "feature/devices/remotes/appletv/companion_connection.h"

#include <QTcpSocket>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/transport/tcp_dead_peer.h"

namespace brelo {

namespace atvw = appletv_words;

CompanionFrameType companionFrameType(quint8 byte) {
  switch (byte) {
    case 1: return CompanionFrameType::noOp;
    case 3: return CompanionFrameType::psStart;
    case 4: return CompanionFrameType::psNext;
    case 5: return CompanionFrameType::pvStart;
    case 6: return CompanionFrameType::pvNext;
    case 7: return CompanionFrameType::uOpack;
    case 8: return CompanionFrameType::eOpack;
    case 9: return CompanionFrameType::pOpack;
    default: return CompanionFrameType::unknown;
  }
}

QCoro::Task<std::unique_ptr<QTcpSocket>> defaultCompanionConnect(QString host, int port) {
  auto socket = std::make_unique<QTcpSocket>();
  QTcpSocket* raw = socket.get();
  precise_detail::WaitRace race(kCompanionConnectTimeout);
  QObject::connect(raw, &QTcpSocket::connected, &race, [r = &race] { r->settle(true); });
  QObject::connect(raw, &QAbstractSocket::errorOccurred, &race, [r = &race] { r->settle(false); });
  raw->connectToHost(host, quint16(port));
  const bool connected = co_await race;
  if (!connected || raw->state() != QAbstractSocket::ConnectedState) {
    const bool failed = raw->error() != QAbstractSocket::UnknownSocketError;
    const QString reason = failed ? raw->errorString() : QString::fromLatin1(atvw::kConnectTimedOut);
    raw->abort();
    throw RemoteError::socket(reason);
  }
  // The companion session has no ping of its own.
  enableTcpDeadPeerCheck(raw);
  co_return std::move(socket);
}

CompanionConnection::CompanionConnection(QString host, int port, QObject* parent)
    : QObject(parent), connector(&defaultCompanionConnect), m_host(std::move(host)), m_port(port) {}

CompanionConnection::~CompanionConnection() {
  m_closing = true;
  dropSocket(true);
}

QCoro::Task<void> CompanionConnection::connect() {
  if (m_socket) co_return;
  m_closing = false;
  QPointer<CompanionConnection> self(this);
  const CompanionConnector open = connector;
  const QString host = m_host;
  const int port = m_port;
  std::unique_ptr<QTcpSocket> socket = co_await open(host, port);
  if (!self) co_return;
  m_socket = std::move(socket);
  QTcpSocket* raw = m_socket.get();
  QObject::connect(raw, &QIODevice::readyRead, this, &CompanionConnection::onData);
  QObject::connect(raw, &QAbstractSocket::disconnected, this, &CompanionConnection::onClosed, Qt::QueuedConnection);
  QObject::connect(raw, &QAbstractSocket::errorOccurred, this, &CompanionConnection::onSocketError);
  if (raw->bytesAvailable() > 0) onData();
}

void CompanionConnection::send(CompanionFrameType type, const QByteArray& payload) {
  if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
    throw RemoteError::state(QString::fromLatin1(atvw::kSocketNotConnected));
  const bool seal = m_layer && !payload.isEmpty();
  const qsizetype length = payload.size() + (seal ? 16 : 0);
  QByteArray frame;
  frame.reserve(4 + length);
  frame.append(char(type));
  frame.append(char((length >> 16) & 0xFF));
  frame.append(char((length >> 8) & 0xFF));
  frame.append(char(length & 0xFF));
  if (seal) frame.append(m_layer->encrypt(payload, frame.left(4)));
  else frame.append(payload);
  m_socket->write(frame);
  m_socket->flush();
}

void CompanionConnection::enableEncryption(const QByteArray& outKey, const QByteArray& inKey) {
  m_layer.emplace(outKey, inKey);
}

void CompanionConnection::close() {
  m_closing = true;
  m_buffer.clear();
  m_layer.reset();
  dropSocket(false);
}

void CompanionConnection::dropSocket(bool abort) {
  if (!m_socket) return;
  QTcpSocket* raw = m_socket.release();
  QObject::disconnect(raw, nullptr, this, nullptr);
  if (abort || raw->state() != QAbstractSocket::ConnectedState) {
    raw->abort();
    // Not destroyed here: this may run inside one of the socket's own
    // signals (a bad frame in its read), and Qt's socket code goes on
    // using the socket once the slots return.
    raw->deleteLater();
    return;
  }
  // A polite close, bounded: the socket is destroyed after 1 s at most.
  QObject::connect(raw, &QAbstractSocket::disconnected, raw, &QObject::deleteLater);
  preciseSingleShot(std::chrono::milliseconds(1000), raw, [raw] {
    raw->abort();
    raw->deleteLater();
  });
  raw->disconnectFromHost();
}

void CompanionConnection::emitError(std::exception_ptr error) {
  if (m_closing) return;
  Q_EMIT frameError(std::move(error));
}

void CompanionConnection::onClosed() {
  if (m_closing || !m_socket) return;
  dropSocket(true);
  emitError(std::make_exception_ptr(RemoteError::peer(QString::fromLatin1(atvw::kSocketClosed))));
}

void CompanionConnection::onSocketError() {
  if (m_closing || !m_socket) return;
  // The peer's close is reported once, by onClosed.
  if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) return;
  const QString reason = m_socket->errorString();
  emitError(std::make_exception_ptr(RemoteError::socket(reason)));
}

void CompanionConnection::onData() {
  if (m_closing || !m_socket) return;
  m_buffer.append(m_socket->readAll());
  QPointer<CompanionConnection> self(this);
  qsizetype at = 0;
  while (m_buffer.size() - at >= 4) {
    const quint32 length = (quint32(quint8(m_buffer[at + 1])) << 16) | (quint32(quint8(m_buffer[at + 2])) << 8) |
                           quint32(quint8(m_buffer[at + 3]));
    if (length > quint32(atvw::kMaxFramePayload)) {
      m_buffer.clear();
      dropSocket(true);
      emitError(std::make_exception_ptr(RemoteError::peer(QString::fromLatin1(atvw::kFrameTooLarge) +
                                                          QString::number(length) + QStringLiteral(" > 1048576)"))));
      return;
    }
    if (m_buffer.size() - at < qsizetype(4 + length)) break;
    const QByteArray header = m_buffer.mid(at, 4);
    CompanionFrame frame;
    frame.payload = m_buffer.mid(at + 4, length);
    at += 4 + length;
    frame.type = companionFrameType(quint8(header[0]));
    try {
      if (m_layer && !frame.payload.isEmpty()) frame.payload = m_layer->decrypt(frame.payload, header);
    } catch (...) {
      // The frame is lost; the next one still decrypts with its own nonce.
      emitError(std::current_exception());
      if (!self || m_closing) return;
      continue;
    }
    Q_EMIT frameReceived(frame);
    if (!self || m_closing || !m_socket) return;
  }
  m_buffer.remove(0, at);
}

}  // namespace brelo
