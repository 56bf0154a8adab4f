#include "feature/devices/remotes/atv/atv_remote_client.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/atv/atv_remote_cert.h"
#include "feature/devices/remotes/atv/constants.h"
#include "feature/devices/remotes/common/android_key_codes.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/transport/tls_trust.h"

namespace brelo {

namespace aw = atv_words;
using namespace std::chrono_literals;

// ---------------------------------------------------------------- connection

AtvConnection::AtvConnection() : m_socket(std::make_unique<QSslSocket>()) {}

AtvConnection::~AtvConnection() { close(); }

QCoro::Task<std::shared_ptr<AtvConnection>> AtvConnection::open(Options o) {
  const QSslCertificate cert(o.certPem.toUtf8(), QSsl::Pem);
  const QSslKey key(o.keyPem.toUtf8(), QSsl::Rsa, QSsl::Pem);
  if (o.certPem.isEmpty() || o.keyPem.isEmpty() || cert.isNull() || key.isNull())
    throw RemoteError::state(QLatin1String(aw::kBadIdentity));
  std::shared_ptr<AtvConnection> conn(new AtvConnection());
  QSslSocket* s = conn->m_socket.get();
  // No authority is trusted: the TV's certificate is judged by its pin below,
  // before the first byte is written.
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setCaCertificates({});
  config.setPeerVerifyMode(QSslSocket::QueryPeer);
  config.setLocalCertificate(cert);
  config.setPrivateKey(key);
  s->setSslConfiguration(config);
  QObject::connect(s, &QSslSocket::sslErrors, s, [s](const QList<QSslError>&) { s->ignoreSslErrors(); });

  precise_detail::WaitRace race(o.connectTimeout);
  QObject::connect(s, &QSslSocket::encrypted, &race, [r = &race] { r->settle(true); });
  QObject::connect(s, &QAbstractSocket::errorOccurred, &race, [r = &race] { r->settle(false); });
  QObject::connect(s, &QAbstractSocket::disconnected, &race, [r = &race] { r->settle(false); });
  s->connectToHostEncrypted(o.host, o.port);
  const bool encrypted = co_await race;
  if (!encrypted) {
    const bool timedOut = s->state() != QAbstractSocket::UnconnectedState && s->error() == QAbstractSocket::UnknownSocketError;
    const QString where = QStringLiteral(" (%1:%2)").arg(o.host, QString::number(o.port));
    const QString reason = s->errorString();
    s->abort();
    if (timedOut) throw RemoteError::timeout(QStringLiteral("Android TV connection timed out") + where);
    throw RemoteError::socket(QStringLiteral("Android TV connection failed: ") + reason + where);
  }
  AtvConnection* raw = conn.get();
  raw->m_heard.start();
  QObject::connect(s, &QIODevice::readyRead, s, [raw] { raw->m_heard.start(); });
  const QSslCertificate peer = s->peerCertificate();
  const QString fp = certificateFingerprint(peer);
  switch (peer.isNull() ? TlsTrustDecision::rejected : evaluateCertificate(fp, o.pinnedFingerprint)) {
    case TlsTrustDecision::trustAndPin:
      if (o.onPin) o.onPin(fp);
      break;
    case TlsTrustDecision::trusted: break;
    case TlsTrustDecision::rejected:
      s->abort();
      throw RemoteError::socket(QStringLiteral("Android TV certificate does not match the pinned certificate"));
  }
  co_return conn;
}

bool AtvConnection::isOpen() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

void AtvConnection::close() {
  if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
}

QByteArray AtvConnection::peerCertificateDer() const {
  const QSslCertificate c = m_socket->peerCertificate();
  return c.isNull() ? QByteArray() : c.toDer();
}

std::optional<QByteArray> AtvConnection::takeFrame() {
  qsizetype pos = 0;
  const std::optional<quint64> len = AtvRemoteProto::readVarint(m_buffer, pos);  // throws past 10 bytes
  if (!len) return std::nullopt;
  if (*len > quint64(aw::kMaxFrame)) throw WireFormatError(QLatin1String(aw::kFrameTooLarge));
  if (quint64(m_buffer.size() - pos) < *len) return std::nullopt;
  QByteArray frame = m_buffer.mid(pos, qsizetype(*len));
  m_buffer.remove(0, pos + qsizetype(*len));
  return frame;
}

QCoro::Task<std::optional<QByteArray>> AtvConnection::nextFrame(std::chrono::milliseconds timeout, QString timeoutText) {
  return readFrame(timeout, false, std::move(timeoutText));
}

QCoro::Task<std::optional<QByteArray>> AtvConnection::nextFrameHeardWithin(std::chrono::milliseconds silence,
                                                                           QString silentText) {
  return readFrame(silence, true, std::move(silentText));
}

QCoro::Task<std::optional<QByteArray>> AtvConnection::readFrame(std::chrono::milliseconds timeout, bool fromLastByte,
                                                               QString timeoutText) {
  QSslSocket* s = m_socket.get();
  while (true) {
    // close() may have run while this waited (dispose, a failed ping): an
    // aborted socket is no longer open and must not be read.
    if (s->isOpen()) m_buffer += s->readAll();
    if (!m_buffer.isEmpty()) {
      std::optional<QByteArray> frame = takeFrame();
      if (frame) co_return frame;
    }
    if (s->state() != QAbstractSocket::ConnectedState) {
      if (m_buffer.isEmpty()) co_return std::nullopt;
      throw WireFormatError(QLatin1String(aw::kEndedInFrame));
    }
    // Handling the last message (its answer written) took some of it.
    const std::chrono::milliseconds wait =
        fromLastByte ? std::max(0ms, timeout - std::chrono::milliseconds(m_heard.elapsed())) : timeout;
    const bool more = co_await preciseWaitForReadyRead(s, wait);
    if (!more && s->bytesAvailable() == 0 && s->state() == QAbstractSocket::ConnectedState)
      throw RemoteError::timeout(timeoutText.isEmpty() ? QString::fromLatin1(aw::kPairingTimeout) : timeoutText);
  }
}

QCoro::Task<void> AtvConnection::writeMessage(QByteArray message) {
  QSslSocket* s = m_socket.get();
  if (s->state() != QAbstractSocket::ConnectedState) throw RemoteError::socket(QStringLiteral("Android TV socket closed"));
  const QByteArray framed = AtvRemoteProto::frame(message);
  if (s->write(framed) != framed.size()) throw RemoteError::socket(QStringLiteral("Android TV socket write failed"));
  s->flush();
  while (s->bytesToWrite() > 0 && s->state() == QAbstractSocket::ConnectedState) {
    const std::optional<qint64> n = co_await preciseWaitForBytesWritten(s, 10s);
    if (!n) break;
  }
  if (s->state() != QAbstractSocket::ConnectedState) throw RemoteError::socket(QStringLiteral("Android TV socket closed"));
}

// ---------------------------------------------------------------- client

void AtvReadySignal::complete(std::exception_ptr e) {
  if (done) return;
  done = true;
  error = e;
  Q_EMIT completed();
}

AtvRemoteClient::AtvRemoteClient(QString host, QString certPem, QString keyPem, bool paired,
                                 std::optional<QString> pinnedFingerprint, PinCallback onPin, PairedCallback onPaired,
                                 CodeRequest requestCode, QObject* parent)
    : QObject(parent),
      pairingPort(aw::kPairingPort),
      remotePort(aw::kRemotePort),
      m_host(std::move(host)),
      m_certPem(std::move(certPem)),
      m_keyPem(std::move(keyPem)),
      m_paired(paired),
      m_pinned(std::move(pinnedFingerprint)),
      m_onPin(std::move(onPin)),
      m_onPaired(std::move(onPaired)),
      m_requestCode(std::move(requestCode)),
      m_pingTimer(this),
      m_features(aw::kDefaultFeatures) {
  QObject::connect(&m_pingTimer, &QTimer::timeout, this, [this] {
    const std::shared_ptr<AtvConnection> conn = m_pingFor.lock();
    if (m_disposed || !conn || conn != m_current) return;
    QPointer<AtvRemoteClient> self(this);
    auto ping = [](QPointer<AtvRemoteClient> self, std::shared_ptr<AtvConnection> conn) -> QCoro::Task<void> {
      bool failed = false;
      try {
        QByteArray out = AtvRemoteProto::remotePingResponse(0);
        co_await conn->writeMessage(std::move(out));
      } catch (...) {
        failed = true;
      }
      if (failed && self && self->m_current == conn) co_await self->closeRemote();
    };
    startDetached(ping(self, conn), QStringLiteral("ATV ping"));
  });
}

AtvRemoteClient::~AtvRemoteClient() {
  m_disposed = true;
  if (m_current) m_current->close();
}

std::optional<int> AtvRemoteClient::keyCode(RemoteKey key) { return androidKeyCode(key); }

AtvConnection::Options AtvRemoteClient::options(quint16 port) const {
  return {m_host, port, m_certPem, m_keyPem, m_pinned, m_onPin, connectTimeout};
}

QCoro::Task<void> AtvRemoteClient::connect() {
  if (m_disposed) throw RemoteError::state(QLatin1String(aw::kDisposed));
  if (m_current) co_return;
  QPointer<AtvRemoteClient> self(this);
  if (!m_paired) {
    co_await pair();
    if (!self) co_return;
    if (m_disposed) throw RemoteError::state(QLatin1String(aw::kDisposed));
  }
  std::shared_ptr<AtvConnection> conn = co_await AtvConnection::open(options(remotePort));
  if (!self || m_disposed) {
    conn->close();
    throw RemoteError::state(QLatin1String(aw::kDisposed));
  }
  auto ready = std::make_shared<AtvReadySignal>();
  m_current = conn;
  startPingTimer(conn);
  startDetached(runRemote(self, conn, ready), QStringLiteral("ATV remote loop"));
  if (!ready->done) co_await preciseWaitForSignal(ready.get(), &AtvReadySignal::completed, readyTimeout);
  if (!self) co_return;
  if (!ready->done) {
    co_await closeRemote();
    throw RemoteError::timeout(QLatin1String(aw::kReadyTimeout));
  }
  if (ready->error) {
    co_await closeRemote();
    std::rethrow_exception(ready->error);
  }
}

QCoro::Task<AtvProtoFields> AtvRemoteClient::expectPairing(AtvConnection* conn, int field) {
  const std::optional<QByteArray> frame = co_await conn->nextFrame(replyTimeout);
  if (!frame) throw RemoteError::peer(QLatin1String(aw::kPairingClosed));
  const AtvProtoFields fields = AtvRemoteProto::decode(*frame);
  const AtvProtoField* status = AtvRemoteProto::find(fields, 2);
  if (!status || !status->intValue() || *status->intValue() != aw::kStatusOk) {
    const QString value = status && status->intValue() ? QString::number(*status->intValue()) : QStringLiteral("null");
    throw RemoteError::state(QLatin1String(aw::kPairingFailedStatus) + value + QLatin1Char(')'));
  }
  if (!AtvRemoteProto::find(fields, field))
    throw WireFormatError(QLatin1String(aw::kExpectedField) + QString::number(field) + QLatin1String(aw::kFromAndroidTv));
  co_return fields;
}

QByteArray AtvRemoteClient::pairingSecret(const QString& code, const QString& clientCertPem, const QByteArray& tvCertDer) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{6}$"));
  if (!pattern.match(code).hasMatch()) throw WireFormatError(QLatin1String(aw::kPinFormat));
  if (tvCertDer.isEmpty()) throw RemoteError::state(QLatin1String(aw::kNoPeerCertificate));
  const AtvRsaNumbers client = AtvRemoteCert::rsaPublicNumbers(clientCertPem);
  const AtvRsaNumbers tv = AtvRemoteCert::rsaPublicNumbers(AtvRemoteCert::derToPem(tvCertDer));
  QCryptographicHash sha(QCryptographicHash::Sha256);
  sha.addData(client.modulus);
  sha.addData(client.exponent);
  sha.addData(tv.modulus);
  sha.addData(tv.exponent);
  sha.addData(QByteArray::fromHex(code.mid(2, 4).toLatin1()));
  const QByteArray digest = sha.result();
  if (quint8(digest[0]) != quint8(code.left(2).toUInt(nullptr, 16))) throw WireFormatError(QLatin1String(aw::kPinIncorrect));
  return digest;
}

QCoro::Task<void> AtvRemoteClient::pair() {
  std::shared_ptr<AtvConnection> conn = co_await AtvConnection::open(options(pairingPort));
  QPointer<AtvRemoteClient> self(this);
  std::exception_ptr failure;
  try {
    {
      QByteArray out = AtvRemoteProto::pairingRequest();
      co_await conn->writeMessage(std::move(out));
    }
    co_await expectPairing(conn.get(), 11);
    {
      QByteArray out = AtvRemoteProto::pairingOptions();
      co_await conn->writeMessage(std::move(out));
    }
    co_await expectPairing(conn.get(), 20);
    {
      QByteArray out = AtvRemoteProto::pairingConfiguration();
      co_await conn->writeMessage(std::move(out));
    }
    co_await expectPairing(conn.get(), 31);
    if (!self) throw RemoteError::state(QLatin1String(aw::kDisposed));
    CodeRequest request = m_requestCode;
    QString code;
    if (request) code = co_await request();
    if (!self) throw RemoteError::state(QLatin1String(aw::kDisposed));
    code = code.trimmed().toUpper();
    const QByteArray secret = pairingSecret(code, m_certPem, conn->peerCertificateDer());
    {
      QByteArray out = AtvRemoteProto::pairingSecret(secret);
      co_await conn->writeMessage(std::move(out));
    }
    co_await expectPairing(conn.get(), 41);
    if (!self) throw RemoteError::state(QLatin1String(aw::kDisposed));
    m_paired = true;
    PairedCallback onPaired = m_onPaired;
    if (onPaired) co_await onPaired();
  } catch (...) {
    failure = std::current_exception();
  }
  conn->close();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> AtvRemoteClient::runRemote(QPointer<AtvRemoteClient> self, std::shared_ptr<AtvConnection> conn,
                                             std::shared_ptr<AtvReadySignal> ready) {
  std::exception_ptr failure;
  const std::chrono::milliseconds limit = self ? self->deadPeerTimeout : -1ms;
  const std::chrono::milliseconds silence = limit.count() > 0 ? std::max(1ms, silenceLimitFor(limit)) : -1ms;
  const QString silentText = QString::fromLatin1(aw::kTvSilent);
  try {
    while (true) {
      std::optional<QByteArray> message;
      if (silence.count() > 0) message = co_await conn->nextFrameHeardWithin(silence, silentText);
      else message = co_await conn->nextFrame(-1ms, silentText);
      if (!message) throw RemoteError::peer(QLatin1String(aw::kRemoteClosed));
      if (!self) break;
      co_await self->handleMessage(conn.get(), *message, *ready);
      if (!self) break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) failure = std::make_exception_ptr(RemoteError::state(QLatin1String(aw::kDisposed)));
  const bool wasReady = ready->done && !ready->error;
  ready->complete(failure);
  const bool lost = self && self->m_current == conn && !self->m_disposed;
  if (self && self->m_current == conn) self->m_current.reset();
  conn->close();
  conn->loopEnded = true;
  Q_EMIT conn->loopFinished();
  if (lost && wasReady && self) Q_EMIT self->connectionLost();
}

QCoro::Task<void> AtvRemoteClient::handleMessage(AtvConnection* conn, const QByteArray& message, AtvReadySignal& ready) {
  QPointer<AtvRemoteClient> self(this);
  const AtvProtoFields fields = AtvRemoteProto::decode(message);
  for (const AtvProtoField& field : fields) {
    if (!field.bytesValue()) continue;
    switch (field.number()) {
      case 1: {
        const AtvProtoFields inner = AtvRemoteProto::decode(*field.bytesValue());
        m_features = AtvRemoteProto::intOf(inner, 1, aw::kDefaultFeatures) & aw::kDefaultFeatures;
        {
          QByteArray out = AtvRemoteProto::remoteConfigure(m_features);
          co_await conn->writeMessage(std::move(out));
        }
        break;
      }
      case 2: {
        QByteArray out = AtvRemoteProto::remoteSetActive(m_features);
        co_await conn->writeMessage(std::move(out));
        break;
      }
      case 8: {
        const AtvProtoFields inner = AtvRemoteProto::decode(*field.bytesValue());
        {
          QByteArray out = AtvRemoteProto::remotePingResponse(AtvRemoteProto::intOf(inner, 1));
          co_await conn->writeMessage(std::move(out));
        }
        break;
      }
      case 21: {
        const AtvProtoFields inner = AtvRemoteProto::decode(*field.bytesValue());
        m_imeCounter = AtvRemoteProto::intOf(inner, 1);
        m_fieldCounter = AtvRemoteProto::intOf(inner, 2);
        break;
      }
      case 40: {
        const AtvProtoFields inner = AtvRemoteProto::decode(*field.bytesValue());
        m_powerOn = AtvRemoteProto::intOf(inner, 1) != 0;
        ready.complete(nullptr);
        break;
      }
      case 100: AtvRemoteProto::decode(*field.bytesValue()); break;
      default: break;
    }
    if (!self) co_return;
  }
}

void AtvRemoteClient::startPingTimer(std::shared_ptr<AtvConnection> conn) {
  m_pingTimer.stop();
  m_pingFor = conn;
  m_pingTimer.start(int(pingInterval.count()));
}

QCoro::Task<void> AtvRemoteClient::write(QByteArray message) {
  if (!m_current) throw RemoteError::state(QLatin1String(aw::kNotConnected));
  const std::shared_ptr<AtvConnection> conn = m_current;
  co_await conn->writeMessage(std::move(message));
}

QCoro::Task<void> AtvRemoteClient::sendKey(RemoteKey key) {
  const std::optional<int> code = keyCode(key);
  if (!code) throw RemoteError::unsupported(QLatin1String(aw::kNoMapping) + remoteKeyName(key));
  co_await sendKeyCode(*code);
}

QCoro::Task<void> AtvRemoteClient::sendKeyCode(int code) {
  QByteArray message = AtvRemoteProto::remoteKeyInject(code);
  co_await write(std::move(message));
}

QCoro::Task<void> AtvRemoteClient::sendText(QString text) {
  QByteArray message = AtvRemoteProto::remoteText(text, m_fieldCounter, m_imeCounter);
  co_await write(std::move(message));
}

QCoro::Task<void> AtvRemoteClient::launchApp(QString link) {
  QByteArray message = AtvRemoteProto::remoteAppLink(link);
  co_await write(std::move(message));
}

QCoro::Task<void> AtvRemoteClient::closeRemote() {
  std::shared_ptr<AtvConnection> conn = std::move(m_current);
  m_current.reset();
  if (!conn) co_return;
  conn->close();
  if (!conn->loopEnded) co_await preciseWaitForSignal(conn.get(), &AtvConnection::loopFinished, 2s);
}

QCoro::Task<void> AtvRemoteClient::dispose() {
  if (m_disposed) co_return;
  m_disposed = true;
  m_pingTimer.stop();
  co_await closeRemote();
}

}  // namespace brelo
