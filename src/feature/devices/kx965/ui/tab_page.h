#pragma once
// What the KX-965 tabs share: the driver, a page context of their own (a
// poll a tab starts is bound to it, so it stops once the tab is gone), the
// arrangement (wide or tall, rebuilt when the window turns), and a coalesced
// redraw from the status map. A redraw runs from the event loop, never inside
// the change that caused it, and waits while a drop-down of the tab is open.
#include <functional>

#include "common/device_driver.h"
#include "feature/devices/kx965/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"
#include "widgets/redraw_on_change.h"

class QLayout;

namespace brelo::kx965 {

class TabPage : public HeldRedrawTab {
  Q_OBJECT
 public:
  // `listen`: redrawn on every change of the driver's refresh counter.
  TabPage(DevicePtr device, bool listen, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  PageContext* context() { return &m_context; }
  bool wide() const { return m_wide; }
  // Draws from the status map now (or once a drop-down is closed).
  void requestRedraw() { requestRebuild(); }

 protected:
  // Builds the content for the arrangement and draws it.
  void begin();
  // The content's widgets for `wide`, into the tab's own layout; the tab's
  // `redraw` shows the status map in them.
  virtual void build(bool wide) = 0;
  void resizeEvent(QResizeEvent* event) override;
  QLayout* body() const { return m_body; }

 private:
  void rebuild();

  DevicePtr m_device;
  PageContext m_context;
  QLayout* m_body;
  bool m_wide = true;
  bool m_built = false;
};

}  // namespace brelo::kx965
