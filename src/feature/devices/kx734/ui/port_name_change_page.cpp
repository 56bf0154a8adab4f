#include "feature/devices/kx734/ui/port_name_change_page.h"

#include "feature/devices/kx734/device.h"

namespace brelo::kx734 {

PortNameChangePage::PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent)
    : DriverPortTablePage(device, {QStringLiteral("kx734"), QStringLiteral("KX734"), QString()},
                          multi_switch::fixInputVlansTexts(), parent) {}

}  // namespace brelo::kx734
