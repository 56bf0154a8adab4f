#include "feature/devices/remotes/tcl/tcl_remote_controller.h"

#include "common/async/async_serial.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/atv/atv_remote_cert.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/tcl/constants.h"
#include "feature/devices/remotes/tcl/tcl_adb_key_map.h"
#include "feature/devices/remotes/tcl/tcl_lan_key_map.h"

namespace brelo {

namespace tw = tcl_words;
using State = RemoteConnectionState;
using namespace std::chrono_literals;

// The page's answer to a pairing-code request.
class TclPinWaiter : public QObject {
  Q_OBJECT
 public:
  bool done = false;
  QString code;
  void complete(const QString& value) {
    if (done) return;
    done = true;
    code = value;
    Q_EMIT completed();
  }
 Q_SIGNALS:
  void completed();
};

namespace {

bool isUnsupported(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const RemoteError& r) {
    return r.kind() == RemoteErrorKind::unsupported;
  } catch (...) {
  }
  return false;
}

bool isPower(RemoteKey k) { return k == RemoteKey::powerOn || k == RemoteKey::powerOff; }

}  // namespace

QString tclTransportName(TclTransport t) {
  switch (t) {
    case TclTransport::atv: return QLatin1String(tw::kTransportAtv);
    case TclTransport::lan: return QLatin1String(tw::kTransportLan);
    case TclTransport::adb: return QLatin1String(tw::kTransportAdb);
  }
  return {};
}

QList<TclTransport> TclRemoteController::transportOrder(const std::optional<QString>& stored) {
  if (stored == QLatin1String(tw::kTransportLan)) return {TclTransport::lan, TclTransport::atv, TclTransport::adb};
  if (stored == QLatin1String(tw::kTransportAdb)) return {TclTransport::adb, TclTransport::atv, TclTransport::lan};
  return {TclTransport::atv, TclTransport::adb, TclTransport::lan};
}

TclRemoteController::TclRemoteController(DeviceItem item, std::shared_ptr<TclLanClient> lanClient, Tuning tuning,
                                         QObject* parent)
    : RemoteController(parent),
      m_item(std::move(item)),
      m_tuning(std::move(tuning)),
      m_adbOnce(std::make_shared<AsyncSerial>()) {
  m_lan = lanClient ? std::move(lanClient) : makeLan();
  if (m_tuning.lanIv) m_lan->iv = *m_tuning.lanIv;
  m_lan->replyTimeout = m_tuning.lanReply;
  m_adb = makeAdb();
  m_atv = buildAtvClient();
  attachLan();
  m_reconnect = new RemoteAutoReconnect([this] { return reconnectAttempt(); }, this);
  ensurePhoneIdPersisted();
}

TclRemoteController::~TclRemoteController() {
  if (m_pinWaiter) m_pinWaiter->complete(QString());
}

std::shared_ptr<TclLanClient> TclRemoteController::makeLan() const {
  const QString phoneId = RemotePairStore::readTclPhoneId(m_item).value_or(TclLanClient::randomPhoneId());
  auto lan = std::make_shared<TclLanClient>(m_item.ipaddr, phoneId);
  if (m_tuning.lanIv) lan->iv = *m_tuning.lanIv;
  lan->replyTimeout = m_tuning.lanReply;
  return lan;
}

std::shared_ptr<TclAdbClient> TclRemoteController::makeAdb() {
  QPointer<TclRemoteController> self(this);
  auto adb = std::make_shared<TclAdbClient>(m_item.ipaddr, [self]() -> DeviceItem* { return self ? &self->m_item : nullptr; });
  adb->handshakeTimeout = m_tuning.adbHandshake;
  adb->attemptBudget = m_tuning.adbBudget;
  TclAdbClient* raw = adb.get();
  QObject::connect(raw, &TclAdbClient::connectionLost, this, [this, raw] {
    if (m_adb.get() == raw) onTransportLost(TclTransport::adb);
  });
  return adb;
}

std::shared_ptr<AtvRemoteClient> TclRemoteController::buildAtvClient() {
  QPointer<TclRemoteController> self(this);
  const QString notReady = branded(tw::kNotReady);
  auto onPin = [self](const QString& fp) {
    if (self) RemoteHubStore::persistTlsCertFpBestEffort(self->m_item, fp);
  };
  auto onPaired = [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    RemotePairStore::writeAtvPaired(self->m_item);
    co_await self->saveRecord();
  };
  auto requestCode = [self, notReady]() -> QCoro::Task<QString> {
    if (!self) throw RemoteError::state(notReady);
    QString code = co_await self->requestAtvPin();
    co_return code;
  };
  auto atv = std::make_shared<AtvRemoteClient>(
      m_item.ipaddr, RemotePairStore::readAtvCertPem(m_item).value_or(QString()),
      RemotePairStore::readAtvKeyPem(m_item).value_or(QString()), RemotePairStore::readAtvPaired(m_item),
      RemotePairStore::readTlsCertFp(m_item), onPin, onPaired, requestCode);
  atv->replyTimeout = m_tuning.atvReply;
  atv->readyTimeout = m_tuning.atvReady;
  atv->deadPeerTimeout = m_tuning.atvDeadPeer;
  AtvRemoteClient* raw = atv.get();
  QObject::connect(raw, &AtvRemoteClient::connectionLost, this, [this, raw] {
    if (m_atv.get() == raw) onTransportLost(TclTransport::atv);
  });
  return atv;
}

void TclRemoteController::attachLan() {
  TclLanClient* raw = m_lan.get();
  QObject::connect(raw, &TclLanClient::connectionLost, this, [this, raw] {
    if (m_lan.get() == raw) onTransportLost(TclTransport::lan);
  });
}

// ------------------------------------------------------------------ lost links

bool TclRemoteController::reconnectsSilently(TclTransport t) const {
  switch (t) {
    // The stored pairing opens the remote connection without a code.
    case TclTransport::atv:
      return RemotePairStore::readAtvPaired(m_item) && RemotePairStore::readAtvCertPem(m_item) &&
             RemotePairStore::readAtvKeyPem(m_item);
    // The LAN handshake asks the TV for nothing.
    case TclTransport::lan: return true;
    // A key the TV accepted before; the attempt never offers it again, so a
    // TV that forgot it is not prompted.
    case TclTransport::adb: return RemotePairStore::readAdbKeyApproved(m_item) && RemotePairStore::readAdbKey(m_item);
  }
  return false;
}

void TclRemoteController::onTransportLost(TclTransport t) {
  if (m_lifecycle.disposed() || m_transport != t || m_lifecycle.state() != State::ready) return;
  const bool silently = reconnectsSilently(t);
  if (silently && t == TclTransport::atv) {
    // A lost Google TV remote link shows as down at once, not only when the
    // first attempt starts after its pause; a key pressed meanwhile connects
    // straight away.
    publish(State::connecting, lostLinkText(t));
  } else {
    // The transport stays chosen, so a key pressed now reconnects it at once
    // (a LAN one may go as its Android code over ADB instead); the status
    // says the link is being brought back.
    publishStatus(lostLinkText(t));
  }
  if (!silently) return;
  m_lost = t;
  m_reconnect->linkLost();
}

QCoro::Task<RemoteAutoReconnect::Outcome> TclRemoteController::reconnectAttempt() {
  using Outcome = RemoteAutoReconnect::Outcome;
  if (m_lifecycle.disposed() || !m_lost || !reconnectsSilently(*m_lost)) co_return Outcome::giveUp;
  QPointer<TclRemoteController> self(this);
  const TclTransport t = *m_lost;
  RemoteControllerLifecycle::Operation attempt = [this, t]() { return reconnectLost(t); };
  co_await m_lifecycle.runExclusiveConnect(std::move(attempt));
  if (!self || m_lifecycle.disposed()) co_return Outcome::giveUp;
  if (m_transport && m_lifecycle.state() == State::ready && transportConnected(*m_transport)) {
    m_lost.reset();
    co_return Outcome::back;
  }
  // A TV that no longer knows the ADB key would prompt: left for the user.
  if (t == TclTransport::adb && m_adb && m_adb->keyUnknown()) co_return Outcome::giveUp;
  co_return RemoteAutoReconnect::worthRetrying(m_lastError, false) ? Outcome::retry : Outcome::giveUp;
}

QCoro::Task<void> TclRemoteController::reconnectLost(TclTransport t) {
  QPointer<TclRemoteController> self(this);
  if (m_lifecycle.disposed()) co_return;
  // A key press (or the page) brought a transport back meanwhile.
  if (m_transport && m_lifecycle.state() == State::ready && transportConnected(*m_transport)) co_return;
  co_await drainAdbOnceQueue();
  if (!self || m_lifecycle.disposed()) co_return;
  publish(State::connecting, lostLinkText(t));
  std::exception_ptr failure;
  try {
    co_await connectTransport(t, true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || m_lifecycle.disposed()) co_return;
  if (!failure) {
    m_transport = t;
    m_lastError = nullptr;
    publish(State::ready, connectedText(t));
    co_return;
  }
  co_await safeDisposeTransport(t);
  if (!self || m_lifecycle.disposed()) co_return;
  m_transport.reset();
  m_lastError = failure;
  publish(State::failed, friendlyRemoteError(failure, brand()));
}

bool TclRemoteController::isGoogleTv() const { return m_item.kxId == QLatin1String(tw::kModelGoogleTv); }

QString TclRemoteController::brand() const { return QString::fromLatin1(isGoogleTv() ? tw::kBrandGoogleTv : tw::kBrand); }

QString TclRemoteController::branded(const char* text) const {
  return QString::fromLatin1(text).arg(QLatin1String(isGoogleTv() ? tw::kBrandGoogleTv : tw::kBrandWordTcl));
}

void TclRemoteController::ensurePhoneIdPersisted() {
  if (RemotePairStore::readTclPhoneId(m_item)) return;
  RemotePairStore::writeTclPhoneId(m_item, m_lan->phoneId());
  if (m_item.id >= 0) startDetached(saveRecord(), QStringLiteral("TCL: save phone id"));
}

// ------------------------------------------------------------------ publish

void TclRemoteController::publish(State state, std::optional<QString> status) {
  m_lifecycle.publish(*this, state, std::move(status));
}

void TclRemoteController::publishState(State state) { publish(state, m_lifecycle.status()); }
void TclRemoteController::publishStatus(std::optional<QString> status) { publish(m_lifecycle.state(), std::move(status)); }
void TclRemoteController::publishFriendly(std::exception_ptr e) {
  publishStatus(friendlyRemoteError(e, brand()));
}

void TclRemoteController::setPinRequested(bool on) {
  if (m_lifecycle.disposed() || m_pinRequested == on) return;
  m_pinRequested = on;
  Q_EMIT atvPinRequestedChanged(on);
}

QString TclRemoteController::lostLinkText(TclTransport t) {
  switch (t) {
    case TclTransport::lan: return QString::fromUtf8(tw::kReconnectingLan);
    case TclTransport::adb: return QString::fromUtf8(tw::kAllowAdb);
    case TclTransport::atv: return QString::fromUtf8(tw::kConnectingAtv);
  }
  return {};
}

QString TclRemoteController::connectedText(TclTransport t) const {
  switch (t) {
    case TclTransport::atv: return QLatin1String(tw::kConnectedAtv);
    case TclTransport::lan: return QLatin1String(tw::kConnectedLan);
    case TclTransport::adb: return QLatin1String(tw::kConnectedAdb);
  }
  return {};
}

QCoro::Task<void> TclRemoteController::saveRecord() { co_await saveRemoteRecordQuietly(m_item); }

void TclRemoteController::failNotReady() const {
  if (m_lastError) std::rethrow_exception(m_lastError);
  throw RemoteError::state(branded(tw::kNotReady));
}

// ------------------------------------------------------------------ connect

bool TclRemoteController::transportConnected(TclTransport t) const {
  switch (t) {
    case TclTransport::lan: return m_lan && m_lan->connected();
    case TclTransport::adb: return m_adb && m_adb->connected();
    case TclTransport::atv: return m_atv && m_atv->isConnected();
  }
  return false;
}

QCoro::Task<void> TclRemoteController::ensureReady() {
  RemoteControllerLifecycle::Operation attempt = [this]() { return connectSequence(); };
  co_await m_lifecycle.runExclusiveConnect(std::move(attempt));
}

QCoro::Task<void> TclRemoteController::connectSequence() {
  QPointer<TclRemoteController> self(this);
  if (!m_lifecycle.disposed() && m_transport && m_lifecycle.state() == State::ready && transportConnected(*m_transport)) co_return;
  co_await drainAdbOnceQueue();
  if (!self || m_lifecycle.disposed()) co_return;
  publishState(State::connecting);
  std::exception_ptr last;
  for (TclTransport t : transportOrder(RemotePairStore::readTransport(m_item))) {
    if (!self || m_lifecycle.disposed()) co_return;
    std::exception_ptr failure;
    try {
      co_await connectWithUi(t);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self || m_lifecycle.disposed()) co_return;
    if (!failure) {
      m_transport = t;
      RemotePairStore::writeTransport(m_item, tclTransportName(t));
      co_await saveRecord();
      if (!self || m_lifecycle.disposed()) co_return;
      m_lastError = nullptr;
      m_lost.reset();
      m_reconnect->linkUp();
      publish(State::ready, connectedText(t));
      co_return;
    }
    last = failure;
    co_await safeDisposeTransport(t);
    if (!self) co_return;
  }
  m_transport.reset();
  m_lastError = last ? last : std::make_exception_ptr(RemoteError::state(branded(tw::kUnreachable)));
  publish(State::failed, friendlyRemoteError(m_lastError, brand()));
}

QCoro::Task<void> TclRemoteController::connectWithUi(TclTransport t) {
  switch (t) {
    case TclTransport::adb: publish(State::awaitingTvApproval, QLatin1String(tw::kAllowAdb)); break;
    case TclTransport::lan:
      publishStatus(QString::fromUtf8(tw::kConnectingLan).arg(m_item.ipaddr));
      if (m_lifecycle.state() != State::connecting) publishState(State::connecting);
      break;
    case TclTransport::atv:
      publish(State::awaitingTvApproval, QString::fromUtf8(RemotePairStore::readAtvPaired(m_item) ? tw::kConnectingAtv
                                                                                                  : tw::kPairAtv));
      break;
  }
  co_await connectTransport(t);
}

QCoro::Task<void> TclRemoteController::connectTransport(TclTransport t, bool silent) {
  QPointer<TclRemoteController> self(this);
  switch (t) {
    case TclTransport::adb: {
      const std::shared_ptr<TclAdbClient> adb = m_adb;
      co_await adb->connect(silent);
      co_return;
    }
    case TclTransport::lan: {
      const std::shared_ptr<TclLanClient> lan = m_lan;
      co_await lan->connect();
      co_return;
    }
    case TclTransport::atv: {
      co_await prepareAtvIdentity();
      if (!self) co_return;
      const std::shared_ptr<AtvRemoteClient> old = m_atv;
      if (old) co_await old->dispose();
      if (!self) co_return;
      m_atv = buildAtvClient();
      const std::shared_ptr<AtvRemoteClient> atv = m_atv;
      co_await atv->connect();
      co_return;
    }
  }
}

QCoro::Task<void> TclRemoteController::prepareAtvIdentity() {
  if (RemotePairStore::readAtvCertPem(m_item) && RemotePairStore::readAtvKeyPem(m_item)) co_return;
  QPointer<TclRemoteController> self(this);
  const AtvIdentity identity = co_await AtvRemoteCert::generateIdentity();
  if (!self) co_return;
  RemotePairStore::writeAtvIdentity(m_item, identity.certPem, identity.keyPem);
  co_await saveRecord();
}

// `call` stays alive in this frame while its task runs, so the task may use its captures.
template <class Call>
QCoro::Task<void> TclRemoteController::withClient(TclTransport t, Call call) {
  switch (t) {
    case TclTransport::adb: {
      const std::shared_ptr<TclAdbClient> adb = m_adb;
      co_await call(adb);
      break;
    }
    case TclTransport::lan: {
      const std::shared_ptr<TclLanClient> lan = m_lan;
      co_await call(lan);
      break;
    }
    case TclTransport::atv: {
      const std::shared_ptr<AtvRemoteClient> atv = m_atv;
      co_await call(atv);
      break;
    }
  }
}

QCoro::Task<void> TclRemoteController::safeDisposeTransport(TclTransport t) {
  try {
    // Only the ATV client may not have been built yet.
    co_await withClient(t, [](const auto& client) -> QCoro::Task<void> {
      if (client) co_await client->dispose();
    });
  } catch (...) {
  }
}

QCoro::Task<QString> TclRemoteController::requestAtvPin() {
  QPointer<TclRemoteController> self(this);
  publish(State::awaitingTvApproval, QLatin1String(tw::kEnterCode));
  auto waiter = std::make_shared<TclPinWaiter>();
  m_pinWaiter = waiter;
  setPinRequested(true);
  if (!waiter->done) co_await preciseWaitForSignal(waiter.get(), &TclPinWaiter::completed, m_tuning.pinWait);
  if (self) {
    if (m_pinWaiter == waiter) m_pinWaiter.reset();
    setPinRequested(false);
  }
  if (!waiter->done || !self) {
    waiter->done = true;
    throw RemoteError::timeout(QLatin1String(tw::kPinTimedOut));
  }
  co_return QString(waiter->code);
}

void TclRemoteController::submitAtvPin(const QString& code) {
  if (m_pinWaiter && !m_pinWaiter->done) m_pinWaiter->complete(code.trimmed());
}

// ------------------------------------------------------------------ sends

QCoro::Task<void> TclRemoteController::sendOn(TclTransport t, RemoteKey key) {
  // The ADB client's key map refuses keys without a code.
  co_await withClient(t, [key](const auto& client) -> QCoro::Task<void> { co_await client->sendKey(key); });
}

QCoro::Task<void> TclRemoteController::afterSuccessfulSend(RemoteKey key) {
  QPointer<TclRemoteController> self(this);
  if (key == RemoteKey::powerOn) co_await persistPower(true);
  if (key == RemoteKey::powerOff) co_await persistPower(false);
  if (!self) co_return;
  if (m_transport) publish(State::ready, connectedText(*m_transport));
}

QCoro::Task<void> TclRemoteController::persistPower(std::optional<bool> on) {
  RemotePairStore::writeTclPowerOn(m_item, on);
  co_await saveRecord();
}

QCoro::Task<std::optional<bool>> TclRemoteController::resolvePowerOn() {
  QPointer<TclRemoteController> self(this);
  if (m_atv && m_atv->isConnected() && !m_atv->isDisposed()) {
    if (const std::optional<bool> on = m_atv->readPowerOn()) co_return on;
  }
  if (m_adb && m_adb->connected()) {
    const std::shared_ptr<TclAdbClient> adb = m_adb;
    const std::optional<bool> on = co_await adb->readPowerOn();
    if (!self) co_return std::nullopt;
    if (on) co_return on;
  }
  co_return RemotePairStore::readTclPowerOn(m_item);
}

QCoro::Task<void> TclRemoteController::send(RemoteKey key) {
  m_lifecycle.lastSendSkipped = false;
  if (m_lifecycle.disposed()) co_return;
  QPointer<TclRemoteController> self(this);
  if (key == RemoteKey::powerOn && RemotePairStore::readWolEnabled(m_item)) {
    if (const std::optional<QString> mac = RemotePairStore::readMacAddress(m_item))
      startDetached(WakeOnLan::wake(*mac, m_item.ipaddr, m_tuning.wakeOnLan), QStringLiteral("TCL: Wake-on-LAN"));
  }
  if (!m_transport || m_lifecycle.state() != State::ready) {
    co_await ensureReady();
    if (!self) co_return;
  }
  if (m_lifecycle.disposed() || !m_transport) failNotReady();
  const TclTransport t = *m_transport;

  if (isPower(key)) {
    const bool want = key == RemoteKey::powerOn;
    const std::optional<bool> current = co_await resolvePowerOn();
    if (!self || m_lifecycle.disposed()) co_return;
    if ((current && *current == want) || (!current && !want)) {
      if (current) co_await persistPower(current);
      if (!self) co_return;
      m_lifecycle.lastSendSkipped = true;
      publishStatus(branded(want ? tw::kAlreadyOn : tw::kAlreadyOff));
      co_return;
    }
    if (t == TclTransport::lan && TclAdbKeyMap::code(key)) {
      bool viaAdb = true;
      try {
        co_await sendViaAdbOnce(key);
      } catch (...) {
        viaAdb = false;  // the LAN power toggle goes instead
      }
      if (!self) co_return;
      if (viaAdb) co_return;
    }
  }
  if (t == TclTransport::lan && !TclLanKeyMap::code(key) && TclAdbKeyMap::code(key)) {
    co_await sendViaAdbOnce(key);
    co_return;
  }

  std::exception_ptr first;
  try {
    co_await sendOn(t, key);
  } catch (...) {
    first = std::current_exception();
  }
  if (!self) co_return;
  if (!first) {
    co_await afterSuccessfulSend(key);
    co_return;
  }
  if (isUnsupported(first)) std::rethrow_exception(first);
  if (transportConnected(t)) {
    publishFriendly(first);
    std::rethrow_exception(first);
  }
  publishStatus(QString::fromUtf8(t == TclTransport::lan ? tw::kReconnectingLan : tw::kAllowAdb));
  std::exception_ptr second;
  try {
    co_await connectTransport(t);
    if (self) co_await sendOn(t, key);
  } catch (...) {
    second = std::current_exception();
  }
  if (!self) co_return;
  if (!second) {
    co_await afterSuccessfulSend(key);
    co_return;
  }
  m_transport.reset();
  m_lastError = second;
  publish(State::failed, friendlyRemoteError(second, brand()));
  std::rethrow_exception(second);
}

QCoro::Task<void> TclRemoteController::ensureAdbConnected() {
  const std::shared_ptr<TclAdbClient> adb = m_adb;
  if (!adb->connected()) co_await adb->connect();
}

template <class Call>
QCoro::Task<void> TclRemoteController::withAdbOnceTurn(Call call) {
  const std::shared_ptr<AsyncSerial> chain = m_adbOnce;
  QPointer<TclRemoteController> self(this);
  const QString notReady = branded(tw::kNotReady);  // the controller may be gone after the wait
  co_await chain->acquire();
  AsyncSerialGuard guard(*chain);
  if (!self) throw RemoteError::state(notReady);
  const std::shared_ptr<TclAdbClient> adb = m_adb;
  co_await call(adb);
}

QCoro::Task<void> TclRemoteController::sendViaAdbOnce(RemoteKey key) {
  QPointer<TclRemoteController> self(this);
  std::exception_ptr failure;
  auto sendKey = [this, self, key](const std::shared_ptr<TclAdbClient>& adb) -> QCoro::Task<void> {
    if (!adb->connected()) {
      publishStatus(QLatin1String(tw::kAllowAdb));
      co_await adb->connect();
    }
    if (!adb->connected()) throw RemoteError::state(branded(tw::kAdbOnceNotConnected));
    co_await adb->sendKey(key);
    if (self) co_await afterSuccessfulSend(key);
  };
  try {
    co_await withAdbOnceTurn(std::move(sendKey));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (self && m_transport == TclTransport::lan) publish(State::ready, friendlyRemoteError(failure, brand()));
  std::rethrow_exception(failure);
}

QCoro::Task<void> TclRemoteController::sendViaAdbOnceCode(int androidCode) {
  QPointer<TclRemoteController> self(this);
  auto sendCode = [androidCode](const std::shared_ptr<TclAdbClient>& adb) -> QCoro::Task<void> {
    if (!adb->connected()) co_await adb->connect();
    co_await adb->sendKeyCode(androidCode);
  };
  co_await withAdbOnceTurn(std::move(sendCode));
  if (self && m_transport == TclTransport::lan) publish(State::ready, QLatin1String(tw::kConnectedLan));
}

QCoro::Task<void> TclRemoteController::drainAdbOnceQueue() {
  const std::shared_ptr<AsyncSerial> chain = m_adbOnce;
  co_await chain->acquire();
  chain->release();
}

QCoro::Task<bool> TclRemoteController::readyForExtra() {
  if (m_lifecycle.disposed()) co_return false;
  QPointer<TclRemoteController> self(this);
  if (!m_transport || m_lifecycle.state() != State::ready) {
    co_await ensureReady();
    if (!self) co_return false;
  }
  if (m_lifecycle.disposed() || !m_transport) failNotReady();
  co_return true;
}

QCoro::Task<void> TclRemoteController::sendExtraCode(int androidCode, int lanCode) {
  QPointer<TclRemoteController> self(this);
  const bool ready = co_await readyForExtra();
  if (!ready || !self) co_return;
  const TclTransport t = *m_transport;
  std::exception_ptr failure;
  try {
    const int code = t == TclTransport::lan ? lanCode : androidCode;
    co_await withClient(t, [code](const auto& client) -> QCoro::Task<void> { co_await client->sendKeyCode(code); });
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (!failure) {
    publish(State::ready, connectedText(t));
    co_return;
  }
  if (t != TclTransport::lan) std::rethrow_exception(failure);
  co_await sendViaAdbOnceCode(androidCode);
}

// The send is a named function, not a lambda made inside the co_await: g++ 12
// destroys such a temporary twice, and its captured text with it.
QCoro::Task<void> TclRemoteController::launchApp(QString target) {
  std::function<QCoro::Task<void>(TclTransport)> send = [this, target](TclTransport t) -> QCoro::Task<void> {
    if (t == TclTransport::atv) {
      const std::shared_ptr<AtvRemoteClient> atv = m_atv;
      co_await atv->launchApp(target);
      co_return;
    }
    const std::shared_ptr<TclAdbClient> adb = m_adb;
    if (!adb->connected()) co_await adb->connect();
    co_await adb->launchApp(target);
  };
  co_await runOnExtraTransport(std::move(send));
}

QCoro::Task<void> TclRemoteController::sendText(QString text) {
  std::function<QCoro::Task<void>(TclTransport)> send = [this, text](TclTransport t) -> QCoro::Task<void> {
    if (t == TclTransport::atv) {
      const std::shared_ptr<AtvRemoteClient> atv = m_atv;
      co_await atv->sendText(text);
      co_return;
    }
    const std::shared_ptr<TclAdbClient> adb = m_adb;
    if (t == TclTransport::lan && !adb->connected()) co_await adb->connect();
    co_await adb->sendText(text);
  };
  co_await runOnExtraTransport(std::move(send));
}

// `send` stays alive in this frame while its task runs, so the task may use its captures.
QCoro::Task<void> TclRemoteController::runOnExtraTransport(std::function<QCoro::Task<void>(TclTransport)> send) {
  QPointer<TclRemoteController> self(this);
  const bool ready = co_await readyForExtra();
  if (!ready || !self) co_return;
  const TclTransport t = *m_transport;
  std::exception_ptr failure;
  try {
    co_await send(t);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (!failure) {
    publishStatus(connectedText(t));
    co_return;
  }
  publishFriendly(failure);
  std::rethrow_exception(failure);
}

// ------------------------------------------------------------------ re-pair, dispose

QCoro::Task<void> TclRemoteController::rePair() {
  if (m_lifecycle.disposed()) co_return;
  QPointer<TclRemoteController> self(this);
  m_reconnect->stop();
  m_lost.reset();
  m_transport.reset();
  publish(State::connecting, QString::fromUtf8(tw::kRePairing));
  for (TclTransport t : {TclTransport::lan, TclTransport::adb, TclTransport::atv}) co_await safeDisposeTransport(t);
  if (!self) co_return;
  co_await m_lifecycle.waitForConnectIdle();
  if (!self) co_return;
  co_await drainAdbOnceQueue();
  if (!self) co_return;
  for (TclTransport t : {TclTransport::lan, TclTransport::adb, TclTransport::atv}) co_await safeDisposeTransport(t);
  if (!self || m_lifecycle.disposed()) co_return;

  const std::optional<AdbKeyMap> adbKey = RemotePairStore::readAdbKey(m_item);
  const bool approved = RemotePairStore::readAdbKeyApproved(m_item);
  const std::optional<bool> tclPower = RemotePairStore::readTclPowerOn(m_item);
  const std::optional<bool> samsungPower = RemotePairStore::readSamsungPowerOn(m_item);
  const std::optional<QString> cert = RemotePairStore::readAtvCertPem(m_item);
  const std::optional<QString> key = RemotePairStore::readAtvKeyPem(m_item);
  RemotePairStore::clearPairing(m_item);
  RemotePairStore::clearTlsCertFp(m_item);
  if (adbKey) RemotePairStore::writeAdbKey(m_item, *adbKey);
  if (adbKey && approved) RemotePairStore::writeAdbKeyApproved(m_item);
  if (cert && key) RemotePairStore::writeAtvIdentity(m_item, *cert, *key, false);
  RemotePairStore::writeTclPowerOn(m_item, tclPower);
  RemotePairStore::writeSamsungPowerOn(m_item, samsungPower);
  RemotePairStore::writeTclPhoneId(m_item, TclLanClient::randomPhoneId());
  m_lan = makeLan();
  attachLan();
  m_adb = makeAdb();
  m_atv = buildAtvClient();
  co_await saveRecord();
  if (!self) co_return;
  co_await ensureReady();
}

QCoro::Task<void> TclRemoteController::dispose() {
  m_reconnect->stop();
  if (m_pinWaiter) m_pinWaiter->complete(QString());
  const std::shared_ptr<TclLanClient> lan = m_lan;
  const std::shared_ptr<TclAdbClient> adb = m_adb;
  const std::shared_ptr<AtvRemoteClient> atv = m_atv;
  RemoteControllerLifecycle::Operation teardown = [lan, adb, atv]() -> QCoro::Task<void> {
    co_await lan->dispose();
    co_await adb->dispose();
    if (atv) co_await atv->dispose();
  };
  co_await m_lifecycle.markDisposed(std::move(teardown));
}

}  // namespace brelo

#include "tcl_remote_controller.moc"
