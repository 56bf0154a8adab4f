#include "feature/devices/remotes/samsung/samsung_tizen_client.h"

#include <QWebSocket>

#include "common/async/async_latch.h"
#include "common/async/async_serial.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/log_redact.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/samsung/constants.h"
#include "feature/devices/remotes/samsung/samsung_key_map.h"
#include "feature/devices/remotes/samsung/samsung_tizen_protocol.h"
#include "feature/devices/remotes/transport/insecure_web_socket.h"

namespace brelo {

namespace sw = samsung_words;
using Phase = SamsungClientPhase;

SamsungTizenClient::SamsungTizenClient(QString address, std::optional<QString> tok, std::optional<QString> pin,
                                       CertFingerprintSeen onCertFingerprintSeen, QObject* parent)
    : WebSocketTvClient(std::move(address), std::move(pin), std::move(onCertFingerprintSeen), parent),
      token(std::move(tok)),
      m_chain(std::make_shared<AsyncSerial>()) {}

SamsungTizenClient::~SamsungTizenClient() {
  m_disposed = true;
  teardown();
}

void SamsungTizenClient::settle(std::exception_ptr error) {
  if (!m_pending || m_pending->done.isOpen()) return;
  m_pending->error = error;
  m_pending->done.open();
  Q_EMIT connectSettled();
}

void SamsungTizenClient::fail(const QString& text) {
  setPhase(Phase::failed);
  // What the TV said or did: a peer failure, so a denial reads as one.
  settle(std::make_exception_ptr(RemoteError::peer(text)));
}

void SamsungTizenClient::failAndTearDown(const QString& text) {
  fail(text);
  // Not inside the socket's own signal: the teardown deletes it.
  QPointer<QWebSocket> channel = m_channel;
  QMetaObject::invokeMethod(this, [this, channel] {
    if (channel && m_channel == channel) {
      teardown();
      if (phase() != Phase::failed) setPhase(Phase::disconnected);
    }
  }, Qt::QueuedConnection);
}

void SamsungTizenClient::handleFrame(const QString& frame) {
  const SamsungChannelEvent e = SamsungTizenProtocol::readFrame(frame);
  using Kind = SamsungChannelEvent::Kind;
  switch (e.kind) {
    case Kind::ignored: return;
    case Kind::bad: failAndTearDown(e.text); return;
    case Kind::unauthorized:
    case Kind::error: fail(e.text); return;
    case Kind::connected:
      if (e.token && *e.token != token.value_or(QString())) {
        token = e.token;
        if (onTokenReceived) onTokenReceived(*e.token);
      }
      setPhase(Phase::ready);
      settle(nullptr);
      return;
  }
}

void SamsungTizenClient::teardown() {
  if (QWebSocket* channel = m_channel) {
    channel->disconnect(this);
    channel->abort();
    channel->deleteLater();
  }
  m_channel = nullptr;
  settle(std::make_exception_ptr(RemoteError::state(QLatin1String(sw::kDisconnected))));
  m_pending.reset();
}

QCoro::Task<void> SamsungTizenClient::disconnect() {
  teardown();
  if (phase() != Phase::failed) setPhase(Phase::disconnected);
  co_return;
}

QCoro::Task<void> SamsungTizenClient::dispose() {
  co_await disconnect();
  m_disposed = true;
}

QCoro::Task<void> SamsungTizenClient::connect() {
  co_await disconnect();
  setPhase(Phase::connecting);
  m_opened = false;
  auto pending = std::make_shared<SharedRun<bool>>();
  m_pending = pending;
  const QUrl uri = SamsungTizenProtocol::channelUri(address(), token);
  debugLog(QStringLiteral("Samsung: connect %1").arg(redactUrlForLog(uri.toString(QUrl::FullyEncoded))));
  QPointer<SamsungTizenClient> self(this);
  std::exception_ptr failure;
  try {
    QWebSocket* channel =
        openChannel(uri, {QString::fromLatin1(sw::kBadMessage), QString::fromLatin1(sw::kChannelClosed)});
    // The TV's prompt is up as soon as the channel opens. Marked from the
    // socket's own signal: a TV that answers at once puts its first frame in
    // the same read, handled before the open wait below resumes.
    const bool prompts = !token || token->isEmpty();
    QObject::connect(channel, &QWebSocket::connected, this, [this, channel, prompts] {
      if (m_channel != channel) return;
      m_opened = true;
      if (prompts && phase() == Phase::connecting) setPhase(Phase::awaitingTvApproval);
    });
    QObject::connect(channel, &QWebSocket::textMessageReceived, this, [this](const QString& f) { handleFrame(f); });
    const std::chrono::milliseconds openLimit = openTimeout;
    co_await InsecureWebSocket::waitOpen(channel, openLimit);
    if (!self) co_return;
    if (m_pending != pending) throw RemoteError::state(QLatin1String(sw::kDisconnected));
    if (prompts && phase() == Phase::connecting) setPhase(Phase::awaitingTvApproval);
    if (!pending->done.isOpen()) {
      const std::chrono::milliseconds limit = approvalTimeout;
      const bool answered = co_await preciseWaitForSignal(this, &SamsungTizenClient::connectSettled, limit);
      if (!self) co_return;
      if (!answered && !pending->done.isOpen())
        throw RemoteError::timeout(QStringLiteral("Timed out waiting for approval on the Samsung TV"));
    }
    if (pending->error) std::rethrow_exception(pending->error);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    fail(remoteErrorMessage(failure));
    co_await disconnect();
    std::rethrow_exception(failure);
  }
}

QCoro::Task<void> SamsungTizenClient::sendKey(RemoteKey key) {
  const std::optional<QString> code = SamsungKeyMap::keyCode(key);
  if (!code) throw RemoteError::unsupported(QLatin1String(sw::kNoKey) + remoteKeyText(key));
  const QString message = SamsungTizenProtocol::clickMessage(*code);
  const std::shared_ptr<AsyncSerial> chain = m_chain;
  QPointer<SamsungTizenClient> self(this);
  co_await chain->acquire();
  AsyncSerialGuard turn(*chain);
  if (!self || !self->m_channel || self->phase() != Phase::ready)
    throw RemoteError::state(QLatin1String(sw::kNotReady));
  self->m_channel->sendTextMessage(message);
}

}  // namespace brelo
