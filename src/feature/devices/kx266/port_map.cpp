// The fabric's port map: the four role groups built from the switches' raw
// port lists, written back into them, and the routing by PVID.
#include <algorithm>

#include "common/debug_log.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/protocol.h"

namespace brelo::kx266 {

namespace port_map_detail {

QString modeOf(const Json& value) {
  if (!value.is_string()) return {};
  return value.get<QString>().trimmed().toLower();
}

const char* roleKeyOf(const char* group) {
  if (group == kGroupInputs) return "inputIndex";
  if (group == kGroupOutputs) return "outputIndex";
  if (group == kGroupTrunk) return "trunkIndex";
  return "switchIndex";
}

const char* groupOf(const QString& mode, const std::optional<int>& pvid) {
  if (mode == QLatin1String("hybrid")) return kGroupOutputs;
  if (mode == QLatin1String("trunk")) return kGroupTrunk;
  if (mode == QLatin1String("access") && pvid && *pvid != 1) return kGroupInputs;
  return kGroupSwitch;
}

std::optional<int> intField(const Json& entry, const char* key) {
  if (!entry.is_object() || !entry.contains(key)) return std::nullopt;
  return asInt(entry[key]);
}

// The "show" of the same port in the previous map; true when none is known.
bool previousShow(const Json& previous, int switchId, int portNumber) {
  for (const char* group : kGroups) {
    if (!previous.is_object() || !previous.contains(group) || !previous[group].is_object()) continue;
    for (const auto& [key, entry] : previous[group].items()) {
      if (intField(entry, "switchId") != std::optional<int>(switchId) || intField(entry, "portNumber") != std::optional<int>(portNumber))
        continue;
      const auto show = entry.find("show");
      return show != entry.end() && show->is_boolean() ? show->get<bool>() : true;
    }
  }
  return true;
}

QString labelOf(const Json& port, const char* fallback, const char* indexKey) {
  const QString alias = port.contains("portAlias") && port["portAlias"].is_string() ? port["portAlias"].get<QString>() : QString();
  if (!alias.isEmpty()) return alias;
  return QString::fromLatin1(fallback) + QString::number(intField(port, indexKey).value_or(0));
}

bool shown(const Json& port) {
  const auto show = port.find("show");
  return show == port.end() || !show->is_boolean() || show->get<bool>();
}

}  // namespace port_map_detail
using namespace port_map_detail;

Json Device::parsePorts(const Json& source) {
  const Json previous = ports();
  Json groups = Json::object();
  for (const char* group : kGroups) groups[group] = Json::object();
  std::map<std::string, int> counters;
  Json& s = settings();
  // The raw lists are sorted in place, so read from our own settings.
  Json working = &source == &s ? Json() : source;
  Json& from = &source == &s ? s : working;
  for (auto it = from.begin(); from.is_object() && it != from.end(); ++it) {
    Json& entry = it.value();
    if (!entry.is_object() || !entry.contains(kPortsPath) || !entry[kPortsPath].is_object() || !entry[kPortsPath].contains("ports") ||
        !entry[kPortsPath]["ports"].is_array())
      continue;
    bool okKey = false;
    const int switchId = QString::fromStdString(it.key()).toInt(&okKey);
    if (!okKey) {
      debugLog(QStringLiteral("Skipping invalid switch key: ") + QString::fromStdString(it.key()));
      continue;
    }
    Json& list = entry[kPortsPath]["ports"];
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      return intField(a, "portNumber").value_or(0) < intField(b, "portNumber").value_or(0);
    });
    for (const Json& element : list) {
      if (!element.is_object()) continue;
      Json port = element;
      const std::optional<int> number = intField(port, "portNumber");
      if (!number) continue;
      port["portNumber"] = *number;
      const std::optional<int> pvid = intField(port, "pvid");
      if (pvid) port["pvid"] = *pvid;
      const QString mode = port.contains("mode") ? modeOf(port["mode"]) : QString();
      if (!mode.isEmpty()) port["mode"] = mode;
      const char* group = groupOf(mode, pvid);
      const int index = counters[group] == 0 ? 1 : counters[group];
      counters[group] = index + 1;
      port[roleKeyOf(group)] = index;
      if (group == kGroupOutputs) port["input"] = pvid ? Json(*pvid) : Json();
      port["switchId"] = switchId;
      port["show"] = previousShow(previous, switchId, *number);
      groups[group][std::to_string(index)] = std::move(port);
    }
  }
  if (!ports().is_object()) ports() = Json::object();
  for (const char* group : kGroups) ports()[group] = std::move(groups[group]);
  return ports();
}

Json& Device::parseSettings(const Json& portMap) {
  Json& s = settings();
  for (auto it = s.begin(); it != s.end(); ++it) {
    Json& entry = it.value();
    if (!entry.is_object() || !entry.contains(kPortsPath)) continue;
    const QString key = QString::fromStdString(it.key());
    bool okKey = false;
    const int switchId = key.toInt(&okKey);
    if (!okKey) {
      debugLog(QStringLiteral("Error: Invalid switch key '%1' in settings. Skipping.").arg(key));
      continue;
    }
    Json target = Json::array();
    Json& pathEntry = entry[kPortsPath];
    if (pathEntry.is_object() && pathEntry.contains("ports") && pathEntry["ports"].is_array()) {
      for (const Json& element : pathEntry["ports"]) {
        if (element.is_object()) {
          target.push_back(objectMapFrom(element));
        } else {
          debugLog(QStringLiteral("Warning: Unexpected item type in targetPortListRaw for switch %1: %2")
                       .arg(key, QString::fromStdString(element.dump())));
          target.push_back(Json::object());
        }
      }
    } else {
      debugLog(QStringLiteral("Warning: Could not find '%1'['ports'] in settings for switch %2. Creating empty list.")
                   .arg(QLatin1String(kPortsPath), key));
      pathEntry = Json{{"ports", Json::array()}};
    }
    std::vector<std::pair<int, Json>> current;
    for (const char* group : kGroups) {
      if (!portMap.is_object() || !portMap.contains(group) || !portMap[group].is_object()) continue;
      for (const auto& [k, port] : portMap[group].items()) {
        if (!port.is_object() || intField(port, "switchId") != std::optional<int>(switchId)) continue;
        const std::optional<int> number = intField(port, "portNumber");
        if (!number) continue;
        auto found = std::find_if(current.begin(), current.end(), [&](const auto& c) { return c.first == *number; });
        if (found != current.end()) found->second = port;
        else current.emplace_back(*number, port);
      }
    }
    for (const auto& [number, port] : current) {
      auto element = std::find_if(target.begin(), target.end(), [&, number = number](const Json& e) { return intField(e, "portNumber") == std::optional<int>(number); });
      if (element != target.end()) {
        for (const char* field : {"portAlias", "mode", "pvid", "jumboFrameSize"})
          if (port.contains(field) && !port[field].is_null()) (*element)[field] = port[field];
        if (port.contains("taggedVlanIds") && port["taggedVlanIds"].is_array()) {
          Json tagged = Json::array();
          for (const Json& v : port["taggedVlanIds"]) tagged.push_back(asInt(v).value_or(0));
          (*element)["taggedVlanIds"] = tagged;
        } else if (!element->contains("taggedVlanIds") || !(*element)["taggedVlanIds"].is_array()) {
          (*element)["taggedVlanIds"] = Json::array();
        }
        continue;
      }
      debugLog(QStringLiteral("Warning: PortNumber %1 not found in targetPortList on switch %2. Adding new entry.").arg(number).arg(key));
      auto valueOr = [&port = port](const char* field, Json fallback) { return port.contains(field) && !port[field].is_null() ? port[field] : fallback; };
      target.push_back(Json{{"portNumber", valueOr("portNumber", number)},
                            {"portAlias", valueOr("portAlias", "Port " + std::to_string(number))},
                            {"mode", valueOr("mode", "access")},
                            {"pvid", valueOr("pvid", 1)},
                            {"jumboFrameSize", valueOr("jumboFrameSize", 9000)},
                            {"taggedVlanIds", valueOr("taggedVlanIds", Json::array())}});
    }
    std::stable_sort(target.begin(), target.end(), [](const Json& a, const Json& b) {
      return intField(a, "portNumber").value_or(-1) < intField(b, "portNumber").value_or(-1);
    });
    if (pathEntry.is_object()) {
      pathEntry["ports"] = std::move(target);
      debugLog(QStringLiteral("Updated ports for switch %1").arg(key));
    } else {
      debugLog(QStringLiteral("Error: Structure for '%1' is not a map for switch %2.").arg(QLatin1String(kPortsPath), key));
    }
  }
  return s;
}

Json* Device::findPort(const char* group, const char* key, int value) {
  Json& map = ports();
  if (!map.is_object() || !map.contains(group) || !map[group].is_object()) return nullptr;
  for (auto& [k, entry] : map[group].items())
    if (intField(entry, key) == std::optional<int>(value)) return &entry;
  return nullptr;
}

QString Device::switchIpForId(int switchId) const {
  const Json& s = settings();
  if (!s.contains("options") || !s["options"].is_object() || !s["options"].contains("switches") || !s["options"]["switches"].is_array())
    return {};
  for (const Json& entry : s["options"]["switches"]) {
    if (intField(entry, "switchId") != std::optional<int>(switchId)) continue;
    if (!entry.contains("ipaddr")) return {};
    const Json& ip = entry["ipaddr"];
    return ip.is_string() ? ip.get<QString>() : QString();
  }
  return {};
}

QString Device::switchIpForPort(const Json& port) const {
  const std::optional<int> id = intField(port, "switchId");
  return id ? switchIpForId(*id) : QString();
}

bool Device::writeRawPortFields(int switchId, int portNumber, const Json& fields) {
  const std::string key = std::to_string(switchId);
  if (!hasPortList(key)) return false;
  for (Json& element : settings()[key][kPortsPath]["ports"]) {
    if (intField(element, "portNumber") != std::optional<int>(portNumber)) continue;
    for (const auto& [k, v] : fields.items()) element[k] = v;
    return true;
  }
  return false;
}

void Device::applyOutputRoute(Json& output, int vlan) {
  output["pvid"] = vlan;
  output["input"] = vlan;
  const std::optional<int> id = intField(output, "switchId");
  const std::optional<int> number = intField(output, "portNumber");
  if (id && number) writeRawPortFields(*id, *number, Json{{"pvid", vlan}});
}

std::optional<int> Device::routedInputIndex(const Json& output) const {
  std::optional<int> vlan = intField(output, "input");
  if (!vlan) vlan = intField(output, "pvid");
  if (!vlan || *vlan == 1) return std::nullopt;
  const Json& map = ports();
  if (!map.contains(kGroupInputs) || !map[kGroupInputs].is_object()) return std::nullopt;
  const std::optional<int> ownSwitch = intField(output, "switchId");
  std::optional<int> anywhere;
  for (const auto& [k, input] : map[kGroupInputs].items()) {
    if (!input.is_object() || !shown(input) || intField(input, "pvid") != vlan) continue;
    const std::optional<int> index = intField(input, "inputIndex");
    if (intField(input, "switchId") == ownSwitch) return index;
    if (!anywhere) anywhere = index;
  }
  return anywhere;
}

QStringList Device::parseConnectedPorts(const Json& port, const Device& device) const {
  if (!port.is_object()) return {};
  const Json& map = device.ports();
  std::vector<const Json*> inputs;
  std::vector<const Json*> outputs;
  for (const auto& [group, list] : {std::pair{kGroupInputs, &inputs}, std::pair{kGroupOutputs, &outputs}}) {
    if (!map.contains(group) || !map[group].is_object()) continue;
    for (const auto& [k, entry] : map[group].items())
      if (entry.is_object() && shown(entry)) list->push_back(&entry);
  }
  const std::optional<int> number = intField(port, "portNumber");
  const std::optional<int> switchId = intField(port, "switchId");
  auto same = [&](const Json* e) { return intField(*e, "portNumber") == number && intField(*e, "switchId") == switchId; };
  if (std::any_of(inputs.begin(), inputs.end(), same)) {
    QStringList out;
    const std::optional<int> pvid = intField(port, "pvid");
    for (const Json* o : outputs)
      if (pvid && intField(*o, "input") == pvid) out << labelOf(*o, "Output", "outputIndex");
    return out;
  }
  if (std::any_of(outputs.begin(), outputs.end(), same)) {
    const std::optional<int> vlan = intField(port, "input");
    if (!vlan) return {};
    for (const Json* i : inputs)
      if (intField(*i, "pvid") == vlan) return {labelOf(*i, "Input", "inputIndex")};
    return {};
  }
  return {};
}

}  // namespace brelo::kx266
