#pragma once
// What answers on the bench: every address of the job's two pools and the
// line's factory addresses, probed on TCP 80 in batches (or, for the
// KX-VI794 line, read from one mvTp presence scan), the hosts identified and
// then classified against the job. Every target comes from the job; the
// sweep never looks beyond those addresses.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/bench/bench_http_root_probe.h"
#include "feature/tools/av_bulk_provision/bench/sweep_records.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/bench/bench_scan_slot.h"
#include "feature/tools/network_scanner/scanner/network_scan_service.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo::avbp {

class IpPoolSubnetSweep {
 public:
  static constexpr int kConcurrency = 28;
  static constexpr std::chrono::milliseconds kProbeTimeout{800};
  static constexpr std::chrono::milliseconds kVi794PingTimeout{800};

  // The network the sweep talks to and its waits; tests point them at
  // loopback fakes and shorten them.
  struct Options {
    // The TCP probe of one target (default: a connect to port 80, 800 ms).
    network_scanner::HostProbeFunction probe;
    // The identifier of KX-861 and KX-755 sweeps (default: the line's own).
    std::optional<BenchHttpSweepIdentifier> identifier;
    Vi794Network vi794Network;
    std::chrono::milliseconds vi794ScanListen{3000};
    // Whether a registered KX-VI794 address answers (default: the mvTp
    // client's ping, 800 ms).
    std::function<QCoro::Task<bool>(QString)> vi794Ping;
  };

  IpPoolSubnetSweep();
  explicit IpPoolSubnetSweep(Options options);

  static QStringList buildTargetIps(const ProvisionJob& job);
  static IpPoolSweepZone zoneFor(const QString& ip, const ProvisionJob& job);

  // `onIdentifying` once when identification begins; `onProgress(done, total)`
  // as probes finish. Only a failure to make the mvTp client raises.
  QCoro::Task<IpPoolSweepResult> run(ProvisionJob job, std::function<void()> onIdentifying,
                                     std::function<void(int, int)> onProgress);
  // Stops a TCP sweep after its running batch; the channel-first sweep
  // cannot be cancelled.
  void cancel();

  static Va861DeviceIdentity identityFromVi794Candidate(const Vi794ScanCandidate& unit, EndpointProductLine line,
                                                        IpPoolSweepZone zone);
  static QString mapVi794CandidateToBenchIp(const Vi794ScanCandidate& unit, const QStringList& targets,
                                            const QString& factoryIp);
  static QString _macFromVi794Candidate(const Vi794ScanCandidate& unit);
  // Dotted quads by value, anything else as text.
  static int _compareIp(const QString& a, const QString& b);
  static bool _inInclusiveRange(const QString& ip, const QString& start, const QString& end);

  static BenchHttpSweepIdentifier defaultIdentifierFor(EndpointProductLine line);

 private:
  static QCoro::Task<IpPoolSweepResult> _runTcp(ProvisionJob job, Options options,
                                                std::shared_ptr<BenchScanSlot> scan,
                                                std::function<void()> onIdentifying,
                                                std::function<void(int, int)> onProgress);
  static QCoro::Task<IpPoolSweepResult> _runVi794ChannelFirst(ProvisionJob job, Options options,
                                                              std::function<void()> onIdentifying,
                                                              std::function<void(int, int)> onProgress);

  Options m_options;
  // Shared with a running sweep, so that dropping this object mid-sweep
  // leaves the sweep nothing dangling.
  std::shared_ptr<BenchScanSlot> m_scan = std::make_shared<BenchScanSlot>();
};

}  // namespace brelo::avbp
