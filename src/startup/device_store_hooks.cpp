#include "startup/device_store_hooks.h"

#include "data/device_data.h"
#include "data/stored_layout_text.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo {

void installDeviceStoreHooks() {
  DeviceStoreHooks hooks;
  // The record is taken by value: the hub's step reads it after its waits.
  hooks.beforeDelete = [](DeviceItem record) -> QCoro::Task<void> {
    co_await RemoteHubStore::beforeDeviceDeleted(record);
  };
  // A record that later reuses the id must never receive this device's layout.
  hooks.deleting = [](int id) { LayoutStorage::clearPendingForDevice(id); };
  hooks.claimedIds = [](const QList<DeviceItem>& records) { return RemoteHubStore::claimedRemoteIds(records); };
  DeviceData::setHooks(std::move(hooks));
  setStoredLayoutText([](QString layoutText) { return kx7::layoutTextWithoutPasswords(std::move(layoutText)); });
}

}  // namespace brelo
