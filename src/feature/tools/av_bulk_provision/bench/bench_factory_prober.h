#pragma once
// Is a factory-fresh unit of the job's line on the bench right now, and does
// a unit answer at an assigned address as its own? Each line is read over
// its own protocol (lanset pages, the endpoint Telnet port, an mvTp scan);
// the other lines have no bench reading. Stateless: every call builds its
// own clients, and a failed read is an absent unit, never an error.
#include <chrono>
#include <functional>
#include <optional>

#include <QString>
#include <QCoroTask>

#include "feature/devices/kx709/ip755_telnet_client.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo::avbp {

struct BenchFactorySettings {
  QString ip;
  // Lower case with colons; empty when the read gave none. For the KX-VI794
  // line the unit's normalised channel id.
  QString mac;
  bool operator==(const BenchFactorySettings&) const = default;
};

struct BenchFactoryProbe {
  QString encoderIp;
  QString decoderIp;
  bool encoderPresent = false;
  bool decoderPresent = false;
  std::optional<BenchFactorySettings> encoderSettings;
  std::optional<BenchFactorySettings> decoderSettings;
  bool operator==(const BenchFactoryProbe&) const = default;
};

// The clients and waits of the prober; tests point them at loopback fakes
// and shorten them.
struct BenchProbeOptions {
  std::chrono::milliseconds lansetReadTimeout{2000};
  std::chrono::milliseconds lansetPostTimeout{10000};
  std::function<kx709::Ip755TelnetClient()> benchPollClient = [] { return kx709::Ip755TelnetClient::forBenchPoll(); };
  std::function<kx709::Ip755TelnetClient()> provisioningClient = [] { return kx709::Ip755TelnetClient(); };
  Vi794Network vi794Network;
  std::chrono::milliseconds vi794ScanListen{3000};
  std::chrono::milliseconds vi794AssignedListen{1200};
};

class BenchFactoryProber {
 public:
  static QCoro::Task<BenchFactoryProbe> probe(const ProvisionJob& job, bool pollEncoderFactory = true,
                                              bool pollDecoderFactory = true, BenchProbeOptions options = {});
  // The unit at `ip`, only when it reports `ip` as its own address.
  static QCoro::Task<std::optional<BenchFactorySettings>> readAssignedLight(const ProvisionJob& job, QString ip,
                                                                            BenchProbeOptions options = {});
  static QCoro::Task<bool> isAssignedLive(const ProvisionJob& job, QString ip, BenchProbeOptions options = {});
  // readAssignedLight, with the MAC read over Telnet where the light read has none.
  static QCoro::Task<std::optional<BenchFactorySettings>> readAssigned(const ProvisionJob& job, QString ip,
                                                                       BenchProbeOptions options = {});
  // Settings with a MAC as they are; else the MAC read, or none without one.
  static QCoro::Task<std::optional<BenchFactorySettings>> enrichFactorySettings(const ProvisionJob& job,
                                                                                BenchFactorySettings settings,
                                                                                BenchProbeOptions options = {});
  // The KX-755 line only.
  static QCoro::Task<std::optional<QString>> readFactoryMac(const ProvisionJob& job, QString ip,
                                                            BenchProbeOptions options = {});

 private:
  static QCoro::Task<BenchFactoryProbe> _probe(EndpointProductLine line, QString encoderIp, QString decoderIp,
                                               bool pollEncoder, bool pollDecoder, BenchProbeOptions options);
  static QCoro::Task<BenchFactoryProbe> _vi794Probe(BenchFactoryProbe found, bool pollEncoder, bool pollDecoder,
                                                    BenchProbeOptions options);
  static QCoro::Task<std::optional<BenchFactorySettings>> _readAssignedLight(EndpointProductLine line, QString ip,
                                                                             BenchProbeOptions options);
  static QCoro::Task<std::optional<BenchFactorySettings>> _readAssigned(EndpointProductLine line, QString ip,
                                                                        BenchProbeOptions options);
  static QCoro::Task<std::optional<QString>> _readFactoryMac(EndpointProductLine line, QString ip,
                                                             BenchProbeOptions options);
};

}  // namespace brelo::avbp
