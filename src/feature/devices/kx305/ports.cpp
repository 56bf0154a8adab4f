// The KX-305 driver's ports map and unit lookups.
#include <algorithm>
#include <functional>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/parser.h"
#include "feature/devices/kx305/refresh_system.h"

namespace brelo::kx305 {

namespace {

constexpr const char* kListKeys[] = {"inputs", "outputs", "scenes", "groups", "videoWalls"};

QString field(const Json& record, const char* key) { return textOf(record.value(key, Json())); }

Json* outputNamed(Json& outputs, const QString& name) {
  for (Json& out : outputs)
    if (out.is_object() && (field(out, keys::kAliasName) == name || field(out, keys::kTrueName) == name)) return &out;
  return nullptr;
}

// The previous element's "show" when it has one, else true when the record has none.
void carryShow(Json& record, const Json* previous) {
  if (previous && previous->contains(keys::kShow) && !(*previous)[keys::kShow].is_null()) record[keys::kShow] = (*previous)[keys::kShow];
  else if (!record.contains(keys::kShow)) record[keys::kShow] = true;
}

// `pending(record)`: the receiver has a route the user set moments ago; its
// route fields stay as the page set them when a fresh record replaces it.
void mergeUnits(Json& list, const std::vector<Json>& units, const std::function<bool(const Json&)>& pending = {}) {
  for (const Json& unit : units) {
    Json record = unit;
    auto found = std::find_if(list.begin(), list.end(), [&](const Json& e) {
      return e.is_object() && e.contains(keys::kTrueName) && e[keys::kTrueName] == record.value(keys::kTrueName, Json());
    });
    if (found == list.end()) {
      if (!record.contains(keys::kShow)) record[keys::kShow] = true;
      list.push_back(std::move(record));
    } else {
      if (found->contains(keys::kShow)) record[keys::kShow] = (*found)[keys::kShow];
      if (pending && pending(*found)) {
        for (const char* f : keys::kInputFields) {
          if (found->contains(f)) record[f] = (*found)[f];
          else record.erase(f);
        }
      }
      *found = std::move(record);
    }
  }
  Json kept = Json::array();
  for (Json& e : list) {
    const bool known = e.is_object() && e.contains(keys::kTrueName) &&
                       std::any_of(units.begin(), units.end(), [&](const Json& u) { return u.value(keys::kTrueName, Json()) == e[keys::kTrueName]; });
    if (known) kept.push_back(std::move(e));
  }
  list = std::move(kept);
}

}  // namespace

Json Device::parsePorts(const Json& source) {
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) return ports();
  const Json settingsCopy = source;  // `source` is usually settings() itself, which is written below
  const Json previous = ports();
  KX305RefreshSystem& refreshSystem = KX305RefreshSystem::instance();
  Json next = Json::object();
  for (const char* key : kListKeys)
    next[key] = previous.contains(key) && previous[key].is_array() ? previous[key] : Json::array();
  Json& inputs = next["inputs"];
  Json& outputs = next["outputs"];

  if (hasResponseList(settingsCopy, keys::kDevices) && !settingsCopy[keys::kDevices][keys::kResponse].empty()) {
    std::vector<Json> transmitters, receivers;
    for (const Json& unit : settingsCopy[keys::kDevices][keys::kResponse]) {
      if (!unit.is_object()) continue;
      const QString type = field(unit, keys::kDeviceType);
      if (type == QLatin1String(kTransmitter)) transmitters.push_back(unit);
      else if (type == QLatin1String(kReceiver)) receivers.push_back(unit);
    }
    mergeUnits(inputs, transmitters);
    mergeUnits(outputs, receivers, [this, &refreshSystem](const Json& out) {
      return refreshSystem.hasPendingOptimisticRoute(*this, field(out, keys::kTrueName));
    });
  }
  next["groups"] = Json::array();

  const auto routeMap = [&](const char* key) -> const Json* {
    return settingsCopy.contains(key) && settingsCopy[key].is_object() && !settingsCopy[key].empty() ? &settingsCopy[key] : nullptr;
  };
  const auto held = [&](const QString& receiver) {
    const QString receiverId = KX305RefreshSystem::receiverIdentity(outputs, receiver);
    if (refreshSystem.hasPendingOptimisticRoute(*this, receiverId)) return true;
    if (refreshSystem.needsRoutingConfirmation(*this, receiverId)) refreshSystem.confirmRouting(*this, receiverId);
    return false;
  };
  const auto applyRoutes = [&](const char* key, const char* fieldName, bool appendMissing) {
    const Json* routes = routeMap(key);
    if (!routes) return;
    for (const auto& [rx, tx] : routes->items()) {
      const QString receiver = QString::fromStdString(rx);
      if (held(receiver)) continue;
      if (Json* out = outputNamed(outputs, receiver)) (*out)[fieldName] = tx;
      else if (appendMissing) outputs.push_back(Json{{keys::kAliasName, receiver}, {fieldName, tx}});
    }
  };
  applyRoutes(keys::kMatrix, keys::kInputMatrix, true);
  if (routeMap(keys::kMatrixVideo)) {
    applyRoutes(keys::kMatrixVideo, keys::kInputVideo, false);
    for (Json* list : {&outputs, &inputs}) {
      for (Json& unit : *list) {
        if (!unit.is_object()) continue;
        const QString ip = field(unit, keys::kIp);
        if (ip.isEmpty()) continue;
        unit[keys::kPreviewJpgUrl] = getPreviewUrl(ip);
        unit[keys::kPreviewMjpegUrl] = getPreviewUrl(ip);
      }
    }
  }
  applyRoutes(keys::kMatrixAudio, keys::kInputAudio, true);

  if (hasResponseList(settingsCopy, keys::kScenes) && !settingsCopy[keys::kScenes][keys::kResponse].empty()) {
    Json& scenes = next["scenes"];
    const Json previousScenes = previous.value("scenes", Json::array());
    for (const Json& sceneIn : settingsCopy[keys::kScenes][keys::kResponse]) {
      if (!sceneIn.is_object()) continue;
      Json scene = sceneIn;
      const Json* old = nullptr;
      for (const Json& p : previousScenes)
        if (p.is_object() && p.value(keys::kName, Json()) == scene.value(keys::kName, Json())) { old = &p; break; }
      carryShow(scene, old);
      auto at = std::find_if(scenes.begin(), scenes.end(), [&](const Json& e) {
        return e.is_object() && e.value(keys::kName, Json()) == scene.value(keys::kName, Json());
      });
      if (at != scenes.end()) *at = std::move(scene);
      else scenes.push_back(std::move(scene));
    }
  }

  for (Json& out : outputs)
    if (out.is_object()) out.erase(keys::kVideoWallName);

  Json walls = Json::array();
  if (settingsCopy.contains(keys::kWalls) && settingsCopy[keys::kWalls].is_object()) {
    const Json previousWalls = previous.value("videoWalls", Json::array());
    for (const auto& [name, wallIn] : settingsCopy[keys::kWalls].items()) {
      if (!wallIn.is_object()) continue;
      Json wall = wallIn;
      const Json* old = nullptr;
      for (const Json& p : previousWalls) {
        if (!p.is_object()) continue;
        if ((wall.contains(keys::kVideoWallName) && p.value(keys::kVideoWallName, Json()) == wall[keys::kVideoWallName]) ||
            (wall.contains(keys::kName) && p.value(keys::kName, Json()) == wall[keys::kName])) {
          old = &p;
          break;
        }
      }
      carryShow(wall, old);
      if (wall.contains(keys::kRx) && wall[keys::kRx].is_array()) {
        for (const Json& row : wall[keys::kRx]) {
          if (!row.is_array()) continue;
          for (const Json& cell : row) {
            const QString name = textOf(cell);
            for (Json& out : outputs) {
              if (!out.is_object()) continue;
              if (field(out, keys::kAliasName) == name || field(out, keys::kTrueName) == name ||
                  (out.contains(keys::kDecId) && QLatin1String(kDecPrefix) + field(out, keys::kDecId) == name)) {
                out[keys::kVideoWallName] = wall.value(keys::kVideoWallName, Json());
                break;
              }
            }
          }
        }
      }
      walls.push_back(std::move(wall));
    }
  }
  next["videoWalls"] = std::move(walls);

  // One record per unit: the fields written here go back into the unit list.
  for (const Json* list : {&inputs, &outputs})
    for (const Json& e : *list) storeUnitRecord(e);
  ports() = next;
  return next;
}

void Device::storeUnitRecord(const Json& record) {
  if (!record.is_object() || !record.contains(keys::kTrueName) || !hasResponseList(settings(), keys::kDevices)) return;
  for (Json& unit : settings()[keys::kDevices][keys::kResponse]) {
    if (unit.is_object() && unit.value(keys::kTrueName, Json()) == record[keys::kTrueName]) {
      // A record that comes back unchanged is no write: the next repeated
      // status reply may still be skipped.
      if (unit == record) return;
      unit = record;
      noteUnitListWritten();
      return;
    }
  }
}

Json Device::findUnitByAlias(const QString& name, bool inputs) const {
  const char* key = inputs ? "inputs" : "outputs";
  if (!ports().contains(key) || !ports()[key].is_array()) return Json();
  for (const Json& unit : ports()[key]) {
    if (!unit.is_object()) continue;
    for (const char* f : {keys::kAliasName, keys::kTrueName, keys::kEncId, keys::kDecId})
      if (unit.contains(f) && textOf(unit[f]) == name) return unit;
  }
  return Json();
}

Json Device::nameableUnits(bool encoders) const {
  Json list = Json::array();
  if (!hasResponseList(settings(), keys::kDevices)) return list;
  std::vector<std::pair<QString, Json>> found;
  for (const Json& unit : settings()[keys::kDevices][keys::kResponse]) {
    if (!unit.is_object() || field(unit, keys::kDeviceType) != QLatin1String(encoders ? kTransmitter : kReceiver)) continue;
    if (const auto id = resolveUnitId(unit, encoders)) found.emplace_back(*id, unit);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [id, unit] : found) list.push_back(std::move(unit));
  return list;
}

}  // namespace brelo::kx305
