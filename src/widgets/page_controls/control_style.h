#pragma once
// Colours of the shared device-page controls beside the theme's scheme: the
// port kinds (inputs orange, outputs blue) and the link states.
#include <QColor>

#include "widgets/theme.h"

namespace brelo::controls {

inline const QColor kInputOrange = theme::kOrange;
inline const QColor kOutputBlue = theme::kPrimary;
inline const QColor kLightBlue{0x03, 0xA9, 0xF4};
inline const QColor kLinkUpGreen = theme::kOnline;
inline const QColor kLinkDownGrey = theme::kGrey;
inline const QColor kSoftBorder = theme::kFaintLine;

}  // namespace brelo::controls
