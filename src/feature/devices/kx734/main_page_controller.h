#pragma once
// KX-734 main page without a window: the shared switch page controller and
// menu over the KX-734 driver and its adapters.
#include <memory>

#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/port_editor.h"
#include "feature/devices/kx734/routing_pages.h"
#include "feature/devices/local_model/switch_menu_controller.h"

namespace brelo::kx734 {

using DevicePtr = std::shared_ptr<Device>;
using KebabMenu = MultiSwitchMenu;
using MenuEntry = MultiSwitchMenuEntry;
using multi_switch::RebootReport;
using MainPageController = multi_switch::DriverPageController<Device>;

}  // namespace brelo::kx734
