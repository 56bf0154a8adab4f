#pragma once
// What the KX-965 tabs share: the driver, a page context of their own (a
// poll a tab starts is bound to it, so it stops once the tab is gone), the
// arrangement (wide or tall, rebuilt when the window turns), and a coalesced
// redraw from the status map. A redraw runs from the event loop, never inside
// the change that caused it, and waits while a drop-down of the tab is open.
#include <functional>

#include <QWidget>

#include "common/device_driver.h"
#include "feature/devices/kx965/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"

class QLayout;

namespace brelo::kx965 {

// Calls `redraw` once after every burst of refresh changes of `device`.
class RedrawOnRefresh : public QObject {
  Q_OBJECT
 public:
  RedrawOnRefresh(const DevicePtr& device, QObject* owner, std::function<void()> redraw);

 private:
  std::function<void()> m_redraw;
  bool m_pending = false;
};

class TabPage : public QWidget {
  Q_OBJECT
 public:
  // `listen`: redrawn on every change of the driver's refresh counter.
  TabPage(DevicePtr device, bool listen, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  PageContext* context() { return &m_context; }
  bool wide() const { return m_wide; }
  int redraws() const { return m_redraws; }
  // Draws from the status map now (or once a drop-down is closed).
  void requestRedraw();

 Q_SIGNALS:
  void redrawn();

 protected:
  // Builds the content for the arrangement and draws it.
  void begin();
  // The content's widgets for `wide`, into the tab's own layout.
  virtual void build(bool wide) = 0;
  // Shows the status map in the built widgets.
  virtual void redraw() = 0;
  void resizeEvent(QResizeEvent* event) override;
  QLayout* body() const { return m_body; }

 private:
  void rebuild();

  DevicePtr m_device;
  HeldRedraw m_held;
  PageContext m_context;
  QLayout* m_body;
  bool m_wide = true;
  bool m_built = false;
  int m_redraws = 0;
};

}  // namespace brelo::kx965
