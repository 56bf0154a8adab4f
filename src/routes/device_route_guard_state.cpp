#include "routes/device_route_guard_state.h"

#include "data/app_data.h"

namespace brelo {

bool DeviceRouteGuardState::active = false;

QCoro::Task<void> DeviceRouteGuardState::refresh() {
  const bool single = co_await AppData::getBool(QStringLiteral("single_device_mode_enabled"));
  const bool locked = co_await AppData::getBool(QStringLiteral("settings_lock_enabled"));
  active = single && locked;
}

}  // namespace brelo
