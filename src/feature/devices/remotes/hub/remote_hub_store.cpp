#include "feature/devices/remotes/hub/remote_hub_store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <QDateTime>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "common/model_registry.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "common/async/start_detached.h"
#include "data/product_data.h"
#include "data/stored_secrets.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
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
std::optional<int> hubTruncatedIntOf(double d);

std::optional<int> memberIdOf(const Json& v) {
  if (v.is_number_integer()) {
    const std::optional<std::int64_t> i = jsonInt64(v);
    return i ? hubIntOf(*i) : std::nullopt;
  }
  if (v.is_number()) return hubTruncatedIntOf(v.get<double>());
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

// Anything else is read through its text, as a whole decimal number.
std::optional<int> textIdOf(const Json& v) {
  if (v.is_number() || v.is_string()) return memberIdOf(v);
  if (v.is_null()) return std::nullopt;
  bool ok = false;
  const int id = QString::fromStdString(v.dump()).toInt(&ok);
  return ok ? std::optional<int>(id) : std::nullopt;
}

// An id written as an integer, another number (truncated) or any other value
// whose text is a whole decimal number.
std::optional<int> hubLooseIdOf(const Json* v) { return v ? textIdOf(*v) : std::nullopt; }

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
  return brandLabelForKxId(record.kxId);
}

QString RemoteHubStore::brandLabelForKxId(const QString& kxId) {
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
  return labels.value(kxId, QStringLiteral("Remote"));
}

std::optional<DeviceItem> RemoteHubStore::hubOwningRemote(int recordId, const QList<DeviceItem>& records) {
  for (const DeviceItem& d : records)
    if (isHub(d) && memberIdsOf(d).contains(recordId)) return d;
  return std::nullopt;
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

// ---------------------------------------------------------------- groups

std::optional<RemoteHubGroup> RemoteHubGroup::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json* idValue = hubMember(value, "id");
  if (!idValue) return std::nullopt;
  const std::optional<int> id = textIdOf(*idValue);
  if (!id) return std::nullopt;
  RemoteHubGroup group;
  group.id = *id;
  if (const Json* name = hubMember(value, "name"); name && !name->is_null())
    group.name = (name->is_string() ? jsonString(*name) : QString::fromStdString(name->dump())).trimmed();
  if (group.name.isEmpty()) group.name = QStringLiteral("Group %1").arg(group.id);
  if (const Json* ids = hubMember(value, "memberIds"); ids && ids->is_array())
    for (const Json& v : *ids)
      if (std::optional<int> m = textIdOf(v)) group.memberIds << *m;
  return group;
}

Json RemoteHubGroup::toJson() const {
  Json ids = Json::array();
  for (int m : memberIds) ids.push_back(m);
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["memberIds"] = ids;
  return out;
}

RemoteHubGroup RemoteHubGroup::copyWith(QList<int> ids, std::optional<QString> newName) const {
  return RemoteHubGroup{id, newName.value_or(name), std::move(ids)};
}

// ---------------------------------------------------------------- readers

Json RemoteHubStore::parseData(const QString& data) { return hubDataObject(data); }

QString RemoteHubStore::encode(const Json& object) { return jsonEncode(object); }

QList<DeviceItem> RemoteHubStore::membersOf(const DeviceItem& hub) { return membersOf(hub, DeviceData::allDevices()); }

QList<DeviceItem> RemoteHubStore::membersOf(const DeviceItem& hub, const QList<DeviceItem>& records) {
  QHash<int, const DeviceItem*> byId;
  for (const DeviceItem& d : records) byId.insert(d.id, &d);
  QList<DeviceItem> out;
  for (int id : memberIdsOf(hub)) {
    const DeviceItem* d = byId.value(id, nullptr);
    if (d && isRemote(*d)) out << *d;
  }
  return out;
}

QList<DeviceItem> RemoteHubStore::unclaimedRemotes() {
  const QList<DeviceItem>& records = DeviceData::allDevices();
  QSet<int> claimed;
  for (const DeviceItem& d : records)
    if (isHub(d))
      for (int id : memberIdsOf(d)) claimed.insert(id);
  QList<DeviceItem> out;
  for (const DeviceItem& d : records)
    if (d.id >= 0 && isRemote(d) && !claimed.contains(d.id)) out << d;
  return out;
}

QList<RemoteHubGroup> RemoteHubStore::groupsOf(const DeviceItem& hub) {
  const Json data = hubDataObject(hub.data);
  QList<RemoteHubGroup> out;
  const Json* groups = hubMember(data, "groups");
  if (!groups || !groups->is_array()) return out;
  for (const Json& g : *groups)
    if (std::optional<RemoteHubGroup> group = RemoteHubGroup::tryParse(g)) out << *group;
  return out;
}

QList<int> RemoteHubStore::liveMemberIds(const RemoteHubGroup& group, const DeviceItem& hub) {
  const QList<int> members = memberIdsOf(hub);
  QList<int> out;
  for (int id : group.memberIds)
    if (members.contains(id)) out << id;
  return out;
}

QList<RemoteHubGroup> RemoteHubStore::visibleGroupsOf(const DeviceItem& hub) {
  QList<RemoteHubGroup> out;
  for (const RemoteHubGroup& g : groupsOf(hub)) {
    QList<int> live = liveMemberIds(g, hub);
    if (!live.isEmpty()) out << g.copyWith(std::move(live));
  }
  return out;
}

bool RemoteHubStore::requiresPairing(const DeviceItem& record) {
  static const QSet<QString> pairing = {QStringLiteral("-11"), QStringLiteral("-12"), QStringLiteral("-14"),
                                        QStringLiteral("-16"), QStringLiteral("-17")};
  return pairing.contains(record.kxId);
}

bool RemoteHubStore::hasPairingCredentials(const DeviceItem& record) {
  return RemotePairStore::readPairToken(record).has_value() || RemotePairStore::readClientKey(record).has_value() ||
         RemotePairStore::hasTclSession(record) || RemotePairStore::readAppleTvCredentials(record).has_value();
}

QList<Vi794Source> RemoteHubStore::vi794SourcesOf(DeviceItem& hub) {
  const Json data = hubDataObject(hub.data);
  QList<Vi794Source> parsed;
  if (const Json* list = hubMember(data, "vi794Sources"); list && list->is_array())
    for (const Json& v : *list)
      if (std::optional<Vi794Source> source = Vi794Source::tryParse(v)) parsed << *source;
  QList<Vi794Source> completed = Vi794Source::ensureStreamCids(parsed);
  if (!Vi794Source::sameLibrary(parsed, completed)) writeVi794Sources(hub, completed);
  return completed;
}

// ---------------------------------------------------------------- writers

void RemoteHubStore::writeMembership(DeviceItem& hub, std::optional<int> defaultId, const QList<int>& memberIds) {
  Json data = hubDataObject(hub.data);
  Json list = Json::array();
  for (int id : memberIds) list.push_back(id);
  data["memberIds"] = list;
  if (defaultId) data["defaultMemberId"] = *defaultId;
  else data.erase("defaultMemberId");
  hub.data = jsonEncode(data);
}

void RemoteHubStore::writeGroups(DeviceItem& hub, const QList<RemoteHubGroup>& groups) {
  Json data = hubDataObject(hub.data);
  if (groups.isEmpty()) {
    data.erase("groups");
  } else {
    Json list = Json::array();
    for (const RemoteHubGroup& g : groups) list.push_back(g.toJson());
    data["groups"] = list;
  }
  hub.data = jsonEncode(data);
}

bool RemoteHubStore::pruneGroupsToMembers(DeviceItem& hub) {
  const QList<int> memberList = memberIdsOf(hub);
  const QSet<int> members(memberList.begin(), memberList.end());
  const QList<RemoteHubGroup> old = groupsOf(hub);
  QList<RemoteHubGroup> kept;
  for (const RemoteHubGroup& g : old) {
    QList<int> live;
    for (int id : g.memberIds)
      if (members.contains(id)) live << id;
    if (!live.isEmpty()) kept << g.copyWith(std::move(live));
  }
  if (kept == old) return false;
  writeGroups(hub, kept);
  return true;
}

void RemoteHubStore::writeVi794Sources(DeviceItem& hub, const QList<Vi794Source>& sources) {
  Json data = hubDataObject(hub.data);
  Json list = Json::array();
  for (const Vi794Source& s : Vi794Source::ensureStreamCids(sources)) list.push_back(s.toJson());
  data["vi794Sources"] = list;
  hub.data = jsonEncode(data);
}

void RemoteHubStore::writeLayoutRemoteHubId(DeviceItem& record) {
  Json data = hubDataObject(record.data);
  Json& layout = data["layout"];
  if (!layout.is_object()) layout = Json::object();
  layout.erase("remoteHubId");
  record.data = jsonEncode(data);
}

namespace {

std::optional<int> defaultAfterRemoving(std::optional<int> def, const QList<int>& removed, const QList<int>& left) {
  if (!def || !removed.contains(*def)) return def;
  return left.isEmpty() ? std::nullopt : std::optional<int>(left.first());
}

QList<int> nonNegativeUnique(const QList<int>& ids) {
  QList<int> out;
  for (int id : ids)
    if (id >= 0 && !out.contains(id)) out << id;
  return out;
}

}  // namespace

void RemoteHubStore::applyClaimRemotesInMemory(DeviceItem& hub, const QList<int>& ids, QList<DeviceItem>& devices) {
  const QList<int> claimed = nonNegativeUnique(ids);
  for (int id : claimed) {
    for (DeviceItem& other : devices) {
      if (!isHub(other) || !memberIdsOf(other).contains(id)) continue;
      if (other.id != hub.id) {
        QList<int> members = memberIdsOf(other);
        members.removeOne(id);
        writeMembership(other, defaultAfterRemoving(defaultMemberIdOf(other), {id}, members), members);
      }
      break;
    }
  }
  QList<int> members = memberIdsOf(hub);
  for (int id : claimed)
    if (!members.contains(id)) members << id;
  std::optional<int> def = defaultMemberIdOf(hub);
  if (!def && !members.isEmpty()) def = members.first();
  writeMembership(hub, def, members);
}

void RemoteHubStore::applyRemoveMembersInMemory(DeviceItem& hub, const QList<int>& ids) {
  QList<int> members = memberIdsOf(hub);
  members.removeIf([&](int id) { return ids.contains(id); });
  writeMembership(hub, defaultAfterRemoving(defaultMemberIdOf(hub), ids, members), members);
  pruneGroupsToMembers(hub);
}

namespace {

bool parametersHubIdEquals(const Json& parameters, int hubId) {
  if (!parameters.is_object()) return false;
  return hubLooseIdOf(hubMember(parameters, "hubId")) == hubId;
}

// Removes the hub id from an object's "parameters" and from a "parameters"
// nested inside those.
bool scrubParameters(Json& holder, int hubId) {
  if (!holder.is_object()) return false;
  auto it = holder.find("parameters");
  if (it == holder.end() || !it->is_object()) return false;
  bool changed = false;
  if (parametersHubIdEquals(*it, hubId)) {
    it->erase("hubId");
    changed = true;
  }
  auto nested = it->find("parameters");
  if (nested != it->end() && parametersHubIdEquals(*nested, hubId)) {
    nested->erase("hubId");
    changed = true;
  }
  return changed;
}

bool scrubSteps(Json& steps, int hubId, int depth) {
  if (!steps.is_array() || depth > 64) return false;
  bool changed = false;
  for (Json& step : steps) {
    if (!step.is_object()) continue;
    changed = scrubParameters(step, hubId) || changed;
    if (auto body = step.find("bodySteps"); body != step.end()) changed = scrubSteps(*body, hubId, depth + 1) || changed;
  }
  return changed;
}

}  // namespace

bool RemoteHubStore::scrubHubIdFromLayoutBlob(DeviceItem& record, int hubId) {
  if (record.layoutData.trimmed().isEmpty()) return false;
  Json doc;
  try {
    doc = jsonDecode(record.layoutData);
  } catch (const std::exception&) {
    return false;
  }
  if (!doc.is_object()) return false;
  bool changed = false;
  if (auto commands = doc.find("commands"); commands != doc.end() && commands->is_array())
    for (Json& command : *commands) changed = scrubParameters(command, hubId) || changed;
  if (auto macros = doc.find("macros"); macros != doc.end() && macros->is_array())
    for (Json& macro : *macros)
      if (macro.is_object())
        if (auto steps = macro.find("steps"); steps != macro.end()) changed = scrubSteps(*steps, hubId, 0) || changed;
  if (!changed) return false;
  const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
  auto stamp = doc.find("lastModifiedEpochMs");
  const bool later = stamp != doc.end() && stamp->is_number_integer() && jsonInt64(*stamp) && *jsonInt64(*stamp) >= now;
  if (!later) doc["lastModifiedEpochMs"] = now;
  record.layoutData = jsonEncode(doc);
  return true;
}

// ---------------------------------------------------------------- persisting

QCoro::Task<bool> RemoteHubStore::persistHub(DeviceItem record) {
  if (record.id < 0) co_return true;
  const int id = record.id;
  const bool ok = co_await DeviceData::updateDevice(id, record);
  co_return ok;
}

QCoro::Task<bool> RemoteHubStore::claimRemotes(DeviceItem& hub, QList<int> ids) {
  // A demo hub would take the remotes from the user's own hubs.
  if (ids.isEmpty() || hub.isDemoRecord()) co_return true;
  DeviceItem target = storedOr(hub);
  QList<int> othersToSave;
  const QList<DeviceItem> before = DeviceData::allDevices();
  for (int id : ids) {
    if (id < 0) continue;
    if (std::optional<DeviceItem> owner = hubOwningRemote(id, before); owner && owner->id != target.id)
      if (!othersToSave.contains(owner->id)) othersToSave << owner->id;
  }
  QList<DeviceItem> devices = before;
  applyClaimRemotesInMemory(target, ids, devices);
  hub.data = target.data;
  bool ok = true;
  for (int otherId : othersToSave)
    for (const DeviceItem& d : devices)
      if (d.id == otherId) {
        ok = co_await persistHub(d) && ok;
        break;
      }
  ok = co_await persistHub(target) && ok;
  co_return ok;
}

QCoro::Task<bool> RemoteHubStore::removeMembers(DeviceItem& hub, QList<int> ids) {
  if (ids.isEmpty()) co_return true;
  DeviceItem target = storedOr(hub);
  applyRemoveMembersInMemory(target, ids);
  hub.data = target.data;
  const bool ok = co_await persistHub(target);
  co_return ok;
}

QCoro::Task<bool> RemoteHubStore::setDefaultMember(DeviceItem& hub, std::optional<int> id) {
  const QList<int> members = memberIdsOf(hub);
  if (id && !members.contains(*id)) throw std::invalid_argument(kDefaultMustBeMember);
  writeMembership(hub, id, members);
  const bool ok = co_await persistHub(hub);
  co_return ok;
}

QCoro::Task<bool> RemoteHubStore::clearPairingFor(QList<int> ids) {
  bool ok = true;
  for (int id : ids) {
    co_await RemoteControllerPool::instance().release(id);
    std::optional<DeviceItem> record = findById(id);
    if (!record) continue;
    RemotePairStore::clearPairing(*record);
    RemotePairStore::clearTlsCertFp(*record);
    RemotePairStore::writePairingForgotten(*record);
    ok = co_await persistHub(*record) && ok;
  }
  co_return ok;
}

namespace {

std::optional<ProductItem> productForKxId(const QString& kxId) {
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == kxId) return p;
  return std::nullopt;
}

DeviceItem memberRecord(const ProductItem& product, const QString& tag, const QString& address) {
  DeviceItem d;
  d.id = -1;
  d.tag = tag;
  d.kxId = product.kxId;
  d.kxIdAlt = product.kxIdAlt;
  d.displayName = product.displayName;
  d.ipaddr = address;
  d.modelid = product.id;
  d.username = QString();
  d.password = QString();
  return d;
}

QList<int> storedIdsOf(const QList<DeviceItem>& records) {
  QList<int> ids;
  for (const DeviceItem& d : records)
    if (d.id >= 0) ids << d.id;
  return ids;
}

}  // namespace

QCoro::Task<QList<DeviceItem>> RemoteHubStore::createRemotesForHub(DeviceItem& hub, QStringList addresses,
                                                                   QString kxId) {
  if (addresses.isEmpty() || hub.isDemoRecord()) co_return QList<DeviceItem>{};
  const std::optional<ProductItem> product = productForKxId(kxId);
  if (!product) co_return QList<DeviceItem>{};
  QList<DeviceItem> records;
  // The default credentials are settings, never literals in the records.
  const QString password = product->haspass ? StoredSecrets::defaultDevicePassword() : QString();
  QString username;
  if (product->haspass) {
    const std::optional<QString> user = co_await AppData::get(QString::fromLatin1(AppDataKeys::kDefaultDeviceUser));
    username = user && !user->isEmpty() ? *user : QString::fromLatin1(AppDataKeys::kDefaultDeviceUserFallback);
  }
  for (const QString& address : addresses) {
    DeviceItem d = memberRecord(*product, brandLabelForKxId(kxId) + QLatin1Char(' ') + address, address);
    d.username = username;
    d.password = password;
    records << d;
  }
  QList<DeviceItem> inserted = co_await DeviceData::insertDevices(records);
  const QList<int> ids = storedIdsOf(inserted);
  if (!ids.isEmpty()) co_await claimRemotes(hub, ids);
  co_return inserted;
}

QCoro::Task<QList<DeviceItem>> RemoteHubStore::createVi794RemotesForHub(DeviceItem& hub,
                                                                        QList<Vi794MemberEntry> entries) {
  if (entries.isEmpty() || hub.isDemoRecord()) co_return QList<DeviceItem>{};
  const std::optional<ProductItem> product = productForKxId(QStringLiteral("-18"));
  if (!product) co_return QList<DeviceItem>{};
  QList<DeviceItem> records;
  for (const Vi794MemberEntry& e : entries) {
    const QString address = e.address.trimmed();
    if (address.isEmpty()) continue;
    QString channel = e.channelId.trimmed();
    if (!channel.isEmpty()) channel = Vi794ChannelInput::normalizeChannelId(channel);
    QString name = e.name.trimmed();
    if (name.isEmpty()) name = QStringLiteral("KX-VI794TR ") + address;
    DeviceItem d = memberRecord(*product, name, address);
    if (!channel.isEmpty()) {
      Vi794ScenePersistence::setDecoderChannel(d, channel);
      RemotePairStore::writeMacAddress(d, Vi794ChannelInput::ethMacForWol(channel).value_or(channel));
    }
    records << d;
  }
  if (records.isEmpty()) co_return QList<DeviceItem>{};
  QList<DeviceItem> inserted = co_await DeviceData::insertDevices(records);
  const QList<int> ids = storedIdsOf(inserted);
  if (!ids.isEmpty()) co_await claimRemotes(hub, ids);
  co_return inserted;
}

QCoro::Task<int> RemoteHubStore::provisionVi794SourcesToMembers(QList<DeviceItem> members, QList<Vi794Source> sources) {
  if (sources.isEmpty()) co_return 0;
  int count = 0;
  for (DeviceItem member : members) {
    if (member.kxId != QLatin1String("-18")) continue;
    const QList<Vi794Source> merged =
        Vi794ScenePersistence::mergeSources(Vi794ScenePersistence::sourcesOf(member), sources);
    Vi794ScenePersistence::setSources(member, merged);
    co_await Vi794ScenePersistence::persist(member);
    ++count;
  }
  co_return count;
}

// ---------------------------------------------------------------- deletion

QCoro::Task<void> RemoteHubStore::onRemoteDeleted(int id) {
  const QList<DeviceItem> snapshot = DeviceData::allDevices();
  for (DeviceItem hub : snapshot) {
    if (!isHub(hub)) continue;
    QList<int> members = memberIdsOf(hub);
    if (!members.contains(id)) continue;
    members.removeOne(id);
    writeMembership(hub, defaultAfterRemoving(defaultMemberIdOf(hub), {id}, members), members);
    co_await persistHub(hub);
  }
}

QCoro::Task<void> RemoteHubStore::onHubDeleted(int hubId) {
  const QList<DeviceItem> snapshot = DeviceData::allDevices();
  for (DeviceItem panel : snapshot) {
    if (!isLayout(panel)) continue;
    bool changed = false;
    if (readLayoutRemoteHubId(panel) == hubId) {
      writeLayoutRemoteHubId(panel);
      changed = true;
    }
    changed = scrubHubIdFromLayoutBlob(panel, hubId) || changed;
    if (changed) co_await persistHub(panel);
  }
}

QCoro::Task<void> RemoteHubStore::beforeDeviceDeleted(DeviceItem item) {
  if (isHub(item)) {
    co_await onHubDeleted(item.id);
    co_return;
  }
  if (!isRemote(item)) co_return;
  co_await RemoteControllerPool::instance().release(item.id);
  co_await onRemoteDeleted(item.id);
}

}  // namespace brelo
