#pragma once
// The frame a runtime control leaves over itself after it acted: a box of
// the control's size at its place in the window when it acted, 4 px border,
// radius 6, green after success and grey otherwise, for 2500 ms or until
// every bubble is dismissed. It ignores the pointer and does not follow the
// page when it pans or zooms.
#include <QRectF>

class QWidget;

namespace brelo::kx7 {

inline constexpr int kFeedbackBubbleMs = 2500;

// Shows one bubble over `window` at `rectInWindow`; nothing when `enabled`
// is false, there is no window or the rectangle has no size.
void showControlFeedback(QWidget* window, const QRectF& rectInWindow, bool enabled, bool success);

}  // namespace brelo::kx7
