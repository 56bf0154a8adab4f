#pragma once
// App-bar icons of the raw configuration pages, drawn from the Material
// Icons font the setup installs.
#include <QIcon>
#include <QToolButton>

namespace brelo::raw_config {

QIcon materialIcon(ushort glyph, const QColor& colour, int size = 24);
QToolButton* appBarButton(QWidget* parent, ushort glyph, const QString& toolTip);

}  // namespace brelo::raw_config
