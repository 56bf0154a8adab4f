#include "feature/devices/kx7/ui/dialogs/dialog_blocks.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7::dialog_blocks {

namespace {

void setTextColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace

QIcon glyphIcon(Glyph glyph, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  const double s = size;
  switch (glyph) {
    case Glyph::dragHandle:
      for (double y : {0.35, 0.5, 0.65}) p.drawLine(QPointF(s * 0.2, s * y), QPointF(s * 0.8, s * y));
      break;
    case Glyph::duplicate:
      p.drawRoundedRect(QRectF(s * 0.32, s * 0.32, s * 0.48, s * 0.48), s * 0.06, s * 0.06);
      p.drawPolyline(QPolygonF({QPointF(s * 0.2, s * 0.66), QPointF(s * 0.2, s * 0.2), QPointF(s * 0.66, s * 0.2)}));
      break;
    case Glyph::remove:
      p.drawEllipse(QRectF(s * 0.16, s * 0.16, s * 0.68, s * 0.68));
      p.drawLine(QPointF(s * 0.34, s * 0.5), QPointF(s * 0.66, s * 0.5));
      break;
    case Glyph::plus:
      p.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.5, s * 0.78));
      p.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5));
      break;
    case Glyph::aspectRatio:
      p.drawRoundedRect(QRectF(s * 0.14, s * 0.26, s * 0.72, s * 0.48), s * 0.06, s * 0.06);
      p.drawPolyline(QPolygonF({QPointF(s * 0.26, s * 0.46), QPointF(s * 0.26, s * 0.36), QPointF(s * 0.38, s * 0.36)}));
      p.drawPolyline(QPolygonF({QPointF(s * 0.74, s * 0.54), QPointF(s * 0.74, s * 0.64), QPointF(s * 0.62, s * 0.64)}));
      break;
  }
  return QIcon(pm);
}

QHBoxLayout* headerRow(const QString& title, const QString& backTooltip, QToolButton** back) {
  auto* row = new QHBoxLayout;
  row->setSpacing(theme::kSpacingSmall);
  auto* button = new QToolButton;
  button->setAutoRaise(true);
  button->setIcon(brelo::glyphIcon(kIconArrowBack, theme::colorScheme().onSurface, 24));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(backTooltip);
  row->addWidget(button);
  auto* label = new QLabel(title);
  label->setFont(theme::font(theme::kTitleLarge, true));
  row->addWidget(label, 1);
  if (back) *back = button;
  return row;
}

QWidget* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(
      QStringLiteral("background: %1; border: none;").arg(theme::withOpacity(theme::colorScheme().onSurface, 0.12).name(QColor::HexArgb)));
  return line;
}

QLabel* heading(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(theme::font(theme::kTitleSmall, true));
  return label;
}

QLabel* hint(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setFont(theme::font(theme::kBodySmall));
  setTextColour(label, theme::withOpacity(theme::colorScheme().onSurface, 0.6));
  return label;
}

QWidget* switchRow(QCheckBox* toggle, const QString& title, const QString& subtitle, QLabel** titleLabel,
                   QLabel** subtitleLabel) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = new QLabel(title);
  t->setFont(theme::font(theme::kBodyLarge));
  texts->addWidget(t);
  QLabel* s = hint(subtitle);
  s->setVisible(!subtitle.isEmpty());
  texts->addWidget(s);
  h->addLayout(texts, 1);
  h->addWidget(toggle, 0, Qt::AlignVCenter);
  if (titleLabel) *titleLabel = t;
  if (subtitleLabel) *subtitleLabel = s;
  return row;
}

}  // namespace brelo::kx7::dialog_blocks
