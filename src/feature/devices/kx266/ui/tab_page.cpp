#include "feature/devices/kx266/ui/tab_page.h"

#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : multi_switch::SwitchTabPage(device, parent), m_device(std::move(device)) {}

}  // namespace brelo::kx266
