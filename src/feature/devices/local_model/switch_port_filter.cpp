#include "feature/devices/local_model/switch_port_filter.h"

#include <algorithm>
#include <vector>

#include "common/json.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "feature/devices/local_model/switch_routing.h"

namespace brelo::multi_switch {

void initializeShowProperty(Json& ports) {
  if (!ports.is_object()) return;
  for (auto it = ports.begin(); it != ports.end(); ++it)
    if (it->is_object() && !it->contains("show")) (*it)["show"] = true;
}

SwitchPortFilter::SwitchPortFilter(std::shared_ptr<SwitchRouting> routing) : m_routing(std::move(routing)) {
  Json& ports = m_routing->ports();
  for (auto it = ports.begin(); it != ports.end(); ++it) {
    const Json& record = it.value();
    if (!record.is_object()) continue;
    const auto type = record.find("portType");
    if (type == record.end() || !type->is_string()) continue;
    const auto show = record.find("show");
    const bool shown = show == record.end() || !show->is_boolean() || show->get<bool>();
    if (type->get<std::string>() == "Input") inputSelections[it.key()] = shown;
    else if (type->get<std::string>() == "Output") outputSelections[it.key()] = shown;
  }
  initializeShowProperty(ports);
}

QList<PortFilterRow> SwitchPortFilter::filterRows(Column column) const {
  const auto& map = column == Column::inputs ? inputSelections : outputSelections;
  const Json& ports = m_routing->ports();
  struct Sorted {
    int switchId;
    int portIndex;
    PortFilterRow row;
  };
  std::vector<Sorted> sorted;
  for (const auto& [key, checked] : map) {
    const auto record = ports.find(key);
    Sorted s{0, 0, {QString::fromStdString(key), QString(), checked, false}};
    if (record != ports.end() && record->is_object()) {
      s.switchId = lenientInt(record->value("switchId", Json())).value_or(0);
      s.portIndex = lenientInt(record->value("portIndex", Json())).value_or(0);
      s.row.name = m_routing->portName(*record);
      s.row.present = true;
    }
    sorted.push_back(std::move(s));
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.portIndex < b.portIndex;
  });
  QList<PortFilterRow> out;
  for (Sorted& s : sorted) out.append(std::move(s.row));
  return out;
}

void SwitchPortFilter::selectPort(Column column, const QString& key, bool show) {
  const std::string k = key.toStdString();
  selections(column)[k] = show;
  Json& ports = m_routing->ports();
  const auto record = ports.find(k);
  if (record != ports.end() && record->is_object()) (*record)["show"] = show;
}

void SwitchPortFilter::selectAllPorts(Column column, bool show) {
  Json& ports = m_routing->ports();
  for (auto& [key, checked] : selections(column)) {
    const auto record = ports.find(key);
    // A port that has gone keeps its tick as it was.
    if (record == ports.end() || !record->is_object()) continue;
    checked = show;
    (*record)["show"] = show;
  }
}

void SwitchPortFilter::finish() {
  m_routing->parseSettings();
  m_routing->redraw();
}

}  // namespace brelo::multi_switch
