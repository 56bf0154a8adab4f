#include "feature/devices/remotes/tcl/adb_connection.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include "common/async/precise_timer.h"
#include "common/socket_support.h"
#include "feature/devices/remotes/transport/tcp_dead_peer.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo {

using namespace std::chrono_literals;

QList<QByteArray> AdbStream::takeChunks() {
  QList<QByteArray> out;
  out.swap(m_chunks);
  return out;
}

void AdbStream::close() {
  if (m_closed) return;
  m_closed = true;
  if (m_connection && m_open) m_connection->send({adb::kClse, m_localId, m_remoteId, {}});
  Q_EMIT changed();
}

AdbWireConnection::AdbWireConnection(QString host, quint16 port, AdbKeyPair key)
    : m_host(std::move(host)), m_port(port), m_key(std::move(key)) {}

AdbWireConnection::~AdbWireConnection() {
  closeAllStreams();
  if (m_socket) m_socket->abort();
}

AdbConnectionFactory AdbWireConnection::factory() {
  return [](const QString& host, quint16 port, const AdbKeyPair& key) -> std::unique_ptr<AdbConnection> {
    return std::make_unique<AdbWireConnection>(host, port, key);
  };
}

bool AdbWireConnection::isOpen() const {
  return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_accepted;
}

void AdbWireConnection::send(const adb::Message& m) {
  if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) m_socket->write(adb::encode(m));
}

void AdbWireConnection::closeAllStreams() {
  for (const std::weak_ptr<AdbStream>& w : m_streams)
    if (std::shared_ptr<AdbStream> s = w.lock(); s && !s->m_closed) {
      s->m_closed = true;
      Q_EMIT s->changed();
    }
  m_streams.clear();
}

void AdbWireConnection::handleReadyRead() {
  m_rx += m_socket->readAll();
  try {
    // Devices past protocol version 0x01000001 may leave the checksum at 0.
    while (std::optional<adb::Message> m = adb::takeMessage(m_rx, false)) handleMessage(*m);
  } catch (const std::exception&) {
    // A peer that breaks the framing is not a device we can talk to.
    m_failed = true;
    m_socket->abort();
  }
  Q_EMIT progress();
}

void AdbWireConnection::handleMessage(const adb::Message& m) {
  switch (m.command) {
    case adb::kAuth:
      if (m.arg0 != adb::kAuthToken || m_accepted) return;
      // The first token gets our signature; a second one means the key is
      // unknown there, so it gets the public key for the user to allow.
      if (++m_tokensSeen == 1) {
        send({adb::kAuth, adb::kAuthSignature, 0, m_key.signToken(m.payload)});
      } else if (m_tokensSeen == 2 && m_offerKey) {
        send({adb::kAuth, adb::kAuthRsaPublicKey, 0, m_key.publicKeyPayload()});
      } else if (m_tokensSeen == 2) {
        m_keyUnknown = true;
        m_failed = true;
        m_socket->abort();
      }
      return;
    case adb::kCnxn: m_accepted = true; return;
    case adb::kOkay: {
      std::shared_ptr<AdbStream> s = m_streams.value(m.arg1).lock();
      if (s && !s->m_open) {
        s->m_open = true;
        s->m_remoteId = m.arg0;
        Q_EMIT s->changed();
      }
      return;
    }
    case adb::kWrte: {
      std::shared_ptr<AdbStream> s = m_streams.value(m.arg1).lock();
      send({adb::kOkay, m.arg1, m.arg0, {}});
      if (s && !s->m_closed) {
        s->m_chunks << m.payload;
        Q_EMIT s->changed();
      }
      return;
    }
    case adb::kClse: {
      std::shared_ptr<AdbStream> s = m_streams.take(m.arg1).lock();
      if (s && !s->m_closed) {
        if (s->m_open) send({adb::kClse, m.arg1, m.arg0, {}});
        s->m_closed = true;
        Q_EMIT s->changed();
      }
      return;
    }
    default: return;
  }
}

void AdbWireConnection::reportLost() {
  if (!m_accepted || !m_lost) return;
  std::function<void()> lost = std::move(m_lost);
  m_lost = nullptr;
  lost();
}

QCoro::Task<bool> AdbWireConnection::handshake(std::chrono::milliseconds timeout, bool offerKey) {
  QElapsedTimer clock;
  clock.start();
  m_offerKey = offerKey;
  m_socket = std::make_unique<QTcpSocket>();
  QTcpSocket* s = m_socket.get();
  QString error;
  const bool open = co_await net::connectWithin(s, QHostAddress(m_host), m_port, timeout, &error);
  if (!open) co_return false;
  // ADB has no ping of its own: a TV that lost power is noticed by TCP.
  enableTcpDeadPeerCheck(s);
  QObject::connect(s, &QIODevice::readyRead, this, &AdbWireConnection::handleReadyRead);
  QObject::connect(s, &QAbstractSocket::disconnected, this, [this] {
    closeAllStreams();
    Q_EMIT progress();
    reportLost();
  });
  send({adb::kCnxn, adb::kVersion, adb::kMaxPayload, QByteArray("host::\0", 7)});
  while (!m_accepted) {
    if (m_failed || s->state() != QAbstractSocket::ConnectedState) co_return false;
    const auto left = timeout - std::chrono::milliseconds(clock.elapsed());
    if (left <= 0ms) co_return false;
    const bool woke = co_await preciseWaitForSignal(this, &AdbWireConnection::progress, left);
    if (!woke) co_return m_accepted;
  }
  co_return true;
}

QCoro::Task<std::shared_ptr<AdbStream>> AdbWireConnection::open(QString destination, std::chrono::milliseconds timeout) {
  if (!isOpen()) throw RemoteError::socket(QStringLiteral("ADB connection is closed"));
  auto stream = std::make_shared<AdbStream>();
  stream->m_connection = this;
  stream->m_localId = m_nextLocalId++;
  m_streams.insert(stream->m_localId, stream);
  QByteArray dest = destination.toUtf8();
  dest.append('\0');
  send({adb::kOpen, stream->m_localId, 0, dest});
  QElapsedTimer clock;
  clock.start();
  while (!stream->m_open && !stream->m_closed) {
    const auto left = timeout - std::chrono::milliseconds(clock.elapsed());
    bool woke = false;
    if (left > 0ms) woke = co_await preciseWaitForSignal(stream.get(), &AdbStream::changed, left);
    if (!woke) throw RemoteError::timeout(QStringLiteral("ADB stream did not open (timed out)"));
  }
  co_return stream;
}

QCoro::Task<void> AdbWireConnection::disconnect() {
  m_lost = nullptr;
  closeAllStreams();
  if (m_socket) {
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
  }
  co_return;
}

}  // namespace brelo
