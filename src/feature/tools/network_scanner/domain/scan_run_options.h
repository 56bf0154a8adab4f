#pragma once
// The two tuning profiles of a scan run.
#include <chrono>

#include <QList>
#include <QString>

namespace brelo::network_scanner {

enum class ScanTuningProfile { fast = 0, thorough = 1 };

struct ScanRunOptions {
  QList<int> ports;
  std::chrono::milliseconds timeout{0};
  int concurrency = 1;
  bool parallelPorts = true;
  QList<int> enrichPorts;
  int enrichConcurrency = 1;
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds readTimeout{0};
  std::chrono::milliseconds httpTimeout{0};
  bool enrichDuringSweep = false;

  static const ScanRunOptions& fast();
  static const ScanRunOptions& thorough();
  // Any index above 0 is thorough.
  static const ScanRunOptions& forProfile(ScanTuningProfile profile);
  static const ScanRunOptions& forIndex(int index);
};

}  // namespace brelo::network_scanner
