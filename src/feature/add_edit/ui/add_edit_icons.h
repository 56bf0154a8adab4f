#pragma once
// The few icons of the add and edit pages, painted at the size asked.
#include <QColor>
#include <QPixmap>

namespace brelo::add_edit_icons {

QPixmap deleteForever(int size, const QColor& colour);
QPixmap television(int size, const QColor& colour);
QPixmap devices(int size, const QColor& colour);
// Filled while the text is hidden, outlined while it shows.
QPixmap eye(int size, const QColor& colour, bool filled);

QPixmap radar(int size, const QColor& colour);
QPixmap tick(int size, const QColor& colour);
QPixmap lan(int size, const QColor& colour);

}  // namespace brelo::add_edit_icons
