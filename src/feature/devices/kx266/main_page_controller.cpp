#include "feature/devices/kx266/main_page_controller.h"

#include <QPointer>

#include "common/async/start_detached.h"
#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

namespace main_page_controller_detail {
QCoro::Task<void> nothingToLogOut() { co_return; }
}  // namespace main_page_controller_detail

QList<MenuEntry> menuEntries() {
  return {{KebabMenu::about, QStringLiteral("About")},
          {KebabMenu::manual, QStringLiteral("Product Manual")},
          {KebabMenu::switchInfo, QStringLiteral("Switch Setup")},
          {KebabMenu::portInfo, QStringLiteral("Input/Output Setup")},
          {KebabMenu::filter, QStringLiteral("Filter")},
          {KebabMenu::reboot, QStringLiteral("Reboot")}};
}

MainPageController::MainPageController(QObject* parent) : MainPageController(std::make_shared<Device>(), parent) {}

MainPageController::MainPageController(DevicePtr fresh, QObject* parent)
    : multi_switch::MultiSwitchPageController(fresh, QStringLiteral("KX266"), parent),
      recordSaver(deviceStoreSaver()),
      m_device(std::move(fresh)) {}

bool MainPageController::adopt(const std::shared_ptr<DeviceDriver>& routed) { return adoptAs(routed, m_device); }

void MainPageController::initDriver() {
  m_device->refresh.setValue(0);
  m_device->loadRecordState();
  m_device->init();
}

void MainPageController::afterStart() {
  QPointer<MainPageController> self(this);
  auto firstRead = [](DevicePtr d, QPointer<MainPageController> page) -> QCoro::Task<void> {
    try {
      co_await d->readAllSettings();
    } catch (const std::exception&) {
    }
    if (page) Q_EMIT page->firstReadDone();
  };
  startDetached(firstRead(m_device, self), QStringLiteral("KX266 first read"));
}

void MainPageController::clearSelection() { m_device->selectedOutputs.clear(); }

QCoro::Task<void> MainPageController::logoutDriver() { return main_page_controller_detail::nothingToLogOut(); }

void MainPageController::writeState() { m_device->persistLocalState(); }

bool MainPageController::isDemoRecord() const { return m_device->isDemoMode(); }

}  // namespace brelo::kx266
