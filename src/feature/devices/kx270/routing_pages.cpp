#include "feature/devices/kx270/routing_pages.h"

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx270 {

namespace routing_pages_detail {

using multi_switch::lenientInt;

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

}  // namespace routing_pages_detail
using namespace routing_pages_detail;

void route(Device& device, std::map<int, int> routes) {
  startDetached(device.sendRouting(std::move(routes)), QStringLiteral("KX270 routing"));
}

QList<ChoiceItem> selectAllItems(const Device& device, bool wideWindow) {
  QList<ChoiceItem> out;
  for (const Json& entry : device.inputPorts) {
    const int index = intMember(entry, "portIndex").value_or(0);
    QString label;
    if (wideWindow) {
      label = device.getPortName(entry);
    } else {
      const auto d = entry.find("descp");
      label = d != entry.end() ? jsonValueText(*d) : QString();
      if (label.isEmpty()) label = QStringLiteral("P") + QString::number(index + 1);
    }
    out.append({label, index});
  }
  return out;
}

void routeAllOutputs(Device& device, int input) {
  std::map<int, int> routes;
  for (auto it = device.ports().begin(); it != device.ports().end(); ++it)
    if (isOutput(it.value()))
      if (const std::optional<int> index = intMember(it.value(), "portIndex")) routes[*index] = input;
  route(device, std::move(routes));
  device.refresh.increment();
}

QString routedOutputsText(const Device& device, int input) {
  const QStringList names = device.parseConnectedPorts(input);
  return names.isEmpty() ? QStringLiteral("---") : names.join(QStringLiteral(", "));
}

QList<OutputButton> outputButtons(const Device& device, int input) {
  QList<OutputButton> out;
  const int count = static_cast<int>(device.ports().size());
  for (int k = 0; k < count; ++k) {
    const auto it = device.ports().find(std::to_string(k));
    if (it == device.ports().end() || !isOutput(*it)) continue;
    out.append({k, device.getPortName(*it), intMember(*it, "input") == input});
  }
  return out;
}

void toggleOutputForInput(Device& device, int output, int input) {
  if (currentInputOf(device, output) == input) device.disconnectOutput(output);
  else route(device, {{output, input}});
  device.refresh.increment();
}

std::optional<int> currentInputOf(const Device& device, int output) {
  const auto it = device.ports().find(std::to_string(output));
  if (it == device.ports().end()) return std::nullopt;
  return intMember(*it, "input");
}

void chooseInputForOutput(Device& device, int output, int input) {
  const std::string key = std::to_string(output);
  if (device.ports().contains(key) && device.ports()[key].is_object()) device.ports()[key]["input"] = input;
  device.parseSettings();
  route(device, {{output, input}});
  device.refresh.increment();
}

bool isSelectedOutput(const Device& device, int output) { return device.selectedOutputs.contains(output); }

void tapOutputChip(Device& device, int output) {
  if (!device.selectedOutputs.removeOne(output)) device.selectedOutputs.append(output);
  device.refresh.increment();
}

bool tapInputChip(Device& device, int input) {
  if (device.selectedOutputs.isEmpty()) return false;
  std::map<int, int> routes;
  for (int output : device.selectedOutputs) routes[output] = input;
  device.selectedOutputs.clear();
  route(device, std::move(routes));
  return true;
}

void selectAllOutputs(Device& device) {
  const bool all = device.selectedOutputs.size() == static_cast<qsizetype>(device.outputPorts.size());
  device.selectedOutputs.clear();
  if (!all)
    for (const Json& entry : device.outputPorts)
      if (const std::optional<int> index = intMember(entry, "portIndex")) device.selectedOutputs.append(*index);
  device.refresh.increment();
}

void unlinkSelected(Device& device) {
  if (device.selectedOutputs.isEmpty()) return;
  const QList<int> selected = device.selectedOutputs;
  for (int output : selected) device.disconnectOutput(output);
  device.selectedOutputs.clear();
  device.refresh.increment();
}

}  // namespace brelo::kx270
