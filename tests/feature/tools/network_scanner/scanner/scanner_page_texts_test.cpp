#include "feature/tools/network_scanner/scanner/scanner_page_texts.h"

#include <gtest/gtest.h>

#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"
#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"

namespace brelo::network_scanner {
namespace scanner_page_texts_test {

namespace {

using std::chrono::milliseconds;

TEST(ScannerPageTextsTest, ElapsedDropsFractionsAndHasNoHours) {
  EXPECT_EQ(formatScanElapsed(milliseconds(59900)), QStringLiteral("59s"));
  EXPECT_EQ(formatScanElapsed(milliseconds(60000)), QStringLiteral("1m 0s"));
  EXPECT_EQ(formatScanElapsed(milliseconds(3725000)), QStringLiteral("62m 5s"));
  EXPECT_EQ(formatScanElapsed(milliseconds(0)), QStringLiteral("0s"));
}

TEST(ScannerPageTextsTest, PhaseLabelByPhase) {
  const auto in = [](ScanPhase phase, bool scanning, bool autoEnrich, int done, int total, int alive, int enriching) {
    ScanPhaseInputs i;
    i.phase = static_cast<int>(phase);
    i.scanning = scanning;
    i.autoEnrich = autoEnrich;
    i.progressDone = done;
    i.progressTotal = total;
    i.aliveCount = alive;
    i.enrichingCount = enriching;
    i.elapsed = milliseconds(61000);
    return i;
  };
  EXPECT_EQ(scanPhaseLabel(in(ScanPhase::idle, false, true, 0, 0, 3, 0)), QString());
  EXPECT_EQ(scanPhaseLabel(in(ScanPhase::idle, true, true, 0, 0, 3, 0)), QStringLiteral("Scanning… · 1m 1s"));
  EXPECT_EQ(scanPhaseLabel(in(ScanPhase::subnet, true, true, 10, 254, 3, 2)),
            QStringLiteral("Probing subnet · 10/254 · enriching 2 · 3 alive · 1m 1s"));
  EXPECT_EQ(scanPhaseLabel(in(ScanPhase::subnet, true, false, 10, 254, 3, 2)),
            QStringLiteral("Probing subnet · 10/254 · 3 alive · 1m 1s"));
  EXPECT_EQ(scanPhaseLabel(in(ScanPhase::subnet, true, true, 0, 0, 0, 0)), QStringLiteral("Probing subnet · 0 alive · 1m 1s"));
  EXPECT_EQ(scanPhaseLabel(in(ScanPhase::enriching, true, true, 2, 5, 5, 3)),
            QStringLiteral("Enriching details · 2/5 · 5 alive · 1m 1s"));
}

TEST(ScannerPageTextsTest, CountsSweepAndConfirmations) {
  EXPECT_EQ(resultsCountsText(true, 3, 20, 1, 2), QStringLiteral("3 alive · 20 probing · 1 last seen · 2 marked"));
  EXPECT_EQ(resultsCountsText(false, 3, 20, 1, 2), QStringLiteral("3 alive · 1 last seen · 2 marked"));
  EXPECT_EQ(sweepDescription(ScanTuningProfile::fast, true),
            QStringLiteral("Faster sweep (HTTP port 80); enriches hosts as they are found"));
  EXPECT_EQ(sweepDescription(ScanTuningProfile::thorough, false),
            QStringLiteral("Slower sweep; full port and HTTP pass after the range completes · use Enrich after scan"));
  EXPECT_EQ(clearAllResultsText(1, 0),
            QStringLiteral("Remove all 1 cached host and reset AV provisioning suggestions from this scanner. Your device "
                           "list is not affected."));
  EXPECT_EQ(clearAllResultsText(5, 2),
            QStringLiteral("Remove all 5 cached hosts (including 2 last-seen) and reset AV provisioning suggestions from "
                           "this scanner. Your device list is not affected."));
  EXPECT_EQ(importReviewText(1), QStringLiteral("This device will be added to your home device list:"));
  EXPECT_EQ(importReviewText(2), QStringLiteral("These 2 devices will be added to your home device list:"));
}

TEST(ScannerPageTextsTest, TargetDropdownBannerAndTooltips) {
  const QList<TargetSweepProfile> profiles = TargetSweepCatalog::profiles();
  ASSERT_GT(profiles.size(), 2);
  EXPECT_EQ(targetProfileIndex(profiles[0].id), 0);
  EXPECT_EQ(targetProfileIndex(profiles[2].id), 2);
  EXPECT_EQ(targetProfileIndex(QStringLiteral("custom-range")), -1);
  EXPECT_EQ(targetProfileIndex(QStringLiteral("no-such-target")), -1);
  EXPECT_FALSE(showsSetupBanner(QStringLiteral("local-wifi")));
  EXPECT_FALSE(showsSetupBanner(QStringLiteral("custom-range")));
  EXPECT_TRUE(showsSetupBanner(QStringLiteral("kx709-834-key-addresses")));
  EXPECT_EQ(tuningTooltip(ScanTuningProfile::fast, false), sweepDescription(ScanTuningProfile::fast, true));
  EXPECT_EQ(tuningTooltip(ScanTuningProfile::thorough, true),
            QStringLiteral("Depth — Slower sweep; full port and HTTP pass after the range completes"));
  EXPECT_EQ(tuningTooltip(ScanTuningProfile::fast, true),
            QStringLiteral("Speed — Faster sweep (HTTP port 80); enriches hosts as they are found"));
  EXPECT_EQ(autoEnrichTooltip(true), QStringLiteral("Enrich details after scan"));
  EXPECT_EQ(autoEnrichTooltip(false), QStringLiteral("Enrich off — use Enrich button after scan"));
  EXPECT_EQ(reachabilityLine(ScanTuningProfile::fast), QStringLiteral("Reachability: TCP ports 80."));
}

TEST(ScannerPageTextsTest, HintsLeaveTextFiltersAndImportRows) {
  EXPECT_EQ(waitingHintText(ScanPhase::idle), QStringLiteral("Scanning…"));
  EXPECT_EQ(waitingHintText(ScanPhase::subnet), QStringLiteral("Reachable hosts will appear here as they respond."));
  EXPECT_EQ(waitingHintText(ScanPhase::enriching), QStringLiteral("Gathering ports, hostname, and web details…"));
  EXPECT_EQ(leaveConfirmationText(true), QStringLiteral("A scan is in progress. Stop and leave? Partial results are kept."));
  EXPECT_EQ(leaveConfirmationText(false), QStringLiteral("Import is in progress. Leave anyway?"));
  QStringList labels;
  for (ScanResultsFilter f : filterSegments()) labels << filterSegmentLabel(f);
  EXPECT_EQ(labels, (QStringList{"Alive", "Marked", "In list", "All"}));
  ProductItem product;
  product.modelName = QStringLiteral("Matrix");
  product.kxId = QStringLiteral("519");
  ScannedHostInit init;
  init.tag = QStringLiteral("  Rack 2 ");
  init.username = QString();
  DeviceImportPreview preview{std::make_shared<ScannedHost>(QStringLiteral("127.0.0.9"), init), product};
  ImportPreviewLine line = importPreviewLine(preview);
  EXPECT_EQ(line.tag, QStringLiteral("Rack 2"));
  EXPECT_EQ(line.product, QStringLiteral("Matrix (519)"));
  EXPECT_EQ(line.login, QStringLiteral("127.0.0.9 · no username"));
  preview.host->username = QStringLiteral("admin");
  EXPECT_EQ(importPreviewLine(preview).login, QStringLiteral("127.0.0.9 · admin"));
}

}  // namespace
}  // namespace scanner_page_texts_test
}  // namespace brelo::network_scanner
