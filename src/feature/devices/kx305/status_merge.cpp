#include "feature/devices/kx305/status_merge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QAnyStringView>
#include <QUtf8StringView>

#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/enrichment.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/map_builder.h"
#include "feature/devices/kx305/parser.h"

namespace brelo::kx305 {

namespace {

constexpr std::string_view kPreviewHead = "rtsp://";
constexpr std::string_view kPreviewTail = ":554/chn0/sub";

constexpr std::size_t kCarriedCount = std::size(keys::kCarriedFields);

// The previous record's carried values (null where absent or null), found in
// one pass over its fields.
std::array<const Json*, kCarriedCount> carriedValues(const Json& prior) {
  static const std::array<std::string_view, kCarriedCount> names = [] {
    std::array<std::string_view, kCarriedCount> views;
    for (std::size_t i = 0; i < kCarriedCount; ++i) views[i] = keys::kCarriedFields[i];
    return views;
  }();
  std::array<const Json*, kCarriedCount> found{};
  for (const auto& [key, value] : prior.get_ref<const Json::object_t&>()) {
    if (value.is_null()) continue;
    for (std::size_t i = 0; i < kCarriedCount; ++i)
      if (!found[i] && std::string_view(key) == names[i]) {
        found[i] = &value;
        break;
      }
  }
  return found;
}

// The previous units by id text: the first record of each "encId" and of
// each "decId", as the carry-over finds them.
class PriorIndex {
 public:
  explicit PriorIndex(const Json& units) {
    m_enc.reserve(units.size());
    m_dec.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
      const Json& unit = units[i];
      if (!unit.is_object()) continue;
      if (const auto it = unit.find(keys::kEncId); it != unit.end()) m_enc.emplace_back(textView(*it), i);
      if (const auto it = unit.find(keys::kDecId); it != unit.end()) m_dec.emplace_back(textView(*it), i);
    }
    // By text, then list position: the first of equal ids leads.
    std::sort(m_enc.begin(), m_enc.end());
    std::sort(m_dec.begin(), m_dec.end());
  }
  // The list position of the first unit with that id; -1 when none.
  std::ptrdiff_t find(bool encoder, std::string_view id) const {
    const std::vector<Entry>& list = encoder ? m_enc : m_dec;
    const auto it = std::lower_bound(list.begin(), list.end(), id, [](const Entry& e, std::string_view t) { return e.first < t; });
    return it != list.end() && it->first == id ? static_cast<std::ptrdiff_t>(it->second) : -1;
  }

 private:
  using Entry = std::pair<std::string_view, std::size_t>;
  std::string_view textView(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    m_owned.push_back(std::make_unique<std::string>(utf8TextOf(value)));
    return *m_owned.back();
  }
  std::vector<Entry> m_enc, m_dec;
  std::vector<std::unique_ptr<std::string>> m_owned;
};

// The keys of the record a row gives after the carry-over, in order.
struct KeyList {
  std::array<std::string_view, 24> keys{};
  std::size_t size = 0;
  void add(std::string_view key) { keys[size++] = key; }
  bool has(std::string_view key) const {
    for (std::size_t i = 0; i < size; ++i)
      if (keys[i] == key) return true;
    return false;
  }
};

const KeyList& baseKeys(const StatusRow& row) {
  // One list per shape: transmitter or receiver, with or without a route and a mode.
  static const std::array<KeyList, 8> lists = [] {
    std::array<KeyList, 8> all;
    for (int shape = 0; shape < 8; ++shape) {
      KeyList& list = all[static_cast<std::size_t>(shape)];
      for (const char* key : {keys::kAliasName, keys::kTrueName, keys::kDeviceType, keys::kIp, keys::kOnline, keys::kSequence, keys::kShow})
        list.add(key);
      list.add((shape & 4) ? keys::kEncId : keys::kDecId);
      if (shape & 2)
        for (const char* field : keys::kInputFields) list.add(field);
      if (shape & 1) list.add(keys::kKxyMode);
      list.add(keys::kPreviewJpgUrl);
      list.add(keys::kPreviewMjpegUrl);
    }
    return all;
  }();
  return lists[static_cast<std::size_t>((row.encoder ? 4 : 0) + (row.source ? 2 : 0) + (row.mode ? 1 : 0))];
}

void setText(Json& slot, std::string_view text) {
  if (slot.is_string()) {
    std::string& held = slot.get_ref<std::string&>();
    if (held != text) held.assign(text);
    return;
  }
  slot = std::string(text);
}

void setPreview(Json& slot, const std::string& ip) {
  if (slot.is_string()) {
    const std::string& held = slot.get_ref<const std::string&>();
    if (held.size() == kPreviewHead.size() + ip.size() + kPreviewTail.size() && held.starts_with(kPreviewHead) &&
        held.compare(kPreviewHead.size(), ip.size(), ip) == 0 && held.ends_with(kPreviewTail))
      return;
  }
  setText(slot, previewUrlFor(ip));
}

// Writes the row's fresh values over `unit`, whose keys are those of the row's
// record in order; carried values the unit holds stay.
void refreshInPlace(Json& unit, const StatusRow& row, const std::string& trueName) {
  auto field = unit.get_ref<Json::object_t&>().begin();
  // `carried`: a value the unit holds stays unless it is null.
  const auto slot = [&](bool carried = false) -> Json* {
    Json& value = (field++)->second;
    return carried && !value.is_null() ? nullptr : &value;
  };
  if (Json* v = slot(true)) setText(*v, trueName);  // "aliasName"
  if (Json* v = slot()) setText(*v, trueName);
  if (Json* v = slot()) setText(*v, row.encoder ? kTransmitter : kReceiver);
  if (Json* v = slot()) setText(*v, row.ip);
  if (Json* v = slot()) *v = row.online;
  if (Json* v = slot()) *v = row.sequence;
  if (Json* v = slot()) *v = true;
  if (Json* v = slot()) setText(*v, row.id);
  if (row.source)
    for (int i = 0; i < 3; ++i)
      if (Json* v = slot()) setText(*v, *row.source);
  if (row.mode)
    if (Json* v = slot(true)) setText(*v, *row.mode);  // "kxyMode"
  if (Json* v = slot()) setPreview(*v, row.ip);
  if (Json* v = slot()) setPreview(*v, row.ip);
}

bool sameKeys(const Json& unit, const KeyList& list) {
  const Json::object_t& fields = unit.get_ref<const Json::object_t&>();
  if (fields.size() != list.size) return false;
  std::size_t i = 0;
  for (const auto& entry : fields)
    if (entry.first != list.keys[i++]) return false;
  return true;
}

struct Rename {
  bool encoder;
  QString from, to;
};

// The map holds exactly these entries, in this order.
bool holdsEntries(const Json& map, const std::vector<std::pair<std::string, std::string_view>>& entries) {
  if (!map.is_object() || map.size() != entries.size()) return false;
  std::size_t i = 0;
  for (const auto& [key, value] : map.items()) {
    if (key != entries[i].first || !value.is_string() || value.get_ref<const std::string&>() != entries[i].second) return false;
    ++i;
  }
  return true;
}

Json mapOf(const std::vector<std::pair<std::string, std::string_view>>& entries) {
  MapBuilder built(entries.size());
  for (const auto& [key, value] : entries) built.set(key, std::string(value));
  return built.take();
}

// settings[key] = value, unless it already holds that value.
void store(Json& settings, const char* key, const Json& value) {
  const auto it = settings.find(key);
  if (it != settings.end() && *it == value) return;
  settings[key] = value;
}

}  // namespace

bool mergeStatusReply(Json& settings, const QString& reply) {
  const std::vector<StatusRow> rows = readStatusRows(reply);
  Json prior;
  if (settings.contains(keys::kDevices)) prior = std::move(settings[keys::kDevices]);
  Json noUnits = Json::array();
  const bool priorKnown = prior.is_object() && prior.contains(keys::kResponse) && prior[keys::kResponse].is_array();
  Json& priorUnits = priorKnown ? prior[keys::kResponse] : noUnits;
  const PriorIndex index(priorUnits);

  // Each row's counterpart, found before any record moves.
  std::vector<std::ptrdiff_t> counterpart(rows.size(), -1);
  std::vector<int> uses(priorUnits.size(), 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    counterpart[i] = index.find(rows[i].encoder, rows[i].id);
    if (counterpart[i] >= 0) ++uses[static_cast<std::size_t>(counterpart[i])];
  }

  Json units = Json::array();
  units.get_ref<Json::array_t&>().reserve(rows.size());
  std::vector<Rename> renames;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const StatusRow& row = rows[i];
    const std::string trueName = (row.encoder ? kEncPrefix : kDecPrefix) + row.id;
    if (counterpart[i] < 0) {
      units.push_back(statusUnitRecord(row));
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(counterpart[i]);
    Json& old = priorUnits[at];
    const std::array<const Json*, kCarriedCount> carried = carriedValues(old);
    KeyList expected = baseKeys(row);
    for (std::size_t c = 0; c < kCarriedCount; ++c)
      if (carried[c] && !expected.has(keys::kCarriedFields[c])) expected.add(keys::kCarriedFields[c]);
    if (uses[at] == 1 && sameKeys(old, expected)) {
      refreshInPlace(old, row, trueName);
      units.push_back(std::move(old));
    } else {
      Json unit = statusUnitRecord(row);
      for (std::size_t c = 0; c < kCarriedCount; ++c)
        if (carried[c]) unit[keys::kCarriedFields[c]] = *carried[c];
      units.push_back(std::move(unit));
    }
    const std::string alias = utf8TextOf(memberOf(units.back(), keys::kAliasName));
    if (!alias.empty() && alias != trueName)
      renames.push_back(Rename{row.encoder, QString::fromStdString(trueName), QString::fromStdString(alias)});
  }

  // Routes by true name on both sides (a fresh unit's alias is its true name).
  std::vector<std::pair<std::string, std::string_view>> routes, routeIds;
  for (const StatusRow& row : rows) {
    if (row.encoder || !row.source) continue;
    routes.emplace_back(kDecPrefix + row.id, *row.source);
    routeIds.emplace_back(row.id, std::string_view(*row.source).substr(std::strlen(kEncPrefix)));
  }

  Json fragment = Json::object();
  fragment[keys::kDevices] = Json::object();
  fragment[keys::kDevices][keys::kResponse] = std::move(units);
  if (!routes.empty() && !renames.empty()) fragment[keys::kMatrix] = mapOf(routes);
  // The carried aliases rename the fresh routes and inputs, unit by unit.
  for (const Rename& r : renames) {
    if (r.encoder) rebindRouteValues(fragment, r.from, r.to);
    else rebindRouteKeys(fragment, r.from, r.to);
  }

  settings[keys::kDevices] = std::move(fragment[keys::kDevices]);
  if (!routes.empty()) {
    if (fragment.contains(keys::kMatrix)) {
      for (const char* key : keys::kRouteMaps) store(settings, key, fragment[keys::kMatrix]);
    } else {
      Json built;
      for (const char* key : keys::kRouteMaps) {
        const auto it = settings.find(key);
        if (it != settings.end() && holdsEntries(*it, routes)) continue;
        if (built.is_null()) built = mapOf(routes);
        settings[key] = built;
      }
    }
  }
  const auto ids = settings.find(keys::kRouteIds);
  if (ids == settings.end() || !holdsEntries(*ids, routeIds)) settings[keys::kRouteIds] = mapOf(routeIds);
  // The same text as last time is compared where it stands, not copied.
  const auto held = settings.find(keys::kDeviceStatus);
  const bool sameStatus = held != settings.end() && held->is_object() && held->size() == 1 && held->contains(keys::kResponse) &&
                          (*held)[keys::kResponse].is_string() &&
                          QAnyStringView::equal(QStringView(reply), QUtf8StringView((*held)[keys::kResponse].get_ref<const std::string&>()));
  if (!sameStatus) {
    Json status = Json::object();
    status[keys::kResponse] = reply.toStdString();
    settings[keys::kDeviceStatus] = std::move(status);
  }
  Json walls = parseWallsFromStatus(reply);
  if (walls.empty()) return false;
  settings[keys::kWalls] = std::move(walls);
  return true;
}

namespace {

// Every entry mergeStatusReply reads or writes, but the walls it only writes.
constexpr const char* kMergedKeys[] = {keys::kDevices,  keys::kRouteMaps[0], keys::kRouteMaps[1],
                                       keys::kRouteMaps[2], keys::kRouteIds, keys::kDeviceStatus};

}  // namespace

UnitListStamp unitListStamp(const Json& settings, quint64 writes) {
  UnitListStamp stamp;
  stamp.writes = writes;
  if (!settings.is_object()) return stamp;
  const auto entry = settings.find(keys::kDevices);
  if (entry == settings.end() || !entry->is_object()) return stamp;
  stamp.entry = &entry->get_ref<const Json::object_t&>();
  const auto list = entry->find(keys::kResponse);
  if (list != entry->end() && list->is_array()) stamp.list = &list->get_ref<const Json::array_t&>();
  return stamp;
}

namespace {

// Puts a merge's own walls in place: nothing to do when the settings hold
// them already, an exchange with the spare when it holds them, else a copy
// (what stood there becomes the spare).
void putWalls(Json& settings, const Json& own, WallSwap* swap, WallSwap::Kind kind) {
  Json& slot = settings[keys::kWalls];
  if (!swap) {
    slot = own;
    return;
  }
  const WallSwap::Kind was = swap->untouched ? swap->held : WallSwap::unknown;
  if (was == kind) return;
  if (swap->untouched && swap->spareIs == kind) {
    std::swap(slot, swap->spare);
  } else {
    swap->spare = std::exchange(slot, own);
  }
  swap->spareIs = was;
  swap->held = kind;
}

// A merge's own walls changed: a spare copy of the old ones is stale.
void forgetSpare(WallSwap* swap, WallSwap::Kind kind) {
  if (swap && swap->spareIs == kind) swap->spareIs = WallSwap::unknown;
}

}  // namespace

bool StatusMerge::holdsMerged(const Json& settings, const std::optional<UnitListStamp>& stamp) const {
  if (!settings.is_object()) return false;
  const bool listUnwritten = stamp && m_stamp && *stamp == *m_stamp;
  for (const char* key : kMergedKeys) {
    if (listUnwritten && std::string_view(key) == keys::kDevices) continue;
    const auto held = settings.find(key);
    const auto merged = m_merged.find(key);
    if ((held == settings.end()) != (merged == m_merged.end())) return false;
    if (held != settings.end() && *held != *merged) return false;
  }
  return true;
}

void StatusMerge::remember(const Json& settings, const QString& reply, bool walls) {
  m_reply = reply;
  m_merged = Json::object();
  for (const char* key : kMergedKeys)
    if (const auto it = settings.find(key); it != settings.end()) m_merged[key] = *it;
  m_hadWalls = walls;
  m_walls = walls ? settings.at(keys::kWalls) : Json();
  m_valid = true;
  m_steady = false;
}

bool StatusMerge::merge(Json& settings, const QString& reply, quint64* unitListWrites, WallSwap* wallSwap) {
  m_skipped = false;
  const auto stampNow = [&]() -> std::optional<UnitListStamp> {
    if (!unitListWrites) return std::nullopt;
    return unitListStamp(settings, *unitListWrites);
  };
  const std::optional<UnitListStamp> before = stampNow();
  // Untouched since the driver's last merge, the entries hold what this
  // merge left (the wall merge writes only the walls).
  const bool untouched = wallSwap && wallSwap->untouched && m_valid;
  const bool again = m_valid && reply == m_reply && (untouched || holdsMerged(settings, before));
  if (again && m_steady) {
    m_skipped = true;
    // The list holds what the merge left, so this stamp stands for it too.
    m_stamp = before;
    if (m_hadWalls) putWalls(settings, m_walls, wallSwap, WallSwap::fromStatus);
    return m_hadWalls;
  }
  const bool walls = mergeStatusReply(settings, reply);
  if (wallSwap) wallSwap->held = walls ? WallSwap::fromStatus : WallSwap::unknown;
  // The merge writes the list (and counts as a writer); only a full
  // comparison tells whether it left it as it was.
  if (unitListWrites) ++*unitListWrites;
  if (again && holdsMerged(settings, std::nullopt)) {
    m_steady = true;
    m_stamp = stampNow();
    return walls;
  }
  remember(settings, reply, walls);
  forgetSpare(wallSwap, WallSwap::fromStatus);
  m_stamp = stampNow();
  return walls;
}

namespace {

constexpr std::string_view kNameKeys[] = {keys::kAliasName, keys::kTrueName, keys::kEncId, keys::kDecId};

int nameIndex(std::string_view key) {
  for (int i = 0; i < 4; ++i)
    if (key == kNameKeys[i]) return i;
  return -1;
}

const Json* unitList(const Json& settings) {
  return hasResponseList(settings, keys::kDevices) ? &settings[keys::kDevices][keys::kResponse] : nullptr;
}

}  // namespace

std::optional<std::vector<WallStatusMerge::UnitNames>> WallStatusMerge::namesOf(const Json& settings) {
  const Json* units = unitList(settings);
  if (!units) return std::nullopt;
  std::vector<UnitNames> all(units->size());
  for (std::size_t i = 0; i < units->size(); ++i) {
    const Json& unit = (*units)[i];
    if (!unit.is_object()) continue;
    all[i].object = true;
    for (const auto& [key, value] : unit.get_ref<const Json::object_t&>())
      if (const int at = nameIndex(key); at >= 0) all[i].names[static_cast<std::size_t>(at)] = value;
  }
  return all;
}

bool WallStatusMerge::holdsNames(const Json& settings, const std::optional<std::vector<UnitNames>>& names) {
  const Json* units = unitList(settings);
  if (!units || !names) return !units && !names;
  if (units->size() != names->size()) return false;
  for (std::size_t i = 0; i < units->size(); ++i) {
    const Json& unit = (*units)[i];
    const UnitNames& held = (*names)[i];
    if (unit.is_object() != held.object) return false;
    if (!held.object) continue;
    // One pass over the unit's fields: each name it has must be the one held, and no held one missing.
    int found = 0;
    for (const auto& [key, value] : unit.get_ref<const Json::object_t&>()) {
      const int at = nameIndex(key);
      if (at < 0) continue;
      const std::optional<Json>& was = held.names[static_cast<std::size_t>(at)];
      if (!was || *was != value) return false;
      ++found;
    }
    int expected = 0;
    for (const std::optional<Json>& n : held.names) expected += n ? 1 : 0;
    if (found != expected) return false;
  }
  return true;
}

void WallStatusMerge::merge(Json& settings, const QString& reply, const quint64* unitListWrites, WallSwap* wallSwap) {
  // The wall read writes no unit names, so the stamp before is the one after.
  std::optional<UnitListStamp> stamp;
  if (unitListWrites) stamp = unitListStamp(settings, *unitListWrites);
  m_skipped = m_valid && reply == m_reply && ((stamp && m_stamp && *stamp == *m_stamp) || holdsNames(settings, m_names));
  if (m_skipped) {
    m_stamp = stamp;
    putWalls(settings, m_walls, wallSwap, WallSwap::fromWallStatus);
    return;
  }
  settings[keys::kWalls] = parseGetWallStatusBody(reply);
  rebindWallAliases(settings);
  m_reply = reply;
  m_names = namesOf(settings);
  m_walls = settings.at(keys::kWalls);
  m_valid = true;
  m_stamp = stamp;
  if (wallSwap) wallSwap->held = WallSwap::fromWallStatus;
  forgetSpare(wallSwap, WallSwap::fromWallStatus);
}

}  // namespace brelo::kx305
