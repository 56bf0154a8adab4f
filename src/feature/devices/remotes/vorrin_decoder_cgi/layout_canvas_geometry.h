#pragma once
// Where the decoder page draws the windows of a layout: the screen size, one
// rectangle per shown window (or the default arrangement for the window
// count), as pixels and as fractions of the screen.
#include <optional>

#include <QList>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"

namespace brelo::remotes {

struct VorrinCanvasRect {
  int window = 0;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  double fx = 0, fy = 0, fw = 0, fh = 0;  // fractions of the screen
  bool operator==(const VorrinCanvasRect&) const = default;
};

struct VorrinCanvasGeometry {
  int screenWidth = 1920;
  int screenHeight = 1080;
  QList<VorrinCanvasRect> rects;
  double aspectRatio() const { return double(screenWidth) / double(screenHeight); }
};

VorrinCanvasGeometry vorrinCanvasGeometry(const std::optional<VorrinVopos>& layout);

}  // namespace brelo::remotes
