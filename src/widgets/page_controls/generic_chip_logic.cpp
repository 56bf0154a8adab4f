#include "widgets/page_controls/generic_chip_logic.h"

#include "common/json.h"

namespace brelo {

namespace {

const Json& chipGroup(const DeviceDriver& device, const char* group) {
  static const Json empty = Json::object();
  const Json& ports = device.ports();
  if (!ports.is_object()) return empty;
  auto g = ports.find(group);
  return (g == ports.end() || !g->is_object()) ? empty : *g;
}

QString chipField(const Json& port, const char* key) {
  if (!port.is_object()) return {};
  auto it = port.find(key);
  return it == port.end() ? QString() : jsonValueText(*it);
}

const Json* chipPort(const Json& group, const QString& key) {
  auto it = group.find(key.toStdString());
  return it == group.end() ? nullptr : &*it;
}

}  // namespace

QStringList parseConnectedPorts(const Json& port, const DeviceDriver& device) {
  return parseConnectedPorts(port, device.ports());
}

bool cleanupChips(DeviceDriver& device) {
  return cleanupChips(device.ports(), device.choiceChipListInput, device.choiceChipListOutput);
}

QList<InputChipView> inputChipViews(const DeviceDriver& device) {
  QList<InputChipView> out;
  const Json& inputs = chipGroup(device, PortMapKeys::kInputs);
  const int n = static_cast<int>(inputs.size());
  for (int i = 0; i < n; ++i) {
    InputChipView v;
    v.key = QString::number(i + 1);
    const Json* port = chipPort(inputs, v.key);
    const Json& p = port ? *port : Json::object();
    v.position = chipField(p, PortMapKeys::kPosition);
    v.name = chipField(p, PortMapKeys::kName);
    v.selected = device.choiceChipListInput.contains(v.position);
    const QStringList feeds = parseConnectedPorts(p, device);
    v.tooltip = QString::fromLatin1(ChipTexts::kTooltipHead) +
                (feeds.isEmpty() ? QString::fromLatin1(ChipTexts::kNoOutputs) : feeds.join(ChipTexts::kJoin));
    out << v;
  }
  return out;
}

QList<OutputChipView> outputChipViews(const DeviceDriver& device) {
  QList<OutputChipView> out;
  const Json& outputs = chipGroup(device, PortMapKeys::kOutputs);
  const Json& inputs = chipGroup(device, PortMapKeys::kInputs);
  const int n = static_cast<int>(outputs.size());
  for (int i = 0; i < n; ++i) {
    OutputChipView v;
    v.key = QString::number(i + 1);
    const Json* port = chipPort(outputs, v.key);
    const Json& p = port ? *port : Json::object();
    v.position = chipField(p, PortMapKeys::kPosition);
    v.name = chipField(p, PortMapKeys::kName);
    v.selected = device.choiceChipListOutput.contains(v.position);
    const QStringList source = parseConnectedPorts(p, device);
    if (!source.isEmpty() && !source.first().isEmpty()) {
      // An input without a name (or naming no input) shows the output's own number.
      const Json* input = chipPort(inputs, source.first());
      const bool named = input && input->is_object() && input->contains(PortMapKeys::kName) && !(*input)[PortMapKeys::kName].is_null();
      v.source = named ? chipField(*input, PortMapKeys::kName) : v.key;
    } else {
      v.source = QString::fromLatin1(ChipTexts::kNoOutputs);
    }
    out << v;
  }
  return out;
}

void tapInputChip(DeviceDriver& device, const QString& position) {
  const bool selects = !device.choiceChipListInput.contains(position);
  device.refresh.increment();
  if (!device.choiceChipListInput.isEmpty()) device.choiceChipListInput.clear();
  if (selects) device.choiceChipListInput.append(position);
}

void tapOutputChip(DeviceDriver& device, const QString& position) {
  const bool selects = !device.choiceChipListOutput.contains(position);
  device.refresh.increment();
  if (device.choiceChipListOutput.contains(position))
    device.choiceChipListOutput.removeAll(position);
  else if (selects)
    device.choiceChipListOutput.append(position);
}

}  // namespace brelo
