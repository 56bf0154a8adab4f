#include "feature/devices/kx586/ui/main_page.h"

#include "feature/devices/kx586/device.h"

namespace brelo::kx586 {

MainPage::MainPage(QWidget* parent) : sx_matrix::BinaryMainPage(std::make_shared<Device>(), "kx586", parent) {}

}  // namespace brelo::kx586
