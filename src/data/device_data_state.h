#pragma once
// Internal state shared by the device store's source files.
#include <exception>
#include <memory>
#include <vector>

#include "common/async/async_latch.h"
#include "common/async/async_serial.h"
#include "data/box_store.h"
#include "data/device_item.h"

namespace brelo::detail {

struct DeviceStoreState {
  QList<DeviceItem> allDevices;
  QList<DeviceItem> allDemoDevices;
  std::shared_ptr<Box> devicesBox;
  std::shared_ptr<Box> prefsBox;
  bool initialised = false;
  // The load in flight; callers that come while it runs share its outcome.
  std::shared_ptr<SharedRun<bool>> currentLoad;
  bool densifiedFlagMemory = false;
  std::vector<int> retryDelays{250, 1000, 3000};
  AsyncSerial manualOrderChain;
};

DeviceStoreState& deviceStore();
bool devicesBoxOpen();
// The stored map with its password protected for the box.
Json protectStoredMap(Json map);
// The stored map with its password restored to plain text.
Json restoreStoredMap(Json map);

}  // namespace brelo::detail
