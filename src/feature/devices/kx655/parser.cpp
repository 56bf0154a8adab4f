#include "feature/devices/kx655/parser.h"

#include <algorithm>
#include <stdexcept>


#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx655/constants.h"

namespace brelo::kx655 {

using switch_cgi::kFormEnd;
using switch_cgi::kFormStart;

namespace parser_detail {

const Json& nullJson() {
  static const Json none;
  return none;
}

const Json& member(const Json& object, const char* key) {
  if (!object.is_object()) return nullJson();
  const auto it = object.find(key);
  return it == object.end() ? nullJson() : *it;
}

const Json& listOf(const Json& object, const char* key) {
  static const Json empty = Json::array();
  const Json& list = member(object, key);
  return list.is_array() ? list : empty;
}

const Json& switchList(const Json& settings) { return listOf(member(settings, keys::kOptions), keys::kSwitches); }

std::string idText(std::int64_t id) { return std::to_string(id); }

// The binary digits of a bitmap, least significant first ("0" for zero).
std::string lsbDigits(std::int64_t value) {
  if (value <= 0) return "0";
  std::string out;
  for (auto v = static_cast<std::uint64_t>(value); v; v >>= 1) out.push_back((v & 1U) ? '1' : '0');
  return out;
}

// The routing bit text of an input record: the low word padded to 32
// positions, the high word after it when `withHigh`.
std::string bitText(const Json& record, bool withHigh) {
  std::string text = lsbDigits(replyInt(member(record, keys::kOutmap)).value_or(0));
  if (text.size() < static_cast<size_t>(kLowWordBits)) text.append(kLowWordBits - text.size(), '0');
  if (withHigh) text += lsbDigits(replyInt(member(record, keys::kOutmap2)).value_or(0));
  return text;
}

bool showOf(const Json& remembered, const std::string& key) {
  const Json& s = member(remembered, key.c_str());
  return s.is_boolean() ? s.get<bool>() : true;
}

}  // namespace parser_detail

using namespace parser_detail;

// --- paths and documents ---

QStringList pollPaths() {
  QStringList out{QLatin1String(paths::kRoutingVlan), QLatin1String(paths::kPortList), QLatin1String(paths::kPanelInfo)};
  for (int n = 1; n <= kPresetCount; ++n) out << presetPath(n);
  out << QLatin1String(paths::kAccounts);
  return out;
}

QString presetPath(int preset) { return QLatin1String(paths::kPresetPrefix) + QString::number(preset); }

QString modeSnapshotPath(int mode) {
  return QLatin1String(paths::kRoutingVlan) + QLatin1String(paths::kModeSuffix) + QString::number(mode);
}

int portCountForModel(const QString& kxId) { return kxId == QLatin1String(kModelId24) ? kPorts24 : kPorts48; }

namespace {
Json defaultOptions(Json switches) {
  return Json{{keys::kShowAll, false},
              {keys::kFilterMode, "All"},
              {keys::kFilterInputs, Json::array()},
              {keys::kFilterOutputs, Json::array()},
              {keys::kFilterSwitch, Json::array()},
              {keys::kPrivilege, kPrivilegeUser},
              {keys::kSwitchCount, 1},
              {keys::kSwitches, std::move(switches)}};
}

std::string presetName(int n) {
  return n == kPresetCount ? std::string(kCurrentPresetName) : std::string(kPresetNamePrefix) + std::to_string(n);
}

Json presetNameRecords(bool withData) {
  Json list = Json::array();
  for (int n = 1; n <= kPresetCount; ++n) {
    Json record{{keys::kVal, n}, {keys::kName, presetName(n)}};
    if (withData) record[keys::kData] = Json::object();
    list.push_back(std::move(record));
  }
  return list;
}

Json modeNameList() {
  Json names = Json::array();
  for (int n = 1; n <= kPresetCount; ++n) names.push_back(presetName(n));
  return names;
}
}  // namespace

Json switchEntry(int switchId, const QString& address, const QString& alias, int portCount) {
  return Json{{keys::kSwitchId, switchId},
              {keys::kIpaddr, address.toStdString()},
              {keys::kAlias, alias.toStdString()},
              {keys::kModel, kModelName},
              {keys::kPortCount, portCount}};
}

Json constructorSettings() {
  Json doc = Json::object();
  doc[keys::kOptions] =
      defaultOptions(Json::array({switchEntry(1, QLatin1String(net::kDemoAddress), QLatin1String(kFirstAlias), kPorts24)}));
  Json record = Json::object();
  record[paths::kRoutingVlan] =
      Json{{keys::kData,
            Json{{keys::kMode, 1}, {keys::kActiveMode, 1}, {keys::kInputs, Json::array()},
                 {keys::kOutputs, Json::array()}, {keys::kPresets, presetNameRecords(false)}}}};
  record[paths::kPortList] = Json{{keys::kData, Json{{keys::kPorts, Json::array()}}}};
  record[paths::kPanelInfo] = Json{{keys::kData, Json{{keys::kPorts, Json::array()}}}};
  for (int n = 1; n <= kPresetCount; ++n) record[presetPath(n).toStdString()] = Json::object();
  record[paths::kAccounts] = Json::object();
  doc["1"] = std::move(record);
  doc[keys::kStreams] = Json::object();
  return doc;
}

Json defaultModeNames() { return modeNameList(); }

Json constructorModes() {
  Json modes = Json::object();
  for (int n = 1; n <= kPresetCount; ++n)
    modes[std::to_string(n)] = Json{{keys::kVal, n}, {keys::kName, presetName(n)}, {keys::kData, Json::object()}};
  return modes;
}

Json defaultSkeleton(const QString& address, int portCount, const std::function<int(int)>& random) {
  Json doc = Json::object();
  Json options = defaultOptions(Json::array({switchEntry(1, address, QLatin1String(kFirstAlias), portCount)}));
  options[keys::kModeNames] = modeNameList();
  doc[keys::kOptions] = std::move(options);
  doc[keys::kStreams] = Json::object();

  const int h = portCount / 2;
  Json inputs = Json::array();
  for (int k = 0; k < h - 1; ++k)
    inputs.push_back(Json{{keys::kInPort, k}, {keys::kDescp, "P" + std::to_string(k + 1)}, {keys::kOutmap, 0}, {keys::kOutmap2, 0}});
  Json outputs = Json::array();
  for (int k = 0; k < portCount - h - 1; ++k)
    outputs.push_back(Json{{keys::kOutPort, h - 1 + k}, {keys::kDescp, "P" + std::to_string(h + k)}, {keys::kInput, nullptr}});
  const Json vlan{{keys::kData,
                   Json{{keys::kSelPreset, kPresetCount}, {keys::kActiveMode, kPresetCount}, {keys::kInputs, inputs},
                        {keys::kOutputs, outputs}, {keys::kPresets, presetNameRecords(true)}}}};
  Json portList = Json::array();
  Json panel = Json::array();
  for (int k = 0; k < portCount; ++k) {
    const char* kind = k < h - 1 ? kinds::kInputText : (k < 2 * h - 2 ? kinds::kOutputText : kinds::kMgmtText);
    portList.push_back(Json{{keys::kDescp, ""}, {keys::kModetype, kind}});
    panel.push_back(Json{{keys::kAutoNego, true}, {keys::kLinkup, random(100) < 75}});
  }
  Json record = Json::object();
  record[paths::kRoutingVlan] = vlan;
  record[paths::kPortList] = Json{{keys::kData, Json{{keys::kPorts, std::move(portList)}}}};
  record[paths::kPanelInfo] = Json{{keys::kData, Json{{keys::kPorts, std::move(panel)}}}};
  for (int n = 1; n <= kPresetCount; ++n) record[presetPath(n).toStdString()] = vlan;
  record[paths::kAccounts] =
      Json{{keys::kData, Json{{keys::kUsers, Json::array({Json{{keys::kUser, "admin"}, {keys::kPriv, kAdminPriv}},
                                                          Json{{keys::kUser, "user"}, {keys::kPriv, 1}}})}}}};
  doc["1"] = std::move(record);
  return doc;
}

Json migrateLegacy(const Json& old, const Json& base, const QString& address, int portCount) {
  if (!old.is_object()) throw std::runtime_error("the old port list is not a map");
  if (old.contains("1")) return old;
  if (!old.contains(paths::kRoutingVlan)) return old;
  debugLog(QLatin1String(logs::kLegacy));
  Json doc = base;
  Json record = Json::object();
  for (const QString& path : pollPaths()) {
    const std::string p = path.toStdString();
    record[p] = old.contains(p) ? old[p] : Json();
  }
  doc["1"] = std::move(record);
  if (old.contains(keys::kStreams)) doc[keys::kStreams] = old[keys::kStreams];
  // Without options of its own the document would keep the constructor's
  // demo-only switch list and never be polled: the record's address is switch 1.
  const bool ownOptions = old.contains(keys::kOptions);
  if (ownOptions) doc[keys::kOptions] = old[keys::kOptions];
  Json& options = doc[keys::kOptions];
  if (!options.is_object()) options = Json::object();
  if (!ownOptions || !options.contains(keys::kSwitches)) {
    options[keys::kSwitches] = Json::array({switchEntry(1, address, QLatin1String(kFirstAlias), portCount)});
    options[keys::kSwitchCount] = 1;
    options[keys::kFilterInputs] = Json::array();
    options[keys::kFilterOutputs] = Json::array();
    options[keys::kFilterSwitch] = Json::array();
  }
  return doc;
}

// --- replies ---

std::optional<std::int64_t> replyInt(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) return static_cast<std::int64_t>(value.get<std::uint64_t>());
  if (value.is_string()) {
    bool ok = false;
    const qint64 v = jsonString(value).trimmed().toLongLong(&ok);
    if (ok) return v;
  }
  return std::nullopt;
}

QString parsePortMode(const Json& modetype) {
  if (modetype == kinds::kInputText) return QLatin1String(kinds::kInput);
  if (modetype == kinds::kOutputText) return QLatin1String(kinds::kOutput);
  return QLatin1String(kinds::kMgmt);
}

const Json& replyData(const Json& settings, const QString& switchId, const char* path) {
  return member(member(member(settings, switchId.toStdString().c_str()), path), keys::kData);
}

bool isNotAuth(const Json& reply) { return member(reply, keys::kReason) == keys::kNotAuth; }

// --- port table ---

Json parsePorts(const Json& settings, const Json& old) {
  Json remembered = Json::object();
  if (old.is_object())
    for (auto it = old.begin(); it != old.end(); ++it)
      if (it->is_object() && it->contains(keys::kShow)) remembered[it.key()] = (*it)[keys::kShow];

  Json ports = Json::object();
  const Json& streams = member(settings, keys::kStreams);
  std::int64_t offset = 0;
  for (const Json& entry : switchList(settings)) {
    const auto id = replyInt(member(entry, keys::kSwitchId));
    if (!id) continue;
    const Json& record = member(settings, idText(*id).c_str());
    if (!record.is_object()) continue;
    const Json& portList = member(member(member(record, paths::kPortList), keys::kData), keys::kPorts);
    if (!portList.is_array())
      throw std::runtime_error("switch " + idText(*id) + " has no port list");
    const auto n = static_cast<std::int64_t>(portList.size());
    const Json& vlan = member(member(record, paths::kRoutingVlan), keys::kData);
    const Json& inputs = listOf(vlan, keys::kInputs);
    const Json& outputs = listOf(vlan, keys::kOutputs);
    auto key = [&](std::int64_t k) { return std::to_string(offset + k); };
    auto inRange = [n](const std::optional<std::int64_t>& k) { return k && *k >= 0 && *k < n; };

    for (std::int64_t k = 0; k < n; ++k) ports[key(k)] = Json::object();
    for (const Json& in : inputs) {
      const auto inPort = replyInt(member(in, keys::kInPort));
      if (!inRange(inPort)) continue;
      Json copy = in;
      copy[keys::kSwitchId] = *id;
      ports[key(*inPort)] = std::move(copy);
      const std::string bits = bitText(in, n > kHighWordOutputs);
      for (std::int64_t k = 0; k < n && k < static_cast<std::int64_t>(bits.size()); ++k) {
        if (bits[static_cast<size_t>(k)] != '1') continue;
        Json& target = ports[key(k)];
        target[keys::kInput] = *inPort;
        target[keys::kSwitchId] = *id;
      }
    }
    for (const Json& in : inputs) {
      const auto inPort = replyInt(member(in, keys::kInPort));
      if (!inRange(inPort)) continue;
      const Json& port = portList[static_cast<size_t>(*inPort)];
      Json& target = ports[key(*inPort)];
      target[keys::kInPort] = *inPort;
      target[keys::kDescp] = member(port, keys::kDescp).is_null() ? Json("") : member(port, keys::kDescp);
      target[keys::kModetype] = member(port, keys::kModetype);
      target[keys::kShow] = showOf(remembered, key(*inPort));
      target[keys::kSwitchId] = *id;
    }
    for (const Json& out : outputs) {
      const auto outPort = replyInt(member(out, keys::kOutPort));
      if (!inRange(outPort)) continue;
      const Json& port = portList[static_cast<size_t>(*outPort)];
      Json& target = ports[key(*outPort)];
      target[keys::kOutPort] = *outPort;
      target[keys::kDescp] = member(out, keys::kDescp).is_null() ? Json("") : member(out, keys::kDescp);
      target[keys::kModetype] = member(port, keys::kModetype);
      target[keys::kShow] = showOf(remembered, key(*outPort));
      target[keys::kSwitchId] = *id;
    }
    for (std::int64_t k = 0; k < n; ++k) {
      const Json& port = portList[static_cast<size_t>(k)];
      if (parsePortMode(member(port, keys::kModetype)) != QLatin1String(kinds::kMgmt)) continue;
      ports[key(k)] = Json{{keys::kDescp, member(port, keys::kDescp).is_null() ? Json("") : member(port, keys::kDescp)},
                           {keys::kModetype, member(port, keys::kModetype)},
                           {keys::kShow, showOf(remembered, key(k))},
                           {keys::kSwitchId, *id}};
    }
    if (streams.is_object()) {
      const std::string prefix = keys::kStreamPrefix;
      for (auto it = streams.begin(); it != streams.end(); ++it) {
        if (it.key().rfind(prefix, 0) != 0 || it->is_null()) continue;
        bool ok = false;
        const int m = QString::fromStdString(it.key().substr(prefix.size())).toInt(&ok);
        if (!ok || m < 0 || m >= n) continue;
        ports[key(m)][keys::kStreamUrl] = *it;
      }
    }
    offset += n;
  }
  return ports;
}

void parsePresets(Json& settings, Json& modes) {
  const Json& primary = member(settings, "1");
  if (!primary.is_object() || primary.empty()) {
    debugLog(QLatin1String(logs::kNoPrimary));
    return;
  }
  const Json& existingNames = member(member(settings, keys::kOptions), keys::kModeNames);
  if (!existingNames.is_array() || existingNames.size() < static_cast<size_t>(kParsedPresets)) {
    debugLog(QStringLiteral("KX655: preset parse stopped: the options hold no preset names"));
    return;
  }
  // Nothing below adds a member to the document, so these references hold.
  Json& modeNames = settings[keys::kOptions][keys::kModeNames];
  const Json& names = listOf(member(member(primary, paths::kRoutingVlan), keys::kData), keys::kPresets);
  for (int n = 1; n <= kParsedPresets; ++n) {
    const Json* found = nullptr;
    for (const Json& record : names)
      if (replyInt(member(record, keys::kVal)) == n) {
        found = &record;
        break;
      }
    if (!found) {
      debugLog(QStringLiteral("KX655: preset parse stopped: switch 1 names no preset %1").arg(n));
      return;
    }
    const Json name = member(*found, keys::kName);
    modes[std::to_string(n)] =
        Json{{keys::kVal, n}, {keys::kName, name}, {keys::kData, member(member(primary, presetPath(n).toStdString().c_str()), keys::kData)}};
    modeNames[static_cast<size_t>(n - 1)] = name;
  }
}

QString getPortName(const Json& entry, const Json& settings) {
  const Json& descp = member(entry, keys::kDescp);
  const QString name = descp.is_string() ? jsonString(descp) : QString();
  if (!name.isEmpty()) return name;
  std::int64_t number = 1;
  if (const auto in = replyInt(member(entry, keys::kInPort))) number = *in + 1;
  else if (const auto out = replyInt(member(entry, keys::kOutPort))) number = *out + 1;
  const Json& list = member(member(settings, keys::kOptions), keys::kSwitches);
  const size_t switches = list.is_array() ? list.size() : 1;
  const Json& id = member(entry, keys::kSwitchId);
  if (switches > 1 && !id.is_null())
    return QStringLiteral("S%1|P%2").arg(jsonValueText(id), QString::number(number));
  return QStringLiteral("P%1").arg(number);
}

QList<int> sortedPortKeys(const Json& ports, const char* key) {
  struct Row {
    int globalKey;
    std::int64_t switchId;
    std::int64_t number;
  };
  std::vector<Row> rows;
  if (ports.is_object())
    for (auto it = ports.begin(); it != ports.end(); ++it) {
      if (!it->is_object() || !it->contains(key)) continue;
      bool ok = false;
      const int global = QString::fromStdString(it.key()).toInt(&ok);
      if (!ok) continue;
      rows.push_back({global, replyInt(member(*it, keys::kSwitchId)).value_or(0), replyInt((*it)[key]).value_or(0)});
    }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.switchId != b.switchId ? a.switchId < b.switchId : a.number < b.number;
  });
  QList<int> out;
  for (const Row& r : rows) out << r.globalKey;
  return out;
}

// --- routing ---

Outmaps generateOutmaps(const QList<int>& outPorts, int portCount) {
  const bool high = portCount >= 25;
  Outmaps maps;
  for (int b : outPorts) {
    if (b < 0) continue;
    if (b < kLowWordBits) maps.outmap |= std::int64_t(1) << b;
    // Without a high word a port of 32 and up has no bit: it is left out.
    else if (high && b < 2 * kLowWordBits) maps.outmap2 |= std::int64_t(1) << (b - kLowWordBits);
  }
  return maps;
}

void parseSettings(Json& settings, const Json& ports, int portCount) {
  if (!ports.is_object()) return;
  std::vector<std::int64_t> order;
  for (const Json& e : ports) {
    if (!e.is_object() || !e.contains(keys::kInPort) || !e.contains(keys::kSwitchId)) continue;
    const auto id = replyInt(e[keys::kSwitchId]);
    if (id && std::find(order.begin(), order.end(), *id) == order.end()) order.push_back(*id);
  }
  for (const std::int64_t id : order) {
    const std::string sid = idText(id);
    if (!settings.contains(sid) || !settings[sid].is_object()) {
      debugLog(QString::fromLatin1(logs::kSwitchNotFound).arg(id));
      continue;
    }
    Json& record = settings[sid];
    if (!record.contains(paths::kRoutingVlan) || !record[paths::kRoutingVlan].is_object()) {
      debugLog(QString::fromLatin1(logs::kNoVlan).arg(id));
      continue;
    }
    Json& data = record[paths::kRoutingVlan][keys::kData];
    if (!data.is_object()) continue;
    Json& inputs = data[keys::kInputs];
    if (!inputs.is_array()) continue;
    for (const Json& e : ports) {
      if (!e.is_object() || !e.contains(keys::kInPort) || replyInt(member(e, keys::kSwitchId)) != id) continue;
      const auto inPort = replyInt(e[keys::kInPort]);
      if (!inPort) continue;
      QList<int> outs;
      for (const Json& o : ports)
        if (o.is_object() && o.contains(keys::kOutPort) && replyInt(member(o, keys::kSwitchId)) == id &&
            replyInt(member(o, keys::kInput)) == inPort)
          if (const auto op = replyInt(o[keys::kOutPort])) outs << static_cast<int>(*op);
      const Outmaps maps = generateOutmaps(outs, portCount);
      // An input the switch's record does not list has no bitmap to take it.
      for (Json& record : inputs)
        if (replyInt(member(record, keys::kInPort)) == inPort) {
          record[keys::kOutmap] = maps.outmap;
          record[keys::kOutmap2] = portCount <= kPorts24 ? 0 : maps.outmap2;
          break;
        }
    }
  }
}

QString setPostStringForSwitch(const Json& settings, int mode, int switchId) {
  const QString m = QString::number(mode);
  // Without the switch's records there are no pairs, and no "&" of theirs.
  const QString bare = QLatin1String(kFormStart) + QStringLiteral("mode=") + m + QStringLiteral("&presets=") + m + QLatin1String(kFormEnd);
  const Json& record = member(settings, idText(switchId).c_str());
  if (!record.is_object()) {
    debugLog(QString::fromLatin1(logs::kSwitchNotFound).arg(switchId));
    return bare;
  }
  const Json& vlan = member(record, paths::kRoutingVlan);
  if (!vlan.is_object()) {
    debugLog(QString::fromLatin1(logs::kNoVlan).arg(switchId));
    return bare;
  }
  const Json& data = member(vlan, keys::kData);
  const Json& outputs = listOf(data, keys::kOutputs);
  const bool high = outputs.size() > static_cast<size_t>(kHighWordOutputs);
  QString pairs;
  for (const Json& in : listOf(data, keys::kInputs)) {
    const auto inPort = replyInt(member(in, keys::kInPort));
    if (!inPort) continue;
    const std::string bits = bitText(in, high);
    for (size_t j = 0; j < bits.size(); ++j) {
      if (bits[j] != '1') continue;
      for (const Json& out : outputs)
        if (replyInt(member(out, keys::kOutPort)) == static_cast<std::int64_t>(j)) {
          pairs += QStringLiteral("&outport%1_%2=on").arg(*inPort).arg(j);
          break;
        }
    }
  }
  return QLatin1String(kFormStart) + QStringLiteral("mode=") + m + QStringLiteral("&") + pairs + QStringLiteral("&presets=") + m +
         QLatin1String(kFormEnd);
}

QStringList parseConnectedPorts(const Json& entry, const Json& ports, const Json& settings) {
  QStringList out;
  if (!ports.is_object() || !entry.is_object()) return out;
  const auto id = replyInt(member(entry, keys::kSwitchId));
  if (entry.contains(keys::kOutPort)) {
    const auto input = replyInt(member(entry, keys::kInput));
    if (!input) return out;
    for (const Json& e : ports)
      if (e.is_object() && e.contains(keys::kInPort) && replyInt(e[keys::kInPort]) == input &&
          replyInt(member(e, keys::kSwitchId)) == id) {
        out << getPortName(e, settings);
        break;
      }
    return out;
  }
  if (entry.contains(keys::kInPort)) {
    const auto inPort = replyInt(entry[keys::kInPort]);
    for (const Json& e : ports)
      if (e.is_object() && e.contains(keys::kOutPort) && replyInt(member(e, keys::kInput)) == inPort &&
          replyInt(member(e, keys::kSwitchId)) == id && member(e, keys::kShow) != Json(false))
        out << getPortName(e, settings);
  }
  return out;
}

QString connectedPortsText(const QStringList& names) { return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']'); }

int getPortOffsetForSwitch(const Json& settings, int switchId) {
  std::int64_t sum = 0;
  for (const Json& entry : switchList(settings)) {
    if (replyInt(member(entry, keys::kSwitchId)) == switchId) return static_cast<int>(sum);
    sum += replyInt(member(entry, keys::kPortCount)).value_or(kPorts24);
  }
  return 0;
}

int getLocalPortIndex(const Json& settings, int globalIndex, int switchId) {
  std::int64_t before = 0;
  for (const Json& entry : switchList(settings)) {
    const auto id = replyInt(member(entry, keys::kSwitchId));
    if (!id) continue;
    const Json& record = member(settings, idText(*id).c_str());
    const Json& list = member(member(member(record, paths::kPortList), keys::kData), keys::kPorts);
    const bool counted = record.is_object();
    const auto size = static_cast<std::int64_t>(list.is_array() ? list.size() : 0);
    if (*id == switchId) {
      const std::int64_t local = globalIndex - before;
      if (counted && local >= 0 && local < size) return static_cast<int>(local);
      break;
    }
    if (counted) before += size;
  }
  debugLog(QString::fromLatin1(logs::kNoLocalIndex).arg(globalIndex).arg(switchId));
  return globalIndex;
}

QString setPostString(const Json& ports, int mode) {
  QString pairs;
  if (ports.is_object())
    for (size_t i = 0; i < ports.size(); ++i) {
      const Json& e = member(ports, std::to_string(i).c_str());
      const auto input = replyInt(member(e, keys::kInput));
      const auto outPort = replyInt(member(e, keys::kOutPort));
      if (input && outPort) pairs += QStringLiteral("&outport%1_%2=on").arg(*input).arg(*outPort);
    }
  const QString m = QString::number(mode);
  return QLatin1String(kFormStart) + QStringLiteral("mode=") + m + QStringLiteral("&") + pairs + QStringLiteral("&presets=") + m +
         QLatin1String(kFormEnd);
}

// --- form bodies ---

QString presetRenameBody(int preset, const QString& name) {
  return QLatin1String(kFormStart) + QStringLiteral("selPreset=%1&presetRename=").arg(preset) + formValue(name) +
         QLatin1String(kFormEnd);
}

QString portEditBody(int port, const QString& name, const QString& type) {
  return QLatin1String(kFormStart) + QStringLiteral("portList=GE%1&descp=").arg(port + 1) + formValue(name) +
         QStringLiteral("&modetype=") + formValue(type) + QLatin1String(kFormEnd);
}

// --- accounts ---

PrivilegeDecision decidePrivilege(const Json& users, const QString& login) {
  QString scheme = QLatin1String(schemes::kNone);
  for (const Json& u : users.is_array() ? users : Json::array()) {
    const Json& name = member(u, keys::kUser);
    if (name == schemes::kSingle || name == schemes::kMulti || name == schemes::kCustom) scheme = jsonString(name);
  }
  bool admin = false;
  if (scheme == QLatin1String(schemes::kSingle)) {
    admin = login == QLatin1String(kPrivilegeAdmin);
  } else if (scheme == QLatin1String(schemes::kMulti)) {
    admin = login == QLatin1String(kPrivilegeAdmin) || login.endsWith(QLatin1String(schemes::kAdminSuffix));
  } else {
    for (const Json& u : users.is_array() ? users : Json::array())
      if (member(u, keys::kUser) == login.toStdString()) {
        admin = replyInt(member(u, keys::kPriv)) == kAdminPriv;
        break;
      }
  }
  return {QLatin1String(admin ? kPrivilegeAdmin : kPrivilegeUser), scheme};
}

const Json* primaryUsers(const Json& settings) {
  const Json& users = member(replyData(settings, QStringLiteral("1"), paths::kAccounts), keys::kUsers);
  return users.is_array() ? &users : nullptr;
}

}  // namespace brelo::kx655
