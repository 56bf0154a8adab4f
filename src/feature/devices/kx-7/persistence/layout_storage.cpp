#include "feature/devices/kx-7/persistence/layout_storage.h"

#include "feature/devices/kx-7/models/layout_model.h"

namespace brelo {

// Nothing is queued yet: the store writes nothing until its chains land.
void LayoutStorage::saveLayout(const DeviceItem&, std::shared_ptr<kx7::LayoutModel>) {}
QCoro::Task<bool> LayoutStorage::saveLayoutImmediate(DeviceItem, std::shared_ptr<kx7::LayoutModel>) { co_return false; }
QCoro::Task<bool> LayoutStorage::saveLayoutJsonCoalesced(DeviceItem, QString) { co_return false; }
QCoro::Task<void> LayoutStorage::flushAll() { co_return; }
bool LayoutStorage::hasPendingSaves() { return false; }
void LayoutStorage::clearPendingForDevice(int) {}
IntNotifier& LayoutStorage::externalLayoutWriteVersion() {
  static IntNotifier version(0);
  return version;
}
std::optional<int> LayoutStorage::lastExternalWriteDeviceId() { return std::nullopt; }
qint64 LayoutStorage::storedLayoutEpochMs(const QString&) { return 0; }
void LayoutStorage::setDebounceMs(int) {}
void LayoutStorage::setRecordWriter(LayoutRecordWriter) {}
void LayoutStorage::resetForTests() {}

}  // namespace brelo
