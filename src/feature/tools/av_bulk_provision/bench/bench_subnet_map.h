#pragma once
// The bench as a map: one cell per sweep target, coloured by a stage that
// merges the job's registry, the last subnet sweep and what the bench
// automation works on right now. A value rebuilt on every read.
#include <optional>
#include <set>

#include <QDateTime>
#include <QList>
#include <QString>

#include "feature/tools/av_bulk_provision/bench/sweep_records.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

enum class BenchStage {
  empty,
  factoryOnline,
  factoryDetected,
  factoryProvisioning,
  changing,
  provisioned,
  verified,
  failed,
  errorPaused,
  offline,
  conflict,
  identified,
  acknowledged,
  sweepStale,
};

enum class BenchAutoPhase { idle, polling, partialDetect, detected, provisioning, waitingForSwap, error };

struct BenchLiveContext {
  BenchAutoPhase phase = BenchAutoPhase::idle;
  std::set<DeviceRole> lanesInFlight;
  std::optional<QString> encoderLaneFactoryIp;
  std::optional<QString> decoderLaneFactoryIp;
  std::optional<QString> encoderConfirmIp;
  std::optional<QString> decoderConfirmIp;
  bool encoderCooling = false;
  bool decoderCooling = false;
  std::optional<DeviceRole> adHocRole;
  bool errorPaused = false;
  bool sweepRunning = false;

  bool isPendingIp(const QString& ip) const { return encoderConfirmIp == ip || decoderConfirmIp == ip; }
  bool operator==(const BenchLiveContext&) const = default;
};

struct BenchMapCell {
  QString ip;
  int lastOctet = 0;
  IpPoolSweepZone zone = IpPoolSweepZone::encoderPool;
  BenchStage stage = BenchStage::empty;
  std::optional<DeviceRole> registryRole;
  std::optional<QString> hint;
  bool pulse = false;
  bool operator==(const BenchMapCell&) const = default;
};

struct BenchSubnetMapModel {
  QList<BenchMapCell> factoryEncoderCells;
  QList<BenchMapCell> factoryDecoderCells;
  QList<BenchMapCell> encoderPoolCells;
  QList<BenchMapCell> decoderPoolCells;
  std::optional<BenchLiveContext> live;
  std::optional<QDateTime> sweptAt;

  QList<BenchMapCell> allCells() const;
  // Pool cells only: factory cells never count.
  int encoderSuccessCount() const;
  int decoderSuccessCount() const;
};

struct BenchStageExt {
  // The legend texts of the stages that have a fixed one.
  static QString fixedHint(BenchStage stage);
};

class BenchLiveMapBuilder {
 public:
  static BenchSubnetMapModel build(const ProvisionJob& job, const BenchLiveContext& live,
                                   const std::optional<IpPoolSweepResult>& lastSweep);
};

}  // namespace brelo::avbp
