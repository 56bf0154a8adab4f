#pragma once
// The addresses of the last scan, kept in one preference for the
// provisioning wizard.
#include <optional>

#include <QDateTime>
#include <QStringList>
#include <QCoroTask>

namespace brelo::network_scanner {

inline constexpr const char* kScannerSessionKey = "tools_network_scanner_last_session";

struct ScannerSessionSnapshot {
  QDateTime savedAt;
  QStringList switchCandidateIps;
};

class ScannerSessionStore {
 public:
  static QCoro::Task<void> save(QStringList aliveIps, QStringList switchCandidateIps);
  // None for no session and for a damaged or foreign one; never throws.
  static QCoro::Task<std::optional<ScannerSessionSnapshot>> load();
  // The synchronous body of load, over the stored text.
  static std::optional<ScannerSessionSnapshot> decode(const std::optional<QString>& stored);
};

}  // namespace brelo::network_scanner
