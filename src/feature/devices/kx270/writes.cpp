// The KX-270 form writes: routing an output to an input by VLAN, a port's
// VLAN configuration, its role and its name, and new VLANs. Each change is
// made locally first; the POSTs go one at a time through the command queue.
#include <algorithm>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::kx270 {

namespace writes_detail {

bool isDemo(const QString& address) { return address == QLatin1String(net::kDemoAddress); }

// The ports of the switches before the first record with `switchId`; none when there is no such record.
std::optional<int> portsBefore(const Json& settings, int switchId) {
  int before = 0;
  if (!settings.contains("options") || !settings["options"].contains("switches")) return std::nullopt;
  for (const Json& sw : settings["options"]["switches"]) {
    if (sw.is_object() && switchIdFrom(sw.value("switchId", Json())) == switchId) return before;
    before += sw.is_object() ? intOf(sw.value("portCount", Json()), 24) : 24;
  }
  return std::nullopt;
}

QString joinIds(const QList<int>& ids, const QString& sep) {
  QStringList parts;
  for (const int id : ids) parts << QString::number(id);
  return parts.join(sep);
}

// The queued write, its arguments copied into its own frame (the queue may
// drop the closure that started it).
QCoro::Task<bool> queuedVlanWrite(QPointer<Device> device, int port, int pvid, QString address) {
  if (!device) co_return false;
  const QList<int> none;
  const bool ok = co_await device->updatePortVlanCfg(port, 0, pvid, address, none, none);
  co_return ok;
}

}  // namespace writes_detail
using namespace writes_detail;

Device::PortLocation Device::getSwitchPortInfo(int port) {
  ensureOptionsInitialized();
  PortLocation at{1, normalizeSwitchIp(item.ipaddr), port};
  const std::string key = std::to_string(port);
  if (!ports().contains(key) || !ports()[key].is_object()) return at;
  const std::optional<int> id = switchIdFrom(ports()[key].value("switchId", Json()));
  if (!id) return at;
  at.switchId = *id;
  int before = 0;
  for (const Json& sw : settings()["options"]["switches"]) {
    if (sw.is_object() && switchIdFrom(sw.value("switchId", Json())) == *id) {
      at.localPort = port - before;
      const QString address = normalizeSwitchIp(sw.value("ipaddr", Json()));
      if (!address.isEmpty() && !isDemo(address)) at.switchIp = address;
      return at;
    }
    before += sw.is_object() ? intOf(sw.value("portCount", Json()), 24) : 24;
  }
  return at;
}

QCoro::Task<Device::FormReply> Device::sendForm(QString address, QString path, HttpBody body, QString contentType) {
  HttpOptions options;
  options.contentType = std::move(contentType);
  options.headers = getHeaders(address);
  options.followRedirects = false;
  const QString url = httpUrl(address, path.toLatin1().constData());
  FormReply reply;
  try {
    const HttpResponse response = co_await SharedHttpService::post(url, body, options);
    reply.status = response.statusCode;
  } catch (const std::exception& e) {
    reply.error = QString::fromUtf8(e.what());
  }
  co_return reply;
}

QCoro::Task<bool> Device::formPost(QString operation, QString address, QString path, HttpBody body) {
  const QString contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  const FormReply reply = co_await sendForm(address, path, body, contentType);
  if (!reply.error.isEmpty()) {
    debugLog(operation + QStringLiteral(" error: ") + reply.error);
    co_return false;
  }
  if (reply.status == 200 || reply.status == 302) co_return true;
  debugLog(operation + QStringLiteral(": Unexpected status code: ") + QString::number(reply.status));
  co_return false;
}

QCoro::Task<bool> Device::updatePortVlanCfg(int port, int portMode, int pvid, QString switchIp, QList<int> taggedVlans,
                                            QList<int> untaggedVlans) {
  const QString target = switchIp.isEmpty() ? item.ipaddr : switchIp;
  if (isDemo(target) || !settingsLoaded) co_return true;
  const PortLocation at = getSwitchPortInfo(port);
  const QString address = switchIp.isEmpty() ? at.switchIp : normalizeSwitchIp(switchIp);
  if (isDemo(address) || !settingsLoaded) co_return true;
  QList<int> untagged;
  for (const int v : QList<int>{pvid} + untaggedVlans)
    if (v > 0 && !untagged.contains(v)) untagged << v;
  QList<int> tagged;
  for (const int v : taggedVlans)
    if (v > 0 && !tagged.contains(v) && !untagged.contains(v)) tagged << v;
  Json form{{"JUMP", "save/ethernet_vlan_portCfg.asp"},
            {"port", at.localPort + 1},
            {"operateTag", 1},
            {"operateUtag", 1},
            {"portMode", portMode},
            {"portPvid", pvid},
            {"tagRadio", 1},
            {"tagVlanList", joinIds(tagged, QStringLiteral(","))},
            {"utagRadio", 1},
            {"untagVlanList", joinIds(untagged, QStringLiteral(","))}};
  const HttpBody body(form);
  const QString operation = QStringLiteral("updatePortVlanCfg");
  const QString path = QStringLiteral("/goform/setPortVlanCfg");
  const bool ok = co_await formPost(operation, address, path, body);
  co_return ok;
}

QCoro::Task<bool> Device::updatePortName(int port, QString name, QString switchIp) {
  const QString target = switchIp.isEmpty() ? item.ipaddr : switchIp;
  if (isDemo(target) || !settingsLoaded) co_return true;
  const PortLocation at = getSwitchPortInfo(port);
  const QString address = switchIp.isEmpty() ? at.switchIp : normalizeSwitchIp(switchIp);
  if (isDemo(address) || !settingsLoaded) co_return true;
  // The form restates the port's whole configuration: it is taken from the
  // last read, so a rename does not switch on a disabled port or reset its
  // flow control.
  const Json list = blockPorts(switchSettingsFor(at.switchId), pages::kPortCfg);
  const Json entry = at.localPort >= 0 && at.localPort < static_cast<int>(list.size()) ? list[static_cast<size_t>(at.localPort)] : Json();
  const bool disabled = entry.is_object() && entry.value("adminStatus", Json()) == "off";
  const bool flow = entry.is_object() && entry.value("adminFlowCtrl", Json()) == "enable";
  Json form{{"JUMP", "save/ethernet_port_cfg.asp"},
            {"port", at.localPort + 1},
            {"auto", 1},
            {"speed", 2},
            {"duplex", 1},
            {"portLinkEnable", disabled ? 0 : 1},
            {"portSpeedDuplex", 0},
            {"portCtlEnable", flow ? 1 : 0},
            {"description", name}};
  const HttpBody body(form);
  const QString operation = QStringLiteral("updatePortName");
  const QString path = QStringLiteral("/goform/setPortCfg");
  const bool ok = co_await formPost(operation, address, path, body);
  co_return ok;
}

QCoro::Task<bool> Device::createVlan(QList<int> vlanIds, QString switchIp) {
  const QString address = switchIp.isEmpty() ? normalizeSwitchIp(item.ipaddr) : normalizeSwitchIp(switchIp);
  if (isDemo(address) || !settingsLoaded) co_return true;
  QList<int> ids{1};
  for (const int v : vlanIds)
    if (!ids.contains(v)) ids << v;
  std::sort(ids.begin(), ids.end());
  const QString body = QStringLiteral("JUMP=save%2Fethernet_vlan_basic.asp&operate=1&vlanId=") + joinIds(ids, QStringLiteral("%2C")) +
                       QStringLiteral("&state=1");
  const HttpBody payload(body);
  const QString operation = QStringLiteral("createVlan");
  const QString path = QStringLiteral("/goform/setVlanCfg");
  const bool ok = co_await formPost(operation, address, path, payload);
  if (ok) debugLog(QStringLiteral("createVlan success: ") + joinIds(ids, QStringLiteral(",")) + QStringLiteral(" on ") + address);
  co_return ok;
}

QCoro::Task<bool> Device::sendRouting(std::map<int, int> routes) {
  try {
    std::vector<int> order;
    std::map<int, std::vector<std::pair<int, int>>> groups;
    for (const auto& [output, input] : routes) {
      const std::string key = std::to_string(output);
      if (!ports().contains(key) || !ports()[key].is_object()) continue;
      const std::optional<int> id = switchIdFrom(ports()[key].value("switchId", Json()));
      if (!id) continue;
      if (!groups.count(*id)) order.push_back(*id);
      groups[*id].push_back({output, input});
    }
    const bool demo = isDemo(item.ipaddr);
    for (const auto& [output, input] : routes) {
      const std::string inKey = std::to_string(input);
      const std::string outKey = std::to_string(output);
      const bool hasInput = ports().contains(inKey) && ports()[inKey].is_object();
      if (!(hasInput && ports()[inKey].contains("vlanId"))) {
        int v = 1;
        if (hasInput) {
          if (const std::optional<int> sid = switchIdFrom(ports()[inKey].value("switchId", Json()))) {
            const Json list = blockPorts(settings().value(std::to_string(*sid), Json::object()), pages::kVlanPortCfg);
            const int local = input - portsBefore(settings(), *sid).value_or(0);
            if (local >= 0 && local < static_cast<int>(list.size()) && list[static_cast<size_t>(local)].is_object())
              v = intOf(list[static_cast<size_t>(local)].value("pvid", Json()), 1);
          }
        }
        if (demo && v <= 1) v = (input + 1) * 10;
        if (hasInput) ports()[inKey]["vlanId"] = v;
      }
      if (ports().contains(outKey) && ports()[outKey].is_object() && ports()[outKey].value("portType", Json()) == "Output")
        ports()[outKey]["input"] = input;
    }
    parseSettings();
    for (const int id : order) {
      Json record;
      for (const Json& sw : settings()["options"]["switches"])
        if (sw.is_object() && switchIdFrom(sw.value("switchId", Json())) == id) {
          record = sw;
          break;
        }
      if (record.is_null()) continue;
      const QString address = normalizeSwitchIp(record.value("ipaddr", Json()));
      if (address.isEmpty() || isDemo(address)) continue;
      for (const auto& [output, input] : groups[id]) {
        // An input without a record is routed on VLAN 1; reading it must not
        // make one.
        const int v = getTransmitterVlanId(input);
        QPointer<Device> self(this);
        const int port = output;
        m_commandQueue.queueCommand(routingKey(id, output), CommandQueue::Action([self, port, v, address] {
                                      return queuedVlanWrite(self, port, v, address);
                                    }));
      }
    }
    updateLists();
    refresh.increment();
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(e.what()));
    co_return false;
  }
  co_return true;
}

bool Device::disconnectOutput(int port) {
  const std::string key = std::to_string(port);
  if (ports().contains(key) && ports()[key].is_object()) ports()[key].erase("input");
  parseSettings();
  updateLists();
  refresh.increment();
  const PortLocation at = getSwitchPortInfo(port);
  if (isDemo(at.switchIp) || isDemo(item.ipaddr)) return true;
  QPointer<Device> self(this);
  const QString address = at.switchIp;
  return m_commandQueue.queueCommand(routingKey(at.switchId, port),
                                     CommandQueue::Action([self, port, address] { return queuedVlanWrite(self, port, 1, address); }));
}

int Device::getTransmitterVlanId(int port) const {
  const std::string key = std::to_string(port);
  if (!ports().contains(key) || !ports()[key].is_object()) return 1;
  return intOf(ports()[key].value("vlanId", Json()), 1);
}

QCoro::Task<Json> Device::setPortMode(QString descp, int port, QString portType) {
  const PortLocation at = getSwitchPortInfo(port);
  const std::string key = std::to_string(port);
  Json rec = ports().contains(key) && ports()[key].is_object() ? ports()[key] : Json::object();
  rec["portIndex"] = port;
  rec["descp"] = descp;
  rec["switchId"] = at.switchId;
  const bool demoSwitch = isDemo(at.switchIp);
  if (portType == QLatin1String("Input")) {
    rec["portType"] = std::string("Input");
    rec["portMode"] = 2;
    ports()[key] = rec;
    outputVlanIds.erase(port);
    if (!demoSwitch) {
      const Json list = blockPorts(switchSettingsFor(at.switchId), pages::kVlanPortCfg);
      int v = 1;
      if (at.localPort >= 0 && at.localPort < static_cast<int>(list.size())) {
        const Json& e = list[static_cast<size_t>(at.localPort)];
        v = e.is_object() && e.contains("pvid") ? intOf(e["pvid"], 1)
                                                : parseVlanString(e.is_object() && e.contains("adminVlans") ? jsonValueText(e["adminVlans"]) : QStringLiteral("1UP")).vlanId;
      }
      const QList<int> none;
      const QList<int> untagged{v};
      co_await updatePortVlanCfg(port, 2, v, at.switchIp, none, untagged);
    }
  } else if (portType == QLatin1String("Output")) {
    rec["portType"] = std::string("Output");
    rec["portMode"] = 0;
    rec["input"] = Json();
    ports()[key] = rec;
    const int v = getTransmitterVlanId(port);
    outputVlanIds[port] = v;
    if (!demoSwitch) {
      const QList<int> none;
      const QList<int> untagged{v};
      co_await updatePortVlanCfg(port, 0, v, at.switchIp, none, untagged);
    }
  } else if (portType == QLatin1String("Switch") || portType == QLatin1String("Mgmt")) {
    rec["portType"] = std::string("Switch");
    rec["portMode"] = 1;
    ports()[key] = rec;
    outputVlanIds.erase(port);
    if (!demoSwitch) {
      const QList<int> none;
      const QList<int> untagged{1};
      co_await updatePortVlanCfg(port, 1, 1, at.switchIp, none, untagged);
    }
  }
  parseSettings();
  updateLists();
  refresh.increment();
  co_return Json(ports());
}

void Device::patchPortEntry(const std::string& portKey, const Json& patch) {
  Json& slot = ports()[portKey];
  if (!slot.is_object()) {
    slot = patch;
    return;
  }
  for (const auto& [k, v] : patch.items()) slot[k] = v;
}

void Device::patchInputVlanInSettings(int port, int vlanId, std::optional<int> switchId) {
  Json& data = switchId ? switchSettingsFor(*switchId) : settings();
  Json& list = ensureEndpointPortsList(data, pages::kVlanPortCfg);
  const int local = switchId ? port - portsBefore(settings(), *switchId).value_or(0) : port;
  if (local < 0) return;
  while (static_cast<int>(list.size()) <= local) list.push_back(vlanFiller());
  Json& e = list[static_cast<size_t>(local)];
  const QString token = formatVlanString(vlanId);
  if (e.is_object()) {
    e["pvid"] = vlanId;
    e["untaggedVlans"] = Json{vlanId};
    e["adminVlans"] = token;
    e["operVlans"] = token;
  } else {
    e = Json{{"mode", 2}, {"pvid", vlanId}, {"tagAll", false}, {"taggedVlans", Json::array()},
             {"untaggedVlans", Json{vlanId}}, {"adminVlans", token}, {"operVlans", token}};
  }
  patchPortEntry(std::to_string(port), Json{{"vlanId", vlanId}});
}

void Device::patchPortDescpInSettings(int port, const QString& descp, std::optional<int> switchId) {
  Json& data = switchId ? switchSettingsFor(*switchId) : settings();
  Json& list = ensureEndpointPortsList(data, pages::kPortCfg);
  const int local = switchId ? port - portsBefore(settings(), *switchId).value_or(0) : port;
  if (local < 0) return;
  while (static_cast<int>(list.size()) <= local) list.push_back(portFiller());
  Json& e = list[static_cast<size_t>(local)];
  if (!e.is_object()) e = portFiller();
  e["descp"] = descp;
  patchPortEntry(std::to_string(port), Json{{"descp", descp}});
}

QString Device::getPortName(const Json& rec) const {
  const int n = rec.is_object() ? intOf(rec.value("portIndex", Json()), -1) : -1;
  const std::optional<int> found = rec.is_object() ? switchIdFrom(rec.value("switchId", Json())) : std::nullopt;
  const bool hasSwitch = found.has_value();
  const int switchId = found.value_or(0);
  int number = n + 1;
  if (hasSwitch && n >= 0) number = n + 1 - portsBefore(settings(), switchId).value_or(0);
  const Json options = settings().contains("options") ? settings()["options"] : Json::object();
  const bool showIds = hasSwitch && options.is_object() && options.value("showSwitchId", Json(false)) == true;
  const QString descp = rec.is_object() && rec.contains("descp") ? jsonValueText(rec["descp"]) : QString();
  const QString prefix = showIds ? QStringLiteral("S%1|").arg(switchId) : QString();
  return prefix + (descp.isEmpty() ? QStringLiteral("P%1").arg(number) : descp);
}

QStringList Device::parseConnectedPorts(int port) const {
  QStringList out;
  const std::string key = std::to_string(port);
  if (!ports().contains(key) || !ports()[key].is_object()) return out;
  const Json& rec = ports()[key];
  if (rec.value("portType", Json()) == "Input") {
    for (const auto& [k, other] : ports().items())
      if (other.is_object() && other.value("portType", Json()) == "Output" && other.value("input", Json()) == port)
        out << getPortName(other);
  } else if (rec.value("portType", Json()) == "Output" && rec.contains("input") && rec["input"].is_number_integer()) {
    const std::string in = std::to_string(rec["input"].get<int>());
    if (ports().contains(in)) out << getPortName(ports()[in]);
  }
  return out;
}

}  // namespace brelo::kx270
