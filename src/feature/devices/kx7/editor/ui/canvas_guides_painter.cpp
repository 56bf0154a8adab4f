#include "feature/devices/kx7/editor/ui/canvas_guides_painter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

const QColor kFrameColor = QColor::fromRgba(0xFF5C6BC0u);
const QColor kBadgeColor = QColor::fromRgba(0xFF3949ABu);
const QColor kBandColor = theme::kGrey900;
const char* const kGuideFontFamily = "Roboto";

QColor withAlpha(QColor c, double a) {
  c.setAlphaF(a);
  return c;
}

QFont guideFont(int pixelSize) {
  QFont f(QString::fromLatin1(kGuideFontFamily));
  f.setPixelSize(pixelSize);
  return f;
}

void paintFrame(QPainter& p, const CanvasDeviceGuide& g) {
  const QRectF frame(0, 0, g.width, g.height);
  p.fillRect(frame, withAlpha(kFrameColor, 0.06));
  p.setPen(QPen(withAlpha(kFrameColor, 0.75), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  const QFont font = guideFont(11);
  const QFontMetricsF metrics(font);
  const QString text = g.badgeText();
  const QRectF textBox = metrics.boundingRect(QRectF(0, 0, 400, 1000), Qt::TextWordWrap, text);
  const QRectF badge(g.width + 6, g.height + 6, textBox.width() + 8, textBox.height() + 8);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(kBadgeColor, 0.85));
  p.drawRoundedRect(badge, 3, 3);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(badge.topLeft() + QPointF(4, 4), textBox.size()), Qt::TextWordWrap, text);
}

void paintRulers(QPainter& p, double w, double h, double scale) {
  const double major = rulerMajorSpacing(scale);
  p.fillRect(QRectF(0, 0, w, kRulerBand), withAlpha(kBandColor, 0.72));
  p.fillRect(QRectF(0, 0, kRulerBand, h), withAlpha(kBandColor, 0.72));
  const QPen majorPen(withAlpha(Qt::white, 0.90), 1.5);
  const QPen minorPen(withAlpha(Qt::white, 0.55), 1);
  const QFont font = guideFont(9);
  p.setFont(font);
  auto ticks = [&](double extent, bool top) {
    for (double t = 0; t <= extent; t += kRulerTickStep) {
      const bool isMajor = isMajorRulerTick(t, major);
      const double len = isMajor ? 18 : 12;
      p.setPen(isMajor ? majorPen : minorPen);
      if (top) p.drawLine(QPointF(t, kRulerBand - len), QPointF(t, kRulerBand));
      else p.drawLine(QPointF(kRulerBand - len, t), QPointF(kRulerBand, t));
      if (!isMajor || t <= 0) continue;
      p.setPen(withAlpha(Qt::white, 0.90));
      const QString label = QString::number(qint64(t));
      if (top) {
        p.drawText(QRectF(t + 2, 2, 80, kRulerBand), Qt::AlignLeft | Qt::AlignTop, label);
      } else {
        p.save();
        p.translate(2, t + 2);
        p.rotate(-90);
        p.drawText(QRectF(0, 0, 80, kRulerBand), Qt::AlignLeft | Qt::AlignTop, label);
        p.restore();
      }
    }
  };
  ticks(w, true);
  ticks(h, false);
}

}  // namespace

void CanvasGuidesPainter::paint(QPainter& painter, const CanvasGuidesSettings& settings, QSizeF size, double scale) {
  if (!settings.hasVisibleGuides()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const auto& guide : settings.enabledDevices()) paintFrame(painter, guide);
  if (settings.showRuler())
    paintRulers(painter, std::clamp(size.width(), 0.0, kRulerMaxExtent), std::clamp(size.height(), 0.0, kRulerMaxExtent),
                scale);
  painter.restore();
}

}  // namespace brelo::kx7
