#include "feature/devices/kx709/page_logic.h"

#include <algorithm>

#include <QPointer>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/user_lock.h"
#include "feature/devices/kx709/record_fields.h"

namespace brelo::kx709 {

namespace page_logic_detail {

using device_detail::intAt;
using device_detail::intOf;
using device_detail::textAt;

const Json& listOf(const Device& device, const char* key) {
  static const Json empty = Json::array();
  const Json& s = device.settings();
  if (!s.is_object() || !s.contains(key) || !s[key].is_array()) return empty;
  return s[key];
}

bool isFactoryName(const QString& name) {
  return name == QLatin1String(kFactoryRxName) || name == QLatin1String(kFactoryTxName);
}

bool isDefaultAddress(const QString& type, const QString& ip) {
  return (type == QLatin1String(keys::kRx) && ip == QLatin1String(texts::kDefaultRxIp)) ||
         (type == QLatin1String(keys::kTx) && ip == QLatin1String(texts::kDefaultTxIp));
}

bool listHolds(const Json& list, int value) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [value](const Json& v) { return intOf(v, -2) == value; });
}

Json& groupsOf(Device& device) {
  Json& s = device.settings();
  Json& groups = s[keys::kGroups];
  if (!groups.is_array()) groups = Json::array();
  return groups;
}

QStringList groupIdParam(int groupId) { return {QString::number(groupId)}; }

}  // namespace page_logic_detail

using namespace page_logic_detail;

// --- devices page ---

CardView cardView(Device& device, const Json& unit, int index) {
  CardView v;
  const QString type = textAt(unit, keys::kType);
  v.color = device.getListTileColor(device.selectedUnits, unit, type);
  v.position = QString::number(index + 1);
  v.name = textAt(unit, keys::kName);
  v.ip = textAt(unit, keys::kIp);
  v.nameIsDefault = isFactoryName(v.name);
  v.ipIsDefault = isDefaultAddress(type, v.ip);
  const bool hasConnected = unit.is_object() && unit.contains(keys::kConnected) && unit[keys::kConnected].is_boolean();
  const bool connected = hasConnected && unit[keys::kConnected].get<bool>();
  const int polling = intAt(device.settings()[keys::kScanParams], keys::kPolling, 0);
  v.linkOff = hasConnected && !connected && polling == 1;
  v.warning = hasConnected && connected && (v.nameIsDefault || v.ipIsDefault);
  v.conflict = type == QLatin1String(keys::kTx) && device.groupIdConflicts.contains(intAt(unit, keys::kGroupId, -1));
  return v;
}

std::optional<QString> selectionBanner(const Device& device, bool rawBarShown) {
  if (device.selectedUnits.isEmpty() || rawBarShown) return std::nullopt;
  if (device.selectedUnits.size() == 1) return QString::fromLatin1(texts::kOneSelected);
  return QString::number(device.selectedUnits.size()) + QLatin1String(texts::kManySelected);
}

void clearSelection(Device& device) {
  device.selectedUnits.clear();
  device.refresh.increment();
}

QCoro::Task<TapOutcome> tapCard(DevicePtr device, UnitRef ref) {
  Json* unit = device->unit(ref);
  if (!unit) co_return TapOutcome::gone;
  if (ref.type == QLatin1String(keys::kRx)) {
    if (device->selectedUnits.contains(ref))
      device->selectedUnits.removeAll(ref);
    else
      device->selectedUnits << ref;
    device->refresh.increment();
    device->pauseTimer = false;
    co_return TapOutcome::toggled;
  }
  if (device->selectedUnits.isEmpty()) {
    device->pauseTimer = false;
    co_return TapOutcome::needReceiver;
  }
  const int groupId = intAt(*unit, keys::kGroupId, -1);
  const QList<UnitRef> picked = device->selectedUnits;
  for (const UnitRef& r : picked)
    if (Json* rx = device->unit(r)) (*rx)[keys::kGroupId] = groupId;
  device->pauseTimer = true;
  device->refresh.increment();
  for (const UnitRef& r : picked) {
    const Json* rx = device->unit(r);
    if (!rx || device->isDemo() || groupId == -1) continue;
    FrameArgs args;
    args.groupId = groupId;
    device->tcpQueue << device->entryFor(r, QLatin1String(ops::kSetGroupId), QLatin1String(callers::kSetGroupId), args,
                                         groupIdParam(groupId));
    if (device->telnetMode())
      device->tcpQueue << device->entryFor(r, QLatin1String(ops::kSetDeviceName),
                                           QLatin1String(callers::kSetDeviceName), {}, {textAt(*rx, keys::kName)});
  }
  device->selectedUnits.clear();
  co_await device->processTcpQueue();
  device->pauseTimer = false;
  co_return TapOutcome::assigned;
}

bool beginEdit(Device& device) {
  if (!checkUserLock(device.item, QLatin1String(locks::kPortEdit))) return false;
  device.pauseTimer = true;
  device.selectedUnits.clear();
  return true;
}

void endEdit(Device& device) { device.pauseTimer = false; }

bool addAllowed(const Device& device) { return checkUserLock(device.item, QLatin1String(locks::kPortAdd)); }

// --- chip ---

ChipView chipView(const Device& device, const Json& unit, const QString& type) {
  ChipView v;
  const int groupId = intAt(unit, keys::kGroupId, -1);
  if (groupId == -1) {
    v.kind = ChipKind::brokenLink;
    return v;
  }
  v.label = QLatin1String(texts::kChipPrefix) + addLeadingZeros(groupId);
  const char* other = nullptr;
  if (type == QLatin1String(keys::kTx)) other = keys::kRx;
  if (type == QLatin1String(keys::kRx)) other = keys::kTx;
  v.kind = ChipKind::plain;
  if (other) {
    const Json& list = listOf(device, other);
    if (std::any_of(list.begin(), list.end(), [groupId](const Json& u) { return intAt(u, keys::kGroupId, -1) == groupId; }))
      v.kind = ChipKind::pill;
  }
  v.conflict = device.groupIdConflicts.contains(groupId);
  return v;
}

// --- groups page ---

QString groupTitle(const Json& group, int index) {
  QString name = textAt(group, keys::kName);
  if (name.isEmpty()) name = QLatin1String(texts::kGroupPrefix) + QString::number(index + 1);
  const Json receivers = group.is_object() && group.contains(keys::kReceivers) ? group[keys::kReceivers] : Json::array();
  const auto count = receivers.is_array() ? receivers.size() : 0;
  return name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

QString groupIconName(const Json& group) {
  const QString icon = textAt(group, keys::kIcon);
  return Device::groupIcons().contains(icon) ? icon : QString::fromLatin1(texts::kDefaultIcon);
}

QString groupColorName(const Json& group) {
  const QString color = textAt(group, keys::kColor);
  return Device::groupColors().contains(color) ? color : QString::fromLatin1(texts::kDefaultColor);
}

int tileColumns(int width, int height) {
  const bool wide = height > 0 && static_cast<double>(width) / height > 1.5;
  return std::max(1, width / (wide ? 130 : 120));
}

double tileAspect(int width, int height) { return width > height ? 1.5 : 1.4; }

QString playingTransmitterName(Device& device, const Json& receiver) {
  const int groupId = intAt(receiver, keys::kGroupId, -1);
  for (const Json& tx : device.units(keys::kTx))
    if (intAt(tx, keys::kGroupId, -2) == groupId) return textAt(tx, keys::kName);
  return QString();
}

QList<UnitRef> groupTiles(Device& device, const Json& group) {
  QList<UnitRef> out;
  if (!group.is_object() || !group.contains(keys::kReceivers) || !group[keys::kReceivers].is_array()) return out;
  for (const Json& id : group[keys::kReceivers]) {
    const UnitRef ref{QString::fromLatin1(keys::kRx), intOf(id, -1)};
    if (device.unit(ref)) out << ref;
  }
  return out;
}

QCoro::Task<void> routeReceiver(DevicePtr device, UnitRef receiver, UnitRef transmitter) {
  const Json* tx = device->unit(transmitter);
  Json* rx = device->unit(receiver);
  if (!tx || !rx) co_return;
  device->pauseTimer = true;
  const int groupId = intAt(*tx, keys::kGroupId, -1);
  (*rx)[keys::kGroupId] = groupId;
  device->refresh.increment();
  FrameArgs args;
  args.groupId = groupId;
  device->tcpQueue << device->entryFor(receiver, QLatin1String(ops::kSetGroupId), QLatin1String(callers::kRouteSingle),
                                       args, groupIdParam(groupId));
  co_await device->processTcpQueue();
  device->pauseTimer = false;
}

QCoro::Task<void> routeGroup(DevicePtr device, int groupId, UnitRef transmitter) {
  const Json* tx = device->unit(transmitter);
  if (!tx) co_return;
  device->pauseTimer = true;
  const int target = intAt(*tx, keys::kGroupId, -1);
  QList<UnitRef> members;
  for (Json& rx : device->units(keys::kRx)) {
    if (!rx.is_object() || !rx.contains(keys::kCommandGroup) || !listHolds(rx[keys::kCommandGroup], groupId)) continue;
    rx[keys::kGroupId] = target;
    members << device->refOf(rx, keys::kRx);
  }
  device->refresh.increment();
  FrameArgs args;
  args.groupId = target;
  for (const UnitRef& m : members) {
    const Json* rx = device->unit(m);
    if (!rx) continue;
    if (!device->telnetMode()) {
      device->tcpQueue << device->entryFor(m, QLatin1String(ops::kSetGroupId), QLatin1String(callers::kRouteGroup), args);
      continue;
    }
    const bool named = rx->contains(keys::kName) && (*rx)[keys::kName].is_string();
    const QString name = named ? textAt(*rx, keys::kName) : QString::fromLatin1(texts::kUnnamedUnit);
    device->tcpQueue << device->entryFor(m, QLatin1String(ops::kSetGroupId), QLatin1String(callers::kRouteGroupTelnet),
                                         args, groupIdParam(target));
    device->tcpQueue << device->entryFor(m, QLatin1String(ops::kSetDeviceName), QLatin1String(callers::kRouteGroupName),
                                         {}, {name});
  }
  co_await device->processTcpQueue();
  device->pauseTimer = false;
}

QString newGroupName(Device& device) {
  return QLatin1String(texts::kGroupPrefix) + QString::number(groupsOf(device).size() + 1);
}

int addGroup(Device& device, const QString& name, const QString& color) {
  Json& groups = groupsOf(device);
  int id = 0;
  if (!groups.empty()) {
    int top = 0;
    bool first = true;
    for (const Json& g : groups) {
      const int gid = intAt(g, keys::kId, 0);
      top = first ? gid : std::max(top, gid);
      first = false;
    }
    id = top + 1;
  }
  Json g = Json::object();
  g[keys::kId] = id;
  g[keys::kName] = name;
  g[keys::kColor] = color;
  g[keys::kIcon] = texts::kDefaultIcon;
  g[keys::kReceivers] = Json::array();
  groups.push_back(std::move(g));
  device.refresh.increment();
  return id;
}

QSet<int> groupMembers(Device& device, int groupId) {
  QSet<int> out;
  for (const Json& rx : device.units(keys::kRx))
    if (rx.is_object() && rx.contains(keys::kCommandGroup) && listHolds(rx[keys::kCommandGroup], groupId))
      out.insert(intAt(rx, keys::kId, -1));
  return out;
}

void applyMembers(Device& device, int groupId, const QSet<int>& selected) {
  Json& groups = groupsOf(device);
  for (Json& rx : device.units(keys::kRx)) {
    if (!rx.is_object()) continue;
    if (!rx.contains(keys::kCommandGroup) || !rx[keys::kCommandGroup].is_array()) rx[keys::kCommandGroup] = Json::array();
    Json* list = nullptr;
    for (Json& g : groups) {
      if (!g.is_object()) continue;
      if (!g.contains(keys::kReceivers) || !g[keys::kReceivers].is_array()) g[keys::kReceivers] = Json::array();
      if (!list && intAt(g, keys::kId, -1) == groupId) list = &g[keys::kReceivers];
    }
    const int id = intAt(rx, keys::kId, -1);
    Json& commandGroup = rx[keys::kCommandGroup];
    const bool member = listHolds(commandGroup, groupId);
    if (selected.contains(id) && !member) {
      commandGroup.push_back(groupId);
      if (list) list->push_back(id);
    } else if (!selected.contains(id) && member) {
      commandGroup.erase(std::remove_if(commandGroup.begin(), commandGroup.end(),
                                        [groupId](const Json& v) { return intOf(v, -2) == groupId; }),
                         commandGroup.end());
      if (list)
        list->erase(std::remove_if(list->begin(), list->end(), [id](const Json& v) { return intOf(v, -2) == id; }),
                    list->end());
    }
  }
  device.refresh.increment();
}

void fixDuplicateReceiverIdsInGroups(Device& device) {
  Json& receivers = device.units(keys::kRx);
  int next = 0;
  for (const Json& rx : receivers) next = std::max(next, intAt(rx, keys::kId, 0));
  Json& groups = groupsOf(device);
  for (Json& g : groups)
    if (g.is_object() && (!g.contains(keys::kReceivers) || !g[keys::kReceivers].is_array()))
      g[keys::kReceivers] = Json::array();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    if (!groups[gi].is_object()) continue;
    QSet<int> seen;
    Json& list = groups[gi][keys::kReceivers];
    for (size_t p = 0; p < list.size(); ++p) {
      const int v = intOf(list[p], -1);
      if (!seen.contains(v)) {
        seen.insert(v);
        continue;
      }
      ++next;
      for (Json& rx : receivers) {
        if (intAt(rx, keys::kId, -2) != v) continue;
        rx[keys::kId] = next;
        break;
      }
      list[p] = next;
      for (size_t hi = 0; hi < groups.size(); ++hi) {
        if (hi == gi || !groups[hi].is_object()) continue;
        for (Json& e : groups[hi][keys::kReceivers]) {
          if (intOf(e, -2) != v) continue;
          e = next;
          break;
        }
      }
      debugLog(QStringLiteral("fixDuplicateReceiverIdsInGroups: receiver %1 in group %2 is now %3")
                   .arg(v)
                   .arg(intAt(groups[gi], keys::kId, -1))
                   .arg(next));
    }
  }
}

// --- group dialog ---

Json* groupById(Device& device, int groupId) {
  for (Json& g : groupsOf(device))
    if (g.is_object() && intAt(g, keys::kId, -1) == groupId) return &g;
  return nullptr;
}

QCoro::Task<GroupSave> saveGroup(DevicePtr device, int groupId, QString name, QString color, QString icon) {
  GroupSave out;
  if (name.isEmpty()) {
    out.nameProblem = QString::fromLatin1(texts::kEnterName);
    co_return out;
  }
  if (Json* g = groupById(*device, groupId)) {
    (*g)[keys::kName] = name;
    (*g)[keys::kColor] = color;
    (*g)[keys::kIcon] = icon;
  }
  out.stored = co_await device->updateSaveModeList();
  device->refresh.increment();
  co_return out;
}

QCoro::Task<bool> deleteGroup(DevicePtr device, int groupId) {
  Json& groups = groupsOf(*device);
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [groupId](const Json& g) { return intAt(g, keys::kId, -2) == groupId; }),
               groups.end());
  for (Json& rx : device->units(keys::kRx)) {
    if (!rx.is_object() || !rx.contains(keys::kCommandGroup) || !rx[keys::kCommandGroup].is_array()) continue;
    Json& list = rx[keys::kCommandGroup];
    list.erase(std::remove_if(list.begin(), list.end(), [groupId](const Json& v) { return intOf(v, -2) == groupId; }),
               list.end());
  }
  const bool stored = co_await device->updateSaveModeList();
  device->refresh.increment();
  co_return stored;
}

}  // namespace brelo::kx709
