#pragma once
// The Dante controller's state inside its device record's data object:
// presets, manual devices, the page's filter, the dialect, the optimistic and
// last-known subscriptions and the favourites. Every write re-reads the
// record's current data and changes only its own key, so the page's store
// and an MCP call's store never overwrite each other; data that cannot be
// read as a JSON object is never written.
#include <functional>
#include <memory>

#include <QList>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "data/device_item.h"
#include "feature/devices/remotes/dante/dante_models.h"

namespace brelo::remotes::dante {

namespace store_keys {
inline constexpr const char* kRoutePresets = "routePresets";
inline constexpr const char* kManualDevices = "manualDevices";
inline constexpr const char* kNameFilter = "nameFilter";
inline constexpr const char* kProtocolVersion = "protocolVersion";
inline constexpr const char* kLastKnownSubs = "lastKnownSubs";
inline constexpr const char* kOptimisticSubs = "optimisticSubs";
inline constexpr const char* kFavorites = "favorites";
}  // namespace store_keys

class DanteSessionStore {
 public:
  // The record as stored now (none when it is not in the device list), and
  // the save of a whole record; both default to the device store.
  using CurrentRecord = std::function<std::optional<DeviceItem>(int id)>;
  using RecordSaver = std::function<QCoro::Task<bool>(DeviceItem record)>;

  explicit DanteSessionStore(DeviceItem item, CurrentRecord current = {}, RecordSaver saver = {});

  const DeviceItem& item() const { return m_item; }
  bool corrupt() const { return m_corrupt; }
  const Json& data() const;

  QList<DanteRoutePreset> loadPresets() const;
  QCoro::Task<void> savePresets(QList<DanteRoutePreset> presets);
  QCoro::Task<void> upsertPreset(DanteRoutePreset preset);
  QCoro::Task<void> deletePreset(QString name);

  QList<DanteDiscoveredDevice> loadManualDevices() const;
  QCoro::Task<void> saveManualDevices(QList<DanteDiscoveredDevice> devices);

  QString loadNameFilter() const;
  QCoro::Task<void> saveNameFilter(QString text);

  DanteProtocolVersion loadProtocolVersion() const;
  QCoro::Task<void> saveProtocolVersion(DanteProtocolVersion version);

  DanteSubscriptionMap loadLastKnownSubs() const;
  QCoro::Task<void> saveLastKnownSubs(DanteSubscriptionMap subs);
  DanteSubscriptionMap loadOptimisticSubs() const;
  QCoro::Task<void> saveOptimisticSubs(DanteSubscriptionMap subs);

  QSet<QString> loadFavorites() const;
  QCoro::Task<void> saveFavorites(QSet<QString> favorites);

  // Reads a stored subscription list (exposed for the tools).
  static DanteSubscriptionMap readSubscriptions(const Json& list);
  static Json writeSubscriptions(const DanteSubscriptionMap& subs);

 private:
  QCoro::Task<void> writeKey(const char* key, Json value);

  DeviceItem m_item;
  CurrentRecord m_current;
  RecordSaver m_saver;
  std::shared_ptr<Json> m_data;
  bool m_corrupt = false;
};

// The store's data text as an object; none when it is not one (an empty text
// is an empty object).
std::optional<Json> danteParseRecordData(const QString& text);

}  // namespace brelo::remotes::dante
