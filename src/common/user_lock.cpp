#include "common/user_lock.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "common/model_registry.h"

namespace brelo {

namespace user_lock_detail {

const ModelRegistry* registry() { return ModelRegistry::installed("userLock"); }

constexpr int kLogBudget = 10;
int& logCount() {
  static int n = 0;
  return n;
}

// The refusal and fall-through lines share one budget for the whole run.
void budgetLog(const QString& line) {
  if (logCount() >= kLogBudget) return;
  ++logCount();
  debugLog(line);
}

// Adds the model's functions that the stored section does not have yet.
void mergeLockable(Json& data, const Json& lockable) {
  if (!data.is_object()) return;
  if (!data.contains("installer") || !data["installer"].is_object()) {
    if (data.contains("installer")) return;  // a stored value of another kind stays as it is
    data["installer"] = Json::object();
  }
  Json& installer = data["installer"];
  if (!installer.contains("lockedFunctions")) installer["lockedFunctions"] = Json::object();
  Json& locked = installer["lockedFunctions"];
  if (!locked.is_object()) return;
  for (auto g = lockable.begin(); g != lockable.end(); ++g) {
    if (!g->is_object()) continue;
    if (!locked.contains(g.key())) locked[g.key()] = Json::object();
    Json& group = locked[g.key()];
    if (!group.is_object()) continue;
    for (auto f = g->begin(); f != g->end(); ++f) {
      if (!group.contains(f.key())) group[f.key()] = *f;
    }
  }
}

}  // namespace user_lock_detail

Json defaultUserLockMap() {
  return Json{{"installer",
               {{"userLockPassword", ""},
                {"userLock", false},
                {"lockedFunctions",
                 {{"deviceProperties",
                   {{"tag", {{"name", "Tag"}, {"enabled", false}, {"parent", "deviceProperties"}}},
                    {"ipaddr", {{"name", "IP Address"}, {"enabled", false}, {"parent", "deviceProperties"}}},
                    {"loginDetails",
                     {{"name", "Login Details"}, {"enabled", false}, {"parent", "deviceProperties"}}}}}}}}}};
}

const QStringList& commonSelectedList() {
  static const QStringList keys = {"tag", "ipaddr", "loginDetails"};
  return keys;
}

const std::vector<DispatchEntry>& deviceConstructors() {
  static const std::vector<DispatchEntry> none;
  const ModelRegistry* r = user_lock_detail::registry();
  return r ? r->userLockEntries() : none;
}

const QStringList& userLockSupportedIds() {
  static const QStringList none;
  const ModelRegistry* r = user_lock_detail::registry();
  return r ? r->userLockEditorIds() : none;
}

bool isUserLockSupported(const DeviceItem& item) { return userLockSupportedIds().contains(item.kxId); }

Json fetchDeviceSpecificUserLockableMap(const DeviceItem& item) {
  const ModelRegistry* models = user_lock_detail::registry();
  const ModelRow* row = models ? models->find(item.kxId) : nullptr;
  if (!row || row->userLock == UserLockSupport::none) return Json::object();
  try {
    DriverPtr driver = row->make();
    Json map = driver->userLockableMap();
    if (!map.is_object()) throw std::runtime_error("userLockableMap is not a map");
    return map;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("fetchDeviceSpecificUserLockableMap error: %1").arg(QString::fromUtf8(e.what())));
  }
  return Json::object();
}

bool checkUserLock(const DeviceItem& item, const QString& functionKey) {
  using user_lock_detail::budgetLog;
  Json data;
  try {
    data = item.data.isEmpty() ? defaultUserLockMap() : jsonDecode(item.data);
    const Json lockable = fetchDeviceSpecificUserLockableMap(item);
    if (!lockable.empty()) user_lock_detail::mergeLockable(data, lockable);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("checkUserLock error: %1").arg(QString::fromUtf8(e.what())));
    return true;
  }
  if (!data.is_object() || data.empty() || !data.contains("installer") || !data["installer"].is_object()) {
    budgetLog(QStringLiteral("checkUserLock: data is empty or missing installer section"));
    return true;
  }
  const Json& installer = data["installer"];
  const std::string key = functionKey.toStdString();
  std::optional<std::string> parent;
  auto locked = installer.find("lockedFunctions");
  if (locked != installer.end() && locked->is_object()) {
    for (auto g = locked->begin(); g != locked->end(); ++g) {
      if (g->is_object() && g->contains(key)) parent = g.key();  // the last group wins
    }
  }
  if (!parent) {
    budgetLog(QStringLiteral("checkUserLock: parentString is null"));
    return true;
  }
  auto lockOn = installer.find("userLock");
  const bool on = lockOn != installer.end() && lockOn->is_boolean() && lockOn->get<bool>();
  const Json& entry = (*locked)[*parent][key];
  if (!entry.is_object()) {
    debugLog(QStringLiteral("checkUserLock error: entry of %1 is not a map").arg(functionKey));
    return true;
  }
  auto enabled = entry.find("enabled");
  const bool isLocked = enabled != entry.end() && enabled->is_boolean() && enabled->get<bool>();
  if (on && isLocked) {
    budgetLog(QStringLiteral("checkUserLock: %1 is locked").arg(functionKey));
    return false;
  }
  return true;
}

void resetUserLockLogBudget() { user_lock_detail::logCount() = 0; }

}  // namespace brelo
