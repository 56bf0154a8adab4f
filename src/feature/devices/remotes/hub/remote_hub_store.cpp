#include "feature/devices/remotes/hub/remote_hub_store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "common/model_registry.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "common/async/start_detached.h"
#include "feature/devices/remotes/remote_pair_store.h"

namespace brelo {

namespace {

Json hubDataObject(const QString& data) {
  if (data.trimmed().isEmpty()) return Json::object();
  try {
    Json j = jsonDecode(data);
    return j.is_object() ? j : Json::object();
  } catch (const std::exception&) {
    return Json::object();
  }
}

// Record ids are ints: a value outside that range names no record and
// gives no id, like any other value that is not a number.
std::optional<int> hubIntOf(std::int64_t v) {
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<int> hubTruncatedIntOf(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const double t = std::trunc(d);
  if (t < double(std::numeric_limits<int>::min()) || t > double(std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(t);
}

// A member id as hubs store it: a number, or its decimal text.
std::optional<int> memberIdOf(const Json& v) {
  if (v.is_number_integer()) {
    const std::optional<std::int64_t> i = jsonInt64(v);
    return i ? hubIntOf(*i) : std::nullopt;
  }
  if (v.is_string()) {
    bool ok = false;
    const int id = jsonString(v).toInt(&ok);
    if (ok) return id;
  }
  return std::nullopt;
}

QList<int> hubMemberIdsOfData(const Json& data) {
  QList<int> out;
  auto it = data.find("memberIds");
  if (it == data.end() || !it->is_array()) return out;
  for (const Json& v : *it)
    if (auto id = memberIdOf(v)) out.push_back(*id);
  return out;
}

// An id written as an integer, another number (truncated) or a numeric text.
std::optional<int> hubLooseIdOf(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return memberIdOf(*v);
  if (v->is_number()) return hubTruncatedIntOf(v->get<double>());
  if (v->is_string()) {
    bool ok = false;
    const QString text = jsonString(*v).trimmed();
    const int id = text.toInt(&ok);
    if (ok) return id;
    const double d = text.toDouble(&ok);
    if (ok) return hubTruncatedIntOf(d);
  }
  return std::nullopt;
}

const Json* hubMember(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

bool RemoteHubStore::isHub(const DeviceItem& record) { return record.kxId == QLatin1String(kHubKxId); }

bool RemoteHubStore::isRemote(const DeviceItem& record) { return isRemoteKxId(record.kxId); }

std::optional<DeviceItem> RemoteHubStore::findById(int id) {
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.id == id) return d;
  return std::nullopt;
}

std::optional<int> RemoteHubStore::readLayoutRemoteHubId(const DeviceItem& record) {
  const Json data = hubDataObject(record.data);
  const Json* layout = hubMember(data, "layout");
  if (!layout || !layout->is_object()) return std::nullopt;
  return hubLooseIdOf(hubMember(*layout, "remoteHubId"));
}

QList<int> RemoteHubStore::memberIdsOf(const DeviceItem& hub) { return hubMemberIdsOfData(hubDataObject(hub.data)); }

std::optional<int> RemoteHubStore::defaultMemberIdOf(const DeviceItem& hub) {
  const Json data = hubDataObject(hub.data);
  return hubLooseIdOf(hubMember(data, "defaultMemberId"));
}

bool RemoteHubStore::isRemoteKxId(const QString& kxId) {
  // Without a registry no id is a remote, as for any unknown id.
  const ModelRegistry* models = ModelRegistry::installed("RemoteHubStore");
  const ModelRow* row = models ? models->find(kxId) : nullptr;
  return row && row->remoteKind;
}

QSet<int> RemoteHubStore::claimedRemoteIds(const QList<DeviceItem>& records) {
  QSet<int> remotes;
  for (const DeviceItem& d : records)
    if (isRemoteKxId(d.kxId)) remotes.insert(d.id);
  QSet<int> claimed;
  for (const DeviceItem& d : records) {
    if (d.kxId != QLatin1String(kHubKxId)) continue;
    for (int id : hubMemberIdsOfData(hubDataObject(d.data)))
      if (remotes.contains(id)) claimed.insert(id);
  }
  return claimed;
}

QCoro::Task<void> RemoteHubStore::beforeDeviceDeleted(DeviceItem item) {
  if (isHub(item)) {
    // Control panels that named the hub fall back to none.
    const QList<DeviceItem> records = DeviceData::allDevices();
    for (DeviceItem panel : records) {
      if (readLayoutRemoteHubId(panel) != item.id) continue;
      Json data = hubDataObject(panel.data);
      data["layout"].erase("remoteHubId");
      panel.data = jsonEncode(data);
      co_await DeviceData::updateDevice(panel.id, panel);
    }
    co_return;
  }
  if (!isRemoteKxId(item.kxId)) co_return;
  co_await RemoteControllerPool::instance().release(item.id);
  const QList<DeviceItem> snapshot = DeviceData::allDevices();
  for (DeviceItem hub : snapshot) {
    if (hub.kxId != QLatin1String(kHubKxId)) continue;
    Json data = hubDataObject(hub.data);
    auto it = data.find("memberIds");
    if (it == data.end() || !it->is_array()) continue;
    Json kept = Json::array();
    bool changed = false;
    for (const Json& v : *it) {
      if (memberIdOf(v) == item.id) changed = true;
      else kept.push_back(v);
    }
    if (!changed) continue;
    *it = kept;
    hub.data = jsonEncode(data);
    co_await DeviceData::updateDevice(hub.id, hub);
  }
}

std::optional<QString> RemoteHubStore::mainActivityForRemote(const DeviceItem& record) {
  static const QHash<QString, QString> routes = {
      {QStringLiteral("-10"), QStringLiteral("MainPageRemoteRoku")},
      {QStringLiteral("-11"), QStringLiteral("MainPageRemoteSamsung")},
      {QStringLiteral("-12"), QStringLiteral("MainPageRemoteLg")},
      {QStringLiteral("-14"), QStringLiteral("MainPageRemoteTcl")},
      {QStringLiteral("-16"), QStringLiteral("MainPageRemoteGoogleTv")},
      {QStringLiteral("-17"), QStringLiteral("MainPageRemoteAppleTv")},
      {QStringLiteral("-18"), QStringLiteral("MainPageKX204")},
      {QStringLiteral("-19"), QStringLiteral("MainPageRemoteVorrin4716")},
      {QStringLiteral("-20"), QStringLiteral("MainPageRemoteVorrin857")},
  };
  auto it = routes.find(record.kxId);
  if (it == routes.end()) return std::nullopt;
  return it.value();
}

namespace {

// Writes a member list and default into a hub's data object; groups keep
// only remaining members, and a group left empty goes.
void writeHubMembership(Json& data, const QList<int>& members, std::optional<int> defaultId) {
  Json list = Json::array();
  for (int id : members) list.push_back(id);
  data["memberIds"] = list;
  if (defaultId) data["defaultMemberId"] = *defaultId;
  else data.erase("defaultMemberId");
  auto groups = data.find("groups");
  if (groups == data.end() || !groups->is_array()) return;
  Json kept = Json::array();
  for (Json group : *groups) {
    if (!group.is_object() || !group.contains("memberIds") || !group["memberIds"].is_array()) {
      kept.push_back(group);
      continue;
    }
    Json ids = Json::array();
    for (const Json& v : group["memberIds"]) {
      const std::optional<int> id = memberIdOf(v);
      if (id && members.contains(*id)) ids.push_back(v);
    }
    if (ids.empty()) continue;
    group["memberIds"] = ids;
    kept.push_back(group);
  }
  *groups = kept;
}

DeviceItem storedOr(const DeviceItem& hub) {
  if (std::optional<DeviceItem> stored = RemoteHubStore::findById(hub.id)) return *stored;
  return hub;
}

}  // namespace

QList<DeviceItem> RemoteHubStore::hubs(const QList<DeviceItem>& records) {
  QList<DeviceItem> out;
  for (const DeviceItem& d : records)
    if (isHub(d)) out << d;
  return out;
}

QString RemoteHubStore::brandLabel(const DeviceItem& record) {
  static const QHash<QString, QString> labels = {
      {QStringLiteral("-10"), QStringLiteral("Roku")},
      {QStringLiteral("-11"), QStringLiteral("Samsung")},
      {QStringLiteral("-12"), QStringLiteral("LG")},
      {QStringLiteral("-14"), QStringLiteral("TCL")},
      {QStringLiteral("-16"), QStringLiteral("Google TV")},
      {QStringLiteral("-17"), QStringLiteral("Apple TV")},
      {QStringLiteral("-18"), QStringLiteral("KX-VI794TR")},
      {QStringLiteral("-19"), QStringLiteral("Vorrin-4716 K7LITE")},
      {QStringLiteral("-20"), QStringLiteral("Vorrin-857 TR4NDI")},
  };
  return labels.value(record.kxId, QStringLiteral("Remote"));
}

std::optional<DeviceItem> RemoteHubStore::hubOwningRemote(int recordId, const QList<DeviceItem>& records) {
  for (const DeviceItem& d : records)
    if (isHub(d) && memberIdsOf(d).contains(recordId)) return d;
  return std::nullopt;
}

QCoro::Task<void> RemoteHubStore::removeMembers(DeviceItem& hub, QList<int> ids) {
  if (ids.isEmpty()) co_return;
  DeviceItem stored = storedOr(hub);
  Json data = hubDataObject(stored.data);
  QList<int> members = hubMemberIdsOfData(data);
  std::optional<int> def = hubLooseIdOf(hubMember(data, "defaultMemberId"));
  members.removeIf([&](int id) { return ids.contains(id); });
  if (def && ids.contains(*def)) def = members.isEmpty() ? std::nullopt : std::optional<int>(members.first());
  writeHubMembership(data, members, def);
  stored.data = jsonEncode(data);
  hub.data = stored.data;
  if (stored.id >= 0) co_await DeviceData::updateDevice(stored.id, stored);
}

QCoro::Task<void> RemoteHubStore::claimRemotes(DeviceItem& hub, QList<int> ids) {
  if (ids.isEmpty()) co_return;
  QList<int> claimed;
  for (int id : ids)
    if (id >= 0 && !claimed.contains(id)) claimed << id;
  // Take the claimed remotes away from every other hub first.
  QList<DeviceItem> others;
  for (DeviceItem other : hubs()) {
    if (other.id == hub.id) continue;
    Json data = hubDataObject(other.data);
    QList<int> members = hubMemberIdsOfData(data);
    const qsizetype before = members.size();
    members.removeIf([&](int id) { return claimed.contains(id); });
    if (members.size() == before) continue;
    std::optional<int> def = hubLooseIdOf(hubMember(data, "defaultMemberId"));
    if (def && claimed.contains(*def)) def = members.isEmpty() ? std::nullopt : std::optional<int>(members.first());
    writeHubMembership(data, members, def);
    other.data = jsonEncode(data);
    others << other;
  }
  DeviceItem stored = storedOr(hub);
  Json data = hubDataObject(stored.data);
  QList<int> members = hubMemberIdsOfData(data);
  for (int id : claimed)
    if (!members.contains(id)) members << id;
  std::optional<int> def = hubLooseIdOf(hubMember(data, "defaultMemberId"));
  if (!def && !members.isEmpty()) def = members.first();
  writeHubMembership(data, members, def);
  stored.data = jsonEncode(data);
  hub.data = stored.data;
  for (DeviceItem& other : others)
    if (other.id >= 0) co_await DeviceData::updateDevice(other.id, other);
  if (stored.id >= 0) co_await DeviceData::updateDevice(stored.id, stored);
}

QCoro::Task<void> RemoteHubStore::setDefaultMember(DeviceItem& hub, std::optional<int> id) {
  Json data = hubDataObject(hub.data);
  const QList<int> members = hubMemberIdsOfData(data);
  if (id && !members.contains(*id)) throw std::invalid_argument(kDefaultMustBeMember);
  Json list = Json::array();
  for (int m : members) list.push_back(m);
  data["memberIds"] = list;
  if (id) data["defaultMemberId"] = *id;
  else data.erase("defaultMemberId");
  hub.data = jsonEncode(data);
  if (hub.id >= 0) co_await DeviceData::updateDevice(hub.id, hub);
}

RemoteControllerPool& RemoteControllerPool::instance() {
  static RemoteControllerPool pool;
  return pool;
}

// No controllers are pooled yet: nothing to release or evict.
QCoro::Task<void> RemoteControllerPool::release(int) { co_return; }

QCoro::Task<void> RemoteControllerPool::markPadActive(int deviceId) {
  co_await release(deviceId);
  m_padLeases[deviceId] += 1;
}

QCoro::Task<void> RemoteControllerPool::clearPadActive(int deviceId) {
  auto it = m_padLeases.find(deviceId);
  if (it != m_padLeases.end() && --it.value() <= 0) m_padLeases.erase(it);
  co_await release(deviceId);
}

int RemoteHubSettings::connectTimeoutSec = 30;
int RemoteHubSettings::sendTimeoutSec = 20;
int RemoteHubSettings::probeTimeoutMs = 2500;
int RemoteHubSettings::probeFailureThreshold = 2;

namespace remote_hub_settings_detail {
QCoro::Task<int> readClampedInt(const char* key, int fallback, int lo, int hi) {
  const QString prefKey1 = QString::fromLatin1(key);
  auto v = co_await AppData::getInt(prefKey1);
  co_return std::clamp<int>(v ? int(*v) : fallback, lo, hi);
}
}  // namespace remote_hub_settings_detail

QCoro::Task<void> RemoteHubSettings::load() {
  using remote_hub_settings_detail::readClampedInt;
  connectTimeoutSec = co_await readClampedInt("remote_hub_connect_timeout_sec", 30, 5, 120);
  sendTimeoutSec = co_await readClampedInt("remote_hub_send_timeout_sec", 20, 5, 60);
  probeTimeoutMs = co_await readClampedInt("remote_hub_probe_timeout_ms", 2500, 500, 10000);
  probeFailureThreshold = co_await readClampedInt("remote_hub_probe_failure_threshold", 2, 1, 5);
}

void RemoteHubStore::persistTlsCertFpBestEffort(DeviceItem& item, const QString& fingerprint) {
  RemotePairStore::writeTlsCertFp(item, fingerprint);
  if (item.id < 0) return;
  auto save = [](int id, DeviceItem record) -> QCoro::Task<void> {
    try {
      co_await DeviceData::updateDevice(id, record);
    } catch (...) {
      // Best effort: the pin is in the record and goes out with its next save.
    }
  };
  startDetached(save(item.id, item), QStringLiteral("RemoteHubStore: persist TLS pin"));
}

}  // namespace brelo
