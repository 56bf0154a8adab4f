#include "feature/devices/kx655/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/stream_cache.h"

namespace brelo::kx655 {

namespace main_page_detail {

bool oneSwitch(const Device& device) {
  const Json& options = device.settings().contains(keys::kOptions) ? device.settings()[keys::kOptions] : Json();
  const Json& list = options.is_object() && options.contains(keys::kSwitches) ? options[keys::kSwitches] : Json();
  return !list.is_array() || list.size() < 2;
}

}  // namespace main_page_detail
using namespace main_page_detail;

QList<MenuEntry> menuEntries(const Device& device) {
  const bool admin = device.isAdmin();
  const bool single = oneSwitch(device);
  QList<MenuEntry> out{{KebabMenu::about, QStringLiteral("About")}, {KebabMenu::manual, QStringLiteral("Product Manual")}};
  if (admin) out << MenuEntry{KebabMenu::portInfo, QStringLiteral("Input/Output Setup")};
  if (admin && single) out << MenuEntry{KebabMenu::editModeAlias, QStringLiteral("Edit Preset Names")};
  if (admin && single) out << MenuEntry{KebabMenu::manageUsers, QStringLiteral("Manage Users")};
  out << MenuEntry{KebabMenu::streamSettings, QStringLiteral("Stream Settings")};
  out << MenuEntry{KebabMenu::filterPorts, QStringLiteral("Filter Ports")};
  if (admin) out << MenuEntry{KebabMenu::switchManagement, QStringLiteral("Switch Management")};
  if (admin) out << MenuEntry{KebabMenu::reboot, QStringLiteral("Reboot")};
  return out;
}

MainPageController::MainPageController(QObject* parent) : QObject(parent), m_device(std::make_shared<Device>()) {}

MainPageController::~MainPageController() {
  if (!m_disposed) QObject::disconnect(m_lifecycle);
}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  m_context = std::move(context);
  if (auto routed = std::dynamic_pointer_cast<Device>(args.device)) m_device = std::move(routed);
  if (args.deviceItem) m_device->item = *args.deviceItem;
  m_device->init();
  m_device->refresh.setValue(0);
  refreshTimer(m_device->item.tag, m_device, m_context, refreshPeriod);
  QPointer<MainPageController> self(this);
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [self](AppLifecycleState state) {
    if (self) startDetached(self->handleLifecycle(state), QStringLiteral("KX655 lifecycle"));
  });
  if (m_device->streamCache) {
    debugLog(QStringLiteral("KX655: Starting initial stream health checks"));
    m_device->streamCache->startHealthChecks();
  } else {
    debugLog(QStringLiteral("KX655: no stream cache at start"));
  }
}

int MainPageController::tabCount() const { return oneSwitch(*m_device) ? 4 : 3; }

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= tabCount()) return;
  m_device->selectedOutputs() = Json::array();
  m_tab = index;
  Q_EMIT tabChanged(index);
  m_device->refresh.increment();
}

QList<MenuEntry> MainPageController::menu() const { return menuEntries(*m_device); }

RebootOutcome MainPageController::reboot(std::optional<bool> answer) {
  if (!answer.value_or(false)) return RebootOutcome::cancelled;
  return m_device->reboot() ? RebootOutcome::rebooting : RebootOutcome::failed;
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  switch (state) {
    case AppLifecycleState::detached:
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused: {
      debugLog(QStringLiteral("detached, inactive, or paused (%1)").arg(appLifecycleStateName(state)));
      device->cancelRefreshTimer();
      debugLog(QStringLiteral("KX655: Stopping streams to save resources"));
      if (device->streamCache) device->streamCache->stopAllStreams();
      co_await device->logout();
      if (!self || m_disposed) co_return;
      writeAndStore();
      break;
    }
    case AppLifecycleState::resumed: {
      debugLog(QStringLiteral("resumed"));
      const DeviceItem record = device->item;
      try {
        co_await device->login(record);
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("KX655: login on resume: ") + QString::fromUtf8(e.what()));
      }
      if (!self || m_disposed) co_return;
      if (isMounted(m_context)) {
        refreshTimer(QLatin1String(kTimerMain), device, m_context, refreshPeriod);
        if (device->streamCache) {
          debugLog(QStringLiteral("KX655: Restarting streams after app resume"));
          device->streamCache->restartAllStreams();
          device->streamCache->startHealthChecks();
        }
        device->refresh.increment();
        debugLog(QStringLiteral("KX655: App resumed - streams will be recreated as needed"));
      }
      break;
    }
    case AppLifecycleState::hidden:
      break;
  }
  Q_EMIT lifecycleHandled(state);
}

void MainPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  QObject::disconnect(m_lifecycle);
  m_device->cancelRefreshTimer();
  auto logoutOf = [](DevicePtr d) -> QCoro::Task<void> { co_await d->logout(); };
  startDetached(logoutOf(m_device), QStringLiteral("KX655 logout on close"));
  writeAndStore();
}

void MainPageController::writeAndStore() {
  m_device->writeStateToRecord();
  if (m_device->isDemo() || !m_device->recordSaver) return;
  auto store = [](DevicePtr d) -> QCoro::Task<void> {
    const DeviceItem record = d->item;
    co_await d->recordSaver(record);
  };
  startDetached(store(m_device), QStringLiteral("KX655 store record"));
}

}  // namespace brelo::kx655
