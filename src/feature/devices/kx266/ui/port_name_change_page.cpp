#include "feature/devices/kx266/ui/port_name_change_page.h"

#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

PortNameChangePage::PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent)
    : DriverPortTablePage(device, {QStringLiteral("kx266"), QStringLiteral("KX266"), QString::fromLatin1(editor_texts::kTitle)},
                          std::nullopt, parent) {}

}  // namespace brelo::kx266
