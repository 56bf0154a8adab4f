#pragma once
// The pieces above the bench map's bands: the colour legend (one swatch per
// stage group, the "Working" one pulsing) and the badge of the bench
// automation's phase.
#include <QColor>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "widgets/theme.h"

class QVariantAnimation;

namespace brelo::avbp {
class BenchExpandableSection;
}

namespace brelo::avbp::bench_map {

// A swatch that fades between dim and full opacity on an ease-in-out curve,
// one sweep each way, for as long as it exists (resting while hidden).
class PulsingDot : public QWidget {
  Q_OBJECT
 public:
  PulsingDot(int size, QColor colour, QWidget* parent = nullptr);
  static constexpr double kCornerRadius = 2.0;

  QColor colour() const { return m_colour; }
  double opacity() const;
  QVariantAnimation* animation() const { return m_animation; }
  QSize sizeHint() const override { return QSize(m_size, m_size); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int m_size;
  QColor m_colour;
  QVariantAnimation* m_animation;
};

// One legend entry: a square swatch (or a pulsing one) and its label on one
// line, cut with an ellipsis when there is no room.
class LegendDot : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSwatch = 10;
  static constexpr int kNarrowSwatch = 8;
  static constexpr int kNarrowPoints = 10;
  static constexpr int kLabelGap = 6;
  static constexpr double kVerifiedBorderWidth = 1.5;

  LegendDot(QColor colour, QString label, bool pulse, bool verifiedBorder, bool narrow, QWidget* parent = nullptr);

  QColor colour() const { return m_colour; }
  QString label() const { return m_label; }
  bool pulses() const { return m_dot != nullptr; }
  bool hasVerifiedBorder() const { return m_verifiedBorder; }
  int swatchSize() const { return m_swatch; }
  PulsingDot* pulsingDot() const { return m_dot; }
  // The label as it is drawn at the current width.
  QString shownLabel() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QRect textRect() const;
  void paintDot(QPainter& painter) const;

  QColor m_colour;
  // What the dot last drew: redrawing means one blit, not text layout.
  QPixmap m_cache;
  QString m_label;
  bool m_verifiedBorder;
  int m_swatch;
  PulsingDot* m_dot = nullptr;
};

// What the legend lists, in order.
struct LegendEntry {
  BenchStage stage;
  QString label;
  bool pulse = false;
  bool verifiedBorder = false;
};
QList<LegendEntry> legendEntries();

// The legend's dots: a wrap of runs, or, narrow, a grid of two columns.
class LegendWrap : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDenseSpacing = 6;
  static constexpr int kSpacing = 10;
  static constexpr int kRunSpacing = 4;
  static constexpr int kGridColumns = 2;
  static constexpr double kGridAspect = 3.8;
  static constexpr int kGridRowSpacing = 4;
  static constexpr int kGridColumnSpacing = 8;

  LegendWrap(const theme::ColorScheme& scheme, bool dense, bool narrow, QWidget* parent = nullptr);

  const QList<LegendDot*>& dots() const { return m_dots; }
  bool isGrid() const { return m_narrow; }
  int spacing() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize gridCell(int width) const;
  void placeGrid();

  bool m_dense;
  bool m_narrow;
  QList<LegendDot*> m_dots;
};

// The legend as the map shows it: the wrap itself, or, narrow, inside a
// closed "Color legend" section.
class Legend : public QWidget {
  Q_OBJECT
 public:
  Legend(const theme::ColorScheme& scheme, bool dense, bool narrow, QWidget* parent = nullptr);

  LegendWrap* wrap() const { return m_wrap; }
  // The collapsible section in narrow layouts; null otherwise.
  BenchExpandableSection* section() const { return m_section; }

 private:
  LegendWrap* m_wrap;
  BenchExpandableSection* m_section = nullptr;
};

// A small rounded badge with the label of the bench automation's phase.
class LivePhaseBanner : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kRadius = 6;

  explicit LivePhaseBanner(const BenchLiveContext& live, QWidget* parent = nullptr);

  QColor tint() const { return m_tint; }

 private:
  QColor m_tint;
};

}  // namespace brelo::avbp::bench_map
