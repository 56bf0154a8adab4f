// KX-734 writes: routes through the keyed command queue, port mode, name and
// VLAN writes, the configuration save, reboot, the port-name read and the
// local patches that keep the cached replies in step with a change.
#include <optional>
#include <set>

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include "common/address_markers.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/parser.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "services/shared_http_service.h"

namespace brelo::kx734 {

namespace writes_detail {

using multi_switch::lenientInt;
using multi_switch::usableSwitchAddress;

QString dummy() { return QString::number(QDateTime::currentMSecsSinceEpoch()); }

// Values typed by users or read from a switch go into the form texts encoded.
QString formValue(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The form text as the only member name of a JSON object.
QByteArray jsonWrapper(const QString& form) {
  Json wrapped = Json::object();
  wrapped[form.toStdString()] = Json::object();
  return QByteArray::fromStdString(jsonEncodeUtf8(wrapped));
}

QCoro::Task<int> postStatus(QString url, QByteArray body, QString contentType) {
  HttpOptions options;
  options.contentType = contentType;
  const HttpBody payload(body);
  const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
  co_return response.statusCode;
}

// The post's status; none when it raised, logged as "<what> error: ...".
QCoro::Task<std::optional<int>> postStatusLogged(QString url, QByteArray body, QString contentType, QString what) {
  int status = 0;
  QString error;
  try {
    status = co_await postStatus(url, body, contentType);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) {
    debugLog(what + QStringLiteral(" error: ") + error);
    co_return std::nullopt;
  }
  co_return status;
}

QString jsonType() { return QString::fromLatin1(SharedHttpService::kJsonContentType); }
QString formType() { return QString::fromLatin1(LocalModelTexts::kFormContentType); }

const Json& cachedPorts(const Json& switchData, const char* path) {
  static const Json empty = Json::array();
  const Json* entry = jsonFindSet(switchData, path);
  const Json* data = entry ? jsonFindSet(*entry, "data") : nullptr;
  const Json* list = data ? jsonFindSet(*data, "ports") : nullptr;
  return list && list->is_array() ? *list : empty;
}

}  // namespace writes_detail
using namespace writes_detail;

Device::PortLocation Device::getSwitchPortInfo(int port) {
  ensureOptionsInitialized();
  PortLocation at;
  at.switchIp = item.ipaddr;
  at.localPort = port;
  const auto record = ports().find(std::to_string(port));
  if (record != ports().end())
    if (const Json* sid = jsonFindSet(*record, "switchId"))
      if (const std::optional<int> id = lenientInt(*sid)) at.switchId = *id;
  const multi_switch::SwitchPlace place =
      multi_switch::findSwitch(multi_switch::switchList(settings()), at.switchId, kDefaultPortCount);
  if (place.found) {
    at.localPort = port - place.offset;
    if (usableSwitchAddress(place.ipaddr)) at.switchIp = place.ipaddr;
  }
  return at;
}

bool Device::sendRouting(const std::vector<std::pair<int, int>>& routes) {
  try {
    const bool demo = isDemoRecord();
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> groups;
    for (const auto& route : routes) {
      const auto out = ports().find(std::to_string(route.first));
      if (out == ports().end()) continue;
      const Json* sid = jsonFindSet(*out, "switchId");
      if (!sid) continue;
      const std::optional<int> id = switchIdFrom(*sid);
      if (!id) throw std::runtime_error("switchId " + sid->dump() + " is not an integer");
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == *id; });
      if (g == groups.end()) {
        groups.push_back({*id, {}});
        g = std::prev(groups.end());
      }
      g->second.push_back(route);
    }
    for (const auto& [output, input] : routes) {
      const std::string inputKey = std::to_string(input);
      const auto in = ports().find(inputKey);
      const Json* own = in != ports().end() ? jsonFindSet(*in, "vlanId") : nullptr;
      if (!own) {
        int vlan = 1;
        if (in != ports().end()) {
          if (const Json* sid = jsonFindSet(*in, "switchId")) {
            const std::optional<int> s = switchIdFrom(*sid);
            if (!s) throw std::runtime_error("switchId " + sid->dump() + " is not an integer");
            const auto data = settings().find(std::to_string(*s));
            if (data != settings().end()) {
              const Json& list = cachedPorts(*data, paths::kVlanMembership);
              const int local = input - offsetOfSwitch(*s);
              if (local >= 0 && local < static_cast<int>(list.size()) && list[local].is_object())
                vlan = vlanOfEntry(list[local]).vlanId;
            }
          }
        }
        if (demo && vlan <= 1) vlan = (input + 1) * 10;
        if (in != ports().end()) {
          Json copy = *in;
          copy["vlanId"] = vlan;
          ports()[inputKey] = std::move(copy);
        }
      } else if (!lenientInt(*own)) {
        throw std::runtime_error("vlanId " + own->dump() + " is not an integer");
      }
      const std::string outputKey = std::to_string(output);
      const auto out = ports().find(outputKey);
      if (out != ports().end() && jsonFindSet(*out, "portType") && jsonValueText((*out)["portType"]) == QLatin1String("Output")) {
        Json copy = *out;
        copy["input"] = input;
        ports()[outputKey] = std::move(copy);
      }
    }
    parseSettings();
    for (const auto& [id, list] : groups) {
      const multi_switch::SwitchPlace place = multi_switch::findSwitch(multi_switch::switchList(settings()), id, kDefaultPortCount);
      if (!place.found || !usableSwitchAddress(place.ipaddr)) continue;
      for (const auto& [output, input] : list) {
        int vlan = 1;
        const auto in = ports().find(std::to_string(input));
        if (in != ports().end())
          if (const Json* v = jsonFindSet(*in, "vlanId")) vlan = lenientInt(*v).value_or(1);
        QPointer<Device> self(this);
        const QString address = place.ipaddr;
        const int port = output;
        CommandQueue::Action action = [self, port, vlan, address]() -> QCoro::Task<bool> {
          if (!self) co_return false;
          const bool ok = co_await self->updatePortVlanMembership(port, vlan, address);
          co_return ok;
        };
        m_commandQueue.queueCommand(routingKey(id, output), action);
      }
    }
    updateLists();
    refresh.increment();
    return true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("sendRouting error: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

bool Device::unrouteOutput(int port) {
  const std::string key = std::to_string(port);
  const auto out = ports().find(key);
  if (out == ports().end() || !out->is_object()) return false;
  Json copy = *out;
  copy.erase("input");
  ports()[key] = std::move(copy);
  parseSettings();
  QPointer<Device> self(this);
  CommandQueue::Action action = [self, port]() -> QCoro::Task<bool> {
    if (!self) co_return false;
    const bool ok = co_await self->updatePortVlanMembership(port, 1);
    co_return ok;
  };
  // Its own key: a route of this output still waiting is not replaced, and
  // both run in the order they were given.
  m_commandQueue.queueCommand(unrouteKey(port), action);
  rebuildPorts(settings());
  updateLists();
  refresh.increment();
  return true;
}

QCoro::Task<bool> Device::updatePortVlanMembership(int port, int vlan, std::optional<QString> switchIp) {
  QString address = switchIp.value_or(item.ipaddr);
  if (address == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  const PortLocation at = getSwitchPortInfo(port);
  if (!switchIp) {
    address = at.switchIp;
    if (address == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  }
  const QString form = QStringLiteral("_ds=1&port=%1&A=").arg(at.localPort) + formatVlanString(vlan) + QStringLiteral("&_de=1");
  const QString url = httpUrl(address, paths::kMembershipEdit);
  const QByteArray body = form.toUtf8();
  const QString type = formType();
  const QString what = QStringLiteral("updatePortVlanMembership");
  const std::optional<int> status = co_await postStatusLogged(url, body, type, what);
  co_return status == 200;
}

QCoro::Task<bool> Device::updatePortMode(int port, int mode, int pvid, QString switchIp) {
  if (switchIp == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  const PortLocation at = getSwitchPortInfo(port);
  const QString form = QStringLiteral("_ds=1&portList=") + multi_switch::gePortName(at.localPort) +
                       QStringLiteral("&mode=%1&pvid=%2&accFrameType=0&ingressFilter=on&_de=1").arg(mode).arg(pvid);
  const QString url = httpUrl(switchIp, paths::kPortModeEdit) + dummy();
  const QByteArray body = jsonWrapper(form);
  const QString type = jsonType();
  const QString what = QStringLiteral("updatePortMode");
  const std::optional<int> status = co_await postStatusLogged(url, body, type, what);
  co_return status == 200;
}

QCoro::Task<Json> Device::setPortMode(QString descp, int port, QString mode) {
  QPointer<Device> self(this);
  const PortLocation at = getSwitchPortInfo(port);
  const QString address = at.switchIp;
  const std::string key = std::to_string(port);
  Json record = ports().contains(key) && ports()[key].is_object() ? ports()[key] : Json::object();
  record["portIndex"] = port;
  record["descp"] = descp;
  record["switchId"] = at.switchId;
  const bool demo = address == QLatin1String(net::kDemoAddress);
  if (mode == QLatin1String("Input")) {
    record["portType"] = "Input";
    record["portMode"] = 0;
    ports()[key] = record;
    outputVlans.erase(port);
    int vlan = 1;
    const auto data = settings().find(std::to_string(at.switchId));
    const Json& list = data != settings().end() ? cachedPorts(*data, paths::kVlanMembership) : Json::array();
    if (at.localPort >= 0 && at.localPort < static_cast<int>(list.size())) vlan = vlanOfEntry(list[at.localPort]).vlanId;
    if (!demo) {
      co_await updatePortMode(port, 0, vlan, address);
      if (!self) co_return Json::object();
    }
  } else if (mode == QLatin1String("Output")) {
    record["portType"] = "Output";
    record["portMode"] = 1;
    record["input"] = Json();
    ports()[key] = record;
    outputVlans[port] = port + 2;
    if (!demo) {
      co_await updatePortVlanMembership(port, port + 2, address);
      if (!self) co_return Json::object();
      co_await updatePortMode(port, 1, port + 2, address);
      if (!self) co_return Json::object();
    }
  } else if (mode == QLatin1String("Switch") || mode == QLatin1String("Mgmt")) {
    record["portType"] = "Switch";
    record["portMode"] = 2;
    ports()[key] = record;
    outputVlans.erase(port);
    if (!demo) {
      co_await updatePortVlanMembership(port, 1, address);
      if (!self) co_return Json::object();
      co_await updatePortMode(port, 2, 1, address);
      if (!self) co_return Json::object();
    }
  } else {
    co_return Json(ports());
  }
  parseSettings();
  updateLists();
  refresh.increment();
  co_return Json(ports());
}

QCoro::Task<bool> Device::updatePortName(int port, QString descp, std::optional<QString> switchIp) {
  QString address = switchIp.value_or(item.ipaddr);
  if (address == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  const PortLocation at = getSwitchPortInfo(port);
  address = switchIp ? *switchIp : at.switchIp;
  if (address == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  QString status = QStringLiteral("on"), speed = QStringLiteral("auto"), duplex = QStringLiteral("auto"),
          flow = QStringLiteral("disable");
  try {
    const auto record = ports().find(std::to_string(port));
    const Json* sid = record != ports().end() ? jsonFindSet(*record, "switchId") : nullptr;
    const Json* data = &settings();
    if (sid) {
      const auto found = settings().find(std::to_string(lenientInt(*sid).value_or(at.switchId)));
      data = found != settings().end() ? &*found : nullptr;
    }
    const Json& list = data ? cachedPorts(*data, paths::kPortPort) : Json::array();
    if (at.localPort >= 0 && at.localPort < static_cast<int>(list.size())) {
      const Json& entry = list[at.localPort];
      if (!entry.is_object()) throw std::runtime_error("the cached port entry is not a map");
      status = adminStatusWord(entry.value("adminStatus", Json()));
      speed = extractPortSetting(entry.value("adminSpeed", Json()), QStringLiteral("auto"));
      duplex = extractPortSetting(entry.value("adminDuplex", Json()), QStringLiteral("auto"));
      flow = extractPortSetting(entry.value("adminFlowCtrl", Json()), QStringLiteral("disable"));
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Could not get current port settings: ") + QString::fromUtf8(e.what()));
    flow = QStringLiteral("disable");
  }
  const QString form = QStringLiteral("_ds=1&portList=") + multi_switch::gePortName(at.localPort) + QStringLiteral("&descp=") +
                       formValue(descp) + QStringLiteral("&adminStatus=") + formValue(status) +
                       QStringLiteral("&adminSpeed=") + formValue(speed) + QStringLiteral("&adminDuplex=") +
                       formValue(duplex) + QStringLiteral("&adminFlowCtrl=") + formValue(flow) + QStringLiteral("&_de=1");
  const QString url = httpUrl(address, paths::kPortEdit) + dummy();
  const QByteArray body = jsonWrapper(form);
  const QString type = jsonType();
  const QString what = QStringLiteral("updatePortName");
  const std::optional<int> code = co_await postStatusLogged(url, body, type, what);
  co_return code == 200;
}

QCoro::Task<bool> Device::createVlan(QList<int> vlans, std::optional<QString> switchIp) {
  const QString address = switchIp.value_or(item.ipaddr);
  if (address == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  std::set<int> ids{1};
  for (int v : vlans) ids.insert(v);
  QStringList parts;
  for (int v : ids) parts << QString::number(v);
  const QString form = QStringLiteral("_ds=1&vlanList=") + parts.join(QStringLiteral("%2C")) + QStringLiteral("&_de=1");
  const QString url = httpUrl(address, paths::kVlanCreate) + dummy();
  const QByteArray body = jsonWrapper(form);
  const QString type = jsonType();
  const QString what = QStringLiteral("createVlan");
  const std::optional<int> code = co_await postStatusLogged(url, body, type, what);
  if (code != 200) co_return false;
  debugLog(QStringLiteral("createVlan success: [") + parts.join(QStringLiteral(", ")) + QStringLiteral("] on ") + address);
  co_return true;
}

QCoro::Task<bool> Device::saveConfiguration() {
  QPointer<Device> self(this);
  bool result = true;
  struct Target {
    QString id;
    QString address;
  };
  std::vector<Target> targets;
  for (const Json& entry : multi_switch::switchList(settings())) {
    if (!entry.is_object()) continue;
    targets.push_back({entry.contains("switchId") ? jsonValueText(entry["switchId"]) : QString(),
                       entry.contains("ipaddr") ? jsonValueText(entry["ipaddr"]) : QString()});
  }
  for (const Target& t : targets) {
    if (!usableSwitchAddress(t.address)) {
      debugLog(QStringLiteral("Skipping save for switch ") + t.id + QStringLiteral(" (demo mode or invalid IP)"));
      continue;
    }
    if (!settingsLoaded) continue;
    debugLog(QStringLiteral("Saving configuration for switch ") + t.id + QStringLiteral(" at ") + t.address);
    int code = 0;
    QString error;
    try {
      code = co_await postStatus(httpUrl(t.address, paths::kSave) + dummy(), QByteArray("{}"), jsonType());
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!self) co_return false;
    if (!error.isEmpty()) {
      debugLog(QStringLiteral("saveConfiguration error for switch ") + t.id + QStringLiteral(": ") + error);
      result = false;
    } else if (code == 200) {
      debugLog(QStringLiteral("Successfully saved configuration for switch ") + t.id);
    } else {
      debugLog(QStringLiteral("Failed to save configuration for switch ") + t.id);
      result = false;
    }
  }
  co_return result;
}

bool Device::reboot() {
  int started = 0;
  int skipped = 0;
  bool failed = false;
  for (const Json& entry : multi_switch::switchList(settings())) {
    if (!entry.is_object()) continue;
    const QString id = entry.contains("switchId") ? jsonValueText(entry["switchId"]) : QString();
    const QString address = entry.contains("ipaddr") ? jsonValueText(entry["ipaddr"]) : QString();
    if (!usableSwitchAddress(address)) {
      debugLog(QStringLiteral("Skipping reboot for switch ") + id + QStringLiteral(" (demo mode or invalid IP)"));
      ++skipped;
      continue;
    }
    debugLog(QStringLiteral("Rebooting switch ") + id + QStringLiteral(" at ") + address);
    const QString url = httpUrl(address, paths::kReboot);
    // Refused before anything is sent: not a reboot that started.
    if (!settingsLoaded || SharedHttpService::isUnusableHost(url)) {
      debugLog(QStringLiteral("Failed to reboot switch ") + id + QStringLiteral(": no request was sent"));
      failed = true;
      continue;
    }
    startDetached(postSetting(QString::fromLatin1(kRebootBody), address, url), QStringLiteral("KX734 reboot"));
    debugLog(QStringLiteral("Reboot command sent to switch ") + id);
    ++started;
  }
  if (failed) return false;
  if (started > 0) return true;
  // A demo device has nothing to send and still acts as rebooted.
  if (isDemoRecord() && skipped > 0) return true;
  debugLog(QStringLiteral("Error during reboot process: no switch to reboot"));
  return false;
}

QCoro::Task<bool> Device::postSetting(QString body, QString switchIp, QString url) {
  debugLog(QStringLiteral("postSetting: ") + body + QStringLiteral(", ") + item.ipaddr);
  if (switchIp == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  const int code = co_await postStatus(url, body.toUtf8(), formType());
  co_return code == 200;
}

QCoro::Task<bool> Device::fetchPortNames() {
  if (isDemoRecord() || !settingsLoaded) co_return true;
  QPointer<Device> self(this);
  bool result = true;
  struct Target {
    std::optional<int> id;
    QString idText;
    QString address;
    int portCount;
  };
  std::vector<Target> targets;
  for (const Json& entry : multi_switch::switchList(settings())) {
    if (!entry.is_object()) continue;
    targets.push_back({switchIdFrom(entry.value("switchId", Json())),
                       entry.contains("switchId") ? jsonValueText(entry["switchId"]) : QString(),
                       entry.contains("ipaddr") ? jsonValueText(entry["ipaddr"]) : QString(),
                       multi_switch::portCountOf(entry, kDefaultPortCount)});
  }
  int offset = 0;
  for (const Target& t : targets) {
    if (!usableSwitchAddress(t.address) || !t.id) {
      offset += t.portCount;
      continue;
    }
    std::optional<HttpResponse> response;
    QString error;
    try {
      const QString url = httpUrl(t.address, paths::kPortNames) + dummy();
      response = co_await SharedHttpService::get(url);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!self) co_return false;
    if (!error.isEmpty()) {
      debugLog(QStringLiteral("fetchPortNames error for switch ") + t.idText + QStringLiteral(": ") + error);
      result = false;
      offset += t.portCount;
      continue;
    }
    if (response->statusCode != 200) {
      result = false;
      offset += t.portCount;
      continue;
    }
    const Json reply = safeJsonDecode(response->text);
    if (!reply.is_object() || !reply.contains("data")) {
      result = false;
      offset += t.portCount;
      continue;
    }
    switchSettingsFor(*t.id)[paths::kPortPort] = reply;
    const Json* data = jsonFindSet(reply, "data");
    const Json* names = data ? jsonFindSet(*data, "ports") : nullptr;
    const int n = names && names->is_array() ? static_cast<int>(names->size()) : 0;
    for (int i = 0; i < n; ++i) {
      const std::string key = std::to_string(offset + i);
      if (!ports().contains(key) || !ports()[key].is_object()) continue;
      const Json* d = jsonFindSet((*names)[i], "descp");
      ports()[key]["descp"] = d ? Json(jsonValueText(*d)) : Json("");
    }
    offset += n;
  }
  rebuildPorts(settings());
  updateLists();
  co_return result;
}

void Device::patchPortEntry(const std::string& key, const Json& patch) {
  Json& entry = ports()[key];
  if (!entry.is_object()) {
    entry = patch;
    return;
  }
  Json copy = entry;
  for (auto it = patch.begin(); it != patch.end(); ++it) copy[it.key()] = it.value();
  entry = std::move(copy);
}

void Device::patchInputVlanInSettings(int port, int vlan, std::optional<int> switchId) {
  const int local = switchId ? port - offsetOfSwitch(*switchId) : port;
  Json& data = switchSettingsFor(switchId);
  Json& list = ensureEndpointPortsList(data, paths::kVlanMembership);
  if (local >= 0) {
    while (static_cast<int>(list.size()) <= local) list.push_back(membershipFiller());
    const QString token = formatVlanString(vlan);
    if (list[local].is_object()) {
      list[local]["adminVlans"] = token;
      list[local]["operVlans"] = token;
    } else {
      list[local] = Json{{"mode", 2}, {"adminVlans", token}, {"operVlans", token}};
    }
  }
  patchPortEntry(std::to_string(port), Json{{"vlanId", vlan}});
}

void Device::patchPortDescpInSettings(int port, const QString& descp, std::optional<int> switchId) {
  const int local = switchId ? port - offsetOfSwitch(*switchId) : port;
  Json& data = switchSettingsFor(switchId);
  Json& list = ensureEndpointPortsList(data, paths::kPortPort);
  if (local >= 0) {
    while (static_cast<int>(list.size()) <= local) list.push_back(portPortFiller());
    if (list[local].is_object()) {
      list[local]["descp"] = descp;
    } else {
      Json entry = portPortFiller();
      entry["descp"] = descp;
      list[local] = std::move(entry);
    }
  }
  patchPortEntry(std::to_string(port), Json{{"descp", descp}});
}

}  // namespace brelo::kx734
