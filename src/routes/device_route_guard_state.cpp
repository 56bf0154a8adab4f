#include "routes/device_route_guard_state.h"

#include "data/app_data.h"

namespace brelo {

bool DeviceRouteGuardState::active = false;

QCoro::Task<void> DeviceRouteGuardState::refresh() {
  const QString prefKey1 = QStringLiteral("single_device_mode_enabled");  // named keys: g++ 12 mishandles temporaries inside co_await
  const bool single = co_await AppData::getBool(prefKey1);
  const QString prefKey2 = QStringLiteral("settings_lock_enabled");
  const bool locked = co_await AppData::getBool(prefKey2);
  active = single && locked;
}

}  // namespace brelo
