#pragma once
// What the processor's two tabs share: the driver and command handler, and
// a rebuild of the tab from the driver's state on every change of its
// refresh counter (coalesced, and held while a drop-down of the tab is open).
#include "feature/devices/kx990/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"

class QVBoxLayout;

namespace brelo::kx990 {

class TabPage : public HeldRedrawTab {
  Q_OBJECT
 public:
  TabPage(DevicePtr device, HandlerPtr handler, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  HandlerPtr handler() const { return m_handler; }

 protected:
  virtual void build(QVBoxLayout* column) = 0;
  QVBoxLayout* column() const { return m_column; }

 private:
  // The whole tab anew.
  void redraw() override;

  DevicePtr m_device;
  HandlerPtr m_handler;
  QVBoxLayout* m_column;
};

}  // namespace brelo::kx990
