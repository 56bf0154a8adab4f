// The auto bench card (buttons by situation, status line, lane tracks and
// channel panel) and the sweep findings panel (subtitles, buttons, what they
// ask for and what the controller makes of it).
#include <gtest/gtest.h>

#include <stdexcept>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_auto_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_subnet_sweep_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_sweep_findings_panel.h"
#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/state_fixture.h"
#include "support/test_support.h"
#include "widgets/elided_label.h"
#include "widgets/icon_names.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::avbp {
namespace bench_auto_cards_test {

namespace bench_cards_test {

QString u(const char* text) { return QString::fromUtf8(text); }

// The wall clock the bench's settle deadlines and stall watch compare with.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-04T10:00:00"), Qt::ISODate);

AvBulkProvisionControllerOptions fixedClock() {
  AvBulkProvisionControllerOptions opts;
  opts.now = [] { return kNow; };
  return opts;
}

// A bench job of the pair line (encoder and decoder at their own factory
// addresses) on manual cabling: the one auto bench runs.
void pairBench(AvBulkProvisionController& c, bool preview) {
  c.job.portIsolationMode = PortIsolationMode::manualPhysical;
  c.job.usePortPlanTemplate = false;
  c.job.endpointProductLine = EndpointProductLine::kx861;
  c.job.dryRun = preview;
}

void channelBench(AvBulkProvisionController& c, bool preview) {
  pairBench(c, preview);
  c.job.endpointProductLine = EndpointProductLine::kx552tr;
}

struct Shown {
  QWidget window;
  explicit Shown(QWidget* card, int width = 900) {
    auto* column = new QVBoxLayout(&window);
    card->setParent(&window);
    column->addWidget(card);
    column->addStretch();
    window.resize(width, 800);
    window.show();
  }
};

TEST(Va861BenchAutoCard, TheJobIsABenchJobOfEachKind) {
  AvBulkProvisionController c;
  pairBench(c, false);
  EXPECT_TRUE(c.usesAdHocPairProvisioning());
  channelBench(c, false);
  EXPECT_TRUE(c.usesVi794MacBench());
}

TEST(Va861BenchAutoCard, ButtonsFollowTheSituation) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
    const char* main;
    bool mainEnabled;
    const char* stop;
    bool stopEnabled;
    const char* tone;
  };
  const Case cases[] = {
      {"idle", [](auto&) {}, "Start auto bench", true, "Stop", false, "neutral"},
      {"preview idle", [](auto& c) { c.job.dryRun = true; }, "Start auto (preview)", true, "Stop", false, "neutral"},
      {"active",
       [](auto& c) {
         c.benchAutoRunning = true;
         c.benchAutoPhase = BenchAutoPhase::polling;
       },
       "Start auto bench", false, "Stop", true, "active"},
      {"a wizard run", [](auto& c) { c.running = true; }, "Start auto bench", false, "Stop", false, "neutral"},
      {"a lane provisioning by hand", [](auto& c) { c._benchLanesInFlight = {DeviceRole::encoder}; },
       "Start auto bench", false, "Stop", false, "neutral"},
      {"paused", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::error; }, "Resume auto bench", true, "Dismiss", true,
       "paused"},
      {"paused while still active",
       [](auto& c) {
         c.benchAutoPhase = BenchAutoPhase::error;
         c.benchAutoRunning = true;
       },
       "Resume auto bench", false, "Stop", true, "paused"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController c(fixedClock());
    pairBench(c, false);
    k.set(c);
    auto* card = new Va861BenchAutoCard(&c);
    Shown shown(card);
    EXPECT_EQ(card->mainButton()->text(), u(k.main));
    EXPECT_EQ(card->mainButton()->isEnabled(), k.mainEnabled);
    EXPECT_EQ(card->stopButton()->text(), u(k.stop));
    EXPECT_EQ(card->stopButton()->isEnabled(), k.stopEnabled);
    EXPECT_EQ(card->tone(), u(k.tone));
  }
}

// The card's tint is its state's container role at 35 % (40 % when stuck) and
// its border the state's main colour, the outline variant while neutral; each
// lane phase tints its row with the role it names.
TEST(Va861BenchAutoCard, StatesAndLanesTakeTheirThemeRoles) {
  using bench_card_look::cardTint;
  using bench_card_look::trackFill;
  struct Case {
    const char* tone;
    bool paused, stuck, active;
    QColor fill, border;
  };
  for (const Case& k : {Case{"paused", true, true, true, theme::withOpacity(theme::kErrorContainer, 0.35), theme::kError},
                        Case{"stuck", false, true, true, theme::withOpacity(theme::kTertiaryContainer, 0.4), theme::kTertiary},
                        Case{"active", false, false, true, theme::withOpacity(theme::kPrimaryContainer, 0.35), theme::kPrimary},
                        Case{"neutral", false, false, false, theme::kPrimaryContainer, theme::kOutlineVariant}}) {
    SCOPED_TRACE(k.tone);
    const bench_card_look::CardTint tint = cardTint(k.paused, k.stuck, k.active);
    EXPECT_EQ(tint.fill.rgba(), k.fill.rgba());
    EXPECT_EQ(tint.border.rgba(), k.border.rgba());
  }
  EXPECT_EQ(trackFill(BenchRoleTrackPhase::listening), theme::kSurfaceContainerHighest);
  EXPECT_EQ(trackFill(BenchRoleTrackPhase::working), theme::kPrimaryContainer);
  EXPECT_EQ(trackFill(BenchRoleTrackPhase::cooling), theme::kTertiaryContainer);
  EXPECT_EQ(trackFill(BenchRoleTrackPhase::settling), theme::kSecondaryContainer);
  // Idle keeps a faint tint of its own, apart from every named role.
  for (BenchRoleTrackPhase other : {BenchRoleTrackPhase::listening, BenchRoleTrackPhase::working, BenchRoleTrackPhase::cooling,
                                    BenchRoleTrackPhase::settling})
    EXPECT_NE(trackFill(BenchRoleTrackPhase::idle), trackFill(other));
}

TEST(Va861BenchAutoCard, TheDescriptionLinksTheLiveFactoryAddressesOnly) {
  AvBulkProvisionController c;
  pairBench(c, false);
  const QString encoder = c.job.factoryIpFor(DeviceRole::encoder);
  const QString decoder = c.job.factoryIpFor(DeviceRole::decoder);
  auto* card = new Va861BenchAutoCard(&c);
  Shown shown(card);
  EXPECT_EQ(card->description()->plainText(), QStringLiteral("Units at factory IP ") + encoder + QStringLiteral(" \u00b7 ") + decoder);
  EXPECT_EQ(card->description()->findChildren<AvIpLink*>().size(), 2);
  c.job.dryRun = true;
  card->refresh();
  EXPECT_EQ(card->description()->plainText(), QStringLiteral("Preview \u2014 simulated encoder and decoder lanes."));
  EXPECT_TRUE(card->description()->links().isEmpty());
  channelBench(c, true);
  card->refresh();
  EXPECT_EQ(card->description()->plainText(), QStringLiteral("Preview \u2014 simulated unit queue."));
  c.job.dryRun = false;
  card->refresh();
  EXPECT_EQ(card->description()->plainText(),
            QStringLiteral("Looking for units at factory IP ") + c.job.factoryIpFor(DeviceRole::decoder));
  EXPECT_TRUE(card->channelPanel()->isVisibleTo(card));
  EXPECT_FALSE(card->tracks()->isVisibleTo(card));
}

TEST(Va861BenchAutoCard, TheStatusLineNamesThePhase) {
  const std::pair<BenchAutoPhase, const char*> phases[] = {
      {BenchAutoPhase::polling, "Watching factory IPs"},     {BenchAutoPhase::detected, "Device detected"},
      {BenchAutoPhase::partialDetect, "Device detected"},    {BenchAutoPhase::provisioning, "Provisioning"},
      {BenchAutoPhase::waitingForSwap, "Waiting for new IP"}, {BenchAutoPhase::error, "Paused \u2014 needs action"},
  };
  for (const auto& [phase, label] : phases) EXPECT_EQ(benchAutoPhaseLabel(phase), u(label));
  EXPECT_EQ(benchAutoPhaseLabel(BenchAutoPhase::idle), QStringLiteral("Stopped"));

  AvBulkProvisionController c(fixedClock());
  pairBench(c, false);
  auto* card = new Va861BenchAutoCard(&c);
  Shown shown(card);
  // Idle without a status: no line at all.
  EXPECT_FALSE(card->statusLabel()->isVisibleTo(card));
  c.benchAutoStatusLine = QStringLiteral("Stopped by installer");
  card->refresh();
  EXPECT_EQ(card->statusLabel()->text(), QStringLiteral("Stopped"));
  EXPECT_EQ(card->statusDetail()->plainText(), QStringLiteral("Stopped by installer"));
  c.benchAutoRunning = true;
  c.benchAutoPhase = BenchAutoPhase::waitingForSwap;
  c.benchAutoStatusLine = QStringLiteral("Waiting for 127.0.0.51");
  card->refresh();
  EXPECT_EQ(card->statusLabel()->text(), QStringLiteral("Waiting for new IP"));
  EXPECT_EQ(card->statusDetail()->links().size(), 1);
  EXPECT_FALSE(card->stallHint()->isVisibleTo(card));
}

TEST(Va861BenchAutoCard, FortySecondsAtANewAddressTurnTheCardToAttention) {
  AvBulkProvisionController c(fixedClock());
  pairBench(c, false);
  c.benchAutoRunning = true;
  c.benchAutoPhase = BenchAutoPhase::waitingForSwap;
  c._benchEncoderCooling = true;
  c._benchEncoderConfirmIp = QStringLiteral("127.0.0.51");
  c._benchStallSince = kNow.addSecs(-39);
  auto* card = new Va861BenchAutoCard(&c);
  Shown shown(card);
  EXPECT_EQ(card->tone(), QStringLiteral("active"));
  EXPECT_FALSE(card->stallHint()->isVisibleTo(card));
  c._benchStallSince = kNow.addSecs(-40);
  card->refresh();
  EXPECT_EQ(card->tone(), QStringLiteral("stuck"));
  EXPECT_TRUE(card->stallHint()->isVisibleTo(card));
  EXPECT_EQ(card->stallHint()->text(), QStringLiteral("Still waiting \u2014 Resume only if stuck"));
  // Paused wins over stuck: no hint, the error look.
  c.benchAutoPhase = BenchAutoPhase::error;
  card->refresh();
  EXPECT_EQ(card->tone(), QStringLiteral("paused"));
  EXPECT_FALSE(card->stallHint()->isVisibleTo(card));
}

TEST(Va861BenchAutoCard, APausedCardShowsTheErrorAndTheFailedEntryOnlyWhenThereIsOne) {
  AvBulkProvisionController c(fixedClock());
  pairBench(c, false);
  c.benchAutoPhase = BenchAutoPhase::error;
  c.benchAutoError = QStringLiteral("Unit silent at new IP (127.0.0.51)");
  auto* card = new Va861BenchAutoCard(&c);
  QStringList removed;
  card->actions().removeFailed = [&](const QString& id) { removed << id; };
  Shown shown(card);
  EXPECT_EQ(card->pausedLine()->text(), QStringLiteral("Paused. Fix if needed, then Resume."));
  EXPECT_FALSE(card->errorText()->isVisibleTo(card));  // collapsed
  // "Error details" heads a section of the card, not a boxed toggle button.
  BenchExpandableSection* section = card->errorSection();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->title(), QStringLiteral("Error details"));
  EXPECT_FALSE(section->header()->isCheckable());
  EXPECT_TRUE(section->header()->property("sectionHeader").toBool()) << "the theme's section header";
  EXPECT_TRUE(section->isAncestorOf(card->errorText()));
  section->header()->click();
  EXPECT_TRUE(section->isExpanded());
  EXPECT_TRUE(card->errorText()->isVisibleTo(card));
  EXPECT_EQ(card->errorText()->text(), QStringLiteral("Unit silent at new IP (127.0.0.51)"));
  EXPECT_FALSE(card->removeFailedButton()->isVisibleTo(card));

  DeviceRegistryEntry failed;
  failed.id = QStringLiteral("adhoc_7");
  failed.status = ProvisioningStatus::failed;
  c.job.registry << failed;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return card->removeFailedButton()->isVisibleTo(card); }));
  card->removeFailedButton()->click();
  EXPECT_EQ(removed, QStringList({QStringLiteral("adhoc_7")}));
  // Without an error text the paused card asks nothing more.
  c.benchAutoError.reset();
  card->refresh();
  EXPECT_FALSE(card->pausedLine()->isVisibleTo(card));
  EXPECT_FALSE(card->removeFailedButton()->isVisibleTo(card));
}

TEST(Va861BenchAutoCard, ClicksAskForTheirActionAndTheNoteFollowsOnlyACancelledSweep) {
  AvBulkProvisionController c(fixedClock());
  pairBench(c, false);
  auto* card = new Va861BenchAutoCard(&c);
  QStringList calls;
  bool sweepCancelled = false;
  card->actions().start = [&] {
    calls << QStringLiteral("start");
    return sweepCancelled;
  };
  card->actions().resume = [&] {
    calls << QStringLiteral("resume");
    return false;
  };
  card->actions().stop = [&] { calls << QStringLiteral("stop"); };
  card->actions().dismiss = [&] { calls << QStringLiteral("dismiss"); };
  card->actions().note = [&](const QString& text, int ms) { calls << QStringLiteral("note %1 %2").arg(text).arg(ms); };
  Shown shown(card);
  card->mainButton()->click();
  sweepCancelled = true;
  card->mainButton()->click();
  c.benchAutoPhase = BenchAutoPhase::error;
  card->refresh();
  card->mainButton()->click();
  card->stopButton()->click();
  c.benchAutoRunning = true;
  c.benchAutoPhase = BenchAutoPhase::polling;
  card->refresh();
  card->stopButton()->click();
  EXPECT_EQ(calls, QStringList({QStringLiteral("start"), QStringLiteral("start"),
                                QStringLiteral("note Scan cancelled \u2014 auto bench starting. 4000"),
                                QStringLiteral("resume"), QStringLiteral("dismiss"), QStringLiteral("stop")}));
}

// The default start reports a cancelled sweep only when one was running and
// the start ended it.
TEST(Va861BenchAutoCard, TheDefaultStartReportsNoCancelledSweepWithoutOne) {
  AvBulkProvisionController c(fixedClock());
  pairBench(c, false);
  auto* card = new Va861BenchAutoCard(&c);
  QStringList notes;
  card->actions().note = [&](const QString& text, int) { notes << text; };
  Shown shown(card);
  card->mainButton()->click();
  EXPECT_TRUE(notes.isEmpty());
}

TEST(Va861BenchAutoCard, LaneTracksFollowEachLane) {
  AvBulkProvisionController c(fixedClock());
  pairBench(c, false);
  const QString encoderIp = c.job.factoryIpFor(DeviceRole::encoder);
  auto* card = new Va861BenchAutoCard(&c);
  Shown shown(card);
  EXPECT_FALSE(card->tracks()->isVisibleTo(card));

  c.benchAutoRunning = true;
  c.benchAutoPhase = BenchAutoPhase::provisioning;
  c._benchLanesInFlight = {DeviceRole::decoder};
  card->refresh();
  ASSERT_TRUE(card->tracks()->isVisibleTo(card));
  EXPECT_EQ(card->trackTexts()[0]->plainText(), QStringLiteral("Watching ") + encoderIp);
  ASSERT_EQ(card->trackTexts()[0]->links().size(), 1);
  // An address on a lane reads on the lane's fill (the primary does not on the watching lane's grey).
  const auto readsOn = [](const AvIpLink* link, BenchRoleTrackPhase phase) {
    return theme::contrastRatio(link->linkColour(), bench_card_look::trackFill(phase)) >= theme::kMinTextContrast;
  };
  EXPECT_TRUE(readsOn(card->trackTexts()[0]->links()[0], BenchRoleTrackPhase::listening));
  EXPECT_EQ(card->trackTexts()[1]->plainText(), QStringLiteral("Provisioning\u2026"));
  // A watching lane shows a radar, a working one a network port.
  const auto glyphOf = [](ushort code) { return QString(QChar(code)); };
  EXPECT_EQ(card->trackIcons()[0]->text(), glyphOf(kIconRadar));
  EXPECT_EQ(card->trackIcons()[1]->text(), glyphOf(kIconSettingsEthernet));

  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
    const char* decoderText;
    ushort decoderGlyph;
  };
  const Case cases[] = {
      {"detected", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::detected; }, "Detected", kIconSettingsEthernet},
      {"working while waiting", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::waitingForSwap; }, "Working\u2026", kIconSettingsEthernet},
      {"cooling at a known address",
       [](auto& c) {
         c._benchLanesInFlight.clear();
         c._benchDecoderCooling = true;
         c._benchDecoderConfirmIp = QStringLiteral("127.0.0.61");
       },
       "127.0.0.61 \u00b7 waiting at new IP", kIconHourglassEmpty},
      {"cooling without an address",
       [](auto& c) {
         c._benchLanesInFlight.clear();
         c._benchDecoderCooling = true;
       },
       "Waiting for unit at its new IP", kIconHourglassEmpty},
      {"settling",
       [](auto& c) {
         c._benchLanesInFlight.clear();
         c._benchDecoderSettleUntil = kNow.addSecs(3);
       },
       "Settling before next\u2026", kIconTimelapse},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.benchAutoPhase = BenchAutoPhase::provisioning;
    c._benchLanesInFlight = {DeviceRole::decoder};
    c._benchDecoderCooling = false;
    c._benchDecoderConfirmIp.reset();
    c._benchDecoderSettleUntil.reset();
    k.set(c);
    card->refresh();
    EXPECT_EQ(card->trackTexts()[1]->plainText(), u(k.decoderText));
    EXPECT_EQ(card->trackIcons()[1]->text(), glyphOf(k.decoderGlyph));
    if (c._benchDecoderCooling && c._benchDecoderConfirmIp) {
      ASSERT_EQ(card->trackTexts()[1]->links().size(), 1);
      EXPECT_TRUE(readsOn(card->trackTexts()[1]->links()[0], BenchRoleTrackPhase::cooling)) << "the address on the purple lane";
    }
  }

  // Stopped, one lane still settling: the tracks stay until it is done.
  c.benchAutoRunning = false;
  c._benchLanesInFlight.clear();
  c._benchDecoderSettleUntil = kNow.addSecs(3);
  card->refresh();
  EXPECT_TRUE(card->tracks()->isVisibleTo(card));
  EXPECT_EQ(card->trackTexts()[0]->plainText(), QStringLiteral("Idle"));
  EXPECT_EQ(card->trackIcons()[0]->text(), glyphOf(kIconRadioButtonUnchecked));
  c._benchDecoderSettleUntil = kNow.addSecs(-1);
  card->refresh();
  EXPECT_FALSE(card->tracks()->isVisibleTo(card));
}

TEST(Va861BenchAutoCard, TheChannelPanelShowsTheHintTheScanAndTheQueue) {
  AvBulkProvisionController c(fixedClock());
  channelBench(c, false);
  auto* card = new Va861BenchAutoCard(&c);
  Shown shown(card);
  EXPECT_TRUE(card->channelHint()->isVisibleTo(card));
  EXPECT_EQ(card->channelHint()->text(),
            QStringLiteral("Start auto bench to discover channels \u2014 or queue a channel id from \u22ee if scan "
                           "misses a unit."));
  // Queued ids without a scan: only the queue line.
  c._vi794ManualChannelQueue = {QStringLiteral("0a-1b-2c-3d-4e-5f-00-00"), QStringLiteral("0a-1b-2c-3d-4e-60-00-00")};
  card->refresh();
  EXPECT_FALSE(card->channelHint()->isVisibleTo(card));
  EXPECT_FALSE(card->channelsTitle()->isVisibleTo(card));
  EXPECT_TRUE(card->manualQueue()->isVisibleTo(card));
  EXPECT_TRUE(card->manualQueue()->text().startsWith(QStringLiteral("Manual queue: ")));
  EXPECT_TRUE(card->manualQueue()->text().contains(QStringLiteral("0a-1b-2c-3d-4e-5f-00-00, 0a-1b-2c-3d-4e-60-00-00")));

  Vi794ScanCandidate decoder;
  decoder.channelId = QStringLiteral("0A-1B-2C-3D-4E-70-00-00");
  Vi794ScanCandidate encoder;
  encoder.channelId = QStringLiteral("0a-1b-2c-3d-4e-71-01-02");
  c.vi794ScanCandidates = {decoder, encoder};
  card->refresh();
  EXPECT_EQ(card->channelsTitle()->text(), QStringLiteral("Channels (2)"));
  ASSERT_EQ(card->channelChips().size(), 2);
  EXPECT_EQ(card->channelChips()[0]->text(), QStringLiteral("0A-1B-2C-3D-4E-70-00-00"));  // as reported
  EXPECT_EQ(card->channelChips()[1]->text(), QStringLiteral("0a-1b-2c-3d-4e-71-01-02"));
  // The same scan again keeps its chips.
  QLabel* const first = card->channelChips()[0];
  card->refresh();
  EXPECT_EQ(card->channelChips()[0], first);
}

// ---- sweep findings ----

IpPoolSweepEntry finding(const char* ip, SweepHostDisposition disposition) {
  IpPoolSweepEntry e;
  e.ip = QString::fromUtf8(ip);
  e.alive = disposition != SweepHostDisposition::dead;
  e.disposition = disposition;
  return e;
}

Va861DeviceIdentity identity(const char* ip, const char* mac, DeviceRole role, bool factoryMac) {
  return Va861DeviceIdentity(kx515::Va861LanSettings{QString::fromUtf8(ip), QStringLiteral("255.255.255.0"),
                                                     QString::fromUtf8(mac)},
                             role, EndpointModel::kx515, factoryMac, true);
}

TEST(SweepFindingTile, SubtitleAndButtonsByFinding) {
  AvBulkProvisionController c;
  DeviceRegistryEntry placed;
  placed.id = QStringLiteral("row_1");
  placed.assignedIp = QStringLiteral("127.0.0.33");
  DeviceRegistryEntry unplaced;
  unplaced.id = QStringLiteral("row_2");
  c.job.registry = {placed, unplaced};

  struct Case {
    const char* name;
    IpPoolSweepEntry entry;
    std::optional<QString> subtitle;
    QStringList buttons;
  };
  IpPoolSweepEntry adopt = finding("127.0.0.31", SweepHostDisposition::unregisteredVa861);
  adopt.identity = identity("127.0.0.99", "00:0b:78:00:00:09", DeviceRole::decoder, true);
  IpPoolSweepEntry adoptBlind = finding("127.0.0.31", SweepHostDisposition::unregisteredVa861);
  IpPoolSweepEntry elsewhere = finding("127.0.0.32", SweepHostDisposition::registryMacElsewhere);
  elsewhere.linkedRegistryId = QStringLiteral("row_1");
  IpPoolSweepEntry elsewhereUnplaced = elsewhere;
  elsewhereUnplaced.linkedRegistryId = QStringLiteral("row_2");
  IpPoolSweepEntry mismatch = finding("127.0.0.34", SweepHostDisposition::registryMacMismatch);
  mismatch.linkedRegistryId = QStringLiteral("row_1");
  IpPoolSweepEntry mismatchAlone = finding("127.0.0.34", SweepHostDisposition::registryMacMismatch);
  const QStringList ack = {QStringLiteral("Acknowledge")};
  const Case cases[] = {
      {"unregistered unit", adopt, QStringLiteral("Decoder \u00b7 MAC 00:0b:78:00:00:09 \u00b7 reports 127.0.0.99 \u00b7 factory MAC"),
       {QStringLiteral("Adopt Decoder"), QStringLiteral("Acknowledge")}},
      {"unregistered without identity", adoptBlind, std::nullopt, ack},
      {"MAC elsewhere", elsewhere, QStringLiteral("Registry lists 127.0.0.33 for this MAC"),
       {QStringLiteral("Update registry IP"), QStringLiteral("Acknowledge")}},
      {"MAC elsewhere, row without address", elsewhereUnplaced, std::nullopt,
       {QStringLiteral("Update registry IP"), QStringLiteral("Acknowledge")}},
      {"MAC mismatch", mismatch, QStringLiteral("Registry MAC does not match live device"),
       {QStringLiteral("Remove registry row"), QStringLiteral("Acknowledge")}},
      {"MAC mismatch without a row", mismatchAlone, QStringLiteral("Registry MAC does not match live device"), ack},
      {"foreign host", finding("127.0.0.35", SweepHostDisposition::foreignHost),
       QStringLiteral("Online \u2014 not a recognized AV unit"), ack},
      {"unreadable", finding("127.0.0.36", SweepHostDisposition::unreadable),
       QStringLiteral("Online \u2014 could not read details"), ack},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(SweepFindingTile::subtitle(c, k.entry), k.subtitle);
    EXPECT_EQ(SweepFindingTile::actionLabels(k.entry), k.buttons);
  }
}

TEST(Va861SweepFindingsPanel, ListsTheActionableHostsAndAsksForEachAction) {
  AvBulkProvisionController c;
  IpPoolSweepResult result;
  IpPoolSweepEntry adopt = finding("127.0.0.31", SweepHostDisposition::unregisteredVa861);
  adopt.identity = identity("127.0.0.31", "00:0b:78:00:00:09", DeviceRole::encoder, false);
  IpPoolSweepEntry elsewhere = finding("127.0.0.32", SweepHostDisposition::registryMacElsewhere);
  elsewhere.linkedRegistryId = QStringLiteral("row_1");
  IpPoolSweepEntry mismatch = finding("127.0.0.34", SweepHostDisposition::registryMacMismatch);
  mismatch.linkedRegistryId = QStringLiteral("row_9");
  result.entries = {finding("127.0.0.30", SweepHostDisposition::inRegistry), adopt,
                    finding("127.0.0.29", SweepHostDisposition::dead), elsewhere, mismatch,
                    finding("127.0.0.28", SweepHostDisposition::acknowledged)};
  c.poolSweepResult = result;
  auto* panel = new Va861SweepFindingsPanel(&c, result);
  QStringList calls;
  panel->actions().adopt = [&](const QString& ip) { calls << QStringLiteral("adopt ") + ip; };
  panel->actions().acknowledge = [&](const QString& ip) { calls << QStringLiteral("ack ") + ip; };
  panel->actions().reconcile = [&](const QString& ip, const QString& id) {
    calls << QStringLiteral("reconcile %1 %2").arg(ip, id);
  };
  panel->actions().removeRegistryRow = [&](const QString& id) { calls << QStringLiteral("remove ") + id; };
  Shown shown(panel);
  EXPECT_EQ(panel->title()->text(), QStringLiteral("Hosts needing action (3)"));
  ASSERT_EQ(panel->tiles().size(), 3);
  EXPECT_EQ(panel->tiles()[0]->entry().ip, QStringLiteral("127.0.0.31"));
  EXPECT_EQ(panel->tiles()[1]->entry().ip, QStringLiteral("127.0.0.32"));
  EXPECT_EQ(panel->tiles()[2]->entry().ip, QStringLiteral("127.0.0.34"));
  EXPECT_TRUE(panel->tiles()[0]->openButton()->isVisibleTo(panel));
  EXPECT_EQ(panel->tiles()[0]->openButton()->toolTip(), QStringLiteral("Open http://127.0.0.31"));
  for (SweepFindingTile* tile : panel->tiles())
    for (QPushButton* b : tile->buttons()) b->click();
  EXPECT_EQ(calls, QStringList({QStringLiteral("adopt 127.0.0.31"), QStringLiteral("ack 127.0.0.31"),
                                QStringLiteral("reconcile 127.0.0.32 row_1"), QStringLiteral("ack 127.0.0.32"),
                                QStringLiteral("remove row_9"), QStringLiteral("ack 127.0.0.34")}));

  // The same findings keep their tiles; an acknowledged host leaves the list.
  SweepFindingTile* const first = panel->tiles()[0];
  panel->setResult(result);
  EXPECT_EQ(panel->tiles()[0], first);
  result.entries[1].disposition = SweepHostDisposition::acknowledged;
  c.poolSweepResult = result;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return panel->tiles().size() == 2; }));
  EXPECT_EQ(panel->title()->text(), QStringLiteral("Hosts needing action (2)"));

  // Nothing to act on: nothing shown.
  panel->setResult(std::nullopt);
  EXPECT_FALSE(panel->title()->isVisibleTo(panel));
  EXPECT_TRUE(panel->tiles().isEmpty());
}

TEST(SweepFindingTile, TheDispositionLabelTakesItsOwnLineInANarrowWindow) {
  AvBulkProvisionController c;
  IpPoolSweepEntry e = finding("127.0.0.35", SweepHostDisposition::foreignHost);
  for (int width : {400, 1000}) {
    SCOPED_TRACE(width);
    auto* tile = new SweepFindingTile(&c, e, nullptr);
    Shown shown(tile, width);
    // Narrow: the label is below the address, not beside it.
    auto ownLine = [&] {
      QWidget* label = tile->dispositionLabel();
      return label->isVisible() &&
             label->mapTo(tile, QPoint(0, 0)).y() > tile->openButton()->mapTo(tile, QPoint(0, 0)).y() + 4;
    };
    const bool narrow = width < 420;
    EXPECT_TRUE(test::waitUntil([&] { return ownLine() == narrow && tile->dispositionLabel()->isVisible(); }));
    auto* label = qobject_cast<QLabel*>(tile->dispositionLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(narrow ? label->text() : static_cast<ElidedLabel*>(label)->fullText(), QStringLiteral("unknown host"));
  }
}

// A controller whose saves land in a store of the test's own, with the last
// sweep of a loopback bench: an unregistered encoder at .31 and a host that
// is no unit of the line at .42.
class FindingsPanelTest : public test::StoredJobTest {
 protected:
  void SetUp() override {
    StoredJobTest::SetUp();
    pairBench(c, false);
    c.job.ipPools = IpPoolConfig{QStringLiteral("127.0.0.31"), QStringLiteral("127.0.0.39"),
                                 QStringLiteral("127.0.0.41"), QStringLiteral("127.0.0.49")};
    sweep({unit(31, "00:0b:78:2c:00:31"), unit(42, "3c:22:fb:00:00:42")});
  }
  void TearDown() override {
    JobRegistry::setAfterWriteHookForTests({});
    StoredJobTest::TearDown();
  }

  static IpPoolSweepEntry unit(int octet, const char* mac) {
    IpPoolSweepEntry e;
    e.ip = QStringLiteral("127.0.0.%1").arg(octet);
    e.zone = octet < 40 ? IpPoolSweepZone::encoderPool : IpPoolSweepZone::decoderPool;
    e.alive = true;
    e.identity = Va861DeviceIdentity::fromNetworkReading(e.ip, QString::fromUtf8(mac), EndpointProductLine::kx861,
                                                         std::nullopt, QStringLiteral("255.255.255.0"), e.zone);
    return e;
  }
  void sweep(QList<IpPoolSweepEntry> entries) {
    IpPoolSweepResult r;
    r.sweptAt = kNow;
    r.entries = Va861SweepClassifier::apply(entries, c.job);
    c.poolSweepResult = r;
  }
  static QPushButton* button(SweepFindingTile* tile, const QString& text) {
    for (QPushButton* b : tile->buttons())
      if (b->text() == text) return b;
    return nullptr;
  }
  bool savedWhole() {
    const std::optional<ProvisionJob> stored = storedJob();
    return stored && *stored == JobRegistry::decodeStored(JobRegistry::encodeForStorage(c.job));
  }

  AvBulkProvisionController c{fixedClock()};
};

TEST_F(FindingsPanelTest, ItsButtonsAdoptOneHostAndAcknowledgeTheOther) {
  auto* panel = new Va861SweepFindingsPanel(&c, c.poolSweepResult);
  Shown shown(panel);
  ASSERT_EQ(panel->tiles().size(), 2);
  QPushButton* adopt = button(panel->tiles()[0], QStringLiteral("Adopt Encoder"));
  ASSERT_NE(adopt, nullptr);
  adopt->click();
  ASSERT_TRUE(test::waitUntil([&] { return panel->tiles().size() == 1; }));
  ASSERT_EQ(c.job.registry.size(), 1);
  EXPECT_EQ(c.job.registry[0].assignedIp, QStringLiteral("127.0.0.31"));
  EXPECT_EQ(c.job.registry[0].assignedMac, QStringLiteral("00:0b:78:2c:00:31"));
  EXPECT_EQ(c.job.registry[0].status, ProvisioningStatus::provisioned);
  EXPECT_EQ(c.sweepEntryForIp(QStringLiteral("127.0.0.31"))->disposition, SweepHostDisposition::inRegistry);
  EXPECT_TRUE(savedWhole());

  ASSERT_EQ(panel->tiles()[0]->entry().ip, QStringLiteral("127.0.0.42"));
  ASSERT_EQ(panel->tiles()[0]->buttons().size(), 1);
  panel->tiles()[0]->buttons()[0]->click();
  ASSERT_TRUE(test::waitUntil([&] { return panel->tiles().isEmpty(); }));
  ASSERT_EQ(c.job.acknowledgedBenchHosts.size(), 1);
  EXPECT_EQ(c.job.acknowledgedBenchHosts[0].ip, QStringLiteral("127.0.0.42"));
  EXPECT_FALSE(panel->title()->isVisibleTo(panel));
  EXPECT_FALSE(panel->errorLabel()->isVisibleTo(panel));
  EXPECT_TRUE(savedWhole());
}

TEST_F(FindingsPanelTest, WhileTheRegistryIsBusyTheButtonsAreOffAndAFailedSaveIsShown) {
  auto* panel = new Va861SweepFindingsPanel(&c, c.poolSweepResult);
  Shown shown(panel);
  c.benchAutoRunning = true;
  c.benchAutoPhase = BenchAutoPhase::polling;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return !panel->tiles()[1]->buttons()[0]->isEnabled(); }));
  for (SweepFindingTile* tile : panel->tiles())
    for (QPushButton* b : tile->buttons()) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

  // Paused on an error, the installer may act again; a save that fails
  // says so in the panel, and nothing escapes the click.
  c.benchAutoPhase = BenchAutoPhase::error;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return panel->tiles()[1]->buttons()[0]->isEnabled(); }));
  JobRegistry::setAfterWriteHookForTests([] { throw std::runtime_error("disk full"); });
  panel->tiles()[1]->buttons()[0]->click();
  ASSERT_TRUE(test::waitUntil([&] { return panel->errorLabel()->isVisibleTo(panel); }));
  EXPECT_EQ(panel->errorLabel()->text(), QStringLiteral("Acknowledge failed: disk full"));
  EXPECT_EQ(panel->tiles().size(), 1);  // the acknowledgement stands in the open job
}

TEST_F(FindingsPanelTest, TheSweepCardPlacesThePanelUnderItsResultKey) {
  c.poolSweepRevision = 4;
  const SweepCardState state = SweepCardState::of(c);
  auto* card = new IpPoolSubnetSweepCard(&c);
  Shown shown(card);
  card->showState(state, BenchSubnetMapModel{});
  auto* panel = card->findChild<Va861SweepFindingsPanel*>(QStringLiteral("sweep-findings-4"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tiles().size(), 2);
  EXPECT_EQ(panel->title()->text(), QStringLiteral("Hosts needing action (2)"));
}

}  // namespace bench_cards_test
}  // namespace bench_auto_cards_test
}  // namespace brelo::avbp
