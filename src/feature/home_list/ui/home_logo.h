#pragma once
// The home page's logo, decoded away from the first frame: start-up begins
// the decode before it builds the window, and the home page takes the result.
#include <QPixmap>

namespace brelo::HomeLogo {

// Starts decoding the logo on the thread pool, once per application object.
void preload();
// The logo: the preloaded one (waiting for it if it is still decoding), else
// decoded now. Null when the asset is missing or unreadable.
QPixmap pixmap();

}  // namespace brelo::HomeLogo
