#include "feature/devices/local_model/switch_menu_controller.h"

#include "common/device_driver.h"

namespace brelo::multi_switch {

SwitchMenuController::SwitchMenuController(std::shared_ptr<DeviceDriver> fresh, QString logName, QObject* parent)
    : MultiSwitchPageController(std::move(fresh), std::move(logName), parent),
      recordSaver(deviceStoreSaver()) {}

QList<MultiSwitchMenuEntry> SwitchMenuController::menu() const {
  return multiSwitchMenuEntries(driver()->item, driver()->settings());
}

RebootReport SwitchMenuController::reboot() {
  const WritesPtr w = writes();
  RebootReport report = rebootReport(*w);
  if (report.closePage) m_rebooting = true;
  return report;
}

bool SwitchMenuController::isDemoRecord() const { return driver()->item.ipaddr == QLatin1String(net::kDemoAddress); }

}  // namespace brelo::multi_switch
