#pragma once
// Paints a theme shadow or glow (theme::BoxShadow) around a shape, outside
// it: the shape grown by the spread, blurred, in the shadow's colour. The
// caller paints the shape itself on top, and keeps shadowExtent() of room
// around it (an item's bounding rectangle, a widget's margin).
#include "widgets/theme_looks.h"

class QPainter;
class QPainterPath;

namespace brelo {

void paintBoxShadow(QPainter& painter, const QPainterPath& shape, const theme::BoxShadow& shadow);

}  // namespace brelo
