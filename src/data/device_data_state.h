#pragma once
// Internal state shared by the device store's source files.
#include <exception>
#include <memory>
#include <vector>

#include <QObject>

#include "common/async/async_serial.h"
#include "data/box_store.h"
#include "data/device_item.h"

namespace brelo::detail {

class DeviceLoadSignal : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void finished();
};

struct DeviceStoreState {
  QList<DeviceItem> allDevices;
  QList<DeviceItem> allDemoDevices;
  std::shared_ptr<Box> devicesBox;
  std::shared_ptr<Box> prefsBox;
  bool initialised = false;
  bool loading = false;
  bool lastLoadResult = false;
  std::exception_ptr lastLoadError;
  bool densifiedFlagMemory = false;
  std::vector<int> retryDelays{250, 1000, 3000};
  DeviceLoadSignal loadSignal;
  AsyncSerial manualOrderChain;
};

DeviceStoreState& deviceStore();
bool devicesBoxOpen();
// The stored map with its password protected for the box.
Json protectStoredMap(Json map);
// The stored map with its password restored to plain text.
Json restoreStoredMap(Json map);

}  // namespace brelo::detail
