#include "common/user_lock.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx-7/device.h"
#include "feature/devices/kx204/device.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx275/device.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx332/device.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx436/device.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx575/device.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx702/device.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/remotes/vorrin4716/device.h"
#include "feature/devices/remotes/vorrin857/device.h"

namespace brelo {

namespace user_lock_detail {

template <typename T>
DriverFactory ctor() {
  return [] { return DriverPtr(std::make_shared<T>()); };
}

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
  using user_lock_detail::ctor;
  static const std::vector<DispatchEntry> table = {
      {"519", ctor<kx519::Device>()}, {"765", ctor<kx519::Device>()},
      {"709", ctor<kx709::Device>()}, {"702", ctor<kx702::Device>()},
      {"332", ctor<kx332::Device>()}, {"222", ctor<kx222::Device>()},
      {"579", ctor<kx579::Device>()}, {"435", ctor<kx435::Device>()},
      {"551", ctor<kx551::Device>()}, {"325", ctor<kx325::Device>()},
      {"254", ctor<kx325::Device>()}, {"990", ctor<kx990::Device>()},
      {"436", ctor<kx436::Device>()}, {"305", ctor<kx305::Device>()},
      {"503", ctor<kx503::Device>()}, {"799", ctor<kx799::Device>()},
      {"586", ctor<kx586::Device>()}, {"275", ctor<kx275::Device>()},
      {"575", ctor<kx575::Device>()}, {"965", ctor<kx965::Device>()},
      {"655", ctor<kx655::Device>()}, {"778", ctor<kx778::Device>()},
      {"574", ctor<kx371::Device>()}, {"371", ctor<kx371::Device>()},
      {"-2", ctor<kx7::Device>()},    {"-18", ctor<kx204::Device>()},
      {"-19", ctor<remotes::vorrin4716::Device>()}, {"-20", ctor<remotes::vorrin857::Device>()},
      {"734", ctor<kx734::Device>()}, {"270", ctor<kx270::Device>()},
  };
  return table;
}

const QStringList& userLockSupportedIds() {
  static const QStringList ids = {"-2", "-18", "-19", "-20", "709", "436", "305", "574", "371", "799", "734", "270"};
  return ids;
}

bool isUserLockSupported(const DeviceItem& item) { return userLockSupportedIds().contains(item.kxId); }

Json fetchDeviceSpecificUserLockableMap(const DeviceItem& item) {
  const auto& table = deviceConstructors();
  auto row = std::find_if(table.begin(), table.end(), [&](const DispatchEntry& e) { return e.modelId == item.kxId; });
  if (row == table.end()) return Json::object();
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
