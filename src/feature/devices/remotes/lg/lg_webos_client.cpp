#include "feature/devices/remotes/lg/lg_webos_client.h"

#include <QWebSocket>

#include "common/async/async_latch.h"
#include "common/async/async_serial.h"
#include "common/async/pending_reply.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/lg/lg_key_map.h"
#include "feature/devices/remotes/lg/lg_ssap_protocol.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/transport/insecure_web_socket.h"

namespace brelo {

namespace lw = lg_words;
using Phase = LgClientPhase;

// One reply (or the registration) somebody may wait for, with a deadline.
struct LgWebOsClient::Pending : PendingReply<JsonPtr> {};

namespace {

std::exception_ptr lgStateError(const char* text) {
  return std::make_exception_ptr(RemoteError::state(QLatin1String(text)));
}

void closeQuietly(QWebSocket* socket, QObject* listener) {
  if (!socket) return;
  socket->disconnect(listener);
  socket->abort();
  socket->deleteLater();
}

}  // namespace

LgWebOsClient::LgWebOsClient(QString address, std::optional<QString> key, std::optional<QString> pin,
                             CertFingerprintSeen onCertFingerprintSeen, QObject* parent)
    : WebSocketTvClient(std::move(address), std::move(pin), std::move(onCertFingerprintSeen), parent),
      port(lw::kPort),
      clientKey(std::move(key)),
      m_chain(std::make_shared<AsyncSerial>()) {}

LgWebOsClient::~LgWebOsClient() {
  m_disposed = true;
  disconnectNow();
}

Json LgWebOsClient::registerPayload(const std::optional<QString>& key) { return LgSsapProtocol::registerPayload(key); }

bool LgWebOsClient::pointerOpen() const { return m_pointer && m_pointer->state() == QAbstractSocket::ConnectedState; }

void LgWebOsClient::fail(const QString& text) {
  setPhase(Phase::failed);
  // What the TV said or did: a peer failure, so a refusal reads as a denial.
  if (m_connectPending) m_connectPending->complete(nullptr, std::make_exception_ptr(RemoteError::peer(text)));
}

void LgWebOsClient::failAndTearDown(const QString& text) {
  fail(text);
  // Not inside the socket's own signal: the teardown deletes it.
  const int generation = m_generation;
  QMetaObject::invokeMethod(this, [this, generation] {
    if (m_generation == generation) disconnectNow();
  }, Qt::QueuedConnection);
}

QString LgWebOsClient::nextRequestId() {
  ++m_requestCounter;
  return QLatin1String(lw::kRequestIdPrefix) + QString::number(m_requestCounter);
}

void LgWebOsClient::reportPointer(bool available) {
  if (onPointerAvailabilityChanged) onPointerAvailabilityChanged(available);
}

void LgWebOsClient::handleFrame(const QString& frame) {
  try {
    handleMessage(frame);
  } catch (const std::exception& e) {
    failAndTearDown(QLatin1String(lw::kBadMessage) + QString::fromUtf8(e.what()));
  }
}

void LgWebOsClient::handleMessage(const QString& frame) {
  // A failed or closed session trusts nothing more from the TV.
  if (phase() == Phase::failed || phase() == Phase::disconnected) return;
  const LgSsapMessage m = LgSsapProtocol::readMessage(frame);
  if (m.bad) {
    failAndTearDown(m.badText);
    return;
  }
  const QString type = m.type.value_or(QString());
  const Json* payload = m.payload.get();
  std::optional<QString> keyText;
  if (payload) {
    const auto keyField = payload->find(lw::kClientKeyField);
    if (keyField != payload->end() && !keyField->is_null()) keyText = LgSsapProtocol::valueText(*keyField);
  }
  if (type == QLatin1String(lw::kTypeRegistered) || (type == QLatin1String(lw::kTypeResponse) && keyText)) {
    const QString key = keyText.value_or(QString());
    if (!key.isEmpty() && key != clientKey.value_or(QString())) {
      clientKey = key;
      if (onClientKeyReceived) onClientKeyReceived(key);
    }
    setPhase(Phase::ready);
    if (m_connectPending) m_connectPending->complete(nullptr, nullptr);
  }
  if (type == QLatin1String(lw::kTypeError)) {
    QString text = QLatin1String(lw::kLgError);
    if (payload) {
      const auto errorText = payload->find("errorText");
      text = errorText != payload->end() ? LgSsapProtocol::valueText(*errorText) : LgSsapProtocol::valueText(*payload);
    }
    if (!m.id) {
      fail(text);
      return;
    }
    if (const std::shared_ptr<Pending> p = m_pending.take(*m.id))
      p->complete(nullptr, std::make_exception_ptr(RemoteError::peer(text)));
    // A refusal of the registration ends the connect.
    if (phase() != Phase::ready) fail(text);
    return;
  }
  if (m.id)
    if (const std::shared_ptr<Pending> p = m_pending.take(*m.id)) p->complete(m.whole, nullptr);
  if (type == QLatin1String(lw::kTypeResponse) && payload && !clientKey) {
    const auto pairing = payload->find("pairingType");
    if (pairing != payload->end() && LgSsapProtocol::valueText(*pairing) == QLatin1String(lw::kPairingPrompt))
      setPhase(Phase::awaitingTvApproval);
  }
}

void LgWebOsClient::disconnectNow() {
  ++m_generation;
  m_pointerOpening.reset();
  QWebSocket* pointer = m_pointer;
  m_pointer = nullptr;
  closeQuietly(pointer, this);
  QWebSocket* channel = m_channel;
  m_channel = nullptr;
  closeQuietly(channel, this);
  const QHash<QString, std::shared_ptr<Pending>> pending = std::exchange(m_pending, {});
  for (const std::shared_ptr<Pending>& p : pending) p->complete(nullptr, lgStateError(lw::kDisconnected));
  if (const std::shared_ptr<Pending> c = std::exchange(m_connectPending, nullptr))
    c->complete(nullptr, lgStateError(lw::kDisconnected));
  if (phase() != Phase::failed) setPhase(Phase::disconnected);
}

QCoro::Task<void> LgWebOsClient::disconnect() {
  disconnectNow();
  co_return;
}

QCoro::Task<void> LgWebOsClient::dispose() {
  disconnectNow();
  m_disposed = true;
  co_return;
}

QCoro::Task<void> LgWebOsClient::connect() {
  disconnectNow();
  m_mute.reset();
  m_opened = false;
  setPhase(Phase::connecting);
  auto pending = std::make_shared<Pending>();
  m_connectPending = pending;
  const int generation = m_generation;
  const QUrl uri = LgSsapProtocol::channelUri(address(), port);
  debugLog(QStringLiteral("LgWebOsClient: connect %1").arg(uri.toString()));
  QPointer<LgWebOsClient> self(this);
  std::exception_ptr failure;
  try {
    QWebSocket* channel =
        openChannel(uri, {QString::fromLatin1(lw::kBadMessage), QString::fromLatin1(lw::kWebOsChannelClosed)});
    QObject::connect(channel, &QWebSocket::textMessageReceived, this, [this, channel](const QString& f) {
      if (m_channel == channel) handleFrame(f);
    });
    const std::chrono::milliseconds openLimit = openTimeout;
    co_await InsecureWebSocket::waitOpen(channel, openLimit);
    // No co_return inside try (g++ 12): a gone client ends below.
    if (!self) throw RemoteError::state(QLatin1String(lw::kDisconnected));
    if (m_generation != generation || m_connectPending != pending || m_channel != channel)
      throw RemoteError::state(QLatin1String(lw::kDisconnected));
    m_opened = true;
    if (!clientKey || clientKey->isEmpty()) {
      if (phase() == Phase::connecting) setPhase(Phase::awaitingTvApproval);
    }
    const QString id = nextRequestId();
    // Its outcome is not awaited: the registration completes the connect.
    m_pending.insert(id, std::make_shared<Pending>());
    channel->sendTextMessage(LgSsapProtocol::registerMessage(id, clientKey));
    const std::chrono::milliseconds limit = registrationTimeout;
    const bool answered = co_await waitForReply(pending, limit);
    if (!self) throw RemoteError::state(QLatin1String(lw::kDisconnected));
    if (!answered) throw RemoteError::timeout(QLatin1String(lw::kApprovalTimedOut));
    if (pending->error) std::rethrow_exception(pending->error);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    // Leave a newer connect alone.
    if (!m_connectPending || m_connectPending == pending) {
      fail(remoteErrorMessage(failure));
      disconnectNow();
    }
    std::rethrow_exception(failure);
  }
  auto background = [](QPointer<LgWebOsClient> client) -> QCoro::Task<void> {
    std::exception_ptr error;
    try {
      co_await client->ensurePointerSocket();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) debugLog(QLatin1String(lw::kPointerLogPrefix) + remoteErrorMessage(error));
  };
  startDetached(background(self), QStringLiteral("LgWebOsClient: pointer socket"));
}

QCoro::Task<JsonPtr> LgWebOsClient::request(QString uri, JsonPtr payload) {
  if (!m_channel || m_channel->state() != QAbstractSocket::ConnectedState)
    throw RemoteError::state(QLatin1String(lw::kChannelClosed));
  const QString id = nextRequestId();
  auto entry = std::make_shared<Pending>();
  m_pending.insert(id, entry);
  const Json body = payload ? *payload : Json::object();
  m_channel->sendTextMessage(LgSsapProtocol::requestMessage(id, uri, body));
  QPointer<LgWebOsClient> self(this);
  const std::chrono::milliseconds limit = requestTimeout;
  const bool answered = co_await waitForReply(entry, limit);
  if (self && m_pending.value(id) == entry) m_pending.remove(id);
  if (!answered) {
    auto timedOut = std::make_exception_ptr(RemoteError::timeout(QStringLiteral("The LG TV did not answer ") + uri));
    entry->complete(nullptr, timedOut);
    std::rethrow_exception(timedOut);
  }
  if (entry->error) std::rethrow_exception(entry->error);
  co_return JsonPtr(entry->reply);
}

void LgWebOsClient::onPointerSocketClosed(QWebSocket* socket) {
  if (!socket || socket != m_pointer) return;
  m_pointer = nullptr;
  closeQuietly(socket, this);
  // Reopened by the next pointer key, not here.
  if (phase() == Phase::ready) reportPointer(false);
}

QCoro::Task<void> LgWebOsClient::ensurePointerSocket() {
  if (pointerOpen()) co_return;
  QPointer<LgWebOsClient> self(this);
  if (const std::shared_ptr<SharedRun<bool>> joined = m_pointerOpening) {
    co_await joined->done.wait();
    if (joined->error) std::rethrow_exception(joined->error);
    if (!self || !pointerOpen()) throw RemoteError::state(QLatin1String(lw::kPointerUnavailable));
    co_return;
  }
  const int generation = m_generation;
  auto run = std::make_shared<SharedRun<bool>>();
  m_pointerOpening = run;
  std::exception_ptr error;
  try {
    co_await openPointerSocket(generation);
  } catch (...) {
    error = std::current_exception();
  }
  if (self) {
    if (!error && (m_generation != generation || !pointerOpen())) error = lgStateError(lw::kPointerUnavailable);
    // Only this session's outcome is reported; an opening that outlived a
    // disconnect says nothing.
    if (m_generation == generation) reportPointer(!error);
    if (m_pointerOpening == run) m_pointerOpening.reset();
  } else if (!error) {
    error = lgStateError(lw::kPointerUnavailable);
  }
  run->error = error;
  run->done.open();
  if (error) std::rethrow_exception(error);
}

QCoro::Task<void> LgWebOsClient::openPointerSocket(int generation) {
  QPointer<LgWebOsClient> self(this);
  const QString requestUri = LgSsapProtocol::pointerSocketRequestUri();
  const JsonPtr reply = co_await request(requestUri);
  if (!self) throw RemoteError::state(QLatin1String(lw::kPointerUnavailable));
  QString path;
  if (reply) {
    const auto payload = reply->find("payload");
    if (payload != reply->end() && payload->is_object()) {
      const auto socketPath = payload->find("socketPath");
      if (socketPath != payload->end() && !socketPath->is_null()) path = LgSsapProtocol::valueText(*socketPath);
    }
  }
  const QUrl url(path, QUrl::StrictMode);
  if (path.isEmpty() || !LgSsapProtocol::pointerSocketUrlAllowed(url, address()))
    throw RemoteError::state(QLatin1String(lw::kPointerPathMissing));
  debugLog(QStringLiteral("LgWebOsClient: open pointer socket %1").arg(url.toString()));
  const TvTlsClient tls = InsecureWebSocket::createPermissiveClient(fingerprintSink(), pinnedCertFingerprint);
  QWebSocket* socket = InsecureWebSocket::connect(url, tls, this);
  socket->setMaxAllowedIncomingMessageSize(kMaxMessageSize);
  QPointer<QWebSocket> guard(socket);
  std::exception_ptr openError;
  try {
    const std::chrono::milliseconds limit = pointerOpenTimeout;
    co_await InsecureWebSocket::waitOpen(socket, limit);
  } catch (...) {
    openError = std::current_exception();
  }
  if (openError) {
    if (guard) closeQuietly(guard, this);
    std::rethrow_exception(openError);
  }
  // The socket is a child of the client: gone with it.
  if (!self || !guard) throw RemoteError::state(QLatin1String(lw::kPointerUnavailable));
  if (m_generation != generation) {
    closeQuietly(guard, this);
    throw RemoteError::state(QLatin1String(lw::kPointerUnavailable));
  }
  if (QWebSocket* previous = m_pointer) closeQuietly(previous, this);
  QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                   [this, socket](QAbstractSocket::SocketError) { onPointerSocketClosed(socket); });
  QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { onPointerSocketClosed(socket); });
  m_pointer = socket;
}

QCoro::Task<bool> LgWebOsClient::nextMuteTarget() {
  QPointer<LgWebOsClient> self(this);
  std::optional<bool> answered;
  try {
    const QString uri = QLatin1String(lw::kGetMuteUri);
    const JsonPtr reply = co_await request(uri);
    if (reply) {
      const auto payload = reply->find("payload");
      if (payload != reply->end() && payload->is_object()) {
        const auto mute = payload->find("mute");
        if (mute != payload->end() && mute->is_boolean()) answered = mute->get<bool>();
      }
    }
  } catch (...) {
    // No answer: toggle what was last asked for.
  }
  if (!self) throw RemoteError::state(QLatin1String(lw::kNotReady));
  if (answered) m_mute = answered;
  const bool target = !m_mute.value_or(false);
  m_mute = target;
  co_return target;
}

QCoro::Task<void> LgWebOsClient::sendSsap(RemoteKey key) {
  const std::optional<QString> uri = LgKeyMap::ssapUri(key);
  if (!uri) throw RemoteError::unsupported(QLatin1String(lw::kNoSsapUri) + remoteKeyText(key));
  QPointer<LgWebOsClient> self(this);
  auto payload = std::make_shared<Json>(Json::object());
  if (key == RemoteKey::mute) {
    const bool target = co_await nextMuteTarget();
    if (!self) throw RemoteError::state(QLatin1String(lw::kNotReady));
    (*payload)["mute"] = target;
  }
  const QString target = *uri;
  co_await request(target, payload);
}

void LgWebOsClient::sendPointerButton(RemoteKey key) {
  const std::optional<QString> name = LgKeyMap::buttonName(key);
  if (!name) throw RemoteError::unsupported(QLatin1String(lw::kNoButton) + remoteKeyText(key));
  if (!pointerOpen()) throw RemoteError::state(QLatin1String(lw::kPointerUnavailable));
  m_pointer->sendTextMessage(LgKeyMap::pointerButtonPayload(*name));
}

QCoro::Task<void> LgWebOsClient::sendKey(RemoteKey key) {
  if (phase() != Phase::ready) throw RemoteError::state(QLatin1String(lw::kNotReady));
  QPointer<LgWebOsClient> self(this);
  const bool ssap = LgKeyMap::usesSsap(key);
  if (!ssap && !pointerOpen()) {
    std::exception_ptr error;
    try {
      co_await ensurePointerSocket();
    } catch (...) {
      error = std::current_exception();
    }
    if (!self) throw RemoteError::state(QLatin1String(lw::kNotReady));
    if (error)
      throw RemoteError::state(QLatin1String(lw::kPointerUnavailable) + QStringLiteral(": ") + remoteErrorMessage(error));
  }
  const std::shared_ptr<AsyncSerial> chain = m_chain;
  co_await chain->acquire();
  AsyncSerialGuard turn(*chain);
  if (!self || self->phase() != Phase::ready) throw RemoteError::state(QLatin1String(lw::kNotReady));
  if (ssap) co_await self->sendSsap(key);
  else self->sendPointerButton(key);
}

}  // namespace brelo
