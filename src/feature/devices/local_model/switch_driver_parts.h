#pragma once
// Small helpers the web (CGI) switch drivers share: the random source and the
// record store their constructors take, the pause of the poll after a write,
// and a GET that hands back its failure instead of throwing it.
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "data/device_item.h"
#include "services/shared_http_service.h"

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

// A whole number from 0 up to `bound` (exclusive), from the system's generator.
int randomBelow(int bound);
// The record written to the device store.
QCoro::Task<bool> saveDeviceRecord(DeviceItem record);
// What a web switch driver leaves to its owner (tests give their own).
struct DriverHooks {
  // An integer below its bound, for the made-up link states.
  std::function<int(int)> random = &randomBelow;
  // Stores the record (default: the device store).
  std::function<QCoro::Task<bool>(DeviceItem)> recordSaver = &saveDeviceRecord;
};
// Holds the driver's poll for `pause`, then lets it run and redraws; with
// `onlyWhileTimed` the poll is held only while a refresh timer is set.
void pauseDriverRefresh(DeviceDriver& driver, std::chrono::milliseconds pause, bool onlyWhileTimed);

// One GET's outcome: the answer, or why there is none.
struct FetchedReply {
  std::optional<HttpResponse> response;
  QString error;
};
// GETs `url`; a failed request comes back as its error text, so several
// started together can all be awaited before any failure is looked at.
QCoro::Task<FetchedReply> fetchReply(QString url);

}  // namespace brelo::multi_switch
