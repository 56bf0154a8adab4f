#pragma once
// Label colours of the button-like controls: an explicit colour wins, else
// black or white, whichever reads on the background (WCAG luminance).
#include <optional>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

// The WCAG relative luminance of the colour at full opacity, 0..1.
double relativeLuminance(Argb color);
Argb resolvedLabelColor(Argb background, std::optional<Argb> explicitColor);
// Halfway mixes used by the surfaces: `t` of the way from `color` to `toward`.
Argb blendArgb(Argb color, Argb toward, double t);

inline constexpr Argb kArgbBlack = 0xFF000000u;
inline constexpr Argb kArgbWhite = 0xFFFFFFFFu;
inline constexpr Argb kButtonDefaultFill = 0xFF2196F3u;  // blue 500

}  // namespace brelo::kx7
