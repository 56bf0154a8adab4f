#pragma once
// What the four tabs of the switch page share: the driver, a page context of
// their own (the refresh timer the tab starts is bound to it, so it stops
// once the tab is gone) and one coalesced redraw per change of the driver's
// refresh counter. The redraw runs from the event loop, never inside the
// click that caused it, so a handler may change state freely.
#include <chrono>

#include <QWidget>

#include "common/device_driver.h"
#include "feature/devices/kx519/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"

namespace brelo::kx519 {

class RedrawOnRefresh : public QObject {
  Q_OBJECT
 public:
  // Calls `redraw` once after every burst of refresh changes of `device`.
  RedrawOnRefresh(const DevicePtr& device, QObject* owner, std::function<void()> redraw);

 private:
  std::function<void()> m_redraw;
  bool m_pending = false;
};

class TabPage : public QWidget {
  Q_OBJECT
 public:
  TabPage(DevicePtr device, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  PageContext* context() { return &m_context; }
  int redraws() const { return m_redraws; }

 Q_SIGNALS:
  void redrawn();

 protected:
  // Starts the timer under `tag` and draws once.
  void begin(const char* tag, std::chrono::milliseconds period);
  // The tab's column: its header row (the title, then what the caller adds
  // after the stretch) and the notice shown while no port is active.
  class QVBoxLayout* beginColumn(const char* title, class QHBoxLayout** header, class QLabel** notice);
  virtual void redraw() = 0;

 private:
  DevicePtr m_device;
  // The redraw waits while a drop-down of the tab is open: the rows come
  // back once it is closed.
  HeldRedraw m_held;
  PageContext m_context;
  int m_redraws = 0;
};

}  // namespace brelo::kx519
