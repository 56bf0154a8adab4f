#pragma once
// Buttons, menu entries and tabs read "&" as the mark of a keyboard
// shortcut and hide it; a text meant as written doubles it.
#include <QString>

namespace brelo {

inline QString literalAmpersands(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace brelo
