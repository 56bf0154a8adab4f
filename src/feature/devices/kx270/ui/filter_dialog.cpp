#include "feature/devices/kx270/ui/filter_dialog.h"

#include "feature/devices/kx270/device.h"

namespace brelo::kx270 {

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : multi_switch::PortFilterDialog({QStringLiteral("kx270"), false, 0}, parent, window), m_state(std::move(device)) {
  build(m_state);
}

}  // namespace brelo::kx270
