#include "feature/devices/remotes/appletv/companion_client.h"

#include <QRandomGenerator>

#include "common/async/pending_reply.h"
#include "common/debug_log.h"
#include "feature/devices/remotes/appletv/apple_tv_key_map.h"
#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo {

namespace atvw = appletv_words;
using CompanionPhase = CompanionClientPhase;
using FrameType = CompanionFrameType;

struct CompanionClient::Pending : PendingReply<OpackValue> {};

namespace companion_client_detail {

OpackValue text(const char* t) { return OpackValue::text(QString::fromUtf8(t)); }
OpackValue integer(qint64 v) { return OpackValue::integer(v); }

OpackValue request(const char* id, OpackValue content) {
  OpackValue m = OpackValue::dictionary({});
  m.set(QStringLiteral("_i"), text(id));
  m.set(QStringLiteral("_t"), integer(2));
  m.set(QStringLiteral("_c"), std::move(content));
  return m;
}

OpackValue pairingMessage(const HapTlvMap& tlv, const char* extraKey, std::optional<qint64> extra) {
  OpackValue m = OpackValue::dictionary({});
  m.set(QStringLiteral("_pd"), OpackValue::bytes(HapTlv::write(tlv)));
  if (extraKey && extra) m.set(QString::fromLatin1(extraKey), integer(*extra));
  return m;
}

QString authErrorName(int code) {
  switch (code) {
    case 0x02: return QStringLiteral("authentication");
    case 0x03: return QStringLiteral("backoff");
    case 0x04: return QStringLiteral("max peers");
    case 0x05: return QStringLiteral("max tries");
    case 0x06: return QStringLiteral("unavailable");
    case 0x07: return QStringLiteral("busy");
    default: return QStringLiteral("unknown");
  }
}

const QByteArray kState1 = QByteArray(1, char(1));
const QByteArray kState3 = QByteArray(1, char(3));
const QByteArray kState5 = QByteArray(1, char(5));

}  // namespace companion_client_detail
using namespace companion_client_detail;

CompanionClient::CompanionClient(std::optional<QString> credentials, QString host, int port, RequestPin requestPin,
                                 OnPaired onPaired, QObject* parent)
    : QObject(parent),
      nextXid(QRandomGenerator::global()->bounded(32767)),
      m_host(std::move(host)),
      m_port(port),
      m_credentials(std::move(credentials)),
      m_requestPin(std::move(requestPin)),
      m_onPaired(std::move(onPaired)),
      m_srp(SrpAuthHandler::_randomUuid().toUtf8()) {}

CompanionClient::~CompanionClient() {
  m_disposed = true;
  _failPending(std::make_exception_ptr(RemoteError::state(QString::fromLatin1(atvw::kDisconnected))));
  _dropConnection();
}

bool CompanionClient::isConnected() const {
  return m_phase == CompanionPhase::ready && m_connection && m_connection->isConnected();
}

void CompanionClient::_setPhase(CompanionPhase phase) {
  m_phase = phase;
  if (!m_disposed) Q_EMIT phaseChanged(phase);
}

void CompanionClient::_dropConnection() {
  if (!m_connection) return;
  CompanionConnection* connection = m_connection.data();
  m_connection = nullptr;
  QObject::disconnect(connection, nullptr, this, nullptr);
  connection->close();
  // Later: the drop may come from inside one of its own signals.
  connection->deleteLater();
}

QCoro::Task<void> CompanionClient::openConnection() {
  auto* connection = new CompanionConnection(m_host, m_port);
  connection->connector = connector;
  m_connection = connection;
  QObject::connect(connection, &CompanionConnection::frameReceived, this, &CompanionClient::_onFrame);
  QObject::connect(connection, &CompanionConnection::frameError, this, &CompanionClient::_onFrameError);
  QPointer<CompanionClient> self(this);
  QPointer<CompanionConnection> guard(connection);
  std::exception_ptr failure;
  try {
    co_await connection->connect();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisconnected));
  if (failure) {
    if (m_connection == guard) _dropConnection();
    std::rethrow_exception(failure);
  }
  if (!guard || m_connection != guard) throw RemoteError::state(QString::fromLatin1(atvw::kDisconnected));
}

QCoro::Task<void> CompanionClient::connect() {
  if (m_disposed) throw RemoteError::state(QString::fromLatin1(atvw::kDisposedClient));
  if (isConnected()) co_return;
  _dropConnection();
  _setPhase(CompanionPhase::connecting);
  QPointer<CompanionClient> self(this);
  co_await openConnection();
  if (!self) co_return;
  std::exception_ptr failure;
  try {
    const std::optional<HapCredentials> stored = HapCredentials::tryParse(m_credentials);
    if (!stored) {
      co_await _pairSetup();
    } else {
      const HapCredentials credentials = *stored;
      co_await _pairVerify(credentials);
    }
    co_await _sendSystemInfo();
    co_await _sessionStart();
    try {
      OpackValue content = OpackValue::dictionary({});
      content.set(QStringLiteral("ProtocolVersionKey"), text(atvw::kProtocolVersion));
      OpackValue message = request("TVRCSessionStart", std::move(content));
      co_await _exchangeOpack(std::move(message));
    } catch (...) {
      // Older TVs do not know it; the session works without.
    }
    if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisconnected));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) {
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  if (failure) {
    _setPhase(CompanionPhase::failed);
    disconnect();
    std::rethrow_exception(failure);
  }
  _setPhase(CompanionPhase::ready);
}

void CompanionClient::disconnect() {
  _failPending(std::make_exception_ptr(RemoteError::state(QString::fromLatin1(atvw::kDisconnected))));
  _dropConnection();
  if (m_phase != CompanionPhase::failed) _setPhase(CompanionPhase::disconnected);
}

void CompanionClient::dispose() {
  if (m_disposed) return;
  disconnect();
  m_disposed = true;
}

void CompanionClient::_failPending(std::exception_ptr error) {
  const auto pending = std::exchange(m_pending, {});
  for (const std::shared_ptr<Pending>& p : pending) p->complete({}, error);
}

QCoro::Task<OpackValue> CompanionClient::_exchange(FrameType type, OpackValue message, qint64 key) {
  if (!m_connection || !m_connection->isConnected()) throw RemoteError::state(QString::fromLatin1(atvw::kNotConnected));
  auto pending = std::make_shared<Pending>();
  m_pending.insert(key, pending);
  const QByteArray bytes = Opack::pack(message);
  try {
    m_connection->send(type, bytes);
  } catch (...) {
    m_pending.remove(key);
    throw;
  }
  QPointer<CompanionClient> self(this);
  const std::chrono::milliseconds limit = requestTimeout;
  const bool answered = co_await waitForReply(pending, limit);
  if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisconnected));
  if (!answered) {
    if (m_pending.value(key) == pending) m_pending.remove(key);
    throw RemoteError::timeout(QString::fromLatin1(atvw::kRequestTimedOut));
  }
  if (pending->error) std::rethrow_exception(pending->error);
  co_return OpackValue(pending->reply);
}

QCoro::Task<OpackValue> CompanionClient::_exchangeOpack(OpackValue message) {
  const qint64 xid = nextXid++;
  message.set(QStringLiteral("_x"), integer(xid));
  OpackValue reply = co_await _exchange(FrameType::eOpack, std::move(message), xid);
  co_return reply;
}

QCoro::Task<OpackValue> CompanionClient::_exchangeAuth(FrameType type, OpackValue message) {
  const FrameType replyType = type == FrameType::psStart ? FrameType::psNext : type == FrameType::pvStart ? FrameType::pvNext : type;
  OpackValue reply = co_await _exchange(type, std::move(message), frameKey(replyType));
  co_return reply;
}

std::optional<qint64> CompanionClient::_asXid(const OpackValue* value) {
  if (!value) return std::nullopt;
  switch (value->kind()) {
    case OpackValue::Kind::integer: return value->asInt();
    case OpackValue::Kind::real: return qint64(value->asReal());
    case OpackValue::Kind::text: {
      bool ok = false;
      const qint64 v = value->asText().trimmed().toLongLong(&ok);
      return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

void CompanionClient::_onFrame(const CompanionFrame& frame) {
  OpackValue message;
  try {
    message = Opack::unpackMap(frame.payload);
  } catch (const std::exception& e) {
    // Never the payload: pairing frames carry key material.
    debugLog(QString::fromLatin1(atvw::kDecodeFailedLog) + QString::fromUtf8(e.what()) + QStringLiteral("\nframe type ") +
             QString::number(int(frame.type)) + QStringLiteral(", ") + QString::number(frame.payload.size()) +
             QStringLiteral(" bytes"));
    return;
  }
  switch (frame.type) {
    case FrameType::psStart:
    case FrameType::psNext:
    case FrameType::pvStart:
    case FrameType::pvNext: {
      if (const std::shared_ptr<Pending> p = m_pending.take(frameKey(frame.type))) p->complete(message, nullptr);
      return;
    }
    default: break;
  }
  const OpackValue* t = message.find(QStringLiteral("_t"));
  const bool isReply = t && ((t->kind() == OpackValue::Kind::integer && t->asInt() == 3) ||
                             (t->kind() == OpackValue::Kind::text && t->asText() == QLatin1String("3")));
  if (!isReply) return;
  const std::optional<qint64> xid = _asXid(message.find(QStringLiteral("_x")));
  if (!xid) return;
  const std::shared_ptr<Pending> p = m_pending.take(*xid);
  if (!p) return;
  if (const OpackValue* em = message.find(QStringLiteral("_em"))) {
    p->complete({}, std::make_exception_ptr(RemoteError::peer(QString::fromLatin1(atvw::kCompanionError) + em->keyText())));
    return;
  }
  p->complete(message, nullptr);
}

void CompanionClient::_onFrameError(std::exception_ptr error) {
  debugLog(QString::fromLatin1(atvw::kFrameErrorLog) + remoteErrorText(error));
  _failPending(error);
  if (m_phase == CompanionPhase::ready) _setPhase(CompanionPhase::disconnected);
}

HapTlvMap CompanionClient::_pairingTlv(const OpackValue& reply) {
  const OpackValue* pd = reply.find(QStringLiteral("_pd"));
  QByteArray raw;
  if (pd && pd->kind() == OpackValue::Kind::bytes) {
    raw = pd->asBytes();
  } else if (pd && pd->kind() == OpackValue::Kind::array) {
    for (const OpackValue& item : pd->items()) {
      if (item.kind() != OpackValue::Kind::integer) throw RemoteError::state(QString::fromLatin1(atvw::kAuthMissingPd));
      raw.append(char(item.asInt() & 0xFF));
    }
  } else {
    throw RemoteError::state(QString::fromLatin1(atvw::kAuthMissingPd));
  }
  HapTlvMap tlv = HapTlv::read(raw);
  if (const std::optional<QByteArray> error = tlv.value(HapTlvTag::error)) {
    const QString code =
        error->isEmpty() ? QStringLiteral("?") : QStringLiteral("%1").arg(quint8(error->at(0)), 2, 16, QLatin1Char('0'));
    const QString name = error->isEmpty() ? authErrorName(-1) : authErrorName(quint8(error->at(0)));
    throw RemoteError::peer(QString::fromLatin1(atvw::kAuthErrorTlv) + code + QStringLiteral("): ") + name);
  }
  return tlv;
}

QCoro::Task<void> CompanionClient::_pairSetup() {
  if (!m_requestPin) throw RemoteError::state(QString::fromLatin1(atvw::kNoRequestPin));
  m_srp.initialize();
  QPointer<CompanionClient> self(this);
  auto gone = [] { return RemoteError::state(QString::fromLatin1(atvw::kDisconnected)); };

  OpackValue m1 = pairingMessage(HapTlvMap{{HapTlvTag::method, QByteArray(1, '\0')}, {HapTlvTag::state, kState1}},
                                 "_pwTy", 1);
  const OpackValue r2 = co_await _exchangeAuth(FrameType::psStart, std::move(m1));
  if (!self) throw gone();
  const HapTlvMap t2 = _pairingTlv(r2);
  const std::optional<QByteArray> salt = t2.value(HapTlvTag::salt);
  const std::optional<QByteArray> serverKey = t2.value(HapTlvTag::publicKey);
  if (!salt || !serverKey) throw RemoteError::state(QString::fromLatin1(atvw::kM2Missing));

  _setPhase(CompanionPhase::awaitingPin);
  const RequestPin ask = m_requestPin;
  const QString answer = co_await ask();
  if (!self) throw gone();
  const QString pin = answer.trimmed();
  if (pin.isEmpty()) throw RemoteError::state(QString::fromLatin1(atvw::kPairingCancelled));
  _setPhase(CompanionPhase::connecting);
  m_srp.pin = pin;

  const auto [A, proof] = m_srp.step2(*serverKey, *salt);
  OpackValue m3 = pairingMessage(
      HapTlvMap{{HapTlvTag::state, kState3}, {HapTlvTag::publicKey, A}, {HapTlvTag::proof, proof}}, "_pwTy", 1);
  const OpackValue r4 = co_await _exchangeAuth(FrameType::psNext, std::move(m3));
  if (!self) throw gone();
  const HapTlvMap t4 = _pairingTlv(r4);
  const std::optional<QByteArray> serverProof = t4.value(HapTlvTag::proof);
  if (!serverProof || !m_srp.verifyServerProof(*serverProof))
    throw RemoteError::peer(QString::fromLatin1(atvw::kProofMismatch));

  OpackValue m5 = pairingMessage(HapTlvMap{{HapTlvTag::state, kState5}, {HapTlvTag::encryptedData, m_srp.step3()}},
                                 "_pwTy", 1);
  const OpackValue r6 = co_await _exchangeAuth(FrameType::psNext, std::move(m5));
  if (!self) throw gone();
  const HapTlvMap t6 = _pairingTlv(r6);
  const std::optional<QByteArray> encrypted = t6.value(HapTlvTag::encryptedData);
  if (!encrypted) throw RemoteError::state(QString::fromLatin1(atvw::kM6NoData));
  const HapCredentials credentials = m_srp.step4(*encrypted);

  // The TV expects pair-verify on a fresh connection.
  _dropConnection();
  co_await openConnection();
  if (!self) throw gone();
  co_await _pairVerify(credentials);
  if (!self) throw gone();
  m_credentials = credentials.toStorageString();
  if (m_onPaired) {
    const OnPaired paired = m_onPaired;
    const QString stored = *m_credentials;
    co_await paired(stored);
  }
}

QCoro::Task<void> CompanionClient::_pairVerify(HapCredentials credentials) {
  const auto keys = m_srp.initialize();
  QPointer<CompanionClient> self(this);
  OpackValue m1 = pairingMessage(HapTlvMap{{HapTlvTag::state, kState1}, {HapTlvTag::publicKey, keys.second}}, "_auTy", 4);
  const OpackValue r2 = co_await _exchangeAuth(FrameType::pvStart, std::move(m1));
  if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisconnected));
  const HapTlvMap t2 = _pairingTlv(r2);
  const std::optional<QByteArray> accessoryKey = t2.value(HapTlvTag::publicKey);
  const std::optional<QByteArray> encrypted = t2.value(HapTlvTag::encryptedData);
  if (!accessoryKey || !encrypted) throw RemoteError::state(QString::fromLatin1(atvw::kPvM2NoFields));
  const QByteArray m3Payload = m_srp.verify1(credentials, *accessoryKey, *encrypted);
  OpackValue m3 = pairingMessage(HapTlvMap{{HapTlvTag::state, kState3}, {HapTlvTag::encryptedData, m3Payload}}, nullptr,
                                 std::nullopt);
  const OpackValue r4 = co_await _exchangeAuth(FrameType::pvNext, std::move(m3));
  if (!self || !m_connection) throw RemoteError::state(QString::fromLatin1(atvw::kDisconnected));
  // A TV that refuses the proof says so here; without this check the refusal
  // would only show as a request time-out and the dead pairing would stay.
  if (r4.find(QStringLiteral("_pd"))) _pairingTlv(r4);
  const auto [outKey, inKey] = m_srp.verify2();
  m_connection->enableEncryption(outKey, inKey);
}

QString CompanionClient::rapportId() {
  if (!m_rapportId) m_rapportId = QString::fromLatin1(secureRandomBytes(6).toHex());
  return *m_rapportId;
}

QString CompanionClient::pubId() {
  if (!m_pubId) {
    const QByteArray raw = secureRandomBytes(6);
    QStringList parts;
    for (char c : raw) parts << QStringLiteral("%1").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    m_pubId = parts.join(QLatin1Char(':'));
  }
  return *m_pubId;
}

QCoro::Task<void> CompanionClient::_sendSystemInfo() {
  OpackValue c = OpackValue::dictionary({});
  c.set(QStringLiteral("_bf"), integer(0));
  c.set(QStringLiteral("_cf"), integer(512));
  c.set(QStringLiteral("_clFl"), integer(128));
  c.set(QStringLiteral("_i"), OpackValue::text(rapportId()));
  if (const std::optional<HapCredentials> stored = HapCredentials::tryParse(m_credentials))
    c.set(QStringLiteral("_idsID"), OpackValue::bytes(stored->clientId));
  c.set(QStringLiteral("_pubID"), OpackValue::text(pubId()));
  c.set(QStringLiteral("_sf"), integer(256));
  c.set(QStringLiteral("_sv"), text(atvw::kSystemInfoVersion));
  c.set(QStringLiteral("model"), text(atvw::kSystemInfoModel));
  c.set(QStringLiteral("name"), text(atvw::kDeviceName));
  OpackValue message = request("_systemInfo", std::move(c));
  co_await _exchangeOpack(std::move(message));
}

QCoro::Task<void> CompanionClient::_sessionStart() {
  OpackValue c = OpackValue::dictionary({});
  c.set(QStringLiteral("_srvT"), text(atvw::kRemoteServiceType));
  c.set(QStringLiteral("_sid"), integer(QRandomGenerator::global()->bounded(2147483647)));
  OpackValue message = request("_sessionStart", std::move(c));
  const OpackValue reply = co_await _exchangeOpack(std::move(message));
  const OpackValue* content = reply.find(QStringLiteral("_c"));
  if (!content || !content->isDictionary()) throw RemoteError::state(QString::fromLatin1(atvw::kSessionNoC));
  const OpackValue* sid = content->find(QStringLiteral("_sid"));
  bool ok = sid && (sid->kind() == OpackValue::Kind::integer || sid->kind() == OpackValue::Kind::real);
  if (sid && sid->kind() == OpackValue::Kind::text) sid->asText().trimmed().toLongLong(&ok);
  if (!ok) throw RemoteError::state(QString::fromLatin1(atvw::kSessionNoSid));
}

QCoro::Task<void> CompanionClient::_hid(int code, bool down) {
  OpackValue c = OpackValue::dictionary({});
  c.set(QStringLiteral("_hBtS"), integer(down ? 1 : 2));
  c.set(QStringLiteral("_hidC"), integer(code));
  OpackValue message = request("_hidC", std::move(c));
  co_await _exchangeOpack(std::move(message));
}

QCoro::Task<void> CompanionClient::sendKey(RemoteKey key) {
  const std::optional<int> code = AppleTvKeyMap::code(key);
  if (!code) throw RemoteError::unsupported(QString::fromLatin1(atvw::kNoMapping) + remoteKeyText(key));
  if (!isConnected()) throw RemoteError::state(QString::fromLatin1(atvw::kRemoteNotConnected));
  QPointer<CompanionClient> self(this);
  co_await _hid(*code, true);
  if (!self) co_return;
  std::exception_ptr upFailure;
  try {
    co_await _hid(*code, false);
  } catch (...) {
    upFailure = std::current_exception();
  }
  if (!upFailure) co_return;
  // A key left down would repeat on the TV: one more release, then the first failure.
  if (self) {
    try {
      co_await _hid(*code, false);
    } catch (...) {
    }
  }
  std::rethrow_exception(upFailure);
}

}  // namespace brelo
