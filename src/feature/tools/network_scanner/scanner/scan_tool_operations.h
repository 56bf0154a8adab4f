#pragma once
// What the MCP scan tools do with the scanner: sweep one /24 for hosts that
// answer, and import chosen hosts as device records.
#include <optional>
#include <stdexcept>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "feature/tools/network_scanner/scanner/network_scan_service.h"

namespace brelo::network_scanner {

namespace scan_tool_text {
inline constexpr const char* kBadRangeCode = "scan_bad_range";
inline constexpr const char* kInvalidSubnet = "Invalid subnet/base (only /24 supported): ";
inline constexpr const char* kRangeInvalid = "Range too large or invalid";
inline constexpr const char* kHostMissingIp = "host missing ip";
inline constexpr const char* kNoProductMatch = "%1: kx_id required / no product match";
}  // namespace scan_tool_text

// A refusal of a scan call; `code` is the machine-readable one.
class ScanToolError : public std::runtime_error {
 public:
  ScanToolError(QString message, QString code)
      : std::runtime_error(message.toStdString()), message(std::move(message)), code(std::move(code)) {}
  QString message;
  QString code;
};

struct ScanSubnetLimits {
  static constexpr int kDefaultTimeoutMs = 900;
  // An unbounded time-out would hold the call, and 96 sockets, for hours.
  static constexpr int kMinTimeoutMs = 100;
  static constexpr int kMaxTimeoutMs = 10000;
};

// A host address, an "x.y.z" base or "x.y.z.0/24", trimmed; none otherwise.
std::optional<IpRange> parseScanRange(const QString& text);

// {"scanned", "alive_count", "prefix", "timeout_ms", "hosts"}; raises
// ScanToolError for a range it cannot read. `probe` replaces the TCP probe
// (tests); it gets the time-out in use.
using ScanToolProbe = std::function<QCoro::Task<HostProbeResult>(QString, std::chrono::milliseconds)>;
QCoro::Task<Json> scanSubnetForTool(QString rangeText, std::optional<int> timeoutMs, ScanToolProbe probe = {});

// The body of the import answer (dry: "would_import", "errors", "drafts";
// executed: "imported", "skipped", "failed", "errors"). `hosts` holds the
// host maps in order.
QCoro::Task<Json> scanImportDevicesForTool(bool execute, Json hosts);

}  // namespace brelo::network_scanner
