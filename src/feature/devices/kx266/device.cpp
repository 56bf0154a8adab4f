#include "feature/devices/kx266/device.h"

#include <algorithm>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "feature/devices/kx266/protocol.h"
#include "services/shared_http_service.h"

namespace brelo::kx266 {

namespace device_detail {

constexpr int kJumboFrame = 9000;

Json managementVlan() {
  return Json{{"vlanId", 1}, {"vlanAlias", "Management"}, {"untaggedMembers", Json::array()}, {"taggedMembers", Json::array()}};
}

Json port(int number, const char* mode, int pvid, const QString& alias) {
  return Json{{"portNumber", number}, {"portAlias", alias}, {"mode", mode},
              {"pvid", pvid},        {"jumboFrameSize", kJumboFrame}, {"taggedVlanIds", Json::array()}};
}

// The constructor's sample of a 24-port switch.
Json sampleSwitch() {
  Json ports = Json::array();
  for (int p = 1; p <= 11; ++p) ports.push_back(port(p, "access", p + 1, QStringLiteral("Input%1").arg(p)));
  for (int p = 12; p <= 22; ++p) ports.push_back(port(p, "hybrid", p - 10, QStringLiteral("Output%1").arg(p - 11)));
  for (int p = 23; p <= 24; ++p) ports.push_back(port(p, "access", 1, QStringLiteral("Management%1").arg(p - 22)));
  Json poe = Json::array();
  Json flow = Json::array();
  for (int p = 1; p <= 24; ++p) {
    const QString alias = ports[static_cast<size_t>(p - 1)]["portAlias"].get<QString>();
    poe.push_back(Json{{"portNumber", p}, {"portAlias", alias}, {"currentWatts", 5.0 + (p - 1)}, {"maxWatts", 30.0}, {"enabled", true}});
    flow.push_back(Json{{"portNumber", p}, {"portAlias", alias}, {"currentTxKbps", 100.0 + 10.0 * (p - 1)},
                        {"currentRxKbps", 150.0 + 10.0 * (p - 1)}});
  }
  return Json{{kPortsPath, Json{{"ports", ports}}},
              {kVlanPath, Json{{"vlans", Json::array({managementVlan()})}}},
              {kPoePath, Json{{"poe", poe}}},
              {kFlowPath, Json{{"flow", flow}}}};
}

bool isDemoAddress(const QString& address) { return address == QLatin1String(net::kDemoAddress); }

QString textOf(const Json& value) {
  if (value.is_string()) return value.get<QString>();
  if (value.is_number_integer()) return QString::number(value.get<long long>());
  return {};
}

}  // namespace device_detail
using namespace device_detail;

const QList<FabricSwitchModel>& fabricSwitchModels() {
  static const QList<FabricSwitchModel> models{{QString::fromLatin1(kModel24), QStringLiteral("627"), 28},
                                               {QString::fromLatin1(kModel48), QStringLiteral("266"), 52}};
  return models;
}

Device::Device() : commandTemplates(kx266::commandTemplates()) {
  presetCount = 9;
  const Json first{{"switchId", 1}, {"ipaddr", net::kDemoAddress}, {"alias", "Switch1"}, {"model", kModel24}, {"kxId", "627"}, {"portCount", 28}};
  settings() = Json{{"options",
                     Json{{"showAll", false},
                          {"filterMode", "All"},
                          {"filterInputs", Json::array()},
                          {"filterOutputs", Json::array()},
                          {"filterSwitch", Json::array()},
                          {"filterTrunk", Json::array()},
                          {"privilege", "user"},
                          {"switchCount", 1},
                          {"switches", Json::array({first})}}},
                    {"1", sampleSwitch()}};
  Json presets = Json::object();
  for (int k = 1; k <= 8; ++k) presets[std::to_string(k)] = Json{{"val", k}, {"name", "Preset" + std::to_string(k)}, {"data", Json::object()}};
  presets["9"] = Json{{"val", 9}, {"name", "Current"}, {"data", Json::object()}};
  modes() = presets;
  ports() = Json{{kGroupInputs, Json::object()}, {kGroupOutputs, Json::object()}, {kGroupSwitch, Json::object()}};
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  co_return ConnResult::success;
}

bool Device::isDemoMode() const { return isDemoAddress(item.ipaddr); }

FabricSwitchModel Device::resolveFabricSwitchModel(const QString& name) {
  const QString wanted = name.trimmed().toUpper();
  if (!wanted.isEmpty())
    for (const FabricSwitchModel& m : fabricSwitchModels())
      if (m.model.toUpper() == wanted) return m;
  if (wanted.contains(QLatin1String("TRVA48")) || wanted.contains(QLatin1String("TRV48"))) return fabricSwitchModels()[1];
  return fabricSwitchModels()[0];
}

QString Device::defaultModelForKxId(const QString& kxId) {
  return QString::fromLatin1(kxId == QLatin1String("266") ? kModel48 : kModel24);
}

QStringList Device::switchModels() const {
  QStringList out;
  for (const FabricSwitchModel& m : fabricSwitchModels()) out << m.model;
  return out;
}

std::optional<Json> Device::primarySwitch(const Json& switches) {
  std::optional<Json> best;
  int bestId = 0;
  if (!switches.is_array()) return best;
  for (const Json& entry : switches) {
    if (!entry.is_object()) continue;
    const int id = entry.contains("switchId") ? asInt(entry["switchId"]).value_or(0) : 0;
    if (!best || id < bestId) {
      best = entry;
      bestId = id;
    }
  }
  return best;
}

int Device::portCountOf(const Json& entry) {
  if (entry.is_object() && entry.contains("portCount"))
    if (const std::optional<int> n = asInt(entry["portCount"])) return *n;
  const QString model = entry.is_object() && entry.contains("model") ? textOf(entry["model"]) : QString();
  return resolveFabricSwitchModel(model).portCount;
}

bool Device::hasPortList(const std::string& key) const {
  const Json& s = settings();
  const auto entry = s.find(key);
  if (entry == s.end() || !entry->is_object()) return false;
  const auto path = entry->find(kPortsPath);
  return path != entry->end() && path->is_object() && path->contains("ports") && (*path)["ports"].is_array();
}

void Device::ensureSwitchSettings(const QString& ip, int portCount, int switchId, bool forceDemo) {
  const std::string key = std::to_string(switchId);
  const bool demo = forceDemo || isDemoMode() || ip.isEmpty() || isDemoAddress(ip);
  if (hasPortList(key)) {
    if (demo && static_cast<int>(settings()[key][kPortsPath]["ports"].size()) != portCount)
      settings()[key] = buildDemoSwitchSettings(portCount, switchId);
    return;
  }
  settings()[key] = demo ? buildDemoSwitchSettings(portCount, switchId)
                         : Json{{kPortsPath, Json{{"ports", Json::array()}}}, {kVlanPath, Json{{"vlans", Json::array()}}}};
}

Json Device::buildDemoSwitchSettings(int portCount, int switchId) {
  const int n = std::max(0, (portCount - 4) / 2);
  const int base = 100 * (switchId - 1);
  Json list = Json::array();
  for (int k = 1; k <= n; ++k) list.push_back(port(k, "access", base + k + 1, QString()));
  for (int k = 1; k <= n; ++k) list.push_back(port(n + k, "hybrid", base + k + 1, QString()));
  for (int p = portCount - 3; p <= portCount; ++p)
    if (p >= 1) list.push_back(port(p, "access", 1, QString()));
  return Json{{kPortsPath, Json{{"ports", list}}}, {kVlanPath, Json{{"vlans", Json::array({managementVlan()})}}}};
}

void Device::persistLocalState() {
  item.savemodelist = jsonEncode(settings());
  item.portnamelist = jsonEncode(ports());
  item.modenamelist = jsonEncode(modes());
}

void Device::migratePersistedLists() {
  if (!item.savemodelist.isEmpty() || item.portnamelist.isEmpty()) return;
  try {
    const Json decoded = jsonDecode(item.portnamelist);
    if (decoded.is_object() && decoded.contains("options") && !decoded.contains(kGroupInputs)) {
      settings() = decoded;
      item.savemodelist = item.portnamelist;
      item.portnamelist.clear();
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("_migratePersistedLists: ") + QString::fromUtf8(e.what()));
  }
}

void Device::loadRecordState() {
  auto decoded = [](const QString& text) -> Json {
    if (text.isEmpty()) return Json();
    try {
      return jsonDecode(text);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("KX266 record: ") + QString::fromUtf8(e.what()));
      return Json();
    }
  };
  const Json storedPorts = decoded(item.portnamelist);
  if (storedPorts.is_object() && storedPorts.contains(kGroupInputs) && storedPorts.contains(kGroupOutputs)) ports() = storedPorts;
  const Json storedModes = decoded(item.modenamelist);
  if (storedModes.is_object() && !storedModes.empty()) modes() = storedModes;
  const Json storedSettings = decoded(item.savemodelist);
  if (storedSettings.is_object() && !storedSettings.contains(kGroupInputs) && !storedSettings.contains(kGroupOutputs))
    settings() = storedSettings;
}

void Device::init() {
  const bool neverStored = item.savemodelist.isEmpty();
  migratePersistedLists();
  Json& options = settings()["options"];
  if (!options.is_object()) options = Json::object();
  if (!options.contains("switches") || !options["switches"].is_array()) options["switches"] = Json::array();
  Json& switches = options["switches"];
  if (!switches.empty()) {
    // The primary switch: the map entry with the smallest id.
    int at = -1;
    int bestId = 0;
    for (int i = 0; i < static_cast<int>(switches.size()); ++i) {
      const Json& e = switches[static_cast<size_t>(i)];
      if (!e.is_object()) continue;
      const int id = e.contains("switchId") ? asInt(e["switchId"]).value_or(0) : 0;
      if (at < 0 || id < bestId) {
        at = i;
        bestId = id;
      }
    }
    if (at >= 0) {
      Json& primary = switches[static_cast<size_t>(at)];
      if (neverStored || !primary.contains("model")) primary["model"] = defaultModelForKxId(item.kxId);
      const QString ip = primary.contains("ipaddr") ? textOf(primary["ipaddr"]) : QString();
      if (ip.isEmpty() || isDemoAddress(ip)) primary["ipaddr"] = item.ipaddr;
      const FabricSwitchModel model = resolveFabricSwitchModel(textOf(primary["model"]));
      primary["model"] = model.model;
      primary["kxId"] = model.kxId;
      primary["portCount"] = model.portCount;
    }
  }
  const Json list = switches;
  for (const Json& entry : list) {
    if (!entry.is_object() || !entry.contains("switchId")) continue;
    const std::optional<int> id = asInt(entry["switchId"]);
    if (!id) continue;
    const QString ip = entry.contains("ipaddr") ? textOf(entry["ipaddr"]) : item.ipaddr;
    const int count = portCountOf(entry);
    if (isDemoMode()) {
      ensureSwitchSettings(ip, count, *id, true);
      continue;
    }
    const std::string key = std::to_string(*id);
    // The constructor's 24-port sample is not a switch of this list.
    if (hasPortList(key) && settings()[key][kPortsPath]["ports"].size() == 24 && count != 24) settings().erase(key);
    ensureSwitchSettings(ip, count, *id);
  }
  parsePorts(settings());
  if (isDemoMode()) parseSettings(ports());
  refresh.setValue(0);
}

QCoro::Task<bool> Device::sendCommand(QString name, QVariantList arguments) {
  debugLog(QStringLiteral("sendCommand: %1, %2").arg(name, item.ipaddr));
  if (!commandTemplates.contains(name.toStdString())) {
    debugLog(QStringLiteral("Unknown command: ") + name);
    co_return false;
  }
  if (!arguments.isEmpty()) {
    const QString address = arguments[0].toString();
    if (address.isEmpty()) co_return false;
    if (isDemoAddress(address)) co_return true;
  }
  QString error;
  bool ok = false;
  try {
    const QString url = formatString(commandTemplates[name.toStdString()]["templateString"].get<QString>(), arguments);
    debugLog(QStringLiteral("Formatted URL: ") + url);
    const HttpResponse response = co_await SharedHttpService::get(url);
    if (response.statusCode == 200) {
      debugLog(QStringLiteral("Command sent successfully: ") + url);
      ok = true;
    } else {
      debugLog(QStringLiteral("Failed to send command: %1").arg(response.statusCode));
    }
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!error.isEmpty()) debugLog(QStringLiteral("Error sending command: ") + error);
  co_return ok;
}

}  // namespace brelo::kx266
