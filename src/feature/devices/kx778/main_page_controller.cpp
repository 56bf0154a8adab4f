#include "feature/devices/kx778/main_page_controller.h"

#include <iterator>
#include "feature/devices/kx778/device.h"

namespace brelo::kx778 {

MainPageController::MainPageController(QObject* parent)
    : FamilyDriverController("KX778", static_cast<int>(std::size(kTabTexts)), parent) {}

}  // namespace brelo::kx778
