#include "feature/devices/kx519/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/devices/kx519/device.h"

namespace brelo::kx519 {

namespace main_page_controller_detail {

QString mainLog(const QString& text) { return QLatin1String(logs::kName) + QStringLiteral(" MainPage: ") + text; }

}  // namespace main_page_controller_detail
using namespace main_page_controller_detail;

void startPageTimer(const DevicePtr& device, const char* tag, QPointer<PageContext> context,
                    std::chrono::milliseconds period) {
  // A switch without an address has nothing to poll.
  if (!device || device->item.ipaddr.isEmpty()) return;
  refreshTimer(QLatin1String(tag), device, std::move(context), period);
}

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX519", kTabCount, parent) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  if (auto routed = std::dynamic_pointer_cast<Device>(args.device)) m_device = std::move(routed);
  m_hasRecord = args.deviceItem.has_value();
  if (m_hasRecord) m_device->item = *args.deviceItem;
  else debugLog(mainLog(QStringLiteral("opened without a device record; nothing is read or stored")));
  m_device->init();
  startPageTimer(m_device, kTimerMain, m_context, refreshPeriod);
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= kTabCount) return;
  m_device->selectedOutputs.clear();
  FamilyPageController::selectTab(index);
  m_device->refresh.increment();
}

QList<MenuEntry> MainPageController::menu() const { return menuEntries(*m_device); }

RebootOutcome MainPageController::reboot(std::optional<bool> answer) {
  if (!answer.value_or(false)) return RebootOutcome::cancelled;
  if (!m_device->reboot()) return RebootOutcome::failed;
  m_rebooting = true;
  return RebootOutcome::rebooting;
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  // The driver outlives this page if the page closes while we wait.
  const DevicePtr device = m_device;
  switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::detached: {
      debugLog(mainLog(appLifecycleStateName(state)));
      if (!m_hasRecord) break;
      device->cancelRefreshTimer();
      co_await device->logout();
      if (!self || disposed()) co_return;
      writeAndStore();
      break;
    }
    case AppLifecycleState::resumed: {
      debugLog(mainLog(QStringLiteral("resumed")));
      if (!m_hasRecord) break;
      const DeviceItem record = device->item;
      co_await device->login(record);
      if (!self || disposed()) co_return;
      if (isMounted(m_context)) startPageTimer(device, kTimerMain, m_context, refreshPeriod);
      break;
    }
    case AppLifecycleState::paused:
    case AppLifecycleState::hidden:
      break;
  }
  Q_EMIT lifecycleHandled(state);
}

void MainPageController::disposeDriver() {
  m_device->cancelRefreshTimer();
  // Not awaited: the page is going; the driver lives on in the task. After a
  // reboot the restart ends the session; a logout sent beside the reboot
  // request could reach the switch first and make it refuse the reboot.
  if (!m_rebooting && m_hasRecord) {
    auto logoutOf = [](DevicePtr d) -> QCoro::Task<void> { co_await d->logout(); };
    startDetached(logoutOf(m_device), QStringLiteral("KX519 logout on close"));
  }
  writeAndStore();
}

void MainPageController::writeAndStore() {
  m_device->writeStateToRecord();
  // A page opened without a record must not create one in the store.
  if (m_device->isDemo() || !m_hasRecord) return;
  auto store = [](DevicePtr d) -> QCoro::Task<void> { co_await d->saveRecord(); };
  startDetached(store(m_device), QStringLiteral("KX519 store record"));
}

}  // namespace brelo::kx519
