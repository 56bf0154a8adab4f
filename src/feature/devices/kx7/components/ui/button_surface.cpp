#include "feature/devices/kx7/components/ui/button_surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <string>

#include "feature/devices/kx7/components/label_color.h"
#include "widgets/box_shadow.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

Argb toArgb(const QColor& c) { return c.rgba(); }

}  // namespace

QString materialIconFontFamily() { return brelo::iconFontFamily(); }

QColor toQColor(Argb argb) { return QColor::fromRgba(argb); }

LabelTextStyle buildLabelTextStyle(bool bold, QColor color, std::optional<double> fontSize, bool italic,
                                   bool underline, double height) {
  LabelTextStyle style;
  style.font = theme::font(theme::kBodyMedium);
  if (fontSize && *fontSize > 0) style.font.setPixelSize(std::max(1, int(std::lround(*fontSize))));
  style.font.setWeight(bold ? QFont::Bold : QFont::Normal);
  style.font.setItalic(italic);
  style.font.setUnderline(underline);
  style.color = color;
  style.height = height;
  return style;
}

QColor resolvedLabelColor(QColor background, std::optional<QColor> explicitColor) {
  std::optional<Argb> e;
  if (explicitColor) e = toArgb(*explicitColor);
  return toQColor(kx7::resolvedLabelColor(toArgb(background), e));
}

void paintOutlinedLabelText(QPainter& painter, const QRectF& rect, const OutlinedLabel& label) {
  if (label.text.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  const QFontMetricsF metrics(label.style.font);
  const QString shown = metrics.elidedText(label.text, Qt::ElideRight, rect.width());
  painter.save();
  painter.setFont(label.style.font);
  if (label.outline) {
    const QColor fill = label.style.color.isValid() ? label.style.color : QColor(Qt::white);
    QColor stroke = label.outlineColor ? *label.outlineColor
                                       : (relativeLuminance(toArgb(fill)) > 0.5 ? QColor(Qt::black) : QColor(Qt::white));
    stroke.setAlphaF(stroke.alphaF() * 0.85);
    // Where the text starts inside the rectangle, as drawText would place it.
    const double w = metrics.horizontalAdvance(shown);
    double x = rect.left();
    if (label.alignment & Qt::AlignHCenter) x = rect.center().x() - w / 2;
    else if (label.alignment & Qt::AlignRight) x = rect.right() - w;
    double y = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    if (label.alignment & Qt::AlignTop) y = rect.top() + metrics.ascent();
    else if (label.alignment & Qt::AlignBottom) y = rect.bottom() - metrics.descent();
    QPainterPath path;
    path.addText(QPointF(x, y), label.style.font, shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(stroke, label.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, fill);
  } else {
    painter.setPen(label.style.color);
    painter.drawText(rect, int(label.alignment) | Qt::TextSingleLine, shown);
  }
  painter.restore();
}

QColor ButtonSurfaceLook::finalFill() const {
  const Argb base = backgroundColor ? toArgb(*backgroundColor) : kButtonDefaultFill;
  if (selected) return toQColor(blendArgb(base, kArgbWhite, 0.25));
  if (active) return activeColor ? *activeColor : toQColor(blendArgb(base, kArgbBlack, 0.10));
  return toQColor(base);
}

void applyTypography(ButtonSurfaceLook& look, const LabelTypography& t) {
  if (t.textColor) look.textColor = toQColor(*t.textColor);
  look.fontSize = t.fontSize;
  look.bold = t.bold;
  look.italic = t.italic;
  look.underline = t.underline;
  look.outline = t.labelOutline;
  if (t.labelOutlineColor) look.outlineColor = toQColor(*t.labelOutlineColor);
}

void paintLayoutIcon(QPainter& painter, const QRectF& rect, LayoutIcon icon, QColor color, double pixelSize) {
  painter.save();
  const QString family = brelo::iconFontFamily();
  if (!family.isEmpty()) {
    QFont f(family);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    painter.setFont(f);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(std::u32string(1, char32_t(int(icon))).c_str(), 1));
  } else {
    // Without the icon font: a ring, which reads as "a control" for every icon.
    const double d = std::min({pixelSize, rect.width(), rect.height()}) * 0.8;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, std::max(1.0, d / 10)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
  }
  painter.restore();
}

void paintButtonSurface(QPainter& painter, const QRectF& rect, const ButtonSurfaceLook& look) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = look.finalFill();
  QPainterPath shape;
  const QRectF box = rect;
  switch (look.shape) {
    case ButtonShape::circle: {
      const double d = std::min(box.width(), box.height());
      shape.addEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
      break;
    }
    case ButtonShape::roundedRectangle:
      shape.addRoundedRect(box, look.cornerRadius, look.cornerRadius);
      break;
    case ButtonShape::square:
    case ButtonShape::rectangle:
      shape.addRect(box);
      break;
  }
  if (look.selected) {
    // The amber glow around the box, under the fill (the item keeps room for it).
    paintBoxShadow(painter, shape, theme::selectedButtonGlow());
  }
  painter.fillPath(shape, fill);
  if (look.pressed) painter.fillPath(shape, QColor(255, 255, 255, 40));
  QColor border(Qt::white);
  double borderWidth = 3;
  if (!look.selected) {
    border.setAlphaF(0.45);
    borderWidth = 1;
  }
  // The border sits inside the box so neighbouring controls never overlap.
  const double inset = borderWidth / 2;
  QPainterPath borderShape;
  const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
  switch (look.shape) {
    case ButtonShape::circle: {
      const double d = std::min(inner.width(), inner.height());
      borderShape.addEllipse(QRectF(inner.center().x() - d / 2, inner.center().y() - d / 2, d, d));
      break;
    }
    case ButtonShape::roundedRectangle:
      borderShape.addRoundedRect(inner, std::max(0.0, look.cornerRadius - inset),
                                 std::max(0.0, look.cornerRadius - inset));
      break;
    default:
      borderShape.addRect(inner);
  }
  painter.strokePath(borderShape, QPen(border, borderWidth));

  const QColor labelColor = resolvedLabelColor(fill, look.textColor);
  if (look.icon) {
    const double size = look.fontSize ? *look.fontSize + 4 : kDefaultIconSize;
    paintLayoutIcon(painter, box, *look.icon, labelColor, size);
  } else if (look.label && !look.label->isEmpty()) {
    OutlinedLabel label;
    label.text = *look.label;
    label.style = buildLabelTextStyle(look.bold, labelColor, look.fontSize, look.italic, look.underline);
    label.outline = look.outline;
    label.outlineColor = look.outlineColor;
    label.strokeWidth = 1.5;
    paintOutlinedLabelText(painter, box.adjusted(4, 0, -4, 0), label);
  }
  painter.restore();
}

}  // namespace brelo::kx7
