#include "feature/devices/kx266/ui/switch_management_page.h"

#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/port_editor.h"

namespace brelo::kx266 {

SwitchManagementPage::SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent)
    : multi_switch::SwitchManagementPage(device, std::make_unique<Adapter>(*device), parent) {}

}  // namespace brelo::kx266
