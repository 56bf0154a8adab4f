#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_style.h"

#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"

#include <algorithm>
#include <cmath>

#include <QEasingCurve>

#include "widgets/theme_looks.h"

namespace brelo::avbp::bench_map {

namespace {

const QString kLabelSeparator = QString::fromUtf8(" · ");
const QString kRangeDash = QString::fromUtf8("–");
constexpr char kReachabilityPrefix[] = "Reachability from scan ";
constexpr char kBandsLabel[] = "Bench subnet map by IP address. ";


}  // namespace

QString stageName(BenchStage stage) {
  switch (stage) {
    case BenchStage::empty:
      return QStringLiteral("empty");
    case BenchStage::factoryOnline:
      return QStringLiteral("factoryOnline");
    case BenchStage::factoryDetected:
      return QStringLiteral("factoryDetected");
    case BenchStage::factoryProvisioning:
      return QStringLiteral("factoryProvisioning");
    case BenchStage::changing:
      return QStringLiteral("changing");
    case BenchStage::provisioned:
      return QStringLiteral("provisioned");
    case BenchStage::verified:
      return QStringLiteral("verified");
    case BenchStage::failed:
      return QStringLiteral("failed");
    case BenchStage::errorPaused:
      return QStringLiteral("errorPaused");
    case BenchStage::offline:
      return QStringLiteral("offline");
    case BenchStage::conflict:
      return QStringLiteral("conflict");
    case BenchStage::identified:
      return QStringLiteral("identified");
    case BenchStage::acknowledged:
      return QStringLiteral("acknowledged");
    case BenchStage::sweepStale:
      return QStringLiteral("sweepStale");
  }
  return QString();
}

QColor secondaryContainer(const theme::ColorScheme& scheme) {
  return scheme.secondaryContainer.isValid() ? scheme.secondaryContainer : scheme.secondary;
}
QColor tertiaryContainer(const theme::ColorScheme& scheme) {
  return scheme.tertiaryContainer.isValid() ? scheme.tertiaryContainer : scheme.tertiary;
}
QColor surfaceContainerHighest(const theme::ColorScheme& scheme) {
  return scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
}
// The scheme carries no outline roles: the theme's own outline variant.
QColor outlineVariant(const theme::ColorScheme&) { return theme::kOutlineVariant; }

QColor stageColor(BenchStage stage, const theme::ColorScheme& scheme) {
  switch (stage) {
    case BenchStage::empty:
    case BenchStage::sweepStale:
    {
      // The share applies to the role as it is drawn (itself translucent).
      const QColor variant = outlineVariant(scheme);
      return theme::withOpacity(variant, variant.alphaF() * 0.35);
    }
    case BenchStage::factoryOnline:
      return scheme.secondary;
    case BenchStage::factoryDetected:
    case BenchStage::factoryProvisioning:
      return scheme.primary;
    case BenchStage::changing:
      return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
    case BenchStage::provisioned:
      return theme::withOpacity(scheme.primary, 0.75);
    case BenchStage::verified:
      return kVerifiedFill;
    case BenchStage::failed:
      return scheme.error;
    case BenchStage::errorPaused:
      return scheme.errorContainer.isValid() ? scheme.errorContainer : scheme.error;
    case BenchStage::offline:
      return surfaceContainerHighest(scheme);
    case BenchStage::conflict:
      return tertiaryContainer(scheme);
    case BenchStage::identified:
      return secondaryContainer(scheme);
    // Told apart from new addresses, which share its outline.
    case BenchStage::acknowledged:
      return kAcknowledgedFill;
  }
  return QColor();
}

SegmentBorder borderFor(BenchStage stage) {
  switch (stage) {
    case BenchStage::offline:
    case BenchStage::failed:
    case BenchStage::errorPaused:
      return SegmentBorder::error;
    case BenchStage::verified:
      return SegmentBorder::success;
    case BenchStage::factoryDetected:
    case BenchStage::factoryProvisioning:
      return SegmentBorder::primary;
    case BenchStage::provisioned:
    case BenchStage::identified:
    case BenchStage::acknowledged:
      return SegmentBorder::subtle;
    default:
      return SegmentBorder::none;
  }
}

OutlineStroke outlineStroke(SegmentBorder kind, const theme::ColorScheme& scheme) {
  switch (kind) {
    case SegmentBorder::none:
      return {};
    case SegmentBorder::subtle:
      return {0.5, theme::withOpacity(scheme.onSurface, 0.35)};
    case SegmentBorder::primary:
      return {1.0, scheme.primary};
    case SegmentBorder::success:
      return {1.5, kVerifiedOutline};
    case SegmentBorder::error:
      return {1.0, theme::withOpacity(scheme.error, 0.7)};
  }
  return {};
}

QString segmentLabel(const BenchMapCell& cell) {
  QStringList parts{cell.ip, stageName(cell.stage)};
  if (cell.registryRole) parts << enumName(*cell.registryRole);
  if (cell.hint) parts << *cell.hint;
  return parts.join(kLabelSeparator);
}

StripSegment segmentFromCell(const BenchMapCell& cell, const theme::ColorScheme& scheme) {
  return StripSegment{cell.ip, stageColor(cell.stage, scheme), segmentLabel(cell), cell.pulse, borderFor(cell.stage)};
}

QString poolBandLabel(const QString& base, const QList<BenchMapCell>& cells, int finished, bool narrow) {
  if (cells.isEmpty()) return base;
  QList<int> octets;
  octets.reserve(cells.size());
  for (const BenchMapCell& c : cells) octets << c.lastOctet;
  std::sort(octets.begin(), octets.end());
  const QString range = narrow ? QStringLiteral(".%1+").arg(octets.first())
                               : QStringLiteral(".%1").arg(octets.first()) + kRangeDash +
                                     QStringLiteral(".%1").arg(octets.last());
  return base + QLatin1Char(' ') + range + kLabelSeparator + QString::number(finished);
}

int segmentSize(bool isPool, bool narrow) {
  if (!isPool) return kFactorySegmentSize;
  return narrow ? kNarrowPoolSegmentSize : kPoolSegmentSize;
}

int segmentGap(bool isPool) { return isPool ? kPoolGap : kFactoryGap; }

double contentWidth(int count, int size, int gap) {
  if (count <= 0) return 0;
  return double(count) * size + double(count - 1) * gap;
}

bool bandOverflows(double content, double available) { return content - available > kOverflowTolerance; }

double easeInOut(double t) {
  // The standard ease-in-out: a cubic Bézier through (0.42, 0) and (0.58, 1).
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
  }();
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double pulseOpacityAt(double controllerValue) { return kPulseDim + (1.0 - kPulseDim) * easeInOut(controllerValue); }

QString scanTimeLine(const QDateTime& sweptAt) {
  return QString::fromUtf8(kReachabilityPrefix) + sweptAt.toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

QString bandsAccessibleLabel(const BenchSubnetMapModel& model) {
  const auto finished = [](const QList<BenchMapCell>& cells) {
    return std::count_if(cells.begin(), cells.end(), [](const BenchMapCell& c) {
      return c.stage == BenchStage::provisioned || c.stage == BenchStage::verified;
    });
  };
  return QString::fromUtf8(kBandsLabel) + QString::number(finished(model.encoderPoolCells)) +
         QStringLiteral(" encoders assigned, ") + QString::number(finished(model.decoderPoolCells)) +
         QStringLiteral(" decoders assigned.");
}

QString phaseLabel(BenchAutoPhase phase) {
  switch (phase) {
    case BenchAutoPhase::idle:
      return QStringLiteral("Stopped");
    case BenchAutoPhase::polling:
      return QStringLiteral("Watching factory IPs");
    case BenchAutoPhase::detected:
    case BenchAutoPhase::partialDetect:
      return QStringLiteral("Device detected");
    case BenchAutoPhase::provisioning:
      return QStringLiteral("Provisioning");
    case BenchAutoPhase::waitingForSwap:
      return QStringLiteral("Waiting for new IP");
    case BenchAutoPhase::error:
      return QString::fromUtf8("Paused — needs action");
  }
  return QString();
}

QColor phaseTint(BenchAutoPhase phase, const theme::ColorScheme& scheme) {
  switch (phase) {
    case BenchAutoPhase::error:
      return scheme.errorContainer;
    case BenchAutoPhase::provisioning:
    case BenchAutoPhase::detected:
    case BenchAutoPhase::partialDetect:
      return scheme.primaryContainer;
    case BenchAutoPhase::waitingForSwap:
      return tertiaryContainer(scheme);
    default:
      return surfaceContainerHighest(scheme);
  }
}

QColor phaseTextColour(BenchAutoPhase phase, const theme::ColorScheme& scheme) {
  switch (phase) {
    case BenchAutoPhase::error:
      return scheme.onErrorContainer;
    case BenchAutoPhase::provisioning:
    case BenchAutoPhase::detected:
    case BenchAutoPhase::partialDetect:
      return scheme.onPrimaryContainer;
    case BenchAutoPhase::waitingForSwap:
      return scheme.onTertiaryContainer.isValid() ? scheme.onTertiaryContainer : scheme.onTertiary;
    default:
      return scheme.onSurface;
  }
}

LayoutFlags layoutFlagsFor(QSize window) {
  return {AvWizardLayout::useNarrowContent(window), AvWizardLayout::useDenseBenchMap(window)};
}

LayoutFlags layoutFlagsOf(const QWidget* widget) {
  const QWidget* top = widget ? widget->window() : nullptr;
  return top ? layoutFlagsFor(top->size()) : LayoutFlags{};
}

}  // namespace brelo::avbp::bench_map
