// The gate, isolation and review cards: the rules that enable the hand
// controls, the texts each state shows, and which action a click asks for.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_auto_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_isolation_controls_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_ledger_review_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/switch_factory_detect_card.h"
#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"
#include "support/test_support.h"
#include "widgets/spinner.h"

namespace brelo::avbp {
namespace gate_cards_test {

namespace gate_cards_test {

QString u(const char* text) { return QString::fromUtf8(text); }

// A switch-automated job on an 8-port switch whose uplink is port 8: ports
// 1, 2 and 3 are run ports (a skip entry is visited in this mode), the
// entry on the uplink is not.
void switchJob(AvBulkProvisionController& c, bool preview) {
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.switchModel = SwitchModel::kx266;
  c.job.switchIp = QStringLiteral("127.0.0.1");
  c.job.dryRun = preview;
  c.job.portCount = 8;
  c.job.criticalPorts = {8};
  c.job.portPlan = {{1, PortPlanRole::encoder, {}},
                    {2, PortPlanRole::decoder, {}},
                    {3, PortPlanRole::skip, {}},
                    {8, PortPlanRole::encoder, {}}};
}

PortLedgerEntry ledger(int port, PortLedgerStatus status) {
  PortLedgerEntry e;
  e.port = port;
  e.status = status;
  return e;
}

// Shows `card` in a window of `width` and lets its first refresh land.
struct Shown {
  QWidget window;
  Shown(QWidget* card, int width = 900) {
    auto* column = new QVBoxLayout(&window);
    card->setParent(&window);
    column->addWidget(card);
    column->addStretch();
    window.resize(width, 800);
    window.show();
  }
};

// ---- rules ----

TEST(GateRules, HandControlsFollowTheJobTheRunAndTheWatch) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
    bool canUse, canFetch;
  };
  const Case cases[] = {
      {"live and idle", [](auto&) {}, true, true},
      {"preview", [](auto& c) { c.job.dryRun = true; }, false, false},
      {"no switch address", [](auto& c) { c.job.switchIp = QStringLiteral("  "); }, false, false},
      {"manual cabling", [](auto& c) { c.job.portIsolationMode = PortIsolationMode::manualPhysical; }, false, false},
      {"isolation in flight", [](auto& c) { c.isolationBusy = true; }, false, false},
      {"watch opening", [](auto& c) { c.reviewWatchBusy = true; }, false, false},
      {"watch open", [](auto& c) { c.reviewWatchPort = 2; }, false, false},
      {"run between gates", [](auto& c) { c.running = true; }, false, false},
      {"run between gates in review",
       [](auto& c) {
         c.running = true;
         c._portReviewMode = true;
       },
       false, true},
      {"run at the detect gate",
       [](auto& c) {
         c.running = true;
         c.awaitingFactoryDetect = true;
       },
       true, true},
      {"run at the continue gate",
       [](auto& c) {
         c.running = true;
         c.awaitingPortContinue = true;
       },
       true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController c;
    switchJob(c, false);
    k.set(c);
    EXPECT_EQ(c.canUseIsolationControls(), k.canUse);
    EXPECT_EQ(c.canAttemptFetchPort(), k.canFetch);
    EXPECT_FALSE(c.canFetchFocusPort());  // no focus port yet
    c.isolationFocusPort = 1;
    EXPECT_EQ(c.canFetchFocusPort(), k.canFetch);
  }
}

TEST(GateRules, ReviewPagingClampsAndTheWatchCountsOnlyOnTheReviewedPort) {
  AvBulkProvisionController c;
  switchJob(c, true);
  c._portReviewMode = true;
  c._reviewPortIndex = 7;  // beyond the three run ports
  ASSERT_TRUE(c.portReviewEntry().has_value());
  EXPECT_EQ(c.portReviewEntry()->port, 3);
  c._reviewPortIndex = 1;
  EXPECT_TRUE(c.canNextReviewPort());
  EXPECT_TRUE(c.canPreviousReviewPort());
  // A preview may watch without a switch.
  c.job.switchIp.clear();
  EXPECT_TRUE(c.canOpenReviewPortWatch());
  c.reviewWatchPort = 1;
  EXPECT_FALSE(c.isReviewWatchingCurrent());
  EXPECT_TRUE(c.canCloseReviewPortWatch());
  c.reviewWatchPort = 2;
  EXPECT_TRUE(c.isReviewWatchingCurrent());
  EXPECT_FALSE(c.canOpenReviewPortWatch());
  c.reviewWatchBusy = true;
  EXPECT_FALSE(c.canNextReviewPort());
  EXPECT_FALSE(c.canPreviousReviewPort());
  EXPECT_FALSE(c.canCloseReviewPortWatch());
  // A live job needs its switch to watch.
  c.reviewWatchBusy = false;
  c.reviewWatchPort.reset();
  c.job.dryRun = false;
  EXPECT_FALSE(c.canOpenReviewPortWatch());
  c._portReviewMode = false;
  EXPECT_FALSE(c.canNextReviewPort());
}

TEST(GateRules, TheBenchStallCountsFromFortySecondsOfCooling) {
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-04T10:00:00"), Qt::ISODate);
  AvBulkProvisionControllerOptions opts;
  opts.now = [now] { return now; };
  struct Case {
    int waitedSeconds;
    bool running, cooling, stuck;
  };
  const Case cases[] = {{39, true, true, false}, {40, true, true, true}, {300, true, true, true},
                        {300, false, true, false}, {300, true, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.waitedSeconds);
    AvBulkProvisionController c(opts);
    c._benchStallSince = now.addSecs(-k.waitedSeconds);
    c.benchAutoRunning = k.running;
    c._benchDecoderCooling = k.cooling;
    EXPECT_EQ(c.benchStallLooksStuck(), k.stuck);
    EXPECT_EQ(c.benchStallHint().has_value(), k.stuck);
  }
  AvBulkProvisionController c(opts);
  c._benchStallSince = now.addSecs(-40);
  c.benchAutoRunning = true;
  c._benchEncoderCooling = true;
  EXPECT_EQ(c.benchStallHint(), QStringLiteral("Still waiting \u2014 Resume only if stuck"));
}

TEST(GateRules, TheLatestFailedEntryIsTheLastFailedRowOfEitherRole) {
  ProvisionJob job = ProvisionJob::create();
  EXPECT_FALSE(BenchErrorClassifier::latestFailed(job).has_value());
  auto row = [](const char* id, DeviceRole role, ProvisioningStatus status) {
    DeviceRegistryEntry e;
    e.id = QString::fromUtf8(id);
    e.role = role;
    e.status = status;
    return e;
  };
  job.registry = {row("a", DeviceRole::encoder, ProvisioningStatus::failed),
                  row("b", DeviceRole::decoder, ProvisioningStatus::failed),
                  row("c", DeviceRole::encoder, ProvisioningStatus::provisioned)};
  ASSERT_TRUE(BenchErrorClassifier::latestFailed(job).has_value());
  EXPECT_EQ(BenchErrorClassifier::latestFailed(job)->id, QStringLiteral("b"));
}

TEST(GateLabels, StatusRoleAndTimeTexts) {
  const std::pair<PortIsolationUiStatus, const char*> isolation[] = {{PortIsolationUiStatus::unknown, "Unknown"},
                                                                     {PortIsolationUiStatus::isolated, "Isolated"},
                                                                     {PortIsolationUiStatus::open, "Open"},
                                                                     {PortIsolationUiStatus::busy, "Busy"},
                                                                     {PortIsolationUiStatus::error, "Error"}};
  for (const auto& [status, text] : isolation) EXPECT_EQ(isolationStatusLabel(status), u(text));
  const std::pair<PortLedgerStatus, const char*> ledgerLabels[] = {{PortLedgerStatus::seen, "Seen"},
                                                                   {PortLedgerStatus::skipped, "Skipped"},
                                                                   {PortLedgerStatus::provisioned, "Provisioned"},
                                                                   {PortLedgerStatus::verified, "Verified"},
                                                                   {PortLedgerStatus::failed, "Failed"}};
  for (const auto& [status, text] : ledgerLabels) EXPECT_EQ(ledgerStatusLabel(status), u(text));
  EXPECT_EQ(deviceRoleOr(std::nullopt, QStringLiteral("unit")), QStringLiteral("unit"));
  EXPECT_EQ(deviceRoleOr(DeviceRole::decoder, QStringLiteral("unit")), QStringLiteral("Decoder"));
  // Single digits are padded, the clock runs to 23.
  EXPECT_EQ(shortTimestamp(QDateTime(QDate(2026, 3, 4), QTime(7, 5))), QStringLiteral("03/04 07:05"));
  EXPECT_EQ(shortTimestamp(QDateTime(QDate(2026, 11, 24), QTime(23, 59))), QStringLiteral("11/24 23:59"));
}

TEST(PortRecordStrip, SummaryAndSnapshotFollowTheRecordAndReachability) {
  EXPECT_EQ(PortRecordStrip::collapsedSummary(nullptr, true), QStringLiteral("No record for this port yet"));
  PortLedgerEntry e = ledger(4, PortLedgerStatus::provisioned);
  e.factoryMac = QStringLiteral("00:0b:78:00:00:01");
  EXPECT_EQ(PortRecordStrip::collapsedSummary(&e, std::nullopt), QStringLiteral("Last seen \u00b7 Provisioned"));
  e.assignedIp = QStringLiteral("127.0.0.40");
  EXPECT_EQ(PortRecordStrip::collapsedSummary(&e, true), QStringLiteral("Reachable \u00b7 Provisioned \u00b7 127.0.0.40"));
  EXPECT_EQ(PortRecordStrip::collapsedSummary(&e, false), QStringLiteral("Last seen \u00b7 Provisioned \u00b7 127.0.0.40"));
  // Without an assigned MAC the factory MAC shows.
  EXPECT_EQ(PortRecordStrip::ledgerSnapshot(e, false),
            QStringList({QStringLiteral("Last seen"), QStringLiteral("Status: Provisioned"),
                         QStringLiteral("Expected 127.0.0.40"), QStringLiteral("Factory MAC 00:0b:78:00:00:01")}));
  e.assignedMac = QStringLiteral("00:0b:78:aa:bb:cc");
  e.seenAt = QDateTime(QDate(2026, 1, 2), QTime(9, 3));
  EXPECT_EQ(PortRecordStrip::ledgerSnapshot(e, true),
            QStringList({QStringLiteral("Confirmed reachable"), QStringLiteral("Status: Provisioned"),
                         QStringLiteral("At 127.0.0.40"), QStringLiteral("MAC 00:0b:78:aa:bb:cc"),
                         QStringLiteral("Seen 01/02 09:03")}));

  PortRecordStrip strip;
  strip.setRecord(&e, true);
  EXPECT_FALSE(strip.expanded());
  strip.header()->click();
  EXPECT_TRUE(strip.expanded());
  EXPECT_EQ(strip.summary(), QStringLiteral("Reachable \u00b7 Provisioned \u00b7 127.0.0.40"));
}

// The strip names the address the unit is expected at: the assigned one, else
// the factory one, none for a skipped port; a blank address adds nothing.
TEST(PortRecordStrip, TheAddressShownIsTheExpectedOne) {
  struct Case {
    const char* name;
    PortLedgerStatus status;
    std::optional<QString> assigned, factory;
    const char* summary;
    const char* addressLine;  // "" when the snapshot has none
  };
  const Case cases[] = {
      {"seen at its factory address", PortLedgerStatus::seen, std::nullopt, QStringLiteral("192.168.1.11"),
       "Last seen \u00b7 Seen \u00b7 192.168.1.11", "Expected 192.168.1.11"},
      {"the assigned address before the factory one", PortLedgerStatus::provisioned, QStringLiteral(" 127.0.0.40 "),
       QStringLiteral("192.168.1.11"), "Last seen \u00b7 Provisioned \u00b7 127.0.0.40", "Expected 127.0.0.40"},
      {"skipped with an assigned address", PortLedgerStatus::skipped, QStringLiteral("127.0.0.40"),
       QStringLiteral("192.168.1.11"), "Last seen \u00b7 Skipped", ""},
      {"a blank assigned address falls back to the factory one", PortLedgerStatus::seen, QStringLiteral(" "),
       QStringLiteral("192.168.1.11"), "Last seen \u00b7 Seen \u00b7 192.168.1.11", "Expected 192.168.1.11"},
      {"blank addresses only", PortLedgerStatus::provisioned, QStringLiteral(" "), QStringLiteral(""),
       "Last seen \u00b7 Provisioned", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortLedgerEntry e = ledger(3, c.status);
    e.assignedIp = c.assigned;
    e.factoryIp = c.factory;
    EXPECT_EQ(PortRecordStrip::collapsedSummary(&e, false), u(c.summary));
    const QStringList lines = PortRecordStrip::ledgerSnapshot(e, false);
    ASSERT_GE(lines.size(), 2);
    if (*c.addressLine) {
      ASSERT_GE(lines.size(), 3);
      EXPECT_EQ(lines[2], u(c.addressLine));
    } else {
      for (const QString& line : lines) EXPECT_FALSE(line.startsWith(QStringLiteral("Expected"))) << line.toStdString();
    }
    PortRecordStrip strip;
    strip.setRecord(&e, false);
    EXPECT_EQ(strip.summary(), u(c.summary));
  }
}

// ---- factory-detect card ----

TEST(SwitchFactoryDetectCard, ShowsNothingWithoutAGatePortAndTheGateWhenOneOpens) {
  AvBulkProvisionController c;
  switchJob(c, false);
  auto* card = new SwitchFactoryDetectCard(&c);
  Shown shown(card);
  EXPECT_FALSE(card->title()->isVisibleTo(card));
  c.awaitingFactoryDetect = true;
  c.running = true;
  c.gatePort = 2;
  c.gateIndex = 2;
  c.gateTotal = 3;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return card->title()->isVisibleTo(card); }));
  EXPECT_EQ(card->title()->text(), QStringLiteral("Port 2 open \u00b7 awaiting role"));
  EXPECT_EQ(card->stepLine()->text(), QStringLiteral("Step 2 of 3"));
  EXPECT_EQ(card->statusLine()->text(), QStringLiteral("Watching factory IPs on port 2\u2026"));
  EXPECT_TRUE(card->spinner()->isVisibleTo(card));
}

TEST(SwitchFactoryDetectCard, HeaderChipAndLinesFollowTheGate) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
    const char* title;
    const char* chip;  // empty: no chip
    bool spinner;
  };
  const Case cases[] = {
      {"live detect gate", [](auto&) {}, "Port 3 open \u00b7 Encoder", "", true},
      {"manual targeting at detect", [](auto& c) { c.manualTargeting = true; }, "Port 3 open \u00b7 Encoder",
       "Manual targeting", false},
      {"continue gate",
       [](auto& c) {
         c.awaitingFactoryDetect = false;
         c.awaitingPortContinue = true;
         c.gateRole.reset();
       },
       "Port 3 \u00b7 unit", "", false},
      {"waiting at continue",
       [](auto& c) {
         c.awaitingFactoryDetect = false;
         c.awaitingPortContinue = true;
         c.manualTargeting = true;
       },
       "Port 3 \u00b7 Encoder", "Waiting", false},
      {"preview detect gate", [](auto& c) { c.job.dryRun = true; }, "Port 3 open \u00b7 Encoder", "Preview", true},
      {"preview at continue",
       [](auto& c) {
         c.job.dryRun = true;
         c.awaitingFactoryDetect = false;
         c.awaitingPortContinue = true;
       },
       "Port 3 \u00b7 Encoder", "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController c;
    switchJob(c, false);
    c.running = true;
    c.awaitingFactoryDetect = true;
    c.gatePort = 3;
    c.gateRole = DeviceRole::encoder;
    c.gateIndex = 3;
    c.gateTotal = 3;
    k.set(c);
    auto* card = new SwitchFactoryDetectCard(&c);
    Shown shown(card);
    EXPECT_EQ(card->title()->text(), u(k.title));
    EXPECT_EQ(card->stateChip()->isVisibleTo(card), *k.chip != 0);
    if (*k.chip) {
      EXPECT_EQ(card->stateChip()->text(), u(k.chip));
    }
    EXPECT_EQ(card->spinner()->isVisibleTo(card), k.spinner);
  }
}

TEST(SwitchFactoryDetectCard, ThePreviewCountdownChipTakesThePlaceOfThePreviewChip) {
  AvBulkProvisionController c;
  switchJob(c, true);
  c.running = true;
  c.awaitingFactoryDetect = true;
  c.gatePort = 1;
  c.previewAutoDeadline = c.now().addSecs(2);
  auto* card = new SwitchFactoryDetectCard(&c);
  Shown shown(card);
  const QString chip = card->stateChip()->text();
  EXPECT_TRUE(chip.startsWith(QStringLiteral("Auto "))) << chip.toStdString();
  EXPECT_TRUE(chip.endsWith(QStringLiteral("s"))) << chip.toStdString();
  c.manualTargeting = true;  // manual targeting wins over the countdown
  card->refresh();
  EXPECT_EQ(card->stateChip()->text(), QStringLiteral("Manual targeting"));
}

TEST(SwitchFactoryDetectCard, ProgressExpectationAndHintLines) {
  AvBulkProvisionController c;
  switchJob(c, false);
  c.running = true;
  c.awaitingFactoryDetect = true;
  c.gatePort = 2;
  c.gateExpectedFactoryIp = QStringLiteral("127.0.0.9");
  c.gateStatusLine = QStringLiteral("Saw nothing yet");
  c.gateWrongRoleHint = QStringLiteral("Saw Decoder at 127.0.0.10 \u2014 waiting for Encoder");
  c.job.portLedger.put(ledger(1, PortLedgerStatus::provisioned));
  c.job.portLedger.put(ledger(2, PortLedgerStatus::seen));
  auto* card = new SwitchFactoryDetectCard(&c);
  Shown shown(card);
  EXPECT_EQ(card->doneLine()->text(), QStringLiteral("1/3 ports done \u00b7 2 remaining"));
  EXPECT_EQ(card->statusLine()->text(), QStringLiteral("Saw nothing yet"));
  EXPECT_EQ(card->expectLine()->plainText(), QStringLiteral("Expect 127.0.0.9 \u00b7 Next skips vacant ports"));
  EXPECT_EQ(card->expectLine()->links().size(), 1);
  EXPECT_EQ(card->hintLine()->text(), QStringLiteral("Saw Decoder at 127.0.0.10 \u2014 waiting for Encoder"));
  EXPECT_EQ(card->record()->summary(), QStringLiteral("Last seen \u00b7 Seen"));
  c.manualTargeting = true;
  card->refresh();
  EXPECT_EQ(card->expectLine()->plainText(), QStringLiteral("Expect 127.0.0.9 \u00b7 auto-provisions; Next moves on"));
  // The continue gate expects nothing more.
  c.awaitingFactoryDetect = false;
  c.awaitingPortContinue = true;
  card->refresh();
  EXPECT_FALSE(card->expectLine()->isVisibleTo(card));
}

TEST(SwitchFactoryDetectCard, ButtonsEnableByTheGateAndAskForTheirActions) {
  AvBulkProvisionController c;
  switchJob(c, false);
  c.running = true;
  c.awaitingFactoryDetect = true;
  c.gatePort = 2;
  c.gateIndex = 1;
  c.gateTotal = 3;
  c.portIsolationStatus[2] = PortIsolationUiStatus::isolated;
  auto* card = new SwitchFactoryDetectCard(&c);
  QStringList calls;
  card->actions().previous = [&] { calls << QStringLiteral("previous"); };
  card->actions().next = [&] { calls << QStringLiteral("next"); };
  card->actions().resumeAuto = [&] { calls << QStringLiteral("resume"); };
  card->actions().isolate = [&](int port) { calls << QStringLiteral("isolate %1").arg(port); };
  card->actions().fetch = [&](int port) { calls << QStringLiteral("fetch %1").arg(port); };
  Shown shown(card);
  EXPECT_EQ(card->isolationChip()->text(), QStringLiteral("Isolated"));
  EXPECT_FALSE(card->previousButton()->isEnabled());  // the first port
  EXPECT_TRUE(card->nextButton()->isEnabled());
  EXPECT_TRUE(card->isolateButton()->isVisibleTo(card));
  EXPECT_TRUE(card->isolateButton()->isEnabled());
  EXPECT_TRUE(card->fetchButton()->isEnabled());
  EXPECT_FALSE(card->resumeButton()->isVisibleTo(card));

  QPushButton* const next = card->nextButton();
  c.gateIndex = 2;
  c.manualTargeting = true;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return card->previousButton()->isEnabled(); }));
  // Updated in place: the same buttons, never rebuilt under the pointer.
  EXPECT_EQ(card->nextButton(), next);
  EXPECT_TRUE(card->resumeButton()->isVisibleTo(card));
  card->previousButton()->click();
  card->nextButton()->click();
  card->resumeButton()->click();
  card->isolateButton()->click();
  card->fetchButton()->click();
  EXPECT_EQ(calls, QStringList({QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("resume"),
                                QStringLiteral("isolate 2"), QStringLiteral("fetch 2")}));

  // Between gates "Next port" stays enabled and the hand controls do not.
  c.awaitingFactoryDetect = false;
  card->refresh();
  EXPECT_FALSE(card->previousButton()->isEnabled());
  EXPECT_TRUE(card->nextButton()->isEnabled());
  EXPECT_FALSE(card->isolateButton()->isEnabled());
  EXPECT_FALSE(card->resumeButton()->isVisibleTo(card));
  // A preview has no switch to act on.
  c.job.dryRun = true;
  card->refresh();
  EXPECT_FALSE(card->isolateButton()->isVisibleTo(card));
  EXPECT_FALSE(card->fetchButton()->isVisibleTo(card));
}

// A throwing action is caught by the card: the click returns and the card
// keeps working.
TEST(SwitchFactoryDetectCard, AnActionThatRaisesDoesNotEscapeTheClick) {
  AvBulkProvisionController c;
  switchJob(c, false);
  c.running = true;
  c.awaitingFactoryDetect = true;
  c.gatePort = 2;
  auto* card = new SwitchFactoryDetectCard(&c);
  int calls = 0;
  card->actions().next = [&] {
    ++calls;
    throw std::runtime_error("switch gone");
  };
  Shown shown(card);
  EXPECT_NO_THROW(card->nextButton()->click());
  EXPECT_NO_THROW(card->nextButton()->click());
  EXPECT_EQ(calls, 2);
}

// ---- isolation controls ----

TEST(PortIsolationControlsCard, OnlySwitchJobsWithASwitchShowControls) {
  AvBulkProvisionController c;
  switchJob(c, false);
  c.job.switchModel.reset();
  auto* card = new PortIsolationControlsCard(&c, false);
  Shown shown(card);
  EXPECT_FALSE(card->note()->isVisibleTo(card));
  c.job.switchModel = SwitchModel::kx266;
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return card->note()->isVisibleTo(card); }));
  ASSERT_NE(card->heading(), nullptr);
  EXPECT_EQ(card->heading()->text(), QStringLiteral("Port isolation"));
  auto* embedded = new PortIsolationControlsCard(&c, true);
  Shown shownEmbedded(embedded);
  EXPECT_EQ(embedded->heading(), nullptr);
  EXPECT_TRUE(embedded->note()->isVisibleTo(embedded));
}

TEST(PortIsolationControlsCard, APreviewDisablesEverySwitchActionButResumeAuto) {
  AvBulkProvisionController c;
  switchJob(c, true);
  c.running = true;
  c.awaitingFactoryDetect = true;
  c.manualTargeting = true;
  c.isolationFocusPort = 1;
  auto* card = new PortIsolationControlsCard(&c, false);
  Shown shown(card);
  EXPECT_EQ(card->note()->text(), QStringLiteral("Preview: Isolate / Open port / Refresh are disabled (no switch ops)."));
  for (QPushButton* b : {card->isolateAllButton(), card->restoreAllButton(), card->refreshButton(),
                         card->isolateButton(), card->fetchButton()})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(card->resumeButton()->isVisibleTo(card));
  EXPECT_TRUE(card->resumeButton()->isEnabled());
}

TEST(PortIsolationControlsCard, FocusListStatusChipMessageAndActions) {
  AvBulkProvisionController c;
  switchJob(c, false);
  c.portIsolationStatus = {{1, PortIsolationUiStatus::isolated}, {2, PortIsolationUiStatus::open},
                           {7, PortIsolationUiStatus::error}};
  c.isolationFocusPort = 7;  // a working port that is not a run port
  c.isolationMessage = QStringLiteral("Port 7 isolated");
  auto* card = new PortIsolationControlsCard(&c, false);
  QStringList calls;
  card->actions().isolateAll = [&] { calls << QStringLiteral("isolateAll"); };
  card->actions().restoreAll = [&] { calls << QStringLiteral("restoreAll"); };
  card->actions().refreshStatus = [&] { calls << QStringLiteral("refresh"); };
  card->actions().setFocus = [&](int port) { calls << QStringLiteral("focus %1").arg(port); };
  card->actions().isolateFocus = [&] { calls << QStringLiteral("isolate"); };
  card->actions().fetchFocus = [&] { calls << QStringLiteral("fetch"); };
  Shown shown(card);
  EXPECT_EQ(card->note()->text(),
            QStringLiteral("Isolate parks ports off the management VLAN. Open port brings the focused port back onto "
                           "management. Navigation only changes focus."));
  QComboBox* box = card->focusBox();
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), QStringLiteral("Port 1 \u00b7 Isolated"));
  EXPECT_EQ(box->itemText(1), QStringLiteral("Port 2 \u00b7 Open"));
  EXPECT_EQ(box->itemText(2), QStringLiteral("Port 3 \u00b7 Unknown"));
  // The focus is not a run port: the list shows the first one, the chip and
  // the buttons still speak of the focus.
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(card->focusChip()->text(), QStringLiteral("Error"));
  EXPECT_TRUE(card->isolateButton()->isEnabled());
  EXPECT_TRUE(card->fetchButton()->isEnabled());
  EXPECT_FALSE(card->resumeButton()->isVisibleTo(card));
  EXPECT_EQ(card->message()->text(), QStringLiteral("Port 7 isolated"));

  for (QPushButton* b : {card->isolateAllButton(), card->restoreAllButton(), card->refreshButton(),
                         card->isolateButton(), card->fetchButton()})
    b->click();
  box->activated(2);
  EXPECT_EQ(calls, QStringList({QStringLiteral("isolateAll"), QStringLiteral("restoreAll"), QStringLiteral("refresh"),
                                QStringLiteral("isolate"), QStringLiteral("fetch"), QStringLiteral("focus 3")}));

  // The focus moves onto a run port: the same items, another selection.
  c.isolationFocusPort = 2;
  card->refresh();
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(card->focusChip()->text(), QStringLiteral("Open"));

  // While the hand isolation runs only nothing may start.
  c.isolationBusy = true;
  card->refresh();
  for (QPushButton* b : {card->isolateAllButton(), card->restoreAllButton(), card->refreshButton(),
                         card->isolateButton(), card->fetchButton()})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_FALSE(box->isEnabled());
}

TEST(PortIsolationControlsCard, AJobWithoutRunPortsHasNoFocusRow) {
  AvBulkProvisionController c;
  switchJob(c, false);
  c.job.portPlan = {{8, PortPlanRole::encoder, {}}};  // only the uplink
  auto* card = new PortIsolationControlsCard(&c, true);
  Shown shown(card);
  EXPECT_TRUE(card->isolateAllButton()->isVisibleTo(card));
  EXPECT_FALSE(card->focusRow()->isVisibleTo(card));
}

// ---- port review ----

void reviewJob(AvBulkProvisionController& c, bool preview) {
  switchJob(c, preview);
  c._portReviewMode = true;
  c._reviewPortIndex = 1;
  c.job.portLedger.put(ledger(1, PortLedgerStatus::verified));
}

TEST(PortLedgerReviewCard, HeaderChipsProgressAndTheRoleShown) {
  AvBulkProvisionController c;
  reviewJob(c, false);
  c.portIsolationStatus[2] = PortIsolationUiStatus::open;
  auto* card = new PortLedgerReviewCard(&c);
  Shown shown(card);
  // No ledger entry for port 2: the plan's role.
  EXPECT_EQ(card->title()->text(), QStringLiteral("Port 2 \u00b7 Decoder"));
  EXPECT_EQ(card->stateChip()->text(), QStringLiteral("Review"));
  EXPECT_EQ(card->isolationChip()->text(), QStringLiteral("Open"));
  EXPECT_EQ(card->progressLine()->text(), QStringLiteral("Review 2 of 3 \u00b7 1/3 done"));
  EXPECT_TRUE(card->jumpRow()->isVisibleTo(card));
  EXPECT_EQ(card->jumpBox()->currentText(), QStringLiteral("Port 2"));
  EXPECT_EQ(card->note()->text(),
            QStringLiteral("Previous/Next browse ports only. Open & watch isolates this port and scans factory IPs."));

  struct Case {
    std::optional<bool> reachable;
    const char* chip;
  };
  for (const Case& k : {Case{true, "Live"}, Case{false, "Stale"}}) {
    c._reviewProbeReachable = k.reachable;
    card->refresh();
    EXPECT_EQ(card->stateChip()->text(), u(k.chip));
    EXPECT_FALSE(card->stateChip()->marked());
  }
  // The ledger's planned role comes before the seen one, both before the plan.
  PortLedgerEntry seen = ledger(2, PortLedgerStatus::seen);
  seen.seenRole = DeviceRole::encoder;
  c.job.portLedger.put(seen);
  card->refresh();
  EXPECT_EQ(card->title()->text(), QStringLiteral("Port 2 \u00b7 Encoder"));
  seen.plannedRole = DeviceRole::decoder;
  c.job.portLedger.put(seen);
  card->refresh();
  EXPECT_EQ(card->title()->text(), QStringLiteral("Port 2 \u00b7 Decoder"));
  // A skip entry without a ledger role names no role.
  c._reviewPortIndex = 2;
  card->refresh();
  EXPECT_EQ(card->title()->text(), QStringLiteral("Port 3"));
}

TEST(PortLedgerReviewCard, OneRunPortHasNoJumpAndNoPaging) {
  AvBulkProvisionController c;
  reviewJob(c, false);
  c.job.portPlan = {{1, PortPlanRole::encoder, {}}};
  c._reviewPortIndex = 0;
  auto* card = new PortLedgerReviewCard(&c);
  Shown shown(card);
  EXPECT_EQ(card->progressLine()->text(), QStringLiteral("Review 1 of 1 \u00b7 1/1 done"));
  EXPECT_FALSE(card->jumpRow()->isVisibleTo(card));
  EXPECT_FALSE(card->previousButton()->isEnabled());
  EXPECT_FALSE(card->nextButton()->isEnabled());
}

TEST(PortLedgerReviewCard, TheWatchChangesButtonsNotesAndAskedActions) {
  AvBulkProvisionController c;
  reviewJob(c, false);
  auto* card = new PortLedgerReviewCard(&c);
  QStringList calls;
  auto& a = card->actions();
  a.previous = [&] { calls << QStringLiteral("previous"); };
  a.next = [&] { calls << QStringLiteral("next"); };
  a.jump = [&](int port) { calls << QStringLiteral("jump %1").arg(port); };
  a.openWatch = [&] { calls << QStringLiteral("open"); };
  a.closeWatch = [&] { calls << QStringLiteral("close"); };
  a.isolate = [&](int port) { calls << QStringLiteral("isolate %1").arg(port); };
  a.fetch = [&](int port) { calls << QStringLiteral("fetch %1").arg(port); };
  a.closeReview = [&] { calls << QStringLiteral("closeReview"); };
  Shown shown(card);
  EXPECT_EQ(card->previousButton()->text(), QStringLiteral("Previous"));
  EXPECT_EQ(card->nextButton()->text(), QStringLiteral("Next"));
  // "&" doubled: the button shows it as written instead of taking it as a mnemonic.
  EXPECT_EQ(card->watchButton()->text(), QStringLiteral("Open && watch"));
  EXPECT_TRUE(card->watchButton()->isEnabled());
  EXPECT_FALSE(card->watchStatus()->isVisibleTo(card));
  for (QPushButton* b : {card->previousButton(), card->nextButton(), card->watchButton(), card->isolateButton(),
                         card->fetchButton(), card->closeReviewButton()})
    b->click();
  card->jumpBox()->activated(2);

  // Watching the reviewed port.
  QPushButton* const watch = card->watchButton();
  c.reviewWatchPort = 2;
  c._reviewWatchStatus = QStringLiteral("Watching 127.0.0.5 / 127.0.0.6 on port 2\u2026");
  c._reviewWatchHint = QStringLiteral("Saw Encoder at 127.0.0.5 \u2014 waiting for Decoder");
  c._notifyNow();
  ASSERT_TRUE(test::waitUntil([&] { return card->watchButton()->text() == QStringLiteral("Close watch"); }));
  EXPECT_EQ(card->watchButton(), watch);
  EXPECT_EQ(card->stateChip()->text(), QStringLiteral("Watching"));
  EXPECT_TRUE(card->stateChip()->marked());
  EXPECT_EQ(card->previousButton()->text(), QStringLiteral("Prev port"));
  EXPECT_EQ(card->nextButton()->text(), QStringLiteral("Next port"));
  EXPECT_TRUE(card->spinner()->isVisibleTo(card));
  EXPECT_EQ(card->watchStatus()->text(), QStringLiteral("Watching 127.0.0.5 / 127.0.0.6 on port 2\u2026"));
  EXPECT_EQ(card->watchHint()->text(), QStringLiteral("Saw Encoder at 127.0.0.5 \u2014 waiting for Decoder"));
  EXPECT_EQ(card->note()->text(),
            QStringLiteral("Watching this port \u2014 Previous/Next/Jump retarget isolation in one step."));
  // The watch owns the ports: no hand isolation meanwhile.
  EXPECT_FALSE(card->isolateButton()->isEnabled());
  EXPECT_FALSE(card->fetchButton()->isEnabled());
  card->watchButton()->click();

  // Paging away leaves the watch on the other port: "Close watch" stays.
  c._reviewPortIndex = 0;
  card->refresh();
  EXPECT_EQ(card->watchButton()->text(), QStringLiteral("Close watch"));
  EXPECT_EQ(card->previousButton()->text(), QStringLiteral("Previous"));
  EXPECT_FALSE(card->spinner()->isVisibleTo(card));

  // While the watch moves nothing but looking is possible.
  c.reviewWatchBusy = true;
  card->refresh();
  EXPECT_FALSE(card->watchButton()->isEnabled());
  EXPECT_FALSE(card->closeReviewButton()->isEnabled());
  EXPECT_FALSE(card->jumpBox()->isEnabled());
  EXPECT_FALSE(card->nextButton()->isEnabled());

  EXPECT_EQ(calls, QStringList({QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("open"),
                                QStringLiteral("isolate 2"), QStringLiteral("fetch 2"), QStringLiteral("closeReview"),
                                QStringLiteral("jump 3"), QStringLiteral("close")}));
}

TEST(PortLedgerReviewCard, APreviewWatchesWithoutSwitchButtons) {
  AvBulkProvisionController c;
  reviewJob(c, true);
  auto* card = new PortLedgerReviewCard(&c);
  Shown shown(card);
  EXPECT_EQ(card->watchButton()->text(), QStringLiteral("Preview watch"));
  EXPECT_FALSE(card->isolateButton()->isVisibleTo(card));
  EXPECT_FALSE(card->fetchButton()->isVisibleTo(card));
  c.reviewWatchPort = 2;
  card->refresh();
  EXPECT_EQ(card->stateChip()->text(), QStringLiteral("Preview watch"));
  EXPECT_EQ(card->note()->text(),
            QStringLiteral("Preview: paging retargets the simulated watch only (no switch isolation)."));
}

TEST(PortLedgerReviewCard, NothingShowsWithoutRunPorts) {
  AvBulkProvisionController c;
  reviewJob(c, false);
  c.job.portPlan.clear();
  auto* card = new PortLedgerReviewCard(&c);
  Shown shown(card);
  EXPECT_FALSE(card->title()->isVisibleTo(card));
}

// A card that outlives its controller (the page closes the wizard first)
// hides its content, and its default actions do nothing instead of
// reaching a deleted controller.
TEST(GateCards, ACardThatOutlivesItsControllerStaysInert) {
  auto* c = new AvBulkProvisionController;
  reviewJob(*c, false);
  c->running = true;
  c->awaitingFactoryDetect = true;
  c->manualTargeting = true;
  c->gatePort = 2;
  c->gateIndex = 2;
  auto* detect = new SwitchFactoryDetectCard(c);
  auto* isolation = new PortIsolationControlsCard(c, false);
  auto* review = new PortLedgerReviewCard(c);
  auto* bench = new Va861BenchAutoCard(c);
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  for (QWidget* card : std::initializer_list<QWidget*>{detect, isolation, review, bench}) {
    card->setParent(&window);
    column->addWidget(card);
  }
  window.show();
  ASSERT_TRUE(detect->title()->isVisibleTo(detect));
  ASSERT_TRUE(review->title()->isVisibleTo(review));
  delete c;
  for (QPushButton* b : window.findChildren<QPushButton*>()) EXPECT_NO_THROW(b->click());
  detect->refresh();
  isolation->refresh();
  review->refresh();
  bench->refresh();
  EXPECT_FALSE(detect->title()->isVisibleTo(detect));
  EXPECT_FALSE(bench->mainButton()->isVisibleTo(bench));
  EXPECT_FALSE(isolation->note()->isVisibleTo(isolation));
  EXPECT_FALSE(review->title()->isVisibleTo(review));
}

// The run step asks the page's builders for these cards.
TEST(WizardPagePanels, TheGateAndBenchBuildersGiveTheCards) {
  AvBulkProvisionController c;
  QWidget parent;
  EXPECT_NE(qobject_cast<SwitchFactoryDetectCard*>(buildFactoryDetectCard(&c, &parent)), nullptr);
  EXPECT_NE(qobject_cast<PortLedgerReviewCard*>(buildPortReviewCard(&c, &parent)), nullptr);
  EXPECT_NE(qobject_cast<PortIsolationControlsCard*>(buildIsolationControlsCard(&c, true, &parent)), nullptr);
  EXPECT_NE(buildBenchAutoCard(&c, &parent)->findChild<QPushButton*>(QStringLiteral("benchAutoMain")), nullptr);
}

}  // namespace gate_cards_test
}  // namespace gate_cards_test
}  // namespace brelo::avbp
