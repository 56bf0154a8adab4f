#include "feature/devices/kx7/editor/property_panel/colour_picker_state.h"

#include <algorithm>
#include <cmath>

#include "feature/devices/kx7/editor/property_panel/component_updates.h"

namespace brelo::kx7 {

namespace {
int alphaOf(Argb c) { return int(c >> 24); }
double alphaReal(Argb c) { return alphaOf(c) / 255.0; }
}  // namespace

Hsv rgbToHsv(Argb colour) {
  const double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = (colour & 0xFF) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double delta = max - min;
  Hsv out;
  out.value = max;
  out.saturation = max == 0 ? 0 : delta / max;
  if (delta == 0) {
    out.hue = 0;
  } else if (max == r) {
    out.hue = 60 * std::fmod((g - b) / delta, 6.0);
  } else if (max == g) {
    out.hue = 60 * ((b - r) / delta + 2);
  } else {
    out.hue = 60 * ((r - g) / delta + 4);
  }
  if (out.hue < 0) out.hue += 360;
  return out;
}

Argb hsvToRgb(const Hsv& hsv) {
  const double h = std::fmod(std::clamp(hsv.hue, 0.0, 360.0), 360.0);
  const double s = std::clamp(hsv.saturation, 0.0, 1.0), v = std::clamp(hsv.value, 0.0, 1.0);
  const double c = v * s;
  const double x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1));
  const double m = v - c;
  double r = 0, g = 0, b = 0;
  switch (int(h / 60)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto channel = [m](double u) { return Argb(std::lround((u + m) * 255)); };
  return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

bool colorPickerIsTransparent(Argb colour) { return alphaOf(colour) == 0; }
bool colorPickerIsPartialAlpha(Argb colour) { return alphaOf(colour) > 0 && alphaOf(colour) < 255; }
bool colorPickerColorsMatch(Argb a, Argb b) { return a == b; }

Argb opaqueRgbForHsv(Argb colour) {
  if (colorPickerIsTransparent(colour)) return ColourPickerState::kFallbackBlue;
  return colour | 0xFF000000u;
}

Argb colorWithAlpha(Argb colour, double alpha) {
  // std::lround rounds halves away from zero.
  const Argb a = Argb(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  return (a << 24) | (colour & 0xFFFFFFu);
}

QString hexForDisplay(Argb colour) {
  if (colorPickerIsTransparent(colour)) return {};
  if (!colorPickerIsPartialAlpha(colour)) return QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
  return QStringLiteral("%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

ColourPickerState::ColourPickerState(Argb initial)
    : m_selected(initial), m_hsv(rgbToHsv(opaqueRgbForHsv(initial))), m_alpha(alphaReal(initial)),
      m_hexText(hexForDisplay(initial)) {}

void ColourPickerState::setSelected(Argb colour, double alpha, std::optional<Hsv> hsv) {
  m_selected = colour;
  m_alpha = alpha;
  if (hsv)
    m_hsv = *hsv;
  else if (!colorPickerIsTransparent(colour))
    m_hsv = rgbToHsv(opaqueRgbForHsv(colour));
  m_hexText = hexForDisplay(colour);
}

void ColourPickerState::applyHsv(const Hsv& hsv) {
  // Dragging makes a transparent selection opaque.
  const double a = colorPickerIsTransparent(m_selected) ? 1.0 : m_alpha;
  setSelected(colorWithAlpha(hsvToRgb(hsv), a), a, hsv);
}

void ColourPickerState::svPan(double x, double y) {
  Hsv next = m_hsv;
  next.saturation = std::clamp(x / kPlaneWidth, 0.0, 1.0);
  next.value = std::clamp(1 - y / kPlaneHeight, 0.0, 1.0);
  applyHsv(next);
}

void ColourPickerState::huePan(double x) {
  Hsv next = m_hsv;
  next.hue = std::clamp(x / kHueBarWidth, 0.0, 1.0) * 360;
  applyHsv(next);
}

void ColourPickerState::applyAlpha(double v) {
  if (v > 0 && colorPickerIsTransparent(m_selected)) {
    // Back from transparent: the last hue, saturation and value.
    setSelected(colorWithAlpha(hsvToRgb(m_hsv), v), v, m_hsv);
  } else if (v > 0) {
    setSelected(colorWithAlpha(opaqueRgbForHsv(m_selected), v), v);
  } else {
    setSelected(0x00000000, 0, m_hsv);
  }
}

void ColourPickerState::typeHex(const QString& text) {
  QString kept;
  for (QChar ch : text) {
    if (kept.size() >= kHexMaxLength) break;
    if (ch.isDigit() || (ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f'))) kept += ch;
  }
  m_hexText = kept;
  if (kept.size() != 6 && kept.size() != 8) return;
  if (const auto c = parseColor(kept)) setSelected(*c, alphaReal(*c), rgbToHsv(opaqueRgbForHsv(*c)));
}

void ColourPickerState::tapPreset(int index) {
  if (index < 0 || index >= int(kPresets.size())) return;
  const Argb swatch = kPresets[index];
  if (colorPickerIsTransparent(swatch))
    setSelected(0x00000000, 0);
  else
    setSelected(swatch, 1, rgbToHsv(swatch));
}

bool ColourPickerState::presetMarked(int index) const {
  if (index < 0 || index >= int(kPresets.size())) return false;
  const Argb swatch = kPresets[index];
  if (colorPickerIsTransparent(swatch)) return colorPickerIsTransparent(m_selected);
  return !colorPickerIsTransparent(m_selected) && colorPickerColorsMatch(opaqueRgbForHsv(m_selected), swatch) &&
         m_alpha == 1.0;
}

QString ColourPickerState::hint() const {
  return QString::fromUtf8(colorPickerIsTransparent(m_selected) ? colour_picker_text::kTransparentHint : colour_picker_text::kFineTuneHint);
}

QString ColourPickerState::opacityText() const {
  return QString::number(std::lround(m_alpha * 100)) + QLatin1Char('%');
}

}  // namespace brelo::kx7
