#include "widgets/theme_looks.h"

#include <cmath>

#include <QAbstractButton>
#include <QIconEngine>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::theme {

namespace {

// An icon drawn at the start of a wider box, the rest left clear.
class TrailingGapIconEngine : public QIconEngine {
 public:
  TrailingGapIconEngine(QIcon icon, int gap) : m_icon(std::move(icon)), m_gap(gap) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const int side = std::min(rect.height(), std::max(0, rect.width() - m_gap));
    m_icon.paint(painter, QRect(rect.left(), rect.top() + (rect.height() - side) / 2, side, side), Qt::AlignCenter, mode,
                 state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QIconEngine* clone() const override { return new TrailingGapIconEngine(m_icon, m_gap); }

 private:
  QIcon m_icon;
  int m_gap;
};

// A glyph drawn in the text colour its button has when it is painted: the
// style sheet's colour for the button's look, in the state asked for.
class ButtonTextGlyphEngine : public QIconEngine {
 public:
  ButtonTextGlyphEngine(const QAbstractButton* button, ushort glyph, int size)
      : m_button(button), m_glyph(glyph), m_size(size) {}
  // The glyph is drawn in the colour of the state asked for: the drawn icon
  // is asked for its normal pixmap, which it would otherwise fade again.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    glyph(mode).paint(painter, rect, Qt::AlignCenter, QIcon::Normal, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return glyph(mode).pixmap(size, QIcon::Normal, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // Asked as the toolkit asks an icon: before Qt 6.8 in device pixels.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const QSize logical = scale > 1.0 ? (QSizeF(size) / scale).toSize() : size;
    return glyph(mode).pixmap(logical, scale, QIcon::Normal, state);
#else
    return glyph(mode).pixmap(size, scale, QIcon::Normal, state);
#endif
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return glyph(mode).actualSize(size, QIcon::Normal, state);
  }
  QIconEngine* clone() const override { return new ButtonTextGlyphEngine(m_button, m_glyph, m_size); }

 private:
  QColor textColour(QIcon::Mode mode) const {
    if (!m_button) return colorScheme().onSurface;
    // The style sheet writes its colour for the look into the palette when
    // it polishes the button.
    if (!m_button->testAttribute(Qt::WA_WState_Polished)) const_cast<QAbstractButton*>(m_button.data())->ensurePolished();
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    return m_button->palette().color(group, QPalette::ButtonText);
  }
  // The glyph in the colour of now; drawn again only when that colour changed.
  QIcon& glyph(QIcon::Mode mode) {
    const QColor colour = textColour(mode);
    Drawn& d = mode == QIcon::Disabled ? m_disabled : m_normal;
    if (d.icon.isNull() || d.colour != colour) {
      d.colour = colour;
      d.icon = glyphIcon(m_glyph, colour, m_size);
    }
    return d.icon;
  }
  struct Drawn {
    QColor colour;
    QIcon icon;
  };
  QPointer<const QAbstractButton> m_button;
  ushort m_glyph;
  int m_size;
  Drawn m_normal, m_disabled;
};

}  // namespace

void setButtonGlyph(QAbstractButton* button, ushort glyph, int size) {
  setButtonIcon(button, QIcon(new ButtonTextGlyphEngine(button, glyph, size)), size);
}

void setTextButtonBackdrop(QAbstractButton* button, const QColor& fill) {
  button->setStyleSheet(QStringLiteral("QPushButton:enabled { color: %1; }").arg(cssColour(accentTextOn(fill))));
}

int fieldIconSize(const QWidget* field) {
  if (!field) return kFieldIconSize;
  // A field in the application's frame is as dense as the frame's style.
  if (const auto* frame = qobject_cast<const FieldFrame*>(field->parentWidget())) {
    const FieldStyle style = frame->fieldStyle();
    return style == FieldStyle::outlinedDense || style == FieldStyle::compact ? kDenseFieldIconSize : kFieldIconSize;
  }
  return field->height() < kDenseFieldHeight ? kDenseFieldIconSize : kFieldIconSize;
}

void addLeadingIcon(QLineEdit* field, const QIcon& icon) {
  field->addAction(icon, QLineEdit::LeadingPosition);
  // The style sheet's rule for such a field takes effect at the next polish.
  field->setProperty("leadingIcon", true);
  if (field->testAttribute(Qt::WA_WState_Polished)) {
    field->style()->unpolish(field);
    field->style()->polish(field);
  }
}

void setButtonIcon(QAbstractButton* button, const QIcon& icon, int size) {
  // What the toolkit leaves comes to 2 px between the icon's box and the
  // text's first stroke; the box carries the rest.
  const int extra = kIconTextGap - 2;
  button->setIcon(QIcon(new TrailingGapIconEngine(icon, extra)));
  button->setIconSize(QSize(size + extra, size));
}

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
