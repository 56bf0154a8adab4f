#pragma once
// The KX-655 tabs: the shared switch tab over the typed driver.
#include <memory>

#include "widgets/switch/switch_tab_page.h"

namespace brelo::kx655 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

using multi_switch::redrawOnRefresh;

class TabPage : public multi_switch::SwitchTabPage {
  Q_OBJECT
 public:
  explicit TabPage(DevicePtr device, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }

 private:
  DevicePtr m_device;
};

// The rows keep the style's spacing on these pages.
QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows);

}  // namespace brelo::kx655
