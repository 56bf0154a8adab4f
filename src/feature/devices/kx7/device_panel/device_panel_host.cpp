#include "feature/devices/kx7/device_panel/device_panel_host.h"

#include <exception>
#include <memory>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/command_errors.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "feature/devices/kx7/device_panel/device_panel_constants.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo::kx7 {

namespace {

// One pad lease of one open call; whoever gives it back first does, the
// second does nothing.
struct PadLease {
  int deviceId = 0;
  std::function<QCoro::Task<void>(int)> clear;
  bool given = false;
};
using PadLeasePtr = std::shared_ptr<PadLease>;

QCoro::Task<void> giveBackLease(PadLeasePtr lease) {
  if (!lease || lease->given) co_return;
  lease->given = true;
  const int id = lease->deviceId;
  co_await lease->clear(id);
}

// The adapter's release first, then the lease, also when the release fails;
// that failure goes on to the caller.
QCoro::Task<void> releaseThenGiveBack(DevicePanelRelease release, PadLeasePtr lease) {
  std::exception_ptr failure;
  try {
    if (release) co_await release();
  } catch (...) {
    failure = std::current_exception();
  }
  co_await giveBackLease(lease);
  if (failure) std::rethrow_exception(failure);
}


QCoro::Task<void> releasePanelLogged(DevicePanelRelease release) {
  std::exception_ptr failure;
  try {
    co_await release();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) debugLog(QString::fromLatin1(kDevicePanelReleaseFailedLog) + failureText(failure));
}

DevicePanelServices panelServicesWithDefaults(DevicePanelServices s) {
  if (!s.login) s.login = [](DeviceItem record) { return loginSwitch(std::move(record)); };
  if (!s.markPadActive) s.markPadActive = [](int id) { return RemoteControllerPool::instance().markPadActive(id); };
  if (!s.clearPadActive) s.clearPadActive = [](int id) { return RemoteControllerPool::instance().clearPadActive(id); };
  if (!s.registry) s.registry = &defaultDevicePanelRegistry();
  return s;
}

DevicePanelSessionPtr makePanelSession(DevicePanelRequest request, DevicePanelPhase phase, DeviceItem device,
                                  QString message = {}, DevicePanelContentPtr content = {},
                                  DevicePanelRelease release = {}) {
  auto s = std::make_shared<DevicePanelSession>();
  s->request = request;
  s->phase = phase;
  s->device = std::move(device);
  s->message = std::move(message);
  s->content = std::move(content);
  s->release = std::move(release);
  return s;
}

}  // namespace

DevicePanelHost::DevicePanelHost(QObject* parent) : DevicePanelHost(DevicePanelServices{}, parent) {}

DevicePanelHost::DevicePanelHost(DevicePanelServices services, QObject* parent)
    : QObject(parent), m_services(panelServicesWithDefaults(std::move(services))) {}

DevicePanelHost::~DevicePanelHost() {
  if (!m_disposed) dispose();
}

bool DevicePanelHost::isOpen() const {
  return m_session && (m_session->phase == DevicePanelPhase::opening || m_session->phase == DevicePanelPhase::open ||
                       m_session->phase == DevicePanelPhase::error);
}

std::optional<DeviceItem> DevicePanelHost::resolveDevice(qint64 id) const {
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.id == id) return d;
  return std::nullopt;
}

void DevicePanelHost::setSession(DevicePanelSessionPtr session) {
  m_session = std::move(session);
  Q_EMIT changed();
}

QCoro::Task<bool> DevicePanelHost::open(DevicePanelRequest request) {
  if (m_disposed) co_return false;
  if (m_session && m_session->request.targetDeviceId == request.targetDeviceId &&
      m_session->phase == DevicePanelPhase::open)
    co_return true;

  QPointer<DevicePanelHost> self(this);
  co_await close();
  if (!self || self->m_disposed) co_return false;

  const int generation = ++m_generation;
  const std::optional<DeviceItem> found = resolveDevice(request.targetDeviceId);
  if (!found) co_return false;
  const DeviceItem record = *found;
  // Kept by value: the calls below may resume after the host is gone.
  const DevicePanelServices services = m_services;
  auto moved = [&self, generation] { return !self || self->m_disposed || self->m_generation != generation; };

  auto lease = std::make_shared<PadLease>();
  lease->deviceId = record.id;
  lease->clear = services.clearPadActive;
  setSession(makePanelSession(request, DevicePanelPhase::opening, record, {}, {}, [lease] { return giveBackLease(lease); }));

  std::exception_ptr failure;
  try {
    const int id = record.id;
    co_await services.markPadActive(id);
    if (moved()) {
      co_await giveBackLease(lease);
      co_return false;
    }
    const DeviceItem loginRecord = record;
    const LoginOutcome outcome = co_await services.login(loginRecord);
    if (moved()) {
      co_await giveBackLease(lease);
      co_return false;
    }
    if (outcome.result == ConnResult::success) {
      DevicePanelAdapterPtr adapter = services.registry->resolve(record);
      if (!adapter) adapter = std::make_shared<const UnsupportedDevicePanelAdapter>();
      std::function<void()> onClose = [self] {
        if (self) startDetached(self->close(), QStringLiteral("DevicePanelHost close"));
      };
      const DriverPtr driver = outcome.device;
      const DeviceItem buildRecord = record;
      const DevicePanelBuildResult built = co_await adapter->buildPanel(driver, buildRecord, std::move(onClose));
      if (!moved()) {
        DevicePanelRelease buildRelease = built.release;
        self->setSession(makePanelSession(request, DevicePanelPhase::open, record, {}, built.content,
                                     [buildRelease, lease] { return releaseThenGiveBack(buildRelease, lease); }));
        co_return true;
      }
      // Superseded while building: undo the adapter's work, then the lease.
      const DevicePanelRelease buildRelease = built.release;
      co_await releaseThenGiveBack(buildRelease, lease);
      co_return false;
    }
    co_await giveBackLease(lease);
    if (moved()) co_return false;
    self->setSession(makePanelSession(request, DevicePanelPhase::error, record,
                                 QString::fromLatin1(kDevicePanelCouldNotConnect) + devicePanelTitleOf(record)));
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }

  const QString text = failureText(failure);
  debugLog(QString::fromLatin1(kDevicePanelOpenFailedLog) + text + QLatin1Char('\n') +
           QString::fromLatin1(kDevicePanelNoStackTrace));
  if (moved()) {
    co_await giveBackLease(lease);
    co_return false;
  }
  co_await giveBackLease(lease);
  if (moved()) co_return false;
  self->setSession(makePanelSession(request, DevicePanelPhase::error, record, text));
  co_return true;
}

QCoro::Task<void> DevicePanelHost::close() {
  if (m_disposed) co_return;
  const DevicePanelSessionPtr taken = std::move(m_session);
  m_session.reset();
  ++m_generation;
  Q_EMIT changed();
  if (taken && taken->release) {
    const DevicePanelRelease release = taken->release;
    co_await releasePanelLogged(release);
  }
}

void DevicePanelHost::dispose() {
  if (m_disposed) return;
  ++m_generation;
  const DevicePanelSessionPtr taken = std::move(m_session);
  m_session.reset();
  m_disposed = true;
  blockSignals(true);
  if (taken && taken->release) startDetached(releasePanelLogged(taken->release), QStringLiteral("DevicePanelHost dispose"));
}

QCoro::Task<void> DevicePanelHost::editModeChanged(bool editMode) {
  if (editMode && isOpen()) co_await close();
}

}  // namespace brelo::kx7
