#include "feature/devices/kx371/page_logic.h"

#include <algorithm>

#include "common/debug_log.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/groups.h"
#include "feature/devices/kx371/parser.h"

namespace brelo::kx371 {

namespace page_logic_detail {

const Json* portMap(const Json& ports, const char* kind) {
  if (!ports.is_object()) return nullptr;
  const auto it = ports.find(kind);
  return it != ports.end() && it->is_object() ? &*it : nullptr;
}

bool showIs(const Json& rec, bool missing) {
  const auto it = rec.find(keys::kShow);
  if (it == rec.end() || it->is_null()) return missing;
  return it->is_boolean() && it->get<bool>();
}

bool showNotFalse(const Json& rec) {
  const auto it = rec.find(keys::kShow);
  return !(it != rec.end() && it->is_boolean() && !it->get<bool>());
}

std::vector<PortEntry> shownByNumber(const Json& ports, const char* kind) {
  std::vector<PortEntry> out;
  const Json* map = portMap(ports, kind);
  if (!map) return out;
  for (const auto& [key, rec] : map->items())
    if (rec.is_object() && showIs(rec, false)) out.push_back({key, portKeyNumber(key), rec});
  std::stable_sort(out.begin(), out.end(), [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
  return out;
}

}  // namespace page_logic_detail
using namespace page_logic_detail;

Json currentGroup(const Json& settings, int index) {
  if (settings.is_object() && settings.contains(keys::kGroups) && settings[keys::kGroups].is_object()) {
    const std::vector<Json> groups = sortedGroups(settings);
    if (index >= 0 && index < static_cast<int>(groups.size()) && groups[static_cast<size_t>(index)].is_object())
      return groups[static_cast<size_t>(index)];
  }
  debugLog(QStringLiteral("Warning: Group data not found or invalid for groupListIndex %1").arg(index));
  return Json{{keys::kId, index}, {keys::kName, texts::kInvalidGroup}, {keys::kInputs, Json::array()}, {keys::kOutputs, Json::array()}};
}

bool isInvalidGroup(const Json& group) {
  return group.is_object() && group.contains(keys::kName) && group[keys::kName] == texts::kInvalidGroup;
}

std::vector<PortEntry> groupPorts(const Json& ports, const char* kind, const QList<int>& ids) {
  std::vector<PortEntry> out;
  for (PortEntry& e : shownByNumber(ports, kind)) {
    const std::optional<int> n = decimalInt(QString::fromStdString(e.key));
    if (n && ids.contains(*n)) out.push_back(std::move(e));
  }
  return out;
}

std::pair<int, int> selectorRows(int count) {
  const int first = (count + 1) / 2;
  return {first, count - first};
}

int outputBoxWidth(int screenWidth) {
  return static_cast<int>(screenWidth > 500 ? screenWidth / 4.3 : screenWidth / 2.3);
}

QString portLabel(const Json& record, const char* prefix, const QString& key) {
  if (record.is_object() && record.contains(keys::kName) && record[keys::kName].is_string() &&
      !record[keys::kName].get_ref<const std::string&>().empty())
    return jsonString(record[keys::kName]);
  return QLatin1String(prefix) + QLatin1Char(' ') + key;
}

QString inLine(const Json& ports, const Json& output) {
  if (!output.is_object() || !output.contains(keys::kIn) || !output[keys::kIn].is_array() || output[keys::kIn].empty())
    return {};
  const Json* inputs = portMap(ports, keys::kInputs);
  QStringList parts;
  for (const Json& v : output[keys::kIn]) {
    if (!v.is_number_integer()) continue;
    const int k = v.get<int>();
    const std::string key = std::to_string(k + 1);
    if (inputs && inputs->contains(key) && (*inputs)[key].is_object() && !showNotFalse((*inputs)[key])) continue;
    parts << QString::number(k + 1);
  }
  return QStringLiteral("In: ") + parts.join(QStringLiteral(", "));
}

int shownInputCount(const Json& ports) {
  int n = 0;
  if (const Json* map = portMap(ports, keys::kInputs))
    for (const auto& [key, rec] : map->items())
      if (rec.is_object() && showIs(rec, true)) ++n;
  return n;
}

std::vector<PortEntry> tableColumns(const Json& ports) {
  std::vector<PortEntry> columns = shownByNumber(ports, keys::kInputs);
  const int max = shownInputCount(ports);
  if (static_cast<int>(columns.size()) > max) columns.resize(static_cast<size_t>(max));
  return columns;
}

std::vector<PortEntry> tableRows(const Json& ports) { return shownByNumber(ports, keys::kOutputs); }

QString crosspointLabel(int level) { return (level >= 0 ? QStringLiteral("+") : QString()) + QString::number(level); }

int crosspointLevel(const Json& output, int inputIndex) {
  if (!output.is_object()) return 0;
  const auto rv = output.find(keys::kRoutingVol);
  if (rv == output.end() || !rv->is_array() || inputIndex < 0 || inputIndex >= static_cast<int>(rv->size())) return 0;
  const Json& v = (*rv)[static_cast<size_t>(inputIndex)];
  return v.is_number() ? v.get<int>() : 0;
}

QList<int> portKeys(const Json& ports, const char* kind) {
  QList<int> out;
  if (const Json* map = portMap(ports, kind))
    for (const auto& [key, rec] : map->items()) out << portKeyNumber(key);
  return out;
}

std::vector<PortEntry> visiblePorts(const Json& ports, const char* kind) {
  std::vector<PortEntry> out;
  if (const Json* map = portMap(ports, kind))
    for (const auto& [key, rec] : map->items())
      if (rec.is_object() && showNotFalse(rec)) out.push_back({key, portKeyNumber(key), rec});
  return out;
}

}  // namespace brelo::kx371
