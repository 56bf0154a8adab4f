#include "feature/devices/kx734/ui/tab_page.h"

#include "feature/devices/kx734/device.h"

namespace brelo::kx734 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : multi_switch::SwitchTabPage(device, parent), m_device(std::move(device)) {}

}  // namespace brelo::kx734
