#pragma once
// KX-270 main page without a window: the shared switch page controller and
// menu over the KX-270 driver and its adapters.
#include <memory>

#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/port_editor.h"
#include "feature/devices/kx270/routing_pages.h"
#include "feature/devices/local_model/switch_menu_controller.h"

namespace brelo::kx270 {

using DevicePtr = std::shared_ptr<Device>;
using KebabMenu = MultiSwitchMenu;
using MenuEntry = MultiSwitchMenuEntry;
using multi_switch::RebootReport;
using MainPageController = multi_switch::DriverPageController<Device>;

}  // namespace brelo::kx270
