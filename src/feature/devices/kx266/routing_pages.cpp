#include "feature/devices/kx266/routing_pages.h"

#include <QPointer>

#include "common/address_markers.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"

namespace brelo::kx266 {

namespace routing_detail {

QString routingLabelOf(const Json& port, const char* fallback, const char* indexKey) {
  const QString alias = port.is_object() && port.contains("portAlias") && port["portAlias"].is_string() ? port["portAlias"].get<QString>() : QString();
  if (!alias.isEmpty()) return alias;
  const std::optional<int> index = port.is_object() && port.contains(indexKey) ? asInt(port[indexKey]) : std::nullopt;
  return QString::fromLatin1(fallback) + QString::number(index.value_or(0));
}

bool isShown(const Json& port) {
  if (!port.is_object()) return false;
  const auto show = port.find("show");
  return show == port.end() || !show->is_boolean() || show->get<bool>();
}

Json* sectionEntry(Device& d, const char* group, int key) {
  Json& map = d.ports();
  const std::string k = std::to_string(key);
  if (!map.contains(group) || !map[group].is_object() || !map[group].contains(k) || !map[group][k].is_object()) return nullptr;
  return &map[group][k];
}

int vlanOf(const Json* input) {
  if (!input || !input->contains("pvid")) return 1;
  return asInt((*input)["pvid"]).value_or(1);
}

int intOf(const Json& port, const char* key, int fallback = 0) {
  return port.is_object() && port.contains(key) ? asInt(port[key]).value_or(fallback) : fallback;
}

QString addressOf(const Device& d, const Json& port) {
  const std::optional<int> id = port.contains("switchId") ? asInt(port["switchId"]) : std::nullopt;
  return id ? d.switchIpForId(*id) : QString();
}

// Sends the PVIDs of the outputs under keys 1..n that are shown, in order.
QCoro::Task<void> sendOutputs(DevicePtr d, bool fromInputField) {
  const int count = d->ports().contains(kGroupOutputs) ? static_cast<int>(d->ports()[kGroupOutputs].size()) : 0;
  for (int k = 1; k <= count; ++k) {
    const Json* output = sectionEntry(*d, kGroupOutputs, k);
    if (!output || !isShown(*output)) continue;
    const QString address = addressOf(*d, *output);
    const int port = intOf(*output, "portNumber");
    const int vlan = intOf(*output, fromInputField ? "input" : "pvid", 1);
    const QString command = QStringLiteral("setPvid");
    const QVariantList arguments{address, port, vlan};
    co_await d->sendCommand(command, arguments);
  }
}

}  // namespace routing_detail
using namespace routing_detail;

QString inputLabel(const Json& input) { return routingLabelOf(input, "Input", "inputIndex"); }
QString outputLabel(const Json& output) { return routingLabelOf(output, "Output", "outputIndex"); }

QList<Json> shownPorts(const Device& device, const char* group) {
  QList<Json> out;
  const Json& map = device.ports();
  if (!map.contains(group) || !map[group].is_object()) return out;
  for (const auto& [key, entry] : map[group].items())
    if (isShown(entry)) out << entry;
  return out;
}

QString connectedText(const Device& device, const Json& port) {
  try {
    return QLatin1Char('[') + device.parseConnectedPorts(port, device).join(QStringLiteral(", ")) + QLatin1Char(']');
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX266 connected ports: ") + QString::fromUtf8(e.what()));
    return QStringLiteral("Error");
  }
}

void tapOutputChip(Device& device, int outputIndex) {
  if (device.selectedOutputs.contains(outputIndex)) device.selectedOutputs.removeAll(outputIndex);
  else device.selectedOutputs << outputIndex;
  device.refresh.increment();
}

QCoro::Task<void> tapInputChip(DevicePtr d, int inputIndex) {
  if (d->selectedOutputs.isEmpty()) co_return;
  delayRefresh(d, kRouteRefreshDelay);
  Json* input = d->findPort(kGroupInputs, "inputIndex", inputIndex);
  if (!input) co_return;
  const int vlan = vlanOf(input);
  const QList<int> picked = d->selectedOutputs;
  for (int number : picked) {
    Json* output = d->findPort(kGroupOutputs, "outputIndex", number);
    if (!output) continue;
    d->applyOutputRoute(*output, vlan);
    const QString command = QStringLiteral("setPvid");
    const QVariantList arguments{addressOf(*d, *output), intOf(*output, "portNumber"), vlan};
    co_await d->sendCommand(command, arguments);
  }
  d->parseSettings(d->ports());
  d->selectedOutputs.clear();
  d->refresh.increment();
}

void selectAllOutputs(Device& device) {
  QList<int> candidates;
  const Json& map = device.ports();
  if (map.contains(kGroupOutputs) && map[kGroupOutputs].is_object())
    for (const auto& [key, entry] : map[kGroupOutputs].items()) {
      if (!isShown(entry)) continue;
      const int n = QString::fromStdString(key).toInt();
      if (n > 0) candidates << n;
    }
  const bool all = !candidates.isEmpty() && std::all_of(candidates.begin(), candidates.end(), [&](int n) { return device.selectedOutputs.contains(n); });
  device.selectedOutputs = all ? QList<int>() : candidates;
  device.refresh.increment();
}

QCoro::Task<void> unlinkSelected(DevicePtr d) {
  delayRefresh(d, kRouteRefreshDelay);
  const QList<int> picked = d->selectedOutputs;
  for (int number : picked) {
    Json* output = sectionEntry(*d, kGroupOutputs, number);
    if (!output) continue;
    d->applyOutputRoute(*output, 1);
    const QString command = QStringLiteral("setPvid");
    const QVariantList arguments{addressOf(*d, *output), intOf(*output, "portNumber"), 1};
    co_await d->sendCommand(command, arguments);
  }
  d->selectedOutputs.clear();
  d->refresh.increment();
}

QCoro::Task<void> routeAllToInput(DevicePtr d, int inputIndex) {
  delayRefresh(d, kRouteRefreshDelay);
  Json* input = d->findPort(kGroupInputs, "inputIndex", inputIndex);
  if (!input) co_return;
  const int vlan = vlanOf(input);
  for (auto& [key, output] : d->ports()[kGroupOutputs].items())
    if (isShown(output)) d->applyOutputRoute(output, vlan);
  co_await sendOutputs(d, false);
  d->parseSettings(d->ports());
  d->refresh.increment();
}

QCoro::Task<void> routeAllToInputKey(DevicePtr d, int inputKey) {
  delayRefresh(d, kRouteRefreshDelay);
  Json* input = sectionEntry(*d, kGroupInputs, inputKey);
  if (!input) co_return;
  const int vlan = vlanOf(input);
  const int count = d->ports().contains(kGroupOutputs) ? static_cast<int>(d->ports()[kGroupOutputs].size()) : 0;
  for (int k = 1; k <= count; ++k)
    if (Json* output = sectionEntry(*d, kGroupOutputs, k); output && isShown(*output)) d->applyOutputRoute(*output, vlan);
  d->parseSettings(d->ports());
  co_await sendOutputs(d, true);
  d->refresh.increment();
}

QCoro::Task<void> chooseInputForOutput(DevicePtr d, int outputKey, std::optional<int> inputIndex) {
  delayRefresh(d, kRouteRefreshDelay);
  Json* output = sectionEntry(*d, kGroupOutputs, outputKey);
  if (!output) co_return;
  const int vlan = inputIndex ? vlanOf(d->findPort(kGroupInputs, "inputIndex", *inputIndex)) : 1;
  if (vlan == 1) d->disconnectOutput(*output);
  else d->applyOutputRoute(*output, vlan);
  d->parseSettings(d->ports());
  const QString command = QStringLiteral("setPvid");
  const QVariantList arguments{d->switchIpForPort(*output), intOf(*output, "portNumber"), vlan};
  co_await d->sendCommand(command, arguments);
  d->refresh.increment();
}

bool outputShowsInput(const Device& device, int inputKey, int outputKey) {
  const Json& map = device.ports();
  const std::string in = std::to_string(inputKey);
  const std::string out = std::to_string(outputKey);
  if (!map.contains(kGroupInputs) || !map[kGroupInputs].contains(in) || !map.contains(kGroupOutputs) || !map[kGroupOutputs].contains(out))
    return false;
  const Json& input = map[kGroupInputs][in];
  const Json& output = map[kGroupOutputs][out];
  const std::optional<int> shows = output.is_object() && output.contains("input") ? asInt(output["input"]) : std::nullopt;
  const std::optional<int> pvid = input.is_object() && input.contains("pvid") ? asInt(input["pvid"]) : std::nullopt;
  return shows && pvid && *shows == *pvid;
}

QCoro::Task<void> toggleOutputOfInput(DevicePtr d, int inputKey, int outputKey) {
  d->pauseTimer = true;
  Json* input = sectionEntry(*d, kGroupInputs, inputKey);
  Json* output = sectionEntry(*d, kGroupOutputs, outputKey);
  if (!input || !output) co_return;
  const int vlan = outputShowsInput(*d, inputKey, outputKey) ? 1 : vlanOf(input);
  d->applyOutputRoute(*output, vlan);
  d->parseSettings(d->ports());
  const QString command = QStringLiteral("setPvid");
  const QVariantList arguments{d->switchIpForPort(*output), intOf(*output, "portNumber"), vlan};
  co_await d->sendCommand(command, arguments);
  d->refresh.increment();
}

QCoro::Task<FabricRebootReport> rebootSwitches(DevicePtr d) {
  FabricRebootReport report;
  QList<bool> results;
  const Json list = d->settings().contains("options") && d->settings()["options"].contains("switches") ? d->settings()["options"]["switches"] : Json::array();
  for (const Json& entry : list) {
    const QString address = entry.is_object() && entry.contains("ipaddr") && entry["ipaddr"].is_string() ? entry["ipaddr"].get<QString>() : QString();
    if (address.isEmpty() || address == QLatin1String(net::kDemoAddress) || !checkIp(address)) continue;
    const QString command = QStringLiteral("reboot");
    const QVariantList arguments{address};
    const bool ok = co_await d->sendCommand(command, arguments);
    results << ok;
  }
  const bool anyOk = results.contains(true);
  if (!results.isEmpty() && !results.contains(false)) {
    report.closePage = true;
    report.message = QLatin1String(page_texts::kRebootingPrefix) + d->item.tag;
  } else {
    report.message = QString::fromLatin1(anyOk ? page_texts::kRebootPartly : page_texts::kRebootFailed);
  }
  co_return report;
}

}  // namespace brelo::kx266
