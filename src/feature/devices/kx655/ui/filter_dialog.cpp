#include "feature/devices/kx655/ui/filter_dialog.h"

#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

FilterDialog::FilterDialog(std::shared_ptr<Device> device, QWidget* parent, QSize window)
    : StateFilterDialog({QStringLiteral("kx655"), true, -1}, std::move(device), parent, window) {}

}  // namespace brelo::kx655
