#include "feature/devices/kx7/components/label_color.h"

#include <cmath>

namespace brelo::kx7 {

namespace {
double channel(quint32 v) {
  const double c = double(v & 0xFFu) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double relativeLuminance(Argb color) {
  return 0.2126 * channel(color >> 16) + 0.7152 * channel(color >> 8) + 0.0722 * channel(color);
}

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
