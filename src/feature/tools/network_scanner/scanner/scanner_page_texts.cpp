#include "feature/tools/network_scanner/scanner/scanner_page_texts.h"

#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"

namespace brelo::network_scanner {

QString formatScanElapsed(std::chrono::milliseconds elapsed) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  if (s < 60) return QString::number(s) + QLatin1Char('s');
  return QString::number(s / 60) + QStringLiteral("m ") + QString::number(s % 60) + QLatin1Char('s');
}

ScanPhaseInputs ScanPhaseInputs::of(const NetworkScannerController& c) {
  ScanPhaseInputs in;
  in.phase = static_cast<int>(c.phase());
  in.scanning = c.isScanning();
  in.autoEnrich = c.autoEnrich();
  in.progressDone = c.progressDone();
  in.progressTotal = c.progressTotal();
  in.aliveCount = c.aliveCount();
  in.enrichingCount = c.enrichingCount();
  in.elapsed = c.scanElapsed();
  return in;
}

QString scanPhaseLabel(const ScanPhaseInputs& in) {
  const QString progress = in.progressTotal > 0
                               ? QStringLiteral(" · ") + QString::number(in.progressDone) + QLatin1Char('/') +
                                     QString::number(in.progressTotal)
                               : QString();
  const QString elapsed = formatScanElapsed(in.elapsed);
  const QString alive = QString::number(in.aliveCount) + QString::fromUtf8(page_text::kAlivePart);
  switch (static_cast<ScanPhase>(in.phase)) {
    case ScanPhase::enriching:
      return QString::fromLatin1(page_text::kEnrichingDetails) + progress + QStringLiteral(" · ") + alive + elapsed;
    case ScanPhase::idle:
      if (!in.scanning) return {};
      return QString::fromUtf8(page_text::kScanning) + progress + QStringLiteral(" · ") + elapsed;
    case ScanPhase::subnet:
      break;
  }
  QString label = QString::fromLatin1(page_text::kProbingSubnet) + progress;
  if (in.autoEnrich && in.enrichingCount > 0)
    label += QString::fromUtf8(page_text::kEnrichingPart) + QString::number(in.enrichingCount);
  return label + QStringLiteral(" · ") + alive + elapsed;
}

QString sweepDescription(ScanTuningProfile profile, bool autoEnrich) {
  QString text = QString::fromLatin1(profile == ScanTuningProfile::fast ? page_text::kFastDescription
                                                                        : page_text::kThoroughDescription);
  if (!autoEnrich) text += QString::fromUtf8(page_text::kEnrichAfterScan);
  return text;
}

QString resultsCountsText(bool scanning, int alive, int probing, int stale, int marked) {
  QString text = QString::number(alive) + QString::fromUtf8(page_text::kAlivePart);
  if (scanning) text += QString::number(probing) + QString::fromUtf8(page_text::kProbingPart);
  return text + QString::number(stale) + QString::fromUtf8(page_text::kLastSeenPart) + QString::number(marked) +
         QString::fromLatin1(page_text::kMarkedPart);
}

QString clearAllResultsText(int hosts, int stale) {
  const QString stalePart = stale >= 1 ? QStringLiteral(" (including %1 last-seen)").arg(stale) : QString();
  return QStringLiteral("Remove all %1 cached host%2%3 and reset AV provisioning suggestions from this scanner. "
                        "Your device list is not affected.")
      .arg(hosts)
      .arg(hosts == 1 ? QString() : QStringLiteral("s"), stalePart);
}

QString importReviewText(int rows) {
  if (rows == 1) return QStringLiteral("This device will be added to your home device list:");
  return QStringLiteral("These %1 devices will be added to your home device list:").arg(rows);
}

QString leaveConfirmationText(bool scanning) {
  return QString::fromUtf8(scanning ? page_text::kLeaveScanning : page_text::kLeaveImporting);
}

QString reachabilityLine(ScanTuningProfile profile) {
  return QString::fromLatin1(page_text::kReachability) + HostProbe::reachabilityDescriptionFor(profile) + QLatin1Char('.');
}

QString waitingHintText(ScanPhase phase) {
  switch (phase) {
    case ScanPhase::subnet: return QString::fromUtf8(page_text::kWaitSubnet);
    case ScanPhase::enriching: return QString::fromUtf8(page_text::kWaitEnriching);
    case ScanPhase::idle: break;
  }
  return QString::fromUtf8(page_text::kScanning);
}

int targetProfileIndex(const QString& id) {
  if (id == QLatin1String(kCustomRangeTargetId)) return -1;
  const QList<TargetSweepProfile> profiles = TargetSweepCatalog::profiles();
  for (qsizetype i = 0; i < profiles.size(); ++i)
    if (profiles[i].id == id) return int(i);
  return -1;
}

bool showsSetupBanner(const QString& id) {
  return id != QLatin1String(kLocalWifiTargetId) && TargetSweepCatalog::byId(id).has_value();
}

QString tuningTooltip(ScanTuningProfile profile, bool compact) {
  const QString description = sweepDescription(profile, true);
  if (!compact) return description;
  return QString::fromLatin1(profile == ScanTuningProfile::fast ? page_text::kSpeed : page_text::kDepth) +
         QString::fromUtf8(page_text::kTipJoin) + description;
}

QString autoEnrichTooltip(bool on) { return QString::fromUtf8(on ? page_text::kEnrichOnTip : page_text::kEnrichOffTip); }

QList<LiveStat> liveStats(const NetworkScannerController& c) {
  QList<LiveStat> out;
  out << LiveStat{LiveStatKind::alive, QString::number(c.aliveCount()) + QString::fromLatin1(page_text::kAliveChip)};
  if (c.autoEnrich()) out << LiveStat{LiveStatKind::autoEnrich, QString::fromLatin1(page_text::kAutoEnrichChip)};
  else out << LiveStat{LiveStatKind::enrichManual, QString::fromLatin1(page_text::kEnrichManualChip)};
  if (c.probingCount() > 0)
    out << LiveStat{LiveStatKind::probing, QString::number(c.probingCount()) + QString::fromLatin1(page_text::kProbingChip)};
  if (c.enrichingCount() > 0)
    out << LiveStat{LiveStatKind::enriching,
                    QString::number(c.enrichingCount()) + QString::fromLatin1(page_text::kEnrichingChip)};
  if (c.staleCount() > 0)
    out << LiveStat{LiveStatKind::lastSeen, QString::number(c.staleCount()) + QString::fromLatin1(page_text::kLastSeenChip)};
  return out;
}

ScannerActionRow ScannerActionRow::of(const NetworkScannerController& c) {
  ScannerActionRow row;
  row.scanning = c.isScanning();
  row.stopping = row.scanning && c.stopRequested();
  row.showEnrich = !row.scanning && c.canEnrichDetails();
  row.enrichLabel = QString::fromLatin1(page_text::kEnrichButton) + QString::number(c.enrichableCount()) +
                    QString::fromLatin1(page_text::kCountClose);
  row.startEnabled = !c.isImporting();
  row.importLabel = QString::fromLatin1(page_text::kImportButton) + QString::number(c.importableCount()) +
                    QString::fromLatin1(page_text::kCountClose);
  row.importBusy = c.isImporting();
  row.importEnabled = c.importableCount() > 0 && !c.isImporting() && !c.isScanning();
  return row;
}

ResultsToolbarState ResultsToolbarState::of(const NetworkScannerController& c) {
  ResultsToolbarState t;
  t.shown = !c.hosts().isEmpty();
  t.counts = resultsCountsText(c.isScanning(), c.aliveCount(), c.probingCount(), c.staleCount(), c.markedCount());
  t.showClearLastSeen = c.staleCount() > 0;
  t.clearLastSeenEnabled = !c.isScanning();
  t.showClearAll = !c.isScanning();
  return t;
}

QList<ScanResultsFilter> filterSegments() {
  return {ScanResultsFilter::alive, ScanResultsFilter::managed, ScanResultsFilter::inList, ScanResultsFilter::all};
}

QString filterSegmentLabel(ScanResultsFilter filter) {
  switch (filter) {
    case ScanResultsFilter::alive: return QString::fromLatin1(page_text::kFilterAlive);
    case ScanResultsFilter::managed: return QString::fromLatin1(page_text::kFilterMarked);
    case ScanResultsFilter::inList: return QString::fromLatin1(page_text::kFilterInList);
    case ScanResultsFilter::all: break;
  }
  return QString::fromLatin1(page_text::kFilterAll);
}

ImportPreviewLine importPreviewLine(const DeviceImportPreview& preview) {
  ImportPreviewLine line;
  line.tag = preview.host->tag.trimmed();
  line.product = preview.product.modelName + QStringLiteral(" (") + preview.product.kxId + QLatin1Char(')');
  const QString user = preview.host->username;
  line.login = preview.host->ip + QStringLiteral(" · ") + (user.isEmpty() ? QString::fromLatin1(page_text::kNoUsername) : user);
  return line;
}

}  // namespace brelo::network_scanner
