#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"

#include <map>

#include "feature/tools/av_bulk_provision/bench/ip_pool_subnet_sweep.h"
#include "feature/tools/av_bulk_provision/bench/sweep_ui_labels.h"

namespace brelo::avbp {

namespace {

constexpr char kHintNoUnitAtFactory[] = "No unit at factory";
constexpr char kHintFree[] = "Free";
constexpr char kHintFactoryOnline[] = "Factory detect IP — unit present";
constexpr char kHintDetected[] = "Detected — ready to provision";
constexpr char kHintApplying[] = "Applying network settings…";
constexpr char kHintWaitingConfirm[] = "Waiting for device at assigned IP (~25s)";
constexpr char kHintSettling[] = "Waiting at new IP / settling";
constexpr char kHintProvisioned[] = " · provisioned";
constexpr char kHintVerified[] = " · verified";
constexpr char kHintFailed[] = "Provisioning failed";
constexpr char kHintPaused[] = "Paused — remove, retry, or resume bench auto";
constexpr char kHintOffline[] = "In registry but not seen on last sweep";
constexpr char kHintOnlineNotInRegistry[] = "Online — not in registry";
constexpr char kHintRecognized[] = "Recognized device — not in registry";
constexpr char kHintAcknowledged[] = "Acknowledged bench host";
constexpr char kHintSweepStale[] = "Run subnet sweep for reachability";

QString mapText(const char* utf8) { return QString::fromUtf8(utf8); }

struct MapCellInputs {
  QString ip;
  IpPoolSweepZone zone;
  const DeviceRegistryEntry* row = nullptr;
  std::optional<bool> reachable;
  const IpPoolSweepEntry* entry = nullptr;
};

bool mapIsFactoryZone(IpPoolSweepZone zone) {
  return zone == IpPoolSweepZone::factoryEncoder || zone == IpPoolSweepZone::factoryDecoder;
}

std::optional<BenchStage> mapStageFromStatus(ProvisioningStatus status) {
  switch (status) {
    case ProvisioningStatus::verified:
      return BenchStage::verified;
    case ProvisioningStatus::provisioning:
      return BenchStage::changing;
    case ProvisioningStatus::provisioned:
      return BenchStage::provisioned;
    default:
      return std::nullopt;
  }
}

// The stage recorded in an inRegistry sweep entry.
std::optional<BenchStage> _stageFromSweepRegistryMetadata(const IpPoolSweepEntry& e) {
  if (e.disposition != SweepHostDisposition::inRegistry) return std::nullopt;
  if (e.registryStatus) {
    if (*e.registryStatus == ProvisioningStatus::failed) return BenchStage::failed;
    if (const auto s = mapStageFromStatus(*e.registryStatus)) return s;
  }
  if (e.registryRole) return BenchStage::provisioned;
  return std::nullopt;
}

std::optional<BenchStage> _stageFromSweepDisposition(SweepHostDisposition d) {
  switch (d) {
    case SweepHostDisposition::acknowledged:
      return BenchStage::acknowledged;
    case SweepHostDisposition::unregisteredVa861:
      return BenchStage::identified;
    case SweepHostDisposition::registryMacElsewhere:
      return BenchStage::changing;
    case SweepHostDisposition::registryMacMismatch:
      return BenchStage::failed;
    case SweepHostDisposition::foreignHost:
    case SweepHostDisposition::unreadable:
      return BenchStage::conflict;
    default:
      return std::nullopt;
  }
}

BenchStage _stageFor(const MapCellInputs& in, const ProvisionJob& job, const BenchLiveContext& live) {
  const bool factoryCell = mapIsFactoryZone(in.zone);
  const DeviceRole cellRole = in.zone == IpPoolSweepZone::factoryEncoder ? DeviceRole::encoder : DeviceRole::decoder;
  const std::optional<QString>& laneFactory =
      cellRole == DeviceRole::encoder ? live.encoderLaneFactoryIp : live.decoderLaneFactoryIp;
  const bool adHocForCell = live.adHocRole == cellRole;
  const bool workTarget =
      laneFactory == in.ip ||
      (adHocForCell && (in.ip == job.factoryIpFor(DeviceRole::encoder) || in.ip == job.factoryIpFor(DeviceRole::decoder)));
  const bool laneBusy =
      live.lanesInFlight.count(cellRole) > 0 || (live.phase == BenchAutoPhase::provisioning && adHocForCell);
  const bool detectedForRole = live.phase == BenchAutoPhase::detected && adHocForCell;
  const bool pending = live.isPendingIp(in.ip);
  const bool cooling = cellRole == DeviceRole::encoder ? live.encoderCooling : live.decoderCooling;

  if (in.row && in.row->status == ProvisioningStatus::failed) return BenchStage::failed;
  if (live.errorPaused && pending) return BenchStage::errorPaused;
  if ((laneBusy || live.adHocRole) && workTarget) return BenchStage::factoryProvisioning;
  if ((detectedForRole || live.phase == BenchAutoPhase::partialDetect) && workTarget) return BenchStage::factoryDetected;
  if (pending &&
      (live.phase == BenchAutoPhase::waitingForSwap || live.phase == BenchAutoPhase::provisioning || cooling))
    return BenchStage::changing;
  if (cooling && factoryCell) return BenchStage::changing;
  if (in.row)
    if (const auto s = mapStageFromStatus(in.row->status)) return *s;
  if (in.entry)
    if (const auto s = _stageFromSweepRegistryMetadata(*in.entry)) return *s;
  if (in.entry && in.entry->alive && !pending)
    if (const auto s = _stageFromSweepDisposition(in.entry->disposition)) return *s;
  if (in.reachable == true) return factoryCell ? BenchStage::factoryOnline : BenchStage::conflict;
  if (in.reachable == false) return BenchStage::empty;
  if (factoryCell && live.phase == BenchAutoPhase::polling) return BenchStage::empty;
  return live.sweepRunning ? BenchStage::sweepStale : BenchStage::empty;
}

std::optional<QString> mapHintFor(BenchStage stage, const MapCellInputs& in, const BenchLiveContext& live) {
  switch (stage) {
    case BenchStage::empty:
      return mapText(mapIsFactoryZone(in.zone) ? kHintNoUnitAtFactory : kHintFree);
    case BenchStage::changing:
      return mapText(live.isPendingIp(in.ip) ? kHintWaitingConfirm : kHintSettling);
    case BenchStage::provisioned:
      if (!in.row) return std::nullopt;
      return enumName(in.row->role) + mapText(kHintProvisioned);
    case BenchStage::verified:
      if (!in.row) return std::nullopt;
      return enumName(in.row->role) + mapText(kHintVerified);
    case BenchStage::failed:
      if (in.row && in.row->lastError && !in.row->lastError->isEmpty()) return *in.row->lastError;
      return mapText(kHintFailed);
    case BenchStage::conflict:
      if (in.entry) return SweepHostDispositionExt::shortLabel(in.entry->disposition);
      return mapText(kHintOnlineNotInRegistry);
    case BenchStage::identified:
      if (in.entry && in.entry->identity) return SweepUiLabels::identityLine(*in.entry->identity, in.ip);
      return mapText(kHintRecognized);
    default:
      return BenchStageExt::fixedHint(stage);
  }
}

bool _pulse(BenchStage stage, const QString& ip, const BenchLiveContext& live) {
  switch (stage) {
    case BenchStage::changing:
    case BenchStage::factoryDetected:
    case BenchStage::factoryProvisioning:
    case BenchStage::errorPaused:
      return true;
    default:
      return live.isPendingIp(ip) &&
             (live.phase == BenchAutoPhase::provisioning || live.phase == BenchAutoPhase::waitingForSwap);
  }
}

int mapLastOctet(const QString& ip) {
  const qsizetype dot = ip.lastIndexOf(QLatin1Char('.'));
  return ip.mid(dot + 1).toInt();
}

}  // namespace

QString BenchStageExt::fixedHint(BenchStage stage) {
  switch (stage) {
    case BenchStage::factoryOnline:
      return mapText(kHintFactoryOnline);
    case BenchStage::factoryDetected:
      return mapText(kHintDetected);
    case BenchStage::factoryProvisioning:
      return mapText(kHintApplying);
    case BenchStage::errorPaused:
      return mapText(kHintPaused);
    case BenchStage::offline:
      return mapText(kHintOffline);
    case BenchStage::acknowledged:
      return mapText(kHintAcknowledged);
    case BenchStage::sweepStale:
      return mapText(kHintSweepStale);
    default:
      return QString();
  }
}

QList<BenchMapCell> BenchSubnetMapModel::allCells() const {
  return factoryEncoderCells + factoryDecoderCells + encoderPoolCells + decoderPoolCells;
}

namespace {
int mapSuccessCount(const QList<BenchMapCell>& cells) {
  int n = 0;
  for (const BenchMapCell& c : cells)
    if (c.stage == BenchStage::provisioned || c.stage == BenchStage::verified) ++n;
  return n;
}
}  // namespace

int BenchSubnetMapModel::encoderSuccessCount() const { return mapSuccessCount(encoderPoolCells); }
int BenchSubnetMapModel::decoderSuccessCount() const { return mapSuccessCount(decoderPoolCells); }

BenchSubnetMapModel BenchLiveMapBuilder::build(const ProvisionJob& job, const BenchLiveContext& live,
                                               const std::optional<IpPoolSweepResult>& lastSweep) {
  const QStringList targets = IpPoolSubnetSweep::buildTargetIps(job);
  std::map<QString, const IpPoolSweepEntry*> entryAt;
  if (lastSweep)
    for (const IpPoolSweepEntry& e : lastSweep->entries) entryAt[e.ip] = &e;
  std::map<QString, const DeviceRegistryEntry*> rowAt;
  for (const DeviceRegistryEntry& row : job.registry)
    if (row.assignedIp && !row.assignedIp->isEmpty()) rowAt[*row.assignedIp] = &row;

  BenchSubnetMapModel model;
  for (const QString& ip : targets) {
    MapCellInputs in;
    in.ip = ip;
    in.zone = IpPoolSubnetSweep::zoneFor(ip, job);
    if (const auto r = rowAt.find(ip); r != rowAt.end()) in.row = r->second;
    if (const auto e = entryAt.find(ip); e != entryAt.end()) {
      in.entry = e->second;
      in.reachable = e->second->alive;
    }
    BenchMapCell cell;
    cell.ip = ip;
    cell.lastOctet = mapLastOctet(ip);
    cell.zone = in.zone;
    cell.stage = _stageFor(in, job, live);
    if (in.row) cell.registryRole = in.row->role;
    cell.hint = mapHintFor(cell.stage, in, live);
    cell.pulse = _pulse(cell.stage, ip, live);
    switch (cell.zone) {
      case IpPoolSweepZone::factoryEncoder:
        model.factoryEncoderCells << cell;
        break;
      case IpPoolSweepZone::factoryDecoder:
        model.factoryDecoderCells << cell;
        break;
      case IpPoolSweepZone::encoderPool:
        model.encoderPoolCells << cell;
        break;
      case IpPoolSweepZone::decoderPool:
        model.decoderPoolCells << cell;
        break;
    }
  }
  if (live.phase != BenchAutoPhase::idle) model.live = live;
  if (lastSweep) model.sweptAt = lastSweep->sweptAt;
  return model;
}

}  // namespace brelo::avbp
