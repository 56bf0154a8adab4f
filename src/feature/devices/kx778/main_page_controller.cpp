#include "feature/devices/kx778/main_page_controller.h"

#include <iterator>
#include "feature/devices/kx778/device.h"

namespace brelo::kx778 {

MainPageController::MainPageController(QObject* parent)
    : FamilyPageController("KX778", static_cast<int>(std::size(kTabTexts)), parent), m_device(std::make_shared<Device>()) {}

void MainPageController::start(const DeviceRouteArgs& args, QPointer<PageContext> context) {
  followLifecycle(std::move(context));
  // The route's driver only when it is one of this model.
  DeviceRouteArgs routed = args;
  if (routed.device && !std::dynamic_pointer_cast<Device>(routed.device)) routed.device = nullptr;
  const DriverPtr driver = standardInitState(routed, m_device, m_device, m_context);
  if (auto d = std::dynamic_pointer_cast<Device>(driver)) m_device = d;
}

DriverPtr MainPageController::driver() const { return m_device; }

}  // namespace brelo::kx778
