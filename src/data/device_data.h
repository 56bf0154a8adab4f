#pragma once
// The device store: the "devices" and "app_prefs" boxes, the in-memory list
// of all device records, list order, the catalogue check and the applying of
// synced device lists. Static members only; everything runs on the UI thread.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "data/device_item.h"
#include "data/value_notifier.h"

namespace brelo {

class Box;
class ProductItem;

enum class SyncReceiveOperation { replaceAll, upsertKeepOthers, insertOnly };
SyncReceiveOperation syncReceiveOperationFromText(const QString& text);

struct SyncApplyResult {
  SyncReceiveOperation operation = SyncReceiveOperation::upsertKeepOthers;
  int inserted = 0;
  int updated = 0;
  int skipped = 0;
  int failed = 0;
};

// A received device list as read once, for the store to apply: each readable
// row's record in order, and for each row that could not be read at all its
// sync identity and the reader's words. A door that has already read the rows
// hands these on, so that the store does not read them again.
struct SyncedRows {
  struct Unreadable {
    QString identity;
    QString error;
  };
  QList<DeviceItem> items;
  QList<Unreadable> unreadable;
  bool notAList = false;  // the list itself was no JSON array

  bool empty() const { return items.isEmpty() && unreadable.isEmpty(); }
  qsizetype size() const { return items.size() + unreadable.size(); }
  QStringList unreadableIdentities() const;
  // Reads one row: its record, or none once it is noted as unreadable.
  std::optional<DeviceItem> read(const Json& row);
  static SyncedRows readAll(const Json& rows);
};

// The legacy device database: kept for its callers, stores nothing.
class LegacyDeviceDatabase {
 public:
  QCoro::Task<void> updateAllFromJson(const Json& rows);
  QCoro::Task<QHash<int, QString>> getDevicePasswordsById();
};

// What the stores above the device store do when its records change. The
// device store cannot include them, so start-up installs these; each is
// optional.
struct DeviceStoreHooks {
  // Awaited first when a stored record is deleted, before anything is
  // removed (hubs drop it as a member).
  std::function<QCoro::Task<void>(DeviceItem)> beforeDelete;
  // Called once the delete goes ahead, before the record leaves the box
  // (queued layout writes for the id are dropped).
  std::function<void(int)> deleting;
  // Ids of records that other records claim (hub members): the manual home
  // order places them after the visible ones.
  std::function<QSet<int>(const QList<DeviceItem>&)> claimedIds;
};

class DeviceData {
 public:
  static constexpr const char* kDevicesBox = "devices";
  static constexpr const char* kPrefsBox = "app_prefs";

  // --- state ---
  static QList<DeviceItem>& allDevices();
  static IntNotifier& deviceListVersion();
  static BoolNotifier& storageFallbackMode();
  static LegacyDeviceDatabase& db();
  static std::shared_ptr<Box> devicesBox();
  static std::shared_ptr<Box> prefsBox();

  // --- opening ---
  static QCoro::Task<void> initDatabase();
  // Waits before attempts 2, 3 and 4 (default 250, 1000, 3000 ms).
  static void setRetryDelays(std::vector<int> millis);
  // Closes the boxes and forgets all state (tests, shutdown).
  static void resetForTests();
  static void close();
  // Replaces the installed hooks; resetForTests keeps them.
  static void setHooks(DeviceStoreHooks hooks);

  // --- records ---
  static QCoro::Task<bool> getAllDevice();
  static QCoro::Task<bool> insertDevice(DeviceItem& item);
  static QCoro::Task<QList<DeviceItem>> insertDevices(QList<DeviceItem> items);
  static QCoro::Task<bool> updateDevice(int id, DeviceItem& item, bool refreshDeviceList = true);
  static QCoro::Task<bool> updateDeviceFromMap(int id, const Json& map);
  static QCoro::Task<bool> deleteDevice(int id);
  static QCoro::Task<void> checkDbEntries(QList<DeviceItem> devices, QList<ProductItem> products);

  // --- list order ---
  static QCoro::Task<void> ensureListOrderDensified();
  static void updateListOrder(const QList<DeviceItem>& records);
  static void sortAllDevicesByListOrder();
  static QCoro::Task<void> applyManualHomeOrder(QList<DeviceItem> orderedVisible);

  // --- demo list ---
  static QList<DeviceItem>& allDemoDevices();
  static QCoro::Task<QList<DeviceItem>> getAllDemoDevice(const QList<ProductItem>& products);

  // --- synced device lists ---
  static QCoro::Task<SyncApplyResult> applySyncedDevices(Json rows, SyncReceiveOperation operation);
  static QCoro::Task<SyncApplyResult> applySyncedDevices(SyncedRows rows, SyncReceiveOperation operation);
  static QCoro::Task<bool> applySyncedConfig(Json rows);
  static QCoro::Task<bool> applySyncedConfig(SyncedRows rows);
  static QList<DeviceItem> mergeLocalDataIntoIncoming(const Json& rows, const Json& localMaps);
  static QList<DeviceItem> mergeLocalDataIntoIncoming(QList<DeviceItem> records, const Json& localMaps);
  static QString mergeLocalData(const QString& localData, const QString& incomingData);
  static QStringList syncRowParseFailures(const Json& rows);
  static std::optional<DeviceItem> readRow(const Json& row);
};

}  // namespace brelo
