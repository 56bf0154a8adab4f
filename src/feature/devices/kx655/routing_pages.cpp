#include "feature/devices/kx655/routing_pages.h"

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"
#include "feature/devices/kx655/port_filter.h"

namespace brelo::kx655 {

namespace routing_pages_detail {

const Json& value(const Json& object, const char* key) {
  static const Json none;
  if (!object.is_object()) return none;
  const auto it = object.find(key);
  return it == object.end() ? none : *it;
}

const Json& entryAt(const Device& device, int key) { return value(device.ports(), std::to_string(key).c_str()); }

// The table entry of the output with the same number and switch.
template <typename J>
J* tableOutput(J& ports, const Json& output) {
  const auto outPort = replyInt(value(output, keys::kOutPort));
  const auto switchId = replyInt(value(output, keys::kSwitchId));
  if (!outPort) return nullptr;
  for (J& e : ports)
    if (e.is_object() && e.contains(keys::kOutPort) && replyInt(e[keys::kOutPort]) == outPort &&
        replyInt(value(e, keys::kSwitchId)) == switchId)
      return &e;
  return nullptr;
}

// Holds the driver for as long as its write runs.
QCoro::Task<void> sendRoutingHeld(std::shared_ptr<Device> device, int mode) { co_await device->sendRouting(mode); }

// A user who is no administrator always writes preset 1, and switch 1 runs it.
void writeRouting(const std::shared_ptr<Device>& device) {
  if (!device->isAdmin()) {
    Json& s = device->settings();
    if (s.contains("1") && s["1"].is_object() && s["1"].contains(paths::kRoutingVlan) &&
        s["1"][paths::kRoutingVlan].is_object()) {
      Json& data = s["1"][paths::kRoutingVlan][keys::kData];
      if (data.is_object() || data.is_null()) data[keys::kActiveMode] = 1;
    }
  }
  const int mode = device->activeMode();
  startDetached(sendRoutingHeld(device, mode), QStringLiteral("KX655 routing"));
}

void setEveryOutputInput(Device& device, std::int64_t inPort) {
  for (Json& e : device.ports())
    if (e.is_object() && e.contains(keys::kOutPort)) e[keys::kInput] = inPort;
}

}  // namespace routing_pages_detail
using namespace routing_pages_detail;

// --- inputs tab ---

std::optional<QString> inputStreamUrl(const Device& device, int inPort) {
  try {
    const Json& streams = value(device.settings(), keys::kStreams);
    if (!streams.is_object()) return std::nullopt;
    const std::string key = keys::kStreamPrefix + std::to_string(inPort);
    const Json& url = value(streams, key.c_str());
    if (url.is_null()) return std::nullopt;
    const QString text = url.is_string() ? jsonString(url) : jsonValueText(url);
    if (text.isEmpty()) return std::nullopt;
    return text;
  } catch (const std::exception& e) {
    debugLog(QString::fromLatin1(kStreamUrlError) + QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

QList<InputRow> inputRows(const Device& device) {
  QList<InputRow> rows;
  for (int key : getFilteredInputs(device)) {
    const Json& entry = entryAt(device, key);
    InputRow row;
    row.key = key;
    row.title = device.getPortName(entry);
    const QStringList names = device.parseConnectedPorts(entry);
    row.subtitle = names.isEmpty() ? QString::fromLatin1(kNoConnections) : names.join(QStringLiteral(", "));
    if (const auto inPort = replyInt(value(entry, keys::kInPort)))
      row.streamUrl = inputStreamUrl(device, static_cast<int>(*inPort));
    rows << row;
  }
  return rows;
}

QList<ChoiceItem> inputRouteAllItems(const Device& device) {
  QList<ChoiceItem> items;
  for (int key : getFilteredInputs(device)) {
    const Json& entry = entryAt(device, key);
    items << ChoiceItem{jsonValueText(value(entry, keys::kSwitchId)) + QLatin1Char('_') +
                            jsonValueText(value(entry, keys::kInPort)),
                        device.getPortName(entry)};
  }
  return items;
}

void routeAllToInput(const std::shared_ptr<Device>& device, const QString& choice) {
  const QStringList parts = choice.split(QLatin1Char('_'));
  bool ok = false;
  const qlonglong n = parts.size() == 2 ? parts[1].toLongLong(&ok) : 0;
  if (ok) setEveryOutputInput(*device, n);
  device->parseSettings(device->ports());
  writeRouting(device);
  device->refresh.increment();
}

QList<OutputButton> selectOutputsButtons(const Device& device, const Json& input) {
  const auto inPort = replyInt(value(input, keys::kInPort));
  QList<OutputButton> buttons;
  for (int key : getFilteredOutputs(device)) {
    const Json& entry = entryAt(device, key);
    OutputButton b{key, device.getPortName(entry), false};
    if (const Json* e = tableOutput(device.ports(), entry))
      b.routed = inPort && replyInt(value(*e, keys::kInput)) == inPort;
    buttons << b;
  }
  return buttons;
}

void toggleOutputForInput(const std::shared_ptr<Device>& device, const Json& input, const Json& output) {
  Json* e = tableOutput(device->ports(), output);
  if (!e) return;
  const Json inPort = value(input, keys::kInPort);
  if (!inPort.is_null() && replyInt(value(*e, keys::kInput)) == replyInt(inPort)) e->erase(keys::kInput);
  else (*e)[keys::kInput] = inPort;
  device->parseSettings(device->ports());
  writeRouting(device);
}

bool inputsShowModesRow(const Device& device, double aspectRatio) {
  if (aspectRatio <= 1.0) return true;
  const Json& list = value(value(device.settings(), keys::kOptions), keys::kSwitches);
  return !list.is_array() || list.size() < 2;
}

// --- outputs tab ---

QList<ChoiceItem> outputSourceItems(const Device& device) {
  QList<ChoiceItem> items;
  QStringList seen;
  for (int key : getFilteredInputs(device)) {
    const Json& entry = entryAt(device, key);
    const QString v = jsonValueText(value(entry, keys::kInPort)) + QLatin1Char('_') +
                      jsonValueText(value(entry, keys::kSwitchId));
    if (seen.contains(v)) continue;
    seen << v;
    items << ChoiceItem{v, device.getPortName(entry)};
  }
  return items;
}

std::optional<QString> outputCurrentSource(const Device& device, const Json& output) {
  const auto input = replyInt(value(output, keys::kInput));
  if (!input) return std::nullopt;
  for (int key : getFilteredInputs(device)) {
    const Json& entry = entryAt(device, key);
    if (replyInt(value(entry, keys::kInPort)) == input)
      return jsonValueText(value(entry, keys::kInPort)) + QLatin1Char('_') +
             jsonValueText(value(entry, keys::kSwitchId));
  }
  return std::nullopt;
}

void chooseOutputSource(const std::shared_ptr<Device>& device, const Json& output, const QString& choice) {
  std::optional<qlonglong> number;
  const QStringList parts = choice.split(QLatin1Char('_'));
  if (parts.size() == 2) {
    bool ok = false;
    const qlonglong n = parts[0].toLongLong(&ok);
    if (ok) number = n;
  }
  if (Json* e = tableOutput(device->ports(), output)) {
    if (number) (*e)[keys::kInput] = *number;
    else e->erase(keys::kInput);
  }
  device->parseSettings(device->ports());
  try {
    device->parsePorts(device->settings());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX655: outputs page: ") + QString::fromUtf8(e.what()));
  }
  device->refresh.increment();
  writeRouting(device);
}

QList<ChoiceItem> outputRouteAllItems(const Device& device) {
  QList<ChoiceItem> items;
  for (int key : getFilteredInputs(device)) {
    const Json& entry = entryAt(device, key);
    items << ChoiceItem{jsonValueText(value(entry, keys::kInPort)), device.getPortName(entry)};
  }
  return items;
}

void routeAllOutputs(const std::shared_ptr<Device>& device, int inPort) {
  setEveryOutputInput(*device, inPort);
  device->parseSettings(device->ports());
  writeRouting(device);
  device->refresh.increment();
}

bool outputsShowModesRow(const Device& device) {
  const Json& list = value(value(device.settings(), keys::kOptions), keys::kSwitches);
  return !list.is_array() || list.size() < 2;
}

}  // namespace brelo::kx655
