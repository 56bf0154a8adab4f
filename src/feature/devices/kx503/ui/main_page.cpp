#include "feature/devices/kx503/ui/main_page.h"

#include "feature/devices/kx503/device.h"

namespace brelo::kx503 {

MainPage::MainPage(QWidget* parent) : sx_matrix::BinaryMainPage(std::make_shared<Device>(), "kx503", parent) {}

}  // namespace brelo::kx503
