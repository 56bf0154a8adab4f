#pragma once
// A tab's redraw that waits while a drop-down the user opened inside the tab
// is showing: a poll must not close it under the pointer. The drawing comes
// back a short while after the drop-down closes.
#include <functional>

#include <QWidget>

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

// A device page's tab drawn through a HeldRedraw: each drawing (`redraw`)
// waits while a drop-down of the tab is open, and is counted and signalled
// after it ran (tests and the gallery wait on it).
class HeldRedrawTab : public QWidget {
  Q_OBJECT
 public:
  int redraws() const { return m_redraws; }
  // Draws the tab anew now (or once a drop-down is closed).
  void requestRebuild() { m_held.request(); }
  // The same from the event loop, once for a burst of calls.
  void rebuildSoon() { m_held.requestSoon(); }

 Q_SIGNALS:
  void redrawn();

 protected:
  explicit HeldRedrawTab(QWidget* parent);
  // Draws the tab from its driver's state.
  virtual void redraw() = 0;

 private:
  HeldRedraw m_held;
  int m_redraws = 0;
};

}  // namespace brelo
