#include "feature/devices/kx266/ui/filter_dialog.h"

#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : multi_switch::PortFilterDialog({QStringLiteral("kx266"), false, 0}, parent, window), m_state(std::move(device)) {
  build(m_state);
}

}  // namespace brelo::kx266
