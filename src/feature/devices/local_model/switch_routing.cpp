#include "feature/devices/local_model/switch_routing.h"

#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::multi_switch {

namespace switch_routing_detail {

std::optional<int> intMember(const Json& record, const char* key) {
  if (!record.is_object()) return std::nullopt;
  const auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  return lenientInt(*it);
}

bool isOutput(const Json& record) {
  if (!record.is_object()) return false;
  const auto it = record.find("portType");
  return it != record.end() && it->is_string() && it->get<std::string>() == "Output";
}

}  // namespace switch_routing_detail
using namespace switch_routing_detail;

Json SwitchRouting::inputRows() const { return shownInputs(); }
Json SwitchRouting::outputRows() const { return shownOutputs(); }

void SwitchRouting::redraw() const {
  if (const std::shared_ptr<DeviceDriver> d = driver()) d->refresh.increment();
}

Json linkedEntries(const SwitchRouting& routing, const Json& list) {
  Json out = Json::array();
  for (const Json& entry : list) {
    const std::optional<int> index = intMember(entry, "portIndex");
    if (index && routing.linkUp(*index)) out.push_back(entry);
  }
  return out;
}

QList<ChoiceItem> selectAllItems(const SwitchRouting& routing, bool wideWindow) {
  QList<ChoiceItem> out;
  for (const Json& entry : routing.inputs()) {
    const int index = intMember(entry, "portIndex").value_or(0);
    QString label;
    if (wideWindow) {
      label = routing.portName(entry);
    } else {
      const auto d = entry.find("descp");
      label = d != entry.end() ? jsonValueText(*d) : QString();
      if (label.isEmpty()) label = QStringLiteral("P") + QString::number(index + 1);
    }
    out.append({label, index});
  }
  return out;
}

void routeAllOutputs(SwitchRouting& routing, int input) {
  std::vector<std::pair<int, int>> routes;
  const Json& ports = routing.ports();
  for (auto it = ports.begin(); it != ports.end(); ++it)
    if (isOutput(it.value()))
      if (const std::optional<int> index = intMember(it.value(), "portIndex")) routes.emplace_back(*index, input);
  routing.route(routes);
  routing.redraw();
}

QString routedOutputsText(const SwitchRouting& routing, int input) {
  const QStringList names = routing.connectedPorts(input);
  return names.isEmpty() ? QStringLiteral("---") : names.join(QStringLiteral(", "));
}

QList<OutputButton> outputButtons(const SwitchRouting& routing, int input) {
  QList<OutputButton> out;
  const Json& ports = routing.ports();
  const int count = static_cast<int>(ports.size());
  for (int k = 0; k < count; ++k) {
    const auto it = ports.find(std::to_string(k));
    if (it == ports.end() || !isOutput(*it)) continue;
    out.append({k, routing.portName(*it), intMember(*it, "input") == input});
  }
  return out;
}

void toggleOutputForInput(SwitchRouting& routing, int output, int input) {
  if (currentInputOf(routing, output) == input) routing.unroute(output);
  else routing.route({{output, input}});
  routing.redraw();
}

std::optional<int> currentInputOf(const SwitchRouting& routing, int output) {
  const Json& ports = routing.ports();
  const auto it = ports.find(std::to_string(output));
  if (it == ports.end()) return std::nullopt;
  return intMember(*it, "input");
}

void chooseInputForOutput(SwitchRouting& routing, int output, int input) {
  const std::string key = std::to_string(output);
  Json& ports = routing.ports();
  if (ports.contains(key) && ports[key].is_object()) ports[key]["input"] = input;
  routing.parseSettings();
  routing.route({{output, input}});
  routing.redraw();
}

bool isSelectedOutput(const SwitchRouting& routing, int output) { return routing.selectedOutputs().contains(output); }

void tapOutputChip(SwitchRouting& routing, int output) {
  QList<int>& selected = routing.selectedOutputs();
  if (!selected.removeOne(output)) selected.append(output);
  routing.redraw();
}

bool tapInputChip(SwitchRouting& routing, int input) {
  QList<int>& selected = routing.selectedOutputs();
  if (selected.isEmpty()) return false;
  std::vector<std::pair<int, int>> routes;
  for (int output : selected) routes.emplace_back(output, input);
  selected.clear();
  routing.route(routes);
  return true;
}

void selectAllOutputs(SwitchRouting& routing) {
  QList<int>& selected = routing.selectedOutputs();
  const Json& outputs = routing.outputs();
  const bool all = selected.size() == static_cast<qsizetype>(outputs.size());
  selected.clear();
  if (!all)
    for (const Json& entry : outputs)
      if (const std::optional<int> index = intMember(entry, "portIndex")) selected.append(*index);
  routing.redraw();
}

void unlinkSelected(SwitchRouting& routing) {
  QList<int>& selected = routing.selectedOutputs();
  if (selected.isEmpty()) return;
  const QList<int> outputs = selected;
  routing.unlinkOutputs(outputs);
  routing.selectedOutputs().clear();
  routing.redraw();
}

bool hiddenByFilter(const Json& ports, const Json& entry) {
  const std::optional<int> index = intMember(entry, "portIndex");
  if (!index) return false;
  const auto record = ports.find(std::to_string(*index));
  if (record == ports.end() || !record->is_object()) return false;
  const auto show = record->find("show");
  return show != record->end() && show->is_boolean() && !show->get<bool>();
}

Json shownEntries(const Json& ports, const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const Json& entry : list)
    if (!hiddenByFilter(ports, entry)) out.push_back(entry);
  return out;
}

}  // namespace brelo::multi_switch
