#pragma once
// Internal state shared by the device store's source files.
#include <exception>
#include <memory>
#include <optional>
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
  // The highest device id given out, as far as this run knows it (the
  // stored mark may be missing or unwritable).
  std::optional<qint64> highestIdMemory;
  std::vector<int> retryDelays{250, 1000, 3000};
  AsyncSerial manualOrderChain;
};

DeviceStoreState& deviceStore();
bool devicesBoxOpen();
// The next id for a new record: one above the highest id ever given out
// (and above every stored key); 0 for a store that never held a record.
int newId();
// Records that `id` was given out (or leaves the box), so that it is never
// given to another record. Call before the write that stores or removes it.
void noteIdGiven(qint64 id);
// The stored map with its password protected for the box.
Json protectStoredMap(Json map);
// The stored map with its password restored to plain text.
Json restoreStoredMap(Json map);

}  // namespace brelo::detail
