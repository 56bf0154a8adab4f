// The device pipeline: its summary line, the stage rail, the journey tiles
// (look, reuse, tap) and the empty hint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "feature/tools/av_bulk_provision/ui/pipeline_views_fixture.h"
#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "feature/tools/av_bulk_provision/ui/widgets/device_pipeline_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::avbp {
namespace pipeline_views_test {

namespace {

using test::countsOf;
using test::entry;
using test::journey;
using test::loopIp;
using S = DeviceJourneyStage;
using R = DeviceRole;

PipelineSnapshot snapshotOf(const ProvisionJob& job, const QList<DeviceJourneyView>& journeys,
                            std::optional<int> currentPort = std::nullopt, bool running = false, int step = 3) {
  return PipelineSnapshot::of(job, journeys, countsOf(journeys), currentPort, running, step);
}

TEST(PipelineSummaryTest, ReadsTheActiveWorkThenTheCounts) {
  const ProvisionJob planned = test::planJob();
  const ProvisionJob adHoc = test::adHocJob();
  const QList<DeviceJourneyView> example = {journey(1, R::encoder, S::verified), journey(2, R::decoder, S::failed),
                                            journey(3, R::encoder, S::planned), journey(4, R::decoder, S::planned)};
  const QList<DeviceJourneyView> allSaved = {journey(1, R::encoder, S::saved), journey(2, R::decoder, S::saved),
                                             journey(3, R::encoder, S::saved), journey(4, R::decoder, S::saved)};
  const QList<DeviceJourneyView> working5 = {journey(2, R::encoder, S::planned),
                                             journey(5, R::decoder, S::provisioning)};
  const QList<DeviceJourneyView> oneWorking = {journey(2, R::encoder, S::provisioning),
                                               journey(3, R::decoder, S::provisioned)};
  const QList<DeviceJourneyView> twoWorking = {journey(2, R::encoder, S::provisioning),
                                               journey(3, R::decoder, S::provisioning)};
  const struct {
    const char* name;
    const ProvisionJob* job;
    QList<DeviceJourneyView> journeys;
    std::optional<int> currentPort;
    bool running;
    const char* summary;
  } cases[] = {
      {"no journeys", &planned, {}, std::nullopt, false, "No ports assigned"},
      {"no journeys, ad hoc", &adHoc, {}, std::nullopt, false, "No units yet"},
      {"run on port 3", &planned, example, 3, true, "Port 3 active · 1 verified · 1 failed"},
      {"no run, current port left over", &planned, example, 3, false, "1 verified · 1 failed"},
      {"saved never listed", &planned, allSaved, std::nullopt, false, "4 planned"},
      {"saved never listed, ad hoc", &adHoc, allSaved, std::nullopt, false, "4 devices"},
      {"working journey without a current port", &planned, working5, std::nullopt, false, "Port 5 active"},
      {"running without a port or a working journey", &planned, allSaved, std::nullopt, true, "4 planned"},
      {"one unit working, ad hoc", &adHoc, oneWorking, std::nullopt, false, "Encoder #2 active · 1 provisioned"},
      {"two units working, ad hoc", &adHoc, twoWorking, 9, true, "2 units active"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pipelineSummaryFor(snapshotOf(*c.job, c.journeys, c.currentPort, c.running)),
              QString::fromUtf8(c.summary))
        << c.name;
}

TEST(PipelineSummaryTest, CountsComeFromTheStageCountsNotTheList) {
  // The controller's cached counts are what the line reads.
  const ProvisionJob job = test::planJob();
  const QList<DeviceJourneyView> journeys = {journey(1, R::encoder, S::planned)};
  DeviceJourneyStageCounts counts = countsOf(journeys);
  counts[S::provisioned] = 2;
  EXPECT_EQ(pipelineSummaryFor(PipelineSnapshot::of(job, journeys, counts, std::nullopt, false, 3)),
            QStringLiteral("2 provisioned"));
}

TEST(PipelineHintTest, EmptyBeforeThePlanStepThenByMode) {
  ProvisionJob adHocWithUnits = test::adHocJob();
  adHocWithUnits.registry.append(entry(QStringLiteral("a"), 1, R::encoder, ProvisioningStatus::provisioned));
  const ProvisionJob adHocEmpty = test::adHocJob();
  const ProvisionJob planned = test::planJob(0);
  const struct {
    const char* name;
    const ProvisionJob* job;
    int step;
    const char* hint;
  } cases[] = {
      {"setup step", &planned, 0, ""},
      {"ports step", &planned, 1, ""},
      {"plan step", &planned, 2, "Assign encoder or decoder ports to track them here."},
      {"ad hoc with units", &adHocWithUnits, 3, "Open for unit status."},
      {"ad hoc without units", &adHocEmpty, 3, "Provisioned units will show here as they land."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(emptyPipelineHint(snapshotOf(*c.job, {}, std::nullopt, false, c.step)), QString::fromUtf8(c.hint))
        << c.name;
}

TEST(PipelineStageThemeTest, StageColours) {
  EXPECT_EQ(ProvisioningStageTheme::color(S::planned), pipeline_style::kOutline);
  EXPECT_EQ(ProvisioningStageTheme::color(S::provisioning), theme::kPrimary);
  EXPECT_EQ(ProvisioningStageTheme::color(S::provisioned), QColor(0x1E, 0x88, 0xE5));
  EXPECT_EQ(ProvisioningStageTheme::color(S::verified), QColor(0x38, 0x8E, 0x3C));
  EXPECT_EQ(ProvisioningStageTheme::color(S::saved), QColor(0x15, 0x65, 0xC0));
  EXPECT_EQ(ProvisioningStageTheme::color(S::failed), theme::kError);
}

TEST(PipelinePanelTest, WithoutJourneysOnlyTheHintShows) {
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(snapshotOf(test::planJob(0), {}, std::nullopt, false, 2));
  ASSERT_TRUE(body.hintText().has_value());
  EXPECT_EQ(*body.hintText(), QStringLiteral("Assign encoder or decoder ports to track them here."));
  EXPECT_TRUE(body.tiles().isEmpty());
  EXPECT_EQ(body.rail(), nullptr);
}

TEST(PipelinePanelTest, RailShowsFiveStagesAndFailedOnlyWhenAnyFailed) {
  const ProvisionJob job = test::planJob();
  DevicePipelinePanelBody body(nullptr, false);
  body.resize(600, 500);
  body.show();
  body.showSnapshot(snapshotOf(job, {journey(1, R::encoder, S::provisioned), journey(2, R::decoder, S::provisioned),
                                     journey(3, R::encoder, S::planned)}));
  ASSERT_NE(body.rail(), nullptr);
  QStringList texts;
  for (PipelineStageChip* chip : body.rail()->visibleChips()) texts.append(chip->text());
  EXPECT_EQ(texts, (QStringList{"Planned (1)", "Working", "Provisioned (2)", "Verified", "Saved"}));
  EXPECT_FALSE(body.rail()->chip(S::failed)->isVisible());
  EXPECT_TRUE(body.rail()->chip(S::provisioned)->filled());
  EXPECT_FALSE(body.rail()->chip(S::verified)->filled());

  body.showSnapshot(snapshotOf(job, {journey(1, R::encoder, S::failed), journey(3, R::encoder, S::planned)}));
  EXPECT_TRUE(body.rail()->chip(S::failed)->isVisible());
  EXPECT_EQ(body.rail()->visibleChips().last()->text(), QStringLiteral("Failed (1)"));
  EXPECT_EQ(body.rail()->chip(S::provisioned)->text(), QStringLiteral("Provisioned"));
  EXPECT_FALSE(body.rail()->chip(S::provisioned)->filled());
  EXPECT_FALSE(body.hintText().has_value());
}

TEST(PipelinePanelTest, TileTitlesAndBadgesFollowTheMode) {
  DeviceJourneyView encoder = journey(3, R::encoder, S::planned, std::nullopt, loopIp(10));
  encoder.encoderIndex = 2;
  const DeviceJourneyView decoder = journey(4, R::decoder, S::planned, std::nullopt, loopIp(110));
  DevicePipelinePanelBody planned(nullptr, false);
  planned.showSnapshot(snapshotOf(test::planJob(), {encoder, decoder}));
  ASSERT_EQ(planned.tiles().size(), 2);
  // Encoders by their encoder number, decoders by their port.
  EXPECT_EQ(planned.tiles()[0]->title(), QStringLiteral("Encoder #2"));
  EXPECT_EQ(planned.tiles()[1]->title(), QStringLiteral("Decoder #4"));
  auto* badge = planned.tiles()[0]->findChild<QLabel*>(QStringLiteral("journeyPortBadge"));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), QStringLiteral("3"));

  DevicePipelinePanelBody adHoc(nullptr, false);
  adHoc.showSnapshot(snapshotOf(test::adHocJob(), {encoder}));
  EXPECT_EQ(adHoc.tiles()[0]->title(), QStringLiteral("Encoder #3"));
  badge = adHoc.tiles()[0]->findChild<QLabel*>(QStringLiteral("journeyPortBadge"));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), QStringLiteral("#3"));
}

TEST(PipelinePanelTest, TileLookByStageAndActivity) {
  const QColor provisioned = ProvisioningStageTheme::color(S::provisioned);
  const QColor verified = ProvisioningStageTheme::color(S::verified);
  const QColor planned = ProvisioningStageTheme::color(S::planned);
  const struct {
    const char* name;
    S stage;
    bool active;
    QColor background;
    QColor border;
  } cases[] = {
      {"active wins", S::failed, true, theme::withOpacity(theme::kPrimaryContainer, 0.5), theme::kPrimary},
      {"failed", S::failed, false, theme::withOpacity(theme::kErrorContainer, 0.45), theme::kError},
      {"verified", S::verified, false, theme::withOpacity(verified, 0.12), verified},
      {"provisioned", S::provisioned, false, theme::withOpacity(provisioned, 0.08),
       theme::withOpacity(provisioned, 0.55)},
      {"planned", S::planned, false, theme::withOpacity(pipeline_style::kSurfaceContainerHighest, 0.4),
       theme::withOpacity(planned, 0.4)},
  };
  for (const auto& c : cases) {
    const auto [bg, border] = DeviceJourneyTile::colours(c.stage, c.active);
    EXPECT_EQ(bg, c.background) << c.name;
    EXPECT_EQ(border, c.border) << c.name;
  }
}

// The port number, the address links and the error line read on the tile
// they lie on, in every stage, active or not, on the drawer's sheet and on the
// black page, and keep their hue.
TEST(PipelinePanelTest, TileTextsReadOnTheirTilesOnEverySurface) {
  const auto hue = [](const QColor& c) { return c.toHsl().hslHue(); };
  for (const R role : {R::encoder, R::decoder}) {
    for (const S stage : {S::planned, S::provisioning, S::provisioned, S::verified, S::saved, S::failed}) {
      SCOPED_TRACE(std::to_string(int(role)) + "/" + std::to_string(int(stage)));
      DeviceJourneyView j = journey(1, role, stage, loopIp(10), loopIp(10));
      j.lastError = QStringLiteral("Device not detected at 127.0.80.10");
      DevicePipelinePanelBody body(nullptr, false);
      body.showSnapshot(snapshotOf(test::planJob(), {j}));
      ASSERT_EQ(body.tiles().size(), 1);
      const DeviceJourneyTile* tile = body.tiles()[0];
      const QColor number = tile->badgeTextColour();
      auto* badge = tile->findChild<QLabel*>(QStringLiteral("journeyPortBadge"));
      ASSERT_NE(badge, nullptr);
      EXPECT_TRUE(badge->styleSheet().contains(theme::cssColour(number))) << badge->styleSheet().toStdString();
      const auto* link = tile->networkWidget()->findChild<const AvIpLink*>();
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(link->linkColour(), tile->linkColour());
      EXPECT_NEAR(hue(tile->linkColour()), hue(theme::kPrimary), 3);
      EXPECT_NEAR(hue(tile->errorColour()), hue(theme::kError), 3);
      for (const QColor& host : {pipeline_style::kLightestHost, theme::kSurface}) {
        for (const bool active : {false, true}) {
          const QColor fill = theme::composited(DeviceJourneyTile::colours(stage, active).first, host);
          const QColor badgeFill = theme::composited(DeviceJourneyTile::badgeTint(role), fill);
          EXPECT_GE(theme::contrastRatio(number, badgeFill), theme::kMinTextContrast) << number.name().toStdString();
          EXPECT_GE(theme::contrastRatio(tile->linkColour(), fill), theme::kMinTextContrast);
          EXPECT_GE(theme::contrastRatio(tile->errorColour(), fill), theme::kMinTextContrast);
        }
      }
    }
  }
}

// A counted stage chip's label and icon read on its tint, wherever the rail lies.
TEST(PipelinePanelTest, CountedChipLabelsReadOnTheirTint) {
  for (const S stage : {S::planned, S::provisioning, S::provisioned, S::verified, S::saved, S::failed}) {
    SCOPED_TRACE(int(stage));
    const QColor label = PipelineStageChip::labelColour(stage);
    for (const QColor& host : {pipeline_style::kLightestHost, theme::kSurface}) {
      const QColor fill = theme::composited(PipelineStageChip::countedFill(stage), host);
      EXPECT_GE(theme::contrastRatio(label, fill), theme::kMinTextContrast) << label.name().toStdString();
    }
  }
}

TEST(PipelinePanelTest, ActiveTileIsTheRunPortOrAWorkingAdHocUnit) {
  const QList<DeviceJourneyView> journeys = {journey(1, R::encoder, S::provisioned),
                                             journey(2, R::decoder, S::provisioning)};
  DevicePipelinePanelBody running(nullptr, false);
  running.showSnapshot(snapshotOf(test::planJob(), journeys, 1, true));
  EXPECT_TRUE(running.tiles()[0]->active());
  EXPECT_FALSE(running.tiles()[1]->active());
  EXPECT_EQ(running.tiles()[0]->border(), theme::kPrimary);
  EXPECT_TRUE(running.tiles()[0]->track()->active());

  DevicePipelinePanelBody stopped(nullptr, false);
  stopped.showSnapshot(snapshotOf(test::planJob(), journeys, 1, false));
  EXPECT_FALSE(stopped.tiles()[0]->active());

  DevicePipelinePanelBody adHoc(nullptr, false);
  adHoc.showSnapshot(snapshotOf(test::adHocJob(), journeys, 1, true));
  EXPECT_FALSE(adHoc.tiles()[0]->active());
  EXPECT_TRUE(adHoc.tiles()[1]->active());
}

TEST(PipelinePanelTest, BorderIsWiderForFinishedAndFailedTiles) {
  const struct {
    S stage;
    double width;
  } cases[] = {{S::planned, 1.0},  {S::provisioning, 1.0}, {S::provisioned, 1.0},
               {S::verified, 1.5}, {S::saved, 1.5},        {S::failed, 1.5}};
  for (const auto& c : cases) {
    DevicePipelinePanelBody body(nullptr, false);
    body.showSnapshot(snapshotOf(test::planJob(), {journey(1, R::encoder, c.stage)}));
    EXPECT_EQ(body.tiles()[0]->borderWidth(), c.width) << int(c.stage);
  }
}

TEST(PipelinePanelTest, TileStaysForTheSameKeyAndIsReplacedOnAStageChange) {
  const ProvisionJob job = test::planJob();
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(snapshotOf(job, {journey(1, R::encoder, S::planned, std::nullopt, loopIp(10)),
                                     journey(2, R::decoder, S::planned, std::nullopt, loopIp(110))}));
  const QPointer<DeviceJourneyTile> first = body.tiles()[0];
  const QPointer<DeviceJourneyTile> second = body.tiles()[1];
  // Port 1 starts: same key, so the tile stays and only turns active.
  body.showSnapshot(snapshotOf(job,
                               {journey(1, R::encoder, S::planned, std::nullopt, loopIp(10)),
                                journey(2, R::decoder, S::planned, std::nullopt, loopIp(110))},
                               1, true));
  EXPECT_EQ(body.tiles()[0], first.data());
  EXPECT_TRUE(body.tiles()[0]->active());
  // Port 1 is provisioned: a new tile; port 2 keeps its own.
  body.showSnapshot(snapshotOf(job, {journey(1, R::encoder, S::provisioned, loopIp(10), loopIp(10)),
                                     journey(2, R::decoder, S::planned, std::nullopt, loopIp(110))}));
  EXPECT_NE(body.tiles()[0], first.data());
  EXPECT_EQ(body.tiles()[0]->journey().stage, S::provisioned);
  EXPECT_EQ(body.tiles()[1], second.data());
  // The replaced tile is hidden at once and deleted from the event loop.
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  // Every journey gone (the plan cleared): back to the hint alone.
  body.showSnapshot(snapshotOf(job, {}, std::nullopt, false, 2));
  EXPECT_TRUE(body.tiles().isEmpty());
  ASSERT_NE(body.rail(), nullptr);
  EXPECT_TRUE(body.rail()->isHidden());
  EXPECT_EQ(body.hintText(), QStringLiteral("Assign encoder or decoder ports to track them here."));
}

TEST(PipelinePanelTest, TilesFollowTheListOrder) {
  const ProvisionJob job = test::planJob();
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(snapshotOf(job, {journey(1, R::encoder, S::planned), journey(2, R::decoder, S::planned)}));
  body.showSnapshot(snapshotOf(job, {journey(2, R::decoder, S::planned), journey(1, R::encoder, S::planned)}));
  ASSERT_EQ(body.tiles().size(), 2);
  EXPECT_EQ(body.tiles()[0]->journey().port, 2);
  EXPECT_EQ(body.tiles()[1]->journey().port, 1);
  body.widget()->adjustSize();
  EXPECT_LT(body.tiles()[0]->y(), body.tiles()[1]->y());
}

TEST(PipelinePanelTest, NetworkLineLinksTheShownAddress) {
  ProvisionJob job = test::planJob();
  DeviceJourneyView withMac = journey(1, R::encoder, S::provisioned, loopIp(10), loopIp(11));
  withMac.assignedMac = QStringLiteral("aa:bb:cc:00:00:01");
  const DeviceJourneyView noAddress = journey(2, R::decoder, S::planned);
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(snapshotOf(job, {withMac, noAddress}));
  EXPECT_EQ(body.tiles()[0]->networkLine(), loopIp(10) + QStringLiteral(" · aa:bb:cc:00:00:01"));
  // The address is a link to its web page, the MAC plain.
  EXPECT_EQ(pipeline_address::linkedAddresses(body.tiles()[0]->networkWidget()), QStringList{loopIp(10)});
  EXPECT_EQ(body.tiles()[1]->networkLine(), QStringLiteral("—"));
  EXPECT_TRUE(pipeline_address::linkedAddresses(body.tiles()[1]->networkWidget()).isEmpty());
}

TEST(PipelinePanelTest, NetworkLineLinksEveryAddressOfAnOtherSubtitle) {
  // A subtitle that does not start with the shown address goes through the
  // text form, which links every address in it.
  const ProvisionJob job = test::planJob();
  PipelineSnapshot s = snapshotOf(job, {journey(1, R::encoder, S::planned)});
  s.subtitles = {QStringLiteral("— via 127.0.80.10 and 127.0.80.11")};
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(s);
  EXPECT_EQ(pipeline_address::linkedAddresses(body.tiles()[0]->networkWidget()), (QStringList{loopIp(10), loopIp(11)}));
}

TEST(PipelinePanelTest, SwitchVlanRoutingEncoderShowsItsVlan) {
  ProvisionJob job = test::planJob(4, EndpointProductLine::kx755);
  job.routingMode = RoutingMode::switchBasedRouting;
  DeviceJourneyView encoder = journey(1, R::encoder, S::planned, std::nullopt, loopIp(10));
  encoder.vlan = 7;
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(snapshotOf(job, {encoder}));
  EXPECT_EQ(body.tiles()[0]->networkLine(), loopIp(10) + QStringLiteral(" → VLAN 007"));
}

TEST(PipelinePanelTest, ErrorLineShowsOnlyWithAnError) {
  DeviceJourneyView failed = journey(1, R::encoder, S::failed);
  failed.lastError = QStringLiteral("Device not detected at 127.0.80.10");
  DevicePipelinePanelBody body(nullptr, false);
  body.showSnapshot(snapshotOf(test::planJob(), {failed, journey(2, R::decoder, S::planned)}));
  EXPECT_EQ(body.tiles()[0]->errorText(), *failed.lastError);
  EXPECT_TRUE(body.tiles()[1]->errorText().isEmpty());
}

TEST(MiniStageTrackTest, DotsFillUpToTheStage) {
  const QColor off = pipeline_style::kOutlineVariant;
  MiniStageTrack provisioned(S::provisioned, false);
  EXPECT_EQ(provisioned.dotColours(),
            (QList<QColor>{ProvisioningStageTheme::color(S::planned), ProvisioningStageTheme::color(S::provisioning),
                           ProvisioningStageTheme::color(S::provisioned), off, off}));
  MiniStageTrack saved(S::saved, false);
  EXPECT_EQ(saved.dotColours().last(), ProvisioningStageTheme::color(S::saved));
  MiniStageTrack failed(S::failed, false);
  EXPECT_TRUE(failed.dotColours().isEmpty());
}

TEST(PipelinePanelTest, TapOpensTheLastRegistryEntryOfThePort) {
  ProvisionJob job = test::planJob();
  job.registry = {entry(QStringLiteral("old"), 1, R::encoder, ProvisioningStatus::failed, loopIp(10)),
                  entry(QStringLiteral("other"), 2, R::decoder, ProvisioningStatus::provisioned, loopIp(110)),
                  entry(QStringLiteral("new"), 1, R::encoder, ProvisioningStatus::provisioned, loopIp(11))};
  QWidget window;
  window.resize(500, 700);
  auto* body = new DevicePipelinePanelBody(nullptr, false, &window);
  body->setGeometry(window.rect());
  body->showSnapshot(
      snapshotOf(job, {journey(1, R::encoder, S::provisioned, loopIp(11)), journey(3, R::encoder, S::planned)}));
  window.show();
  // A port without a registry entry: nothing opens.
  QTest::mouseClick(body->tiles()[1], Qt::LeftButton);
  EXPECT_EQ(window.findChild<RegistryEntryDetailSheet*>(), nullptr);
  QTest::mouseClick(body->tiles()[0], Qt::LeftButton);
  auto* sheet = window.findChild<RegistryEntryDetailSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), QStringLiteral("Port 1"));
  ASSERT_GE(sheet->rows().size(), 5);
  EXPECT_EQ(sheet->rows()[4].value, loopIp(11));
}

}  // namespace
}  // namespace pipeline_views_test
}  // namespace brelo::avbp

namespace brelo::avbp {
namespace pipeline_views_test {

namespace {

TEST(PipelineRebuildTest, ManyNotificationsInOneTurnRebuildOnce) {
  AvBulkProvisionController controller;
  QObject owner;
  int rebuilds = 0;
  pipeline_style::rebuildOnChange(&controller, &owner, [&rebuilds] { ++rebuilds; });
  controller._notifyNow();
  controller._notifyNow();
  controller._notifyNow();
  EXPECT_EQ(rebuilds, 0);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rebuilds > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilds, 1);
  controller._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rebuilds == 2; }));
}

TEST(PipelineRebuildTest, NoRebuildAfterTheViewIsGone) {
  AvBulkProvisionController controller;
  int rebuilds = 0;
  auto* owner = new QObject;
  pipeline_style::rebuildOnChange(&controller, owner, [&rebuilds] { ++rebuilds; });
  controller._notifyNow();
  delete owner;
  // A later notification's rebuild is the marker that the event loop turned.
  QObject other;
  bool turned = false;
  pipeline_style::rebuildOnChange(&controller, &other, [&turned] { turned = true; });
  controller._notifyNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return turned; }));
  EXPECT_EQ(rebuilds, 0);
}

}  // namespace
}  // namespace pipeline_views_test
}  // namespace brelo::avbp
