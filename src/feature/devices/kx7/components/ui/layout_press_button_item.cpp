#include "feature/devices/kx7/components/ui/layout_press_button_item.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/theme_looks.h"

namespace brelo::kx7 {

QRectF LayoutPressButtonItem::boundingRect() const {
  const double m = theme::shadowExtent(theme::selectedButtonGlow());
  return box().adjusted(-m, -m, m, m);
}

QPainterPath LayoutPressButtonItem::shape() const {
  QPainterPath path;
  path.addRect(box());
  return path;
}

void LayoutPressButtonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  paintButtonSurface(*painter, box(), look());
}

}  // namespace brelo::kx7
