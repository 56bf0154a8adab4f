#pragma once
// A thin line between panels of a page, in the page's divider colour.
#include <Qt>

class QColor;
class QWidget;

namespace brelo {

// One pixel wide when `orientation` is vertical, else one pixel high.
QWidget* dividerLine(Qt::Orientation orientation, const QColor& colour, QWidget* parent);

}  // namespace brelo
