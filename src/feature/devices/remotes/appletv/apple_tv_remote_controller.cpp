#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"

#include <utility>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/appletv/apple_tv_discovery.h"
#include "feature/devices/remotes/appletv/constants.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {

namespace atvw = appletv_words;
using State = RemoteConnectionState;
using CompanionPhase = CompanionClientPhase;

struct AppleTvRemoteController::PinWait {
  bool done = false;
  QString text;
  precise_detail::WaitRace* waiter = nullptr;
  void complete(QString t) {
    if (done) return;
    done = true;
    text = std::move(t);
    if (waiter) waiter->settle(true);
  }
};

namespace apple_tv_controller_detail {

AppleTvRemoteController::DiscoveryFactory& discoveryFactory() {
  static AppleTvRemoteController::DiscoveryFactory factory;
  return factory;
}

QString lowerText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const RemoteError& e) {
    return e.text().toLower();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what()).toLower();
  } catch (...) {
  }
  return {};
}

std::optional<RemoteErrorKind> kindOf(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const RemoteError& e) {
    return e.kind();
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace apple_tv_controller_detail
using namespace apple_tv_controller_detail;

void AppleTvRemoteController::setDiscoveryFactory(DiscoveryFactory factory) { discoveryFactory() = std::move(factory); }

std::unique_ptr<AppleTvDiscovery> AppleTvRemoteController::makeDiscovery() {
  if (discoveryFactory()) return discoveryFactory()();
  return std::make_unique<appletv::AppleTvDiscovery>();
}

AppleTvRemoteController::AppleTvRemoteController(DeviceItem item, std::shared_ptr<CompanionClient> client,
                                                 QObject* parent)
    : RemoteController(parent), m_item(std::move(item)) {
  m_reconnect = new RemoteAutoReconnect([this] { return reconnectAttempt(); }, this);
  _attachClient(client ? std::move(client) : _rebuildClient());
}

AppleTvRemoteController::~AppleTvRemoteController() {
  if (m_pinWait) m_pinWait->complete(QString());
  if (m_client) QObject::disconnect(m_client.get(), nullptr, this, nullptr);
}

std::shared_ptr<CompanionClient> AppleTvRemoteController::_rebuildClient() {
  QPointer<AppleTvRemoteController> self(this);
  auto client = std::make_shared<CompanionClient>(
      RemotePairStore::readAppleTvCredentials(m_item), m_item.ipaddr,
      RemotePairStore::readAppleTvPort(m_item).value_or(atvw::kDefaultPort), [self] { return askPin(self); },
      [self](QString credentials) { return persist(self, std::move(credentials)); });
  client->requestTimeout = requestTimeout;
  return client;
}

void AppleTvRemoteController::_attachClient(std::shared_ptr<CompanionClient> client) {
  if (m_client) {
    QObject::disconnect(m_client.get(), nullptr, this, nullptr);
    if (m_client != client) m_client->dispose();
  }
  m_client = std::move(client);
  connect(m_client.get(), &CompanionClient::phaseChanged, this, &AppleTvRemoteController::_onPhase);
}

void AppleTvRemoteController::publish(State state, std::optional<QString> status) {
  m_lifecycle.publish(*this, state, std::move(status));
}

void AppleTvRemoteController::setPinRequested(bool requested) {
  if (m_pinRequested == requested) return;
  m_pinRequested = requested;
  Q_EMIT pinRequestedChanged(requested);
}

void AppleTvRemoteController::_onPhase(CompanionPhase phase) {
  if (m_lifecycle.disposed()) return;
  switch (phase) {
    case CompanionPhase::idle: return;
    case CompanionPhase::connecting: publish(State::connecting, QString::fromUtf8(atvw::kConnecting)); return;
    case CompanionPhase::awaitingPin: publish(State::awaitingTvApproval, QString::fromLatin1(atvw::kEnterPin)); return;
    case CompanionPhase::ready:
      m_linkUp = true;
      m_reconnect->linkUp();
      publish(State::ready, std::nullopt);
      return;
    case CompanionPhase::failed:
      m_linkUp = false;
      publish(State::failed, m_lifecycle.status() ? m_lifecycle.status() : std::optional<QString>(QString::fromLatin1(atvw::kConnectionFailed)));
      return;
    case CompanionPhase::disconnected:
      if (m_lifecycle.state() != State::failed) publish(State::idle, std::nullopt);
      // Lost while ready (the TV rebooted, slept or left the network): come
      // back by ourselves with the stored credentials, which ask for no PIN.
      if (std::exchange(m_linkUp, false) && RemotePairStore::readAppleTvCredentials(m_item)) m_reconnect->linkLost();
      return;
  }
}

QCoro::Task<void> AppleTvRemoteController::saveRecord() { co_await saveRemoteRecordQuietly(m_item); }

bool AppleTvRemoteController::_looksLikeWrongOrUnreachablePort(std::exception_ptr error) {
  const std::optional<RemoteErrorKind> kind = kindOf(error);
  if (kind == RemoteErrorKind::timeout) return false;
  if (kind == RemoteErrorKind::socket) return true;
  const QString low = lowerText(error);
  for (const char* word : {"connection refused", "network is unreachable", "failed host lookup", "os error"})
    if (low.contains(QLatin1String(word))) return true;
  return false;
}

QCoro::Task<QString> AppleTvRemoteController::askPin(QPointer<AppleTvRemoteController> self) {
  if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisposed));
  QString pin = co_await self->_requestPin();
  co_return pin;
}

QCoro::Task<void> AppleTvRemoteController::persist(QPointer<AppleTvRemoteController> self, QString credentials) {
  if (!self) co_return;
  co_await self->_persistCredentials(std::move(credentials));
}

QCoro::Task<QString> AppleTvRemoteController::_requestPin() {
  if (m_lifecycle.disposed()) throw RemoteError::state(QString::fromLatin1(atvw::kDisposed));
  publish(State::awaitingTvApproval, QString::fromLatin1(atvw::kEnterPin));
  // The wait exists before anyone hears of it, so an answer given at once counts.
  auto wait = std::make_shared<PinWait>();
  m_pinWait = wait;
  QPointer<AppleTvRemoteController> self(this);
  setPinRequested(true);
  if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisposed));
  bool answered = wait->done;
  if (!answered) {
    precise_detail::WaitRace race(pinTimeout);
    wait->waiter = &race;
    co_await race;
    wait->waiter = nullptr;
    answered = wait->done;
  }
  if (!self) throw RemoteError::state(QString::fromLatin1(atvw::kDisposed));
  if (m_pinWait == wait) m_pinWait.reset();
  if (!m_lifecycle.disposed()) setPinRequested(false);
  if (!answered) throw RemoteError::timeout(QString::fromLatin1(atvw::kPinTimedOut));
  co_return QString(wait->text);
}

bool AppleTvRemoteController::acceptsPin(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() != 4) return false;
  for (QChar c : t)
    if (c.unicode() < '0' || c.unicode() > '9') return false;
  return true;
}

void AppleTvRemoteController::submitPin(const QString& pin) {
  if (m_pinWait && !m_pinWait->done) m_pinWait->complete(pin.trimmed());
}

QCoro::Task<void> AppleTvRemoteController::_persistCredentials(QString credentials) {
  RemotePairStore::writeAppleTvCredentials(m_item, credentials);
  co_await saveRecord();
}

QCoro::Task<AppleTvRemoteController::Outcome> AppleTvRemoteController::_connectOnce() {
  _attachClient(_rebuildClient());
  const std::shared_ptr<CompanionClient> client = m_client;
  std::exception_ptr failure;
  try {
    co_await client->connect();
  } catch (...) {
    failure = std::current_exception();
  }
  co_return Outcome{failure};
}

QCoro::Task<bool> AppleTvRemoteController::_refreshCompanionPortFromMdns() {
  if (m_item.ipaddr.isEmpty()) co_return false;
  std::unique_ptr<AppleTvDiscovery> discovery = makeDiscovery();
  if (!discovery) co_return false;
  QPointer<AppleTvRemoteController> self(this);
  QList<AppleTvDiscoveredDevice> found;
  bool browsed = true;
  try {
    found = co_await discovery->browse(portBrowse);
  } catch (...) {
    browsed = false;
  }
  co_await discovery->dispose();
  if (!self || !browsed) co_return false;
  for (const AppleTvDiscoveredDevice& d : found) {
    if (d.host != m_item.ipaddr || d.port <= 0) continue;
    if (RemotePairStore::readAppleTvPort(m_item) == d.port) co_return false;
    RemotePairStore::writeAppleTvPort(m_item, d.port);
    co_await saveRecord();
    co_return true;
  }
  co_return false;
}

QCoro::Task<void> AppleTvRemoteController::ensureReady() {
  // Named, not a temporary inside co_await (g++ 12 destroys those twice).
  RemoteControllerLifecycle::Operation run = [this]() { return attempt(); };
  co_await m_lifecycle.runExclusiveConnect(std::move(run));
}

QCoro::Task<void> AppleTvRemoteController::attempt() {
  if (m_lifecycle.disposed() || m_client->isConnected()) co_return;
  QPointer<AppleTvRemoteController> self(this);
  const Outcome first = co_await _connectOnce();
  std::exception_ptr failure = first.error;
  if (!self) co_return;
  if (!failure) {
    m_lastError = nullptr;
    co_return;
  }
  if (m_lifecycle.disposed()) co_return;
  if (_looksLikeWrongOrUnreachablePort(failure)) {
    const bool changed = co_await _refreshCompanionPortFromMdns();
    if (!self || m_lifecycle.disposed()) co_return;
    if (changed) {
      const Outcome second = co_await _connectOnce();
      failure = second.error;
      if (!self) co_return;
      if (!failure) {
        m_lastError = nullptr;
        co_return;
      }
    }
  }
  m_lastError = failure;
  if (looksLikePairingAuthFailure(failure)) {
    RemotePairStore::clearPairing(m_item);
    co_await saveRecord();
    if (!self) co_return;
  }
  if (!m_lifecycle.disposed()) publish(State::failed, friendlyRemoteError(failure, QString::fromLatin1(atvw::kBrand)));
}

QCoro::Task<RemoteAutoReconnect::Outcome> AppleTvRemoteController::reconnectAttempt() {
  using Outcome = RemoteAutoReconnect::Outcome;
  if (m_lifecycle.disposed() || !RemotePairStore::readAppleTvCredentials(m_item)) co_return Outcome::giveUp;
  QPointer<AppleTvRemoteController> self(this);
  co_await ensureReady();
  if (!self || m_lifecycle.disposed()) co_return Outcome::giveUp;
  if (m_client->isConnected()) co_return Outcome::back;
  co_return RemoteAutoReconnect::worthRetrying(m_lastError, false) ? Outcome::retry : Outcome::giveUp;
}

QCoro::Task<void> AppleTvRemoteController::send(RemoteKey key) {
  if (m_lifecycle.disposed()) co_return;
  QPointer<AppleTvRemoteController> self(this);
  if (!m_client->isConnected()) {
    co_await ensureReady();
    if (!self) co_return;
  }
  if (m_lifecycle.disposed()) co_return;
  if (!m_client->isConnected()) {
    if (m_lastError) std::rethrow_exception(m_lastError);
    throw RemoteError::state(QString::fromLatin1(atvw::kNotReady));
  }
  const std::shared_ptr<CompanionClient> client = m_client;
  co_await client->sendKey(key);
}

QCoro::Task<void> AppleTvRemoteController::rePair() {
  if (m_lifecycle.disposed()) co_return;
  m_reconnect->stop();
  m_linkUp = false;
  RemotePairStore::clearPairing(m_item);
  RemotePairStore::clearTlsCertFp(m_item);
  QPointer<AppleTvRemoteController> self(this);
  co_await saveRecord();
  if (!self) co_return;
  m_client->disconnect();
  co_await m_lifecycle.waitForConnectIdle();
  if (!self) co_return;
  co_await ensureReady();
}

QCoro::Task<void> AppleTvRemoteController::dispose() {
  m_reconnect->stop();
  m_linkUp = false;
  QPointer<AppleTvRemoteController> self(this);
  RemoteControllerLifecycle::Operation teardown = [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    // An open PIN request ends as a cancelled pairing.
    if (self->m_pinWait) self->m_pinWait->complete(QString());
    const std::shared_ptr<CompanionClient> client = self->m_client;
    QObject::disconnect(client.get(), nullptr, self.data(), nullptr);
    client->dispose();
    co_await preciseSleep(std::chrono::milliseconds(0));
  };
  co_await m_lifecycle.markDisposed(std::move(teardown));
}

}  // namespace brelo
