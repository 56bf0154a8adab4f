#include "feature/devices/kx266/ui/filter_dialog.h"

#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : StateFilterDialog({QStringLiteral("kx266"), false, 0}, std::move(device), parent, window) {}

}  // namespace brelo::kx266
