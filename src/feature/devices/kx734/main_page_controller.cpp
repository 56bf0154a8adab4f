#include "feature/devices/kx734/main_page_controller.h"

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx734/device.h"

namespace brelo::kx734 {

MainPageController::MainPageController(QObject* parent)
    : QObject(parent),
      recordSaver([](DeviceItem record) -> QCoro::Task<bool> { co_return co_await DeviceData::updateDevice(record.id, record); }),
      m_device(std::make_shared<Device>()) {}

MainPageController::~MainPageController() {
  if (!m_disposed) QObject::disconnect(m_lifecycle);
}

void MainPageController::startRefresh() { refreshTimer(m_device->item.tag, m_device, m_context, refreshPeriod); }

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  m_context = std::move(context);
  if (auto routed = std::dynamic_pointer_cast<Device>(args.device)) m_device = std::move(routed);
  if (args.deviceItem) m_device->item = *args.deviceItem;
  m_device->init();
  startRefresh();
  QPointer<MainPageController> self(this);
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [self](AppLifecycleState state) {
    if (self) startDetached(self->handleLifecycle(state), QStringLiteral("KX734 lifecycle"));
  });
}

void MainPageController::selectTab(int index) {
  if (index < 0 || index >= kTabCount) return;
  m_device->selectedOutputs.clear();
  m_tab = index;
  Q_EMIT tabChanged(index);
  m_device->refresh.increment();
}

QList<MenuEntry> MainPageController::menu() const { return menuEntries(*m_device); }

RebootReport MainPageController::reboot() {
  RebootReport report = rebootReport(*m_device);
  if (report.closePage) m_rebooting = true;
  return report;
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
      co_await device->logout();
      if (!self || m_disposed) co_return;
      writeAndStore();
      break;
    }
    case AppLifecycleState::resumed: {
      debugLog(QStringLiteral("resumed"));
      const DeviceItem record = device->item;
      QString error;
      try {
        co_await device->login(record);
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      }
      if (!error.isEmpty()) debugLog(QStringLiteral("KX734 login on resume: ") + error);
      if (!self || m_disposed) co_return;
      if (isMounted(m_context)) {
        startRefresh();
        device->refresh.increment();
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
  m_device->commandQueue()->dispose();
  if (!m_rebooting) {
    auto logoutOf = [](DevicePtr d) -> QCoro::Task<void> { co_await d->logout(); };
    startDetached(logoutOf(m_device), QStringLiteral("KX734 logout on close"));
  }
  writeAndStore();
}

void MainPageController::writeAndStore() {
  m_device->item.portnamelist = jsonEncode(m_device->settings());
  m_device->item.modenamelist = jsonEncode(m_device->modes());
  if (m_device->item.ipaddr == QLatin1String(net::kDemoAddress) || !recordSaver) return;
  auto store = [](DevicePtr d, std::function<QCoro::Task<bool>(DeviceItem)> saver) -> QCoro::Task<void> {
    const DeviceItem record = d->item;
    co_await saver(record);
  };
  startDetached(store(m_device, recordSaver), QStringLiteral("KX734 store record"));
}

}  // namespace brelo::kx734
