#pragma once
// What a bench sweep found: the zone of each target address, the verdict on
// the host there against the job, one swept address, a whole sweep, and the
// identity read from a unit. Values only; nothing here touches the network.
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "feature/devices/kx515/va861_lanset_parser.h"
#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo::avbp {

enum class IpPoolSweepZone { factoryEncoder, factoryDecoder, encoderPool, decoderPool };

enum class SweepHostDisposition {
  dead,
  factoryPresent,
  inRegistry,
  acknowledged,
  unregisteredVa861,
  registryMacElsewhere,
  registryMacMismatch,
  foreignHost,
  unreadable,
};

struct IpPoolSweepZoneExt {
  static QString label(IpPoolSweepZone zone);
};

struct SweepHostDispositionExt {
  // The short text of the map hints and the findings list.
  static QString shortLabel(SweepHostDisposition disposition);
};

// Vendor MAC prefixes that mark a unit of a line.
inline constexpr char kIp755VendorMacPrefix[] = "46:58:4e";
inline constexpr char kDefaultVendorMacPrefix[] = "00:0b:78";
inline constexpr char kUnknownMac[] = "00:00:00:00:00:00";
inline constexpr char kSweepDefaultNetmask[] = "255.255.255.0";

class Va861DeviceIdentity {
 public:
  Va861DeviceIdentity(kx515::Va861LanSettings lanSettings, DeviceRole role, EndpointModel model, bool isFactoryMac,
                      bool isRecognizedUnit)
      : lanSettings(std::move(lanSettings)),
        role(role),
        model(model),
        isFactoryMac(isFactoryMac),
        isRecognizedUnit(isRecognizedUnit) {}

  kx515::Va861LanSettings lanSettings;
  DeviceRole role;
  EndpointModel model;
  bool isFactoryMac;
  bool isRecognizedUnit;

  // A unit's reported address and MAC: recognised by the line's vendor
  // prefix; the role is the given one, else the zone's.
  static Va861DeviceIdentity fromNetworkReading(const QString& ip, const QString& mac, EndpointProductLine line,
                                                std::optional<DeviceRole> role, const QString& netmask,
                                                IpPoolSweepZone zone);
  // A host that answered HTTP without readable settings.
  static Va861DeviceIdentity unrecognizedHttp(EndpointProductLine line, const QString& ip, IpPoolSweepZone zone);
  static DeviceRole _roleFromZone(IpPoolSweepZone zone);

  bool operator==(const Va861DeviceIdentity&) const = default;
};

struct IpPoolSweepEntry {
  QString ip;
  IpPoolSweepZone zone = IpPoolSweepZone::encoderPool;
  bool alive = false;
  std::optional<int> latencyMs;
  std::optional<DeviceRole> registryRole;
  std::optional<ProvisioningStatus> registryStatus;
  SweepHostDisposition disposition = SweepHostDisposition::dead;
  std::optional<Va861DeviceIdentity> identity;
  std::optional<QString> linkedRegistryId;

  bool needsAction() const;
  bool operator==(const IpPoolSweepEntry&) const = default;
};

struct IpPoolSweepResult {
  QDateTime sweptAt;
  QList<IpPoolSweepEntry> entries;
  int probeCount = 0;
  bool stoppedEarly = false;
  bool identified = false;
  QList<Vi794ScanCandidate> vi794Units;
  bool channelFirst = false;
  // Made up by a preview job, which sends nothing: who "answers" is assumed.
  bool simulated = false;

  QList<IpPoolSweepEntry> aliveEntries() const;
  int aliveCount() const;
  QList<IpPoolSweepEntry> actionableEntries() const;
  QList<IpPoolSweepEntry> unexpectedAlive() const;
  int conflictCount() const;
  QList<IpPoolSweepEntry> registryConflictEntries() const;
  int vi794UnitCount() const { return int(vi794Units.size()); }
  bool factoryEncoderAlive() const;
  bool factoryDecoderAlive() const;
};

}  // namespace brelo::avbp
