#include "widgets/card_frame.h"

#include <QPainter>

#include "widgets/dialog_surface.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

CardFrame::CardFrame(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  keepOwnFill(this);
}

void CardFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::kCardOutline, 1));
  p.setBrush(theme::kSurfaceContainerHigh);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kCardRadius, theme::kCardRadius);
}

}  // namespace brelo
