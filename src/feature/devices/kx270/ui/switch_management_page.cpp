#include "feature/devices/kx270/ui/switch_management_page.h"

#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/port_editor.h"

namespace brelo::kx270 {

SwitchManagementPage::SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent)
    : multi_switch::SwitchManagementPage(device, std::make_unique<Adapter>(*device), parent) {}

}  // namespace brelo::kx270
