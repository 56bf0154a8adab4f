#pragma once
// The WCAG relative luminance of a colour, the one reading behind every
// "which text reads on this fill" and contrast decision in the app.
#include <QtGlobal>

namespace brelo {

// 0 (black) to 1 (white), of the red, green and blue bytes of `argb`; the
// alpha byte is ignored.
double relativeLuminance(quint32 argb);

}  // namespace brelo
