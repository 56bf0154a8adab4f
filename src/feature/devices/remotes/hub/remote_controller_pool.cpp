#include "feature/devices/remotes/hub/remote_controller_pool.h"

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
using ControllerOp = std::function<QCoro::Task<void>(RemoteController&)>;

QCoro::Task<void> timedBody([[maybe_unused]] RemoteControllerPtr controller, QCoro::Task<void> pending, std::shared_ptr<TimedRun> run) {
  try {
    co_await std::move(pending);
  } catch (...) {
    run->error = std::current_exception();
  }
  run->done = true;
  if (run->race) run->race->settle(true);
}

// Operations that finish at once (a warm controller) cost no timer and no
// detached wrapper.
QCoro::Task<void> runTimed(RemoteControllerPtr controller, ControllerOp op, std::chrono::milliseconds timeout,
                           const char* timeoutFormat) {
  QCoro::Task<void> started = op(*controller);
  if (started.isReady()) {
    co_await std::move(started);  // raises its error, if any
    co_return;
  }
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

QCoro::Task<void> RemoteControllerPool::runExclusive(int deviceId, Work work) {
  const std::shared_ptr<Tail> previous = m_tails.value(deviceId);
  auto mine = std::make_shared<Tail>();
  m_tails.insert(deviceId, mine);
  if (previous && !previous->done) {
    if (!previous->latch) previous->latch = std::make_shared<AsyncLatch>();
    const std::shared_ptr<AsyncLatch> latch = previous->latch;
    co_await latch->wait();
  }
  std::exception_ptr error;
  try {
    co_await work();
  } catch (...) {
    error = std::current_exception();
  }
  mine->done = true;
  if (mine->latch) mine->latch->open();
  if (m_tails.value(deviceId) == mine) m_tails.remove(deviceId);
  if (error) std::rethrow_exception(error);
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

void RemoteControllerPool::scheduleIdle(int deviceId) {
  auto it = m_entries.find(deviceId);
  if (it == m_entries.end()) return;
  if (!m_clock.isValid()) m_clock.start();
  const qint64 delay = idleReleaseDelay.count();
  it->idleDue = m_clock.elapsed() + delay;
  if (!m_idleTimer) {
    m_idleTimer = PreciseTimer::singleShot();
    QObject::connect(m_idleTimer, &QTimer::timeout, m_idleTimer, [this] { handleIdleTimer(); });
  }
  // Every deadline is the same delay out, so a running timer is early enough
  // unless the delay was shortened meanwhile.
  if (!m_idleTimer->isActive() || m_idleFireAt > *it->idleDue) {
    m_idleTimer->start(int(delay));
    m_idleFireAt = *it->idleDue;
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
const DeviceItem* storedRecord(int id) {
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.id == id) return &d;
  return nullptr;
}

}  // namespace

// `record` lives in the caller's exclusive work until this completes.
QCoro::Task<bool> RemoteControllerPool::sendUnlocked(const DeviceItem& record, RemoteKey key) {
  using namespace remote_pool_detail;
  const int id = record.id;
  if (padLeases(id) > 0) throw RemotePadActiveException(id);
  {
    const DeviceItem* stored = storedRecord(id);
    const DeviceItem& live = stored ? *stored : record;
    if (auto it = m_entries.find(id); it != m_entries.end() && !it->matches(live)) co_await evictUnlocked(id);
  }
  if (!m_entries.contains(id)) {
    const DeviceItem* stored = storedRecord(id);
    const DeviceItem live = stored ? *stored : record;
    const RemoteReachabilityProbe probe = m_probe ? m_probe : RemoteReachabilityProbe(&RemoteMemberReachability::probe);
    const bool reachable = co_await probe(live);
    if (!reachable) throw RemoteMemberOfflineException(id, live.ipaddr);
    const RemoteControllerFactory factory = m_factory ? m_factory : RemoteControllerFactory(&createRemoteController);
    RemoteControllerPtr made = factory(live);
    if (!made) throw RemoteError::unsupported(QStringLiteral("Not a brand remote: %1").arg(live.kxId));
    m_entries.insert(id, Entry{made, live.ipaddr, live.kxId, live.data, std::nullopt});
    m_order.removeAll(id);
    m_order << id;
  }
  Entry& entry = m_entries[id];
  cancelIdle(entry);
  const RemoteControllerPtr controller = entry.controller;
  // The timeouts in force when the send starts hold for all of it.
  const std::chrono::milliseconds readyLimit = connectTimeout;
  const std::chrono::milliseconds sendLimit = sendTimeout;
  std::exception_ptr error;
  try {
    const ControllerOp ready = [](RemoteController& c) { return c.ensureReady(); };
    co_await runTimed(controller, ready, readyLimit, "Remote connect timed out after %1s");
    const ControllerOp press = [key](RemoteController& c) { return c.send(key); };
    co_await runTimed(controller, press, sendLimit, "Remote send timed out after %1s");
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    co_await evictUnlocked(id);
    std::rethrow_exception(error);
  }
  const bool skipped = controller->lastSendSkipped();
  if (auto it = m_entries.find(id); it != m_entries.end()) {
    // Pairing written during the send is part of the record now.
    const DeviceItem* stored = storedRecord(id);
    it->data = stored ? stored->data : record.data;
    scheduleIdle(id);
  }
  co_return skipped;
}

QCoro::Task<bool> RemoteControllerPool::send(DeviceItem record, RemoteKey key) {
  bool skipped = false;
  const int id = record.id;
  const Work work = [this, &skipped, record = std::move(record), key]() -> QCoro::Task<void> {
    skipped = co_await sendUnlocked(record, key);
  };
  co_await runExclusive(id, work);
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
