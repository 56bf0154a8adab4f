#include "feature/devices/kx270/ui/tab_page.h"

#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : multi_switch::SwitchTabPage(device, parent), m_device(std::move(device)) {}

}  // namespace brelo::kx270
