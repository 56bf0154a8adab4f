#pragma once
// The home page's logo. The app bar shows it small: at one device pixel per
// pixel from a picture drawn at that size (read in a moment), on denser
// screens from the full logo, whose decode start-up begins on the thread pool
// before it builds the window.
#include <QPixmap>
#include <QSize>

namespace brelo::HomeLogo {

// The box the app bar shows the logo in (the picture keeps its 3:1 shape).
inline constexpr QSize kBarIconSize{120, 32};

// Starts decoding the full logo on the thread pool, once per application
// object, when the app bar will need it (screens denser than one device
// pixel per pixel); the bar picture alone is quicker to read than to hand over.
void preload();
// The full logo: the preloaded one (waiting for it if it is still decoding),
// else decoded now. Null when the asset is missing or unreadable.
QPixmap pixmap();
// The logo for the app bar: at one device pixel per pixel the picture drawn
// at the bar's size, else (or when that asset is missing) the full logo.
QPixmap barPixmap();

}  // namespace brelo::HomeLogo
