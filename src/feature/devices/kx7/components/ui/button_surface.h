#pragma once
// The drawing shared by the button-like controls (button, radio option,
// page-jump button, device-panel button): the filled shape with its
// selected or active look, and the one-line label with its optional
// outline. Pure painting; nothing here reacts to input.
#include <optional>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "feature/devices/kx7/models/ui_component.h"

class QPainter;

namespace brelo::kx7 {

struct LabelTextStyle {
  QFont font;
  QColor color;
  double height = 1.1;  // line height factor
};

// Weight 700 when bold, else 400; no font size means the theme's.
LabelTextStyle buildLabelTextStyle(bool bold, QColor color, std::optional<double> fontSize, bool italic,
                                   bool underline, double height = 1.1);
QColor resolvedLabelColor(QColor background, std::optional<QColor> explicitColor);
QColor toQColor(Argb argb);

struct OutlinedLabel {
  QString text;
  LabelTextStyle style;
  Qt::Alignment alignment = Qt::AlignCenter;
  bool outline = false;
  double strokeWidth = 1.5;
  std::optional<QColor> outlineColor;
};
// One line, elided at the right, inside `rect`.
void paintOutlinedLabelText(QPainter& painter, const QRectF& rect, const OutlinedLabel& label);

struct ButtonSurfaceLook {
  ButtonShape shape = ButtonShape::roundedRectangle;
  double cornerRadius = 4.0;
  std::optional<QColor> backgroundColor;
  std::optional<QString> label;
  std::optional<LayoutIcon> icon;
  bool selected = false;
  bool active = false;
  std::optional<QColor> activeColor;
  std::optional<QColor> textColor;
  std::optional<double> fontSize;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool outline = false;
  std::optional<QColor> outlineColor;
  bool pressed = false;  // the splash while a press is held

  // The fill after the selected and active looks (selected wins).
  QColor finalFill() const;
};

// Fills `rect` (the component's box in item coordinates).
void paintButtonSurface(QPainter& painter, const QRectF& rect, const ButtonSurfaceLook& look);
// A look from the label typography of a component.
void applyTypography(ButtonSurfaceLook& look, const LabelTypography& typography);

// The look every button-like component gives from its own fields: shape, corners, fill, label,
// icon and type.
template <class Component>
ButtonSurfaceLook buttonLookOf(const Component& c) {
  ButtonSurfaceLook look;
  look.shape = c.shape;
  look.cornerRadius = c.borderRadius;
  if (c.backgroundColor) look.backgroundColor = toQColor(*c.backgroundColor);
  look.label = c.text;
  look.icon = c.icon;
  applyTypography(look, c);
  return look;
}

}  // namespace brelo::kx7

namespace brelo::kx7 {
// Draws one of the layout icons centred in `rect` at `pixelSize`, from the
// Material icon font when the system has it, else as a plain glyph shape.
void paintLayoutIcon(QPainter& painter, const QRectF& rect, LayoutIcon icon, QColor color, double pixelSize);
// The family of the Material icon font, or empty when the system lacks it.
QString materialIconFontFamily();
// The toolkit's icon size when a control gives none.
inline constexpr double kDefaultIconSize = 24.0;
}  // namespace brelo::kx7
