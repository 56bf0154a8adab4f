#include "feature/devices/kx655/ui/filter_dialog.h"

#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : multi_switch::PortFilterDialog({QStringLiteral("kx655"), true, -1}, parent, window), m_state(std::move(device)) {
  build(m_state);
}

}  // namespace brelo::kx655
