#pragma once
// A tab's redraw that waits while a drop-down the user opened inside the tab
// is showing: a poll must not close it under the pointer. The drawing comes
// back a short while after the drop-down closes.
#include <functional>

class QWidget;

namespace brelo {

// True while the active popup is `page` or one of its descendants.
bool popupOpenInside(const QWidget* page);

class HeldRedraw {
 public:
  // `draw` runs on `page`'s behalf; `page` owns this object.
  HeldRedraw(QWidget* page, std::function<void()> draw);
  // Draws now, or once no drop-down of the page is open (one wait at a time
  // however many requests arrive meanwhile).
  void request();
  // Requests from the event loop, once for a burst of calls.
  void requestSoon();

 private:
  static constexpr int kRetryMs = 150;
  QWidget* m_page;
  std::function<void()> m_draw;
  bool m_held = false;
  bool m_pending = false;
};

}  // namespace brelo
