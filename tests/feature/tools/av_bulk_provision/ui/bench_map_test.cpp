// The bench map: stage colours and outlines, band texts and geometry, hit
// testing, scrolling, the pulse and the strip's repaint rule, the legend and
// the phase badge, in the wide, dense and narrow layouts.
#include <array>
#include <cmath>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"

#include "bench_map_fixture.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_legend.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_bench_map.h"
#include "feature/tools/av_bulk_provision/ui/widgets/segment_strip_painter.h"
#include "widgets/theme_looks.h"

namespace brelo::avbp {
namespace bench_map_test {

namespace {

using namespace bench_map;
using test::mapCell;
using test::mapCells;
using S = BenchStage;
using Z = IpPoolSweepZone;

const theme::ColorScheme& scheme() { return theme::colorScheme(); }

constexpr LayoutFlags kWide{false, false};
constexpr LayoutFlags kDense{false, true};
constexpr LayoutFlags kNarrow{true, true};

// A map of a fixed layout at a fixed width, laid out.
std::unique_ptr<IpPoolBenchMap> shownMap(BenchSubnetMapModel model, int width, LayoutFlags flags = kWide) {
  auto map = std::make_unique<IpPoolBenchMap>(std::move(model));
  map->setLayoutFlags(flags);
  map->resize(width, 400);
  map->show();
  map->layout()->activate();
  QCoreApplication::processEvents();
  return map;
}

QRgb pixelAt(QWidget* w, QPoint p) {
  QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image.pixel(p);
}

void sendWheel(QWidget* target, QPoint angle) {
  QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(target, &e);
}

TEST(BenchMapStyle, EachStageHasItsFillAndOutline) {
  struct Case {
    S stage;
    QColor fill;
    SegmentBorder border;
  };
  const theme::ColorScheme& s = scheme();
  // The theme's outline variant (itself translucent) at 35 % of its strength.
  const QColor emptyFill = theme::withOpacity(theme::kOutlineVariant, theme::kOutlineVariant.alphaF() * 0.35);
  const QList<Case> cases = {
      {S::empty, emptyFill, SegmentBorder::none},
      {S::sweepStale, emptyFill, SegmentBorder::none},
      {S::factoryOnline, s.secondary, SegmentBorder::none},
      {S::factoryDetected, s.primary, SegmentBorder::primary},
      {S::factoryProvisioning, s.primary, SegmentBorder::primary},
      {S::changing, s.tertiary, SegmentBorder::none},
      {S::provisioned, theme::withOpacity(s.primary, 0.75), SegmentBorder::subtle},
      {S::verified, QColor(0x43, 0xA0, 0x47), SegmentBorder::success},
      {S::failed, s.error, SegmentBorder::error},
      {S::errorPaused, s.errorContainer, SegmentBorder::error},
      {S::offline, s.surfaceContainerHighest, SegmentBorder::error},
      {S::conflict, s.tertiaryContainer, SegmentBorder::none},
      {S::identified, s.secondaryContainer, SegmentBorder::subtle},
      {S::acknowledged, QColor(0xA1, 0x88, 0x7F), SegmentBorder::subtle},
  };
  ASSERT_EQ(cases.size(), 14);  // every stage
  for (const Case& c : cases) {
    EXPECT_EQ(stageColor(c.stage, s).rgba(), c.fill.rgba()) << stageName(c.stage).toStdString();
    EXPECT_EQ(borderFor(c.stage), c.border) << stageName(c.stage).toStdString();
  }
  // A scheme without a tertiary colour shows working cells in the secondary one.
  theme::ColorScheme plain = s;
  plain.tertiary = QColor();
  EXPECT_EQ(stageColor(S::changing, plain), s.secondary);
  // Without container roles each takes its stand-in.
  plain = s;
  plain.secondaryContainer = plain.tertiaryContainer = plain.surfaceContainerHighest = QColor();
  EXPECT_EQ(stageColor(S::identified, plain), s.secondary);
  EXPECT_EQ(stageColor(S::conflict, plain), s.tertiary);
  EXPECT_EQ(stageColor(S::offline, plain), s.surface);
}

// Every stage the legend names has a colour of its own: drawn on the map's
// surface, no two legend swatches are close, and none fades into the surface.
TEST(BenchMapStyle, EveryLegendStageHasItsOwnColourOnTheSurface) {
  const theme::ColorScheme& s = scheme();
  const QList<std::pair<const char*, S>> legend = {
      {"Empty", S::empty},     {"Factory", S::factoryOnline}, {"Working", S::changing},   {"Done", S::provisioned},
      {"Verified", S::verified}, {"Issue", S::failed},        {"Paused", S::errorPaused}, {"New", S::identified},
      {"Conflict", S::conflict}, {"Ignored", S::acknowledged}, {"Offline", S::offline}};
  const auto onSurface = [&](const QColor& c) {
    const double a = c.alphaF();
    return std::array<double, 3>{c.redF() * a + s.surface.redF() * (1 - a), c.greenF() * a + s.surface.greenF() * (1 - a),
                                 c.blueF() * a + s.surface.blueF() * (1 - a)};
  };
  const auto distance = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
    return 255.0 * std::sqrt(std::pow(x[0] - y[0], 2) + std::pow(x[1] - y[1], 2) + std::pow(x[2] - y[2], 2));
  };
  const std::array<double, 3> surface = onSurface(s.surface);
  for (qsizetype i = 0; i < legend.size(); ++i) {
    const auto a = onSurface(stageColor(legend[i].second, s));
    // An empty address is the outline variant's faint 35 %: seen, but the
    // quietest swatch of all.
    const double fromSurface = legend[i].second == S::empty ? 24.0 : 48.0;
    EXPECT_GT(distance(a, surface), fromSurface) << legend[i].first << " against the surface";
    for (qsizetype j = i + 1; j < legend.size(); ++j)
      EXPECT_GT(distance(a, onSurface(stageColor(legend[j].second, s))), 36.0) << legend[i].first << " and " << legend[j].first;
  }
}

TEST(BenchMapStyle, OutlineStrokes) {
  const theme::ColorScheme& s = scheme();
  EXPECT_EQ(outlineStroke(SegmentBorder::none, s).width, 0);
  EXPECT_EQ(outlineStroke(SegmentBorder::subtle, s).width, 0.5);
  EXPECT_EQ(outlineStroke(SegmentBorder::subtle, s).colour.rgba(), theme::withOpacity(s.onSurface, 0.35).rgba());
  EXPECT_EQ(outlineStroke(SegmentBorder::primary, s).width, 1.0);
  EXPECT_EQ(outlineStroke(SegmentBorder::success, s).width, 1.5);
  EXPECT_EQ(outlineStroke(SegmentBorder::success, s).colour, QColor(0x2E, 0x7D, 0x32));
  EXPECT_EQ(outlineStroke(SegmentBorder::error, s).colour.rgba(), theme::withOpacity(s.error, 0.7).rgba());
}

TEST(BenchMapStyle, SegmentLabelJoinsWhatTheCellHas) {
  EXPECT_EQ(segmentLabel(mapCell(7, Z::decoderPool, S::provisioned, false, DeviceRole::decoder,
                                 QStringLiteral("decoder · provisioned"))),
            QStringLiteral("127.0.190.7 · provisioned · decoder · decoder · provisioned"));
  EXPECT_EQ(segmentLabel(mapCell(55, Z::factoryEncoder, S::factoryOnline)), QStringLiteral("127.0.190.55 · factoryOnline"));
  const StripSegment seg = segmentFromCell(mapCell(3, Z::encoderPool, S::changing, true), scheme());
  EXPECT_TRUE(seg.pulse);
  EXPECT_EQ(seg.address, QStringLiteral("127.0.190.3"));
  EXPECT_EQ(seg.outline, SegmentBorder::none);
}

TEST(BenchMapStyle, PoolBandLabels) {
  QList<BenchMapCell> cells;
  for (int octet : {59, 10, 33}) cells << mapCell(octet, Z::encoderPool);  // out of order on purpose
  EXPECT_EQ(poolBandLabel(QStringLiteral("Encoders"), cells, 3, false), QStringLiteral("Encoders .10–.59 · 3"));
  EXPECT_EQ(poolBandLabel(QStringLiteral("Encoders"), cells, 3, true), QStringLiteral("Encoders .10+ · 3"));
  EXPECT_EQ(poolBandLabel(QStringLiteral("Decoders"), {}, 0, false), QStringLiteral("Decoders"));
}

TEST(BenchMapStyle, GeometryAndOverflowTolerance) {
  EXPECT_EQ(segmentSize(false, false), 14);
  EXPECT_EQ(segmentSize(false, true), 14);
  EXPECT_EQ(segmentSize(true, false), 10);
  EXPECT_EQ(segmentSize(true, true), 8);
  EXPECT_EQ(segmentGap(false), 2);
  EXPECT_EQ(segmentGap(true), 1);
  EXPECT_EQ(contentWidth(0, 10, 1), 0);
  EXPECT_EQ(contentWidth(1, 10, 1), 10);
  EXPECT_EQ(contentWidth(3, 14, 2), 46);
  struct Case {
    double over;
    bool overflows;
  };
  for (const Case& c : {Case{-5, false}, Case{0, false}, Case{1.0, false}, Case{1.5, true}, Case{30, true}})
    EXPECT_EQ(bandOverflows(100 + c.over, 100), c.overflows) << c.over;
}

TEST(BenchMapStyle, PulseOpacityRunsFromDimToFullOnTheCurve) {
  EXPECT_DOUBLE_EQ(pulseOpacityAt(0.0), 0.45);
  EXPECT_DOUBLE_EQ(pulseOpacityAt(1.0), 1.0);
  EXPECT_NEAR(pulseOpacityAt(0.5), 0.725, 1e-6);  // the curve is symmetric
  EXPECT_LT(pulseOpacityAt(0.1), 0.45 + 0.55 * 0.1);  // slow start
  EXPECT_GT(pulseOpacityAt(0.9), 0.45 + 0.55 * 0.9);  // slow end
}

TEST(BenchMapStyle, ScanTimeIsLocalWithTwoDigitsEach) {
  const QDateTime at(QDate(2026, 12, 17), QTime(9, 5, 3), Qt::LocalTime);
  EXPECT_EQ(scanTimeLine(at), QStringLiteral("Reachability from scan 09:05:03"));
  EXPECT_EQ(scanTimeLine(at.toUTC()), QStringLiteral("Reachability from scan 09:05:03"));
}

TEST(BenchMapStyle, LayoutFlagsAtTheBreakpoints) {
  struct Case {
    QSize window;
    bool narrow;
    bool dense;
  };
  for (const Case& c : {Case{{419, 800}, true, true}, Case{{420, 800}, false, false}, Case{{400, 800}, true, true},
                        Case{{700, 700}, false, false}, Case{{600, 699}, false, true},
                        Case{{1280, 640}, false, true}, Case{{1400, 900}, false, true}}) {
    const LayoutFlags f = layoutFlagsFor(c.window);
    EXPECT_EQ(f.narrow, c.narrow) << c.window.width() << "x" << c.window.height();
    EXPECT_EQ(f.dense, c.dense) << c.window.width() << "x" << c.window.height();
  }
}

TEST(BenchMapStyle, PhaseBadgeLabelsAndTints) {
  const theme::ColorScheme& s = scheme();
  struct Case {
    BenchAutoPhase phase;
    QString label;
    QColor tint;
  };
  const QList<Case> cases = {
      {BenchAutoPhase::idle, QStringLiteral("Stopped"), s.surfaceContainerHighest},
      {BenchAutoPhase::polling, QStringLiteral("Watching factory IPs"), s.surfaceContainerHighest},
      {BenchAutoPhase::detected, QStringLiteral("Device detected"), s.primaryContainer},
      {BenchAutoPhase::partialDetect, QStringLiteral("Device detected"), s.primaryContainer},
      {BenchAutoPhase::provisioning, QStringLiteral("Provisioning"), s.primaryContainer},
      {BenchAutoPhase::waitingForSwap, QStringLiteral("Waiting for new IP"), s.tertiaryContainer},
      {BenchAutoPhase::error, QStringLiteral("Paused — needs action"), s.errorContainer},
  };
  for (const Case& c : cases) {
    BenchLiveContext live;
    live.phase = c.phase;
    const LivePhaseBanner banner(live);
    EXPECT_EQ(banner.text(), c.label);
    EXPECT_EQ(banner.tint(), c.tint) << c.label.toStdString();
  }
}

// ---- the strip painter ----

SegmentStripPainter::Segments segmentsOf(QList<StripSegment> list) {
  return std::make_shared<const QList<StripSegment>>(std::move(list));
}

TEST(SegmentStripPainterTest, ShouldRepaintOnEveryInputButOnlyThen) {
  const auto segments = segmentsOf({StripSegment{QStringLiteral("a"), Qt::red, QStringLiteral("a"), false, {}}});
  const SegmentStripPainter base(segments, 10, 1, 0.5, scheme());
  theme::ColorScheme otherScheme = scheme();
  otherScheme.primary = Qt::magenta;
  struct Case {
    const char* name;
    SegmentStripPainter next;
    bool repaint;
  };
  const QList<Case> cases = {
      {"same inputs", SegmentStripPainter(segments, 10, 1, 0.5, scheme()), false},
      {"an equal list in another object", SegmentStripPainter(segmentsOf(*segments), 10, 1, 0.5, scheme()), true},
      {"size", SegmentStripPainter(segments, 8, 1, 0.5, scheme()), true},
      {"gap", SegmentStripPainter(segments, 10, 2, 0.5, scheme()), true},
      {"pulse opacity", SegmentStripPainter(segments, 10, 1, 0.6, scheme()), true},
      {"scheme", SegmentStripPainter(segments, 10, 1, 0.5, otherScheme), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.next.shouldRepaint(base), c.repaint) << c.name;
  // Only the opacity leaves the steady part as it was.
  EXPECT_TRUE(cases[4].next.sameSteadyPart(base));
  EXPECT_FALSE(cases[1].next.sameSteadyPart(base));
}

TEST(SegmentStripPainterTest, HitTestingFindsTheSquareNotTheGap) {
  QList<StripSegment> list(5, StripSegment{QString(), Qt::red, QString(), false, {}});
  const SegmentStripPainter p(segmentsOf(list), 10, 1, 1.0, scheme());
  struct Case {
    double x;
    std::optional<int> index;
  };
  for (const Case& c : {Case{-0.5, std::nullopt}, Case{0, 0}, Case{9.9, 0}, Case{10.2, std::nullopt}, Case{11, 1},
                        Case{38, 3}, Case{43.5, std::nullopt}, Case{53.9, 4}, Case{54.5, std::nullopt}, Case{200, std::nullopt}})
    EXPECT_EQ(p.segmentAt(c.x), c.index) << c.x;
}

TEST(SegmentStripPainterTest, OnlyPulsingSegmentsFadeAndOutlinesStay) {
  const QColor fill(0x20, 0x80, 0xF0);
  const auto segments = segmentsOf({StripSegment{QString(), fill, QString(), false, SegmentBorder::none},
                                    StripSegment{QString(), fill, QString(), true, SegmentBorder::none},
                                    StripSegment{QString(), fill, QString(), true, SegmentBorder::error}});
  const SegmentStripPainter p(segments, 10, 1, 0.45, scheme());
  QImage image(p.canvasSize(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    p.paint(painter);
  }
  const int y = SegmentStripPainter::kStrokeMargin + 5;
  EXPECT_EQ(qAlpha(image.pixel(5, y)), 255);
  EXPECT_NEAR(qAlpha(image.pixel(16, y)), 0.45 * 255, 2);
  EXPECT_NEAR(qAlpha(image.pixel(27, y)), 0.45 * 255, 2);  // the middle of the pulsing square
  // Its outline is drawn at full strength whatever the pulse.
  EXPECT_GT(qAlpha(image.pixel(22, y)), qAlpha(image.pixel(16, y)));
}

// ---- the map ----

TEST(IpPoolBenchMapTest, AnEmptyModelShowsTheLegendAndNoBand) {
  BenchSubnetMapModel model;
  model.live = BenchLiveContext{};
  model.live->phase = BenchAutoPhase::polling;
  model.sweptAt = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3));
  auto map = shownMap(model, 600);
  ASSERT_TRUE(map->legend());
  EXPECT_TRUE(map->legend()->isVisible());
  ASSERT_TRUE(map->banner());
  EXPECT_EQ(map->banner()->text(), QStringLiteral("Watching factory IPs"));
  ASSERT_TRUE(map->scanTimeLabel());
  EXPECT_EQ(map->scanTimeLabel()->text(), QStringLiteral("Reachability from scan 09:05:03"));
  EXPECT_FALSE(map->factoryBand());
  EXPECT_FALSE(map->encoderBand());
  EXPECT_FALSE(map->decoderBand());
  EXPECT_EQ(map->bands()->accessibleName(),
            QStringLiteral("Bench subnet map by IP address. 0 encoders assigned, 0 decoders assigned."));

  // Without live context and scan time neither line is there.
  map->setModel(BenchSubnetMapModel{});
  EXPECT_FALSE(map->banner());
  EXPECT_FALSE(map->scanTimeLabel());
}

TEST(IpPoolBenchMapTest, BandsLabelsAndAccessibleCounts) {
  BenchSubnetMapModel model;
  model.factoryDecoderCells << mapCell(56, Z::factoryDecoder, S::factoryOnline);  // no encoder factory cell
  model.encoderPoolCells = mapCells(10, 50, Z::encoderPool);
  model.encoderPoolCells[0].stage = S::provisioned;
  model.encoderPoolCells[1].stage = S::verified;
  model.encoderPoolCells[2].stage = S::verified;
  model.encoderPoolCells[3].stage = S::failed;
  model.decoderPoolCells = mapCells(100, 4, Z::decoderPool, S::provisioned);
  auto map = shownMap(model, 900);
  ASSERT_TRUE(map->factoryBand());
  EXPECT_EQ(map->factoryBand()->label(), QStringLiteral("Factory"));
  EXPECT_EQ(map->factoryBand()->cells().size(), 1);
  EXPECT_FALSE(map->factoryBand()->isPool());
  ASSERT_TRUE(map->encoderBand());
  EXPECT_EQ(map->encoderBand()->label(), QStringLiteral("Encoders .10–.59 · 3"));
  ASSERT_TRUE(map->decoderBand());
  EXPECT_EQ(map->decoderBand()->label(), QStringLiteral("Decoders .100–.103 · 4"));
  EXPECT_EQ(map->bands()->accessibleName(),
            QStringLiteral("Bench subnet map by IP address. 3 encoders assigned, 4 decoders assigned."));
  // Top to bottom in band order.
  EXPECT_LT(map->factoryBand()->y(), map->encoderBand()->y());
  EXPECT_LT(map->encoderBand()->y(), map->decoderBand()->y());
}

TEST(IpPoolBenchMapTest, NarrowLayoutShrinksPoolSegmentsAndShortensLabels) {
  BenchSubnetMapModel model;
  model.factoryEncoderCells << mapCell(55, Z::factoryEncoder);
  model.encoderPoolCells = mapCells(10, 50, Z::encoderPool, S::verified);
  auto map = shownMap(model, 380, kNarrow);
  EXPECT_EQ(map->encoderBand()->segmentSize(), 8);
  EXPECT_EQ(map->encoderBand()->strip()->height(), 12);
  EXPECT_EQ(map->factoryBand()->segmentSize(), 14);
  EXPECT_EQ(map->encoderBand()->label(), QStringLiteral("Encoders .10+ · 50"));
  // The legend folds into a closed section.
  ASSERT_TRUE(map->legend()->section());
  EXPECT_FALSE(map->legend()->section()->isExpanded());
  EXPECT_TRUE(map->legend()->wrap()->isGrid());

  map->setLayoutFlags(kWide);
  EXPECT_EQ(map->encoderBand()->segmentSize(), 10);
  EXPECT_EQ(map->encoderBand()->label(), QStringLiteral("Encoders .10–.59 · 50"));
  EXPECT_FALSE(map->legend()->section());
}

TEST(IpPoolBenchMapTest, TheWindowSizeDecidesTheLayoutUnlessFixed) {
  QWidget window;
  window.resize(400, 800);
  auto* map = new IpPoolBenchMap(test::busyBenchModel(20, 2), &window);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(map->layoutFlags().narrow);
  window.resize(1280, 640);
  QCoreApplication::processEvents();
  EXPECT_EQ(map->layoutFlags(), kDense);
  window.resize(800, 1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(map->layoutFlags(), kWide);
}

TEST(IpPoolBenchMapTest, OverflowByExactlyOneUnitNeitherScrollsNorHints) {
  BenchSubnetMapModel model;
  model.encoderPoolCells = mapCells(1, 20, Z::encoderPool);  // 20 × 10 + 19 = 219 units
  auto map = shownMap(model, 218);
  Band* band = map->encoderBand();
  ASSERT_EQ(band->availableWidth(), 218);
  EXPECT_FALSE(band->overflows());
  EXPECT_FALSE(band->showsSwipeHint());
  sendWheel(band->strip(), QPoint(-120, 0));
  EXPECT_EQ(band->scrollOffset(), 0);

  map->resize(217, 400);
  map->layout()->activate();
  QCoreApplication::processEvents();
  ASSERT_EQ(band->availableWidth(), 217);
  EXPECT_TRUE(band->overflows());
  EXPECT_TRUE(band->isVisible());
  EXPECT_TRUE(band->showsSwipeHint());
  sendWheel(band->strip(), QPoint(-120, 0));
  EXPECT_EQ(band->scrollOffset(), 2);  // the largest offset
}

TEST(IpPoolBenchMapTest, HorizontalWheelAndDragScrollVerticalWheelDoesNot) {
  BenchSubnetMapModel model;
  model.encoderPoolCells = mapCells(1, 100, Z::encoderPool);  // 1099 units
  auto map = shownMap(model, 500);
  Band* band = map->encoderBand();
  ASSERT_DOUBLE_EQ(band->maxScrollOffset(), 599);
  sendWheel(band->strip(), QPoint(0, -120));
  EXPECT_EQ(band->scrollOffset(), 0);
  sendWheel(band->strip(), QPoint(-120, 0));
  EXPECT_EQ(band->scrollOffset(), Band::kWheelStep);
  sendWheel(band->strip(), QPoint(240, 0));
  EXPECT_EQ(band->scrollOffset(), 0);  // never below 0
  // A drag to the left moves the strip the same distance.
  QTest::mousePress(band->strip(), Qt::LeftButton, {}, QPoint(300, 5));
  QTest::mouseMove(band->strip(), QPoint(250, 5));
  QTest::mouseMove(band->strip(), QPoint(200, 5));
  QTest::mouseRelease(band->strip(), Qt::LeftButton, {}, QPoint(200, 5));
  EXPECT_EQ(band->scrollOffset(), 100);
  EXPECT_FALSE(band->selectedIndex());  // a drag selects nothing
  for (int i = 0; i < 30; ++i) sendWheel(band->strip(), QPoint(-120, 0));
  EXPECT_EQ(band->scrollOffset(), 599);  // never past the end
}

TEST(IpPoolBenchMapTest, AShorterCellListBringsTheOffsetBackAndClearsALostSelection) {
  BenchSubnetMapModel model;
  model.encoderPoolCells = mapCells(1, 100, Z::encoderPool);
  auto map = shownMap(model, 500);
  Band* band = map->encoderBand();
  band->setScrollOffset(590);
  band->setSelectedIndex(80);
  model.encoderPoolCells = mapCells(1, 60, Z::encoderPool);  // 659 units: largest offset 159
  map->setModel(model);
  EXPECT_EQ(map->encoderBand(), band);  // the band keeps its state
  EXPECT_DOUBLE_EQ(band->scrollOffset(), 159);
  EXPECT_FALSE(band->selectedIndex());
  // A longer list again does not raise the offset back.
  band->setSelectedIndex(59);
  model.encoderPoolCells = mapCells(1, 100, Z::encoderPool);
  map->setModel(model);
  EXPECT_DOUBLE_EQ(band->scrollOffset(), 159);
  EXPECT_EQ(band->selectedIndex(), 59);
  // A list of exactly the selected index's length drops it.
  model.encoderPoolCells = mapCells(1, 59, Z::encoderPool);
  map->setModel(model);
  EXPECT_FALSE(band->selectedIndex());
}

TEST(IpPoolBenchMapTest, TappingASegmentSelectsItsCellAndShowsItsRow) {
  BenchSubnetMapModel model;
  model.encoderPoolCells = mapCells(1, 100, Z::encoderPool);
  model.encoderPoolCells[45] = mapCell(46, Z::encoderPool, S::provisioned, false, DeviceRole::encoder,
                                       QStringLiteral("encoder · provisioned"));
  auto map = shownMap(model, 500);
  Band* band = map->encoderBand();
  EXPECT_FALSE(band->selectedRow()->isVisible());
  band->setScrollOffset(300);
  // x 200 + offset 300 = 500: the 46th square (45 × 11 = 495 .. 505).
  QTest::mouseClick(band->strip(), Qt::LeftButton, {}, QPoint(200, 5));
  ASSERT_EQ(band->selectedIndex(), 45);
  EXPECT_TRUE(band->selectedRow()->isVisible());
  EXPECT_EQ(band->selectedLabel(), QStringLiteral("127.0.190.46 · provisioned · encoder · encoder · provisioned"));
  QStringList rowTexts;
  for (QLabel* l : band->selectedRow()->findChildren<QLabel*>()) rowTexts << l->text();
  for (AvIpLink* l : band->selectedRow()->findChildren<AvIpLink*>()) rowTexts << l->ip();
  EXPECT_TRUE(rowTexts.contains(QStringLiteral("127.0.190.46")));
  // The gap after it selects nothing and leaves the selection.
  QTest::mouseClick(band->strip(), Qt::LeftButton, {}, QPoint(205, 5));
  EXPECT_EQ(band->selectedIndex(), 45);
  // A second tap on it clears it.
  QTest::mouseClick(band->strip(), Qt::LeftButton, {}, QPoint(201, 5));
  EXPECT_FALSE(band->selectedIndex());
  EXPECT_FALSE(band->selectedRow()->isVisible());
  // Without overflow the offset plays no part.
  BenchSubnetMapModel few;
  few.encoderPoolCells = mapCells(1, 5, Z::encoderPool);
  map->setModel(few);
  QTest::mouseClick(band->strip(), Qt::LeftButton, {}, QPoint(23, 5));
  EXPECT_EQ(band->selectedIndex(), 2);
}

TEST(IpPoolBenchMapTest, NoPulsingCellNoAnimationAndFullColour) {
  BenchSubnetMapModel model;
  model.encoderPoolCells = mapCells(1, 5, Z::encoderPool, S::changing);  // working, but not flagged to pulse
  auto map = shownMap(model, 300);
  EXPECT_FALSE(map->pulseController());
  EXPECT_EQ(map->pulseOpacity(), 1.0);
  const QPoint inFirst = map->encoderBand()->strip()->mapTo(map.get(), QPoint(5, 7));
  EXPECT_EQ(qAlpha(pixelAt(map.get(), inFirst)), 255);
}

TEST(IpPoolBenchMapTest, ThePulseRunsOnlyWhileSomeCellPulsesAndFadesOnlyThoseCells) {
  BenchSubnetMapModel model;
  model.encoderPoolCells = mapCells(1, 5, Z::encoderPool, S::changing);
  model.encoderPoolCells[1].pulse = true;
  auto map = shownMap(model, 300);
  QVariantAnimation* pulse = map->pulseController();
  ASSERT_TRUE(pulse);
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Running);
  EXPECT_EQ(pulse->duration(), 1800);  // 900 ms each way
  EXPECT_EQ(pulse->loopCount(), -1);
  // At the dim end only the pulsing square fades.
  pulse->pause();
  pulse->setCurrentTime(0);
  EXPECT_DOUBLE_EQ(map->pulseOpacity(), 0.45);
  QWidget* strip = map->encoderBand()->strip();
  EXPECT_EQ(qAlpha(pixelAt(map.get(), strip->mapTo(map.get(), QPoint(5, 7)))), 255);
  EXPECT_NEAR(qAlpha(pixelAt(map.get(), strip->mapTo(map.get(), QPoint(16, 7)))), 0.45 * 255, 3);
  pulse->setCurrentTime(900);
  EXPECT_DOUBLE_EQ(map->pulseOpacity(), 1.0);
  EXPECT_EQ(qAlpha(pixelAt(map.get(), strip->mapTo(map.get(), QPoint(16, 7)))), 255);
  pulse->resume();

  // No pulsing cell: the same controller stops and rests at its start.
  model.encoderPoolCells[1].pulse = false;
  map->setModel(model);
  EXPECT_EQ(map->pulseController(), pulse);
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(pulse->currentTime(), 0);
  // A later pulsing model starts it again.
  model.decoderPoolCells << mapCell(30, Z::decoderPool, S::changing, true);
  map->setModel(model);
  EXPECT_EQ(map->pulseController(), pulse);
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Running);
  ASSERT_TRUE(map->decoderBand());
}

TEST(IpPoolBenchMapTest, APulsingCellKeepsItsOutlineWhileItsFillFades) {
  BenchSubnetMapModel model;
  model.encoderPoolCells << mapCell(1, Z::encoderPool, S::errorPaused, true);
  auto map = shownMap(model, 300);
  map->pulseController()->pause();
  map->pulseController()->setCurrentTime(0);
  QWidget* strip = map->encoderBand()->strip();
  const QRgb centre = pixelAt(map.get(), strip->mapTo(map.get(), QPoint(5, 7)));
  const QRgb edge = pixelAt(map.get(), strip->mapTo(map.get(), QPoint(5, 2)));  // the top stroke
  EXPECT_NEAR(qAlpha(centre), 0.45 * 255, 3);
  EXPECT_GT(qAlpha(edge), qAlpha(centre) + 40);
  // The same strip painted directly, square by square, looks the same.
  QImage direct(strip->size(), QImage::Format_ARGB32_Premultiplied);
  direct.fill(Qt::transparent);
  {
    QPainter p(&direct);
    map->encoderBand()->painter().paint(p);
  }
  QImage stamped(strip->size(), QImage::Format_ARGB32_Premultiplied);
  stamped.fill(Qt::transparent);
  strip->render(&stamped, QPoint(), QRegion(), QWidget::DrawChildren);
  for (const QPoint at : {QPoint(5, 7), QPoint(5, 2), QPoint(0, 7), QPoint(9, 11)})
    EXPECT_NEAR(qAlpha(direct.pixel(at)), qAlpha(stamped.pixel(at)), 6) << at.x() << "," << at.y();
}

TEST(IpPoolBenchMapTest, PulseTicksRepaintWithoutRedrawingTheSteadySquares) {
  BenchSubnetMapModel model = test::busyBenchModel(60, 10);
  auto map = shownMap(model, 900);
  BandStrip* strip = map->encoderBand()->strip();
  QVariantAnimation* pulse = map->pulseController();
  ASSERT_TRUE(pulse);
  pulse->pause();
  strip->repaint();
  const int drawn = strip->steadyRenders();
  ASSERT_GE(drawn, 1);
  for (int t : {100, 200, 300}) {
    pulse->setCurrentTime(t);
    strip->repaint();
  }
  EXPECT_EQ(strip->steadyRenders(), drawn);
  // Another model (a cell changed stage) draws the steady part afresh once.
  model.encoderPoolCells[0].stage = S::failed;
  map->setModel(model);
  strip->repaint();
  strip->repaint();
  EXPECT_EQ(strip->steadyRenders(), drawn + 1);
  // The same model again keeps it.
  map->setModel(model);
  strip->repaint();
  EXPECT_EQ(strip->steadyRenders(), drawn + 1);
}

// ---- the legend ----

TEST(BenchMapLegendTest, ElevenEntriesInOrderWithTheirSwatches) {
  const LegendWrap wrap(scheme(), false, false);
  const QStringList labels = {"Empty", "Factory", "Working", "Done",     "Verified", "Issue",
                              "Paused", "New",    "Conflict", "Ignored", "Offline"};
  const QList<S> stages = {S::empty,       S::factoryOnline, S::changing, S::provisioned,
                           S::verified,    S::failed,        S::errorPaused, S::identified,
                           S::conflict,    S::acknowledged,  S::offline};
  ASSERT_EQ(wrap.dots().size(), 11);
  for (int i = 0; i < 11; ++i) {
    const LegendDot* dot = wrap.dots()[i];
    EXPECT_EQ(dot->label(), labels[i]);
    EXPECT_EQ(dot->colour().rgba(), stageColor(stages[i], scheme()).rgba()) << labels[i].toStdString();
    EXPECT_EQ(dot->pulses(), labels[i] == "Working") << labels[i].toStdString();
    EXPECT_EQ(dot->hasVerifiedBorder(), labels[i] == "Verified") << labels[i].toStdString();
    EXPECT_EQ(dot->swatchSize(), 10);
  }
  ASSERT_TRUE(wrap.dots()[2]->pulsingDot());
  EXPECT_EQ(wrap.dots()[2]->pulsingDot()->animation()->duration(), 1800);
}

TEST(BenchMapLegendTest, SpacingFollowsDensityAndNarrowMakesAGrid) {
  EXPECT_EQ(LegendWrap(scheme(), true, false).spacing(), 6);
  EXPECT_EQ(LegendWrap(scheme(), false, false).spacing(), 10);

  Legend narrow(scheme(), true, true);
  ASSERT_TRUE(narrow.section());
  EXPECT_EQ(narrow.section()->title(), QStringLiteral("Color legend"));
  EXPECT_TRUE(narrow.section()->header()->text().contains(QStringLiteral("Tap to expand")));
  EXPECT_FALSE(narrow.section()->isExpanded());
  narrow.resize(360, 400);
  narrow.show();
  QTest::mouseClick(narrow.section()->header(), Qt::LeftButton);
  EXPECT_TRUE(narrow.section()->isExpanded());
  narrow.layout()->activate();
  QCoreApplication::processEvents();
  LegendWrap* grid = narrow.wrap();
  EXPECT_TRUE(grid->isGrid());
  EXPECT_EQ(grid->dots()[0]->swatchSize(), 8);
  EXPECT_EQ(grid->dots()[0]->font().pointSize(), 10);
  // Two columns, row by row: entries 0 and 1 share a row, 2 starts the next.
  EXPECT_EQ(grid->dots()[0]->y(), grid->dots()[1]->y());
  EXPECT_LT(grid->dots()[0]->x(), grid->dots()[1]->x());
  EXPECT_GT(grid->dots()[2]->y(), grid->dots()[0]->y());
  EXPECT_EQ(grid->dots()[2]->x(), grid->dots()[0]->x());
  // Cells are 3.8 times as wide as high.
  const QSize cell = grid->dots()[0]->size();
  EXPECT_NEAR(double(cell.width()) / cell.height(), 3.8, 0.15);
  // Nothing overlaps and every label fits whole.
  for (const LegendDot* d : grid->dots()) EXPECT_EQ(d->shownLabel(), d->label());
}

TEST(BenchMapLegendTest, ALabelWithoutRoomIsCutWithAnEllipsis) {
  LegendDot dot(Qt::red, QStringLiteral("Conflict"), false, false, false);
  dot.resize(dot.swatchSize() + LegendDot::kLabelGap + 20, 14);
  EXPECT_TRUE(dot.shownLabel().endsWith(QStringLiteral("…")));
  dot.resize(dot.sizeHint());
  EXPECT_EQ(dot.shownLabel(), QStringLiteral("Conflict"));
}

TEST(BenchMapLegendTest, ASwatchOfTheSurfaceColourStaysVisible) {
  // "Offline" takes the surface colour where the scheme has no container for it.
  LegendDot dot(scheme().surface, QStringLiteral("Offline"), false, false, false);
  dot.resize(dot.sizeHint());
  QImage image(dot.size(), QImage::Format_ARGB32);
  image.fill(scheme().surface);
  dot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_NE(image.pixel(0, dot.height() / 2) & 0xFFFFFF, scheme().surface.rgb() & 0xFFFFFF);
}

}  // namespace
}  // namespace bench_map_test
}  // namespace brelo::avbp
