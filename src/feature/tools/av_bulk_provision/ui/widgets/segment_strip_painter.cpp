#include "feature/tools/av_bulk_provision/ui/widgets/segment_strip_painter.h"

#include <cmath>
#include <functional>

#include <QPainter>
#include <QPainterPath>

namespace brelo::avbp::bench_map {

SegmentStripPainter::SegmentStripPainter(Segments segments, int size, int gap, double pulseOpacity,
                                         theme::ColorScheme scheme)
    : m_segments(std::move(segments)), m_size(size), m_gap(gap), m_pulseOpacity(pulseOpacity), m_scheme(std::move(scheme)) {
  if (m_segments)
    for (const StripSegment& s : *m_segments)
      if (s.pulse) {
        m_hasPulsing = true;
        break;
      }
}

double SegmentStripPainter::contentWidth() const { return bench_map::contentWidth(segmentCount(), m_size, m_gap); }

QSize SegmentStripPainter::canvasSize() const {
  return QSize(int(std::ceil(contentWidth())), m_size + 2 * kStrokeMargin);
}

QRectF SegmentStripPainter::squareAt(int index) const {
  return QRectF(double(index) * (m_size + m_gap), kStrokeMargin, m_size, m_size);
}

void SegmentStripPainter::paintSegmentFill(QPainter& painter, const QRectF& square, const StripSegment& segment,
                                           double opacity) const {
  QColor fill = segment.fill;
  if (opacity < 1.0) fill.setAlphaF(float(fill.alphaF() * opacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(square, kSegmentRadius, kSegmentRadius);
}

void SegmentStripPainter::paintSegmentOutline(QPainter& painter, const QRectF& square,
                                              const StripSegment& segment) const {
  const OutlineStroke stroke = outlineStroke(segment.outline, m_scheme);
  if (stroke.width <= 0) return;
  QPen pen(stroke.colour, stroke.width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(square, kSegmentRadius, kSegmentRadius);
}

void SegmentStripPainter::paintSegment(QPainter& painter, int index, const StripSegment& segment, double opacity) const {
  const QRectF square = squareAt(index);
  paintSegmentFill(painter, square, segment, opacity);
  paintSegmentOutline(painter, square, segment);
}

void SegmentStripPainter::paint(QPainter& painter) const {
  paintSteady(painter);
  paintPulsing(painter);
}

void SegmentStripPainter::paintSteady(QPainter& painter) const {
  if (!m_segments) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < m_segments->size(); ++i) {
    const StripSegment& s = m_segments->at(i);
    if (!s.pulse) paintSegment(painter, i, s, 1.0);
  }
  painter.restore();
}

void SegmentStripPainter::paintPulsing(QPainter& painter, double firstX, double lastX) const {
  if (!m_segments || !m_hasPulsing) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double pitch = m_size + m_gap;
  for (int i = 0; i < m_segments->size(); ++i) {
    const StripSegment& s = m_segments->at(i);
    if (!s.pulse) continue;
    const double x = i * pitch;
    if (x + m_size < firstX || x > lastX) continue;
    paintSegment(painter, i, s, m_pulseOpacity);
  }
  painter.restore();
}

bool SegmentStripPainter::sameSteadyPart(const SegmentStripPainter& old) const {
  return m_segments == old.m_segments && m_size == old.m_size && m_gap == old.m_gap && m_scheme == old.m_scheme;
}

bool SegmentStripPainter::shouldRepaint(const SegmentStripPainter& old) const {
  return !sameSteadyPart(old) || m_pulseOpacity != old.m_pulseOpacity;
}

std::optional<int> SegmentStripPainter::segmentAt(double x) const {
  if (x < 0 || segmentCount() == 0) return std::nullopt;
  const double pitch = m_size + m_gap;
  const int index = int(std::floor(x / pitch));
  if (index >= segmentCount()) return std::nullopt;
  if (x - index * pitch >= m_size) return std::nullopt;  // on the gap after it
  return index;
}

void PulseSprites::build(const SegmentStripPainter& painter, qreal dpr) {
  m_sprites.clear();
  m_size = painter.size();
  if (!painter.hasPulsing()) return;
  // Room around the square for the widest outline.
  const int pad = SegmentStripPainter::kStrokeMargin;
  const QSize pixels(int(std::ceil((m_size + 2 * pad) * dpr)), int(std::ceil((m_size + 2 * pad) * dpr)));
  const QRectF local(pad, pad, m_size, m_size);
  const auto image = [&](const std::function<void(QPainter&)>& draw) {
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return img;
  };
  const QList<StripSegment>& segments = *painter.segments();
  for (int i = 0; i < segments.size(); ++i) {
    const StripSegment& s = segments[i];
    if (!s.pulse) continue;
    Sprite sprite;
    sprite.at = painter.squareAt(i).topLeft() - QPointF(pad, pad);
    sprite.fill = image([&](QPainter& p) { painter.paintSegmentFill(p, local, s, 1.0); });
    if (outlineStroke(s.outline, painter.scheme()).width > 0)
      sprite.outline = image([&](QPainter& p) { painter.paintSegmentOutline(p, local, s); });
    m_sprites << std::move(sprite);
  }
}

void PulseSprites::paint(QPainter& painter, double opacity, double firstX, double lastX) const {
  const double before = painter.opacity();
  for (const Sprite& s : m_sprites) {
    if (s.at.x() + m_size + 2 * SegmentStripPainter::kStrokeMargin < firstX || s.at.x() > lastX) continue;
    painter.setOpacity(before * opacity);
    painter.drawImage(s.at, s.fill);
    if (!s.outline.isNull()) {
      painter.setOpacity(before);
      painter.drawImage(s.at, s.outline);
    }
  }
  painter.setOpacity(before);
}

}  // namespace brelo::avbp::bench_map
