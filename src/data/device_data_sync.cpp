// Applying device lists received from other installations (LAN sync, raw
// configuration import, MCP sync tools).
#include <map>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/device_data_state.h"
#include "data/device_list_order.h"

namespace brelo {

namespace {

Json objectOrEmpty(const QString& text, bool* invalid = nullptr) {
  if (invalid) *invalid = false;
  if (text.trimmed().isEmpty()) return Json::object();
  std::optional<Json> j = jsonTryParseStrict(text.toStdString());
  if (j && j->is_object()) return std::move(*j);
  if (invalid) *invalid = true;
  return Json::object();
}

bool hasNonNull(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && !it->is_null();
}

using KeyIndex = std::map<QString, std::vector<const Json*>>;

void indexBy(KeyIndex& index, const std::optional<QString>& key, const Json* map) {
  if (key) index[*key].push_back(map);
}

const Json* single(const KeyIndex& index, const std::optional<QString>& key) {
  if (!key) return nullptr;
  auto it = index.find(*key);
  return (it != index.end() && it->second.size() == 1) ? it->second.front() : nullptr;
}

int countOf(const std::map<QString, int>& counts, const std::optional<QString>& key) {
  if (!key) return 0;
  auto it = counts.find(*key);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

QStringList SyncedRows::unreadableIdentities() const {
  QStringList keys;
  if (notAList) return keys;
  for (const Unreadable& row : unreadable) keys.push_back(row.identity);
  return keys;
}

std::optional<DeviceItem> SyncedRows::read(const Json& row) {
  try {
    return DeviceItem::toItem(row);
  } catch (const std::exception& e) {
    unreadable.push_back({DeviceIdentity::syncIdentityKey(row), QString::fromUtf8(e.what())});
    return std::nullopt;
  }
}

SyncedRows SyncedRows::readAll(const Json& rows) {
  SyncedRows out;
  if (!rows.is_array()) {
    out.notAList = true;
    return out;
  }
  out.items.reserve(qsizetype(rows.size()));
  for (const Json& row : rows)
    if (std::optional<DeviceItem> item = out.read(row)) out.items.push_back(std::move(*item));
  return out;
}

std::optional<DeviceItem> DeviceData::readRow(const Json& row) {
  try {
    return DeviceItem::toItem(row);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QStringList DeviceData::syncRowParseFailures(const Json& rows) {
  QStringList keys;
  if (!rows.is_array()) return keys;
  for (const Json& row : rows)
    if (!readRow(row)) keys.push_back(DeviceIdentity::syncIdentityKey(row));
  return keys;
}

QString DeviceData::mergeLocalData(const QString& localData, const QString& incomingData) {
  const Json local = objectOrEmpty(localData);
  bool incomingInvalid = false;
  Json result = objectOrEmpty(incomingData, &incomingInvalid);
  if (incomingInvalid) return localData;

  // Hardware id: the higher-ranked one wins, the local one on a tie.
  auto lhw = local.find("tvHwId");
  if (lhw != local.end() && lhw->is_string() && !lhw->get_ref<const std::string&>().empty()) {
    auto rhw = result.find("tvHwId");
    const bool takeLocal = rhw == result.end() || !rhw->is_string() || rhw->get_ref<const std::string&>().empty() ||
                           DeviceIdentity::hwIdRank(jsonString(*rhw)) <= DeviceIdentity::hwIdRank(jsonString(*lhw));
    if (takeLocal) result["tvHwId"] = *lhw;
  }
  for (const char* key : {"pairToken", "clientKey", "tclPhoneId"})
    if (hasNonNull(local, key)) result[key] = local[key];

  // Android debug-bridge key.
  const bool lKey = hasNonNull(local, "adbKey");
  const bool rKey = hasNonNull(result, "adbKey");
  auto approved = [](const Json& o) {
    auto it = o.find("adbKeyApproved");
    return it != o.end() && it->is_boolean() && it->get<bool>();
  };
  const bool lApproved = approved(local);
  const bool rApproved = approved(result);
  std::optional<bool> approvedOut;  // nullopt: remove
  if (lKey && !rKey) {
    result["adbKey"] = local["adbKey"];
    if (lApproved) approvedOut = true;
  } else if (!lKey && rKey) {
    if (rApproved) approvedOut = true;
  } else if (lKey && rKey) {
    if (lApproved) {
      result["adbKey"] = local["adbKey"];
      approvedOut = true;
    } else if (rApproved) {
      approvedOut = true;  // the received, approved key stays
    } else {
      result["adbKey"] = local["adbKey"];
    }
  }
  if (approvedOut) result["adbKeyApproved"] = true;
  else result.erase("adbKeyApproved");

  for (const char* key : {"manualDevices", "favorites", "optimisticSubs", "protocolVersion", "nameFilter"})
    if (hasNonNull(local, key)) result[key] = local[key];

  for (const char* key : {"transport", "tclPower", "samsungPower"}) {
    if (hasNonNull(result, key)) continue;
    if (hasNonNull(local, key)) result[key] = local[key];
    else result.erase(key);
  }

  auto forgotten = local.find("pairingForgotten");
  if (forgotten != local.end() && forgotten->is_boolean() && forgotten->get<bool>()) {
    result["pairingForgotten"] = true;
    for (const char* key : {"adbKey", "adbKeyApproved", "pairToken", "clientKey", "tclPhoneId", "transport"})
      result.erase(key);
  } else {
    result.erase("pairingForgotten");
  }
  return jsonEncode(result);
}

QList<DeviceItem> DeviceData::mergeLocalDataIntoIncoming(const Json& rows, const Json& localMaps) {
  const SyncedRows read = SyncedRows::readAll(rows);
  for (const SyncedRows::Unreadable& row : read.unreadable)
    debugLog("mergeLocalDataIntoIncoming: skip invalid item: " + row.identity);
  return mergeLocalDataIntoIncoming(read.items, localMaps);
}

QList<DeviceItem> DeviceData::mergeLocalDataIntoIncoming(QList<DeviceItem> records, const Json& localMaps) {
  std::vector<Json> maps;  // the normalised stored maps of the records read
  maps.reserve(size_t(records.size()));
  for (const DeviceItem& item : records) maps.push_back(item.toMap());
  KeyIndex bySync, byTag, byKx, byHw;
  if (localMaps.is_array()) {
    for (const Json& m : localMaps) {
      indexBy(bySync, DeviceIdentity::syncIdentityKey(m), &m);
      indexBy(byTag, DeviceIdentity::identityTag(m), &m);
      indexBy(byKx, DeviceIdentity::identityKx(m), &m);
      indexBy(byHw, DeviceIdentity::identityHw(m), &m);
    }
  }
  std::map<QString, int> tagCount, kxCount, hwCount;
  for (const Json& m : maps) {
    if (auto k = DeviceIdentity::identityTag(m)) ++tagCount[*k];
    if (auto k = DeviceIdentity::identityKx(m)) ++kxCount[*k];
    if (auto k = DeviceIdentity::identityHw(m)) ++hwCount[*k];
  }
  for (size_t i = 0; i < maps.size(); ++i) {
    const Json& m = maps[i];
    const auto hw = DeviceIdentity::identityHw(m);
    const Json* local = nullptr;
    if (hw && countOf(hwCount, hw) == 1) local = single(byHw, hw);
    if (!local) local = single(bySync, DeviceIdentity::syncIdentityKey(m));
    auto hwConflict = [&](const Json* candidate) {
      const auto lhw = DeviceIdentity::identityHw(*candidate);
      return hw && lhw && *hw != *lhw;
    };
    if (!local) {
      const auto tag = DeviceIdentity::identityTag(m);
      const Json* c = countOf(tagCount, tag) == 1 ? single(byTag, tag) : nullptr;
      if (c && !hwConflict(c)) local = c;
    }
    if (!local) {
      const auto kx = DeviceIdentity::identityKx(m);
      const Json* c = countOf(kxCount, kx) == 1 ? single(byKx, kx) : nullptr;
      if (c && !hwConflict(c)) local = c;
    }
    if (local) {
      auto d = local->find(DeviceKeys::kData);
      const QString localData = (d != local->end() && !d->is_null()) ? jsonValueText(*d) : QString();
      records[qsizetype(i)].data = mergeLocalData(localData, records[qsizetype(i)].data);
    }
  }
  return records;
}

QCoro::Task<bool> DeviceData::applySyncedConfig(Json rows) { co_return co_await applySyncedConfig(SyncedRows::readAll(rows)); }

QCoro::Task<bool> DeviceData::applySyncedConfig(SyncedRows rows) {
  try {
    const qsizetype total = rows.notAList ? 0 : rows.size();
    // An empty list would wipe every stored device: never what a sender means.
    if (!rows.notAList && rows.empty()) {
      debugLog("applySyncedConfig: REFUSING replaceAll — the incoming list is empty. Local devices left untouched.");
      co_return false;
    }
    const QStringList failures = rows.unreadableIdentities();
    if (rows.notAList || !failures.isEmpty()) {
      debugLog(QStringLiteral("applySyncedConfig: REFUSING replaceAll — %1/%2 incoming rows are unreadable (%3). Local "
                              "devices left untouched; the pushing device needs a compatible build.")
                   .arg(rows.notAList ? 1 : failures.size())
                   .arg(total)
                   .arg(failures.mid(0, 5).join(", ")));
      co_return false;
    }
    co_await getAllDevice();
    if (allDevices().isEmpty())
      debugLog("applySyncedConfig: the local snapshot is empty (the store may be in fallback mode); per-client pairing "
               "may not be preserved by this replace");
    Json localMaps = Json::array();
    for (const DeviceItem& d : allDevices()) localMaps.push_back(d.toMap());
    QList<DeviceItem> merged = mergeLocalDataIntoIncoming(std::move(rows.items), localMaps);
    QSet<int> seen;
    int largest = std::numeric_limits<int>::min();
    for (DeviceItem& d : merged) {
      if (seen.contains(d.id)) {
        const int old = d.id;
        d.id = largest + 1;
        debugLog(QStringLiteral("applySyncedConfig: duplicate incoming id %1 reassigned to %2").arg(old).arg(d.id));
      }
      seen.insert(d.id);
      largest = std::max(largest, d.id);
    }
    if (DeviceListOrder::hasDuplicateListOrders(merged)) DeviceListOrder::rectifyListOrdersIfNeeded(merged, true);
    auto box = devicesBox();
    if (!box || !box->isOpen()) {
      debugLog("applySyncedConfig: the device store is not available");
      co_return false;
    }
    // The ids of the records replaced stay given out.
    if (const std::optional<qint64> largest = box->largestIntKey()) detail::noteIdGiven(*largest);
    // One transaction: a failure leaves the old list whole.
    std::vector<std::pair<BoxKey, Json>> entries;
    for (const DeviceItem& d : merged) entries.emplace_back(qint64(d.id), detail::protectStoredMap(d.toMap()));
    box->replaceAll(entries);
    co_return co_await getAllDevice();
  } catch (const std::exception& e) {
    debugLog("applySyncedConfig failed: " + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<SyncApplyResult> DeviceData::applySyncedDevices(Json rows, SyncReceiveOperation operation) {
  co_return co_await applySyncedDevices(SyncedRows::readAll(rows), operation);
}

QCoro::Task<SyncApplyResult> DeviceData::applySyncedDevices(SyncedRows rows, SyncReceiveOperation operation) {
  SyncApplyResult result;
  result.operation = operation;
  const int total = rows.notAList ? 0 : int(rows.size());
  if (operation == SyncReceiveOperation::replaceAll) {
    if (co_await applySyncedConfig(std::move(rows))) result.inserted = total;
    else result.failed = total;
    co_return result;
  }
  try {
    co_await getAllDevice();
    const QList<DeviceItem> local = allDevices();
    std::map<QString, int> keyCount;
    std::map<QString, int> idByKey;
    QStringList localKeys;
    for (const DeviceItem& d : local) {
      const QString key = DeviceIdentity::syncIdentityKey(d.toMap());
      localKeys << key;
      if (++keyCount[key] == 1) idByKey[key] = d.id;
    }
    std::map<QString, int> seen;
    for (const QString& key : localKeys)
      if (++seen[key] > 1)
        debugLog(QStringLiteral("applySyncedDevices: ambiguous local identity `%1` (%2 rows) — excluded from matching")
                     .arg(key, QString::number(keyCount[key])));
    for (const SyncedRows::Unreadable& row : rows.unreadable) {
      debugLog("applySyncedDevices: invalid incoming item: " + row.error);
      ++result.failed;
    }
    for (DeviceItem& item : rows.items) {
      const QString key = DeviceIdentity::syncIdentityKey(item.toMap());
      auto count = keyCount.find(key);
      if (count != keyCount.end() && count->second > 1) {
        ++result.failed;
        continue;
      }
      auto known = idByKey.find(key);
      if (known == idByKey.end()) {
        item.id = -1;
        bool ok = false;
        try {
          ok = co_await insertDevice(item);
        } catch (const std::exception& e) {
          debugLog("applySyncedDevices: insert failed: " + QString::fromUtf8(e.what()));
        }
        if (ok) {
          ++result.inserted;
          keyCount[key] = 1;
          idByKey[key] = item.id;
        } else {
          ++result.failed;
        }
        continue;
      }
      if (operation == SyncReceiveOperation::insertOnly) {
        ++result.skipped;
        continue;
      }
      const int localId = known->second;
      QString localData;
      for (const DeviceItem& d : allDevices())
        if (d.id == localId) localData = d.data;
      item.id = localId;
      item.data = mergeLocalData(localData, item.data);
      if (co_await updateDevice(localId, item)) ++result.updated;
      else ++result.failed;
    }
    QList<DeviceItem>& all = allDevices();
    if (DeviceListOrder::hasDuplicateListOrders(all)) {
      DeviceListOrder::rectifyListOrdersIfNeeded(all, false);
      try {
        updateListOrder(all);
        deviceListVersion().increment();
      } catch (const std::exception& e) {
        debugLog("applySyncedDevices listorder rectify persist failed: " + QString::fromUtf8(e.what()));
      }
    }
  } catch (const std::exception& e) {
    // Rows already stored stay counted as what they were; every row not
    // yet handled counts as failed.
    debugLog("applySyncedDevices failed: " + QString::fromUtf8(e.what()));
    const int handled = result.inserted + result.updated + result.skipped + result.failed;
    result.failed += std::max(0, total - handled);
  }
  co_return result;
}

}  // namespace brelo
