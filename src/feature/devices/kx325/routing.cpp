// The routing page's operations: output selection, routing the selected
// outputs to an input and unlinking them, with the VLAN membership writes.
#include <algorithm>
#include <vector>

#include "common/debug_log.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/parser.h"

namespace brelo::kx325 {

namespace routing_detail {

const Json& field(const Json& map, const char* key) {
  static const Json null;
  return map.is_object() && map.contains(key) ? map[key] : null;
}

int intField(const Json& map, const char* key, int fallback = -1) {
  const Json& v = field(map, key);
  return v.is_number_integer() ? v.get<int>() : fallback;
}

QString textField(const Json& map, const char* key) {
  const Json& v = field(map, key);
  if (v.is_string()) return v.get<QString>();
  if (v.is_number_integer()) return QString::number(v.get<int>());
  return QString();
}

bool isType(const Json& record, const char* type) {
  const Json& t = field(record, keys::kType);
  return t.is_string() && t.get<std::string>() == type;
}

void appendNew(QList<int>& list, int value) {
  if (value >= 1 && !list.contains(value)) list << value;
}

std::string vlanPage(int vid) { return std::string(pages::kVlanPrefix) + std::to_string(vid); }

void dropPositions(Json& list, const QList<int>& positions) {
  if (!list.is_array()) return;
  Json kept = Json::array();
  for (const Json& v : list)
    if (!(v.is_number_integer() && positions.contains(v.get<int>()))) kept.push_back(v);
  list = std::move(kept);
}

}  // namespace routing_detail

using namespace routing_detail;

Json* Device::recordAt(int position, const char* type) {
  for (auto it = ports().begin(); it != ports().end(); ++it)
    if (isType(it.value(), type) && intField(it.value(), keys::kPosition) == position) return &it.value();
  return nullptr;
}

void Device::toggleOutput(int position) {
  if (selectedOutputs.contains(position))
    selectedOutputs.removeAll(position);
  else
    selectedOutputs << position;
  refresh.increment();
}

void Device::selectAllOutputs() {
  const bool all = selectedOutputs.size() == outputPorts.size();
  selectedOutputs.clear();
  if (!all)
    for (const QString& key : outputPorts) {
      const int pos = key.isEmpty() ? -1 : intField(ports()[key.toStdString()], keys::kPosition);
      selectedOutputs << pos;
    }
  refresh.increment();
}

QList<int> Device::derivedMembers(const Json& input, int s) const {
  const QString sw = QString::number(s);
  QList<int> members;
  if (textField(input, keys::kSwitchId) == sw) appendNew(members, intField(input, keys::kPortNumber));
  const Json& links = field(field(switchBlock(sw), keys::kSettings), keys::kLinkPorts);
  if (links.is_array())
    for (const Json& l : links) appendNew(members, intField(l, keys::kPortNumber));
  const Json& outs = field(input, keys::kOutputs);
  if (outs.is_array())
    for (const Json& pos : outs)
      for (auto it = ports().begin(); it != ports().end(); ++it)
        if (isType(it.value(), kTypeRx) && field(it.value(), keys::kPosition) == pos) {
          if (textField(it.value(), keys::kSwitchId) == sw) appendNew(members, intField(it.value(), keys::kPortNumber));
          break;
        }
  return members;
}

QCoro::Task<void> Device::writeVlan(int s, int vid, QList<int> members) {
  const Json mask = createMask(members);
  const QByteArray body = ("VID=" + QString::number(vid) + "&MskLow=0x" + mask[keys::kMskLo].get<QString>() + "&MskHi=0x" +
                           mask[keys::kMskHi].get<QString>() + "&is_desc=255&ok=Apply")
                              .toLatin1();
  const SwitchLogin login = loginFor(QString::number(s));
  const QString method = QStringLiteral("POST");
  const QString path = QStringLiteral("/en/vlan_modify.cgi");
  co_await authenticatedRequest(login, method, path, body);
}

QCoro::Task<void> Device::routeToInput(int p) {
  if (selectedOutputs.isEmpty()) co_return;
  QPointer<Device> self(this);
  selectedInputs << p;
  pauseRefresh(routingPause);
  Json* inputRecord = recordAt(p, kTypeTx);
  Json input = inputRecord ? *inputRecord : Json::object();
  const QList<int> moved = selectedOutputs;
  std::vector<Json> outputs;
  for (int o : moved)
    if (Json* r = recordAt(o, kTypeRx)) outputs.push_back(*r);
  // Inputs that lose a moved output, with the switches where it sat.
  std::vector<std::pair<int, QList<int>>> left;  // old input position, switches
  for (auto it = ports().begin(); it != ports().end(); ++it) {
    const Json& r = it.value();
    if (!isType(r, kTypeTx) || intField(r, keys::kPosition) == p || !field(r, keys::kOutputs).is_array()) continue;
    QList<int> switches;
    for (const Json& pos : r[keys::kOutputs]) {
      if (!pos.is_number_integer() || !moved.contains(pos.get<int>())) continue;
      if (const Json* o = recordAt(pos.get<int>(), kTypeRx)) {
        const int sw = textField(*o, keys::kSwitchId).toInt();
        if (!switches.contains(sw)) switches << sw;
      }
    }
    if (!switches.isEmpty()) left.push_back({intField(r, keys::kPosition), switches});
  }
  for (int o : moved) {
    if (Json* r = recordAt(o, kTypeRx)) r->operator[](keys::kInputs) = Json::array({p});
    if (inputRecord) {
      Json& outs = (*inputRecord)[keys::kOutputs];
      if (!outs.is_array()) outs = Json::array();
      if (std::find(outs.begin(), outs.end(), Json(o)) == outs.end()) outs.push_back(o);
    }
    const Json& entries = field(routerBlock(), keys::kInputs);
    if (entries.is_array())
      for (const Json& e : entries) {
        const int pos = intField(e, keys::kPosition);
        if (pos == p) continue;
        if (Json* other = recordAt(pos, kTypeTx)) dropPositions((*other)[keys::kOutputs], moved);
      }
    Json& outEntries = settings()[keys::kSettings][keys::kOutputs];
    if (outEntries.is_array())
      for (Json& e : outEntries)
        if (intField(e, keys::kPosition) == o) e[keys::kInputs] = Json::array({p});
  }
  selectedOutputs.clear();
  selectedInputs.clear();
  refresh.setValue(0);
  if (inputRecord) input = *inputRecord;

  std::vector<QCoro::Task<void>> writes;
  const int vid = intField(input, keys::kVid, 0);
  for (int s = 1; s <= switchCount(); ++s) {
    const QString sw = QString::number(s);
    QList<int> group;
    for (const Json& o : outputs)
      if (textField(o, keys::kSwitchId) == sw) group << intField(o, keys::kPortNumber);
    if (group.isEmpty()) continue;
    Json& capture = settings()[sw.toStdString()][vlanPage(vid)];
    if (!capture.is_object()) capture = Json::object();
    const Json& mask = field(capture, keys::kPortMask);
    QList<int> members;
    if (mask.is_array() && mask.size() >= 2)
      members = expandMsk(QString::fromStdString(mask[0].is_string() ? mask[0].get<std::string>() : mask[0].dump()),
                          QString::fromStdString(mask[1].is_string() ? mask[1].get<std::string>() : mask[1].dump()));
    if (textField(input, keys::kSwitchId) == sw) appendNew(members, intField(input, keys::kPortNumber));
    const Json& links = field(field(switchBlock(sw), keys::kSettings), keys::kLinkPorts);
    if (links.is_array())
      for (const Json& l : links) appendNew(members, intField(l, keys::kPortNumber));
    for (int port : group) appendNew(members, port);
    const Json m = createMask(members);
    capture[keys::kPortMask] = Json::array({std::to_string(m[keys::kMskLo].get<QString>().toULongLong(nullptr, 16)),
                                            std::to_string(m[keys::kMskHi].get<QString>().toULongLong(nullptr, 16))});
    writes.push_back(writeVlan(s, vid, members));
  }
  // The VLANs the moved outputs leave, so a switch does not keep feeding them the old input.
  for (const auto& [oldPosition, switches] : left) {
    const Json* old = recordAt(oldPosition, kTypeTx);
    if (!old) continue;
    const int oldVid = intField(*old, keys::kVid, 0);
    for (int s : switches) writes.push_back(writeVlan(s, oldVid, derivedMembers(*old, s)));
  }
  for (auto& w : writes) co_await std::move(w);
  if (!self) co_return;
  refresh.increment();
  if (!isDemo()) item.portnamelist = jsonEncode(ports());
}

QCoro::Task<void> Device::unlinkSelected() {
  if (selectedOutputs.isEmpty()) co_return;
  QPointer<Device> self(this);
  pauseRefresh(routingPause);
  const QList<int> unlinked = selectedOutputs;
  QList<int> affected;
  for (int o : unlinked)
    if (const Json* r = recordAt(o, kTypeRx)) {
      const Json& ins = field(*r, keys::kInputs);
      if (ins.is_array())
        for (const Json& i : ins)
          if (i.is_number_integer()) affected << i.get<int>();
    }
  for (int p : affected) {
    Json* input = recordAt(p, kTypeTx);
    if (!input) continue;
    // Every switch that holds the input or one of its outputs, before the change.
    QList<int> switches{textField(*input, keys::kSwitchId).toInt()};
    const Json& outs = field(*input, keys::kOutputs);
    if (outs.is_array())
      for (const Json& pos : outs)
        if (pos.is_number_integer())
          if (const Json* o = recordAt(pos.get<int>(), kTypeRx)) {
            const int sw = textField(*o, keys::kSwitchId).toInt();
            if (!switches.contains(sw)) switches << sw;
          }
    dropPositions((*input)[keys::kOutputs], unlinked);
    const Json snapshot = *input;
    const int vid = intField(snapshot, keys::kVid, 0);
    std::sort(switches.begin(), switches.end());
    for (int s : switches) {
      if (s < 1 || s > std::max(1, switchCount())) continue;
      co_await writeVlan(s, vid, derivedMembers(snapshot, s));
      if (!self) co_return;
    }
  }
  for (int o : unlinked) {
    if (Json* r = recordAt(o, kTypeRx)) (*r)[keys::kInputs] = Json::array();
    Json& outEntries = settings()[keys::kSettings][keys::kOutputs];
    if (outEntries.is_array())
      for (Json& e : outEntries)
        if (intField(e, keys::kPosition) == o) e[keys::kInputs] = Json::array();
  }
  selectedOutputs.clear();
  refresh.increment();
}

}  // namespace brelo::kx325
