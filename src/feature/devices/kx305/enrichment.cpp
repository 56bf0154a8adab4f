#include "feature/devices/kx305/enrichment.h"

#include <unordered_map>

#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/parser.h"

namespace brelo::kx305 {

namespace {

QString unitAlias(const Json& unit) { return textOf(memberOf(unit, keys::kAliasName)); }

void enrichUnits(Json& settings, const Json& result, bool encoder) {
  const char* idKey = encoder ? keys::kEncId : keys::kDecId;
  const QString id = padUnitId(textOf(memberOf(result, idKey)));
  const auto given = [&](const char* key) { return result.contains(key) && !result[key].is_null(); };
  for (Json& unit : settings[keys::kDevices][keys::kResponse]) {
    if (!unit.is_object() || !unit.contains(idKey) || textOf(unit[idKey]) != id) continue;
    const QString oldName = unitAlias(unit);
    if (given(keys::kName)) unit[keys::kAliasName] = result[keys::kName];
    if (given(keys::kIp)) {
      unit[keys::kIp] = result[keys::kIp];
      const QString preview = buildPreviewRtspUrl(textOf(result[keys::kIp]));
      unit[keys::kPreviewJpgUrl] = preview;
      unit[keys::kPreviewMjpegUrl] = preview;
    }
    static constexpr const char* kEncFields[] = {keys::kVolumeInputAnalog, keys::kAudioSource};
    static constexpr const char* kDecFields[] = {keys::kVolumeAll, keys::kKxyMode};
    for (const char* key : encoder ? kEncFields : kDecFields)
      if (given(key)) unit[key] = result[key];
    const QString newName = unitAlias(unit);
    if (encoder) rebindRouteValues(settings, oldName, newName);
    else rebindRouteKeys(settings, oldName, newName);
  }
}

}  // namespace

void rebindRouteKeys(Json& settings, const QString& oldName, const QString& newName) {
  if (oldName == newName || !settings.is_object()) return;
  const std::string from = oldName.toStdString();
  for (const char* key : keys::kRouteMaps) {
    if (!settings.contains(key) || !settings[key].is_object()) continue;
    Json& map = settings[key];
    if (!map.contains(from)) continue;
    Json value = map[from];
    map.erase(from);
    map[newName.toStdString()] = std::move(value);
  }
}

void rebindRouteValues(Json& settings, const QString& oldName, const QString& newName) {
  if (oldName == newName || !settings.is_object()) return;
  for (const char* key : keys::kRouteMaps) {
    if (!settings.contains(key) || !settings[key].is_object()) continue;
    for (auto& [receiver, transmitter] : settings[key].items())
      if (transmitter.is_string() && textOf(transmitter) == oldName) transmitter = newName;
  }
  if (!hasResponseList(settings, keys::kDevices)) return;
  for (Json& unit : settings[keys::kDevices][keys::kResponse]) {
    if (!unit.is_object()) continue;
    for (const char* field : keys::kInputFields)
      if (unit.contains(field) && unit[field].is_string() && textOf(unit[field]) == oldName) unit[field] = newName;
  }
}

void applyUnitEnrichment(Json& settings, const Json& enc, const Json& dec) {
  if (!hasResponseList(settings, keys::kDevices)) return;
  if (enc.is_object()) enrichUnits(settings, enc, true);
  if (dec.is_object()) enrichUnits(settings, dec, false);
}

void preserveUnitEnrichment(const Json& prior, Json& fresh) {
  if (!hasResponseList(prior, keys::kDevices) || !hasResponseList(fresh, keys::kDevices)) return;
  const Json& priorUnits = prior[keys::kDevices][keys::kResponse];
  // The first prior unit of each id, found once rather than per fresh unit.
  std::unordered_map<std::string, const Json*> priorByEnc, priorByDec;
  for (const Json& old : priorUnits) {
    if (!old.is_object()) continue;
    if (old.contains(keys::kEncId)) priorByEnc.emplace(textOf(old[keys::kEncId]).toStdString(), &old);
    if (old.contains(keys::kDecId)) priorByDec.emplace(textOf(old[keys::kDecId]).toStdString(), &old);
  }
  // Rebinding changes the fresh list's input fields, never its ids or names,
  // so walking it by index while rebinding is safe.
  Json& freshUnits = fresh[keys::kDevices][keys::kResponse];
  for (std::size_t i = 0; i < freshUnits.size(); ++i) {
    Json& unit = freshUnits[i];
    if (!unit.is_object()) continue;
    const Json* counterpart = nullptr;
    const auto lookup = [](const auto& index, const Json& id) -> const Json* {
      const auto it = index.find(textOf(id).toStdString());
      return it == index.end() ? nullptr : it->second;
    };
    if (unit.contains(keys::kEncId)) counterpart = lookup(priorByEnc, unit[keys::kEncId]);
    else if (unit.contains(keys::kDecId)) counterpart = lookup(priorByDec, unit[keys::kDecId]);
    if (!counterpart) continue;
    const QString oldName = unitAlias(unit);
    for (const char* field : keys::kCarriedFields)
      if (counterpart->contains(field) && !(*counterpart)[field].is_null()) unit[field] = (*counterpart)[field];
    const QString newName = unitAlias(unit);
    if (oldName.isEmpty() || newName.isEmpty() || oldName == newName) continue;
    if (memberOf(unit, keys::kDeviceType) == kTransmitter) rebindRouteValues(fresh, oldName, newName);
    else rebindRouteKeys(fresh, oldName, newName);
  }
}

void rebindWallAliases(Json& settings) {
  if (!settings.is_object() || !settings.contains(keys::kWalls) || !settings[keys::kWalls].is_object()) return;
  if (!hasResponseList(settings, keys::kDevices)) return;
  // Every name a unit answers to, the first unit in list order winning, as
  // the walls are rewritten cell by cell.
  std::unordered_map<QString, QString> aliases;
  for (const Json& unit : settings[keys::kDevices][keys::kResponse]) {
    if (!unit.is_object()) continue;
    const QString alias = unit.contains(keys::kAliasName) ? unitAlias(unit) : QString();
    const bool hasAlias = unit.contains(keys::kAliasName);
    const auto add = [&](const QString& name) { aliases.emplace(name, hasAlias ? alias : name); };
    add(textOf(memberOf(unit, keys::kTrueName)));
    if (hasAlias) add(alias);
    if (unit.contains(keys::kEncId)) add(QLatin1String(kEncPrefix) + textOf(unit[keys::kEncId]));
    if (unit.contains(keys::kDecId)) add(QLatin1String(kDecPrefix) + textOf(unit[keys::kDecId]));
  }
  const auto aliasFor = [&aliases](const QString& name) -> QString {
    const auto it = aliases.find(name);
    return it == aliases.end() ? name : it->second;
  };
  for (auto& [wallName, wall] : settings[keys::kWalls].items()) {
    if (!wall.is_object()) continue;
    const QString tx = textOf(memberOf(wall, keys::kTx));
    if (!tx.isEmpty() && tx != QLatin1String(kNullText)) wall[keys::kTx] = aliasFor(tx);
    if (wall.contains(keys::kRx) && wall[keys::kRx].is_array()) {
      Json rx = Json::array();
      for (const Json& row : wall[keys::kRx]) {
        if (!row.is_array()) {
          rx.push_back(row);
          continue;
        }
        Json names = Json::array();
        for (const Json& cell : row) names.push_back(aliasFor(textOf(cell)));
        rx.push_back(std::move(names));
      }
      wall[keys::kRx] = std::move(rx);
    }
  }
}

}  // namespace brelo::kx305
