#include "feature/devices/kx990/page_logic.h"

#include "common/command_handler.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx990/device.h"

namespace brelo::kx990 {

namespace page_logic_detail {

const Json kNull;

Json commandParams(const Device& device) {
  return Json{{"host", device.item.ipaddr}, {"httpMethod", "GET"}, {"port", 80}};
}

// The output's map in the driver's ports, or none (nothing is created).
Json* outputMap(Device& device, const QString& key) {
  Json& p = device.ports();
  if (!p.is_object() || !p.contains(keys::kOutputs) || !p[keys::kOutputs].is_object()) return nullptr;
  Json& outputs = p[keys::kOutputs];
  const std::string k = key.toStdString();
  if (!outputs.contains(k) || !outputs[k].is_object()) return nullptr;
  return &outputs[k];
}

// Writes one routing-list entry, growing the list to reach it.
void setRoute(Device& device, int outputPosition, int value) {
  if (outputPosition < 1) return;
  Json& list = device.routing();
  while (list.size() < static_cast<size_t>(outputPosition)) list.push_back(kNoSource);
  list[static_cast<size_t>(outputPosition - 1)] = value;
}

void begin(const DevicePtr& device) {
  delayRefresh(device, kActionDelayMs);
  device->refresh.setValue(0);
}

// Runs one catalogue command; false (logged) when it was refused or failed.
QCoro::Task<bool> send(HandlerPtr handler, QString name, Json params) {
  bool ok = false;
  try {
    const QString answer = co_await handler->executeCommand(name, params);
    debugLog(QStringLiteral("KX990 ") + name + QStringLiteral(": ") + answer.left(200));
    ok = true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX990 ") + name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  co_return ok;
}

}  // namespace page_logic_detail
using namespace page_logic_detail;

QStringList shownPorts(const Json& ports, const char* kind) {
  QStringList keysShown;
  if (!ports.is_object() || !ports.contains(kind) || !ports[kind].is_object()) return keysShown;
  for (auto it = ports[kind].begin(); it != ports[kind].end(); ++it) {
    if (!it->is_object()) continue;
    if (it->contains("show") && (*it)["show"] == false) continue;
    keysShown << QString::fromStdString(it.key());
  }
  return keysShown;
}

const Json& portMap(const Device& device, const char* kind, const QString& key) {
  const Json& p = device.ports();
  if (!p.is_object() || !p.contains(kind) || !p[kind].is_object()) return kNull;
  const std::string k = key.toStdString();
  return p[kind].contains(k) ? p[kind][k] : kNull;
}

int portPosition(const Json& port) {
  if (!port.is_object() || !port.contains("position")) return 0;
  return jsonValueText(port["position"]).toInt();
}

MatrixGrid::MatrixGrid(const Device& device)
    : m_outputs(shownPorts(device.ports(), keys::kOutputs)), m_inputs(shownPorts(device.ports(), keys::kInputs)) {}

int MatrixGrid::totalPages() const {
  return static_cast<int>((m_inputs.size() + kInputsPerPage - 1) / kInputsPerPage);
}

QStringList MatrixGrid::paginatedInputs() const { return m_inputs.mid(m_page * kInputsPerPage, kInputsPerPage); }

void MatrixGrid::back() {
  if (canGoBack()) --m_page;
}

void MatrixGrid::forward() {
  if (canGoForward()) ++m_page;
}

QString MatrixGrid::footerText() const { return QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(totalPages()); }

bool crosspointActive(const Device& device, const QString& outputKey, const QString& inputKey) {
  const Json& out = portMap(device, keys::kOutputs, outputKey);
  const Json& in = portMap(device, keys::kInputs, inputKey);
  if (!out.is_object() || !in.is_object() || !out.contains("in") || !in.contains("position")) return false;
  return jsonValueText(out["in"]) == jsonValueText(in["position"]);
}

QList<RoutingChoice> routingChoices(const Device& device, const QStringList& inputs, const QString& outputKey) {
  const Json& out = portMap(device, keys::kOutputs, outputKey);
  const QString current = out.is_object() && out.contains("in") ? jsonValueText(out["in"]) : QString(kNoSourceText);
  QList<RoutingChoice> choices;
  choices.append({QLatin1String(kNoSourceText), QLatin1String(kNoneText), current == QLatin1String(kNoSourceText),
                  current != QLatin1String(kNoSourceText), true, QString()});
  bool listed = current == QLatin1String(kNoSourceText);
  for (const QString& key : inputs) {
    const Json& in = portMap(device, keys::kInputs, key);
    const QString value = QString::number(portPosition(in));
    const QString text = in.is_object() && in.contains("name") ? jsonValueText(in["name"]) : key;
    const bool isCurrent = value == current;
    listed = listed || isCurrent;
    choices.append({value, text, isCurrent, !isCurrent, true, key});
  }
  if (!listed) {
    const Json& hidden = portMap(device, keys::kInputs, current);
    const QString text = hidden.is_object() && hidden.contains("name") ? jsonValueText(hidden["name"])
                                                                        : QString::fromLatin1(kUnknownInput);
    choices.append({current, text, true, true, false, QString()});
  }
  return choices;
}

QCoro::Task<void> tapCrosspoint(DevicePtr device, HandlerPtr handler, QString outputKey, QString inputKey, bool active) {
  if (active) {
    co_await takeOffOutput(device, outputKey);
  } else {
    co_await routeOutput(device, handler, outputKey, inputKey);
  }
}

QCoro::Task<void> routeOutput(DevicePtr device, HandlerPtr handler, QString outputKey, QString inputKey) {
  Json* out = outputMap(*device, outputKey);
  if (!out) co_return;
  begin(device);
  const int outPos = portPosition(*out);
  const int inPos = portPosition(portMap(*device, keys::kInputs, inputKey));
  (*out)["in"] = QString::number(inPos);
  setRoute(*device, outPos, inPos - 1);
  Json params = commandParams(*device);
  params["in"] = inPos - 1;
  params["out"] = outPos - 1;
  const QString name = QLatin1String(commands::kSwitchSource);
  const bool ok = co_await send(handler, name, params);
  if (ok) device->refresh.increment();
}

QCoro::Task<void> takeOffOutput(DevicePtr device, QString outputKey) {
  Json* out = outputMap(*device, outputKey);
  if (!out) co_return;
  begin(device);
  const int outPos = portPosition(*out);
  (*out)["in"] = kNoSourceText;
  setRoute(*device, outPos, kNoSource);
  const QString position = QString::number(outPos);
  const QString path = QLatin1String(paths::kTakeOffPrefix) + position + QLatin1Char(',') + position + QLatin1Char(',');
  const QString address = device->item.ipaddr;
  co_await device->getRequest(address, path);  // its outcome shows in the next poll
  device->refresh.increment();
}

QCoro::Task<void> allToAll(DevicePtr device, HandlerPtr handler) {
  begin(device);
  Json& outputs = device->ports()[keys::kOutputs];
  int n = 0;
  if (outputs.is_object())
    for (Json& out : outputs)
      if (out.is_object()) out["in"] = QString::number(++n);
  Json& list = device->routing();
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int>(i);
  const QString name = QLatin1String(commands::kAllToAll);
  const Json params = commandParams(*device);
  const bool ok = co_await send(handler, name, params);
  if (ok) device->refresh.increment();
}

QCoro::Task<void> allToNone(DevicePtr device, HandlerPtr handler) {
  begin(device);
  Json& outputs = device->ports()[keys::kOutputs];
  if (outputs.is_object())
    for (Json& out : outputs)
      if (out.is_object()) out["in"] = kNoSourceText;
  Json& list = device->routing();
  for (Json& entry : list) entry = kNoSource;
  const QString name = QLatin1String(commands::kAllToNone);
  const Json params = commandParams(*device);
  const bool ok = co_await send(handler, name, params);
  if (ok) device->refresh.increment();
}

QCoro::Task<void> allToOne(DevicePtr device, HandlerPtr handler, QString inputKey) {
  begin(device);
  const Json& in = portMap(*device, keys::kInputs, inputKey);
  const QString position = in.is_object() && in.contains("position") ? jsonValueText(in["position"]) : inputKey;
  const int inPos = position.toInt();
  Json& outputs = device->ports()[keys::kOutputs];
  if (outputs.is_object())
    for (Json& out : outputs)
      if (out.is_object()) out["in"] = position;
  Json& list = device->routing();
  for (Json& entry : list) entry = inPos - 1;
  Json params = commandParams(*device);
  params["in"] = inPos - 1;
  const QString name = QLatin1String(commands::kAllToOne);
  const bool ok = co_await send(handler, name, params);
  if (ok) device->refresh.increment();
}

}  // namespace brelo::kx990
