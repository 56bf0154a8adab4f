#pragma once
// The few line icons the shell draws itself (no icon theme on every desktop).
#include <functional>

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace brelo::icons {

// A transparent pixmap of `size` logical pixels at the screen's pixel ratio;
// `draw` paints on it antialiased, on a 24-unit grid.
QPixmap drawIcon(int size, const std::function<void(QPainter&)>& draw);
// The warning triangle with its mark on the 24-unit grid, in the painter's pen.
void paintWarning(QPainter& p);

QPixmap share(int size, const QColor& colour);
QPixmap help(int size, const QColor& colour);
QPixmap error(int size, const QColor& colour);
QPixmap back(int size, const QColor& colour);
// Wi-Fi arcs with an exclamation mark: connected, but no network access.
QPixmap wifiOff(int size, const QColor& colour);
// A closed padlock.
QPixmap lock(int size, const QColor& colour);
// An open eye (show the password) and a crossed one (hide it).
QPixmap eye(int size, const QColor& colour);
QPixmap eyeOff(int size, const QColor& colour);

}  // namespace brelo::icons
