#include "feature/devices/kx270/main_page_controller.h"

#include "common/address_markers.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

namespace main_page_controller_detail {
QCoro::Task<void> logoutOf(DevicePtr d) { co_await d->logout(); }
}  // namespace main_page_controller_detail

MainPageController::MainPageController(QObject* parent) : MainPageController(std::make_shared<Device>(), parent) {}

MainPageController::MainPageController(DevicePtr fresh, QObject* parent)
    : multi_switch::MultiSwitchPageController(fresh, QStringLiteral("KX270"), parent),
      recordSaver([](DeviceItem record) -> QCoro::Task<bool> { co_return co_await DeviceData::updateDevice(record.id, record); }),
      m_device(std::move(fresh)) {}

bool MainPageController::adopt(const std::shared_ptr<DeviceDriver>& routed) {
  auto own = std::dynamic_pointer_cast<Device>(routed);
  if (!own) return false;
  m_device = own;
  setDriver(std::move(own));
  return true;
}

void MainPageController::initDriver() { m_device->init(); }

void MainPageController::clearSelection() { m_device->selectedOutputs.clear(); }

QCoro::Task<void> MainPageController::logoutDriver() { return main_page_controller_detail::logoutOf(m_device); }

void MainPageController::beforeDispose() { m_device->commandQueue()->dispose(); }

QList<MenuEntry> MainPageController::menu() const { return menuEntries(*m_device); }

RebootReport MainPageController::reboot() {
  RebootReport report = rebootReport(*m_device);
  if (report.closePage) m_rebooting = true;
  return report;
}

void MainPageController::writeState() {
  m_device->item.portnamelist = jsonEncode(m_device->settings());
  m_device->item.modenamelist = jsonEncode(m_device->modes());
}

bool MainPageController::isDemoRecord() const { return m_device->item.ipaddr == QLatin1String(net::kDemoAddress); }

}  // namespace brelo::kx270
