#include "feature/devices/remotes/dante/dante_session_store.h"

#include <algorithm>

#include "common/json.h"
#include "common/json_read.h"
#include "data/device_data.h"

namespace brelo::remotes::dante {

std::optional<Json> danteParseRecordData(const QString& text) {
  if (text.isEmpty()) return Json::object();
  const std::optional<Json> j = jsonTryParseStrict(text.toStdString());
  if (!j || !j->is_object()) return std::nullopt;
  return j;
}

DanteSessionStore::DanteSessionStore(DeviceItem item, CurrentRecord current, RecordSaver saver)
    : m_item(std::move(item)), m_current(std::move(current)), m_saver(std::move(saver)) {
  if (!m_current)
    m_current = [](int id) -> std::optional<DeviceItem> {
      for (const DeviceItem& d : DeviceData::allDevices())
        if (d.id == id) return d;
      return std::nullopt;
    };
  if (!m_saver)
    m_saver = [](DeviceItem record) -> QCoro::Task<bool> {
      const int id = record.id;
      const bool ok = co_await DeviceData::updateDevice(id, record);
      co_return ok;
    };
  const std::optional<Json> parsed = danteParseRecordData(m_item.data);
  m_corrupt = !parsed;
  m_data = std::make_shared<Json>(parsed.value_or(Json::object()));
}

const Json& DanteSessionStore::data() const { return *m_data; }

DanteSubscriptionMap DanteSessionStore::readSubscriptions(const Json& list) {
  DanteSubscriptionMap map;
  if (!list.is_array()) return map;
  for (const Json& e : list) {
    if (!e.is_object()) continue;
    try {
      const DanteSubscription s = DanteSubscription::fromJson(e);
      if (s.rxDevice.isEmpty() || s.rxChannelId < 1) continue;
      map.insert(s.key(), s);
    } catch (const DanteFormatError&) {
      // an element of the wrong shape is dropped
    }
  }
  return map;
}

Json DanteSessionStore::writeSubscriptions(const DanteSubscriptionMap& subs) {
  Json list = Json::array();
  for (const auto& s : subs) list.push_back(s.toJson());
  return list;
}

QCoro::Task<void> DanteSessionStore::writeKey(const char* key, Json value) {
  if (m_corrupt) co_return;
  // Start from what the record holds now: another store (the page's, an MCP
  // call's) may have written its own keys since this one read it.
  std::optional<DeviceItem> current = m_item.id >= 0 ? m_current(m_item.id) : std::nullopt;
  DeviceItem record = current.value_or(m_item);
  std::optional<Json> object = danteParseRecordData(record.data);
  if (!object) co_return;  // became unreadable: never overwrite it
  (*object)[key] = std::move(value);
  record.data = jsonEncode(*object);
  m_item.data = record.data;
  m_data = std::make_shared<Json>(std::move(*object));
  if (m_item.id < 0) co_return;
  co_await m_saver(record);
}

QList<DanteRoutePreset> DanteSessionStore::loadPresets() const {
  QList<DanteRoutePreset> out;
  auto it = m_data->find(store_keys::kRoutePresets);
  if (it != m_data->end() && it->is_array())
    for (const Json& e : *it)
      if (e.is_object()) {
        DanteRoutePreset p = DanteRoutePreset::fromJson(e);
        if (!p.name.isEmpty()) out.push_back(std::move(p));
      }
  std::stable_sort(out.begin(), out.end(),
                   [](const DanteRoutePreset& a, const DanteRoutePreset& b) { return a.name.toLower() < b.name.toLower(); });
  return out;
}

QCoro::Task<void> DanteSessionStore::savePresets(QList<DanteRoutePreset> presets) {
  Json list = Json::array();
  for (const auto& p : presets) list.push_back(p.toJson());
  co_await writeKey(store_keys::kRoutePresets, std::move(list));
}

QCoro::Task<void> DanteSessionStore::upsertPreset(DanteRoutePreset preset) {
  QList<DanteRoutePreset> list = loadPresets();
  auto it = std::find_if(list.begin(), list.end(), [&](const DanteRoutePreset& p) { return p.name == preset.name; });
  if (it != list.end())
    *it = preset;
  else
    list.push_back(preset);
  co_await savePresets(std::move(list));
}

QCoro::Task<void> DanteSessionStore::deletePreset(QString name) {
  QList<DanteRoutePreset> list = loadPresets();
  list.removeIf([&](const DanteRoutePreset& p) { return p.name == name; });
  co_await savePresets(std::move(list));
}

QList<DanteDiscoveredDevice> DanteSessionStore::loadManualDevices() const {
  QList<DanteDiscoveredDevice> out;
  auto it = m_data->find(store_keys::kManualDevices);
  if (it != m_data->end() && it->is_array())
    for (const Json& e : *it)
      if (e.is_object()) {
        DanteDiscoveredDevice d = DanteDiscoveredDevice::fromManualJson(e);
        if (!d.name.isEmpty()) out.push_back(std::move(d));
      }
  return out;
}

QCoro::Task<void> DanteSessionStore::saveManualDevices(QList<DanteDiscoveredDevice> devices) {
  Json list = Json::array();
  for (const auto& d : devices)
    if (d.manual && !d.name.isEmpty()) list.push_back(d.toManualJson());
  co_await writeKey(store_keys::kManualDevices, std::move(list));
}

QString DanteSessionStore::loadNameFilter() const {
  auto it = m_data->find(store_keys::kNameFilter);
  return it != m_data->end() && it->is_string() ? jsonString(*it) : QString();
}

QCoro::Task<void> DanteSessionStore::saveNameFilter(QString text) {
  co_await writeKey(store_keys::kNameFilter, Json(text.toStdString()));
}

DanteProtocolVersion DanteSessionStore::loadProtocolVersion() const {
  auto it = m_data->find(store_keys::kProtocolVersion);
  return danteProtocolFromLabel(it != m_data->end() && it->is_string() ? jsonString(*it) : QString());
}

QCoro::Task<void> DanteSessionStore::saveProtocolVersion(DanteProtocolVersion version) {
  co_await writeKey(store_keys::kProtocolVersion, Json(danteProtocolLabel(version).toStdString()));
}

DanteSubscriptionMap DanteSessionStore::loadLastKnownSubs() const {
  auto it = m_data->find(store_keys::kLastKnownSubs);
  return it != m_data->end() ? readSubscriptions(*it) : DanteSubscriptionMap();
}

QCoro::Task<void> DanteSessionStore::saveLastKnownSubs(DanteSubscriptionMap subs) {
  co_await writeKey(store_keys::kLastKnownSubs, writeSubscriptions(subs));
}

DanteSubscriptionMap DanteSessionStore::loadOptimisticSubs() const {
  auto it = m_data->find(store_keys::kOptimisticSubs);
  return it != m_data->end() ? readSubscriptions(*it) : DanteSubscriptionMap();
}

QCoro::Task<void> DanteSessionStore::saveOptimisticSubs(DanteSubscriptionMap subs) {
  co_await writeKey(store_keys::kOptimisticSubs, writeSubscriptions(subs));
}

QSet<QString> DanteSessionStore::loadFavorites() const {
  QSet<QString> out;
  auto it = m_data->find(store_keys::kFavorites);
  if (it != m_data->end() && it->is_array())
    for (const Json& e : *it)
      if (e.is_string()) out.insert(jsonString(e));
  return out;
}

QCoro::Task<void> DanteSessionStore::saveFavorites(QSet<QString> favorites) {
  QStringList sorted(favorites.begin(), favorites.end());
  std::sort(sorted.begin(), sorted.end());
  Json list = Json::array();
  for (const QString& s : sorted) list.push_back(s.toStdString());
  co_await writeKey(store_keys::kFavorites, std::move(list));
}

}  // namespace brelo::remotes::dante
