#include "widgets/stream/stream_preview_painting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

QImage decodeStreamFrame(const StreamFrame& frame) {
  if (frame.bytes.isEmpty()) return {};
  if (frame.encoding == StreamFrame::Encoding::jpeg) return QImage::fromData(frame.bytes, "JPG");
  if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4 ||
      frame.bytes.size() < static_cast<qsizetype>(frame.stride) * frame.height)
    return {};
  // Shares the frame's bytes; the copy keeps them alive with the image.
  QByteArray keep = frame.bytes;
  const uchar* data = reinterpret_cast<const uchar*>(keep.constData());
  return QImage(
      data, frame.width, frame.height, frame.stride, QImage::Format_RGB32,
      [](void* p) { delete static_cast<QByteArray*>(p); }, new QByteArray(keep));
}

QRectF fittedRect(QSizeF source, const QRectF& box, ImageFit fit) {
  if (source.isEmpty() || box.isEmpty()) return box;
  const double sx = box.width() / source.width();
  const double sy = box.height() / source.height();
  QSizeF size;
  switch (fit) {
    case ImageFit::fill: return box;
    case ImageFit::contain: size = source * std::min(sx, sy); break;
    case ImageFit::cover: size = source * std::max(sx, sy); break;
    case ImageFit::fitWidth: size = source * sx; break;
    case ImageFit::fitHeight: size = source * sy; break;
    case ImageFit::scaleDown: size = source * std::min(1.0, std::min(sx, sy)); break;
    case ImageFit::none: size = source; break;
  }
  QRectF r(QPointF(0, 0), size);
  r.moveCenter(box.center());
  return r;
}

void paintFittedFrame(QPainter& painter, const QRectF& box, const QImage& image, ImageFit fit) {
  painter.fillRect(box, Qt::black);
  if (image.isNull()) return;
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(fittedRect(QSizeF(image.size()), box, fit), image);
  painter.restore();
}

void paintStreamIcon(QPainter& painter, const QRectF& rect, StreamIcon icon, QColor color) {
  ushort glyph = kIconVideocam;
  switch (icon) {
    case StreamIcon::camera: glyph = kIconVideocam; break;
    case StreamIcon::cameraOff: glyph = kIconVideocamOff; break;
    case StreamIcon::errorOutline: glyph = kIconErrorOutline; break;
    case StreamIcon::more: glyph = kIconMoreHoriz; break;
  }
  const int size = int(std::lround(std::min(rect.width(), rect.height())));
  paintGlyph(painter, glyph, rect, size, color);
}

double pulseOpacityAt(double cycle) {
  cycle = cycle - std::floor(cycle);
  const double tri = cycle < 0.5 ? cycle * 2 : (1 - cycle) * 2;
  static const QEasingCurve curve(QEasingCurve::InOutSine);
  return kPulseLow + (kPulseHigh - kPulseLow) * curve.valueForProgress(tri);
}

QStringList wrappedStreamLines(const QString& text, const QFont& font, double width, int maxLines) {
  QStringList lines;
  const QFontMetricsF fm(font);
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
  }
  if (lines.size() > maxLines) {
    QString last = lines.mid(maxLines - 1).join(QLatin1Char(' '));
    lines = lines.mid(0, maxLines - 1);
    lines.append(fm.elidedText(last + QStringLiteral("…"), Qt::ElideRight, width));
  }
  return lines;
}

void paintWaitingChrome(QPainter& painter, const QRectF& box, const WaitingChrome& chrome, double pulseOpacity) {
  const QColor color = chrome.error ? kStreamErrorText : theme::withOpacity(Qt::white, kWaitingTextOpacity);
  const QString message = chrome.message.trimmed();
  const QFont font = theme::font(theme::kBodySmall);
  const QFontMetricsF fm(font);
  const double lineHeight = fm.height() * kWaitingLineHeight;
  const double textWidth = std::max(10.0, box.width() - 2 * theme::kSpacingSmall);
  const QStringList lines = message.isEmpty() ? QStringList() : wrappedStreamLines(message, font, textWidth, kWaitingMaxLines);
  const double total = kWaitingIconSize + (lines.isEmpty() ? 0 : kWaitingGap + lines.size() * lineHeight);
  double y = box.center().y() - total / 2;
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  const QRectF iconRect(box.center().x() - kWaitingIconSize / 2, y, kWaitingIconSize, kWaitingIconSize);
  painter.setOpacity(painter.opacity() * (chrome.error ? 1.0 : pulseOpacity));
  paintStreamIcon(painter, iconRect, chrome.error ? StreamIcon::errorOutline : chrome.icon, color);
  painter.restore();
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  y += kWaitingIconSize + kWaitingGap;
  painter.setFont(font);
  painter.setPen(color);
  for (const QString& line : lines) {
    painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
    y += lineHeight;
  }
  painter.restore();
}

namespace {

// One horizontal box pass of radius r over 32-bit pixels, into `out`.
void boxBlurRows(const QImage& in, QImage& out, int r) {
  const int w = in.width();
  const int h = in.height();
  const int span = 2 * r + 1;
  for (int y = 0; y < h; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    int sr = 0, sg = 0, sb = 0;
    for (int i = -r; i <= r; ++i) {
      const QRgb p = src[std::clamp(i, 0, w - 1)];
      sr += qRed(p);
      sg += qGreen(p);
      sb += qBlue(p);
    }
    for (int x = 0; x < w; ++x) {
      dst[x] = qRgb((sr + span / 2) / span, (sg + span / 2) / span, (sb + span / 2) / span);
      const QRgb add = src[std::min(x + r + 1, w - 1)];
      const QRgb sub = src[std::max(x - r, 0)];
      sr += qRed(add) - qRed(sub);
      sg += qGreen(add) - qGreen(sub);
      sb += qBlue(add) - qBlue(sub);
    }
  }
}

QImage transposed(const QImage& in) {
  QImage out(in.height(), in.width(), QImage::Format_RGB32);
  for (int y = 0; y < in.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    for (int x = 0; x < in.width(); ++x) reinterpret_cast<QRgb*>(out.scanLine(x))[y] = src[x];
  }
  return out;
}

}  // namespace

std::array<int, 3> blurBoxRadii(double sigma) {
  // A box pass of radius r adds r(r + 1) / 3 to the variance. Three passes
  // of one radius land up to half a pixel off `sigma` (radius 5 alone gives
  // 5.48 for 5); mixing two neighbouring radii comes closest.
  std::array<int, 3> best{0, 0, 0};
  double bestError = sigma;
  for (int r = 0; r <= static_cast<int>(sigma) + 1; ++r) {
    for (int larger = 0; larger <= 2; ++larger) {
      const double variance = ((3 - larger) * r * (r + 1) + larger * (r + 1) * (r + 2)) / 3.0;
      const double error = std::abs(std::sqrt(variance) - sigma);
      if (error < bestError) {
        bestError = error;
        best = {r, larger >= 2 ? r + 1 : r, larger >= 1 ? r + 1 : r};
      }
    }
  }
  return best;
}

QImage blurredImage(const QImage& image, double sigma) {
  if (image.isNull() || sigma <= 0) return image;
  QImage a = image.convertToFormat(QImage::Format_RGB32);
  const std::array<int, 3> radii = blurBoxRadii(sigma);
  for (int pass = 0; pass < 2; ++pass) {
    QImage b(a.size(), QImage::Format_RGB32);
    for (int r : radii) {
      if (r <= 0) continue;
      boxBlurRows(a, b, r);
      std::swap(a, b);
    }
    a = transposed(a);
  }
  return a;
}

}  // namespace brelo
