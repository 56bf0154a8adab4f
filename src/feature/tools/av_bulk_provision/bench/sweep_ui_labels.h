#pragma once
// One-line texts about sweep findings, shared by the bench map hints and
// the findings list.
#include <QString>

#include "feature/tools/av_bulk_provision/bench/sweep_records.h"

namespace brelo::avbp {

struct SweepUiLabels {
  // "Encoder · MAC …", the reported address when it is not `ip`, and a
  // factory-MAC marker.
  static QString identityLine(const Va861DeviceIdentity& identity, const QString& ip);
};

}  // namespace brelo::avbp
