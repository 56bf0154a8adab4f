#include "feature/devices/kx519/routing.h"

#include "common/json.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx519/parser.h"

namespace brelo::kx519 {

namespace routing_detail {


bool isOutput(const Device& device, int port) {
  const std::string k = portKey(port);
  return device.ports().contains(k) && device.ports()[k].is_object() && device.ports()[k].contains(keys::kOutPort);
}

// Writes the routing of one output into the port map and the cached outputs.
void setInput(Device& device, int output, std::optional<int> input) {
  Json& entry = device.ports()[portKey(output)];
  if (input) entry[keys::kInput] = *input;
  else if (entry.is_object()) entry.erase(keys::kInput);
  Json& outputs = activeVlanData(device.settings())[keys::kOutputs];
  if (!outputs.is_array()) return;
  for (Json& out : outputs) {
    if (!out.is_object() || replyInt(out.contains(keys::kOutPort) ? out[keys::kOutPort] : Json()) != output) continue;
    if (input) out[keys::kInput] = *input;
    else out.erase(keys::kInput);
  }
}

QCoro::Task<bool> send(DevicePtr device, QPointer<PageContext> context, std::chrono::milliseconds pause) {
  device->parseSettings(device->ports());
  const int mode = routingModeFor(*device);
  device->refresh.increment();
  co_return co_await device->sendRouting(mode, std::move(context), pause);
}

}  // namespace routing_detail

using namespace routing_detail;

int routingModeFor(Device& device) {
  if (device.isAdmin()) return device.activeMode();
  activeVlanData(device.settings())[keys::kActiveMode] = 1;
  return 1;
}

void toggleOutputSelection(Device& device, int output) {
  if (device.selectedOutputs.contains(output)) device.selectedOutputs.removeAll(output);
  else device.selectedOutputs.append(output);
  device.refresh.increment();
}

void selectAllOutputs(Device& device) {
  const bool all = device.selectedOutputs.size() == device.outputList.size();
  device.selectedOutputs.clear();
  if (!all) device.selectedOutputs = device.outputList;
  device.refresh.increment();
}

QCoro::Task<bool> routeSelectedOutputs(DevicePtr device, int input, QPointer<PageContext> context) {
  if (!device || device->selectedOutputs.isEmpty()) co_return false;
  for (int output : device->selectedOutputs)
    if (isOutput(*device, output)) setInput(*device, output, input);
  device->selectedOutputs.clear();
  co_return co_await send(device, std::move(context), kOperationRoutingPause);
}

QCoro::Task<bool> disconnectSelectedOutputs(DevicePtr device, QPointer<PageContext> context) {
  if (!device || device->selectedOutputs.isEmpty()) co_return false;
  for (int output : device->selectedOutputs)
    if (isOutput(*device, output)) setInput(*device, output, std::nullopt);
  device->selectedOutputs.clear();
  device->parseSettings(device->ports());
  const int mode = device->isAdmin() ? device->activeMode() : 1;
  device->refresh.increment();
  co_return co_await device->sendDisconnect(mode, std::move(context), kOperationRoutingPause);
}

QCoro::Task<bool> routeAllOutputs(DevicePtr device, int input) {
  if (!device) co_return false;
  for (const auto& [k, entry] : device->ports().items()) {
    if (entry.is_object() && entry.contains(keys::kOutPort)) setInput(*device, std::stoi(k), input);
  }
  co_return co_await send(device, {}, device->routingPause);
}

QCoro::Task<bool> toggleOutputOfInput(DevicePtr device, int input, int output) {
  if (!device || !isOutput(*device, output)) co_return false;
  const Json& entry = device->ports()[portKey(output)];
  const bool feeds = entry.contains(keys::kInput) && replyInt(entry[keys::kInput]) == input;
  setInput(*device, output, feeds ? std::nullopt : std::optional<int>(input));
  co_return co_await send(device, {}, device->routingPause);
}

QCoro::Task<bool> setOutputInput(DevicePtr device, int output, int input) {
  if (!device || !isOutput(*device, output)) co_return false;
  setInput(*device, output, input);
  co_return co_await send(device, {}, device->routingPause);
}

// An undescribed port reads "P" + its number from 1 on every page, as in the
// connected-outputs text, so one port has one name.
QString rowLabel(const Json& entry, int index) {
  const QString descp = descpOf(entry);
  return descp.isEmpty() ? QLatin1Char('(') + portLabel(index) + QLatin1Char(')') : descp;
}

QString listLabel(const Json& entry, int index) { return portDisplayName(descpOf(entry), index); }

QList<int> visiblePorts(const Device& device, const QList<int>& list) {
  const Json& settings = device.settings();
  const auto options = settings.find(keys::kOptions);
  const bool showAll = options != settings.end() && options->is_object() && options->contains(keys::kShowAll) &&
                       (*options)[keys::kShowAll] == true;
  QList<int> out;
  for (int port : list)
    if (showAll || device.linkupList.contains(port)) out.append(port);
  return out;
}

bool noActivePorts(const Device& device, const QList<int>& list) {
  for (int port : list)
    if (device.linkupList.contains(port)) return false;
  return true;
}

QString routedText(const Device& device, int port) { return device.parseConnectedPorts(port).join(QStringLiteral(", ")); }

}  // namespace brelo::kx519
