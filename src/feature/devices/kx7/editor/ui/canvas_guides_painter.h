#pragma once
// Paints the rulers and device frames in canvas coordinates.
#include <QSizeF>

#include "feature/devices/kx7/editor/canvas_device_guides.h"

class QPainter;

namespace brelo::kx7 {

class CanvasGuidesPainter {
 public:
  static void paint(QPainter& painter, const CanvasGuidesSettings& settings, QSizeF size, double scale);
};

}  // namespace brelo::kx7
