#pragma once
// The Status tab: the link state of every port as a front panel, the ports
// with their roles and routes filtered by role, and the modes row. It sends
// nothing; the filter is a display option kept in the driver's settings.
#include <QList>

#include "feature/devices/kx519/ui/tab_page.h"

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class SwitchLinkGraphic;
}

namespace brelo::kx519 {

class ModesRow;

// The filter button: shows the stored filter value; its menu stores another.
class StatusPopupMenu : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPopupMenu(DevicePtr device, QWidget* parent = nullptr);
  QToolButton* button() const { return m_button; }
  QMenu* menu() const { return m_menu; }
  void redraw();

 private:
  DevicePtr m_device;
  QToolButton* m_button;
  QMenu* m_menu;
};

class StatusPage : public TabPage {
  Q_OBJECT
 public:
  StatusPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent = nullptr);
  StatusPopupMenu* filterMenu() const { return m_filter; }
  SwitchLinkGraphic* linkGraphic() const { return m_graphic; }
  // The rows' two lines, as shown (the second without its arrow icon).
  QStringList rowTitles() const { return m_titles; }
  QStringList rowLines() const { return m_lines; }
  ModesRow* modesRow() const { return m_modes; }

 protected:
  void redraw() override;

 private:
  QVBoxLayout* m_top;
  SwitchLinkGraphic* m_graphic = nullptr;
  QList<bool> m_links;
  StatusPopupMenu* m_filter;
  QVBoxLayout* m_rows;
  QStringList m_titles;
  QStringList m_lines;
  ModesRow* m_modes;
};

}  // namespace brelo::kx519
