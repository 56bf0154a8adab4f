#pragma once
// The KX-655 tabs: the shared switch tab over the typed driver.
#include <memory>

#include "widgets/switch/switch_tab_page.h"

class QComboBox;
class QVBoxLayout;

namespace brelo::kx655 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

using multi_switch::redrawOnRefresh;

class TabPage : public multi_switch::DriverTabPage<Device> {
  Q_OBJECT
 public:
  explicit TabPage(DevicePtr device, QWidget* parent = nullptr);
};

class ModesRow;

// What the Inputs and Outputs tabs share: the title with the drop-down that
// routes every port at once, over the scrolling rows and the modes row.
class RouteAllPage : public TabPage {
  Q_OBJECT
 public:
  QComboBox* routeAllMenu() const { return m_routeAll; }
  ModesRow* modesRow() const { return m_modes; }

 protected:
  // `menuName`: the drop-down's object name.
  RouteAllPage(DevicePtr device, const char* title, const QString& menuName, QWidget* parent);
  QComboBox* m_routeAll;
  QVBoxLayout* m_rows = nullptr;
  ModesRow* m_modes;
};

// The rows keep the style's spacing on these pages.
QWidget* scrollingColumn(QWidget* parent, QVBoxLayout** rows);

}  // namespace brelo::kx655
