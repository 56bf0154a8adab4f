#include "feature/devices/kx270/ui/main_page.h"

namespace brelo::kx270 {

MainPage::MainPage(QWidget* parent) : DriverSwitchMenuMainPage(QStringLiteral("kx270"), QStringLiteral("KX270"), parent) {}

}  // namespace brelo::kx270
