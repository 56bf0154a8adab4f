#pragma once
// One-line texts about sweep findings, shared by the bench map hints and
// the findings list.
#include <QDateTime>
#include <QString>

#include "feature/tools/av_bulk_provision/bench/sweep_records.h"

namespace brelo::avbp {

struct SweepUiLabels {
  // "Encoder · MAC …", the reported address when it is not `ip`, and a
  // factory-MAC marker.
  static QString identityLine(const Va861DeviceIdentity& identity, const QString& ip);
  // "09:05:03 · 4 online · 1 need attention" and its channel-first and
  // stopped-early forms; the time is local.
  static QString sweepSummaryLine(int aliveCount, bool stoppedEarly, int conflictCount, bool channelFirst,
                                  int unitCount, const QDateTime& scannedAt);
  // "Factory: <encoder ip> up · <decoder ip> down".
  static QString factoryReachability(const QString& encoderIp, bool encoderAlive, const QString& decoderIp,
                                     bool decoderAlive);
};

}  // namespace brelo::avbp
