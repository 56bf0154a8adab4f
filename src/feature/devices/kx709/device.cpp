#include "feature/devices/kx709/device.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/udp.h"
#include "data/device_data.h"
#include "feature/devices/kx709/iptv_cmd_codec.h"
#include "feature/devices/kx709/record_fields.h"

namespace brelo::kx709 {

namespace device_detail {

int intOf(const Json& v, int fallback) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_number()) return static_cast<int>(v.get<double>());
  if (v.is_string()) {
    bool ok = false;
    const int n = QString::fromStdString(v.get<std::string>()).trimmed().toInt(&ok);
    if (ok) return n;
  }
  return fallback;
}

int intAt(const Json& map, const char* key, int fallback) {
  return map.is_object() && map.contains(key) ? intOf(map[key], fallback) : fallback;
}

QString textAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_string()) return QString();
  return map[key].get<QString>();
}

bool printableName(const QString& name) {
  for (QChar c : name)
    if (c.unicode() != 0 && (c.unicode() < 32 || c.unicode() > 126)) return false;
  return true;
}

bool hasLetterOrDigit(const QString& name) {
  for (QChar c : name)
    if (c.unicode() < 128 && c.isLetterOrNumber()) return true;
  return false;
}

QByteArray nameBytes(const QString& name) {
  QByteArray out;
  for (QChar c : name.left(kScanNameSize)) out.append(static_cast<char>(c.unicode() & 0xFF));
  out.append(QByteArray(kScanNameSize - out.size(), '\0'));
  return out;
}

void eraseMatching(Json& list, const std::function<bool(const Json&)>& match) {
  Json kept = Json::array();
  for (Json& e : list)
    if (!match(e)) kept.push_back(std::move(e));
  list = std::move(kept);
}

}  // namespace device_detail

using namespace device_detail;
using namespace std::chrono_literals;

Device::Device()
    : NoLoginDriver(QString::fromLatin1(kModelId)),
      recordSaver([](DeviceItem record) -> QCoro::Task<bool> {
        co_return co_await DeviceData::updateDevice(record.id, record);
      }),
      m_faultResetTimer(std::make_unique<PreciseTimer>()) {
  presetCount = 8;
  settings() = defaultSettings();
  ports() = defaultPorts();
  m_faultResetTimer->setSingleShot(true);
  QObject::connect(m_faultResetTimer.get(), &QTimer::timeout, this, [this] {
    pollingFaultCount = 0;
    debugLog(QStringLiteral("Polling fault counter reset after 5 minutes."));
  });
}

Device::~Device() {
  // The accepted connections are the server's children and signal as they
  // close; cut off first, they touch nothing of this driver on the way out.
  takeReplyServer();
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["deviceProperties"] = lockableGroup("deviceProperties", {"debugFeatures", "Debug Features"});
  map["ports"] = lockableGroup("ports", {"portGroupsEdit", "Edit Port Groups", "portAdd", "Add Ports", "portEdit", "Edit Ports"});
  return map;
}

Json Device::defaultSettings() {
  Json s = Json::object();
  s[keys::kRx] = Json::array();
  s[keys::kTx] = Json::array();
  Json group = Json::object();
  group[keys::kId] = 0;
  group[keys::kName] = "Group 1";
  group[keys::kColor] = "Blue";
  group[keys::kIcon] = "TV";
  group[keys::kReceivers] = Json::array();
  s[keys::kGroups] = Json::array({group});
  Json scan = Json::object();
  scan[keys::kListenDuration] = 5;
  scan[keys::kMulticastHops] = 2;
  scan[keys::kDiscovery] = 0;
  scan[keys::kPolling] = 0;
  scan[keys::kResumePolling] = 0;
  scan[keys::kBindLocalIp] = "";
  s[keys::kScanParams] = scan;
  s[keys::kNetworkControlMode] = kModeTelnet;
  s[keys::kLastScreen] = "devices";
  return s;
}

Json Device::defaultPorts() {
  auto port = [](const char* name, const char* type) {
    Json p = Json::object();
    p[keys::kName] = name;
    p[keys::kType] = type;
    p[keys::kFaultCounter] = 0;
    return p;
  };
  Json ports = Json::object();
  ports[keys::kInputs] = Json::object({{"1", port("Input 1", "tx")}});
  ports[keys::kOutputs] = Json::object({{"1", port("Output 1", "rx")}});
  return ports;
}

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

bool Device::telnetMode() const {
  const Json& s = settings();
  return s.is_object() && s.contains(keys::kNetworkControlMode) && s[keys::kNetworkControlMode].is_string() &&
         s[keys::kNetworkControlMode].get<std::string>() == kModeTelnet;
}

Json& Device::units(const char* type) {
  Json& s = settings();
  if (!s.is_object()) s = defaultSettings();
  Json& list = s[type];
  if (!list.is_array()) list = Json::array();
  return list;
}

Json* Device::unit(const UnitRef& ref) {
  const char* type = ref.type == QLatin1String(keys::kTx) ? keys::kTx : keys::kRx;
  if (ref.type != QLatin1String(type)) return nullptr;
  for (Json& u : units(type))
    if (u.is_object() && intAt(u, keys::kId, -1) == ref.id) return &u;
  return nullptr;
}

const QStringList& Device::groupColors() {
  static const QStringList names = {QStringLiteral("None"),   QStringLiteral("Blue"),   QStringLiteral("Red"),
                                    QStringLiteral("Green"),  QStringLiteral("Yellow"), QStringLiteral("Purple"),
                                    QStringLiteral("Orange"), QStringLiteral("Pink"),   QStringLiteral("Teal"),
                                    QStringLiteral("Cyan"),   QStringLiteral("Brown")};
  return names;
}

const QStringList& Device::groupIcons() {
  static const QStringList names = {
      QStringLiteral("None"),   QStringLiteral("TV"),      QStringLiteral("Light"),    QStringLiteral("Bar"),
      QStringLiteral("Outdoor"), QStringLiteral("Home"),   QStringLiteral("Couch"),    QStringLiteral("Bed"),
      QStringLiteral("Kitchen"), QStringLiteral("Bathroom"), QStringLiteral("Garage"), QStringLiteral("Office"),
      QStringLiteral("Desk"),   QStringLiteral("Door"),    QStringLiteral("Window"),   QStringLiteral("Up"),
      QStringLiteral("Down"),   QStringLiteral("Left"),    QStringLiteral("Right")};
  return names;
}

TileColor Device::getListTileColor(const QList<UnitRef>& selected, const Json& u, const QString& type) {
  groupIdConflicts.clear();
  const bool tx = type == QLatin1String(keys::kTx);
  if (tx) {
    const int groupId = intAt(u, keys::kGroupId, -1);
    int count = 0;
    for (const Json& other : units(keys::kTx))
      if (intAt(other, keys::kGroupId, -1) != -1 && intAt(other, keys::kGroupId, -1) == groupId &&
          textAt(other, keys::kType) == QLatin1String(keys::kTx))
        ++count;
    if (count > 1) {
      groupIdConflicts << groupId;
      debugLog(QStringLiteral("groupIdConflicts: [%1]").arg(groupId));
      return TileColor::error;
    }
  }
  if (!selected.isEmpty() && tx) return TileColor::primaryHalf;
  if (type == QLatin1String(keys::kRx) && selected.contains(refOf(u, keys::kRx))) return TileColor::onPrimaryContainerHalf;
  return TileColor::primaryContainer;
}

UnitRef Device::refOf(const Json& u, const char* type) const { return UnitRef{QString::fromLatin1(type), intAt(u, keys::kId, -1)}; }

// --- records ---

void Device::loadSaveModeList(const QString& text) {
  debugLog(QStringLiteral("loadSaveModeList"));
  if (text.isEmpty()) {
    debugLog(QStringLiteral("no saveModeList present"));
    return;
  }
  try {
    const Json decoded = jsonDecode(text);
    if (!decoded.is_object()) throw std::runtime_error("not a map");
    Json& s = settings();
    if (!s.is_object()) s = defaultSettings();
    for (auto it = decoded.begin(); it != decoded.end(); ++it) s[it.key()] = it.value();
    // Records written by other means may lack a list; the defaults stand in.
    const Json defaults = defaultSettings();
    for (const char* key : {keys::kRx, keys::kTx, keys::kGroups, keys::kScanParams})
      if (!s.contains(key) || s[key].type() != defaults[key].type()) s[key] = defaults[key];
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("loadSaveModeList: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<bool> Device::updateSaveModeList() {
  const QString text = jsonEncode(settings());
  if (isDemo() || text == item.savemodelist) co_return true;
  item.savemodelist = text;
  const DeviceItem record = item;
  co_return co_await recordSaver(record);
}

void Device::updateDeviceByIp(const QString& ip, std::optional<int> groupId, std::optional<QString> name,
                              std::optional<int> videoLockStatus) {
  if (name) name = removeNullCharacters(*name);
  if (!groupId && !name && !videoLockStatus) return;
  for (const char* type : {keys::kRx, keys::kTx}) {
    for (Json& u : units(type)) {
      if (!u.is_object() || textAt(u, keys::kIp) != ip) continue;
      if (groupId) u[keys::kGroupId] = *groupId;
      if (name) u[keys::kName] = *name;
      if (videoLockStatus) u[keys::kVideoLockStatus] = *videoLockStatus;
    }
  }
}

// --- poll and discovery ---

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { co_await getAllSettings(std::nullopt, std::nullopt); }

QCoro::Task<void> Device::getAllSettings(std::optional<int> overrideListenDuration,
                                         std::optional<int> overrideMulticastHops) {
  const Json& scan = settings()[keys::kScanParams];
  const bool polling = intAt(scan, keys::kPolling, 0) == 1;
  const bool discovery = intAt(scan, keys::kDiscovery, 0) == 1;
  if (isDemo() || (!polling && !discovery)) {
    for (const char* type : {keys::kRx, keys::kTx})
      for (Json& u : units(type))
        if (u.is_object() && u.contains(keys::kConnected) && u[keys::kConnected] == false) u[keys::kConnected] = true;
  }
  if (isDemo()) co_return;
  if (pauseTimer) {
    debugLog(QStringLiteral("timer paused"));
    co_return;
  }
  const bool doScan = polling && discovery && !udpDiscoveryExhausted;
  if (polling && !doScan) {
    if (tcpQueueRunning) co_return;
    for (const char* type : {keys::kRx, keys::kTx})
      for (const Json& u : units(type))
        if (u.is_object()) tcpQueue << entryFor(refOf(u, type), QLatin1String(ops::kGetGroupId), QLatin1String(ops::kGetGroupId));
    startDetached(processTcpQueue(), QStringLiteral("kx709 processTcpQueue"));
  }
  if (doScan) {
    QPointer<Device> self(this);
    co_await udpPolling(overrideListenDuration, overrideMulticastHops);
    if (!self) co_return;
  }
  if (pauseTimer) debugLog(QStringLiteral("timer paused"));
}

QByteArray Device::generateUDPCommand(const QString& senderIp, int port) const {
  return encodeIptvCmd(cmd::kScan, QByteArray(9, '\0'), iptvNormalizeSenderIp(senderIp), port);
}

void Device::resetUdpDiscoveryWindow() {
  udpDiscoveryPolls = 0;
  udpDiscoveryExhausted = false;
}

Json Device::parseUdpMessage(const QByteArray& datagram, int nextId) {
  const auto dev = parseIptvScanDevicePacket(datagram);
  if (!dev) return Json::object();
  Json r = Json::object();
  r[keys::kName] = dev->name;
  r[keys::kIp] = dev->ip;
  r[keys::kPort] = dev->port;
  r[keys::kGroupId] = dev->groupId;
  r[keys::kConnected] = true;
  r[keys::kId] = nextId;
  r[keys::kType] = dev->isTransmitter ? keys::kTx : keys::kRx;
  r[keys::kDeviceState] = dev->deviceState;
  r[keys::kStreamType] = dev->deviceStreamType;
  r[keys::kStreamingMode] = dev->deviceStreamingMode;
  const QString mode = textAt(settings(), keys::kNetworkControlMode);
  if (mode == QLatin1String(kModeTelnet) || mode == QLatin1String(kModeTcp)) {
    for (const Json& u : units(dev->isTransmitter ? keys::kTx : keys::kRx)) {
      if (textAt(u, keys::kIp) != dev->ip) continue;
      if (u.contains(keys::kGroupId) && !u[keys::kGroupId].is_null()) r[keys::kGroupId] = u[keys::kGroupId];
      break;
    }
  }
  if (!dev->name.isEmpty() && printableName(dev->name))
    updateDeviceByIp(dev->ip, std::nullopt, dev->name);
  else
    debugLog(QStringLiteral("device_name contains bs from UDP response, ignore name"));
  return r;
}

QCoro::Task<void> Device::udpPolling(std::optional<int> overrideListenDuration,
                                     std::optional<int> overrideMulticastHops) {
  if (udpPollInFlight) {
    debugLog(QStringLiteral("udpPolling: already in flight, skip"));
    co_return;
  }
  udpPollInFlight = true;
  QPointer<Device> self(this);
  struct InFlight {
    QPointer<Device> d;
    ~InFlight() {
      if (d) d->udpPollInFlight = false;
    }
  } inFlight{self};

  const QString local = co_await ensureLocalIp(true);
  if (!self) co_return;
  const QString sender = iptvNormalizeSenderIp(local);
  const Json scan = settings()[keys::kScanParams];
  const int listen = overrideListenDuration.value_or(intAt(scan, keys::kListenDuration, 5));
  const int hops = overrideMulticastHops.value_or(intAt(scan, keys::kMulticastHops, 255));
  debugLog(QStringLiteral("udpPolling: bind/sender=%1 port=%2 listen=%3s")
               .arg(sender, QString::number(udpPort), QString::number(listen)));
  std::optional<QString> bind;
  if (isDottedQuad(local) && local != QLatin1String(kLoopbackIp)) bind = local;

  UdpListenOptions options;
  options.broadcast = true;
  options.multicastHops = hops;
  options.sendRepeats = 2;
  options.sendRepeatGap = scanRepeatGap;
  options.broadcastAddress = scanBroadcastAddress;
  options.buildSendData = [this, sender](quint16 p) { return generateUDPCommand(sender, p); };
  const QByteArray first = generateUDPCommand(sender, 0);
  const int port = udpPort;
  const std::chrono::milliseconds window = std::chrono::seconds(listen);
  const QList<QByteArray> datagrams = co_await sendAndListenUDP(port, first, bind, window, options);
  if (!self) co_return;
  debugLog(QStringLiteral("udpPolling: %1 datagram(s)").arg(datagrams.size()));

  const auto before = discoveredUnits.size();
  // Ids above the lists and above the units still waiting to be added, so
  // two scans of one window never give two units one id.
  int nextId = 0;
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : units(type)) nextId = std::max(nextId, intAt(u, keys::kId, 0));
  for (const Json& u : discoveredUnits) nextId = std::max(nextId, intAt(u, keys::kId, 0));
  ++nextId;
  bool changed = false;

  for (const QByteArray& datagram : datagrams) {
    if (pauseTimer) {
      debugLog(QStringLiteral("udpPolling: paused mid-merge"));
      break;
    }
    if (datagram.size() < kScanDatagramMin) continue;
    Json reply = parseUdpMessage(datagram, nextId);
    if (reply.empty()) continue;
    const QString name = textAt(reply, keys::kName);
    const QString ip = textAt(reply, keys::kIp);
    Json& list = units(textAt(reply, keys::kType) == QLatin1String(keys::kTx) ? keys::kTx : keys::kRx);
    Json* g = nullptr;
    Json* h = nullptr;
    Json* l = nullptr;
    const bool factoryName = name == QLatin1String(kFactoryRxName) || name == QLatin1String(kFactoryTxName);
    for (Json& u : list) {
      if (!u.is_object()) continue;
      const QString uName = textAt(u, keys::kName);
      const QString uIp = textAt(u, keys::kIp);
      if (!g && uName == name && uIp == ip) g = &u;
      if (!h && !factoryName && uName == name) h = &u;
      if (!l && uIp == ip) l = &u;
    }
    const bool keepName = name.isEmpty() || !hasLetterOrDigit(name);
    auto update = [&](Json& u) {
      for (auto it = u.begin(); it != u.end(); ++it) {
        if (it.key() == keys::kId || !reply.contains(it.key())) continue;
        if (keepName && it.key() == keys::kName) continue;
        it.value() = reply[it.key()];
      }
    };
    if (g) {
      update(*g);
      changed = true;
      eraseMatching(discoveredUnits, [&](const Json& d) { return textAt(d, keys::kName) == name && textAt(d, keys::kIp) == ip; });
      debugLog(QStringLiteral("updated %1 (%2)").arg(name, ip));
    } else if (h) {
      update(*h);
      changed = true;
      eraseMatching(discoveredUnits, [&](const Json& d) { return textAt(d, keys::kName) == name; });
      debugLog(QStringLiteral("updated %1 (%2) at id: %3").arg(name, ip, QString::number(intAt(*h, keys::kId, 0))));
    } else if (!l) {
      const bool waiting = std::any_of(discoveredUnits.begin(), discoveredUnits.end(), [&](const Json& d) {
        return textAt(d, keys::kName) == name && textAt(d, keys::kIp) == ip;
      });
      if (!waiting) {
        reply[keys::kId] = nextId;
        discoveredUnits.push_back(reply);
        changed = true;
        debugLog(QStringLiteral("added %1 (%2) at id: %3").arg(name, ip, QString::number(nextId)));
        ++nextId;
      }
    } else {
      debugLog(QStringLiteral("Found IP match, updating unit at IP %1 with name %2 at id: %3")
                   .arg(ip, textAt(*l, keys::kName), QString::number(intAt(*l, keys::kId, 0))));
      update(*l);
      (*l)[keys::kConnected] = true;
      changed = true;
      eraseMatching(discoveredUnits, [&](const Json& d) { return textAt(d, keys::kIp) == ip; });
    }
  }
  if (discoveredUnits.size() != before) changed = true;
  if (!pauseTimer) {
    if (++udpDiscoveryPolls >= kDiscoveryWindowPolls) {
      udpDiscoveryPolls = 0;
      udpDiscoveryExhausted = true;
      changed = true;
      debugLog(QStringLiteral("udpPolling: discovery window exhausted (2 polls)"));
    }
  }
  if (changed || !discoveredUnits.empty()) refresh.increment();
}

// --- queue ---

QByteArray Device::generateTCPCommand(const QString& operation, const FrameArgs& args) const {
  int id = -1;
  QByteArray payload(1, '\0');
  if (operation == QLatin1String(ops::kGetGroupId)) {
    id = 19;
  } else if (operation == QLatin1String(ops::kSetGroupId)) {
    id = 5;
    payload = QByteArray();
    payload.append(static_cast<char>((args.groupId >> 8) & 0xFF));
    payload.append(static_cast<char>(args.groupId & 0xFF));
  } else if (operation == QLatin1String(ops::kGetName) || operation == QLatin1String(ops::kGetDeviceName)) {
    id = 31;
  } else if (operation == QLatin1String(ops::kSetName) || operation == QLatin1String(ops::kSetDeviceName)) {
    id = 29;
    payload = nameBytes(args.name);
  } else if (operation == QLatin1String(ops::kSetDhcpOff)) {
    id = 1;
  } else if (operation == QLatin1String(ops::kSetDhcpOn)) {
    id = 1;
    payload = QByteArray(1, '\1');
  } else if (operation == QLatin1String(ops::kSetIp)) {
    id = 3;
    payload = QByteArray();
    for (const QString* text : {&args.ip, &args.subnet, &args.gateway})
      for (int v : getIPList(*text)) payload.append(static_cast<char>(v & 0xFF));
  } else if (operation == QLatin1String(ops::kReboot)) {
    id = 240;
    payload = QByteArray(1, '\2');
  } else if (operation == QLatin1String("getDetails")) {
    id = 263;
  } else if (operation == QLatin1String("getDetails2")) {
    id = 13;
  } else if (operation == QLatin1String("getDetails3")) {
    id = 15;
  } else if (operation == QLatin1String("getDetails4")) {
    id = 17;
  }
  if (id < 0) throw std::invalid_argument("generateTCPCommand: unknown operation " + operation.toStdString());
  const int port = m_replyServer && m_replyServer->isListening() ? m_replyServer->serverPort() : replyPort;
  return encodeIptvCmd(id, payload, iptvNormalizeSenderIp(localIp), port);
}

QString Device::generateTelnetCommand(const QString& operation, const QStringList& params) const {
  return kx709::generateTelnetCommand(operation, params);
}

QueueEntry Device::entryFor(const UnitRef& ref, const QString& operation, const QString& caller, const FrameArgs& args,
                            const QStringList& params) {
  QueueEntry e;
  if (const Json* u = unit(ref)) e.ip = textAt(*u, keys::kIp);
  e.caller = caller;
  e.timeout = kEntryTimeout;
  e.unit = ref;
  if (telnetMode()) {
    e.port = telnetPort;
    e.telnetCommand = generateTelnetCommand(operation, params);
  } else {
    e.port = tcpPort;
    e.frame = generateTCPCommand(operation, args);
  }
  return e;
}

Json& Device::portRecordFor(const Json& u) {
  const char* side = textAt(u, keys::kType) == QLatin1String(keys::kTx) ? keys::kInputs : keys::kOutputs;
  Json& p = ports();
  if (!p.is_object()) p = Json::object();
  Json& map = p[side];
  if (!map.is_object()) map = Json::object();
  const std::string key = std::to_string(intAt(u, keys::kId, 0));
  Json& record = map[key];
  if (!record.is_object()) record = Json::object({{keys::kFaultCounter, 0}});
  return record;
}

QCoro::Task<void> Device::processTcpQueue() {
  if (isDemo()) co_return;
  QPointer<Device> self(this);
  tcpQueueRunning = true;
  const bool frames = std::any_of(tcpQueue.begin(), tcpQueue.end(), [this](const QueueEntry& e) { return e.port == tcpPort; });
  if (frames && !telnetMode()) {
    co_await ensureLocalIp(false);
    if (!self) co_return;
    const bool listening = co_await ensureTcpReplyServer();
    if (!self) co_return;
    if (!listening)
      debugLog(QStringLiteral("processTcpQueue: reverse-TCP listener on 51011 failed \u2014 IPTV RETs will be missed"));
  }
  QList<QString> order;
  QHash<QString, QList<QueueEntry>> byIp;
  for (QueueEntry& e : tcpQueue) {
    if (!byIp.contains(e.ip)) order << e.ip;
    byIp[e.ip] << std::move(e);
  }
  tcpQueue.clear();
  std::vector<QCoro::Task<void>> workers;
  for (const QString& ip : order) workers.push_back(runWorker(byIp.take(ip)));
  for (auto& w : workers) {
    try {
      co_await std::move(w);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Caught error from Future.wait: ") + QString::fromUtf8(e.what()));
    }
  }
  if (!self) co_return;
  debugLog(QStringLiteral("All TCP queue tasks processed."));
  tcpQueueRunning = false;
  if (pauseTimer) {
    pauseTimer = false;
    refresh.increment();
  }
}

QCoro::Task<void> Device::runWorker(QList<QueueEntry> entries) {
  QPointer<Device> self(this);
  for (QueueEntry& e : entries) {
    std::optional<QString> fault;
    if (e.port == telnetPort) {
      debugLog(QStringLiteral("sending with telnet: ") + e.telnetCommand + QLatin1Char(' ') +
               QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
      const QByteArray bytes = telnetLine(e.telnetCommand);
      const std::optional<UnitRef> ref = e.unit;
      auto onAnswer = [self, ref](const TelnetAnswer& a) {
        if (!self || !ref) return;
        Json* u = self->unit(*ref);
        if (!u) return;
        if (a.name) (*u)[keys::kName] = *a.name;
        if (a.groupId) (*u)[keys::kGroupId] = *a.groupId;
      };
      const TelnetExchange x =
          co_await sendTelnet(e.ip, e.port, bytes, e.caller, e.timeout, onAnswer, telnetTimings);
      if (!self) co_return;
      // An address that is no unit address sent nothing: that is a fault, not a success.
      if (!x.ok)
        fault = x.text;
      else if (x.text == QLatin1String(telnet::kInvalidIp))
        fault = QStringLiteral("invalid ip ") + e.ip;
    } else if (!e.timeout) {
      fault = QStringLiteral("no timeout");
    } else {
      debugLog(QStringLiteral("sending with TCP: ") + QString::fromLatin1(e.frame.toHex(' ')));
      fault = co_await sendTCP709(e.ip, e.port, e.frame, e.caller, *e.timeout, frameTimings);
      if (!self) co_return;
    }
    Json* u = e.unit ? unit(*e.unit) : nullptr;
    const bool typed = u && u->contains(keys::kType);
    if (!fault) {
      if (u) (*u)[keys::kConnected] = true;
      if (typed) portRecordFor(*u)[keys::kFaultCounter] = 0;
    } else {
      debugLog(QStringLiteral("Error processing task for ") + e.ip + QStringLiteral(": ") + *fault);
      if (typed) {
        Json& p = portRecordFor(*u);
        const int count = intAt(p, keys::kFaultCounter, 0) + 1;
        p[keys::kFaultCounter] = count;
        if (count > kUnitFaultLimit) {
          debugLog(QStringLiteral("Marking ") + textAt(*u, keys::kName) +
                   QStringLiteral(" as disconnected due to repeated faults."));
          (*u)[keys::kConnected] = false;
        }
      }
      handlePollingFault();
    }
    co_await preciseSleep(entryGap);
    if (!self) co_return;
  }
}

QCoro::Task<void> Device::getAllDeviceNames() {
  debugLog(QStringLiteral("getAllDeviceNames"));
  tcpQueue.clear();
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : units(type))
      if (u.is_object()) tcpQueue << entryFor(refOf(u, type), QLatin1String(ops::kGetName), QLatin1String(ops::kGetName));
  co_await processTcpQueue();
}

QCoro::Task<void> Device::getAllDeviceGroupIds() {
  debugLog(QStringLiteral("getAllDeviceGroupIds"));
  if (isDemo()) co_return;
  tcpQueue.clear();
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : units(type))
      if (u.is_object()) tcpQueue << entryFor(refOf(u, type), QLatin1String(ops::kGetGroupId), QLatin1String(ops::kGetGroupId));
  startDetached(processTcpQueue(), QStringLiteral("kx709 processTcpQueue"));
  co_return;
}

void Device::handlePollingFault() {
  if (pollingFaultCount == 0) {
    m_faultResetTimer->stop();
    m_faultResetTimer->start(faultPeriod);
  }
  if (++pollingFaultCount < kFaultLimit) return;
  pollingFaultCount = 0;
  Json& scan = settings()[keys::kScanParams];
  if (!scan.is_object()) scan = Json::object();
  scan[keys::kPolling] = 0;
  scan[keys::kResumePolling] = 1;
  m_faultResetTimer->stop();
  debugLog(QStringLiteral("Polling disabled due to rapid consecutive failures."));
}

// --- reply listener ---

bool Device::tcpReplyServerListening() const { return m_replyServer != nullptr; }

qsizetype Device::replyBufferedBytes() const {
  qsizetype n = 0;
  for (const QByteArray& b : m_replyBuffers) n += b.size();
  return n;
}

int Device::listeningReplyPort() const { return m_replyServer ? m_replyServer->serverPort() : 0; }

QCoro::Task<bool> Device::ensureTcpReplyServer() {
  if (tcpReplyServerListening()) co_return true;
  co_await initializeTCPServer();
  co_return tcpReplyServerListening();
}

QCoro::Task<void> Device::initializeTCPServer() {
  if (tcpReplyServerListening()) {
    debugLog(QStringLiteral("initializeTCPServer: already listening on 51011"));
    co_return;
  }
  co_await closeTcpReplyServer();
  debugLog(QStringLiteral("initializeTCPServer on 51011"));
  auto server = std::make_unique<QTcpServer>();
  // Every local address: a unit answers the address its frame named, and
  // that follows the local address as it is chosen again.
  if (!server->listen(QHostAddress(QHostAddress::AnyIPv4), static_cast<quint16>(replyPort))) {
    debugLog(QStringLiteral("Failed to initialize TCP server: ") + server->errorString());
    co_return;
  }
  QTcpServer* s = server.get();
  QObject::connect(s, &QTcpServer::newConnection, this, [this, s] {
    while (QTcpSocket* c = s->nextPendingConnection()) handleReplyConnection(c);
  });
  QObject::connect(s, &QTcpServer::acceptError, this, [this, s](QAbstractSocket::SocketError) {
    debugLog(QStringLiteral("TCP reply server listen error: ") + s->errorString());
    if (m_replyServer.get() == s) takeReplyServer().release()->deleteLater();
  });
  m_replyServer = std::move(server);
  m_replyBoundFor = localIp;
}

QCoro::Task<void> Device::followLocalIp() {
  if (!tcpReplyServerListening() || m_replyBoundFor == localIp) co_return;
  debugLog(QStringLiteral("TCP reply server: local address now ") + localIp + QStringLiteral(", listening again"));
  QPointer<Device> self(this);
  co_await closeTcpReplyServer();
  if (!self) co_return;
  co_await initializeTCPServer();
}

std::unique_ptr<QTcpServer> Device::takeReplyServer() {
  std::unique_ptr<QTcpServer> server = std::move(m_replyServer);
  if (server) {
    server->disconnect(this);
    for (QTcpSocket* c : server->findChildren<QTcpSocket*>()) c->disconnect(this);
  }
  m_replyBuffers.clear();
  return server;
}

QCoro::Task<void> Device::closeTcpReplyServer() {
  std::unique_ptr<QTcpServer> server = takeReplyServer();
  if (server) {
    server->close();
    debugLog(QStringLiteral("TCP reply server closed"));
  }
  co_return;
}

bool Device::isKnownUnitAddress(const QString& ip) {
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : units(type))
      if (textAt(u, keys::kIp) == ip) return true;
  return false;
}

void Device::handleReplyConnection(QTcpSocket* c) {
  if (m_replyBuffers.size() >= kMaxReplyConnections) {
    debugLog(QStringLiteral("TCP reply server: %1 connections open, refusing %2")
                 .arg(m_replyBuffers.size())
                 .arg(QHostAddress(c->peerAddress().toIPv4Address()).toString()));
    c->abort();
    c->deleteLater();
    return;
  }
  c->setParent(m_replyServer.get());
  m_replyBuffers.insert(c, QByteArray());
  auto dropAndClose = [this, c] {
    m_replyBuffers.remove(c);
    c->disconnect(this);
    c->close();
    c->deleteLater();
  };
  QObject::connect(c, &QTcpSocket::readyRead, this, [this, c] {
    const QByteArray data = c->readAll();
    auto it = m_replyBuffers.find(c);
    if (it == m_replyBuffers.end()) return;
    it->append(data);
    const QString remote = QHostAddress(c->peerAddress().toIPv4Address()).toString();
    while (true) {
      auto buf = m_replyBuffers.find(c);
      if (buf == m_replyBuffers.end()) break;
      const auto frame = takeIptvFrame(*buf);
      if (!frame) break;
      parseDeviceTcpMessage(*frame, remote);
    }
  });
  QObject::connect(c, &QTcpSocket::disconnected, this, dropAndClose);
  QObject::connect(c, &QTcpSocket::errorOccurred, this, [c, dropAndClose](QAbstractSocket::SocketError e) {
    if (e != QAbstractSocket::RemoteHostClosedError) debugLog(QStringLiteral("Error on socket: ") + c->errorString());
    dropAndClose();
  });
}

void Device::parseDeviceTcpMessage(const QByteArray& frame, const QString& remoteAddress) {
  debugLog(QStringLiteral("parseDeviceTcpMessage: ") + QString::fromLatin1(frame.toHex(' ')));
  // Only a unit of this installation may change its records, and a unit
  // names no address but its own.
  if (!isKnownUnitAddress(remoteAddress)) {
    debugLog(QStringLiteral("parseDeviceTcpMessage: frame from unknown peer ") + remoteAddress + QStringLiteral(", ignored"));
    return;
  }
  const auto ret = interpretIptvTcpRet(frame, remoteAddress);
  if (!ret) {
    debugLog(QStringLiteral("parseDeviceTcpMessage: not a valid IPTV_CMD RET frame"));
    return;
  }
  if (ret->address != remoteAddress) {
    debugLog(QStringLiteral("parseDeviceTcpMessage: sender ") + ret->address + QStringLiteral(" is not the peer ") +
             remoteAddress + QStringLiteral(", ignored"));
    return;
  }
  const QString& ip = ret->address;
  auto opt = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); };
  switch (ret->commandId) {
    case cmd::kVideoLockRet:
      debugLog(QStringLiteral("getVideoLock | ip: ") + ip + QStringLiteral(" | status: ") + opt(ret->videoLock));
      if (ret->videoLock) updateDeviceByIp(ip, std::nullopt, std::nullopt, ret->videoLock);
      break;
    case cmd::kSetGroupIdRet:
      debugLog(QStringLiteral("setGroupId | ip: ") + ip + QStringLiteral(" | result: ") + opt(ret->status));
      break;
    case cmd::kGetGroupIdRet:
      debugLog(QStringLiteral("getGroupId | ip: ") + ip + QStringLiteral(" | groupId: ") + opt(ret->groupId) +
               QStringLiteral(" | result: ") + opt(ret->status));
      if (ret->groupId) updateDeviceByIp(ip, ret->groupId);
      break;
    case cmd::kGetNameRet: {
      debugLog(QStringLiteral("getName | ip: ") + ip);
      const QString name = ret->name.value_or(QString());
      if (!name.isEmpty() && printableName(name))
        updateDeviceByIp(ip, std::nullopt, name);
      else
        debugLog(QStringLiteral("device_name contains bs from TCP response, ignore name"));
      break;
    }
    default:
      debugLog(QStringLiteral("iptv RET cmd=0x") + QString::number(ret->commandId, 16));
      break;
  }
  refresh.increment();
}

}  // namespace brelo::kx709
