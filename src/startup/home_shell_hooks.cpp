#include "startup/home_shell_hooks.h"

#include "feature/home_list/home_page_controller.h"
#include "routes/device_route_guard_state.h"
#include "startup/startup_sequence.h"

namespace brelo {

void installHomeShellHooks() {
  HomeShellHooks hooks;
  hooks.refreshRouteGuard = []() -> QCoro::Task<void> { co_await DeviceRouteGuardState::refresh(); };
  hooks.singleDeviceModeAtLaunch = [] { return StartupSequence::singleDeviceModeAtLaunch; };
  HomePageController::setShellHooks(std::move(hooks));
}

}  // namespace brelo
