#include "feature/devices/kx270/ui/port_name_change_page.h"

#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

PortNameChangePage::PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent)
    : DriverPortTablePage(device, {QStringLiteral("kx270"), QStringLiteral("KX270"), QString()},
                          multi_switch::fixInputVlansTexts(), parent) {}

}  // namespace brelo::kx270
