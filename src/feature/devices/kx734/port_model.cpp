// The KX-734 port model: the switches' cached per-port lists to port records
// (roles from the port VLAN mode, routes from VLAN membership) and back.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/parser.h"
#include "feature/devices/local_model/switch_cgi_forms.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx734 {

namespace port_model_detail {

using multi_switch::lenientInt;

const Json& portsOf(const Json& switchData, const char* path) {
  static const Json empty = Json::array();
  if (!switchData.is_object()) return empty;
  const auto entry = switchData.find(path);
  if (entry == switchData.end() || !entry->is_object()) return empty;
  const auto data = entry->find("data");
  if (data == entry->end() || !data->is_object()) return empty;
  const auto list = data->find("ports");
  return list != data->end() && list->is_array() ? *list : empty;
}

// The port count of a switch as the cached lists give it.
int countOf(const Json& m, const Json& l, const Json& entry) {
  if (!m.empty()) return static_cast<int>(m.size());
  if (!l.empty()) return static_cast<int>(l.size());
  return multi_switch::portCountOf(entry, kDefaultPortCount);
}

QString roleOfMode(const Json* mode) {
  const int m = mode ? lenientInt(*mode).value_or(2) : 2;
  if (m == 0) return QStringLiteral("Input");
  if (m == 1) return QStringLiteral("Output");
  return QStringLiteral("Switch");
}

bool isSwitchRole(const Json& record) {
  const Json* type = jsonFindSet(record, "portType");
  if (!type || !type->is_string()) return false;
  const std::string& t = type->get_ref<const std::string&>();
  return t == "Switch" || t == "Mgmt";
}

bool hasType(const Json& record, const char* type) {
  const Json* t = jsonFindSet(record, "portType");
  return t && t->is_string() && t->get_ref<const std::string&>() == type;
}

void replaceWithFillerIfNotMap(Json& entry, const Json& filler) {
  if (!entry.is_object()) entry = filler;
}

Json inputMembershipFiller() { return Json{{"mode", 0}, {"adminVlans", "1UP"}, {"operVlans", "1UP"}}; }

void setToken(Json& entry, int vlan) {
  const QString token = formatVlanString(vlan);
  entry["adminVlans"] = token;
  entry["operVlans"] = token;
}

}  // namespace port_model_detail
using namespace port_model_detail;

Json Device::parsePorts(const Json& source) {
  rebuildPorts(source);
  return ports();
}

void Device::rebuildPorts(const Json& source) {
  Json& own = settings();
  const bool writesCounts = &source == &own;
  struct Remembered {
    Json show, streamUrl, input;
  };
  std::unordered_map<std::string, Remembered> remembered;
  for (auto it = ports().begin(); it != ports().end(); ++it) {
    const Json& r = it.value();
    if (!r.is_object()) continue;
    Remembered m;
    if (const Json* v = jsonFindSet(r, "show")) m.show = *v;
    if (const Json* v = jsonFindSet(r, "streamUrl")) m.streamUrl = *v;
    if (const Json* v = jsonFindSet(r, "input")) m.input = *v;
    remembered.emplace(it.key(), std::move(m));
  }
  const Json* portConfig = nullptr;
  if (const Json* options = jsonFindSet(source, "options")) portConfig = jsonFindSet(*options, "portConfig");

  Json built = Json::object();
  Json::object_t& objects = built.get_ref<Json::object_t&>();
  outputVlans.clear();
  const Json& switches = multi_switch::switchList(source);
  // First inputs by VLAN, for the routes of the second pass.
  std::unordered_map<int, int> inputByVlan;
  struct Span {
    const Json* m;
    int offset;
    int count;
  };
  std::vector<Span> spans;
  int offset = 0;
  for (size_t si = 0; si < switches.size(); ++si) {
    const Json& entry = switches[si];
    if (!entry.is_object()) continue;
    const std::optional<int> id = switchIdFrom(entry.value("switchId", Json()));
    if (!id) continue;
    const auto data = source.find(std::to_string(*id));
    if (data == source.end()) continue;
    const Json& m = portsOf(*data, paths::kVlanMembership);
    const Json& l = portsOf(*data, paths::kPanelInfo);
    const Json& v = portsOf(*data, paths::kVlanPort);
    const Json& p = portsOf(*data, paths::kPortPort);
    const int n = countOf(m, l, entry);
    if (writesCounts) own["options"]["switches"][si]["portCount"] = n;
    for (int i = 0; i < n; ++i) {
      const int g = offset + i;
      const std::string key = std::to_string(g);
      const Json* mode = i < static_cast<int>(v.size()) ? jsonFindSet(v[i], "mode") : nullptr;
      const QString type = i < static_cast<int>(v.size()) ? roleOfMode(mode) : QStringLiteral("Switch");
      Json record = Json::object();
      record["portIndex"] = g;
      record["portType"] = type;
      record["portMode"] = mode ? *mode : Json();
      const Json* descp = i < static_cast<int>(p.size()) ? jsonFindSet(p[i], "descp") : nullptr;
      record["descp"] = descp ? Json(jsonValueText(*descp)) : Json("");
      record["switchId"] = *id;
      const auto known = remembered.find(key);
      if (known != remembered.end() && !known->second.show.is_null()) {
        record["show"] = known->second.show;
      } else if (const Json* config = portConfig ? jsonFindSet(*portConfig, key.c_str()) : nullptr; config && jsonFindSet(*config, "show")) {
        record["show"] = *jsonFindSet(*config, "show");
      } else {
        record["show"] = true;
      }
      if (known != remembered.end() && !known->second.streamUrl.is_null()) record["streamUrl"] = known->second.streamUrl;
      if (type == QLatin1String("Input")) {
        const int vlan = i < static_cast<int>(m.size()) ? vlanOfEntry(m[i]).vlanId : 1;
        record["vlanId"] = vlan;
        inputByVlan.emplace(vlan, g);
      }
      // Keys run 0, 1, ... in order: appended without the map's linear key search.
      objects.emplace_back(key, std::move(record));
    }
    spans.push_back({&m, offset, n});
    offset += n;
  }
  for (const Span& span : spans) {
    for (int i = 0; i < span.count; ++i) {
      const int g = span.offset + i;
      const std::string key = std::to_string(g);
      Json& record = (objects.begin() + g)->second;
      if (!hasType(record, "Output")) continue;
      const int vlan = i < static_cast<int>(span.m->size()) ? vlanOfEntry((*span.m)[i]).vlanId : g + 2;
      outputVlans[g] = vlan;
      std::optional<int> input;
      if (vlan > 1) {
        if (const auto found = inputByVlan.find(vlan); found != inputByVlan.end()) input = found->second;
        if (!input) {
          const auto known = remembered.find(key);
          if (known != remembered.end() && known->second.input.is_number_integer()) {
            const int kept = known->second.input.get<int>();
            if (kept >= 0 && kept < static_cast<int>(objects.size()) &&
                hasType((objects.begin() + kept)->second, "Input"))
              input = kept;
          }
        }
      }
      if (input) record["input"] = *input;
    }
  }
  ports() = std::move(built);
}

void Device::updateLists() {
  // Each list entry with the switch id and port index it is sorted by, read once.
  struct Sorted {
    int switchId;
    int portIndex;
    Json record;
  };
  std::vector<Sorted> inputs;
  std::vector<Sorted> outputs;
  const auto keyOf = [](const Json& record, const char* key) {
    const Json* value = jsonFindSet(record, key);
    return value ? lenientInt(*value).value_or(0) : 0;
  };
  for (auto it = ports().begin(); it != ports().end(); ++it) {
    const Json& r = it.value();
    const bool in = hasType(r, "Input");
    if (!in && !hasType(r, "Output")) continue;
    Json copy;
    if (r.begin().key() == "portIndex") {
      // The record leads with its index already: the entry is the record itself.
      copy = r;
    } else {
      bool ok = false;
      const int index = QString::fromStdString(it.key()).toInt(&ok);
      copy = Json{{"portIndex", ok ? index : 0}};
      for (auto f = r.begin(); f != r.end(); ++f) copy[f.key()] = f.value();
    }
    const int switchId = keyOf(copy, "switchId");
    const int portIndex = keyOf(copy, "portIndex");
    (in ? inputs : outputs).push_back({switchId, portIndex, std::move(copy)});
  }
  const auto order = [](const Sorted& a, const Sorted& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.portIndex < b.portIndex;
  };
  std::stable_sort(inputs.begin(), inputs.end(), order);
  std::stable_sort(outputs.begin(), outputs.end(), order);
  inputList = Json::array();
  outputList = Json::array();
  inputList.get_ref<Json::array_t&>().reserve(inputs.size());
  outputList.get_ref<Json::array_t&>().reserve(outputs.size());
  for (Sorted& s : inputs) inputList.push_back(std::move(s.record));
  for (Sorted& s : outputs) outputList.push_back(std::move(s.record));
  linkedPorts.clear();
  int offset = 0;
  for (const Json& entry : multi_switch::switchList(settings())) {
    const std::optional<int> id = entry.is_object() ? switchIdFrom(entry.value("switchId", Json())) : std::nullopt;
    if (id) {
      const auto data = settings().find(std::to_string(*id));
      if (data != settings().end()) {
        const Json& l = portsOf(*data, paths::kPanelInfo);
        for (size_t k = 0; k < l.size(); ++k) {
          const Json* up = jsonFindSet(l[k], "linkup");
          if (up && up->is_boolean() && up->get<bool>()) linkedPorts.append(offset + static_cast<int>(k));
        }
      }
    }
    offset += multi_switch::portCountOf(entry, kDefaultPortCount);
  }
}

void Device::parseSettings() {
  const bool demo = isDemoRecord();
  // Records grouped by switch, groups in the order their ids first appear.
  std::vector<std::pair<int, std::vector<std::string>>> groups;
  for (auto it = ports().begin(); it != ports().end(); ++it) {
    const Json* sid = jsonFindSet(it.value(), "switchId");
    const std::optional<int> id = sid ? switchIdFrom(*sid) : std::nullopt;
    if (!id) continue;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == *id; });
    if (g == groups.end()) {
      groups.push_back({*id, {}});
      g = std::prev(groups.end());
    }
    g->second.push_back(it.key());
  }
  for (const auto& [s, keys] : groups) {
    if (!settings().contains(std::to_string(s))) {
      debugLog(QStringLiteral("Switch %1 not found in settings").arg(s));
      continue;
    }
    Json& e = switchSettingsFor(s);
    ensureEndpointPortsList(e, paths::kPortPort);
    ensureEndpointPortsList(e, paths::kVlanPort);
    ensureEndpointPortsList(e, paths::kVlanMembership);
    Json& pList = e[paths::kPortPort]["data"]["ports"];
    Json& vList = e[paths::kVlanPort]["data"]["ports"];
    Json& mList = e[paths::kVlanMembership]["data"]["ports"];
    const int offset = offsetOfSwitch(s);
    auto localOf = [&](const Json& record) -> std::optional<int> {
      const Json* pi = jsonFindSet(record, "portIndex");
      const std::optional<int> g = pi ? lenientInt(*pi) : std::nullopt;
      if (!g || *g < offset) return std::nullopt;
      return *g - offset;
    };
    int highest = -1;
    for (const std::string& key : keys)
      if (const auto d = localOf(ports()[key])) highest = std::max(highest, *d);
    while (static_cast<int>(pList.size()) <= highest) pList.push_back(portPortFiller());
    while (static_cast<int>(vList.size()) <= highest) vList.push_back(vlanPortFiller());
    while (static_cast<int>(mList.size()) <= highest) mList.push_back(membershipFiller());
    const int mSize = static_cast<int>(mList.size());
    std::set<int> routedInputs;
    // Pass A: names, modes, and the outputs' memberships from their inputs.
    for (const std::string& key : keys) {
      const Json record = ports()[key];
      const std::optional<int> d = localOf(record);
      if (!d) continue;
      Json& pEntry = pList[*d];
      replaceWithFillerIfNotMap(pEntry, portPortFiller());
      const Json* descp = jsonFindSet(record, "descp");
      pEntry["descp"] = descp ? Json(jsonValueText(*descp)) : Json("");
      Json& vEntry = vList[*d];
      replaceWithFillerIfNotMap(vEntry, vlanPortFiller());
      if (const Json* mode = jsonFindSet(record, "portMode"))
        vEntry["mode"] = *mode;
      else
        vEntry["mode"] = hasType(record, "Input") ? 0 : (hasType(record, "Output") ? 1 : 2);
      if (!hasType(record, "Output")) continue;
      Json& mEntry = mList[*d];
      replaceWithFillerIfNotMap(mEntry, membershipFiller());
      const Json* inputValue = jsonFindSet(record, "input");
      const std::optional<int> x = inputValue ? lenientInt(*inputValue) : std::nullopt;
      if (!x) {
        mEntry["adminVlans"] = "1UP";
        continue;
      }
      const std::string inputKey = std::to_string(*x);
      const bool exists = ports().contains(inputKey);
      const Json r = exists ? ports()[inputKey] : Json();
      const Json* rSwitch = exists ? jsonFindSet(r, "switchId") : nullptr;
      const bool sameSwitch = rSwitch && switchIdFrom(*rSwitch) == s;
      const int local = *x - offset;
      const bool inList = sameSwitch && local >= 0 && local < mSize;
      int h = 1;
      const Json* rVlan = exists ? jsonFindSet(r, "vlanId") : nullptr;
      if (rVlan && lenientInt(*rVlan)) {
        h = *lenientInt(*rVlan);
      } else {
        if (inList && mList[local].is_object()) h = vlanOfEntry(mList[local]).vlanId;
        if (demo && h <= 1) h = 10 * (*x + 1);
        if (exists) {
          Json copy = r;
          copy["vlanId"] = h;
          ports()[inputKey] = std::move(copy);
        }
      }
      if (inList) {
        replaceWithFillerIfNotMap(mList[local], inputMembershipFiller());
        setToken(mList[local], h);
        routedInputs.insert(*x);
      }
      setToken(mList[*d], h);
    }
    // Pass B: inputs not routed above keep their own VLAN.
    for (const std::string& key : keys) {
      const Json record = ports()[key];
      if (!hasType(record, "Input")) continue;
      const std::optional<int> d = localOf(record);
      if (!d || *d >= mSize) continue;
      const int g = *d + offset;
      if (routedInputs.count(g)) continue;
      Json& mEntry = mList[*d];
      replaceWithFillerIfNotMap(mEntry, inputMembershipFiller());
      int vlan = 1;
      const Json* own = jsonFindSet(record, "vlanId");
      if (own && own->is_number_integer()) {
        vlan = own->get<int>();
      } else {
        if (demo) {
          vlan = 10 * (g + 1);
        } else if (const Json* admin = jsonFindSet(mEntry, "adminVlans")) {
          const QString text = jsonValueText(*admin);
          if (!text.isEmpty() && text[0].isDigit()) vlan = parseVlanString(text).vlanId;
        }
        Json copy = record;
        copy["vlanId"] = vlan;
        ports()[key] = std::move(copy);
      }
      setToken(mEntry, vlan);
    }
    // Pass C: switch links stay on VLAN 1.
    for (const std::string& key : keys) {
      const Json& record = ports()[key];
      if (!isSwitchRole(record)) continue;
      const std::optional<int> d = localOf(record);
      if (!d || *d >= mSize) continue;
      replaceWithFillerIfNotMap(mList[*d], membershipFiller());
      mList[*d]["adminVlans"] = "1UP";
      mList[*d]["operVlans"] = "1UP";
    }
    // Pass D: every PVID follows its membership.
    for (const std::string& key : keys) {
      const std::optional<int> d = localOf(ports()[key]);
      if (!d || *d >= static_cast<int>(vList.size()) || *d >= mSize || !mList[*d].is_object()) continue;
      if (!vList[*d].is_object()) vList[*d] = vlanPortFiller();
      vList[*d]["pvid"] = vlanOfEntry(mList[*d]).vlanId;
    }
  }
  Json& s = settings();
  if (!s.contains("options") || !s["options"].is_object()) s["options"] = Json::object();
  Json& options = s["options"];
  if (!options.contains("portConfig") || !options["portConfig"].is_object()) options["portConfig"] = Json::object();
  Json& config = options["portConfig"];
  for (auto it = ports().begin(); it != ports().end(); ++it) {
    const Json* show = jsonFindSet(it.value(), "show");
    const Json* stream = jsonFindSet(it.value(), "streamUrl");
    if (!show && !stream) continue;
    Json& entry = config[it.key()];
    if (!entry.is_object()) entry = Json::object();
    if (show) entry["show"] = *show;
    if (stream) entry["streamUrl"] = *stream;
  }
}

QString Device::getPortName(const Json& record) const {
  const Json* descp = jsonFindSet(record, "descp");
  const QString name = descp ? jsonValueText(*descp) : QString();
  const Json* sid = jsonFindSet(record, "switchId");
  const std::optional<int> parsed = sid ? lenientInt(*sid) : std::nullopt;
  const bool hasId = parsed.has_value();
  const int id = parsed.value_or(0);
  const Json* pi = jsonFindSet(record, "portIndex");
  const int g = pi ? lenientInt(*pi).value_or(-1) : -1;
  const int number = (!hasId || g < 0) ? g + 1 : g + 1 - offsetOfSwitch(id);
  bool showIds = false;
  if (const Json* options = jsonFindSet(settings(), "options"))
    if (const Json* flag = jsonFindSet(*options, "showSwitchId")) showIds = flag->is_boolean() && flag->get<bool>();
  const QString label = name.isEmpty() ? QStringLiteral("P") + QString::number(number) : name;
  if (showIds && hasId) return QStringLiteral("S") + QString::number(id) + QLatin1Char('|') + label;
  return label;
}

QString Device::parsePortMode(const Json& value) const {
  const auto mapped = [](const QString& type) { return type == QLatin1String("Mgmt") ? QStringLiteral("Switch") : type; };
  if (value.is_number_integer()) {
    const auto it = ports().find(std::to_string(value.get<int>()));
    if (it == ports().end()) return QStringLiteral("Switch");
    const Json* type = jsonFindSet(*it, "portType");
    return type ? mapped(jsonValueText(*type)) : QStringLiteral("Switch");
  }
  if (value.is_object()) {
    if (const Json* type = jsonFindSet(value, "portType")) return mapped(jsonValueText(*type));
    const Json* modetype = jsonFindSet(value, "modetype");
    const QString text = modetype ? jsonValueText(*modetype) : QString();
    if (text == QLatin1String(switch_cgi::port_kinds::kInputText)) return QLatin1String(switch_cgi::port_kinds::kInput);
    if (text == QLatin1String(switch_cgi::port_kinds::kOutputText)) return QLatin1String(switch_cgi::port_kinds::kOutput);
  }
  return QStringLiteral("Switch");
}

QStringList Device::parseConnectedPorts(int portIndex) const {
  const QString mode = parsePortMode(Json(portIndex));
  QStringList labels;
  if (mode == QLatin1String("Output")) {
    const auto it = ports().find(std::to_string(portIndex));
    if (it == ports().end()) return labels;
    const Json* input = jsonFindSet(*it, "input");
    const std::optional<int> x = input ? lenientInt(*input) : std::nullopt;
    if (!x) return labels;
    const auto target = ports().find(std::to_string(*x));
    if (target != ports().end()) labels << getPortName(*target);
    return labels;
  }
  if (mode == QLatin1String("Input")) {
    for (auto it = ports().begin(); it != ports().end(); ++it) {
      if (!hasType(it.value(), "Output")) continue;
      const Json* input = jsonFindSet(it.value(), "input");
      if (!input || lenientInt(*input) != portIndex) continue;
      const QString label = getPortName(it.value());
      if (!labels.contains(label)) labels << label;
    }
  }
  return labels;
}

}  // namespace brelo::kx734
