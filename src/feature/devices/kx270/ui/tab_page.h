#pragma once
// The KX-270 tabs: the shared switch tab over the typed driver.
#include <memory>

#include "widgets/switch/switch_tab_page.h"

namespace brelo::kx270 {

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

// The rows sit without spacing on these pages.
inline QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows) { return multi_switch::scrollingColumn(parent, rows, 0); }

}  // namespace brelo::kx270
