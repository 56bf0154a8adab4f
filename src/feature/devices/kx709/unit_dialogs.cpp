#include "feature/devices/kx709/unit_dialogs.h"

#include <algorithm>

#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "feature/devices/kx709/record_fields.h"

namespace brelo::kx709 {

namespace unit_dialogs_detail {

using device_detail::intAt;
using device_detail::intOf;
using device_detail::textAt;

constexpr int kAddPauseMs = 8000;
constexpr int kNameLimit = 32;
constexpr int kGroupIdMax = 99;

bool addressTaken(Device& device, const QString& ip) {
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : device.units(type))
      if (textAt(u, keys::kIp) == ip) return true;
  return false;
}

int lastNumber(const QString& ip) { return ip.section(QLatin1Char('.'), 3, 3).toInt(); }
QString prefixOf(const QString& ip) { return ip.section(QLatin1Char('.'), 0, 2) + QLatin1Char('.'); }

int largestId(const Json& list) {
  int top = 0;
  for (const Json& u : list) top = std::max(top, intAt(u, keys::kId, 0));
  return top;
}

Json newUnit(const QString& ip, const QString& name, int id, const QString& type) {
  Json u = Json::object();
  u[keys::kIp] = ip;
  u[keys::kName] = name;
  u[keys::kConnected] = true;
  u[keys::kId] = id;
  u[keys::kType] = type;
  u[keys::kGroupId] = -1;
  u[keys::kPort] = kTcpPort;
  u[keys::kDeviceState] = 0;
  u[keys::kStreamType] = 0;
  u[keys::kStreamingMode] = 0;
  u[keys::kCommandGroup] = Json::array();
  return u;
}

QueueEntry frameEntry(const Device& device, const QString& ip, int port, const QString& operation, const char* caller,
                      const UnitRef& ref, const FrameArgs& args = {}) {
  QueueEntry e;
  e.ip = ip;
  e.port = port;
  e.frame = device.generateTCPCommand(operation, args);
  e.caller = QLatin1String(caller);
  e.timeout = kEntryTimeout;
  e.unit = ref;
  return e;
}

QueueEntry telnetEntry(const Device& device, const QString& ip, const QString& operation, const char* caller,
                       const UnitRef& ref, const QStringList& params = {}) {
  QueueEntry e;
  e.ip = ip;
  e.port = device.telnetPort;
  e.telnetCommand = device.generateTelnetCommand(operation, params);
  e.caller = QLatin1String(caller);
  e.timeout = kEntryTimeout;
  e.unit = ref;
  return e;
}

const char* listKey(const QString& type) { return type == QLatin1String(keys::kTx) ? keys::kTx : keys::kRx; }

}  // namespace unit_dialogs_detail

using namespace unit_dialogs_detail;

// --- add dialog ---

std::optional<QString> singleAddressProblem(Device& device, const QString& ip) {
  if (ip.isEmpty() || !checkIp(ip)) return QString::fromLatin1(texts::kInvalidAddress);
  if (addressTaken(device, ip)) return QString::fromLatin1(texts::kDuplicatedAddress);
  return std::nullopt;
}

RangeProblems rangeProblems(Device& device, const QString& start, const QString& end) {
  RangeProblems p;
  const bool startValid = !start.isEmpty() && checkIp(start);
  const bool endValid = !end.isEmpty() && checkIp(end);
  // The range tests need both ends; an invalid end already shows its message.
  const bool both = startValid && endValid;
  const int s = startValid ? lastNumber(start) : 0;
  const int e = endValid ? lastNumber(end) : 0;
  if (!startValid) {
    p.start = QString::fromLatin1(texts::kInvalidAddress);
  } else if (addressTaken(device, start)) {
    p.start = QString::fromLatin1(texts::kDuplicatedAddress);
  } else if (both) {
    // Every address of the range is checked against receivers and
    // transmitters alike: a range must not put a second unit on an address.
    const QString prefix = prefixOf(start);
    for (int n = s; n < e && !p.start; ++n)
      if (addressTaken(device, prefix + QString::number(n))) p.start = QString::fromLatin1(texts::kDuplicatedAddress);
    if (!p.start && e < s) p.start = QString::fromLatin1(texts::kInvalidRange);
  }
  if (!endValid)
    p.end = QString::fromLatin1(texts::kInvalidAddress);
  else if (addressTaken(device, end))
    p.end = QString::fromLatin1(texts::kDuplicatedAddress);
  else if (both && e < s)
    p.end = QString::fromLatin1(texts::kBelowStart);
  return p;
}

QString followRangeField(const QString& edited, const QString& other) {
  const auto editedParts = edited.split(QLatin1Char('.')).size();
  if (editedParts < 4) return edited;
  if (editedParts == 4 && other.split(QLatin1Char('.')).size() < 4) return other + QLatin1Char('.');
  return other;
}

QCoro::Task<AddOutcome> addSingleUnit(DevicePtr device, QString type, QString ip) {
  AddOutcome out;
  if (singleAddressProblem(*device, ip)) co_return out;
  delayRefresh(device, kAddPauseMs);
  const char* key = listKey(type);
  Json& list = device->units(key);
  const int id = largestId(list) + 1;
  const UnitRef ref{QString::fromLatin1(key), id};
  if (!device->isDemo()) {
    if (device->telnetMode())
      device->tcpQueue << telnetEntry(*device, ip, QLatin1String(ops::kGetDeviceName), callers::kGetDeviceName, ref);
    else
      device->tcpQueue << frameEntry(*device, ip, kTcpPort, QLatin1String(ops::kGetName), callers::kAddSingleGetName, ref);
  }
  list.push_back(newUnit(ip, QString(), id, QString::fromLatin1(key)));
  out.added = true;
  out.stored = co_await device->updateSaveModeList();
  device->refresh.increment();
  co_return out;
}

QCoro::Task<AddOutcome> addUnitRange(DevicePtr device, QString type, QString start, QString end) {
  AddOutcome out;
  if (!rangeProblems(*device, start, end).ok()) {
    device->refresh.increment();
    co_return out;
  }
  const int s = lastNumber(start);
  const int e = lastNumber(end);
  const QString prefix = prefixOf(start);
  const char* key = listKey(type);
  const QString factory = QLatin1String(key == keys::kTx ? kFactoryTxName : kFactoryRxName);
  Json& list = device->units(key);
  const int m = largestId(list);
  for (int i = 0; i <= e - s; ++i) {
    const QString ip = prefix + QString::number(s + i);
    const int id = m + i + 1;
    const QString name = factory + QString::number(list.size() + 1);
    list.push_back(newUnit(ip, name, id, QString::fromLatin1(key)));
    device->tcpQueue << frameEntry(*device, ip, kTcpPort, QLatin1String(ops::kGetName), callers::kAddMultipleGetName,
                                   UnitRef{QString::fromLatin1(key), id});
  }
  out.added = true;
  co_await device->processTcpQueue();
  out.stored = co_await device->updateSaveModeList();
  device->refresh.increment();
  co_return out;
}

// --- edit dialog ---

EditForm editFormFor(const Json& unit) {
  EditForm f;
  const int groupId = intAt(unit, keys::kGroupId, -1);
  if (groupId != -1) f.groupId = QString::number(groupId);
  f.name = textAt(unit, keys::kName);
  f.ip = textAt(unit, keys::kIp);
  return f;
}

QString editTitle(const QString& type) {
  return QLatin1String(texts::kEdit) +
         QLatin1String(type == QLatin1String(keys::kTx) ? texts::kTransmitter : texts::kReceiver);
}

EditProblems editProblems(Device& device, const EditForm& f) {
  EditProblems p;
  if (f.name.isEmpty())
    p.name = QString::fromLatin1(texts::kRequiredName);
  else if (f.name.size() > kNameLimit)
    p.name = QString::fromLatin1(texts::kNameLimit);
  if (f.groupId.isEmpty()) {
    p.groupId = QString::fromLatin1(texts::kRequiredGroupId);
  } else {
    bool ok = false;
    const int v = f.groupId.toInt(&ok);
    if (!ok || v < 0 || v > kGroupIdMax) p.groupId = QString::fromLatin1(texts::kGroupIdRange);
  }
  if (!f.debug) return p;
  bool exists = false;
  for (const char* type : {keys::kTx, keys::kRx})
    for (const Json& u : device.units(type))
      if (textAt(u, keys::kIp) == f.ip) exists = true;
  if (exists)
    p.ip = QString::fromLatin1(texts::kIpExists);
  else if (f.ip.isEmpty())
    p.ip = QString::fromLatin1(texts::kRequiredIp);
  else if (!checkIp(f.ip))
    p.ip = QString::fromLatin1(texts::kInvalidIp);
  if (f.subnet.isEmpty())
    p.subnet = QString::fromLatin1(texts::kRequiredSubnet);
  else if (!checkIp(f.subnet))
    p.subnet = QString::fromLatin1(texts::kInvalidSubnet);
  if (f.gateway.isEmpty())
    p.gateway = QString::fromLatin1(texts::kRequiredGateway);
  else if (f.gateway != QLatin1String(texts::kAnyGateway) && !checkIp(f.gateway))
    p.gateway = QString::fromLatin1(texts::kInvalidGateway);
  return p;
}

QCoro::Task<EditOutcome> saveUnitEdit(DevicePtr device, UnitRef ref, EditForm f) {
  EditOutcome out;
  if (!editProblems(*device, f).ok()) {
    debugLog(QStringLiteral("validator triggered"));
    co_return out;
  }
  Json* u = device->unit(ref);
  if (!u) co_return out;
  const QString oldIp = textAt(*u, keys::kIp);
  const int groupId = f.groupId.toInt();
  (*u)[keys::kName] = f.name;
  debugLog(QStringLiteral("onSaved name"));
  (*u)[keys::kGroupId] = groupId;
  debugLog(QStringLiteral("onSaved groupId"));
  device->pauseTimer = true;
  if (!device->isDemo()) {
    const bool telnet = device->telnetMode();
    const QString name = textAt(*u, keys::kName);
    FrameArgs args;
    args.name = f.name;
    args.groupId = groupId;
    if (f.nameEdited) {
      if (telnet)
        device->tcpQueue << telnetEntry(*device, oldIp, QLatin1String(ops::kSetDeviceName), callers::kEditName, ref, {name});
      else
        device->tcpQueue << frameEntry(*device, oldIp, device->tcpPort, QLatin1String(ops::kSetDeviceName),
                                       callers::kEditName, ref, args);
    }
    if (f.groupIdEdited) {
      if (telnet) {
        device->tcpQueue << telnetEntry(*device, oldIp, QLatin1String(ops::kSetGroupId), callers::kEditGroupId, ref,
                                        {f.groupId});
        device->tcpQueue << telnetEntry(*device, oldIp, QLatin1String(ops::kSetDeviceName), callers::kEditGroupIdName,
                                        ref, {name});
      } else {
        device->tcpQueue << frameEntry(*device, oldIp, device->tcpPort, QLatin1String(ops::kSetGroupId),
                                       callers::kEditGroupId, ref, args);
      }
    }
    if (f.debug) {
      FrameArgs address;
      address.ip = f.ip;
      address.subnet = f.subnet;
      address.gateway = f.gateway;
      device->tcpQueue << frameEntry(*device, oldIp, device->tcpPort, QLatin1String(ops::kSetIp), callers::kEditSetIp, ref,
                                     address);
      device->tcpQueue << frameEntry(*device, oldIp, device->tcpPort, QLatin1String(ops::kSetDhcpOff),
                                     callers::kEditDhcpOff, ref);
      device->tcpQueue << frameEntry(*device, oldIp, device->tcpPort, QLatin1String(ops::kReboot), callers::kEditReboot,
                                     ref);
      device->tcpQueue << telnetEntry(*device, oldIp, QLatin1String(ops::kReboot), callers::kEditReboot, ref);
    }
    startDetached(device->processTcpQueue(), QStringLiteral("kx709 edit processTcpQueue"));
  }
  if (!f.name.isEmpty()) (*u)[keys::kName] = f.name;
  // The address settings reach the record only with Debug set: then the
  // setIp command gives them to the unit (an address typed earlier and saved
  // with Debug off would name an address the unit does not have), and on
  // the demo device, whose units exist only in the record, they are all
  // there is.
  if (f.debug) {
    if (!f.ip.isEmpty()) (*u)[keys::kIp] = f.ip;
    if (!f.subnet.isEmpty()) (*u)[keys::kSubnet] = f.subnet;
    if (!f.gateway.isEmpty()) (*u)[keys::kGateway] = f.gateway;
  }
  out.saved = true;
  out.stored = co_await device->updateSaveModeList();
  co_return out;
}

QCoro::Task<bool> deleteUnit(DevicePtr device, UnitRef ref) {
  const Json* u = device->unit(ref);
  if (!u) co_return true;
  const QString ip = textAt(*u, keys::kIp);
  const int id = intAt(*u, keys::kId, -1);
  const char* key = listKey(ref.type);
  Json& list = device->units(key);
  list.erase(std::remove_if(list.begin(), list.end(), [&ip](const Json& x) { return textAt(x, keys::kIp) == ip; }),
             list.end());
  if (std::string_view(key) == keys::kRx) {
    Json& groups = device->settings()[keys::kGroups];
    if (groups.is_array()) {
      for (Json& g : groups) {
        if (!g.is_object() || !g.contains(keys::kReceivers) || !g[keys::kReceivers].is_array()) continue;
        Json& r = g[keys::kReceivers];
        r.erase(std::remove_if(r.begin(), r.end(), [id](const Json& v) { return intOf(v, -2) == id; }), r.end());
      }
    }
  }
  device->selectedUnits.clear();
  device->refresh.increment();
  co_return co_await device->updateSaveModeList();
}

}  // namespace brelo::kx709
