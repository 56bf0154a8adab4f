#include "feature/tools/network_scanner/domain/scan_run_options.h"

namespace brelo::network_scanner {

using std::chrono::milliseconds;

const ScanRunOptions& ScanRunOptions::fast() {
  static const ScanRunOptions o{{80}, milliseconds(400), 48, true, {22, 23, 80, 443, 8080}, 8,
                                milliseconds(350), milliseconds(500), milliseconds(800), true};
  return o;
}

const ScanRunOptions& ScanRunOptions::thorough() {
  static const ScanRunOptions o{{80, 443, 23, 8080}, milliseconds(900), 24, true, {22, 23, 80, 443, 8080, 8443}, 6,
                                milliseconds(450), milliseconds(700), milliseconds(1200), false};
  return o;
}

const ScanRunOptions& ScanRunOptions::forIndex(int index) { return index > 0 ? thorough() : fast(); }

const ScanRunOptions& ScanRunOptions::forProfile(ScanTuningProfile profile) { return forIndex(int(profile)); }

}  // namespace brelo::network_scanner
