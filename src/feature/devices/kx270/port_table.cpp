// The KX-270 settings document and its port table: init from the record,
// the table derived from the per-switch page data, and written back.
#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"

namespace brelo::kx270 {

namespace port_table_detail {

int portCountOf(const Json& switchRecord) {
  return switchRecord.is_object() ? intOf(switchRecord.value("portCount", Json()), 24) : 24;
}

Json switchesOf(const Json& settings) {
  if (!settings.is_object() || !settings.contains("options") || !settings["options"].is_object()) return Json::array();
  const Json& options = settings["options"];
  return options.contains("switches") && options["switches"].is_array() ? options["switches"] : Json::array();
}

constexpr const char* kInputRole = "Input";
constexpr const char* kOutputRole = "Output";
constexpr const char* kSwitchRole = "Switch";

const char* roleOf(const Json& entry) {
  const int mode = entry.is_object() ? intOf(entry.value("mode", Json()), 1) : 1;
  return mode == 2 ? kInputRole : mode == 0 ? kOutputRole : kSwitchRole;
}

const Json& nullJson() {
  static const Json none;
  return none;
}

// The "ports" list of a block, read in place (an empty list when any level is missing).
const Json& blockPortsOf(const Json& switchData, const char* key) {
  static const Json empty = Json::array();
  if (!switchData.is_object()) return empty;
  const auto block = switchData.find(key);
  if (block == switchData.end() || !block->is_object()) return empty;
  const auto data = block->find("data");
  if (data == block->end() || !data->is_object()) return empty;
  const auto ports = data->find("ports");
  return ports != data->end() && ports->is_array() ? *ports : empty;
}

// One switch entry's cached pages in `source`: its id and the "ports" lists
// of its VLAN port and port pages; none when the entry has no id or `source`
// holds nothing for it.
struct SwitchBlocks {
  int id;
  const Json* vlanPorts;
  const Json* portCfg;
};
std::optional<SwitchBlocks> switchBlocksOf(const Json& source, const Json& sw) {
  const std::optional<int> id = sw.is_object() ? switchIdFrom(sw.value("switchId", Json())) : std::nullopt;
  if (!id) return std::nullopt;
  const auto found = source.find(std::to_string(*id));
  if (found == source.end()) return std::nullopt;
  return SwitchBlocks{*id, &blockPortsOf(*found, pages::kVlanPortCfg), &blockPortsOf(*found, pages::kPortCfg)};
}

void setVlan(Json& entry, int v) {
  entry["pvid"] = v;
  entry["untaggedVlans"] = Json{v};
  entry["adminVlans"] = formatVlanString(v);
}

}  // namespace port_table_detail
using namespace port_table_detail;

void Device::ensureOptionsInitialized() {
  Json& s = settings();
  if (!s.is_object()) s = Json::object();
  if (!s.contains("options") || s["options"].is_null()) s["options"] = Json::object();
  if (!s["options"].contains("switches") || s["options"]["switches"].is_null()) s["options"]["switches"] = Json::array();
}

void Device::init() {
  const bool demo = item.ipaddr == QLatin1String(net::kDemoAddress);
  if (!demo && !item.portnamelist.isEmpty()) {
    try {
      const Json stored = jsonDecode(item.portnamelist);
      if (!stored.is_object()) throw std::runtime_error("the stored document is not a map");
      settings() = stored;
    } catch (const std::exception& e) {
      debugLog(QString::fromUtf8(e.what()));
      settings()["options"] = Json{{"filterMode", "All"}, {"privilege", "admin"},
                                   {"modeNames", Json{"mode1", "mode2", "mode3", "mode4"}}, {"currentMode", 0}};
    }
  } else {
    debugLog(demo ? QStringLiteral("Demo mode - generating data internally") : QStringLiteral("No portnamelist"));
  }
  ensureOptionsInitialized();
  Json& options = settings()["options"];
  if (options["switches"].empty()) {
    options["switches"] = Json::array({Json{{"switchId", 1}, {"ipaddr", item.ipaddr}, {"alias", ""}, {"model", "KX-270"},
                                            {"portCount", defaultPortCount}}});
    options["switchCount"] = 1;
    debugLog(QStringLiteral("Initialized default switch from item.ipaddr: ") + item.ipaddr);
  }
  if (!options.contains("switchCount")) options["switchCount"] = options["switches"].size();
  for (const Json& sw : Json(options["switches"])) {
    const std::optional<int> id = sw.is_object() ? switchIdFrom(sw.value("switchId", Json())) : std::nullopt;
    if (!id) continue;
    Json& data = switchSettingsFor(*id);
    // Page HTML from older records may carry a session id: it is never kept.
    data.erase(pages::kVlanPortHtml);
    if (!data.empty() && data.contains(pages::kVlanCfg)) continue;
    writePlaceholderPageData(data, portCountOf(sw));
  }
  rebuildPortTable(settings());
  parseSettings();
  updateLists();
  refresh.setValue(0);
}

Json& Device::switchSettingsFor(int switchId) {
  Json& s = settings();
  const std::string key = std::to_string(switchId);
  if (!s.contains(key) || !s[key].is_object()) s[key] = Json::object();
  return s[key];
}

Json& Device::ensureEndpointPortsList(Json& switchData, const char* key) {
  if (!switchData[key].is_object()) switchData[key] = Json::object();
  Json& block = switchData[key];
  if (!block["data"].is_object()) block["data"] = Json::object();
  Json& data = block["data"];
  if (!data.contains("ports") || !data["ports"].is_array()) {
    const Json found = data.contains("ports") ? data["ports"] : Json();
    debugLog(QStringLiteral("Coercing ") + QLatin1String(key) + QStringLiteral(" ports from ") +
             QString::fromUtf8(found.is_null() ? "null" : found.type_name()) + QStringLiteral(" to List"));
    data["ports"] = Json::array();
  }
  return data["ports"];
}

Json Device::parsePorts(const Json& source) {
  rebuildPortTable(source);
  return ports();
}

void Device::rebuildPortTable(const Json& source) {
  // The previous table's records by key, read in place: the table is replaced only at the end.
  std::map<std::string_view, const Json*> remembered;
  for (const auto& [key, rec] : ports().items()) {
    if (rec.is_object()) remembered.emplace(key, &rec);
  }
  const auto rememberedMember = [&](const std::string& key, const char* member) -> const Json& {
    const auto mem = remembered.find(key);
    if (mem == remembered.end()) return nullJson();
    const auto found = mem->second->find(member);
    return found != mem->second->end() ? *found : nullJson();
  };
  // `source` may be settings() itself: below only the switch records' "portCount" is written, and the
  // switch list is read from a copy taken first, so no read sees a write.
  outputVlanIds.clear();
  Json& switches = settings()["options"]["switches"];
  // Taken after the line above, which may add keys to the options map.
  const Json* portConfig = nullptr;
  if (source.contains("options") && source["options"].is_object() && source["options"].contains("portConfig") &&
      source["options"]["portConfig"].is_object())
    portConfig = &source["options"]["portConfig"];
  const Json list = switchesOf(source);
  // The table in insertion order, and where each global port index sits in it.
  std::vector<std::pair<std::string, Json>> rows;
  rows.reserve(ports().size());
  std::map<int, size_t> rowOf;
  int offset = 0;
  for (size_t s = 0; s < list.size(); ++s) {
    const Json& sw = list[s];
    const std::optional<SwitchBlocks> blocks = switchBlocksOf(source, sw);
    if (!blocks) continue;
    const Json& v = *blocks->vlanPorts;
    const Json& c = *blocks->portCfg;
    const int n = !v.empty() ? static_cast<int>(v.size()) : portCountOf(sw);
    if (switches.is_array() && s < switches.size() && switches[s].is_object()) switches[s]["portCount"] = n;
    for (int i = 0; i < n; ++i) {
      const int g = offset + i;
      std::string key = std::to_string(g);
      const bool inV = i < static_cast<int>(v.size());
      const Json& entry = inV ? v[static_cast<size_t>(i)] : nullJson();
      // Room for the members added later too (link state, input).
      Json rec = objectWithRoom(11);
      appendMember(rec, "portIndex", g);
      const char* role = inV ? roleOf(entry) : kSwitchRole;
      appendMember(rec, "portType", role);
      appendMember(rec, "portMode", inV && entry.is_object() && entry.contains("mode") ? entry["mode"] : Json());
      const Json& cEntry = i < static_cast<int>(c.size()) ? c[static_cast<size_t>(i)] : nullJson();
      appendMember(rec, "descp",
                   cEntry.is_object() && cEntry.contains("descp") && cEntry["descp"].is_string() ? cEntry["descp"] : Json(""));
      appendMember(rec, "switchId", blocks->id);
      const Json& shownBefore = rememberedMember(key, "show");
      if (!shownBefore.is_null()) {
        appendMember(rec, "show", shownBefore);
      } else {
        const auto shown = portConfig ? portConfig->find(key) : Json::const_iterator();
        if (portConfig && shown != portConfig->end() && shown->is_object() && shown->contains("show"))
          appendMember(rec, "show", (*shown)["show"]);
        else
          appendMember(rec, "show", true);
      }
      const Json& streamBefore = rememberedMember(key, "streamUrl");
      if (!streamBefore.is_null()) appendMember(rec, "streamUrl", streamBefore);
      if (role == kInputRole) appendMember(rec, "vlanId", entry.is_object() ? intOf(entry.value("pvid", Json()), 1) : 1);
      const auto at = rowOf.find(g);
      if (at != rowOf.end()) {
        rows[at->second].second = std::move(rec);
      } else {
        rowOf.emplace(g, rows.size());
        rows.emplace_back(std::move(key), std::move(rec));
      }
    }
    offset += n;
  }
  // The first input (in table order) on each VLAN; the second pass changes no input.
  std::map<int, int> firstInputOn;
  for (const auto& [key, rec] : rows) {
    if (rec["portType"] != kInputRole) continue;
    const auto vlan = rec.find("vlanId");
    if (vlan != rec.end() && vlan->is_number_integer()) firstInputOn.emplace(vlan->get<int>(), rec["portIndex"].get<int>());
  }
  const auto isInput = [&](int g) {
    const auto at = rowOf.find(g);
    return at != rowOf.end() && rows[at->second].second["portType"] == kInputRole;
  };
  // Second pass: link state, and which input each output carries.
  offset = 0;
  const Json updatedSwitches = switches;
  for (size_t s = 0; s < list.size(); ++s) {
    const Json& sw = s < updatedSwitches.size() ? updatedSwitches[s] : list[s];
    const std::optional<SwitchBlocks> blocks = switchBlocksOf(source, sw);
    if (!blocks) continue;
    const Json& v = *blocks->vlanPorts;
    const Json& c = *blocks->portCfg;
    const int n = portCountOf(sw);
    for (int i = 0; i < n; ++i) {
      const int g = offset + i;
      const auto at = rowOf.find(g);
      if (at == rowOf.end()) continue;
      Json& rec = rows[at->second].second;
      if (i < static_cast<int>(c.size())) {
        const Json& ce = c[static_cast<size_t>(i)];
        rec["linkup"] = ce.is_object() && ce.contains("linkup") && ce["linkup"].is_boolean() ? ce["linkup"].get<bool>() : false;
      }
      if (rec["portType"] != kOutputRole) continue;
      const int vlan = i < static_cast<int>(v.size()) && v[static_cast<size_t>(i)].is_object()
                           ? intOf(v[static_cast<size_t>(i)].value("pvid", Json()), 1)
                           : 1;
      rec["vlanId"] = vlan;
      outputVlanIds[g] = vlan;
      const Json& kept = rememberedMember(rows[at->second].first, "input");
      if (kept.is_number_integer() && isInput(kept.get<int>())) {
        rec["input"] = kept;
        continue;
      }
      rec.erase("input");
      if (vlan == 1) continue;
      const auto carrier = firstInputOn.find(vlan);
      if (carrier != firstInputOn.end()) rec["input"] = carrier->second;
    }
    offset += n;
  }
  // The keys are unique: the rows go into the map without a lookup each.
  Json table = Json::object();
  auto& entries = static_cast<Json::object_t::Container&>(table.get_ref<Json::object_t&>());
  entries.reserve(rows.size());
  for (auto& [key, rec] : rows) entries.emplace_back(std::move(key), std::move(rec));
  ports() = std::move(table);
}

void Device::parseSettings() {
  std::vector<int> order;
  std::map<int, std::vector<std::string>> groups;
  for (const auto& [key, rec] : ports().items()) {
    const std::optional<int> id = rec.is_object() ? switchIdFrom(rec.value("switchId", Json())) : std::nullopt;
    if (!id) continue;
    if (!groups.count(*id)) order.push_back(*id);
    groups[*id].push_back(key);
  }
  const bool demo = item.ipaddr == QLatin1String(net::kDemoAddress);
  for (const int id : order) {
    if (!settings().contains(std::to_string(id))) {
      debugLog(QStringLiteral("Switch %1 not found in settings").arg(id));
      continue;
    }
    int before = 0;
    for (const Json& sw : switchesOf(settings())) {
      if (sw.is_object() && switchIdFrom(sw.value("switchId", Json())) == id) break;
      before += portCountOf(sw);
    }
    Json& data = switchSettingsFor(id);
    Json& p = ensureEndpointPortsList(data, pages::kPortCfg);
    Json& l = ensureEndpointPortsList(data, pages::kVlanPortCfg);
    std::vector<std::string> used;
    int highest = -1;
    for (const std::string& key : groups[id]) {
      const int index = intOf(ports()[key].value("portIndex", Json()), -1);
      if (index < before) continue;
      used.push_back(key);
      highest = std::max(highest, index - before);
    }
    while (highest >= 0 && static_cast<int>(p.size()) <= highest) p.push_back(portFiller());
    while (highest >= 0 && static_cast<int>(l.size()) <= highest) l.push_back(vlanFiller());
    std::set<int> done;
    for (const std::string& key : used) {
      Json& rec = ports()[key];
      const int k = intOf(rec["portIndex"], 0) - before;
      const QString type = rec.contains("portType") ? jsonValueText(rec["portType"]) : QString();
      if (k < static_cast<int>(p.size())) {
        if (!p[static_cast<size_t>(k)].is_object()) p[static_cast<size_t>(k)] = portFiller();
        p[static_cast<size_t>(k)]["descp"] = rec.contains("descp") && !rec["descp"].is_null() ? rec["descp"] : Json("");
      }
      if (k >= static_cast<int>(l.size())) continue;
      Json& le = l[static_cast<size_t>(k)];
      if (!le.is_object()) le = vlanFiller();
      le["mode"] = rec.contains("portMode") && !rec["portMode"].is_null()
                       ? rec["portMode"]
                       : Json(type == QLatin1String("Input") ? 2 : type == QLatin1String("Output") ? 0 : 1);
      if (type != QLatin1String("Output")) continue;
      if (!rec.contains("input") || rec["input"].is_null()) {
        setVlan(le, 1);
        continue;
      }
      const int x = intOf(rec["input"], -1);
      const std::string xKey = std::to_string(x);
      const bool sameSwitch = ports().contains(xKey) && switchIdFrom(ports()[xKey].value("switchId", Json())) == id;
      const int xLocal = x - before;
      int u = 1;
      if (ports().contains(xKey) && ports()[xKey].contains("vlanId") && ports()[xKey]["vlanId"].is_number_integer()) {
        u = ports()[xKey]["vlanId"].get<int>();
      } else {
        if (sameSwitch && xLocal >= 0 && xLocal < static_cast<int>(l.size()) && l[static_cast<size_t>(xLocal)].is_object())
          u = intOf(l[static_cast<size_t>(xLocal)].value("pvid", Json()), 1);
        if (demo && u <= 1) u = 10 * x + 10;
        if (ports().contains(xKey)) ports()[xKey]["vlanId"] = u;
      }
      if (sameSwitch && xLocal >= 0 && xLocal < static_cast<int>(l.size())) {
        Json& xe = l[static_cast<size_t>(xLocal)];
        if (!xe.is_object()) xe = vlanFiller();
        setVlan(xe, u);
        done.insert(x);
      }
      setVlan(le, u);
    }
    for (const std::string& key : used) {
      Json& rec = ports()[key];
      const int g = intOf(rec["portIndex"], 0);
      const int k = g - before;
      if (k >= static_cast<int>(l.size())) continue;
      const QString type = rec.contains("portType") ? jsonValueText(rec["portType"]) : QString();
      Json& le = l[static_cast<size_t>(k)];
      if (!le.is_object()) le = vlanFiller();
      if (type == QLatin1String("Input") && !done.count(g)) {
        int u;
        if (rec.contains("vlanId") && rec["vlanId"].is_number_integer()) {
          u = rec["vlanId"].get<int>();
        } else {
          u = intOf(le.value("pvid", Json()), 1);
          if (demo && u <= 1) u = 10 * g + 10;
          rec["vlanId"] = u;
        }
        setVlan(le, u);
      } else if (type == QLatin1String("Switch") || type == QLatin1String("Mgmt")) {
        setVlan(le, 1);
      }
    }
  }
  Json& s = settings();
  if (!s.contains("options") || !s["options"].is_object()) s["options"] = Json::object();
  if (!s["options"].contains("portConfig") || !s["options"]["portConfig"].is_object()) s["options"]["portConfig"] = Json::object();
  Json& portConfig = s["options"]["portConfig"];
  for (const auto& [key, rec] : ports().items()) {
    if (!rec.is_object()) continue;
    if (rec.contains("show") && !rec["show"].is_null()) {
      if (!portConfig[key].is_object()) portConfig[key] = Json::object();
      portConfig[key]["show"] = rec["show"];
    }
    if (rec.contains("streamUrl") && !rec["streamUrl"].is_null()) {
      if (!portConfig[key].is_object()) portConfig[key] = Json::object();
      portConfig[key]["streamUrl"] = rec["streamUrl"];
    }
  }
}

void Device::updateLists() {
  struct Listed {
    int switchId;
    int portIndex;
    const Json* rec;
  };
  std::vector<Listed> inputs;
  std::vector<Listed> outputs;
  linkUpPorts.clear();
  const auto hasType = [](const Json& rec, const char* type) {
    const auto found = rec.find("portType");
    return found != rec.end() && found->is_string() && found->get_ref<const std::string&>() == type;
  };
  for (const auto& [key, rec] : ports().items()) {
    if (!rec.is_object()) continue;
    const Listed listed{intOf(rec.value("switchId", Json()), 0), intOf(rec.value("portIndex", Json()), 0), &rec};
    if (hasType(rec, kInputRole)) inputs.push_back(listed);
    else if (hasType(rec, kOutputRole)) outputs.push_back(listed);
    if (rec.value("linkup", Json()) == true) linkUpPorts << intOf(rec.value("portIndex", Json()), 0);
  }
  const auto byPort = [](const Listed& a, const Listed& b) {
    if (a.switchId != b.switchId) return a.switchId < b.switchId;
    return a.portIndex < b.portIndex;
  };
  const auto listOf = [&](std::vector<Listed>& listed) {
    std::stable_sort(listed.begin(), listed.end(), byPort);
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(listed.size());
    for (const Listed& l : listed) list.push_back(*l.rec);
    return list;
  };
  inputPorts = listOf(inputs);
  outputPorts = listOf(outputs);
}

}  // namespace brelo::kx270
