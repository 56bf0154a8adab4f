#pragma once
// The bench subnet map: the legend, the bench automation's phase badge, the
// time of the last reachability scan and up to three bands of squares (the
// factory addresses, the encoder pool and the decoder pool), one square per
// address, coloured by stage. Cells where something happens now pulse: the
// strips repaint on the pulse's ticks, the map is not rebuilt for them.
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/segment_strip_painter.h"

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace brelo::avbp {

namespace bench_map {

class Legend;
class LivePhaseBanner;
class Band;

// The visible part of a band's strip: scrolled by a horizontal drag or a
// horizontal wheel, a tap selects the segment under it.
class BandStrip : public QWidget {
  Q_OBJECT
 public:
  explicit BandStrip(Band* band);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // How often the steady part was drawn afresh (tests watch the cache).
  int steadyRenders() const { return m_steadyRenders; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ensureSteady(const SegmentStripPainter& painter);

  Band* m_band;
  QImage m_steady;
  PulseSprites m_pulseSprites;
  std::optional<SegmentStripPainter> m_steadyFor;
  int m_steadyRenders = 0;
  std::optional<double> m_pressX;
  double m_lastDragX = 0;
  bool m_dragging = false;
};

// One band: its label (and "swipe →" when the strip is wider than the band),
// the strip, and the row of the selected cell.
class Band : public QWidget {
  Q_OBJECT
 public:
  using PulseOpacity = std::function<double()>;
  static constexpr int kHeaderGap = 4;
  static constexpr int kStripExtra = 4;
  static constexpr int kWheelStep = 48;

  Band(QString label, QList<BenchMapCell> cells, theme::ColorScheme scheme, QVariantAnimation* repaint,
       PulseOpacity pulseOpacity, bool isPool, bool narrow, QWidget* parent = nullptr);

  // A new cell list (and label, pulse controller, layout): the scroll offset
  // survives, lowered to the new largest offset; a selection past the new
  // end is cleared.
  void setCells(QString label, QList<BenchMapCell> cells, QVariantAnimation* repaint, bool narrow);

  QString label() const { return m_label; }
  const QList<BenchMapCell>& cells() const { return m_cells; }
  bool isPool() const { return m_isPool; }
  bool isNarrow() const { return m_narrow; }
  int segmentSize() const { return bench_map::segmentSize(m_isPool, m_narrow); }
  int gap() const { return segmentGap(m_isPool); }
  double contentWidth() const { return bench_map::contentWidth(int(m_cells.size()), segmentSize(), gap()); }
  double availableWidth() const;
  bool overflows() const;
  bool showsSwipeHint() const;
  double maxScrollOffset() const;
  double scrollOffset() const { return m_offset; }
  // Kept between 0 and the largest offset.
  void setScrollOffset(double offset);
  std::optional<int> selectedIndex() const { return m_selected; }
  void setSelectedIndex(std::optional<int> index);
  // The segment under strip-local x, taking the scroll offset into account.
  std::optional<int> segmentIndexAt(double stripX) const;
  // The painter for the current pulse opacity.
  SegmentStripPainter painter() const;
  BandStrip* strip() const { return m_strip; }
  QWidget* selectedRow() const { return m_selectedRow; }
  QString selectedLabel() const;

 Q_SIGNALS:
  void selectionChanged(std::optional<int> index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onTick();
  void listenTo(QVariantAnimation* repaint);
  void rebuildSegments();
  void updateHeader();
  void updateSelectedRow();
  // The offset is only ever lowered, never raised, by a change of size.
  void clampOffset();

  QString m_label;
  QList<BenchMapCell> m_cells;
  SegmentStripPainter::Segments m_segments;
  theme::ColorScheme m_scheme;
  QPointer<QVariantAnimation> m_repaint;
  PulseOpacity m_pulseOpacity;
  bool m_isPool;
  bool m_narrow;
  double m_offset = 0;
  std::optional<int> m_selected;
  std::optional<SegmentStripPainter> m_lastPainted;
  QLabel* m_title;
  QLabel* m_swipe;
  BandStrip* m_strip;
  QWidget* m_selectedRow;
  QVBoxLayout* m_selectedLayout;

  friend class BandStrip;
};

}  // namespace bench_map

class IpPoolBenchMap : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBannerGap = 6;
  static constexpr int kScanGap = 4;
  static constexpr int kBandsGap = 8;
  static constexpr int kBandGap = 6;

  explicit IpPoolBenchMap(BenchSubnetMapModel model, QWidget* parent = nullptr);
  ~IpPoolBenchMap() override;

  void setModel(BenchSubnetMapModel model);
  const BenchSubnetMapModel& model() const { return m_model; }

  // The window's size rules decide the layout unless a caller fixes them.
  void setLayoutFlags(std::optional<bench_map::LayoutFlags> flags);
  bench_map::LayoutFlags layoutFlags() const { return m_flags; }

  bench_map::Legend* legend() const { return m_legend; }
  bench_map::LivePhaseBanner* banner() const { return m_banner; }
  QLabel* scanTimeLabel() const { return m_scanTime; }
  QWidget* bands() const { return m_bands; }
  bench_map::Band* factoryBand() const { return m_factory; }
  bench_map::Band* encoderBand() const { return m_encoders; }
  bench_map::Band* decoderBand() const { return m_decoders; }
  // None until the first model with a pulsing cell.
  QVariantAnimation* pulseController() const { return m_pulse; }
  // 1.0 without a controller, else between dim and full on the curve.
  double pulseOpacity() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void syncPulseController();
  void rebuild();
  void rebuildHead();
  void syncBands();
  void watchWindow();
  void refreshFlags();

  BenchSubnetMapModel m_model;
  std::optional<bench_map::LayoutFlags> m_fixedFlags;
  bench_map::LayoutFlags m_flags;
  QPointer<QWidget> m_watchedWindow;
  QVariantAnimation* m_pulse = nullptr;
  QVBoxLayout* m_column;
  QWidget* m_head;
  QVBoxLayout* m_headLayout;
  bench_map::Legend* m_legend = nullptr;
  std::optional<bench_map::LayoutFlags> m_legendFlags;
  bench_map::LivePhaseBanner* m_banner = nullptr;
  QLabel* m_scanTime = nullptr;
  QWidget* m_bands;
  QVBoxLayout* m_bandsLayout;
  bench_map::Band* m_factory = nullptr;
  bench_map::Band* m_encoders = nullptr;
  bench_map::Band* m_decoders = nullptr;
};

}  // namespace brelo::avbp
