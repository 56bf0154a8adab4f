#include "feature/devices/remotes/vorrin_decoder_cgi/layout_canvas_geometry.h"

#include <algorithm>

namespace brelo::remotes {

VorrinCanvasGeometry vorrinCanvasGeometry(const std::optional<VorrinVopos>& layout) {
  VorrinCanvasGeometry g;
  if (layout) {
    g.screenWidth = layout->screenWidth;
    g.screenHeight = layout->screenHeight;
  }
  // A decoder that reports no usable screen size is drawn as full HD: a size
  // below 1 would divide by zero and clamp window sizes to an empty range.
  if (g.screenWidth < 1 || g.screenHeight < 1) {
    g.screenWidth = 1920;
    g.screenHeight = 1080;
  }
  const int sw = g.screenWidth;
  const int sh = g.screenHeight;

  QList<VorrinCanvasRect> rects;
  if (layout) {
    for (int i = 0; i < layout->windows.size() && i < 4; ++i) {
      const VorrinWindowGeom& w = layout->windows[i];
      if (w.show == 0) continue;
      rects.append({i, w.x, w.y, std::clamp(w.w, 1, sw), std::clamp(w.h, 1, sh)});
    }
  }
  if (rects.isEmpty()) {
    const int n = std::clamp(layout ? layout->wndnum : 4, 1, 4);
    if (n == 1) {
      rects.append({0, 0, 0, sw, sh});
    } else {
      static constexpr int quadrants[4][2] = {{0, 0}, {960, 0}, {0, 540}, {960, 540}};
      for (int i = 0; i < n; ++i) rects.append({i, quadrants[i][0], quadrants[i][1], 960, 540});
    }
  }
  for (const VorrinCanvasRect& r : rects) {
    const bool seen = std::any_of(g.rects.begin(), g.rects.end(), [&](const VorrinCanvasRect& o) {
      return o.x == r.x && o.y == r.y && o.w == r.w && o.h == r.h;
    });
    if (seen) continue;
    VorrinCanvasRect out = r;
    out.fx = double(r.x) / sw;
    out.fy = double(r.y) / sh;
    out.fw = double(r.w) / sw;
    out.fh = double(r.h) / sh;
    g.rects.append(out);
  }
  return g;
}

}  // namespace brelo::remotes
