#include "feature/tools/network_scanner/scanner/scanner_page_texts.h"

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
  return QStringLiteral("These %1 device%2 will be added to your home device list:")
      .arg(rows)
      .arg(rows == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace brelo::network_scanner
