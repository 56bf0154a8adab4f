#include "feature/devices/kx734/ui/filter_dialog.h"

#include "feature/devices/kx734/device.h"

namespace brelo::kx734 {

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : multi_switch::PortFilterDialog({QStringLiteral("kx734"), false, 0}, parent, window), m_state(std::move(device)) {
  build(m_state);
}

}  // namespace brelo::kx734
