#pragma once
// The few line icons the shell draws itself (no icon theme on every desktop).
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace brelo::icons {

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
