#pragma once
// "/MainPageKX734": the routing screen of one or more KX-734 switches, the
// shared switch page with the Operation, Inputs and Outputs tabs and menu.
#include "feature/devices/kx734/main_page_controller.h"
#include "feature/devices/kx734/ui/port_name_change_page.h"
#include "feature/devices/kx734/ui/switch_management_page.h"
#include "widgets/switch/switch_menu_main_page.h"

namespace brelo::kx734 {

class MainPage : public multi_switch::DriverSwitchMenuMainPage<Device, SwitchManagementPage, PortNameChangePage> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
};

}  // namespace brelo::kx734
