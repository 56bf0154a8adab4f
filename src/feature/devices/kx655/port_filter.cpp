#include "feature/devices/kx655/port_filter.h"

#include <algorithm>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"

namespace brelo::kx655 {

namespace port_filter_detail {

bool shown(const Json& entry) { return jsonField(entry, keys::kShow) != Json(false); }

// The entry is hidden by the first table entry of the same port and switch.
bool hiddenByTable(const Json& ports, const Json& entry, const char* portKey) {
  const auto number = replyInt(jsonField(entry, portKey));
  const auto switchId = replyInt(jsonField(entry, keys::kSwitchId));
  for (const Json& e : ports)
    if (e.is_object() && e.contains(portKey) && replyInt(e[portKey]) == number &&
        replyInt(jsonField(e, keys::kSwitchId)) == switchId)
      return !shown(e);
  return false;
}

QList<int> filtered(const Device& device, const QList<int>& list, const char* portKey) {
  const Json& ports = device.ports();
  QList<int> out;
  for (int key : list) {
    const Json& entry = jsonField(ports, std::to_string(key).c_str());
    if (!hiddenByTable(ports, entry, portKey)) out << key;
  }
  return out;
}

// The panel record's link flag of global index `i`, through its switch's offset.
bool linked(const Device& device, const Json& entry, int i) {
  const auto id = replyInt(jsonField(entry, keys::kSwitchId));
  if (!id) return false;
  const Json& ports = jsonField(replyData(device.settings(), QString::number(*id), paths::kPanelInfo), keys::kPorts);
  const int local = i - device.getPortOffsetForSwitch(static_cast<int>(*id));
  if (!ports.is_array() || local < 0 || static_cast<size_t>(local) >= ports.size()) return false;
  return jsonField(ports[static_cast<size_t>(local)], keys::kLinkup) == Json(true);
}

}  // namespace port_filter_detail
using namespace port_filter_detail;

QList<int> getFilteredInputs(const Device& device) { return filtered(device, device.inputList, keys::kInPort); }

QList<int> getFilteredOutputs(const Device& device) { return filtered(device, device.outputList, keys::kOutPort); }

QList<int> filterDevice(const QString& mode, const Device& device) {
  QList<int> out;
  const bool all = mode == QLatin1String(filter_modes::kAll);
  const bool typed = mode == QLatin1String(filter_modes::kInput) || mode == QLatin1String(filter_modes::kOutput) ||
                     mode == QLatin1String(filter_modes::kMgmt);
  if (!all && !typed) return out;
  const bool showAll = jsonField(jsonField(device.settings(), keys::kOptions), keys::kShowAll) == Json(true);
  for (int i = 0; i < device.portCount; ++i) {
    const Json& entry = jsonField(device.ports(), std::to_string(i).c_str());
    if (!shown(entry)) continue;
    if (all) {
      out << i;
      continue;
    }
    // A typed mode needs the entry's type: an index without an entry is left out.
    if (!entry.is_object()) continue;
    const QString type = parsePortMode(jsonField(entry, keys::kModetype));
    if (type != mode) continue;
    if (type == QLatin1String(kinds::kMgmt) && !showAll && !linked(device, entry, i)) continue;
    out << i;
  }
  return out;
}

QList<bool> setLinkupGraphic(const Device& device) {
  QList<bool> flags;
  if (device.isDemo()) {
    std::vector<std::int64_t> linked;
    for (int i = 0; i < device.portCount; ++i) {
      const Json& input = jsonField(jsonField(device.ports(), std::to_string(i).c_str()), keys::kInput);
      if (input.is_null()) continue;
      linked.push_back(i);
      if (const auto n = replyInt(input)) linked.push_back(*n);
    }
    for (int i = 0; i < device.portCount; ++i)
      flags << (std::find(linked.begin(), linked.end(), i) != linked.end());
    return flags;
  }
  try {
    for (const Json& sw : jsonField(jsonField(device.settings(), keys::kOptions), keys::kSwitches)) {
      const auto id = replyInt(jsonField(sw, keys::kSwitchId));
      if (!id) continue;
      const Json& data = replyData(device.settings(), QString::number(*id), paths::kPanelInfo);
      if (!data.is_object()) continue;
      for (const Json& p : jsonField(data, keys::kPorts)) flags << (jsonField(p, keys::kLinkup) == Json(true));
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("setLinkupGraphic: %1").arg(QString::fromUtf8(e.what())));
  }
  return flags;
}

// --- dialog ---

FilterDialogState::FilterDialogState(std::shared_ptr<Device> device) : m_device(std::move(device)) {
  m_device->pauseTimer = true;
  const Json& ports = m_device->ports();
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    if (!it->is_object()) continue;
    const QString key = QString::fromStdString(it.key());
    if (!jsonField(*it, keys::kInPort).is_null()) inputSelections[key] = shown(*it);
    else if (!jsonField(*it, keys::kOutPort).is_null()) outputSelections[key] = shown(*it);
  }
}

FilterDialogState::~FilterDialogState() { m_device->pauseTimer = false; }

QList<FilterDialogState::Row> FilterDialogState::rows(Column column) const {
  const auto& sel = column == Column::inputs ? inputSelections : outputSelections;
  const char* portKey = column == Column::inputs ? keys::kInPort : keys::kOutPort;
  const Json& ports = m_device->ports();
  struct Sorted {
    std::int64_t switchId, port;
    Row row;
  };
  std::vector<Sorted> list;
  for (const auto& [key, checked] : sel) {
    const Json& entry = jsonField(ports, key.toStdString().c_str());
    Row row{key, QString(), checked, entry.is_object()};
    if (row.present) row.name = m_device->getPortName(entry);
    list.push_back({replyInt(jsonField(entry, keys::kSwitchId)).value_or(0), replyInt(jsonField(entry, portKey)).value_or(0),
                    row});
  }
  std::stable_sort(list.begin(), list.end(), [](const Sorted& a, const Sorted& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.port < b.port;
  });
  QList<Row> out;
  for (const auto& s : list) out << s.row;
  return out;
}

void FilterDialogState::setSelected(Column column, const QString& key, bool show) {
  auto& sel = selections(column);
  if (!sel.count(key)) return;
  sel[key] = show;
  Json& ports = m_device->ports();
  const std::string k = key.toStdString();
  if (ports.contains(k) && ports[k].is_object()) ports[k][keys::kShow] = show;
}

void FilterDialogState::setAll(Column column, bool show) {
  for (const auto& [key, value] : selections(column)) setSelected(column, key, show);
}

void FilterDialogState::done() {
  m_device->item.portnamelist = jsonEncode(m_device->ports());
  m_device->refresh.increment();
}

}  // namespace brelo::kx655

namespace brelo::kx655 {

QList<multi_switch::PortFilterRow> FilterDialogState::filterRows(Column column) const {
  QList<multi_switch::PortFilterRow> out;
  for (const Row& r : rows(column)) out << multi_switch::PortFilterRow{r.key, r.name, r.checked, r.present};
  return out;
}

}  // namespace brelo::kx655
