#pragma once
// "Switch Setup" of the fabric page: the shared switch list page over the
// fabric's adapter; after a save it reads every switch and says whether all
// of them answered.
#include <memory>

#include "widgets/switch/switch_management_page.h"

namespace brelo::kx266 {

class Device;

class SwitchManagementPage : public multi_switch::SwitchManagementPage {
  Q_OBJECT
 public:
  explicit SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
};

}  // namespace brelo::kx266
