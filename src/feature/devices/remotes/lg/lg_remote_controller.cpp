#include "feature/devices/remotes/lg/lg_remote_controller.h"

#include <utility>

#include <QPointer>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {

namespace lw = lg_words;
using State = RemoteConnectionState;
using Phase = LgClientPhase;

std::shared_ptr<LgWebOsClient> LgRemoteController::buildClient(const DeviceItem& item,
                                                               std::function<DeviceItem*()> recordRef) {
  return std::make_shared<LgWebOsClient>(item.ipaddr, RemotePairStore::readClientKey(item),
                                         RemotePairStore::readTlsCertFp(item), [recordRef](const QString& fp) {
                                           if (DeviceItem* record = recordRef ? recordRef() : nullptr)
                                             RemoteHubStore::persistTlsCertFpBestEffort(*record, fp);
                                         });
}

LgRemoteController::LgRemoteController(DeviceItem item, std::shared_ptr<LgWebOsClient> client, QObject* parent)
    : RemoteController(parent), m_item(std::move(item)), m_client(std::move(client)) {
  QPointer<LgRemoteController> self(this);
  if (!m_client) m_client = buildClient(m_item, [self]() -> DeviceItem* { return self ? &self->m_item : nullptr; });
  m_client->onClientKeyReceived = [self](const QString& key) {
    if (self) self->persistClientKey(key);
  };
  m_client->onPointerAvailabilityChanged = [self](bool available) {
    if (self) self->onPointerAvailability(available);
  };
  connect(m_client.get(), &LgWebOsClient::phaseChanged, this, &LgRemoteController::onPhase);
  m_reconnect = new RemoteAutoReconnect([this] { return reconnectAttempt(); }, this);
}

LgRemoteController::~LgRemoteController() {
  if (m_client) {
    QObject::disconnect(m_client.get(), nullptr, this, nullptr);
    m_client->onClientKeyReceived = {};
    m_client->onPointerAvailabilityChanged = {};
  }
}

void LgRemoteController::publish(State state, std::optional<QString> status) {
  if (m_lifecycle.disposed()) return;
  const bool stateChanged = state != m_state;
  const bool statusChanged = status != m_status;
  m_state = state;
  m_status = std::move(status);
  if (stateChanged) Q_EMIT connectionStateChanged(m_state);
  if (statusChanged) Q_EMIT statusTextChanged(m_status);
}

void LgRemoteController::onPhase(Phase phase) {
  if (m_lifecycle.disposed()) return;
  switch (phase) {
    case Phase::disconnected:
      m_linkUp = false;
      if (m_state != State::failed) publish(State::idle, std::nullopt);
      return;
    case Phase::connecting:
      m_deferredPointer.reset();
      publish(State::connecting, QString::fromUtf8(lw::kConnecting));
      return;
    case Phase::awaitingTvApproval: publish(State::awaitingTvApproval, QString::fromLatin1(lw::kAcceptOnTv)); return;
    case Phase::ready: {
      m_linkUp = true;
      m_reconnect->linkUp();
      publish(State::ready, std::nullopt);
      if (const std::optional<bool> deferred = std::exchange(m_deferredPointer, std::nullopt)) applyPointerStatus(*deferred);
      return;
    }
    case Phase::failed:
      // A more precise text of ensureReady stays.
      publish(State::failed, m_status ? m_status : std::optional<QString>(QString::fromLatin1(lw::kConnectionFailed)));
      // Lost while ready (the TV rebooted, the network dropped): come back by
      // ourselves with the stored client key, which shows no prompt on the TV.
      if (std::exchange(m_linkUp, false) && !RemotePairStore::readClientKey(m_item).value_or(QString()).isEmpty())
        m_reconnect->linkLost();
      return;
  }
}

void LgRemoteController::onPointerAvailability(bool available) {
  if (m_lifecycle.disposed()) return;
  if (m_state == State::ready) applyPointerStatus(available);
  else m_deferredPointer = available;
}

void LgRemoteController::applyPointerStatus(bool available) {
  const QString limited = QString::fromUtf8(lw::kNavigationLimited);
  if (!available) publish(m_state, limited);
  else if (m_status == limited) publish(m_state, std::nullopt);
}

QCoro::Task<void> LgRemoteController::saveRecord() {
  if (m_item.id < 0) co_return;
  const int id = m_item.id;
  DeviceItem copy = m_item;
  try {
    co_await DeviceData::updateDevice(id, copy);
  } catch (...) {
    // Ignored: the values stay in the record and go out with its next save.
  }
}

void LgRemoteController::persistClientKey(const QString& key) {
  RemotePairStore::writeClientKey(m_item, key);
  startDetached(saveRecord(), QStringLiteral("LG: save client key"));
}

QCoro::Task<void> LgRemoteController::ensureReady() {
  // Named, not a temporary inside co_await (g++ 12 destroys those twice).
  RemoteControllerLifecycle::Operation attempt = [this]() { return connectOnce(); };
  co_await m_lifecycle.runExclusiveConnect(std::move(attempt));
}

QCoro::Task<void> LgRemoteController::connectOnce() {
  if (m_client->phase() == Phase::ready) co_return;
  m_client->clientKey = RemotePairStore::readClientKey(m_item);
  const std::shared_ptr<LgWebOsClient> client = m_client;
  QPointer<LgRemoteController> self(this);
  std::exception_ptr failure;
  try {
    co_await client->connect();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  m_lastError = failure;
  if (!failure || m_lifecycle.disposed()) co_return;
  if (looksLikePairingAuthFailure(failure)) {
    RemotePairStore::clearPairing(m_item);
    m_client->clientKey.reset();
    co_await saveRecord();
    if (!self || m_lifecycle.disposed()) co_return;
  }
  publish(State::failed, friendlyRemoteError(failure, QString::fromLatin1(lw::kBrand)));
}

QCoro::Task<RemoteAutoReconnect::Outcome> LgRemoteController::reconnectAttempt() {
  using Outcome = RemoteAutoReconnect::Outcome;
  if (m_lifecycle.disposed() || RemotePairStore::readClientKey(m_item).value_or(QString()).isEmpty())
    co_return Outcome::giveUp;
  QPointer<LgRemoteController> self(this);
  co_await ensureReady();
  if (!self || m_lifecycle.disposed()) co_return Outcome::giveUp;
  if (m_client->phase() == Phase::ready) co_return Outcome::back;
  co_return RemoteAutoReconnect::worthRetrying(m_lastError, m_client->channelOpened()) ? Outcome::retry
                                                                                       : Outcome::giveUp;
}

QCoro::Task<void> LgRemoteController::send(RemoteKey key) {
  if (m_lifecycle.disposed()) co_return;
  QPointer<LgRemoteController> self(this);
  if (m_client->phase() != Phase::ready) {
    co_await ensureReady();
    if (!self) co_return;
  }
  if (m_lifecycle.disposed() || m_client->phase() != Phase::ready) {
    if (m_lastError) std::rethrow_exception(m_lastError);
    throw RemoteError::state(QLatin1String(lw::kNotReady));
  }
  // Power keys go as they come: powerOn reaches a TV in network standby.
  const std::shared_ptr<LgWebOsClient> client = m_client;
  co_await client->sendKey(key);
}

QCoro::Task<void> LgRemoteController::rePair() {
  if (m_lifecycle.disposed()) co_return;
  m_reconnect->stop();
  m_linkUp = false;
  RemotePairStore::clearPairing(m_item);
  RemotePairStore::clearTlsCertFp(m_item);
  QPointer<LgRemoteController> self(this);
  co_await saveRecord();
  if (!self) co_return;
  m_client->clientKey.reset();
  m_client->pinnedCertFingerprint.reset();
  const std::shared_ptr<LgWebOsClient> client = m_client;
  co_await client->disconnect();
  if (!self) co_return;
  co_await m_lifecycle.waitForConnectIdle();
  if (!self) co_return;
  co_await ensureReady();
}

QCoro::Task<void> LgRemoteController::dispose() {
  m_reconnect->stop();
  const std::shared_ptr<LgWebOsClient> client = m_client;
  RemoteControllerLifecycle::Operation teardown = [client]() -> QCoro::Task<void> { co_await client->dispose(); };
  co_await m_lifecycle.markDisposed(std::move(teardown));
}

}  // namespace brelo
