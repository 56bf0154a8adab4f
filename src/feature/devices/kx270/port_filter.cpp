#include "feature/devices/kx270/port_filter.h"

#include <algorithm>
#include <vector>

#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx270 {

namespace port_filter_detail {

bool hidden(const Device& device, const Json& entry) {
  const std::optional<int> index = entry.is_object() ? multi_switch::lenientInt(entry.value("portIndex", Json())) : std::nullopt;
  if (!index) return false;
  const auto record = device.ports().find(std::to_string(*index));
  if (record == device.ports().end() || !record->is_object()) return false;
  const auto show = record->find("show");
  return show != record->end() && show->is_boolean() && !show->get<bool>();
}

Json filtered(const Device& device, const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const Json& entry : list)
    if (!hidden(device, entry)) out.push_back(entry);
  return out;
}

}  // namespace port_filter_detail
using namespace port_filter_detail;

void initializeShowProperty(Json& ports) {
  if (!ports.is_object()) return;
  for (auto it = ports.begin(); it != ports.end(); ++it)
    if (it->is_object() && !it->contains("show")) (*it)["show"] = true;
}

FilterDialogState::FilterDialogState(std::shared_ptr<Device> device) : m_device(std::move(device)) {
  for (auto it = m_device->ports().begin(); it != m_device->ports().end(); ++it) {
    const Json& record = it.value();
    if (!record.is_object()) continue;
    const auto type = record.find("portType");
    if (type == record.end() || !type->is_string()) continue;
    const auto show = record.find("show");
    const bool shown = show == record.end() || !show->is_boolean() || show->get<bool>();
    if (type->get<std::string>() == "Input") inputSelections[it.key()] = shown;
    else if (type->get<std::string>() == "Output") outputSelections[it.key()] = shown;
  }
  initializeShowProperty(m_device->ports());
}

QList<multi_switch::PortFilterRow> FilterDialogState::filterRows(Column column) const {
  const auto& map = column == Column::inputs ? inputSelections : outputSelections;
  struct Sorted {
    int switchId;
    int portIndex;
    multi_switch::PortFilterRow row;
  };
  std::vector<Sorted> sorted;
  for (const auto& [key, checked] : map) {
    const auto record = m_device->ports().find(key);
    Sorted s{0, 0, {QString::fromStdString(key), QString(), checked, false}};
    if (record != m_device->ports().end() && record->is_object()) {
      s.switchId = multi_switch::lenientInt(record->value("switchId", Json())).value_or(0);
      s.portIndex = multi_switch::lenientInt(record->value("portIndex", Json())).value_or(0);
      s.row.name = m_device->getPortName(*record);
      s.row.present = true;
    }
    sorted.push_back(std::move(s));
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.portIndex < b.portIndex;
  });
  QList<multi_switch::PortFilterRow> out;
  for (Sorted& s : sorted) out.append(std::move(s.row));
  return out;
}

void FilterDialogState::selectPort(Column column, const QString& key, bool show) {
  const std::string k = key.toStdString();
  selections(column)[k] = show;
  const auto record = m_device->ports().find(k);
  if (record != m_device->ports().end() && record->is_object()) (*record)["show"] = show;
}

void FilterDialogState::selectAllPorts(Column column, bool show) {
  for (auto& [key, checked] : selections(column)) {
    const auto record = m_device->ports().find(key);
    // A port that has gone keeps its tick as it was.
    if (record == m_device->ports().end() || !record->is_object()) continue;
    checked = show;
    (*record)["show"] = show;
  }
}

void FilterDialogState::finish() {
  m_device->parseSettings();
  m_device->refresh.increment();
}

Json getFilteredInputs(const Device& device) { return filtered(device, device.inputPorts); }
Json getFilteredOutputs(const Device& device) { return filtered(device, device.outputPorts); }

}  // namespace brelo::kx270
