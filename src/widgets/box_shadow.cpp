#include "widgets/box_shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmapCache>

namespace brelo {

namespace {

// One box-blur pass over the alpha bytes, along rows (`horizontal`) or columns.
void boxPass(std::vector<uint8_t>& src, std::vector<uint8_t>& dst, int w, int h, int r, bool horizontal) {
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  const int step = horizontal ? 1 : w;
  const double scale = 1.0 / (2 * r + 1);
  for (int line = 0; line < lines; ++line) {
    const int base = horizontal ? line * w : line;
    int sum = 0;
    // The window starts centred on the first pixel; outside the buffer is clear.
    for (int i = 0; i <= std::min(r, len - 1); ++i) sum += src[base + i * step];
    for (int i = 0; i < len; ++i) {
      dst[base + i * step] = uint8_t(std::lround(sum * scale));
      const int in = i + r + 1;
      const int out = i - r;
      if (in < len) sum += src[base + in * step];
      if (out >= 0) sum -= src[base + out * step];
    }
  }
}

// Three box blurs of widths chosen to approach a Gaussian of `sigma`.
void gaussianBlur(std::vector<uint8_t>& alpha, int w, int h, double sigma) {
  if (sigma <= 0) return;
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
  const int m = int(std::lround(mIdeal));
  std::vector<uint8_t> tmp(alpha.size());
  for (int i = 0; i < n; ++i) {
    const int r = ((i < m ? wl : wu) - 1) / 2;
    if (r <= 0) continue;
    boxPass(alpha, tmp, w, h, r, true);
    boxPass(tmp, alpha, w, h, r, false);
  }
}

QString cacheKey(const QPainterPath& shape, const theme::BoxShadow& shadow, double scale) {
  const QRectF b = shape.boundingRect();
  QString key = QStringLiteral("brelo-shadow:%1:%2:%3:%4:%5:%6:%7")
                    .arg(shadow.color.rgba())
                    .arg(shadow.blurRadius)
                    .arg(shadow.spreadRadius)
                    .arg(scale)
                    .arg(b.width())
                    .arg(b.height())
                    .arg(shape.elementCount());
  for (int i = 0; i < shape.elementCount(); ++i) {
    const QPainterPath::Element e = shape.elementAt(i);
    key += QStringLiteral(":%1,%2").arg(e.x - b.left(), 0, 'f', 2).arg(e.y - b.top(), 0, 'f', 2);
  }
  return key;
}

}  // namespace

void paintBoxShadow(QPainter& painter, const QPainterPath& shape, const theme::BoxShadow& shadow) {
  if (shape.isEmpty() || shadow.color.alpha() == 0) return;
  const QRectF bounds = shape.boundingRect();
  if (bounds.isEmpty()) return;
  // Drawn at the painter's scale, so a zoomed canvas gets a smooth glow.
  const QTransform t = painter.deviceTransform();
  const double scale = std::clamp(std::hypot(t.m11(), t.m12()), 0.25, 4.0);
  const double extent = theme::shadowExtent(shadow);
  const QRectF area = bounds.adjusted(-extent, -extent, extent, extent).translated(shadow.offset);
  const int w = std::max(1, int(std::ceil(area.width() * scale)));
  const int h = std::max(1, int(std::ceil(area.height() * scale)));
  if (qint64(w) * h > 16 * 1024 * 1024) return;  // a shape too large to shade

  const QString key = cacheKey(shape, shadow, scale);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(scale, scale);
      p.translate(-bounds.left() + extent, -bounds.top() + extent);
      QPainterPath grown = shape;
      if (shadow.spreadRadius > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * shadow.spreadRadius);
        stroker.setJoinStyle(Qt::RoundJoin);
        grown = grown.united(stroker.createStroke(shape));
      }
      p.fillPath(grown, Qt::black);
    }
    std::vector<uint8_t> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) std::copy_n(mask.constScanLine(y), w, alpha.begin() + ptrdiff_t(y) * w);
    gaussianBlur(alpha, w, h, theme::shadowSigma(shadow.blurRadius) * scale);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor c = shadow.color;
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const int a = alpha[size_t(y) * w + x] * c.alpha() / 255;
        line[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
      }
    }
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(QRectF(area.topLeft(), QSizeF(w / scale, h / scale)), pixmap, QRectF(0, 0, w, h));
  painter.restore();
}

}  // namespace brelo
