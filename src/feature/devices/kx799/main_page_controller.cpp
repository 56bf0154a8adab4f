#include "feature/devices/kx799/main_page_controller.h"

#include <iterator>

#include "common/json.h"
#include "feature/devices/kx799/device.h"

namespace brelo::kx799 {

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX799", static_cast<int>(std::size(kTabTexts)), parent), recordSaver(deviceStoreSaver()) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  if (auto routed = std::dynamic_pointer_cast<Device>(args.device)) m_device = routed;
  if (args.deviceItem) m_device->item = *args.deviceItem;
  // The saved ports, presets and settings (with the transport) come back.
  initDevice(*m_device);
  refreshTimer(QLatin1String(kMainPollTag), m_device, m_context, refreshPeriod);
}

void MainPageController::disposeDriver() {
  m_device->cancelRefreshTimer();
  m_device->item.portnamelist = jsonEncode(m_device->ports());
  m_device->item.modenamelist = jsonEncode(m_device->modes());
  // The settings carry "cliTransport", so the chosen transport travels too.
  m_device->item.savemodelist = jsonEncode(m_device->settings());
  if (!m_device->isDemo()) saveRecord(recordSaver, m_device->item, QStringLiteral("KX799 store record"));
}

}  // namespace brelo::kx799
