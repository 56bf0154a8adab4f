#include "feature/devices/kx519/parser.h"

#include <algorithm>


#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx519/constants.h"
#include "feature/devices/local_model/client.h"

namespace brelo::kx519 {

std::string portKey(int index) { return std::to_string(index); }

namespace parser_detail {

const Json& nullJson() {
  static const Json none;
  return none;
}


// A member of an object, or null.
const Json& member(const Json& object, const char* name) {
  if (!object.is_object()) return nullJson();
  auto it = object.find(name);
  return it == object.end() ? nullJson() : *it;
}

// "data"."<list>" of the cached reply under `path`, or null.
const Json& replyList(const Json& settings, const char* path, const char* list) {
  return member(member(member(settings, path), keys::kData), list);
}

// An entry of the ports map by index, or null.
const Json& portEntry(const Json& ports, int index) { return member(ports, portKey(index).c_str()); }

// The "input" of an entry when it holds one.
std::optional<std::int64_t> inputOf(const Json& entry) {
  const Json& in = member(entry, keys::kInput);
  if (in.is_null()) return std::nullopt;
  return replyInt(in);
}

// A routing word as sent; a negative or unreadable one routes nothing.
std::uint64_t routingWord(const Json& value) {
  const std::int64_t word = replyInt(value).value_or(0);
  return word > 0 ? static_cast<std::uint64_t>(word) : 0;
}

int bitLength(std::uint64_t word) {
  int n = 0;
  while (word) {
    ++n;
    word >>= 1;
  }
  return n;
}

Json modeList() {
  Json list = Json::array();
  for (int m = 1; m <= kModeCount; ++m)
    list.push_back(Json{{keys::kVal, m}, {keys::kName, QStringLiteral("mode%1").arg(m).toStdString()}});
  return list;
}

Json defaultUsers() {
  return Json{{keys::kData,
               {{keys::kUsers, Json::array({Json{{keys::kUser, kAdminUser}, {keys::kPriv, kPrivAdmin}},
                                             Json{{keys::kUser, kPlainUser}, {keys::kPriv, kPrivUser}}})}}}};
}

Json defaultOptions() {
  return Json{{keys::kShowAll, false},
              {keys::kFilterMode, kFilterAll},
              {keys::kModeNames, Json::array({"mode1", "mode2", "mode3", "mode4"})},
              {keys::kPrivilege, kPrivilegeUser}};
}

}  // namespace parser_detail

using namespace parser_detail;

int portCountForModel(const QString& kxId) { return kxId == QLatin1String(kModelId24) ? kPorts24 : kPorts48; }

QString portLabel(int index) { return QLatin1String(kPortPrefix) + QString::number(index + 1); }

QString portDisplayName(const QString& descp, int index) { return descp.isEmpty() ? portLabel(index) : descp; }

QString descpOf(const Json& entry) {
  const Json& d = member(entry, keys::kDescp);
  return d.is_string() ? jsonString(d) : QString();
}

QString parsePortMode(const Json& entry) {
  const Json& type = member(entry, keys::kModetype);
  if (type == roles::kInputText) return QLatin1String(roles::kInput);
  if (type == roles::kOutputText) return QLatin1String(roles::kOutput);
  return QLatin1String(roles::kMgmt);
}

QString roleText(const QString& role) {
  if (role == QLatin1String(roles::kInput)) return QLatin1String(roles::kInputText);
  if (role == QLatin1String(roles::kOutput)) return QLatin1String(roles::kOutputText);
  return QLatin1String(roles::kMgmtText);
}

DefaultLayout defaultLayout(int portCount) {
  const int half = portCount / 2;
  return DefaultLayout{.inputs = std::max(0, half - 1), .outputs = std::max(0, portCount - half - 1)};
}

QString defaultRole(int index, int portCount) {
  const DefaultLayout layout = defaultLayout(portCount);
  if (index < layout.inputs) return QLatin1String(roles::kInput);
  if (index < layout.inputs + layout.outputs) return QLatin1String(roles::kOutput);
  return QLatin1String(roles::kMgmt);
}

QString modePath(int mode) { return QLatin1String(paths::kRoutingVlan) + QLatin1String(paths::kModeSuffix) + QString::number(mode); }

QStringList pollPaths() {
  QStringList list{QLatin1String(paths::kAccounts), QLatin1String(paths::kPanelInfo), QLatin1String(paths::kPortRoles),
                   QLatin1String(paths::kRoutingVlan)};
  for (int m = 1; m <= kModeCount; ++m) list << modePath(m);
  return list;
}

Json initialSettings() {
  Json s = Json::object();
  s[paths::kRoutingVlan] = Json{{keys::kData,
                                 {{keys::kMode, 1},
                                  {keys::kActiveMode, 1},
                                  {keys::kInputs, Json::array()},
                                  {keys::kOutputs, Json::array()},
                                  {keys::kModes, modeList()}}}};
  s[paths::kPortRoles] = Json{{keys::kData, {{keys::kPorts, Json::array()}}}};
  s[paths::kPanelInfo] = Json{{keys::kData, {{keys::kPorts, Json::array()}}}};
  for (int m = 1; m <= kModeCount; ++m) s[modePath(m).toStdString()] = Json::object();
  s[paths::kAccounts] = defaultUsers();
  Json options = defaultOptions();
  options[keys::kModeNames][0] = kCustomModeName;
  s[keys::kOptions] = options;
  return s;
}

Json initialModes() {
  Json modes = Json::object();
  for (int m = 1; m <= kModeCount; ++m)
    modes[portKey(m)] =
        Json{{keys::kVal, m}, {keys::kName, QStringLiteral("mode%1").arg(m).toStdString()}, {keys::kData, Json::object()}};
  return modes;
}

void normalizeOptions(Json& options) {
  const Json defaults = defaultOptions();
  if (!options.is_object()) options = Json::object();
  if (!member(options, keys::kShowAll).is_boolean()) options[keys::kShowAll] = defaults[keys::kShowAll];
  if (!member(options, keys::kFilterMode).is_string()) options[keys::kFilterMode] = defaults[keys::kFilterMode];
  if (!member(options, keys::kPrivilege).is_string()) options[keys::kPrivilege] = defaults[keys::kPrivilege];
  Json& names = options[keys::kModeNames];
  if (!names.is_array()) names = defaults[keys::kModeNames];
  for (int i = 0; i < kModeCount; ++i) {
    if (static_cast<int>(names.size()) <= i) names.push_back(defaults[keys::kModeNames][i]);
    else if (!names[i].is_string()) names[i] = defaults[keys::kModeNames][i];
  }
}

Json defaultSettings(int portCount, const std::function<int(int)>& random) {
  Json s = initialSettings();
  s[keys::kOptions] = defaultOptions();
  const DefaultLayout layout = defaultLayout(portCount);
  Json inputs = Json::array();
  Json outputs = Json::array();
  for (int i = 0; i < layout.inputs; ++i)
    inputs.push_back(Json{{keys::kInPort, i}, {keys::kDescp, portLabel(i)}, {keys::kOutmap, 0}, {keys::kOutmap2, 0}});
  for (int i = layout.inputs; i < layout.inputs + layout.outputs; ++i)
    outputs.push_back(Json{{keys::kOutPort, i}, {keys::kDescp, portLabel(i)}, {keys::kInput, nullptr}});
  const Json vlan = Json{{keys::kData,
                          {{keys::kMode, 1},
                           {keys::kActiveMode, 1},
                           {keys::kInputs, inputs},
                           {keys::kOutputs, outputs},
                           {keys::kModes, modeList()}}}};
  s[paths::kRoutingVlan] = vlan;
  for (int m = 1; m <= kModeCount; ++m) s[modePath(m).toStdString()] = vlan;
  Json roleList = Json::array();
  Json panel = Json::array();
  for (int i = 0; i < portCount; ++i) {
    roleList.push_back(Json{{keys::kDescp, ""}, {keys::kModetype, roleText(defaultRole(i, portCount))}});
    const bool up = random ? random(100) < 75 : true;
    panel.push_back(Json{{keys::kAutoNego, true}, {keys::kLinkup, up}});
  }
  s[paths::kPortRoles] = Json{{keys::kData, {{keys::kPorts, roleList}}}};
  s[paths::kPanelInfo] = Json{{keys::kData, {{keys::kPorts, panel}}}};
  s[paths::kAccounts] = defaultUsers();
  return s;
}

bool replyIsNotAuth(const QString& body) { return switch_cgi::replyIsNotAuth(body); }

QString repairReplyBody(const QString& body) {
  QString text = body.trimmed();
  if (text.count(QLatin1Char('{')) != text.count(QLatin1Char('}'))) text += QLatin1Char('}');
  return text;
}

std::optional<std::int64_t> replyInt(const Json& value) {
  if (value.is_number_integer()) return jsonInt64(value);
  if (value.is_string()) {
    bool ok = false;
    const qlonglong v = jsonString(value).trimmed().toLongLong(&ok);
    if (ok) return v;
  }
  return std::nullopt;
}

const Json& activeVlanData(const Json& settings) { return member(member(settings, paths::kRoutingVlan), keys::kData); }

Json& activeVlanData(Json& settings) {
  Json& entry = settings[paths::kRoutingVlan];
  if (!entry.is_object()) entry = Json::object();
  Json& data = entry[keys::kData];
  if (!data.is_object()) data = Json::object();
  return data;
}

int activeMode(const Json& settings) {
  const std::optional<std::int64_t> m = replyInt(member(activeVlanData(settings), keys::kActiveMode));
  return m && *m >= 1 && *m <= kModeCount ? static_cast<int>(*m) : 1;
}

void parsePorts(const Json& settings, Json& ports, int portCount) {
  if (!ports.is_object()) ports = Json::object();
  const Json& roleList = replyList(settings, paths::kPortRoles, keys::kPorts);
  const int n = roleList.is_array() ? static_cast<int>(roleList.size()) : 0;
  const Json& vlan = activeVlanData(settings);
  const Json& inputs = member(vlan, keys::kInputs);
  const Json& outputs = member(vlan, keys::kOutputs);
  for (int i = 0; i < n; ++i) ports[portKey(i)] = Json::object();

  auto feed = [&ports](int target, std::int64_t input) {
    const std::string k = portKey(target);
    if (!ports.contains(k)) {
      debugLog(QStringLiteral("parsePorts: routing bit for missing port %1").arg(target));
      ports[k] = Json::object();
    }
    ports[k][keys::kInput] = input;
  };
  if (inputs.is_array()) {
    for (const Json& in : inputs) {
      const std::optional<std::int64_t> inPort = replyInt(member(in, keys::kInPort));
      if (!inPort || *inPort < 0 || *inPort >= portCount) continue;
      ports[portKey(static_cast<int>(*inPort))] = in;
      // The low word's bits padded to 32 places, then the high word's bits on
      // the larger switch. A bit past the port list still names its port.
      const std::uint64_t low = routingWord(member(in, keys::kOutmap));
      const int lowWidth = std::max(kLowWordBits, bitLength(low));
      for (int k = 0; k < bitLength(low); ++k)
        if ((low >> k) & 1U) feed(k, *inPort);
      if (portCount > kPorts24) {
        const std::uint64_t high = routingWord(member(in, keys::kOutmap2));
        for (int k = 0; k < bitLength(high); ++k)
          if ((high >> k) & 1U) feed(lowWidth + k, *inPort);
      }
    }
    for (const Json& in : inputs) {
      const std::optional<std::int64_t> inPort = replyInt(member(in, keys::kInPort));
      if (!inPort || *inPort < 0 || *inPort >= portCount) continue;
      const int index = static_cast<int>(*inPort);
      Json copy = in;
      copy[keys::kInPort] = index;
      if (index < n) copy[keys::kDescp] = descpOf(roleList[index]).toStdString();
      ports[portKey(index)] = copy;
    }
  }
  if (outputs.is_array()) {
    for (const Json& out : outputs) {
      const std::optional<std::int64_t> outPort = replyInt(member(out, keys::kOutPort));
      if (!outPort || *outPort < 0 || *outPort >= portCount) continue;
      const std::string k = portKey(static_cast<int>(*outPort));
      Json copy = ports.contains(k) && ports[k].is_object() ? ports[k] : Json::object();
      copy[keys::kOutPort] = *outPort;
      copy[keys::kDescp] = descpOf(out).toStdString();
      ports[k] = copy;
    }
  }
  for (int k = 0; k < n; ++k) {
    if (parsePortMode(roleList[k]) == QLatin1String(roles::kMgmt))
      ports[portKey(k)] = Json{{keys::kDescp, descpOf(roleList[k]).toStdString()}};
  }
}

Outmaps generateOutmaps(const Json& ports, int input, int portCount) {
  Outmaps maps;
  const int size = ports.is_object() ? static_cast<int>(ports.size()) : 0;
  for (int i = 0; i < size && i < 64; ++i) {
    if (inputOf(portEntry(ports, i)) != input) continue;
    if (i < kLowWordBits) maps.outmap |= std::int64_t(1) << i;
    else if (portCount > kPorts24) maps.outmap2 |= std::int64_t(1) << (i - kLowWordBits);
  }
  return maps;
}

void parseSettings(Json& settings, const Json& ports, int portCount) {
  if (!ports.is_object()) return;
  Json& inputs = activeVlanData(settings)[keys::kInputs];
  if (!inputs.is_array()) return;
  for (const auto& [k, entry] : ports.items()) {
    const std::optional<std::int64_t> inPort = replyInt(member(entry, keys::kInPort));
    if (!inPort) continue;
    const Outmaps maps = generateOutmaps(ports, static_cast<int>(*inPort), portCount);
    for (Json& in : inputs) {
      if (replyInt(member(in, keys::kInPort)) != inPort) continue;
      in[keys::kOutmap] = maps.outmap;
      in[keys::kOutmap2] = maps.outmap2;
      break;
    }
  }
}

QString setPostString(int mode, const Json& ports) {
  QString body = QLatin1String(kFormStart) + QStringLiteral("mode=") + QString::number(mode);
  const int size = ports.is_object() ? static_cast<int>(ports.size()) : 0;
  for (int i = 0; i < size; ++i) {
    const Json& entry = portEntry(ports, i);
    const std::optional<std::int64_t> input = inputOf(entry);
    if (!input || member(entry, keys::kOutPort).is_null()) continue;
    body += QStringLiteral("&outport%1_%2=on").arg(*input).arg(i);
  }
  return body + QLatin1String(kFormEnd);
}

QList<int> sortedPortIndexes(const Json& ports, const char* key) {
  QList<std::pair<std::int64_t, int>> found;
  if (ports.is_object()) {
    for (const auto& [k, entry] : ports.items()) {
      const std::optional<std::int64_t> v = replyInt(member(entry, key));
      bool ok = false;
      const int index = QString::fromStdString(k).toInt(&ok);
      if (v && ok) found.append({*v, index});
    }
  }
  std::stable_sort(found.begin(), found.end());
  QList<int> out;
  for (const auto& f : found) out.append(f.second);
  return out;
}

QList<int> linkupIndexes(const Json& settings) {
  QList<int> out;
  const Json& list = replyList(settings, paths::kPanelInfo, keys::kPorts);
  if (!list.is_array()) return out;
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    if (member(list[i], keys::kLinkup) == true) out.append(i);
  return out;
}

QStringList parseConnectedPorts(int port, const Json& settings, const Json& ports) {
  const Json& vlan = activeVlanData(settings);
  auto listHas = [&vlan](const char* list, const char* key, int value) {
    const Json& entries = member(vlan, list);
    if (!entries.is_array()) return false;
    for (const Json& e : entries)
      if (replyInt(member(e, key)) == value) return true;
    return false;
  };
  QStringList labels;
  if (listHas(keys::kInputs, keys::kInPort, port)) {
    const int size = ports.is_object() ? static_cast<int>(ports.size()) : 0;
    for (int i = 0; i < size; ++i) {
      const Json& entry = portEntry(ports, i);
      if (inputOf(entry) == port) labels << portDisplayName(descpOf(entry), i);
    }
  } else if (listHas(keys::kOutputs, keys::kOutPort, port)) {
    if (const std::optional<std::int64_t> input = inputOf(portEntry(ports, port))) {
      const int in = static_cast<int>(*input);
      labels << portDisplayName(descpOf(portEntry(ports, in)), in);
    }
  }
  return labels;
}

QList<bool> setLinkupGraphic(const Json& settings, const Json& ports, int portCount, bool demo) {
  QList<bool> states;
  if (demo) {
    QList<bool> connected(portCount, false);
    for (int i = 0; i < portCount; ++i) {
      if (const std::optional<std::int64_t> input = inputOf(portEntry(ports, i))) {
        connected[i] = true;
        if (*input >= 0 && *input < portCount) connected[static_cast<int>(*input)] = true;
      }
    }
    return connected;
  }
  const Json& list = replyList(settings, paths::kPanelInfo, keys::kPorts);
  if (!list.is_array()) {
    debugLog(QStringLiteral("setLinkupGraphic: no link states"));
    return states;
  }
  for (const Json& entry : list) {
    const Json& up = member(entry, keys::kLinkup);
    if (up.is_boolean()) states.append(up.get<bool>());
  }
  return states;
}

QList<int> filterDevice(const QString& filter, const Json& settings, int portCount) {
  QList<int> out;
  const bool known = filter == QLatin1String(kFilterAll) || filter == QLatin1String(roles::kInput) ||
                     filter == QLatin1String(roles::kOutput) || filter == QLatin1String(roles::kMgmt);
  if (!known) return out;
  const bool showAll = member(member(settings, keys::kOptions), keys::kShowAll) == true;
  const Json& panel = replyList(settings, paths::kPanelInfo, keys::kPorts);
  const Json& roleList = replyList(settings, paths::kPortRoles, keys::kPorts);
  for (int i = 0; i < portCount; ++i) {
    const bool up = panel.is_array() && i < static_cast<int>(panel.size()) && member(panel[i], keys::kLinkup) == true;
    if (!showAll && !up) continue;
    if (filter != QLatin1String(kFilterAll)) {
      const Json& entry = roleList.is_array() && i < static_cast<int>(roleList.size()) ? roleList[i] : nullJson();
      if (parsePortMode(entry) != filter) continue;
    }
    out.append(i);
  }
  return out;
}

const Json& cachedUsers(const Json& settings) { return replyList(settings, paths::kAccounts, keys::kUsers); }

PrivilegeDecision decidePrivilege(const Json& users, const QString& userName) {
  QString scheme = QLatin1String(schemes::kNone);
  if (users.is_array()) {
    for (const Json& u : users) {
      const QString name = member(u, keys::kUser).is_string() ? jsonString(member(u, keys::kUser)) : QString();
      if (name == QLatin1String(schemes::kAdminSingle) || name == QLatin1String(schemes::kAdminMulti) ||
          name == QLatin1String(schemes::kUserCustom))
        scheme = name;
    }
  }
  bool admin = false;
  if (scheme == QLatin1String(schemes::kAdminSingle)) {
    admin = userName == QLatin1String(kAdminUser);
  } else if (scheme == QLatin1String(schemes::kAdminMulti)) {
    admin = userName == QLatin1String(kAdminUser) || userName.endsWith(QLatin1String(schemes::kAdminSuffix));
  } else if (users.is_array()) {
    for (const Json& u : users) {
      if (member(u, keys::kUser) != userName.toStdString()) continue;
      admin = replyInt(member(u, keys::kPriv)) == kPrivAdmin;
      break;
    }
  }
  return PrivilegeDecision{QLatin1String(admin ? kPrivilegeAdmin : kPrivilegeUser), scheme};
}

QString portEditBody(int port, const QString& name, const QString& role) {
  return QLatin1String(kFormStart) + QStringLiteral("portList=") + formValue(portLabel(port)) + QStringLiteral("&descp=") +
         formValue(name) + QStringLiteral("&modetype=") + formValue(role) + QLatin1String(kFormEnd);
}

QStringList resetBodies(int portCount) {
  const int n = portCount == kPorts48 ? kPorts48 : kPorts24;
  const DefaultLayout layout = defaultLayout(n);
  const struct {
    int first;
    int last;
    const char* role;
  } ranges[] = {{0, layout.inputs - 1, roles::kInput},
                {layout.inputs, layout.inputs + layout.outputs - 1, roles::kOutput},
                {layout.inputs + layout.outputs, n - 1, roles::kMgmt}};
  QStringList bodies;
  for (const auto& r : ranges) {
    bodies << QLatin1String(kFormStart) + QStringLiteral("portList=") + portLabel(r.first) + QLatin1Char('-') +
                  portLabel(r.last) + QStringLiteral("&descp=&modetype=") + QLatin1String(r.role) + QLatin1String(kFormEnd);
  }
  return bodies;
}

}  // namespace brelo::kx519
