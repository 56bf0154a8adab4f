#include "feature/devices/kx734/ui/port_name_change_page.h"

#include "feature/devices/kx734/device.h"

namespace brelo::kx734 {

PortNameChangePage::PortNameChangePage(std::shared_ptr<Device> device, QWidget* parent)
    : multi_switch::PortTablePage(device, std::make_unique<PortEditor>(device), {QStringLiteral("kx734"), QStringLiteral("KX734"), QString()},
                                  multi_switch::FixInputsTexts{QString::fromLatin1(multi_switch::editor_texts::kFixTitle),
                                                               QString::fromLatin1(multi_switch::editor_texts::kFixText),
                                                               QString::fromLatin1(multi_switch::editor_texts::kFixAction)},
                                  parent) {}

}  // namespace brelo::kx734
