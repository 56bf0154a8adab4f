#include "feature/devices/kx371/routing.h"

#include <algorithm>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx371/constants.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/mixer_send.h"

namespace brelo::kx371 {

namespace routing_detail {

// The record's list under `key` as a fresh copy (empty when missing).
Json listCopy(const Json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_array() ? *it : Json::array();
}

// Removes the first occurrence of `value`; false when it was not there.
bool removeFirst(Json& list, int value) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->is_number_integer() && it->get<int>() == value) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

bool containsInt(const Json& list, int value) {
  return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_number_integer() && v.get<int>() == value; });
}

bool refuseUnknownSet(const QString& set) {
  if (isKnownCommandSet(set)) return false;
  debugLog(QLatin1String(texts::kUnknownCommandSet) + set);
  return true;
}

QCoro::Task<bool> sendRouting(std::shared_ptr<Device> device, QString command, QPointer<PageContext> context) {
  const QString ip = device->item.ipaddr;
  const bool ok = co_await sendMixerCommand(ip, command);
  if (!ok) {
    debugLog(QStringLiteral("Routing command did not reach the mixer: ") + command);
    if (isMounted(context)) context->showMessage(QString::fromUtf8(texts::kSetRoutingFailed));
  }
  co_return ok;
}

}  // namespace routing_detail
using namespace routing_detail;

bool isRouted(const Json& ports, const std::string& outputKey, int i) {
  if (!ports.is_object() || !ports.contains(keys::kOutputs)) return false;
  const Json& outs = ports[keys::kOutputs];
  if (!outs.is_object() || !outs.contains(outputKey) || !outs[outputKey].is_object()) return false;
  return containsInt(listCopy(outs[outputKey], keys::kIn), i);
}

QCoro::Task<RouteOutcome> tapCrosspoint(std::shared_ptr<Device> device, int o, int i, bool routed,
                                        QPointer<PageContext> context) {
  const QString set = commandSet(device->settings());
  if (refuseUnknownSet(set)) co_return RouteOutcome::refused;
  device->pauseTimer = true;
  Json& ports = device->ports();
  // Both maps exist before references into them are taken.
  if (!ports.is_object()) ports = Json::object();
  if (!ports[keys::kOutputs].is_object()) ports[keys::kOutputs] = Json::object();
  if (!ports[keys::kInputs].is_object()) ports[keys::kInputs] = Json::object();
  Json& output = ports[keys::kOutputs][std::to_string(o + 1)];
  Json& input = ports[keys::kInputs][std::to_string(i + 1)];
  if (!output.is_object()) output = Json::object();
  if (!input.is_object()) input = Json::object();
  Json in = listCopy(output, keys::kIn);
  if (routed) removeFirst(in, i);
  else in.push_back(i);
  output[keys::kIn] = std::move(in);
  QString command;
  QString error;
  const QStringList args{QString::number(i), QString::number(o)};
  try {
    if (set == QLatin1String(cmd::kRs232))
      command = device->generateCommand(args, QLatin1String(routed ? cmd::kRemoveSource : cmd::kAddSource), set);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  Json out = listCopy(input, keys::kOut);
  if (!removeFirst(out, o)) out.push_back(o);
  input[keys::kOut] = std::move(out);
  device->refresh.increment();
  try {
    if (set == QLatin1String(cmd::kTcp)) command = device->generateCommand(args, QLatin1String(cmd::kSwitchSource), set);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  RouteOutcome outcome = RouteOutcome::failed;
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("Routing error: ") + error);
  } else {
    debugLog(command);
    const bool ok = co_await sendRouting(device, command, context);
    outcome = ok ? RouteOutcome::sent : RouteOutcome::failed;
  }
  device->pauseTimer = false;
  co_return outcome;
}

QCoro::Task<RouteOutcome> routeInputToSelectedOutput(std::shared_ptr<Device> device, std::optional<int> selectedOutputId,
                                                     int inputId, QPointer<PageContext> context) {
  if (!selectedOutputId) {
    debugLog(QStringLiteral("InputSelector: No output selected."));
    co_return RouteOutcome::nothingToDo;
  }
  const QString set = commandSet(device->settings());
  if (refuseUnknownSet(set)) co_return RouteOutcome::refused;
  const int id = *selectedOutputId;
  device->pauseTimer = true;
  Json& outputs = device->ports()[keys::kOutputs];
  const std::string key = std::to_string(id);
  if (!outputs.is_object() || !outputs.contains(key) || !outputs[key].is_object()) {
    debugLog(QStringLiteral("InputSelector: Output data not found for ID %1").arg(id));
    device->pauseTimer = false;
    co_return RouteOutcome::nothingToDo;
  }
  Json& output = outputs[key];
  output[keys::kIn] = listCopy(output, keys::kIn);
  Json& in = output[keys::kIn];
  const int i = inputId - 1;
  const int o = id - 1;
  QString command;
  QString error;
  const QStringList args{QString::number(i), QString::number(o)};
  const bool wasRouted = removeFirst(in, i);
  if (!wasRouted) in.push_back(i);
  try {
    if (set == QLatin1String(cmd::kRs232))
      command = device->generateCommand(args, QLatin1String(wasRouted ? cmd::kRemoveSource : cmd::kAddSource), set);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (set == QLatin1String(cmd::kTcp)) {
    Json levels = output.contains(keys::kRoutingVol) && output[keys::kRoutingVol].is_array()
                      ? output[keys::kRoutingVol]
                      : Json(std::vector<int>(static_cast<size_t>(device->inputCount), 0));
    std::vector<int> sorted;
    for (const Json& v : in)
      if (v.is_number_integer()) sorted.push_back(v.get<int>());
    std::sort(sorted.begin(), sorted.end());
    in = Json(sorted);
    QString parts;
    for (const int k : sorted) {
      if (k < 0 || k >= static_cast<int>(levels.size())) {
        debugLog(QStringLiteral("Warning: Invalid input index %1 found in 'in' list for output %2").arg(k).arg(id));
        continue;
      }
      parts += QStringLiteral("<In no=\"%1\">%2</In>").arg(k).arg(QString::fromStdString(levels[static_cast<size_t>(k)].dump()));
    }
    command = QStringLiteral("<HMmx no=\"%1\">").arg(id + 99) + parts + QStringLiteral("</HMmx>\n");
  }
  RouteOutcome outcome = RouteOutcome::failed;
  if (!error.isEmpty()) {
    debugLog(QStringLiteral("InputSelector TCP Error for Output %1: ").arg(id) + error);
  } else if (command.isEmpty()) {
    debugLog(QStringLiteral("InputSelector: No command generated for Output %1 (Mode: ").arg(id) + set + QLatin1Char(')'));
  } else {
    debugLog(QStringLiteral("InputSelector Routing (Output %1): ").arg(id) + command);
    const bool ok = co_await sendRouting(device, command, context);
    outcome = ok ? RouteOutcome::sent : RouteOutcome::failed;
  }
  device->refresh.increment();
  device->pauseTimer = false;
  co_return outcome;
}

}  // namespace brelo::kx371
