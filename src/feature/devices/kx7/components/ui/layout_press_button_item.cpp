#include "feature/devices/kx7/components/ui/layout_press_button_item.h"

#include <QPainter>

namespace brelo::kx7 {

void LayoutPressButtonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  paintButtonSurface(*painter, boundingRect(), look());
}

}  // namespace brelo::kx7
