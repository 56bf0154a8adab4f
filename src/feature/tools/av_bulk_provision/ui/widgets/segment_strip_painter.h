#pragma once
// Paints one band of the bench map: a row of small rounded squares, one per
// address, filled by stage, outlined where a cell needs attention or is done,
// pulsing segments faded by the current pulse opacity.
#include <memory>
#include <optional>

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_style.h"

class QPainter;

namespace brelo::avbp::bench_map {

class SegmentStripPainter {
 public:
  using Segments = std::shared_ptr<const QList<StripSegment>>;
  // Room above and below the squares for the widest outline.
  static constexpr int kStrokeMargin = 2;

  SegmentStripPainter(Segments segments, int size, int gap, double pulseOpacity, theme::ColorScheme scheme);

  const Segments& segments() const { return m_segments; }
  int segmentCount() const { return m_segments ? int(m_segments->size()) : 0; }
  int size() const { return m_size; }
  int gap() const { return m_gap; }
  double pulseOpacity() const { return m_pulseOpacity; }
  const theme::ColorScheme& scheme() const { return m_scheme; }
  bool hasPulsing() const { return m_hasPulsing; }

  double contentWidth() const;
  // The canvas: the content's width, one segment and the stroke margins high.
  QSize canvasSize() const;

  // Every segment on a canvas whose origin is the strip's top left.
  void paint(QPainter& painter) const;
  // Only the segments that do not pulse: this part stays the same between
  // pulse ticks and can be kept.
  void paintSteady(QPainter& painter) const;
  // Only the pulsing segments, at the current opacity; `firstX`..`lastX`
  // limits them to what is visible.
  void paintPulsing(QPainter& painter, double firstX = -1e9, double lastX = 1e9) const;

  // A new painter repaints when the segment list is another object, or the
  // size, gap, pulse opacity or scheme differ.
  bool shouldRepaint(const SegmentStripPainter& old) const;
  // Whether the kept steady part of `old` still serves (opacity aside).
  bool sameSteadyPart(const SegmentStripPainter& old) const;

  // The segment whose square holds canvas x, none on a gap or past the end.
  std::optional<int> segmentAt(double x) const;

  // One segment's square alone: its fill at `opacity`, its outline whole.
  void paintSegment(QPainter& painter, int index, const StripSegment& segment, double opacity) const;
  void paintSegmentFill(QPainter& painter, const QRectF& square, const StripSegment& segment, double opacity) const;
  void paintSegmentOutline(QPainter& painter, const QRectF& square, const StripSegment& segment) const;
  QRectF squareAt(int index) const;

 private:

  Segments m_segments;
  int m_size;
  int m_gap;
  double m_pulseOpacity;
  theme::ColorScheme m_scheme;
  bool m_hasPulsing = false;
};

// The pulsing segments of a strip drawn once at full strength: a tick then
// stamps each fill at its opacity and the outline over it, instead of
// tracing rounded squares anew every frame.
class PulseSprites {
 public:
  void build(const SegmentStripPainter& painter, qreal devicePixelRatio);
  void paint(QPainter& painter, double opacity, double firstX, double lastX) const;
  bool isEmpty() const { return m_sprites.isEmpty(); }

 private:
  struct Sprite {
    QPointF at;
    QImage fill;
    QImage outline;  // null without an outline
  };
  QList<Sprite> m_sprites;
  int m_size = 0;
};

}  // namespace brelo::avbp::bench_map
