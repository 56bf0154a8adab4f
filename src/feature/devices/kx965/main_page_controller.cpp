#include "feature/devices/kx965/main_page_controller.h"

#include <iterator>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx965/device.h"

namespace brelo::kx965 {

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX965", static_cast<int>(std::size(kTabTexts)), parent), recordSaver(deviceStoreSaver()) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  // Every opening works on a driver of its own; only the record is taken.
  if (args.deviceItem) m_device->item = *args.deviceItem;
  refreshTimer(QLatin1String(kMainPollTag), m_device, m_context, refreshPeriod);
  m_device->init();
}

QCoro::Task<void> MainPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MainPageController> self(this);
  const DevicePtr device = m_device;
  if (state == AppLifecycleState::resumed && !disposed()) {
    try {
      co_await device->login(device->item);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("KX965: login on resume: ") + QString::fromUtf8(e.what()));
    }
    if (!self || disposed()) co_return;
    if (isMounted(m_context)) refreshTimer(QLatin1String(kMainPollTag), device, m_context, refreshPeriod);
  }
  if (self) Q_EMIT lifecycleHandled(state);
}

void MainPageController::disposeDriver() {
  m_device->cancelRefreshTimer();
  // The status map travels in `portnamelist`; `savemodelist` stays as it was.
  m_device->item.portnamelist = jsonEncode(m_device->settings());
  m_device->item.modenamelist = jsonEncode(m_device->modes());
  if (!m_device->isDemo()) saveRecord(recordSaver, m_device->item, QStringLiteral("KX965 store record"));
}

}  // namespace brelo::kx965
