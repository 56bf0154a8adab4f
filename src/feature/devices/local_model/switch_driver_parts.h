#pragma once
// Small helpers the web (CGI) switch drivers share: the random source and the
// record store their constructors take, and the pause of the poll after a
// write.
#include <chrono>

#include <QCoroTask>

#include "data/device_item.h"

namespace brelo {
class DeviceDriver;
}

namespace brelo::multi_switch {

// A whole number from 0 up to `bound` (exclusive), from the system's generator.
int randomBelow(int bound);
// The record written to the device store.
QCoro::Task<bool> saveDeviceRecord(DeviceItem record);
// Holds the driver's poll for `pause`, then lets it run and redraws; with
// `onlyWhileTimed` the poll is held only while a refresh timer is set.
void pauseDriverRefresh(DeviceDriver& driver, std::chrono::milliseconds pause, bool onlyWhileTimed);

}  // namespace brelo::multi_switch
