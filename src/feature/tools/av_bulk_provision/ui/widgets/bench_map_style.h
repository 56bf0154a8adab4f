#pragma once
// How the bench map shows a cell: the fill colour and outline of each stage,
// the texts of segments and band labels, the band geometry and the pulse
// curve. Pure functions, so the map's widgets only lay out and paint.
#include <optional>

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "widgets/theme.h"

namespace brelo::avbp::bench_map {

// Colours of the map that the scheme has no role for.
inline const QColor kVerifiedFill{0x43, 0xA0, 0x47};          // green 600
inline const QColor kVerifiedOutline{0x2E, 0x7D, 0x32};       // green 800
inline const QColor kLegendVerifiedBorder{0x1B, 0x5E, 0x20};  // green 900
// Ignored addresses: a warm neutral, apart from the new ones' container
// colour and from the greys of empty and offline addresses.
inline const QColor kAcknowledgedFill{0xA1, 0x88, 0x7F};  // brown 300

// Outline kinds of a segment, weakest first.
enum class SegmentBorder { none, subtle, primary, success, error };

struct StripSegment {
  QString address;
  QColor fill;
  QString label;
  bool pulse = false;
  SegmentBorder outline = SegmentBorder::none;
  bool operator==(const StripSegment&) const = default;
};

// Band geometry.
inline constexpr int kFactorySegmentSize = 14;
inline constexpr int kPoolSegmentSize = 10;
inline constexpr int kNarrowPoolSegmentSize = 8;
inline constexpr int kFactoryGap = 2;
inline constexpr int kPoolGap = 1;
inline constexpr double kSegmentRadius = 1.0;
// A strip this much wider than its band still counts as fitting.
inline constexpr double kOverflowTolerance = 1.0;

// The pulse: one sweep each way, and the opacity range it fades through.
inline constexpr int kPulseSweepMs = 900;
inline constexpr double kPulseDim = 0.45;

QString stageName(BenchStage stage);
QColor stageColor(BenchStage stage, const theme::ColorScheme& scheme);
SegmentBorder borderFor(BenchStage stage);
// The stroke of an outline kind: width 0 for none.
struct OutlineStroke {
  double width = 0;
  QColor colour;
};
OutlineStroke outlineStroke(SegmentBorder kind, const theme::ColorScheme& scheme);

// "<ip> · <stage> · <role> · <hint>", with the parts that are present.
QString segmentLabel(const BenchMapCell& cell);
StripSegment segmentFromCell(const BenchMapCell& cell, const theme::ColorScheme& scheme);

// "Encoders .10–.59 · 3", or "Encoders .10+ · 3" when narrow; the base
// label alone without cells.
QString poolBandLabel(const QString& base, const QList<BenchMapCell>& cells, int finished, bool narrow);

int segmentSize(bool isPool, bool narrow);
int segmentGap(bool isPool);
double contentWidth(int count, int size, int gap);
bool bandOverflows(double contentWidth, double availableWidth);

// The opacity of pulsing segments for the pulse controller's value (0..1),
// on the ease-in-out curve.
double pulseOpacityAt(double controllerValue);
double easeInOut(double t);

// "Reachability from scan 09:05:03", local time.
QString scanTimeLine(const QDateTime& sweptAt);
// The accessibility label of the bands.
QString bandsAccessibleLabel(const BenchSubnetMapModel& model);

// The label of a live bench phase, and the badge tint behind it.
QString phaseLabel(BenchAutoPhase phase);
QColor phaseTint(BenchAutoPhase phase, const theme::ColorScheme& scheme);
QColor phaseTextColour(BenchAutoPhase phase, const theme::ColorScheme& scheme);

// The scheme's container roles the map uses, each with its stand-in for a
// scheme that lacks it.
QColor secondaryContainer(const theme::ColorScheme& scheme);
QColor tertiaryContainer(const theme::ColorScheme& scheme);
QColor surfaceContainerHighest(const theme::ColorScheme& scheme);
QColor outlineVariant(const theme::ColorScheme& scheme);

// The size rules of the wizard's window that the map follows: narrow below
// 420 wide; dense when narrow or when the window is lower than 700 or wider
// than high.
struct LayoutFlags {
  bool narrow = false;
  bool dense = false;
  bool operator==(const LayoutFlags&) const = default;
};
LayoutFlags layoutFlagsFor(QSize window);
LayoutFlags layoutFlagsOf(const QWidget* widget);

}  // namespace brelo::avbp::bench_map
