#pragma once
// What the three tabs of the router page share: the driver, a page context
// of their own (the timer a tab starts is bound to it, so it stops with the
// tab) and one redraw per burst of changes of the driver's refresh counter,
// run from the event loop and never inside the click that caused it.
#include <QWidget>

#include "common/device_driver.h"
#include "feature/devices/kx325/main_page_controller.h"

class QLayout;

namespace brelo::kx325 {

class TabPage : public QWidget {
  Q_OBJECT
 public:
  explicit TabPage(DevicePtr device, QWidget* parent = nullptr);
  ~TabPage() override;
  DevicePtr device() const { return m_device; }
  PageContext* context() { return &m_context; }
  int redraws() const { return m_redraws; }
  bool redrawPending() const { return m_pending; }
  // Draws now (tests and the gallery).
  void redrawNow();

 Q_SIGNALS:
  void redrawn();

 protected:
  virtual void redraw() = 0;
  void scheduleRedraw();

 private:
  DevicePtr m_device;
  PageContext m_context;
  bool m_pending = false;
  int m_redraws = 0;
};

// Removes and deletes every item and widget of `layout`.
void clearKx325Layout(QLayout* layout);

}  // namespace brelo::kx325
