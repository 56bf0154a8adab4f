#pragma once
// "/MainPageKX734": the routing screen of one or more KX-734 switches, the
// shared switch page with the Operation, Inputs and Outputs tabs and menu.
#include "feature/devices/kx734/main_page_controller.h"
#include "widgets/switch/switch_menu_main_page.h"

namespace brelo::kx734 {

class MainPage : public multi_switch::SwitchMenuMainPage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  MainPageController* controller() const { return &static_cast<MainPageController&>(menuController()); }

 protected:
  Page* makeSwitchManagementPage() override;
  Page* makePortEditPage() override;
};

}  // namespace brelo::kx734
