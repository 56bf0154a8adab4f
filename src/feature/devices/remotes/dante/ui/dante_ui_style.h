#pragma once
// The Dante page's own colours beside the shared theme.
#include <QColor>

#include "feature/devices/remotes/dante/dante_models.h"
#include "widgets/theme.h"

namespace brelo::remotes::dante::style {

// Devices with an address, verified routes, the strip and the stars.
inline const QColor kAccent{0x00, 0x69, 0x5C};
inline const QColor kAdded = theme::kGreen;
// The diff's rows lie on the dialog's surface; the theme's red, lightened to read there.
inline const QColor kRemoved = theme::readableShade(theme::kRed, theme::kPrimaryContainer);
inline const QColor kChanged{0xFB, 0x8C, 0x00};
inline const QColor kMuted = theme::kGrey;

QColor confidenceColor(DanteSubConfidence c);

}  // namespace brelo::remotes::dante::style
