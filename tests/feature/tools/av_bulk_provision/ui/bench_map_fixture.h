#pragma once
// Bench map models built cell by cell, for the map and card tests.
#include <QApplication>
#include <QWidget>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"

namespace brelo::avbp::test {

inline BenchMapCell mapCell(int octet, IpPoolSweepZone zone, BenchStage stage = BenchStage::empty, bool pulse = false,
                            std::optional<DeviceRole> role = std::nullopt, std::optional<QString> hint = std::nullopt) {
  BenchMapCell c;
  c.ip = QStringLiteral("127.0.190.%1").arg(octet);
  c.lastOctet = octet;
  c.zone = zone;
  c.stage = stage;
  c.pulse = pulse;
  c.registryRole = role;
  c.hint = std::move(hint);
  return c;
}

// `count` cells of one zone from `firstOctet` on.
inline QList<BenchMapCell> mapCells(int firstOctet, int count, IpPoolSweepZone zone,
                                    BenchStage stage = BenchStage::empty) {
  QList<BenchMapCell> out;
  for (int i = 0; i < count; ++i) out << mapCell(firstOctet + i, zone, stage);
  return out;
}

// A pool with every stage at least once and `pulsing` working cells.
inline BenchSubnetMapModel busyBenchModel(int poolSize, int pulsing) {
  BenchSubnetMapModel m;
  m.factoryEncoderCells << mapCell(55, IpPoolSweepZone::factoryEncoder, BenchStage::factoryProvisioning, true,
                                   std::nullopt, QStringLiteral("Applying network settings…"));
  m.factoryDecoderCells << mapCell(56, IpPoolSweepZone::factoryDecoder, BenchStage::factoryOnline);
  const QList<BenchStage> stages = {
      BenchStage::empty,       BenchStage::factoryOnline, BenchStage::factoryDetected, BenchStage::factoryProvisioning,
      BenchStage::changing,    BenchStage::provisioned,   BenchStage::verified,        BenchStage::failed,
      BenchStage::errorPaused, BenchStage::offline,       BenchStage::conflict,        BenchStage::identified,
      BenchStage::acknowledged, BenchStage::sweepStale};
  int pulsed = m.factoryEncoderCells.size();
  for (int pool = 0; pool < 2; ++pool) {
    QList<BenchMapCell>& cells = pool == 0 ? m.encoderPoolCells : m.decoderPoolCells;
    const IpPoolSweepZone zone = pool == 0 ? IpPoolSweepZone::encoderPool : IpPoolSweepZone::decoderPool;
    for (int i = 0; i < poolSize; ++i) {
      BenchStage stage = i < 40 ? stages[i % stages.size()] : (i % 3 == 0 ? BenchStage::provisioned : BenchStage::empty);
      bool pulse = false;
      if (stage == BenchStage::changing || stage == BenchStage::factoryDetected ||
          stage == BenchStage::factoryProvisioning || stage == BenchStage::errorPaused) {
        pulse = pulsed < pulsing;
        if (!pulse) stage = BenchStage::provisioned;
        else ++pulsed;
      }
      cells << mapCell(i + 1, zone, stage, pulse, pool == 0 ? DeviceRole::encoder : DeviceRole::decoder);
    }
  }
  return m;
}

inline int pulsingCount(const BenchSubnetMapModel& m) {
  int n = 0;
  for (const BenchMapCell& c : m.allCells()) n += c.pulse ? 1 : 0;
  return n;
}

}  // namespace brelo::avbp::test
