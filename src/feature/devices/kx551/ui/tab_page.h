#pragma once
// What the three KX-551 tabs share: the page's driver, its commands, a
// restart of the poll under the tab's own tag (ended by the tab's close),
// and a rebuild from the driver's state on every change of its refresh
// counter (held while a drop-down of the tab is open).
#include "common/device_driver.h"
#include "feature/devices/kx551/page_logic.h"
#include "widgets/page_controls/held_redraw.h"

class QVBoxLayout;

namespace brelo::kx551 {

class TabPage : public HeldRedrawTab {
  Q_OBJECT
 public:
  TabPage(DevicePtr device, const char* timerTag, QWidget* parent = nullptr);
  DevicePtr device() const { return m_actions->device(); }
  TabActions* actions() const { return m_actions; }

 protected:
  virtual void build(QVBoxLayout* column) = 0;
  // Builds the first time; the constructor of a subclass calls it.
  void buildFirst() { requestRebuild(); }

 private:
  // The whole tab anew.
  void redraw() override;

  TabActions* m_actions;
  PageContext m_timerContext;
  QVBoxLayout* m_column;
};

}  // namespace brelo::kx551
