#pragma once
// "Switch Management" of the KX-270 page: the shared switch list page over
// the KX-270 adapter.
#include <memory>

#include "widgets/switch/switch_management_page.h"

namespace brelo::kx270 {

class Device;

using multi_switch::SwitchRefusalDialog;

class SwitchManagementPage : public multi_switch::SwitchManagementPage {
  Q_OBJECT
 public:
  explicit SwitchManagementPage(std::shared_ptr<Device> device, QWidget* parent = nullptr);
};

}  // namespace brelo::kx270
