#include "feature/devices/kx305/enrichment.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>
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
  priorByEnc.reserve(priorUnits.size());
  priorByDec.reserve(priorUnits.size());
  for (const Json& old : priorUnits) {
    if (!old.is_object()) continue;
    if (const auto it = old.find(keys::kEncId); it != old.end()) priorByEnc.emplace(utf8TextOf(*it), &old);
    if (const auto it = old.find(keys::kDecId); it != old.end()) priorByDec.emplace(utf8TextOf(*it), &old);
  }
  // Rebinding changes the fresh list's input fields, never its ids or names,
  // so walking it by index while rebinding is safe.
  Json& freshUnits = fresh[keys::kDevices][keys::kResponse];
  for (std::size_t i = 0; i < freshUnits.size(); ++i) {
    Json& unit = freshUnits[i];
    if (!unit.is_object()) continue;
    const Json* counterpart = nullptr;
    const auto lookup = [](const auto& index, const Json& id) -> const Json* {
      const auto it = index.find(utf8TextOf(id));
      return it == index.end() ? nullptr : it->second;
    };
    if (unit.contains(keys::kEncId)) counterpart = lookup(priorByEnc, unit[keys::kEncId]);
    else if (unit.contains(keys::kDecId)) counterpart = lookup(priorByDec, unit[keys::kDecId]);
    if (!counterpart) continue;
    const std::string oldName = utf8TextOf(memberOf(unit, keys::kAliasName));
    for (const char* field : keys::kCarriedFields) {
      const auto carried = counterpart->find(field);
      if (carried == counterpart->end() || carried->is_null()) continue;
      // The same text is left in place rather than copied over itself.
      const auto own = unit.find(field);
      if (own != unit.end() && own->is_string() && carried->is_string() &&
          own->get_ref<const std::string&>() == carried->get_ref<const std::string&>())
        continue;
      unit[field] = *carried;
    }
    const std::string newName = utf8TextOf(memberOf(unit, keys::kAliasName));
    if (oldName.empty() || newName.empty() || oldName == newName) continue;
    const QString from = QString::fromStdString(oldName), to = QString::fromStdString(newName);
    if (memberOf(unit, keys::kDeviceType) == kTransmitter) rebindRouteValues(fresh, from, to);
    else rebindRouteKeys(fresh, from, to);
  }
}

void rebindWallAliases(Json& settings) {
  if (!settings.is_object() || !settings.contains(keys::kWalls) || !settings[keys::kWalls].is_object()) return;
  if (!hasResponseList(settings, keys::kDevices)) return;
  Json& walls = settings[keys::kWalls];
  // The names the walls hold, each resolved once: to the alias of the first
  // unit in list order that answers to it (by true name, alias or id). The
  // texts are read where they stand; the units do not change here and a
  // cell is written only once its name is resolved.
  struct Name {
    std::string_view text;
    std::string_view rebound;  // the text once resolved
    bool found = false;
  };
  std::deque<std::string> owned;  // texts of cells that are no strings
  const auto textOfCell = [&owned](const Json& cell) -> std::string_view {
    if (cell.is_string()) return cell.get_ref<const std::string&>();
    owned.push_back(utf8TextOf(cell));
    return owned.back();
  };
  std::vector<Name> names;
  names.reserve(64);
  const auto collect = [&](const Json& cell) {
    const std::string_view text = textOfCell(cell);
    names.push_back(Name{text, text});
  };
  for (auto& [wallName, wall] : walls.items()) {
    if (!wall.is_object()) continue;
    if (const auto tx = wall.find(keys::kTx); tx != wall.end()) {
      const std::string text = utf8TextOf(*tx);
      if (!text.empty() && text != kNullText) collect(*tx);
    }
    const auto rx = wall.find(keys::kRx);
    if (rx == wall.end() || !rx->is_array()) continue;
    for (const Json& row : *rx)
      if (row.is_array())
        for (const Json& cell : row) collect(cell);
  }
  if (names.empty()) return;
  std::vector<Name*> byText;
  byText.reserve(names.size());
  for (Name& n : names) byText.push_back(&n);
  std::sort(byText.begin(), byText.end(), [](const Name* a, const Name* b) { return a->text < b->text; });
  std::size_t open = names.size();
  const Json& units = settings[keys::kDevices][keys::kResponse];
  std::deque<std::string> unitTexts;  // texts of unit fields that are no strings
  const auto textOfField = [&unitTexts](const Json& value) -> std::string_view {
    if (value.is_string()) return value.get_ref<const std::string&>();
    unitTexts.push_back(utf8TextOf(value));
    return unitTexts.back();
  };
  std::string prefixed;
  for (const Json& unit : units) {
    if (open == 0) break;
    if (!unit.is_object()) continue;
    // The unit's names in one pass over its fields.
    const Json *aliasAt = nullptr, *trueAt = nullptr, *encAt = nullptr, *decAt = nullptr;
    for (const auto& [key, value] : unit.get_ref<const Json::object_t&>()) {
      const std::string_view k(key);
      if (k == std::string_view(keys::kAliasName)) aliasAt = &value;
      else if (k == std::string_view(keys::kTrueName)) trueAt = &value;
      else if (k == std::string_view(keys::kEncId)) encAt = &value;
      else if (k == std::string_view(keys::kDecId)) decAt = &value;
    }
    const bool hasAlias = aliasAt != nullptr;
    const std::string_view alias = hasAlias ? textOfField(*aliasAt) : std::string_view();
    const auto answer = [&](std::string_view name) {
      auto it = std::lower_bound(byText.begin(), byText.end(), name, [](const Name* n, std::string_view t) { return n->text < t; });
      for (; it != byText.end() && (*it)->text == name; ++it) {
        if ((*it)->found) continue;
        (*it)->found = true;
        // Without an alias the name stays the text it already is.
        if (hasAlias) (*it)->rebound = alias;
        --open;
      }
    };
    answer(trueAt ? textOfField(*trueAt) : std::string_view());
    if (hasAlias) answer(alias);
    if (encAt) {
      prefixed.assign(kEncPrefix);
      prefixed += textOfField(*encAt);
      answer(prefixed);
    }
    if (decAt) {
      prefixed.assign(kDecPrefix);
      prefixed += textOfField(*decAt);
      answer(prefixed);
    }
  }
  // A cell already holding its text is left as it is.
  std::size_t next = 0;
  const auto rebind = [&](Json& value) {
    const std::string_view text = names[next++].rebound;
    if (value.is_string() && value.get_ref<const std::string&>() == text) return;
    value = std::string(text);
  };
  for (auto& [wallName, wall] : walls.items()) {
    if (!wall.is_object()) continue;
    if (const auto tx = wall.find(keys::kTx); tx != wall.end()) {
      const std::string text = utf8TextOf(*tx);
      if (!text.empty() && text != kNullText) rebind(*tx);
    }
    const auto rx = wall.find(keys::kRx);
    if (rx == wall.end() || !rx->is_array()) continue;
    for (Json& row : *rx)
      if (row.is_array())
        for (Json& cell : row) rebind(cell);
  }
}

}  // namespace brelo::kx305
