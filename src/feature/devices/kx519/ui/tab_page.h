#pragma once
// What the four tabs of the switch page share: the driver, a page context of
// their own (the refresh timer the tab starts is bound to it, so it stops
// once the tab is gone) and one coalesced redraw per change of the driver's
// refresh counter. The redraw runs from the event loop, never inside the
// click that caused it, so a handler may change state freely.
#include <chrono>

#include "common/device_driver.h"
#include "feature/devices/kx519/page_logic.h"
#include "widgets/clear_layout.h"
#include "widgets/page_controls/held_redraw.h"
#include "widgets/redraw_on_change.h"

namespace brelo::kx519 {

class TabPage : public HeldRedrawTab {
  Q_OBJECT
 public:
  TabPage(DevicePtr device, QWidget* parent = nullptr);
  DevicePtr device() const { return m_device; }
  PageContext* context() { return &m_context; }

 protected:
  // Starts the timer under `tag` and draws once.
  void begin(const char* tag, std::chrono::milliseconds period);
  // The tab's column: its header row (the title, then what the caller adds
  // after the stretch) and the notice shown while no port is active.
  class QVBoxLayout* beginColumn(const char* title, class QHBoxLayout** header, class QLabel** notice);

 private:
  DevicePtr m_device;
  PageContext m_context;
};

}  // namespace brelo::kx519
