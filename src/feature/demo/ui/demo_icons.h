#pragma once
// Icons of the demo page, drawn in the theme's colours.
#include <QColor>
#include <QIcon>

namespace brelo {

QIcon demoReaderIcon(const QColor& colour);
QIcon demoInfoIcon(const QColor& colour);

}  // namespace brelo
