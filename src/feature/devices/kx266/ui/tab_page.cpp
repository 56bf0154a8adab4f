#include "feature/devices/kx266/ui/tab_page.h"

#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : DriverTabPage(std::move(device), parent) {}

}  // namespace brelo::kx266
