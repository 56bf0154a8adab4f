#pragma once
// Whether device pages may only be left with the settings-lock password:
// true while single-device mode and the settings lock are both on.
#include <QCoroTask>

namespace brelo {

class DeviceRouteGuardState {
 public:
  static QCoro::Task<void> refresh();
  static bool active;
};

}  // namespace brelo
