#include "feature/devices/kx655/ui/tab_page.h"

#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

TabPage::TabPage(DevicePtr device, QWidget* parent) : multi_switch::SwitchTabPage(device, parent), m_device(std::move(device)) {}

QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows) { return multi_switch::scrollingColumn(parent, rows, -1); }

}  // namespace brelo::kx655
