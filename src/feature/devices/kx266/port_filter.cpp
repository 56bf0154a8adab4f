#include "feature/devices/kx266/port_filter.h"

#include "common/json.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/routing_pages.h"

namespace brelo::kx266 {

namespace port_filter_detail {
const char* groupOf(multi_switch::PortFilterColumn c) { return c == multi_switch::PortFilterColumn::inputs ? kGroupInputs : kGroupOutputs; }
}  // namespace port_filter_detail
using namespace port_filter_detail;

FilterDialogState::FilterDialogState(std::shared_ptr<Device> device) : m_device(std::move(device)) {}

QList<multi_switch::PortFilterRow> FilterDialogState::filterRows(Column column) const {
  QList<multi_switch::PortFilterRow> out;
  const char* group = groupOf(column);
  const Json& map = m_device->ports();
  if (!map.contains(group) || !map[group].is_object()) return out;
  for (const auto& [key, entry] : map[group].items()) {
    if (!entry.is_object()) continue;
    const bool show = !entry.contains("show") || !entry["show"].is_boolean() || entry["show"].get<bool>();
    out << multi_switch::PortFilterRow{QString::fromStdString(key), column == Column::inputs ? inputLabel(entry) : outputLabel(entry), show, true};
  }
  return out;
}

void FilterDialogState::selectPort(Column column, const QString& key, bool show) {
  Json& map = m_device->ports();
  const char* group = groupOf(column);
  const std::string k = key.toStdString();
  if (map.contains(group) && map[group].contains(k) && map[group][k].is_object()) map[group][k]["show"] = show;
}

void FilterDialogState::selectAllPorts(Column column, bool show) {
  for (const multi_switch::PortFilterRow& r : filterRows(column)) selectPort(column, r.key, show);
}

void FilterDialogState::finish() {
  m_device->persistLocalState();
  m_device->refresh.increment();
}

}  // namespace brelo::kx266
