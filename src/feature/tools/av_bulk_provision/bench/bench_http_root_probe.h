#pragma once
// Tells apart the hosts a bench sweep found on TCP 80: a unit of the job's
// line (with the address, mask and MAC it reports), a unit of another line,
// or some other web server, by the root page's markers; the line's own
// protocol fills in settings the page does not show.
#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx515/va861_lanset_parser.h"
#include "feature/devices/kx709/ip755_response_parser.h"
#include "feature/tools/av_bulk_provision/bench/sweep_records.h"

namespace brelo::avbp {

enum class BenchHttpDeviceKind { unknown, foreign, va861, ip755Encoder, ip755Decoder };

struct BenchHttpRootReadResult {
  BenchHttpDeviceKind kind = BenchHttpDeviceKind::unknown;
  std::optional<QString> ip;
  std::optional<QString> netmask;
  std::optional<QString> mac;

  bool hasNetworkSettings() const { return ip && netmask && mac; }
  bool operator==(const BenchHttpRootReadResult&) const = default;
};

class BenchHttpRootProbe {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{3000};

  // GET "/" on port 80 from the PC's address on the host's /24. The page of
  // a 200 answer; none for any other status, no body, a time-out or an error.
  static QCoro::Task<std::optional<QString>> fetchRootHtml(QString ip,
                                                           std::chrono::milliseconds timeout = kDefaultTimeout);
  static BenchHttpDeviceKind classify(const QString& html);
  static BenchHttpRootReadResult parseBody(const QString& html, BenchHttpDeviceKind kind);
  static bool kindMatchesJob(BenchHttpDeviceKind kind, EndpointProductLine line);
  static std::optional<Va861DeviceIdentity> identityFromRead(EndpointProductLine line,
                                                             const BenchHttpRootReadResult& read, const QString& ip,
                                                             IpPoolSweepZone zone);
};

using BenchRootFetcher = std::function<QCoro::Task<std::optional<QString>>(QString ip, std::chrono::milliseconds)>;
using BenchLansetReader = std::function<QCoro::Task<std::optional<kx515::Va861LanSettings>>(QString ip)>;
using BenchIp755SettingsReader = std::function<QCoro::Task<std::optional<kx709::Ip755NetworkSettings>>(QString ip)>;

// Identifies the alive hosts of a sweep a few at a time.
class BenchHttpSweepIdentifier {
 public:
  static constexpr int kChunkSize = 8;

  std::chrono::milliseconds timeout = BenchHttpRootProbe::kDefaultTimeout;
  BenchRootFetcher fetcher = [](QString ip, std::chrono::milliseconds t) {
    return BenchHttpRootProbe::fetchRootHtml(std::move(ip), t);
  };
  // Only KX-861 sweeps give one.
  BenchLansetReader lansetReader;
  // The KX-755 encoders' Telnet read (their root page is a bare login page).
  BenchIp755SettingsReader ip755SettingsReader = defaultIp755SettingsReader();
  // The most one host may take.
  std::chrono::milliseconds hostLimit{12000};

  // One key per alive entry: its identity, or none.
  QCoro::Task<std::map<QString, std::optional<Va861DeviceIdentity>>> identifyAliveHosts(
      QList<IpPoolSweepEntry> entries, EndpointProductLine line) const;

  static BenchIp755SettingsReader defaultIp755SettingsReader();

 private:
  QCoro::Task<std::optional<Va861DeviceIdentity>> _identifyOne(IpPoolSweepEntry entry, EndpointProductLine line) const;
};

}  // namespace brelo::avbp
