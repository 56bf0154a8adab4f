#pragma once
// The write step of the name editors: the device first, then the store.
// Success means both: the device accepted the names (or the driver has no
// such request) and the store wrote the record. A device that refused them
// gets nothing stored, so the record never claims names the device lacks.
#include <functional>

#include <QCoroTask>
#include <QString>

#include "common/device_driver.h"

namespace brelo {

struct NameWriteOutcome {
  bool sent = false;    // the device accepted (true also when nothing is sent)
  bool stored = false;  // DeviceData::updateDevice answered true
  bool ok() const { return sent && stored; }
};

// `send` is none when the driver has no device request. `record` is stored
// under its id; the store may give it an id and list order.
QCoro::Task<NameWriteOutcome> sendNamesThenStore(std::function<QCoro::Task<bool>()> send, DeviceItem& record);

// The editors' reset question in the shell's confirmation dialog; without a
// shell the answer is no.
QCoro::Task<bool> confirmReset(QString question);

}  // namespace brelo
