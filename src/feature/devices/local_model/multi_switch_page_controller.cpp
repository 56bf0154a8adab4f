#include "feature/devices/local_model/multi_switch_page_controller.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/device_driver.h"

namespace brelo::multi_switch {

MultiSwitchPageController::MultiSwitchPageController(std::shared_ptr<DeviceDriver> fresh, QString logName, QObject* parent)
    : FamilyPageController(logName, 0, parent), m_driver(std::move(fresh)), m_logName(std::move(logName)) {}

QString MultiSwitchPageController::resumeTimerLabel() const { return m_driver->item.tag; }

void MultiSwitchPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  if (args.device) adopt(args.device);
  if (args.deviceItem) m_driver->item = *args.deviceItem;
  initDriver();
  refreshTimer(m_driver->item.tag, m_driver, m_context, refreshPeriod);
  afterStart();
}

void MultiSwitchPageController::selectTab(int index) {
  if (index < 0 || index >= tabCount()) return;
  clearSelection();
  FamilyPageController::selectTab(index);
  m_driver->refresh.increment();
}

QCoro::Task<void> MultiSwitchPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MultiSwitchPageController> self(this);
  const std::shared_ptr<DeviceDriver> driver = m_driver;
  const bool asHidden = state == AppLifecycleState::paused && !backgroundOnPause();
  switch (asHidden ? AppLifecycleState::hidden : state) {
    case AppLifecycleState::detached:
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused: {
      debugLog(QStringLiteral("detached, inactive, or paused (%1)").arg(appLifecycleStateName(state)));
      driver->cancelRefreshTimer();
      beforeBackground();
      co_await logoutDriver();
      if (!self || disposed()) co_return;
      writeAndStore();
      break;
    }
    case AppLifecycleState::resumed: {
      debugLog(QStringLiteral("resumed"));
      const DeviceItem record = driver->item;
      QString error;
      try {
        co_await driver->login(record);
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      }
      if (!self || disposed()) co_return;
      if (!error.isEmpty()) debugLog(m_logName + QStringLiteral(" login on resume: ") + error);
      if (isMounted(m_context)) {
        refreshTimer(resumeTimerLabel(), driver, m_context, refreshPeriod);
        afterResume();
        driver->refresh.increment();
      }
      break;
    }
    case AppLifecycleState::hidden:
      break;
  }
  Q_EMIT lifecycleHandled(state);
}

void MultiSwitchPageController::disposeDriver() {
  m_driver->cancelRefreshTimer();
  beforeDispose();
  if (logoutOnClose()) startDetached(logoutDriver(), m_logName + QStringLiteral(" logout on close"));
  writeAndStore();
}

void MultiSwitchPageController::writeAndStore() {
  writeState();
  const RecordSaver save = saver();
  if (isDemoRecord() || !save) return;
  auto store = [](std::shared_ptr<DeviceDriver> d, RecordSaver s) -> QCoro::Task<void> {
    const DeviceItem record = d->item;
    co_await s(record);
  };
  startDetached(store(m_driver, save), m_logName + QStringLiteral(" store record"));
}

}  // namespace brelo::multi_switch
