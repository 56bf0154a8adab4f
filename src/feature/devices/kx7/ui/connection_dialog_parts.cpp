#include "feature/devices/kx7/ui/connection_dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/dialog_button_row.h"
#include "widgets/icons.h"
#include "widgets/theme.h"

namespace brelo::kx7::connection_dialog_parts {

namespace {

void paintGlyph(QPainter& p, Glyph glyph, const QColor& c) {
  p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case Glyph::lockClosed:
    case Glyph::lockOpen: {
      p.setBrush(c);
      p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
      p.setBrush(Qt::NoBrush);
      QPainterPath shackle;
      shackle.moveTo(8, 11);
      shackle.lineTo(8, 7.5);
      shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
      if (glyph == Glyph::lockClosed) {
        shackle.lineTo(16, 11);
      } else {
        shackle.lineTo(16, 6.5);
      }
      p.drawPath(shackle);
      break;
    }
    case Glyph::add:
      p.drawLine(QPointF(12, 5), QPointF(12, 19));
      p.drawLine(QPointF(5, 12), QPointF(19, 12));
      break;
    case Glyph::close:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case Glyph::check:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
      break;
    case Glyph::refresh: {
      p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 280 * 16);
      p.setBrush(c);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({QPointF(14, 2.5), QPointF(19.5, 6), QPointF(14, 9.5)}));
      break;
    }
    case Glyph::remove:
      p.drawLine(QPointF(5, 7), QPointF(19, 7));
      p.drawLine(QPointF(10, 4), QPointF(14, 4));
      p.drawRect(QRectF(7, 7, 10, 13));
      p.drawLine(QPointF(10.5, 10), QPointF(10.5, 17));
      p.drawLine(QPointF(13.5, 10), QPointF(13.5, 17));
      break;
    case Glyph::logout:
      p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(4, 4), QPointF(4, 20), QPointF(10, 20)}));
      p.drawLine(QPointF(9, 12), QPointF(20, 12));
      p.drawPolyline(QPolygonF({QPointF(16, 8), QPointF(20, 12), QPointF(16, 16)}));
      break;
    case Glyph::linkOff:
      p.drawRoundedRect(QRectF(2.5, 8.5, 9, 7), 3.5, 3.5);
      p.drawRoundedRect(QRectF(12.5, 8.5, 9, 7), 3.5, 3.5);
      p.drawLine(QPointF(4, 3), QPointF(20, 21));
      break;
    case Glyph::web:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawEllipse(QRectF(8, 3, 8, 18));
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      break;
  }
}

QPixmap draw(Glyph glyph, const QColor& c, int size) {
  return icons::drawIcon(size, [&](QPainter& p) { paintGlyph(p, glyph, c); });
}

}  // namespace

QIcon icon(Glyph glyph, const QColor& colour, int size) { return QIcon(draw(glyph, colour, size)); }

QLabel* iconLabel(Glyph glyph, const QColor& colour, int size) {
  auto* l = new QLabel;
  l->setPixmap(draw(glyph, colour, size));
  l->setFixedSize(size, size);
  return l;
}

QLabel* chip(const QString& text, const QColor& colour) {
  auto* l = new QLabel(text);
  l->setFont(theme::font(theme::kLabelSmall, true));
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 8px;"
                                  " padding: 1px 6px; }")
                       .arg(colour.name(), theme::withOpacity(colour, 0.15).name(QColor::HexArgb)));
  return l;
}

QToolButton* iconButton(Glyph glyph, const QString& tooltip) {
  auto* b = new QToolButton;
  b->setIcon(icon(glyph, theme::kOnSurface));
  b->setToolTip(tooltip);
  b->setAutoRaise(true);
  return b;
}

QHBoxLayout* titleRow(const QString& title, std::initializer_list<QWidget*> trailing) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(title);
  label->setFont(theme::font(theme::kTitleLarge, true));
  row->addWidget(label);
  row->addStretch();
  for (QWidget* w : trailing) row->addWidget(w);
  return row;
}

QPushButton* dangerButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setAutoDefault(false);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(theme::kError.name()));
  return b;
}

QDialog* askDanger(QWidget* parent, const QString& title, const QString& message, const QString& cancel,
                   const QString& confirm, std::function<void()> onConfirm) {
  auto* d = new QDialog(parent);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowTitle(title);
  d->setObjectName(QStringLiteral("dangerQuestion"));
  auto* root = new QVBoxLayout(d);
  root->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* heading = new QLabel(title);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  root->addWidget(heading);
  auto* text = new QLabel(message);
  text->setWordWrap(true);
  root->addWidget(text);
  auto* no = new QPushButton(cancel);
  no->setFlat(true);
  no->setAutoDefault(false);
  QPushButton* yes = dangerButton(confirm);
  yes->setObjectName(QStringLiteral("confirmButton"));
  addDialogButtonRow(root, no, yes);
  QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
  QObject::connect(yes, &QPushButton::clicked, d, [d, onConfirm = std::move(onConfirm)] {
    d->accept();
    if (onConfirm) onConfirm();
  });
  d->setWindowModality(Qt::WindowModal);
  d->resize(400, d->sizeHint().height());
  d->open();
  return d;
}

}  // namespace brelo::kx7::connection_dialog_parts
