#pragma once
// Whether a hub member answers: a TCP connect to any port its model listens
// on, all ports at once, within the probe time-out.
#include <chrono>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"

namespace brelo {

class RemoteMemberReachability {
 public:
  // The hub settings replace it at start-up and on every save.
  static std::chrono::milliseconds probeTimeout;

  // The model's ports in probe order; none for any other model id.
  static QList<int> portsFor(const QString& kxId);
  // As portsFor, with an Apple TV's stored port first.
  static QList<int> portsForRecord(const DeviceItem& record);
  // False at once, without traffic, for a blank address or a model without ports.
  static QCoro::Task<bool> probe(DeviceItem record);
};

}  // namespace brelo
