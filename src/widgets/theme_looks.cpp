#include "widgets/theme_looks.h"

#include <cmath>

#include "widgets/theme.h"

namespace brelo::theme {

FieldLook fieldLook(FieldStyle style) {
  const ColorScheme& s = colorScheme();
  const InputDecorationTheme input = inputDecorationTheme();
  FieldLook look;
  look.label = input.label;
  look.border = input.border;
  look.focusedBorder = input.focusedBorder;
  look.errorBorder = s.error;
  look.disabledBorder = withOpacity(s.onSurface, 0.12);
  switch (style) {
    case FieldStyle::outlined:
      look.borderRadius = input.borderRadius;
      look.focusedRadius = input.borderRadius;
      look.padding = QMargins(input.paddingAcross, input.paddingDown, input.paddingAcross, input.paddingDown);
      look.labelGap = input.labelGap;
      look.focusedWidth = input.focusedWidth;
      break;
    case FieldStyle::outlinedDense:
      look.borderRadius = 4;
      look.focusedRadius = 4;
      look.padding = QMargins(12, 8, 12, 8);
      look.labelGap = 4;
      look.focusedWidth = 2;
      break;
    case FieldStyle::compact:
      look.borderRadius = 4;
      look.focusedRadius = 2;
      look.padding = QMargins(8, 2, 8, 2);
      look.labelGap = 4;
      look.floatingLabel = false;
      look.underline = true;
      look.border = s.onSurface;
      look.focusedBorder = withOpacity(s.primary, 0.5);
      look.disabledBorder = Qt::transparent;
      break;
    case FieldStyle::underlined:
      look.borderRadius = 0;
      look.focusedRadius = 0;
      look.padding = QMargins(2, 4, 2, 8);
      look.labelGap = 0;
      look.underline = true;
      look.focusedWidth = 2;
      break;
  }
  return look;
}

SwitchLook switchLook() {
  const ColorScheme& s = colorScheme();
  SwitchLook look;
  look.trackOn = s.primary;
  look.thumbOn = s.onPrimary;
  look.trackOff = s.surfaceContainerHighest;
  look.outlineOff = withOpacity(s.onSurface, 0.7);
  look.thumbOff = withOpacity(s.onSurface, 0.7);
  return look;
}

double shadowSigma(double blurRadius) { return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0.0; }

double shadowExtent(const BoxShadow& shadow) {
  // Three sigmas hold all but a trace of the Gaussian.
  return std::ceil(std::max(0.0, shadow.spreadRadius) + 3.0 * shadowSigma(shadow.blurRadius) +
                   std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
}

BoxShadow selectedButtonGlow() {
  BoxShadow glow;
  glow.color = withOpacity(QColor(0xFF, 0xCA, 0x28), 0.6);  // amber 400
  glow.blurRadius = 8;
  glow.spreadRadius = 1;
  return glow;
}

}  // namespace brelo::theme
