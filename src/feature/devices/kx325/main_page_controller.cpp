#include "feature/devices/kx325/main_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"

namespace brelo::kx325 {

QList<MenuEntry> menuEntries() {
  return {{KebabMenu::manual, QString::fromLatin1(texts::kMenuManual)},
          {KebabMenu::portInfo, QString::fromLatin1(texts::kMenuPortInfo)},
          {KebabMenu::routingWizard, QString::fromLatin1(texts::kMenuRoutingWizard)},
          {KebabMenu::reboot, QString::fromLatin1(texts::kMenuReboot)}};
}

void startPageTimer(const DevicePtr& device, const char* tag, QPointer<PageContext> context,
                    std::chrono::milliseconds period) {
  if (!device) return;
  refreshTimer(QLatin1String(tag), device, std::move(context), period);
}

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX325", kTabCount, parent) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  if (auto routed = std::dynamic_pointer_cast<Device>(args.device)) m_device = std::move(routed);
  if (args.deviceItem) m_device->item = *args.deviceItem;
  m_device->refresh.setValue(0);
  m_device->init();
  const Json& last = m_device->routerBlock().is_object() && m_device->routerBlock().contains(keys::kLastViewed)
                         ? m_device->routerBlock()[keys::kLastViewed]
                         : Json();
  m_tab = 0;
  for (int i = 1; i < kTabCount; ++i)
    if (last.is_string() && last.get<std::string>() == kTabNames[i]) m_tab = i;
}

bool MainPageController::showsTabBar() const {
  const Json& router = m_device->routerBlock();
  return router.is_object() && router.contains(keys::kRoutingEnabled) && router[keys::kRoutingEnabled] == true;
}

QString MainPageController::title() const { return m_device->item.tag; }

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= kTabCount) return;
  // The PoE tab reads the PoE summary again on its next poll.
  if (index == 0)
    m_device->refresh.setValue(0);
  else
    m_device->refresh.increment();
  m_device->selectedInputs.clear();
  m_device->selectedOutputs.clear();
  if (m_device->settings().is_object()) m_device->settings()[keys::kSettings][keys::kLastViewed] = kTabNames[index];
  if (disposed()) return;
  FamilyPageController::selectTab(index);
}

void MainPageController::wizardOpened() { m_device->pauseTimer = true; }

void MainPageController::wizardClosed() { m_device->pauseTimer = false; }

void MainPageController::portNamesClosed() { m_device->refresh.increment(); }

QCoro::Task<RebootOutcome> MainPageController::reboot(std::optional<bool> answer) {
  if (!answer.value_or(false)) co_return RebootOutcome::cancelled;
  const DevicePtr device = m_device;
  const bool ok = co_await device->reboot();
  co_return ok ? RebootOutcome::rebooting : RebootOutcome::failed;
}

QString MainPageController::rebootMessage(RebootOutcome outcome) const {
  switch (outcome) {
    case RebootOutcome::rebooting:
      return QLatin1String(texts::kRebooting) + m_device->item.tag;
    case RebootOutcome::failed:
      return QString::fromLatin1(texts::kRebootFailed);
    case RebootOutcome::cancelled:
      break;
  }
  return {};
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::detached: {
      device->cancelRefreshTimer();
      const DeviceItem record = device->item;
      co_await device->logout(record);
      if (!self || disposed()) co_return;
      device->writeStateToRecord();
      co_await device->storeRecord();
      if (!self || disposed()) co_return;
      co_await device->saveConfig();
      if (!self || disposed()) co_return;
      break;
    }
    case AppLifecycleState::resumed: {
      device->refresh.setValue(0);
      startPageTimer(device, kTimerMain, m_context, refreshPeriod);
      for (int s = 1; s <= device->switchCount(); ++s) {
        LoginArgs args;
        args.ipaddr = device->loginFor(QString::number(s)).address;
        const DeviceItem record = device->item;
        co_await device->login(record, args);
        if (!self || disposed()) co_return;
      }
      break;
    }
    case AppLifecycleState::paused:
    case AppLifecycleState::hidden:
      break;
  }
  Q_EMIT lifecycleHandled(state);
}

void MainPageController::disposeDriver() {
  auto logoutOf = [](DevicePtr d) -> QCoro::Task<void> {
    const DeviceItem record = d->item;
    co_await d->logout(record);
  };
  startDetached(logoutOf(m_device), QStringLiteral("KX325 logout on close"));
  m_device->cancelRefreshTimer();
  storeDetached();
}

void MainPageController::storeDetached() {
  m_device->writeStateToRecord();
  auto store = [](DevicePtr d) -> QCoro::Task<void> { co_await d->storeRecord(); };
  startDetached(store(m_device), QStringLiteral("KX325 store record"));
}

}  // namespace brelo::kx325
