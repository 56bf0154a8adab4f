// The IP pool card and the subnet sweep card: what each shows for the job
// and the sweep state, what their fields and buttons call, and the sweep
// texts they are built from.
#include <stdexcept>
#include <utility>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"

#include "bench_map_fixture.h"
#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "feature/tools/av_bulk_provision/bench/sweep_ui_labels.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_bench_map.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_config_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_subnet_sweep_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/wizard_clock.h"
#include "support/test_support.h"
#include "widgets/discovery_bind_nic_selector.h"
#include "widgets/field_frame.h"
#include "widgets/scanner_form_fields.h"

namespace brelo::avbp {
namespace pool_cards_test {

namespace {

using test::benchIp;
using test::benchJob;
using test::registryRow;

QList<IpPoolSweepZone> enumValuesOfZones() {
  return {IpPoolSweepZone::factoryEncoder, IpPoolSweepZone::factoryDecoder, IpPoolSweepZone::encoderPool,
          IpPoolSweepZone::decoderPool};
}

bool has(const QStringList& texts, const QString& part) {
  for (const QString& t : texts)
    if (t.contains(part)) return true;
  return false;
}

class PoolCardTest : public ::testing::Test {
 protected:
  void TearDown() override { DefaultIdentities::resetForTests(); }

  std::unique_ptr<IpPoolConfigCard> card(const ProvisionJob& job, bool showNextIps = true, bool enabled = true) {
    auto c = std::make_unique<IpPoolConfigCard>(
        job, [this](const IpPoolConfig& pools) { changes << pools; }, [this] { ++resets; }, showNextIps, enabled);
    c->resize(500, 600);
    c->show();
    return c;
  }

  QList<IpPoolConfig> changes;
  int resets = 0;
};

TEST_F(PoolCardTest, ValidPoolsShowTheNextAddressesAndNoWarnings) {
  auto c = card(benchJob(EndpointProductLine::kx861));
  const QStringList texts = c->shownTexts();
  EXPECT_TRUE(has(texts, QStringLiteral("Target IP ranges")));
  EXPECT_TRUE(has(texts, QStringLiteral("Assigned static IPs are taken from these ranges in order.")));
  EXPECT_FALSE(has(texts, QStringLiteral("Ranges are locked")));
  EXPECT_FALSE(has(texts, QStringLiteral("Used:")));
  EXPECT_EQ(c->nextLine(), QStringLiteral("Next encoder: 127.0.190.1 · Next decoder: 127.0.190.11"));
  EXPECT_TRUE(has(texts, QStringLiteral("Encoder and decoder pools are separate.")));
  EXPECT_TRUE(c->resetButton()->isEnabled());
  EXPECT_EQ(c->resetButton()->text(), QStringLiteral("Reset to product defaults"));
  // On the setup step the next-address lines are left out.
  auto setup = card(benchJob(EndpointProductLine::kx861), false);
  EXPECT_TRUE(setup->nextLine().isEmpty());
  EXPECT_FALSE(has(setup->shownTexts(), QStringLiteral("pools are separate")));
}

TEST_F(PoolCardTest, InvalidRangesShowOnlyTheValidationText) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861, 2);
  // Ten encoder ports on a two-address pool would be a capacity issue...
  for (int p = 1; p <= 10; ++p) job.portPlan << PortPlanEntry{p, PortPlanRole::encoder, std::nullopt};
  auto valid = card(job);
  EXPECT_TRUE(has(valid->shownTexts(), QStringLiteral("unfinished encoders remain")));
  // ...but not while a bound does not read.
  job.ipPools.encoderStart = QStringLiteral("127.0.190.300");
  auto c = card(job);
  const std::optional<QString> error = job.ipPools.validate();
  ASSERT_TRUE(error);
  const QStringList texts = c->shownTexts();
  EXPECT_TRUE(texts.contains(*error));
  EXPECT_FALSE(has(texts, QStringLiteral("unfinished")));
  EXPECT_TRUE(c->nextLine().isEmpty());
  EXPECT_FALSE(has(texts, QStringLiteral("Next encoder")));
  EXPECT_FALSE(has(texts, QStringLiteral("pools are separate")));
  // Mended in place, the card follows.
  job.ipPools.encoderStart = benchIp(1);
  c->setJob(job);
  EXPECT_FALSE(c->shownTexts().contains(*error));
  EXPECT_TRUE(has(c->shownTexts(), QStringLiteral("unfinished encoders remain")));
}

TEST_F(PoolCardTest, AnExhaustedEncoderPoolMakesTheWholeLineSaySo) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861, 2);
  job.registry << registryRow(QStringLiteral("e1"), DeviceRole::encoder, benchIp(1), std::nullopt,
                              ProvisioningStatus::provisioned)
               << registryRow(QStringLiteral("e2"), DeviceRole::encoder, benchIp(2), std::nullopt,
                              ProvisioningStatus::verified)
               << registryRow(QStringLiteral("d1"), DeviceRole::decoder, benchIp(3), std::nullopt,
                              ProvisioningStatus::provisioned);
  auto c = card(job);
  EXPECT_EQ(c->nextLine(), QStringLiteral("Pool exhausted"));
  EXPECT_TRUE(c->shownTexts().contains(QStringLiteral("Used: 2 encoder, 1 decoder")));
}

TEST_F(PoolCardTest, LockedWhileDisabled) {
  auto c = card(benchJob(EndpointProductLine::kx861), true, false);
  EXPECT_TRUE(has(c->shownTexts(), QStringLiteral("Ranges are locked while a run or bench scan is active.")));
  for (QLineEdit* f : {c->encoderRow()->startField(), c->encoderRow()->endField(), c->decoderRow()->startField(),
                       c->decoderRow()->endField()})
    EXPECT_FALSE(f->isEnabled());
  EXPECT_FALSE(c->resetButton()->isEnabled());
  c->setCardEnabled(true);
  EXPECT_FALSE(has(c->shownTexts(), QStringLiteral("Ranges are locked")));
  EXPECT_TRUE(c->encoderRow()->startField()->isEnabled());
  EXPECT_TRUE(c->resetButton()->isEnabled());
  QTest::mouseClick(c->resetButton(), Qt::LeftButton);
  EXPECT_EQ(resets, 1);
}

TEST_F(PoolCardTest, EachFieldReplacesOnlyItsOwnBoundTrimmed) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx861);
  const IpPoolConfig before = job.ipPools;
  struct Case {
    const char* name;
    std::function<QLineEdit*(IpPoolConfigCard&)> field;
    IpPoolConfig expected;
  };
  const QString typed = QStringLiteral("127.0.190.77");
  const QList<Case> cases = {
      {"encoder start", [](IpPoolConfigCard& c) { return c.encoderRow()->startField(); }, before.copyWith(typed)},
      {"encoder end", [](IpPoolConfigCard& c) { return c.encoderRow()->endField(); },
       before.copyWith(std::nullopt, typed)},
      {"decoder start", [](IpPoolConfigCard& c) { return c.decoderRow()->startField(); },
       before.copyWith(std::nullopt, std::nullopt, typed)},
      {"decoder end", [](IpPoolConfigCard& c) { return c.decoderRow()->endField(); },
       before.copyWith(std::nullopt, std::nullopt, std::nullopt, typed)},
  };
  for (const Case& k : cases) {
    changes.clear();
    auto c = card(job);
    QLineEdit* field = k.field(*c);
    field->clear();
    QTest::keyClicks(field, QStringLiteral(" 127.0.190.77 "));
    ASSERT_FALSE(changes.isEmpty()) << k.name;
    EXPECT_EQ(changes.last(), k.expected) << k.name;
  }
}

TEST_F(PoolCardTest, TheJobComingBackDoesNotDisturbTheFieldBeingTyped) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861);
  auto c = card(job);
  QLineEdit* field = c->encoderRow()->endField();
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("127.0.190.9 "));
  const int cursor = field->cursorPosition();
  job.ipPools = changes.last();
  c->setJob(job);
  EXPECT_EQ(field->text(), QStringLiteral("127.0.190.9 "));
  EXPECT_EQ(field->cursorPosition(), cursor);
  // Another bound from outside (a reset) does replace the text.
  job.ipPools.encoderEnd = benchIp(10);
  c->setJob(job);
  EXPECT_EQ(field->text(), benchIp(10));
}

TEST_F(PoolCardTest, AFailingEditIsShownAndDoesNotEscape) {
  IpPoolConfigCard c(
      benchJob(EndpointProductLine::kx861), [](const IpPoolConfig&) { throw std::runtime_error("store is busy"); },
      [] { throw std::runtime_error("reset refused"); }, true, true);
  c.resize(500, 600);
  c.show();
  QTest::keyClicks(c.encoderRow()->startField(), QStringLiteral("1"));
  EXPECT_TRUE(c.shownTexts().contains(QStringLiteral("store is busy")));
  QTest::mouseClick(c.resetButton(), Qt::LeftButton);
  EXPECT_TRUE(c.shownTexts().contains(QStringLiteral("reset refused")));
  EXPECT_FALSE(c.shownTexts().contains(QStringLiteral("store is busy")));
}

// The range fields are the scanner's outlined fields, with the role in
// their accessible names.
TEST_F(PoolCardTest, RangeFieldsTakeTheScannersOutlinedLook) {
  RangeRow row(QStringLiteral("Encoders"), benchIp(1), benchIp(10), [](const QString&) {}, [](const QString&) {}, true);
  for (auto [field, word] : {std::pair{row.startField(), "Start"}, std::pair{row.endField(), "End"}}) {
    SCOPED_TRACE(word);
    auto* frame = qobject_cast<FieldFrame*>(field->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense);
    EXPECT_EQ(frame->label(), QLatin1String(word));
    EXPECT_EQ(field->font(), ScannerFormFields::fieldTextStyle().font);
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Encoders ") + QLatin1String(word));
    EXPECT_EQ(field->placeholderText(), QLatin1String(word));
  }
}

// A field narrower than its address opens on the address's start; a bound
// from outside keeps it there, but the field being typed in keeps the caret
// at the end.
TEST_F(PoolCardTest, NarrowRangeFieldsShowTheStartOfTheirAddresses) {
  const QString start = QStringLiteral("127.100.100.101");
  const QString end = QStringLiteral("127.100.100.199");
  RangeRow row(QStringLiteral("Encoders"), start, end, [](const QString&) {}, [](const QString&) {}, true);
  row.show();
  row.resize(344, 80);
  QCoreApplication::processEvents();
  for (QLineEdit* field : {row.startField(), row.endField()}) EXPECT_EQ(field->cursorPosition(), 0);
  row.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&row));
  row.endField()->setFocus();
  ASSERT_TRUE(row.endField()->hasFocus());
  // A new start (a reset, a suggestion) while the end is being typed in.
  row.setBounds(QStringLiteral("127.100.100.102"), end);
  EXPECT_EQ(row.startField()->cursorPosition(), 0);
  row.setBounds(QStringLiteral("127.100.100.102"), QStringLiteral("127.100.100.150"));
  EXPECT_EQ(row.endField()->cursorPosition(), row.endField()->text().size());
}

TEST_F(PoolCardTest, RangeFieldsSideBySideFrom344UnitsElseStacked) {
  RangeRow row(QStringLiteral("Encoders"), benchIp(1), benchIp(10), [](const QString&) {}, [](const QString&) {}, true);
  row.show();
  row.resize(344, 80);
  QCoreApplication::processEvents();
  EXPECT_TRUE(row.isSideBySide());
  const auto top = [&](QWidget* w) { return w->mapTo(&row, QPoint()).y(); };
  EXPECT_EQ(top(row.startField()), top(row.endField()));
  row.resize(343, 120);
  row.layout()->activate();
  QCoreApplication::processEvents();
  EXPECT_FALSE(row.isSideBySide());
  EXPECT_LT(top(row.startField()), top(row.endField()));
}

// Side by side, the dash stands level with the middle of the fields'
// outlines (not at the foot of their boxes, where it reads as "_").
TEST_F(PoolCardTest, TheRangeDashStandsAtTheMiddleOfTheFields) {
  RangeRow row(QStringLiteral("Encoders"), benchIp(1), benchIp(10), [](const QString&) {}, [](const QString&) {}, true);
  row.show();
  row.resize(400, 80);
  row.layout()->activate();
  QCoreApplication::processEvents();
  ASSERT_TRUE(row.isSideBySide());
  auto* frame = qobject_cast<FieldFrame*>(row.startField()->parentWidget());
  ASSERT_TRUE(frame);
  const double outlineMiddle = frame->mapTo(&row, frame->outlineRect().center().toPoint()).y();
  QLabel* dash = row.dash();
  const QRect text = dash->contentsRect();
  const double dashMiddle = dash->mapTo(&row, text.center()).y();
  EXPECT_NEAR(dashMiddle, outlineMiddle, 1.0);
  EXPECT_TRUE(dash->alignment() & Qt::AlignVCenter);
}

TEST_F(PoolCardTest, TheControllerCardLocksWhileARunBenchOrSweepIsActive) {
  test::WizardClock clock;
  AvBulkProvisionController controller(clock.apply());
  controller.job = benchJob(EndpointProductLine::kx861);
  IpPoolConfigFromController view(&controller);
  view.show();
  EXPECT_TRUE(view.card()->isCardEnabled());
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&, bool)> set;
  };
  const QList<Case> cases = {
      {"run", [](AvBulkProvisionController& c, bool on) { c.running = on; }},
      {"auto bench", [](AvBulkProvisionController& c, bool on) { c.benchAutoRunning = on; }},
      {"sweep", [](AvBulkProvisionController& c, bool on) { c.poolSweepRunning = on; }},
  };
  for (const Case& k : cases) {
    k.set(controller, true);
    controller._notifyNow();
    EXPECT_TRUE(brelo::test::waitUntil([&] { return !view.card()->isCardEnabled(); })) << k.name;
    k.set(controller, false);
    controller._notifyNow();
    EXPECT_TRUE(brelo::test::waitUntil([&] { return view.card()->isCardEnabled(); })) << k.name;
  }
  // New pools from the controller reach the fields.
  controller.job.ipPools.decoderEnd = benchIp(30);
  controller._notifyNow();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return view.card()->decoderRow()->endField()->text() == benchIp(30); }));
}

// ---- sweep texts ----

TEST(SweepTexts, SummaryLines) {
  const QDateTime at(QDate(2026, 12, 17), QTime(9, 5, 3));
  struct Case {
    int alive;
    bool stoppedEarly;
    int conflicts;
    bool channelFirst;
    int units;
    QString line;
  };
  const QList<Case> cases = {
      {4, false, 1, false, 0, QStringLiteral("09:05:03 · 4 online · 1 need attention")},
      {4, true, 1, false, 0, QStringLiteral("09:05:03 · 4 online · stopped early")},
      {1, false, 0, true, 1, QStringLiteral("09:05:03 · 1 unit · 1 IP on map")},
      {3, false, 0, true, 2, QStringLiteral("09:05:03 · 2 units · 3 IPs on map")},
      {0, true, 0, true, 0, QStringLiteral("09:05:03 · 0 units · 0 IPs on map · stopped early")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SweepUiLabels::sweepSummaryLine(c.alive, c.stoppedEarly, c.conflicts, c.channelFirst, c.units, at),
              c.line);
}

TEST(SweepTexts, FactoryReachability) {
  EXPECT_EQ(SweepUiLabels::factoryReachability(benchIp(55), true, benchIp(56), false),
            QStringLiteral("Factory: 127.0.190.55 up · 127.0.190.56 down"));
}

TEST(SweepTexts, AliveHostDetailsSayWhoItIs) {
  IpPoolSweepEntry e;
  e.ip = benchIp(3);
  e.alive = true;
  e.latencyMs = 4;
  e.disposition = SweepHostDisposition::inRegistry;
  e.registryRole = DeviceRole::encoder;
  e.registryStatus = ProvisioningStatus::provisioning;
  EXPECT_EQ(SweepCardTexts::aliveHostDetails(e), QStringLiteral("(encoder · In progress) · 4 ms · in job"));
  e.registryStatus.reset();
  EXPECT_EQ(SweepCardTexts::aliveHostDetails(e), QStringLiteral("(encoder) · 4 ms · in job"));
  e.registryRole.reset();
  e.disposition = SweepHostDisposition::unregisteredVa861;
  e.identity = Va861DeviceIdentity::fromNetworkReading(benchIp(3), QStringLiteral("00:0b:78:00:00:09"),
                                                       EndpointProductLine::kx861, DeviceRole::decoder,
                                                       QStringLiteral("255.255.255.0"), IpPoolSweepZone::encoderPool);
  EXPECT_EQ(SweepCardTexts::aliveHostDetails(e), QStringLiteral("(decoder · 00:0b:78:00:00:09) · 4 ms · not in job"));
  e.identity.reset();
  e.latencyMs.reset();
  e.disposition = SweepHostDisposition::foreignHost;
  EXPECT_EQ(SweepCardTexts::aliveHostDetails(e), QStringLiteral("(unknown host) · unknown host"));
  e.disposition = SweepHostDisposition::factoryPresent;  // needs no action: nothing in parentheses
  EXPECT_EQ(SweepCardTexts::aliveHostDetails(e), QStringLiteral("· factory"));
}

TEST(SweepTexts, StatusLabels) {
  const QStringList labels = {"Pending", "In progress", "Provisioned", "Verified", "Failed", "Reset", "Skipped"};
  const QList<ProvisioningStatus> all = enumValues<ProvisioningStatus>();
  ASSERT_EQ(all.size(), labels.size());
  for (int i = 0; i < all.size(); ++i) EXPECT_EQ(SweepCardTexts::statusLabel(all[i]), labels[i]);
}

TEST(SweepTexts, ChannelUnitLines) {
  Vi794ScanCandidate c;
  c.channelId = QStringLiteral("0a-1b-2c-00-01");
  c.address = QStringLiteral(" 127.0.190.40 ");
  EXPECT_TRUE(SweepCardTexts::candidateText(c).startsWith(c.channelId + QStringLiteral(" · ")));
  EXPECT_EQ(SweepCardTexts::candidateText(c).endsWith(QStringLiteral("TX")), c.isEncoderChannel());
  EXPECT_EQ(SweepCardTexts::candidateAddress(c), benchIp(40));
  c.address.reset();
  EXPECT_EQ(SweepCardTexts::candidateAddress(c), QStringLiteral("192.168.0.200"));
  c.address = QStringLiteral("  ");
  EXPECT_EQ(SweepCardTexts::candidateAddress(c), QStringLiteral("192.168.0.200"));
}

TEST(SweepTexts, ProgressCaptions) {
  SweepCardState s;
  s.running = true;
  EXPECT_EQ(SweepCardTexts::progressCaption(s), QStringLiteral("Preparing…"));
  s.total = 20;
  s.done = 7;
  EXPECT_EQ(SweepCardTexts::progressCaption(s), QStringLiteral("Checking 7 / 20"));
  s.identifying = true;
  EXPECT_EQ(SweepCardTexts::progressCaption(s), QStringLiteral("Identifying devices…"));
  s.vi794 = true;
  EXPECT_EQ(SweepCardTexts::progressCaption(s), QStringLiteral("Discovering…"));
}

// ---- the sweep card ----

IpPoolSweepEntry alive(int octet, IpPoolSweepZone zone, SweepHostDisposition d = SweepHostDisposition::factoryPresent) {
  IpPoolSweepEntry e;
  e.ip = benchIp(octet);
  e.zone = zone;
  e.alive = true;
  e.disposition = d;
  return e;
}

IpPoolSweepResult resultOf(QList<IpPoolSweepEntry> entries) {
  IpPoolSweepResult r;
  r.sweptAt = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3));
  r.entries = std::move(entries);
  return r;
}

class SweepCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = std::make_unique<AvBulkProvisionController>(clock.apply());
    controller->job = benchJob(EndpointProductLine::kx861);
  }
  void TearDown() override {
    card.reset();
    controller.reset();
    DefaultIdentities::resetForTests();
  }
  IpPoolSubnetSweepCard& shown(QSize size = QSize(900, 800)) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    card.reset(new IpPoolSubnetSweepCard(controller.get(), window.get()));
    card->resize(size);
    window->show();
    QCoreApplication::processEvents();
    return *card;
  }
  bool rebuiltTo(const std::function<bool()>& cond) {
    controller->_notifyNow();
    return brelo::test::waitUntil(cond);
  }

  test::WizardClock clock;
  std::unique_ptr<AvBulkProvisionController> controller;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<IpPoolSubnetSweepCard> card;
};

TEST_F(SweepCardTest, IdleCardOffersTheScanAndBlocksItWhileBenchIsBusyOrPaused) {
  controller->job.portIsolationMode = PortIsolationMode::switchAutomated;  // not a bench job
  IpPoolSubnetSweepCard& c = shown();
  EXPECT_EQ(c.title()->text(), QStringLiteral("Subnet sweep"));
  EXPECT_EQ(c.actionButton()->text(), QStringLiteral("Scan subnet"));
  EXPECT_TRUE(c.actionButton()->isEnabled());
  EXPECT_TRUE(c.shownTexts().contains(QStringLiteral("Scan this subnet for encoders and decoders.")));
  EXPECT_FALSE(c.benchMap()->isVisibleTo(&c));  // not a bench job
  EXPECT_FALSE(c.nicSelector());
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&, bool)> set;
  };
  const QList<Case> cases = {
      {"auto bench active", [](AvBulkProvisionController& k, bool on) { k.benchAutoRunning = on; }},
      {"auto bench paused on an error",
       [](AvBulkProvisionController& k, bool on) {
         k.benchAutoPhase = on ? BenchAutoPhase::error : BenchAutoPhase::idle;
       }},
  };
  for (const Case& k : cases) {
    k.set(*controller, true);
    EXPECT_TRUE(rebuiltTo([&] { return !c.actionButton()->isEnabled(); })) << k.name;
    k.set(*controller, false);
    EXPECT_TRUE(rebuiltTo([&] { return c.actionButton()->isEnabled(); })) << k.name;
  }
}

TEST_F(SweepCardTest, ARunningSweepShowsProgressAndAStopButton) {
  IpPoolSubnetSweepCard& c = shown();
  controller->poolSweepRunning = true;
  ASSERT_TRUE(rebuiltTo([&] { return c.actionButton()->text() == QStringLiteral("Stop"); }));
  EXPECT_TRUE(c.actionButton()->isEnabled());
  QProgressBar* bar = c.findChild<QProgressBar*>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->maximum(), 0);  // indeterminate until the total is known
  EXPECT_TRUE(c.shownTexts().contains(QStringLiteral("Preparing…")));
  controller->poolSweepTotal = 22;
  controller->poolSweepDone = 5;
  controller->poolSweepResult = resultOf({alive(55, IpPoolSweepZone::factoryEncoder)});  // an older result
  ASSERT_TRUE(rebuiltTo([&] { return c.shownTexts().contains(QStringLiteral("Checking 5 / 22")); }));
  bar = c.findChild<QProgressBar*>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->maximum(), 22);
  EXPECT_EQ(bar->value(), 5);
  // No result block while it runs.
  EXPECT_FALSE(has(c.shownTexts(), QStringLiteral("Factory: ")));
}

TEST_F(SweepCardTest, TheSweepErrorIsShown) {
  IpPoolSubnetSweepCard& c = shown();
  controller->poolSweepError = QStringLiteral("Stop or dismiss auto bench before scanning the subnet.");
  EXPECT_TRUE(rebuiltTo([&] { return c.shownTexts().contains(*controller->poolSweepError); }));
}

TEST_F(SweepCardTest, AResultListsAliveHostsFactoryFirstInAClosedSection) {
  IpPoolSubnetSweepCard& c = shown();
  IpPoolSweepEntry failedRow = alive(12, IpPoolSweepZone::decoderPool, SweepHostDisposition::inRegistry);
  failedRow.registryRole = DeviceRole::decoder;
  failedRow.registryStatus = ProvisioningStatus::failed;
  controller->poolSweepResult = resultOf({alive(3, IpPoolSweepZone::encoderPool, SweepHostDisposition::foreignHost),
                                          failedRow, alive(56, IpPoolSweepZone::factoryDecoder),
                                          alive(55, IpPoolSweepZone::factoryEncoder)});
  controller->poolSweepRevision = 4;
  ASSERT_TRUE(rebuiltTo([&] { return c.section(QStringLiteral("sweep-alive-4")) != nullptr; }));
  BenchExpandableSection* section = c.section(QStringLiteral("sweep-alive-4"));
  EXPECT_EQ(section->title(), QStringLiteral("Alive hosts list"));
  EXPECT_FALSE(section->isExpanded());
  const QStringList closed = c.shownTexts();
  EXPECT_TRUE(has(closed, QStringLiteral("09:05:03 · 4 online · ")));
  EXPECT_TRUE(closed.contains(QStringLiteral("Factory: 127.0.190.55 up · 127.0.190.56 up")));
  EXPECT_TRUE(has(closed, QStringLiteral("Registry row(s) with failed status or MAC mismatch")));
  // The closed list hides its hosts; .3 is a finding and stands in the
  // findings above, .12 is listed only here.
  EXPECT_FALSE(closed.contains(benchIp(12)));
  section->setExpanded(true);
  QStringList zones;
  QStringList addresses;
  for (AvIpLink* l : section->body()->findChildren<AvIpLink*>()) addresses << l->ip();
  for (QLabel* l : section->body()->findChildren<QLabel*>()) {
    for (IpPoolSweepZone z : enumValuesOfZones())
      if (l->text() == IpPoolSweepZoneExt::label(z)) zones << l->text();
  }
  EXPECT_EQ(zones, (QStringList{"Factory encoder", "Factory decoder", "Encoder pool", "Decoder pool"}));
  EXPECT_EQ(addresses, (QStringList{benchIp(55), benchIp(56), benchIp(3), benchIp(12)}));
  // A notification that changes nothing shown keeps the rows as they are...
  controller->_notifyNow();
  QCoreApplication::processEvents();
  EXPECT_EQ(c.section(QStringLiteral("sweep-alive-4")), section);
  // ...a rebuild for something else keeps the open state of the same result...
  controller->poolSweepError = QStringLiteral("Wait until the current provision step finishes before scanning.");
  ASSERT_TRUE(rebuiltTo([&] { return c.section(QStringLiteral("sweep-alive-4")) != section; }));
  EXPECT_TRUE(c.section(QStringLiteral("sweep-alive-4"))->isExpanded());
  // ...and a new result starts closed again.
  controller->poolSweepRevision = 5;
  ASSERT_TRUE(rebuiltTo([&] { return c.section(QStringLiteral("sweep-alive-5")) != nullptr; }));
  EXPECT_FALSE(c.section(QStringLiteral("sweep-alive-5"))->isExpanded());
}

// A preview's made-up sweep says so beside the factory addresses it shows
// as answering; a real sweep's result reads as before.
TEST_F(SweepCardTest, APreviewResultSaysItIsSimulated) {
  IpPoolSubnetSweepCard& c = shown();
  for (const bool simulated : {true, false}) {
    SCOPED_TRACE(simulated);
    IpPoolSweepResult r = resultOf({alive(55, IpPoolSweepZone::factoryEncoder), alive(56, IpPoolSweepZone::factoryDecoder)});
    r.simulated = simulated;
    controller->poolSweepResult = r;
    const int revision = ++controller->poolSweepRevision;
    const QString factory = QStringLiteral("sweep-factory-") + QString::number(revision);
    ASSERT_TRUE(rebuiltTo([&] { return c.findChild<QLabel*>(factory) != nullptr; }));
    const QString line = QStringLiteral("Factory: 127.0.190.55 up · 127.0.190.56 up");
    EXPECT_EQ(c.findChild<QLabel*>(factory)->text(), simulated ? line + QStringLiteral(" (simulated)") : line);
    QLabel* note = c.findChild<QLabel*>(QStringLiteral("sweep-simulated-") + QString::number(revision));
    EXPECT_EQ(note != nullptr, simulated);
    if (note) {
      EXPECT_TRUE(note->text().startsWith(QStringLiteral("Preview: nothing was sent.")));
    }
  }
}

TEST_F(SweepCardTest, AChannelFirstResultListsUnitsButNeverAliveHosts) {
  IpPoolSubnetSweepCard& c = shown();
  IpPoolSweepResult r = resultOf({alive(40, IpPoolSweepZone::encoderPool)});
  r.channelFirst = true;
  Vi794ScanCandidate unit;
  unit.channelId = QStringLiteral("0a-1b-2c-00-01");
  unit.address = benchIp(40);
  r.vi794Units << unit;
  controller->poolSweepResult = r;
  controller->poolSweepRevision = 2;
  ASSERT_TRUE(rebuiltTo([&] { return c.section(QStringLiteral("sweep-vi794-2")) != nullptr; }));
  BenchExpandableSection* units = c.section(QStringLiteral("sweep-vi794-2"));
  EXPECT_EQ(units->title(), QStringLiteral("Discovered units (1)"));
  EXPECT_TRUE(units->isExpanded());
  EXPECT_FALSE(c.section(QStringLiteral("sweep-alive-2")));
  const QStringList texts = c.shownTexts();
  EXPECT_TRUE(has(texts, QStringLiteral("1 unit · 1 IP on map")));
  EXPECT_FALSE(has(texts, QStringLiteral("Alive hosts list")));
  EXPECT_TRUE(texts.contains(benchIp(40)));
}

TEST_F(SweepCardTest, BenchJobsShowTheMapAndTheVi794LineItsOwnTexts) {
  IpPoolSubnetSweepCard& c = shown();
  SweepCardState s;
  s.bench = true;
  c.showState(s, test::busyBenchModel(20, 3));
  EXPECT_EQ(c.title()->text(), QStringLiteral("Bench subnet"));
  EXPECT_TRUE(c.benchMap()->isVisibleTo(&c));
  EXPECT_EQ(c.benchMap()->accessibleName(), QStringLiteral("Bench subnet map by IP address"));
  ASSERT_TRUE(c.benchMap()->encoderBand());
  EXPECT_EQ(c.benchMap()->encoderBand()->cells().size(), 20);
  s.vi794 = true;
  s.blocked = true;
  c.showState(s, BenchSubnetMapModel{});
  EXPECT_EQ(c.title()->text(), QStringLiteral("Bench discover"));
  EXPECT_EQ(c.actionButton()->text(), QStringLiteral("Discover units"));
  EXPECT_FALSE(c.actionButton()->isEnabled());
  EXPECT_TRUE(has(c.shownTexts(), QStringLiteral("Discover VI794 units by channel id. The map shows each unit’s")));
  ASSERT_TRUE(c.nicSelector());
  EXPECT_FALSE(c.nicSelector()->combo()->isEnabled());
}

TEST_F(SweepCardTest, NarrowWindowsPutTheButtonUnderTheTitle) {
  IpPoolSubnetSweepCard& c = shown(QSize(400, 800));
  EXPECT_GT(c.actionButton()->y(), c.title()->y());
  window->resize(1280, 640);
  c.resize(1280, 640);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return c.actionButton()->geometry().center().y() < c.title()->geometry().bottom(); }));
}

}  // namespace
}  // namespace pool_cards_test
}  // namespace brelo::avbp
