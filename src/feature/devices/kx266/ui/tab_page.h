#pragma once
// The fabric tabs: the shared switch tab over the typed driver.
#include <memory>

#include "widgets/switch/switch_tab_page.h"

namespace brelo::kx266 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

class TabPage : public multi_switch::DriverTabPage<Device> {
  Q_OBJECT
 public:
  explicit TabPage(DevicePtr device, QWidget* parent = nullptr);
};

}  // namespace brelo::kx266
