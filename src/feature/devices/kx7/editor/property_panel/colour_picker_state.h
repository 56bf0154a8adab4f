#pragma once
// The colour dialog's state: the chosen colour, the hue/saturation/value
// the plane and the hue bar show, the opacity and the hex text, and how each
// control changes them. No widgets; the dialog paints this state.
#include <array>
#include <optional>

#include <QString>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

namespace colour_picker_text {
inline constexpr char kTitle[] = "Select Color";
inline constexpr char kPresets[] = "Presets";
inline constexpr char kPreview[] = "Preview";
inline constexpr char kFineTune[] = "Fine tune";
inline constexpr char kTransparentHint[] = "Drag below to pick a color, or keep Transparent.";
inline constexpr char kFineTuneHint[] = "Saturation / brightness, hue, and opacity";
inline constexpr char kOpacity[] = "Opacity";
inline constexpr char kHexLabel[] = "Hex (RRGGBB or AARRGGBB)";
inline constexpr char kHexPrefix[] = "#";
inline constexpr char kTransparent[] = "Transparent";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kOk[] = "OK";
}  // namespace colour_picker_text

struct Hsv {
  double hue = 0;         // degrees, 0 to 360
  double saturation = 0;  // 0 to 1
  double value = 0;       // 0 to 1
  bool operator==(const Hsv&) const = default;
};

Hsv rgbToHsv(Argb colour);
// Each channel rounded to 8 bits; opaque.
Argb hsvToRgb(const Hsv& hsv);

bool colorPickerIsTransparent(Argb colour);
bool colorPickerIsPartialAlpha(Argb colour);
bool colorPickerColorsMatch(Argb a, Argb b);
// The same RGB, opaque; blue for a fully transparent colour.
Argb opaqueRgbForHsv(Argb colour);
// The RGB of `colour` with alpha round(clamp(a) x 255), halves away from zero.
Argb colorWithAlpha(Argb colour, double alpha);
// Empty for transparent, RRGGBB for opaque, AARRGGBB otherwise; upper case.
QString hexForDisplay(Argb colour);

class ColourPickerState {
 public:
  static constexpr double kPlaneWidth = 260;
  static constexpr double kPlaneHeight = 160;
  static constexpr double kHueBarWidth = 260;
  static constexpr int kHexMaxLength = 8;
  static constexpr Argb kFallbackBlue = 0xFF2196F3;
  static constexpr std::array<Argb, 15> kPresets = {
      0x00000000, 0xFF000000, 0xFFFFFFFF, 0xFF2196F3, 0xFFF44336, 0xFF4CAF50, 0xFFFF9800, 0xFF9C27B0,
      0xFF009688, 0xFFE91E63, 0xFFFFC107, 0xFF3F51B5, 0xFF00BCD4, 0xFF795548, 0xFF9E9E9E};

  explicit ColourPickerState(Argb initial);

  Argb selected() const { return m_selected; }
  const Hsv& hsv() const { return m_hsv; }
  double alpha() const { return m_alpha; }
  const QString& hexText() const { return m_hexText; }

  void setSelected(Argb colour, double alpha, std::optional<Hsv> hsv = std::nullopt);
  // A press or drag in the plane / the hue bar at local coordinates.
  void svPan(double x, double y);
  void huePan(double x);
  void applyAlpha(double value);
  // Text typed into the hex field: kept as typed (hex digits only, at most
  // 8), and taken when it reads as a whole colour.
  void typeHex(const QString& text);
  void tapPreset(int index);
  bool presetMarked(int index) const;

  QString hint() const;
  // "50%".
  QString opacityText() const;

 private:
  void applyHsv(const Hsv& hsv);

  Argb m_selected;
  Hsv m_hsv;
  double m_alpha;
  QString m_hexText;
};

}  // namespace brelo::kx7
