#include "feature/devices/kx7/components/menu_placement.h"

#include <algorithm>

namespace brelo::kx7 {

double clampToRange(double value, double low, double high) {
  if (high < low) high = low;
  return std::min(std::max(value, low), high);
}

QPointF valueMenuCorner(const QRectF& anchor, const QSizeF& window) {
  const double left = clampToRange(anchor.left(), 0.0, window.width() - kMenuRoom);
  const double top = clampToRange(anchor.bottom(), 0.0, window.height() - kMenuRoom);
  return {left, top};
}

QRectF actionMenuPosition(const QRectF& anchor, const QSizeF& window, int itemCount) {
  const QPointF corner = valueMenuCorner(anchor, window);
  const double extent =
      clampToRange(double(std::max(itemCount, 0)) * kActionMenuRowStep, kActionMenuMinExtent, kActionMenuMaxExtent);
  return QRectF(corner, QSizeF(std::max(anchor.width(), 0.0), extent));
}

QPointF dropdownListCorner(const QRectF& anchor, int selectedIndex, double entryHeight) {
  const double shift = selectedIndex > 0 ? double(selectedIndex) * entryHeight : 0.0;
  return {anchor.left(), anchor.top() - kMenuPadding - shift};
}

QSizeF menuPanelSize(int entries, double anchorWidth, double entryHeight) {
  const double width = clampToRange(anchorWidth, kMenuMinWidth, kMenuMaxWidth);
  const double height = double(std::max(entries, 0)) * entryHeight + 2 * kMenuPadding;
  return {width, height};
}

QRectF fitMenuInWindow(const QPointF& corner, const QSizeF& panel, const QSizeF& window) {
  const double width = std::min(panel.width(), std::max(window.width(), 0.0));
  const double height = std::min(panel.height(), std::max(window.height(), 0.0));
  const double left = clampToRange(corner.x(), 0.0, window.width() - width);
  const double top = clampToRange(corner.y(), 0.0, window.height() - height);
  return QRectF(left, top, width, height);
}

}  // namespace brelo::kx7
