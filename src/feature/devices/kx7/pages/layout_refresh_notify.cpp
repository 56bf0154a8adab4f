#include "feature/devices/kx7/pages/layout_refresh_notify.h"

#include "feature/devices/kx7/device.h"

namespace brelo::kx7 {

void notifyLayoutChanged(Device& device, const std::shared_ptr<LayoutModel>& sharedLayout) {
  if (sharedLayout) return;
  device.refresh.increment();
}

}  // namespace brelo::kx7
