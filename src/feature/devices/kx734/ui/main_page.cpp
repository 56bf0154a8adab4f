#include "feature/devices/kx734/ui/main_page.h"

#include "feature/devices/kx734/ui/port_name_change_page.h"
#include "feature/devices/kx734/ui/switch_management_page.h"

namespace brelo::kx734 {

MainPage::MainPage(QWidget* parent)
    : multi_switch::SwitchMenuMainPage(std::make_unique<MainPageController>(), QStringLiteral("kx734"), QStringLiteral("KX734"),
                                       parent) {}

Page* MainPage::makeSwitchManagementPage() { return new SwitchManagementPage(controller()->device()); }

Page* MainPage::makePortEditPage() { return new PortNameChangePage(controller()->device()); }

}  // namespace brelo::kx734
