#include "feature/devices/remotes/web_socket_tv_remote_controller.h"

#include <utility>

#include <QPointer>

#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {

using State = RemoteConnectionState;

WebSocketTvRemoteController::WebSocketTvRemoteController(DeviceItem item, WebSocketTvWords words,
                                                         WebSocketTvRecordKey key, QObject* parent)
    : RemoteController(parent), m_item(std::move(item)), m_words(words), m_key(key) {
  m_reconnect = new RemoteAutoReconnect([this] { return reconnectAttempt(); }, this);
}

WebSocketTvRemoteController::~WebSocketTvRemoteController() {
  if (m_link) m_link->unwatch(this);
}

void WebSocketTvRemoteController::attach(std::unique_ptr<WebSocketTvLink> link) {
  m_link = std::move(link);
  QPointer<WebSocketTvRemoteController> self(this);
  m_link->watch(
      this,
      [self](const QString& key) {
        if (self) self->persistKey(key);
      },
      [this](WebSocketTvPhase phase) { onPhase(phase); });
}

void WebSocketTvRemoteController::publish(State state, std::optional<QString> status) {
  m_lifecycle.publish(*this, state, std::move(status));
}

bool WebSocketTvRemoteController::hasStoredKey() const { return !m_key.read(m_item).value_or(QString()).isEmpty(); }

void WebSocketTvRemoteController::onPhase(WebSocketTvPhase phase) {
  if (disposed()) return;
  switch (phase) {
    case WebSocketTvPhase::disconnected:
      m_linkUp = false;
      if (connectionState() != State::failed) publish(State::idle, std::nullopt);
      return;
    case WebSocketTvPhase::connecting:
      onConnecting();
      publish(State::connecting, QString::fromUtf8(m_words.connecting));
      return;
    case WebSocketTvPhase::awaitingTvApproval: publish(State::awaitingTvApproval, QString::fromUtf8(m_words.approveOnTv)); return;
    case WebSocketTvPhase::ready:
      m_linkUp = true;
      m_reconnect->linkUp();
      publish(State::ready, std::nullopt);
      onReady();
      return;
    case WebSocketTvPhase::failed: {
      // A more precise text of ensureReady stays.
      const std::optional<QString> status = statusText();
      publish(State::failed, status ? status : std::optional<QString>(QString::fromUtf8(m_words.connectionFailed)));
      // Lost while ready (the TV rebooted, the network dropped): come back by
      // ourselves with the stored key, which shows no prompt on the TV.
      if (std::exchange(m_linkUp, false) && hasStoredKey()) m_reconnect->linkLost();
      return;
    }
  }
}

QCoro::Task<void> WebSocketTvRemoteController::saveRecord() { co_await saveRemoteRecordQuietly(m_item); }

void WebSocketTvRemoteController::persistKey(const QString& key) {
  m_key.write(m_item, key);
  startDetached(saveRecord(), QString::fromUtf8(m_words.saveKeyTask));
}

std::optional<QString> WebSocketTvRemoteController::skipNotice(RemoteKey) { return std::nullopt; }

QCoro::Task<void> WebSocketTvRemoteController::afterKeySent(RemoteKey) { co_return; }

QCoro::Task<void> WebSocketTvRemoteController::ensureReady() {
  // Named, not a temporary inside co_await (g++ 12 destroys those twice).
  RemoteControllerLifecycle::Operation attempt = [this]() { return connectOnce(); };
  co_await m_lifecycle.runExclusiveConnect(std::move(attempt));
}

QCoro::Task<void> WebSocketTvRemoteController::connectOnce() {
  if (m_link->phase() == WebSocketTvPhase::ready) co_return;
  m_link->setPairKey(m_key.read(m_item));
  QPointer<WebSocketTvRemoteController> self(this);
  std::exception_ptr failure;
  try {
    co_await m_link->connect();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  m_lastError = failure;
  if (!failure || disposed()) co_return;
  if (looksLikePairingAuthFailure(failure)) {
    RemotePairStore::clearPairing(m_item);
    m_link->setPairKey(std::nullopt);
    co_await saveRecord();
    if (!self || disposed()) co_return;
  }
  publish(State::failed, friendlyRemoteError(failure, QString::fromUtf8(m_words.brand)));
}

QCoro::Task<RemoteAutoReconnect::Outcome> WebSocketTvRemoteController::reconnectAttempt() {
  using Outcome = RemoteAutoReconnect::Outcome;
  if (disposed() || !hasStoredKey()) co_return Outcome::giveUp;
  QPointer<WebSocketTvRemoteController> self(this);
  co_await ensureReady();
  if (!self || disposed()) co_return Outcome::giveUp;
  if (m_link->phase() == WebSocketTvPhase::ready) co_return Outcome::back;
  co_return RemoteAutoReconnect::worthRetrying(m_lastError, m_link->channelOpened()) ? Outcome::retry
                                                                                     : Outcome::giveUp;
}

QCoro::Task<void> WebSocketTvRemoteController::send(RemoteKey key) {
  m_lifecycle.lastSendSkipped = false;
  if (disposed()) co_return;
  QPointer<WebSocketTvRemoteController> self(this);
  if (m_link->phase() != WebSocketTvPhase::ready) {
    co_await ensureReady();
    if (!self) co_return;
  }
  if (disposed() || m_link->phase() != WebSocketTvPhase::ready) {
    if (m_lastError) std::rethrow_exception(m_lastError);
    throw RemoteError::state(QString::fromUtf8(m_words.notReady));
  }
  if (std::optional<QString> notice = skipNotice(key)) {
    m_lifecycle.lastSendSkipped = true;
    publish(connectionState(), std::move(notice));
    co_return;
  }
  co_await m_link->sendKey(key);
  if (!self) co_return;
  co_await afterKeySent(key);
}

QCoro::Task<void> WebSocketTvRemoteController::rePair() {
  if (disposed()) co_return;
  m_reconnect->stop();
  m_linkUp = false;
  RemotePairStore::clearPairing(m_item);
  RemotePairStore::clearTlsCertFp(m_item);
  QPointer<WebSocketTvRemoteController> self(this);
  co_await saveRecord();
  if (!self) co_return;
  m_link->setPairKey(std::nullopt);
  m_link->forgetPinnedCertificate();
  co_await m_link->disconnect();
  if (!self) co_return;
  co_await m_lifecycle.waitForConnectIdle();
  if (!self) co_return;
  co_await ensureReady();
}

QCoro::Task<void> WebSocketTvRemoteController::dispose() {
  m_reconnect->stop();
  WebSocketTvLink* link = m_link.get();
  // The link's dispose holds the client from its start.
  RemoteControllerLifecycle::Operation teardown = [link]() { return link->dispose(); };
  co_await m_lifecycle.markDisposed(std::move(teardown));
}

}  // namespace brelo
