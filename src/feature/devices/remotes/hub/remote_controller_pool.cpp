#include "feature/devices/remotes/hub/remote_controller_pool.h"

#include <utility>

#include <QPointer>

#include "data/device_data.h"

#include "common/async/async_latch.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/hub/remote_member_reachability.h"
#include "feature/devices/remotes/hub/vi794_remote_key_no_op_controller.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/roku/roku_remote_controller.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/tcl/tcl_remote_controller.h"

namespace brelo {

RemotePadActiveException::RemotePadActiveException(int memberId)
    : std::runtime_error(
          QStringLiteral("Member %1 has a dedicated pad open \u2014 pool send blocked").arg(memberId).toStdString()),
      m_memberId(memberId) {}

QString RemotePadActiveException::text() const { return QString::fromUtf8(what()); }

RemoteMemberOfflineException::RemoteMemberOfflineException(int memberId, QString address)
    : std::runtime_error(QStringLiteral("Member %1 (%2) appears offline \u2014 reachability probe failed")
                             .arg(memberId)
                             .arg(address)
                             .toStdString()),
      m_memberId(memberId),
      m_address(std::move(address)) {}

QString RemoteMemberOfflineException::text() const { return QString::fromUtf8(what()); }

namespace {

// Controllers are QObjects that may still be inside one of their own
// signals when the last owner lets go.
template <typename T, typename... Args>
RemoteControllerPtr makeController(Args&&... args) {
  return RemoteControllerPtr(new T(std::forward<Args>(args)...), [](RemoteController* c) { c->deleteLater(); });
}

}  // namespace

RemoteControllerPtr createRemoteController(const DeviceItem& record) {
  const QString& id = record.kxId;
  if (id == QLatin1String("-10"))
    return makeController<RokuRemoteController>(std::make_shared<RokuEcpClient>(record.ipaddr));
  if (id == QLatin1String("-11")) return makeController<SamsungRemoteController>(record);
  if (id == QLatin1String("-12")) return makeController<LgRemoteController>(record);
  if (id == QLatin1String("-18") || id == QLatin1String("-19") || id == QLatin1String("-20"))
    return makeController<Vi794RemoteKeyNoOpController>();
  if (id == QLatin1String("-14") || id == QLatin1String("-16")) return makeController<TclRemoteController>(record);
  if (id == QLatin1String("-17")) return makeController<AppleTvRemoteController>(record);
  if (RemoteHubStore::isRemoteKxId(id))
    throw RemoteError::unsupported(
        QStringLiteral("No %1 remote controller in this build").arg(RemoteHubStore::brandLabelForKxId(id)));
  throw RemoteError::unsupported(QStringLiteral("Not a brand remote: %1").arg(id));
}

// Named, not anonymous: its types live in the frames of member coroutines.
namespace remote_pool_detail {

// One operation on a controller raced against a deadline. The operation's
// own frame holds the controller, so a timed-out operation that ends later
// still finds it alive (disposed by then, never freed under it).
struct TimedRun {
  bool done = false;
  std::exception_ptr error;
  QPointer<precise_detail::WaitRace> race;
};

QCoro::Task<void> timedBody([[maybe_unused]] RemoteControllerPtr controller, QCoro::Task<void> pending, std::shared_ptr<TimedRun> run) {
  try {
    co_await std::move(pending);
  } catch (...) {
    run->error = std::current_exception();
  }
  run->done = true;
  if (run->race) run->race->settle(true);
}

// An operation that has not finished at once (a warm controller's does, and
// costs neither timer nor detached wrapper) raced against its deadline.
QCoro::Task<void> awaitTimed(RemoteControllerPtr controller, QCoro::Task<void> started,
                             std::chrono::milliseconds timeout, const char* timeoutFormat) {
  auto run = std::make_shared<TimedRun>();
  startDetached(timedBody(controller, std::move(started), run), QStringLiteral("RemoteControllerPool: controller operation"));
  if (!run->done) {
    precise_detail::WaitRace race(timeout);
    run->race = &race;
    co_await race;
    run->race = nullptr;
  }
  if (!run->done) {
    const QString seconds = QString::number(std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
    throw RemoteError::timeout(QString::fromLatin1(timeoutFormat).arg(seconds));
  }
  if (run->error) std::rethrow_exception(run->error);
}

}  // namespace remote_pool_detail

RemoteControllerPool& RemoteControllerPool::instance() {
  static RemoteControllerPool pool;
  return pool;
}

void RemoteControllerPool::setFactory(RemoteControllerFactory factory) { m_factory = std::move(factory); }
void RemoteControllerPool::setProbe(RemoteReachabilityProbe probe) { m_probe = std::move(probe); }

void RemoteControllerPool::resetForTests() {
  if (m_idleTimer) m_idleTimer->stop();
  m_entries.clear();
  m_order.clear();
  m_padLeases.clear();
  m_factory = {};
  m_probe = {};
  connectTimeout = std::chrono::seconds(30);
  sendTimeout = std::chrono::seconds(20);
  idleReleaseDelay = kIdleReleaseDelay;
}

std::shared_ptr<AsyncLatch> RemoteControllerPool::enterTurn(int deviceId) {
  for (Chain& chain : m_chains) {
    if (chain.deviceId != deviceId) continue;
    auto gate = std::make_shared<AsyncLatch>();
    chain.waiters.append(gate);
    return gate;
  }
  m_chains.push_back(Chain{deviceId, {}});
  return nullptr;
}

void RemoteControllerPool::leaveTurn(int deviceId) {
  for (auto it = m_chains.begin(); it != m_chains.end(); ++it) {
    if (it->deviceId != deviceId) continue;
    if (it->waiters.isEmpty()) {
      if (&*it != &m_chains.back()) *it = std::move(m_chains.back());
      m_chains.pop_back();
      return;
    }
    // The device stays busy: the turn passes straight to the next in line.
    const std::shared_ptr<AsyncLatch> next = it->waiters.takeFirst();
    next->open();
    return;
  }
}

QCoro::Task<void> RemoteControllerPool::runExclusive(int deviceId, Work work) {
  const std::shared_ptr<AsyncLatch> gate = enterTurn(deviceId);
  if (gate) co_await gate->wait();
  const Turn turn(*this, deviceId);
  co_await work();
}

void RemoteControllerPool::cancelIdle(Entry& entry) { entry.idleDue.reset(); }

QCoro::Task<void> RemoteControllerPool::evictUnlocked(int deviceId) {
  auto it = m_entries.find(deviceId);
  if (it == m_entries.end()) co_return;
  Entry entry = it.value();
  m_entries.erase(it);
  m_order.removeAll(deviceId);
  cancelIdle(entry);
  RemoteControllerPtr controller = entry.controller;
  co_await controller->dispose();
}

void RemoteControllerPool::scheduleIdle(Entry& entry) {
  if (!m_clock.isValid()) m_clock.start();
  const qint64 delay = idleReleaseDelay.count();
  entry.idleDue = m_clock.elapsed() + delay;
  if (!m_idleTimer) {
    m_idleTimer = PreciseTimer::singleShot();
    QObject::connect(m_idleTimer, &QTimer::timeout, m_idleTimer, [this] { handleIdleTimer(); });
  }
  // Every deadline is the same delay out, so a running timer is early enough
  // unless the delay was shortened meanwhile.
  if (!m_idleTimer->isActive() || m_idleFireAt > *entry.idleDue) {
    m_idleTimer->start(int(delay));
    m_idleFireAt = *entry.idleDue;
  }
}

void RemoteControllerPool::handleIdleTimer() {
  const qint64 now = m_clock.elapsed();
  std::optional<qint64> next;
  QList<int> due;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (!it->idleDue) continue;
    if (*it->idleDue <= now) {
      it->idleDue.reset();
      due << it.key();
    } else if (!next || *it->idleDue < *next) {
      next = it->idleDue;
    }
  }
  if (next) {
    m_idleTimer->start(int(*next - now));
    m_idleFireAt = *next;
  }
  for (int id : due) startDetached(release(id), QStringLiteral("RemoteControllerPool: idle release"));
}

namespace {

// The stored record with that id, without a copy; valid until the next wait.
// `hint` is where it was found last: looked at first, always checked by id,
// and moved when the record has moved.
const DeviceItem* storedRecord(int id, qsizetype& hint) {
  // Read only: a list shared with a caller's copy is not copied for this.
  const QList<DeviceItem>& all = std::as_const(DeviceData::allDevices());
  if (hint >= 0 && hint < all.size() && all.at(hint).id == id) return &all.at(hint);
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (all.at(i).id != id) continue;
    hint = i;
    return &all.at(i);
  }
  return nullptr;
}

}  // namespace

QCoro::Task<bool> RemoteControllerPool::sendInPlace(const DeviceItem& record, RemoteKey key) {
  using namespace remote_pool_detail;
  const int id = record.id;
  const std::shared_ptr<AsyncLatch> gate = enterTurn(id);
  if (gate) co_await gate->wait();
  const Turn turn(*this, id);

  if (padLeases(id) > 0) throw RemotePadActiveException(id);
  auto it = m_entries.find(id);
  if (it != m_entries.end()) {
    const DeviceItem* stored = storedRecord(id, it->storeIndex);
    if (!it->matches(stored ? *stored : record)) {
      co_await evictUnlocked(id);
      it = m_entries.end();
    }
  }
  if (it == m_entries.end()) {
    qsizetype storeIndex = -1;
    const DeviceItem* stored = storedRecord(id, storeIndex);
    const DeviceItem live = stored ? *stored : record;
    const RemoteReachabilityProbe probe = m_probe ? m_probe : RemoteReachabilityProbe(&RemoteMemberReachability::probe);
    const bool reachable = co_await probe(live);
    if (!reachable) throw RemoteMemberOfflineException(id, live.ipaddr);
    const RemoteControllerFactory factory = m_factory ? m_factory : RemoteControllerFactory(&createRemoteController);
    RemoteControllerPtr made = factory(live);
    if (!made) throw RemoteError::unsupported(QStringLiteral("Not a brand remote: %1").arg(live.kxId));
    it = m_entries.insert(id, Entry{made, live.ipaddr, live.kxId, live.data, std::nullopt, storeIndex});
    m_order.removeAll(id);
    m_order << id;
  }
  cancelIdle(*it);
  // Held here too: an eviction during a wait must not free it under the call.
  const RemoteControllerPtr controller = it->controller;
  // The timeouts in force when the send starts hold for all of it.
  const std::chrono::milliseconds readyLimit = connectTimeout;
  const std::chrono::milliseconds sendLimit = sendTimeout;
  std::exception_ptr error;
  try {
    QCoro::Task<void> ready = controller->ensureReady();
    if (ready.isReady()) co_await std::move(ready);  // raises its error, if any
    else co_await awaitTimed(controller, std::move(ready), readyLimit, "Remote connect timed out after %1s");
    QCoro::Task<void> press = controller->send(key);
    if (press.isReady()) co_await std::move(press);
    else co_await awaitTimed(controller, std::move(press), sendLimit, "Remote send timed out after %1s");
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    co_await evictUnlocked(id);
    std::rethrow_exception(error);
  }
  const bool skipped = controller->lastSendSkipped();
  if (auto kept = m_entries.find(id); kept != m_entries.end()) {
    // Pairing written during the send is part of the record now.
    const DeviceItem* stored = storedRecord(id, kept->storeIndex);
    const QString& data = stored ? stored->data : record.data;
    if (!kept->data.isSharedWith(data)) kept->data = data;
    scheduleIdle(*kept);
  }
  co_return skipped;
}

QCoro::Task<bool> RemoteControllerPool::send(DeviceItem record, RemoteKey key) {
  const bool skipped = co_await sendInPlace(record, key);
  co_return skipped;
}

QCoro::Task<void> RemoteControllerPool::release(int deviceId) {
  const Work work = [this, deviceId]() -> QCoro::Task<void> { co_await evictUnlocked(deviceId); };
  co_await runExclusive(deviceId, work);
}

QCoro::Task<void> RemoteControllerPool::markPadActive(int deviceId) {
  const Work work = [this, deviceId]() -> QCoro::Task<void> {
    co_await evictUnlocked(deviceId);
    m_padLeases[deviceId] += 1;
  };
  co_await runExclusive(deviceId, work);
}

QCoro::Task<void> RemoteControllerPool::clearPadActive(int deviceId) {
  const Work work = [this, deviceId]() -> QCoro::Task<void> {
    auto it = m_padLeases.find(deviceId);
    if (it != m_padLeases.end()) {
      if (it.value() <= 1) m_padLeases.erase(it);
      else --it.value();
    }
    co_await evictUnlocked(deviceId);
  };
  co_await runExclusive(deviceId, work);
}

QCoro::Task<void> RemoteControllerPool::disposeAll() {
  // Leases stay: they belong to whoever took them (a control panel's side
  // panel keeps its pad), and each holder returns its own.
  const QList<int> ids = m_order;
  for (int id : ids) co_await release(id);
}

}  // namespace brelo
