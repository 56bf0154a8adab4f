// The job summary strip and card and the run phase card.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/ui/pipeline_views_fixture.h"
#include "feature/tools/av_bulk_provision/ui/widgets/job_summary_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/provision_run_phase_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace brelo::avbp {
namespace job_summary_views_test {

namespace {

using test::entry;
using test::loopIp;
using R = DeviceRole;
using PS = ProvisioningStatus;

TEST(JobSummaryStripTest, JoinsTheJobFacts) {
  ProvisionJob base = test::planJob(4);  // encoders on 1 and 3, decoders on 2 and 4
  const QString sw = base.switchLabel();
  const QString line = base.endpointFamilyLabel();
  auto with = [&base](const std::function<void(ProvisionJob&)>& edit) {
    ProvisionJob j = base;
    edit(j);
    return j;
  };
  const struct {
    const char* name;
    ProvisionJob job;
    QString text;
  } cases[] = {
      {"preview", base, QStringLiteral("127.0.80.1 · %1 · %2 · 2 enc · 2 dec · Preview").arg(sw, line)},
      {"live and strict", with([](ProvisionJob& j) {
         j.dryRun = false;
         j.fastMode = false;
       }),
       QStringLiteral("127.0.80.1 · %1 · %2 · 2 enc · 2 dec · Live · Strict").arg(sw, line)},
      {"address trimmed", with([](ProvisionJob& j) { j.switchIp = QStringLiteral("  127.0.80.1 "); }),
       QStringLiteral("127.0.80.1 · %1 · %2 · 2 enc · 2 dec · Preview").arg(sw, line)},
      {"no address, no switch", with([](ProvisionJob& j) {
         j.switchIp = QStringLiteral("   ");
         j.switchModel.reset();
       }),
       QStringLiteral("No switch · %1 · 2 enc · 2 dec · Preview").arg(line)},
  };
  for (const auto& c : cases) EXPECT_EQ(jobSummaryStripText(c.job), c.text) << c.name;
}

TEST(JobSummaryStripTest, AdHocCountsProvisionedOrVerifiedUnits) {
  ProvisionJob job = test::adHocJob();
  job.registry = {
      entry(QStringLiteral("1"), 1, R::encoder, PS::provisioned),
      entry(QStringLiteral("2"), 2, R::encoder, PS::verified), entry(QStringLiteral("3"), 3, R::encoder, PS::failed),
      entry(QStringLiteral("4"), 4, R::decoder, PS::verified), entry(QStringLiteral("5"), 5, R::decoder, PS::pending)};
  EXPECT_EQ(jobSummaryRoleCounts(job), std::make_pair(2, 1));
  // A plan left over from another mode does not count.
  job.portPlan = {{1, PortPlanRole::encoder, std::nullopt}};
  EXPECT_EQ(jobSummaryRoleCounts(job), std::make_pair(2, 1));
}

TEST(JobSummaryStripTest, CutsAfterTwoLines) {
  ProvisionJob job = test::planJob();
  job.switchIp = QString(300, QLatin1Char('x'));
  JobSummaryStrip strip(job);
  strip.resize(200, 100);
  strip.show();
  const QStringList lines = strip.shownLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
}

TEST(JobSummaryCardTest, ModeBadgePills) {
  EXPECT_EQ(JobModeBadge(true, true).pills(), QStringList{"Preview mode"});
  EXPECT_EQ(JobModeBadge(false, true).pills(), QStringList{"Live run"});
  EXPECT_EQ(JobModeBadge(false, false).pills(), (QStringList{"Strict", "Live run"}));
}

TEST(JobSummaryCardTest, ChipsAndTheTappableAddress) {
  const struct {
    const char* name;
    bool switchModel;
    const char* ip;
    QStringList chips;
    bool tappable;
  } cases[] = {
      {"switch and address", true, "127.0.80.1", {"<switch>", "<line>", "127.0.80.1"}, true},
      {"host name", true, "core-switch.lan", {"<switch>", "<line>", "core-switch.lan"}, false},
      {"octet above 255", true, "127.0.80.256", {"<switch>", "<line>", "127.0.80.256"}, false},
      {"no switch, no address", false, "", {"<line>"}, false},
  };
  for (const auto& c : cases) {
    ProvisionJob job = test::planJob();
    job.switchIp = QString::fromUtf8(c.ip);
    if (!c.switchModel) job.switchModel.reset();
    QStringList opened;
    JobSummaryCard card(job, nullptr, [&opened](QWidget*, QString ip) { opened.append(ip); });
    QStringList labels;
    for (JobSummaryChip* chip : card.chips()) {
      QString l = chip->label();
      if (job.switchModel && l == job.switchLabel()) l = QStringLiteral("<switch>");
      if (l == job.endpointFamilyLabel()) l = QStringLiteral("<line>");
      labels.append(l);
    }
    EXPECT_EQ(labels, c.chips) << c.name;
    card.show();
    JobSummaryChip* last = card.chips().last();
    EXPECT_EQ(last->tappable(), c.tappable) << c.name;
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(opened, c.tappable ? QStringList{QString::fromUtf8(c.ip)} : QStringList{}) << c.name;
  }
}

TEST(JobSummaryCardTest, BadgeMovesUnderTheTitleWhenNarrow) {
  ProvisionJob job = test::planJob();
  job.fastMode = false;
  JobSummaryCard card(job);
  card.resize(800, card.heightForWidth(800) > 0 ? card.heightForWidth(800) : 120);
  card.show();
  EXPECT_TRUE(card.badgeBesideTitle());
  card.resize(card.minimumWidth(), 200);
  EXPECT_FALSE(card.badgeBesideTitle());
  EXPECT_LT(card.minimumWidth(), 340);
  card.resize(800, 200);
  EXPECT_TRUE(card.badgeBesideTitle());
}

TEST(RunPhaseCardTest, TitleByProductLineAndMode) {
  EXPECT_EQ(RunPhaseModel::of(test::planJob(4, EndpointProductLine::kx861), 0, std::nullopt, std::nullopt).title,
            QStringLiteral("One run · port plan order"));
  EXPECT_EQ(RunPhaseModel::of(test::planJob(4, EndpointProductLine::kx552tr), 0, std::nullopt, std::nullopt).title,
            QStringLiteral("One run · encoders first"));
  EXPECT_EQ(RunPhaseModel::of(test::adHocJob(EndpointProductLine::kx861), 0, std::nullopt, std::nullopt).title,
            QStringLiteral("Bench run · encoder and decoder lanes"));
  EXPECT_EQ(RunPhaseModel::of(test::adHocJob(EndpointProductLine::kx552tr), 0, std::nullopt, std::nullopt).title,
            QStringLiteral("Bench run · one unit at a time"));
}

TEST(RunPhaseCardTest, ProgressRowsAndTheClosingLine) {
  // A switch-automated run steps through every working port, 1 to 7 here
  // (port 8 is critical); the plan has two encoders and two decoders.
  ProvisionJob job = test::planJob(4);
  job.registry = {entry(QStringLiteral("1"), 1, R::encoder, PS::provisioned),
                  entry(QStringLiteral("2"), 2, R::decoder, PS::verified),
                  entry(QStringLiteral("3"), 3, R::encoder, PS::failed)};
  const struct {
    const char* name;
    int processed;
    std::optional<int> port;
    std::optional<R> role;
    bool encActive;
    bool decActive;
    std::optional<QString> footer;
  } cases[] = {
      {"between ports", 6, std::nullopt, std::nullopt, false, false, std::nullopt},
      {"all processed", 7, std::nullopt, std::nullopt, false, false,
       QStringLiteral("All 7 endpoints processed in this run.")},
      {"more than all", 8, std::nullopt, std::nullopt, false, false,
       QStringLiteral("All 7 endpoints processed in this run.")},
      {"encoder on port 3", 2, 3, R::encoder, true, false, QStringLiteral("Now: port 3 · Encoder")},
      {"decoder on port 4", 2, 4, R::decoder, false, true, QStringLiteral("Now: port 4 · Decoder")},
      {"role without a port", 4, std::nullopt, R::decoder, false, false, QStringLiteral("Now: Decoder")},
  };
  for (const auto& c : cases) {
    const RunPhaseModel m = RunPhaseModel::of(job, c.processed, c.port, c.role);
    EXPECT_EQ(m.encodersDone, 1) << c.name;
    EXPECT_EQ(m.decodersDone, 1) << c.name;
    EXPECT_EQ(m.encoderTotal, 2) << c.name;
    EXPECT_EQ(m.decoderTotal, 2) << c.name;
    EXPECT_EQ(m.encodersActive, c.encActive) << c.name;
    EXPECT_EQ(m.decodersActive, c.decActive) << c.name;
    EXPECT_EQ(m.footer, c.footer) << c.name;
  }
  ProvisionRunPhaseCard card(job, 2, 3, R::encoder);
  EXPECT_EQ(card.encoderRow()->labelText(), QStringLiteral("Encoders (1/2)"));
  EXPECT_EQ(card.decoderRow()->labelText(), QStringLiteral("Decoders (1/2)"));
  EXPECT_TRUE(card.encoderRow()->spinnerShown());
  EXPECT_FALSE(card.decoderRow()->spinnerShown());
}

TEST(RunPhaseCardTest, NoRunStepsNeverReadsAllProcessed) {
  // Manual cabling on the plan template steps through the active entries
  // only: none here, so nothing was processed out of nothing.
  ProvisionJob empty = test::planJob(0);
  empty.portIsolationMode = PortIsolationMode::manualPhysical;
  empty.usePortPlanTemplate = true;
  ASSERT_TRUE(PortProvisionScript(empty).buildPortSteps().isEmpty());
  const RunPhaseModel m = RunPhaseModel::of(empty, 0, std::nullopt, std::nullopt);
  EXPECT_EQ(m.footer, std::nullopt);
  ProvisionRunPhaseCard card(empty, 0, std::nullopt, std::nullopt);
  EXPECT_EQ(card.encoderRow()->labelText(), QStringLiteral("Encoders (0/0)"));
  EXPECT_EQ(card.encoderRow()->value(), 0.0);
}

TEST(RunPhaseCardTest, PoolTooSmallForThePlanReadsNoSteps) {
  // Building the steps fails on an exhausted pool; the card still draws.
  ProvisionJob job = test::planJob(4);
  job.ipPools = IpPoolConfig{loopIp(10), loopIp(10), loopIp(110), loopIp(110)};
  const RunPhaseModel m = RunPhaseModel::of(job, 9, std::nullopt, std::nullopt);
  EXPECT_EQ(m.footer, std::nullopt);
}

TEST(RunPhaseCardTest, RowFractionIsClamped) {
  const struct {
    int done;
    int total;
    double value;
  } cases[] = {{0, 0, 0.0}, {3, 0, 0.0}, {1, 4, 0.25}, {4, 4, 1.0}, {5, 4, 1.0}};
  for (const auto& c : cases) EXPECT_EQ(RunPhaseRow::fraction(c.done, c.total), c.value) << c.done << "/" << c.total;
}

// An empty row still shows its band on the page, in the row's own colour and
// fainter than the bar that fills it.
TEST(RunPhaseCardTest, AnEmptyRowsBandShowsOnThePage) {
  for (const QColor& row : {pipeline_style::kBlue, pipeline_style::kTeal}) {
    SCOPED_TRACE(row.name().toStdString());
    const QColor band = RunPhaseRow::bandColour(row);
    const QColor shown = theme::composited(band, theme::kSurface);
    EXPECT_GE(theme::contrastRatio(shown, theme::kSurface), theme::kMinMarkContrast);
    EXPECT_EQ(band.rgb(), row.rgb());
    EXPECT_LT(band.alphaF(), 1.0);
    EXPECT_GE(theme::contrastRatio(row, shown), 1.5) << "the filled part stands out from the band";
  }
}

}  // namespace
}  // namespace job_summary_views_test
}  // namespace brelo::avbp
