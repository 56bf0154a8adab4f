#include "feature/devices/kx270/ui/main_page.h"

#include "feature/devices/kx270/ui/port_name_change_page.h"
#include "feature/devices/kx270/ui/switch_management_page.h"

namespace brelo::kx270 {

MainPage::MainPage(QWidget* parent)
    : multi_switch::SwitchMenuMainPage(std::make_unique<MainPageController>(), QStringLiteral("kx270"), QStringLiteral("KX270"),
                                       parent) {}

Page* MainPage::makeSwitchManagementPage() { return new SwitchManagementPage(controller()->device()); }

Page* MainPage::makePortEditPage() { return new PortNameChangePage(controller()->device()); }

}  // namespace brelo::kx270
