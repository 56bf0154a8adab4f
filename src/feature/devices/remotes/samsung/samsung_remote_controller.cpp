#include "feature/devices/remotes/samsung/samsung_remote_controller.h"

#include <utility>

#include <QPointer>

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/samsung/constants.h"

namespace brelo {

namespace sw = samsung_words;
using State = RemoteConnectionState;
using Phase = SamsungClientPhase;

std::shared_ptr<SamsungTizenClient> SamsungRemoteController::buildClient(const DeviceItem& item,
                                                                      std::function<DeviceItem*()> recordRef) {
  return std::make_shared<SamsungTizenClient>(item.ipaddr, RemotePairStore::readPairToken(item),
                                              RemotePairStore::readTlsCertFp(item), [recordRef](const QString& fp) {
                                                if (DeviceItem* record = recordRef ? recordRef() : nullptr)
                                                  RemoteHubStore::persistTlsCertFpBestEffort(*record, fp);
                                              });
}

SamsungRemoteController::SamsungRemoteController(DeviceItem item, std::shared_ptr<SamsungTizenClient> client,
                                                 QObject* parent)
    : RemoteController(parent), m_item(std::move(item)), m_client(std::move(client)) {
  QPointer<SamsungRemoteController> self(this);
  if (!m_client) m_client = buildClient(m_item, [self]() -> DeviceItem* { return self ? &self->m_item : nullptr; });
  m_client->onTokenReceived = [self](const QString& token) {
    if (self) self->persistToken(token);
  };
  connect(m_client.get(), &SamsungTizenClient::phaseChanged, this, &SamsungRemoteController::onPhase);
  m_reconnect = new RemoteAutoReconnect([this] { return reconnectAttempt(); }, this);
}

SamsungRemoteController::~SamsungRemoteController() {
  if (m_client) {
    QObject::disconnect(m_client.get(), nullptr, this, nullptr);
    m_client->onTokenReceived = {};
  }
}

void SamsungRemoteController::publish(State state, std::optional<QString> status) {
  if (m_lifecycle.disposed()) return;
  const bool stateChanged = state != m_state;
  const bool statusChanged = status != m_status;
  m_state = state;
  m_status = std::move(status);
  if (stateChanged) Q_EMIT connectionStateChanged(m_state);
  if (statusChanged) Q_EMIT statusTextChanged(m_status);
}

void SamsungRemoteController::publishStatus(std::optional<QString> status) { publish(m_state, std::move(status)); }

void SamsungRemoteController::onPhase(Phase phase) {
  if (m_lifecycle.disposed()) return;
  switch (phase) {
    case Phase::disconnected:
      m_linkUp = false;
      if (m_state != State::failed) publish(State::idle, std::nullopt);
      return;
    case Phase::connecting: publish(State::connecting, QString::fromUtf8(sw::kConnecting)); return;
    case Phase::awaitingTvApproval: publish(State::awaitingTvApproval, QString::fromLatin1(sw::kAllowOnTv)); return;
    case Phase::ready:
      m_linkUp = true;
      m_reconnect->linkUp();
      publish(State::ready, std::nullopt);
      return;
    case Phase::failed:
      // A more precise text of ensureReady stays.
      publish(State::failed, m_status ? m_status : std::optional<QString>(QString::fromLatin1(sw::kConnectionFailed)));
      // Lost while ready (the TV rebooted, the network dropped): come back by
      // ourselves with the stored token, which shows no prompt on the TV.
      if (std::exchange(m_linkUp, false) && !RemotePairStore::readPairToken(m_item).value_or(QString()).isEmpty())
        m_reconnect->linkLost();
      return;
  }
}

QCoro::Task<void> SamsungRemoteController::saveRecord() {
  if (m_item.id < 0) co_return;
  const int id = m_item.id;
  DeviceItem copy = m_item;
  try {
    co_await DeviceData::updateDevice(id, copy);
  } catch (...) {
    // Ignored: the values stay in the record and go out with its next save.
  }
}

void SamsungRemoteController::persistToken(const QString& token) {
  RemotePairStore::writePairToken(m_item, token);
  startDetached(saveRecord(), QStringLiteral("Samsung: save token"));
}

QCoro::Task<void> SamsungRemoteController::persistPower(bool on) {
  RemotePairStore::writeSamsungPowerOn(m_item, on);
  co_await saveRecord();
}

QCoro::Task<void> SamsungRemoteController::ensureReady() {
  // Named, not a temporary inside co_await (g++ 12 destroys those twice).
  RemoteControllerLifecycle::Operation attempt = [this]() { return connectOnce(); };
  co_await m_lifecycle.runExclusiveConnect(std::move(attempt));
}

QCoro::Task<void> SamsungRemoteController::connectOnce() {
  if (m_client->phase() == Phase::ready) co_return;
  m_client->token = RemotePairStore::readPairToken(m_item);
  const std::shared_ptr<SamsungTizenClient> client = m_client;
  QPointer<SamsungRemoteController> self(this);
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
    m_client->token.reset();
    co_await saveRecord();
    if (!self || m_lifecycle.disposed()) co_return;
  }
  publish(State::failed, friendlyRemoteError(failure, QString::fromLatin1(sw::kBrand)));
}

QCoro::Task<RemoteAutoReconnect::Outcome> SamsungRemoteController::reconnectAttempt() {
  using Outcome = RemoteAutoReconnect::Outcome;
  if (m_lifecycle.disposed() || RemotePairStore::readPairToken(m_item).value_or(QString()).isEmpty())
    co_return Outcome::giveUp;
  QPointer<SamsungRemoteController> self(this);
  co_await ensureReady();
  if (!self || m_lifecycle.disposed()) co_return Outcome::giveUp;
  if (m_client->phase() == Phase::ready) co_return Outcome::back;
  co_return RemoteAutoReconnect::worthRetrying(m_lastError, m_client->channelOpened()) ? Outcome::retry
                                                                                       : Outcome::giveUp;
}

QCoro::Task<void> SamsungRemoteController::send(RemoteKey key) {
  m_lifecycle.lastSendSkipped = false;
  if (m_lifecycle.disposed()) co_return;
  QPointer<SamsungRemoteController> self(this);
  if (m_client->phase() != Phase::ready) {
    co_await ensureReady();
    if (!self) co_return;
  }
  if (m_lifecycle.disposed() || m_client->phase() != Phase::ready) {
    if (m_lastError) std::rethrow_exception(m_lastError);
    throw RemoteError::state(QLatin1String(sw::kNotReady));
  }
  const bool power = key == RemoteKey::powerOn || key == RemoteKey::powerOff;
  if (power) {
    const bool want = key == RemoteKey::powerOn;
    const std::optional<bool> stored = RemotePairStore::readSamsungPowerOn(m_item);
    if ((stored && *stored == want) || (!stored && !want)) {
      m_lifecycle.lastSendSkipped = true;
      publishStatus(QString::fromLatin1(want ? sw::kAlreadyOn : sw::kAlreadyOff));
      co_return;
    }
  }
  const std::shared_ptr<SamsungTizenClient> client = m_client;
  co_await client->sendKey(key);
  if (!self) co_return;
  if (power) co_await persistPower(key == RemoteKey::powerOn);
}

QCoro::Task<void> SamsungRemoteController::rePair() {
  if (m_lifecycle.disposed()) co_return;
  m_reconnect->stop();
  m_linkUp = false;
  RemotePairStore::clearPairing(m_item);
  RemotePairStore::clearTlsCertFp(m_item);
  QPointer<SamsungRemoteController> self(this);
  co_await saveRecord();
  if (!self) co_return;
  m_client->token.reset();
  m_client->pinnedCertFingerprint.reset();
  const std::shared_ptr<SamsungTizenClient> client = m_client;
  co_await client->disconnect();
  if (!self) co_return;
  co_await m_lifecycle.waitForConnectIdle();
  if (!self) co_return;
  co_await ensureReady();
}

QCoro::Task<void> SamsungRemoteController::dispose() {
  m_reconnect->stop();
  const std::shared_ptr<SamsungTizenClient> client = m_client;
  RemoteControllerLifecycle::Operation teardown = [client]() -> QCoro::Task<void> { co_await client->dispose(); };
  co_await m_lifecycle.markDisposed(std::move(teardown));
}

}  // namespace brelo
