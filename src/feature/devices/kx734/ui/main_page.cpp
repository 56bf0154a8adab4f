#include "feature/devices/kx734/ui/main_page.h"

namespace brelo::kx734 {

MainPage::MainPage(QWidget* parent) : DriverSwitchMenuMainPage(QStringLiteral("kx734"), QStringLiteral("KX734"), parent) {}

}  // namespace brelo::kx734
