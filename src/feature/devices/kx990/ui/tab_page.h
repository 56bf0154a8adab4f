#pragma once
// What the processor's two tabs share: the driver and command handler, and
// a rebuild of the tab from the driver's state on every change of its
// refresh counter (coalesced, and held while a drop-down of the tab is open).
#include <QWidget>

#include "feature/devices/kx990/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"

class QVBoxLayout;

namespace brelo::kx990 {

class TabPage : public QWidget {
  Q_OBJECT
 public:
  TabPage(DevicePtr device, HandlerPtr handler, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  HandlerPtr handler() const { return m_handler; }
  int redraws() const { return m_redraws; }
  // Rebuilds now (or once a drop-down is closed).
  void requestRebuild();
  // Rebuilds from the event loop, once for a burst of calls.
  void rebuildSoon();

 Q_SIGNALS:
  void redrawn();

 protected:
  virtual void build(QVBoxLayout* column) = 0;
  QVBoxLayout* column() const { return m_column; }

 private:
  DevicePtr m_device;
  HandlerPtr m_handler;
  QVBoxLayout* m_column;
  int m_redraws = 0;
  // The rebuild waits while a drop-down of the tab is open.
  HeldRedraw m_held;
};

}  // namespace brelo::kx990
