#include "feature/tools/av_bulk_provision/ui/widgets/segment_strip_painter.h"

#include <cmath>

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

void SegmentStripPainter::paintSegment(QPainter& painter, int index, const StripSegment& segment, double opacity) const {
  const QRectF square(double(index) * (m_size + m_gap), kStrokeMargin, m_size, m_size);
  QColor fill = segment.fill;
  if (opacity < 1.0) fill.setAlphaF(float(fill.alphaF() * opacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(square, kSegmentRadius, kSegmentRadius);
  const OutlineStroke stroke = outlineStroke(segment.outline, m_scheme);
  if (stroke.width <= 0) return;
  QPen pen(stroke.colour, stroke.width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(square, kSegmentRadius, kSegmentRadius);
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

}  // namespace brelo::avbp::bench_map
