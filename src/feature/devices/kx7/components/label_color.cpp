#include "feature/devices/kx7/components/label_color.h"

#include "common/colour_luminance.h"

#include <cmath>

namespace brelo::kx7 {

double relativeLuminance(Argb color) { return brelo::relativeLuminance(color); }

Argb resolvedLabelColor(Argb background, std::optional<Argb> explicitColor) {
  if (explicitColor) return *explicitColor;
  return relativeLuminance(background | 0xFF000000u) > 0.5 ? kArgbBlack : kArgbWhite;
}

Argb blendArgb(Argb color, Argb toward, double t) {
  auto mix = [&](int shift) {
    const double a = double((color >> shift) & 0xFFu);
    const double b = double((toward >> shift) & 0xFFu);
    return quint32(std::lround(a + (b - a) * t)) & 0xFFu;
  };
  return (mix(24) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

}  // namespace brelo::kx7
