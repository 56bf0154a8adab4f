#include "feature/devices/kx655/device.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QUtf8StringView>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "data/device_item.h"
#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/local_model/client.h"
#include "feature/devices/local_model/multi_switch.h"
#include "feature/devices/local_model/switch_driver_parts.h"

namespace brelo::kx655 {

namespace device_detail {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The decoded body of one read, or why it could not be read.
struct ReadResult {
  std::shared_ptr<const Json> body;
  QString error;
  bool requestFailed = false;
  // The same bytes as the last reply of this read.
  bool repeated = false;
};

// The last body decoded for one read of a switch, beside the bytes it came
// from: the same bytes decode to the same document, so they are not parsed again.
struct DecodedRead {
  QByteArray bytes;
  std::shared_ptr<const Json> body;
};

bool failedRequest(const ReadResult& r) { return r.requestFailed; }

// Every routed pair of a routing body starts so.
constexpr const char* kPairMarker = "&outport";

ReadResult decodeReply(const switch_cgi::Reply& reply, const QString& path, DecodedRead& last) {
  if (!reply.answered) return {nullptr, path + QStringLiteral(": ") + reply.error, true};
  try {
    // Well-formed UTF-8 parses from the bytes as they came; anything else
    // goes through the text, where malformed bytes are already replaced.
    const QByteArray& bytes = reply.utf8Body;
    if (!bytes.isNull() && last.body && bytes == last.bytes) return {last.body, QString(), false, true};
    if (!bytes.isNull() && QUtf8StringView(bytes).isValidUtf8()) {
      auto body = std::make_shared<const Json>(jsonDecode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
      last = DecodedRead{bytes, body};
      return {std::move(body), QString(), false};
    }
    // The memo stands for the last reply of the read: older bytes coming back
    // after this one are news.
    last = DecodedRead{};
    return {std::make_shared<const Json>(jsonDecode(reply.text)), QString(), false};
  } catch (const std::exception& e) {
    return {nullptr, path + QStringLiteral(": ") + errorText(e), false};
  }
}

}  // namespace device_detail

using namespace device_detail;
using switch_cgi::Client;
using switch_cgi::Reply;

// Each record text beside the document it was encoded from and that
// document's write count then.
struct Device::RecordedTexts {
  struct Entry {
    Json doc;
    QString text;
    quint64 writes = 0;
    bool valid = false;
  };
  Entry settings, ports, modes;
};

// By switch id, one entry per poll path.
struct Device::DecodedReads {
  std::map<std::int64_t, std::vector<DecodedRead>> bySwitch;
};

// What the last poll that read and parsed every switch left: the write
// counts after its own writes and the switches it found routed.
struct Device::LastPoll {
  bool valid = false;
  WriteCounts writes;
  std::set<std::int64_t> routed;
};

struct Device::RoutingBatch {
  int mode = 1;
  std::set<std::int64_t> routedBefore;
  bool done = false;
  bool ok = false;
};

Device::Device()
    : SwitchCgiLogin(Steps{.logName = QLatin1String(logs::kName),
                           .logoutFirst = true,
                           .framing = TokenFraming::form,
                           .checkPath = paths::kRoutingVlan,
                           .checkRequiresObject = true,
                           // A name or password holding "&", "=", "+" or "%"
                           // would otherwise split or change the form.
                           .percentEncodeForm = true}),
      m_selectedOutputs(std::make_unique<Json>(Json::array())) {
  inputCount = 11;
  outputCount = 11;
  presetCount = kPresetCount;
  settings() = constructorSettings();
  modes() = constructorModes();
  ports() = Json::object();
  for (int k = 1; k <= kPorts24; ++k) ports()[std::to_string(k)] = Json::object();
}

Device::~Device() = default;

Json& Device::selectedOutputs() { return *m_selectedOutputs; }

// --- start, login, logout ---

void Device::init() {
  if (!streamCache) streamCache = &StreamCache::instance();
  portCount = portCountForModel(item.kxId);
  try {
    if (item.savemodelist.isEmpty() && !item.portnamelist.isEmpty()) {
      debugLog(QLatin1String(logs::kMigrating));
      const Json old = jsonDecode(item.portnamelist);
      if (!old.is_object()) throw std::runtime_error("the stored port list is not a map");
      settings() = migrateLegacy(old, settings(), item.ipaddr, portCount);
      item.savemodelist = jsonEncode(settings());
      item.portnamelist.clear();
    } else if (item.savemodelist.isEmpty()) {
      throw std::runtime_error(logs::kNoSavedSettings);
    } else {
      Json doc = jsonDecode(item.savemodelist);
      if (!doc.is_object()) throw std::runtime_error("the saved settings are not a map");
      settings() = std::move(doc);
    }
  } catch (const std::exception& e) {
    debugLog(QLatin1String(logs::kInitError) + errorText(e));
    settings() = defaultSkeleton(item.ipaddr, portCount, random);
  }
  // The preset parse mirrors names into this list; a migrated document may lack it.
  Json& options = settings()[keys::kOptions];
  if (!options.is_object()) options = Json::object();
  if (!options[keys::kModeNames].is_array() || options[keys::kModeNames].size() < static_cast<size_t>(kPresetCount))
    options[keys::kModeNames] = defaultModeNames();

  bool loaded = false;
  if (!item.portnamelist.isEmpty()) {
    try {
      Json table = jsonDecode(item.portnamelist);
      if (!table.is_object()) throw std::runtime_error("the stored port table is not a map");
      ports() = std::move(table);
      loaded = true;
      debugLog(QLatin1String(logs::kPortsLoaded) + QString::number(ports().size()) + QStringLiteral(" entries"));
    } catch (const std::exception& e) {
      debugLog(QLatin1String(logs::kPortsLoadError) + errorText(e));
    }
  }
  if (!loaded) {
    try {
      parsePorts(settings());
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("KX655: init: ") + errorText(e));
    }
  }
  if (ports().empty() || !ports().contains("0")) initDevice(*this);
  startDetached(updateUserOperationMode(), QStringLiteral("KX655 updateUserOperationMode"));
  updateLists();
  debugLog(QLatin1String(logs::kInitComplete) + QString::number(ports().size()) + QStringLiteral(", inputList count: ") +
           QString::number(inputList.size()) + QStringLiteral(", outputList count: ") + QString::number(outputList.size()));
  refresh.setValue(0);
}

QCoro::Task<ConnResult> Device::loginToSwitch(QString address, QString user, QString password) {
  return loginWithToken(std::move(address), std::move(user), std::move(password), std::chrono::milliseconds(0));
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX655 login: the record has no user name or password");
  const QString user = *record.username;
  const QString password = *record.password;
  SwitchListLogin how;
  how.loginOne = [this, user, password](QString address) { return loginToSwitch(std::move(address), user, password); };
  // The own address gets its pause, and is tried even when it is the demo address.
  how.loginOwn = [this, user, password](QString address) {
    return loginWithToken(std::move(address), user, password, ownAddressPause);
  };
  how.namesWithId = false;
  how.demoOwnAddressFails = false;
  const Json switches = switchListOf(settings());
  co_return co_await loginSwitchList(switches, record.ipaddr, how);
}

QCoro::Task<int> Device::logout() {
  QPointer<Device> self(this);
  co_await m_sessionChain.acquire();
  if (!self) co_return -1;
  const QString own = item.ipaddr;
  const Json doc = settings();
  int result = -1;
  try {
    result = co_await logoutMultiSwitch(own, doc);
  } catch (...) {
    if (self) m_sessionChain.release();
    throw;
  }
  if (self) m_sessionChain.release();
  co_return result;
}

// --- polling ---

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { return getAllSettings(); }

QCoro::Task<void> Device::getAllSettings() {
  if (isDemo()) {
    debugLog(QLatin1String(logs::kDemoSkip));
    settingsLoaded = true;
    updateLists();
    debugLog(QLatin1String(logs::kDemoListsUpdated) + QString::number(inputList.size()) + QStringLiteral(", outputList: ") +
             QString::number(outputList.size()));
    refresh.increment();
    pauseTimer = false;
    co_return;
  }
  if (!checkIp(item.ipaddr)) {
    // A host name or a typo is not the demo: the page says what is wrong.
    debugLog(QLatin1String(logs::kBadAddress) + item.ipaddr);
    addressError = QLatin1String(texts::kBadAddress);
    refresh.increment();
    co_return;
  }
  addressError.clear();
  QPointer<Device> self(this);
  if (!m_lastPoll) m_lastPoll = std::make_unique<LastPoll>();
  // Reading takes no writable reference: the write counts tell what changed here.
  const Device& state = *this;
  bool listOk = true;
  bool whole = true;
  bool repeated = true;
  const Json switches = switchListOf(state.settings());
  for (const Json& entry : switches) {
    const Json id = entry.is_object() && entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json();
    const Json address = entry.is_object() && entry.contains(keys::kIpaddr) ? entry[keys::kIpaddr] : Json();
    if (!id.is_number_integer() || !address.is_string()) {
      debugLog(QStringLiteral("KX655: getAllSettings: switch list entry %1 has no integer switchId or text ipaddr")
                   .arg(jsonEncode(entry)));
      listOk = false;
      break;
    }
    const QString ip = jsonString(address);
    if (ip.isEmpty() || ip == QLatin1String(kDemoAddress)) continue;
    const std::int64_t switchId = id.get<std::int64_t>();
    debugLog(QLatin1String(logs::kGetAllSettingsFor) + QString::number(switchId) + QStringLiteral(" at ") + ip);
    const SwitchRead read = co_await pollSwitch(switchId, ip);
    if (!self) co_return;
    whole = whole && read != SwitchRead::incomplete;
    repeated = repeated && read == SwitchRead::repeated;
  }
  // Every switch answered as last time over a document nobody wrote since
  // the last whole poll: the port table and presets made then still hold.
  const bool kept = listOk && whole && repeated && m_lastPoll->valid && writeCounts() == m_lastPoll->writes;
  bool parsed = listOk;
  if (kept) {
    m_routedOnSwitch = m_lastPoll->routed;
  } else if (listOk) {
    m_routedOnSwitch = switchesWithRoutes();
    try {
      parsePorts(settings());
      parsePresets(settings());
    } catch (const std::exception& e) {
      parsed = false;
      debugLog(QStringLiteral("KX655: getAllSettings: ") + errorText(e));
    }
  }
  const std::set<std::int64_t> routed = m_routedOnSwitch;
  const WriteCounts written = writeCounts();
  // Without an account list the privilege stays as it was and the poll ends
  // here: the lists, the loaded flag and the record keep the last whole poll.
  const bool ruled = co_await updateUserOperationMode();
  if (!self) co_return;
  if (!ruled) {
    debugLog(QStringLiteral("KX655: no account list from switch 1, privilege kept, poll ended"));
    m_lastPoll->valid = false;
    co_return;
  }
  // A write since the parse (a changed privilege too) leaves the next poll to do it all.
  const bool untouched = writeCounts() == written;
  updateLists();
  settingsLoaded = true;
  writeStateToRecord();
  m_lastPoll->valid = whole && parsed && untouched;
  m_lastPoll->writes = writeCounts();
  m_lastPoll->routed = routed;
  refresh.increment();
}

QCoro::Task<Device::SwitchRead> Device::pollSwitch(std::int64_t id, QString address) {
  QPointer<Device> self(this);
  const QString name = QString::number(id);
  const QStringList reads = pollPaths();
  const Client client(address, requestTimeout);
  auto readAll = [&]() -> QCoro::Task<QList<ReadResult>> {
    const QList<Reply> replies = co_await client.getAll(reads);
    QList<ReadResult> out;
    if (!self) co_return out;
    if (!m_decoded) m_decoded = std::make_unique<DecodedReads>();
    std::vector<DecodedRead>& last = m_decoded->bySwitch[id];
    last.resize(static_cast<size_t>(replies.size()));
    for (qsizetype i = 0; i < replies.size(); ++i) out << decodeReply(replies[i], reads[i], last[static_cast<size_t>(i)]);
    co_return out;
  };
  const WriteCounts before = writeCounts();
  QList<ReadResult> results = co_await readAll();
  if (!self) co_return SwitchRead::incomplete;
  bool notAuth = false;
  for (const ReadResult& r : results) notAuth = notAuth || (r.body && isNotAuth(*r.body));
  bool afterLogin = false;
  if (notAuth) {
    debugLog(QLatin1String(logs::kAuthRequired) + name + QLatin1String(logs::kAuthRequiredTail));
    ConnResult result = ConnResult::failed;
    if (item.username && item.password) {
      const QString user = *item.username;
      const QString password = *item.password;
      try {
        result = co_await loginToSwitch(address, user, password);
      } catch (const std::exception& e) {
        debugLog(QLatin1String(logs::kFetchError) + name + QStringLiteral(": ") + errorText(e));
        co_return SwitchRead::incomplete;
      }
      if (!self) co_return SwitchRead::incomplete;
    }
    if (result != ConnResult::success) {
      debugLog(QLatin1String(logs::kRetryLoginFailed) + name);
      co_return SwitchRead::incomplete;
    }
    debugLog(QLatin1String(logs::kRetryLoggedIn) + name + QLatin1String(logs::kRetryLoggedInTail));
    results = co_await readAll();
    if (!self) co_return SwitchRead::incomplete;
    afterLogin = true;
  }
  // A failed request drops the switch for this poll; an unreadable body
  // stops the store there, the paths before it keep their new replies.
  for (const ReadResult& r : results)
    if (!r.body && !r.error.isEmpty() && failedRequest(r)) {
      debugLog(QLatin1String(logs::kFetchError) + name + (afterLogin ? QLatin1String(logs::kAfterLogin) : QLatin1String("")) +
               QStringLiteral(": ") + r.error);
      co_return SwitchRead::incomplete;
    }
  QString failure;
  qsizetype storeUpTo = results.size();
  for (qsizetype i = 0; i < results.size(); ++i) {
    if (!results[i].body) {
      failure = results[i].error;
      storeUpTo = i;
      break;
    }
  }
  const bool quiet = writeCounts() == before;
  // Replies all as last time, over a document no one wrote since the last
  // whole poll stored them, are in it already.
  const bool sameReplies =
      failure.isEmpty() && std::all_of(results.cbegin(), results.cend(), [](const ReadResult& r) { return r.repeated; });
  if (sameReplies && m_lastPoll && m_lastPoll->valid && writeCounts() == m_lastPoll->writes) co_return SwitchRead::repeated;
  Json& record = settings()[name.toStdString()];
  if (!record.is_object()) record = Json::object();
  // A path already holding what the switch answered is left as it is.
  for (qsizetype i = 0; i < storeUpTo; ++i) {
    Json& slot = record[reads[i].toStdString()];
    if (slot != *results[i].body) slot = *results[i].body;
  }
  // A write made while the replies were on their way may have touched what
  // was stored before: the next poll stores everything again.
  if (failure.isEmpty()) co_return quiet ? SwitchRead::stored : SwitchRead::incomplete;
  debugLog(QLatin1String(logs::kFetchError) + name + (afterLogin ? QLatin1String(logs::kAfterLogin) : QLatin1String("")) +
           QStringLiteral(": ") + failure);
  co_return SwitchRead::incomplete;
}

Json Device::parsePorts(const Json& source) {
  // The demo keeps its local edits.
  if (isDemo() && ports().contains("0")) return ports();
  Json table = kx655::parsePorts(source, ports());
  ports() = std::move(table);
  return ports();
}

Json Device::parsePresets(const Json& source) {
  if (&source == &settings()) {
    kx655::parsePresets(settings(), modes());
  } else {
    Json copy = source;
    kx655::parsePresets(copy, modes());
  }
  return modes();
}

QCoro::Task<bool> Device::updateUserOperationMode() {
  const Json* users = primaryUsers(std::as_const(*this).settings());
  if (!users) co_return false;
  const QString old = privilege();
  const PrivilegeDecision decision = decidePrivilege(*users, item.usernameOrEmpty());
  if (decision.privilege == old) co_return true;
  settings()[keys::kOptions][keys::kPrivilege] = decision.privilege.toStdString();
  debugLog(QLatin1String(logs::kPrivilegeChange) + old + QStringLiteral(" to ") + decision.privilege +
           QStringLiteral(" on basis of ") + decision.scheme);
  if (isDemo() || !recordSaver) co_return true;
  writeStateToRecord();
  const DeviceItem record = item;
  co_await recordSaver(record);
  co_return true;
}

void Device::updateLists() {
  const Device& state = *this;
  inputList = sortedPortKeys(state.ports(), keys::kInPort);
  outputList = sortedPortKeys(state.ports(), keys::kOutPort);
}

Json Device::getPrimarySwitchData() const {
  if (settings().contains("1") && settings()["1"].is_object()) return settings()["1"];
  return Json::object();
}

// --- views ---

QString Device::getPortName(const Json& entry) const { return kx655::getPortName(entry, settings()); }

QStringList Device::parseConnectedPorts(const Json& entry) const { return kx655::parseConnectedPorts(entry, ports(), settings()); }

Outmaps Device::generateOutmaps(const QList<int>& outPorts) const { return kx655::generateOutmaps(outPorts, portCount); }

Json& Device::parseSettings(const Json& portTable) {
  if (&portTable == &ports()) {
    kx655::parseSettings(settings(), ports(), portCount);
  } else {
    const Json copy = portTable;
    kx655::parseSettings(settings(), copy, portCount);
  }
  return settings();
}

QString Device::setPostStringForSwitch(int mode, int switchId) const {
  return kx655::setPostStringForSwitch(settings(), mode, switchId);
}

int Device::getPortOffsetForSwitch(int switchId) const { return kx655::getPortOffsetForSwitch(settings(), switchId); }

int Device::getLocalPortIndex(int globalIndex, int switchId) const {
  return kx655::getLocalPortIndex(settings(), globalIndex, switchId);
}

QString Device::privilege() const {
  const Json& options = settings().contains(keys::kOptions) ? settings()[keys::kOptions] : Json();
  if (options.is_object() && options.contains(keys::kPrivilege) && options[keys::kPrivilege].is_string())
    return jsonString(options[keys::kPrivilege]);
  return QLatin1String(kPrivilegeUser);
}

bool Device::isAdmin() const { return privilege() == QLatin1String(kPrivilegeAdmin); }

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

int Device::activeMode() const {
  const Json& mode = replyData(settings(), QStringLiteral("1"), paths::kRoutingVlan);
  return mode.is_object() && mode.contains(keys::kActiveMode) ? static_cast<int>(replyInt(mode[keys::kActiveMode]).value_or(1)) : 1;
}

int Device::routingMode() const { return isAdmin() ? activeMode() : 1; }

// --- writes ---

void Device::pauseRefresh(std::chrono::milliseconds pause) { multi_switch::pauseDriverRefresh(*this, pause, false); }

std::set<std::int64_t> Device::switchesWithRoutes() const {
  std::set<std::int64_t> routed;
  for (auto it = settings().begin(); it != settings().end(); ++it) {
    if (!it->is_object() || !it->contains(paths::kRoutingVlan)) continue;
    bool ok = false;
    const qint64 id = QString::fromStdString(it.key()).toLongLong(&ok);
    if (!ok) continue;
    const Json& data = jsonField((*it)[paths::kRoutingVlan], keys::kData);
    if (!data.is_object() || !data.contains(keys::kInputs) || !data[keys::kInputs].is_array()) continue;
    for (const Json& in : data[keys::kInputs])
      if (in.is_object() && (replyInt(jsonField(in, keys::kOutmap)).value_or(0) != 0 ||
                             replyInt(jsonField(in, keys::kOutmap2)).value_or(0) != 0))
        routed.insert(id);
  }
  return routed;
}

QCoro::Task<bool> Device::sendRouting(int mode) {
  // Switches routed before this edit get their routing even when the edit
  // left them none: the body without pairs is what clears them. The pages
  // may have rebuilt the bitmaps already, so the last known state counts too.
  std::set<std::int64_t> routedBefore = switchesWithRoutes();
  routedBefore.insert(m_routedOnSwitch.begin(), m_routedOnSwitch.end());
  parseSettings(ports());
  try {
    parsePorts(settings());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX655: sendRouting: ") + errorText(e));
  }
  updateLists();
  refresh.increment();
  pauseRefresh(routingPause);

  // The edit becomes the routing of `mode` on every switch and that mode's
  // snapshot, whatever mode the switch ran before.
  const std::string snapshot = modeSnapshotPath(mode).toStdString();
  for (const Json& entry : switchListOf(settings())) {
    const auto id = replyInt(entry.is_object() && entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json());
    if (!id) continue;
    const std::string sid = std::to_string(*id);
    if (!settings().contains(sid) || !settings()[sid].is_object() || !settings()[sid].contains(paths::kRoutingVlan)) continue;
    Json& vlan = settings()[sid][paths::kRoutingVlan];
    if (!vlan.is_object()) continue;
    if (!vlan[keys::kData].is_object()) vlan[keys::kData] = Json::object();
    vlan[keys::kData][keys::kActiveMode] = mode;
    // A copy of its own, taken before the record grows (that moves its members).
    Json copy = vlan;
    settings()[sid][snapshot] = std::move(copy);
  }
  co_return co_await postRouting(mode, std::move(routedBefore));
}

QCoro::Task<bool> Device::postRouting(int mode, std::set<std::int64_t> routedBefore) {
  std::shared_ptr<RoutingBatch> batch = m_pendingRouting;
  if (!batch) {
    batch = std::make_shared<RoutingBatch>();
    m_pendingRouting = batch;
  }
  batch->mode = mode;
  batch->routedBefore.insert(routedBefore.begin(), routedBefore.end());
  QPointer<Device> self(this);
  co_await m_routingChain.acquire();
  if (!self) co_return false;
  if (!batch->done) {
    // The first holder of a batch sends the routing as it stands now, for
    // every write that joined it while the previous one was on the wire.
    if (m_pendingRouting == batch) m_pendingRouting.reset();
    bool ok = true;
    const Json switches = switchListOf(settings());
    for (const Json& entry : switches) {
      const Json idValue = entry.is_object() && entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json();
      const Json ipValue = entry.is_object() && entry.contains(keys::kIpaddr) ? entry[keys::kIpaddr] : Json();
      const auto id = replyInt(idValue);
      const QString ip = ipValue.is_string() ? jsonString(ipValue) : QString();
      if (ip.isEmpty() || ip == QLatin1String(kDemoAddress)) continue;
      if (!id) {
        debugLog(QStringLiteral("KX655: sendRouting: switch list entry without an integer switchId"));
        ok = false;
        break;
      }
      const std::string sid = std::to_string(*id);
      if (!settings().contains(sid) || !settings()[sid].is_object() || !settings()[sid].contains(paths::kRoutingVlan)) {
        debugLog(QString::fromLatin1(logs::kNoRoutingData).arg(*id));
        continue;
      }
      const QString body = setPostStringForSwitch(batch->mode, static_cast<int>(*id));
      const bool pairs = body.contains(QLatin1String(kPairMarker));
      // A switch a write is routing now counts as routed from here on, so an
      // edit made while that write is on the wire can still clear it.
      if (!pairs && !batch->routedBefore.count(*id) && !m_routedOnSwitch.count(*id)) {
        debugLog(QString::fromLatin1(logs::kNoConnections).arg(*id));
        continue;
      }
      if (pairs) m_routedOnSwitch.insert(*id);
      const Client client(ip, requestTimeout);
      const QString command = QLatin1String(commands::kRoutingEdit);
      const Reply reply = co_await client.post(command, body);
      if (!self) co_return false;
      if (reply.answered && reply.status == 200) {
        debugLog(QString::fromLatin1(logs::kRoutingSent).arg(*id).arg(ip));
        if (!pairs) m_routedOnSwitch.erase(*id);
      } else {
        debugLog(QString::fromLatin1(logs::kRoutingFailed).arg(*id).arg(ip));
        ok = false;
      }
    }
    batch->ok = ok;
    batch->done = true;
  }
  m_routingChain.release();
  co_return batch->ok;
}

void Device::refuseNotLoaded(const QPointer<PageContext>& context, const QString& what) {
  debugLog(QStringLiteral("KX655: ") + what + QStringLiteral(" refused: the switches' state was not read yet"));
  if (isMounted(context)) context->showMessage(QLatin1String(texts::kNotLoadedYet));
}

QCoro::Task<bool> Device::postSetting(QString body, QString address, QString command, QPointer<PageContext> context) {
  debugLog(QLatin1String(logs::kPostSetting) + redactFormForLog(body) + QStringLiteral(", ") + item.ipaddr);
  if (address == QLatin1String(kDemoAddress)) co_return true;
  // Before the first poll a write would go out on guessed state; the page says so.
  if (!settingsLoaded) {
    refuseNotLoaded(context, QStringLiteral("postSetting"));
    co_return false;
  }
  const Client client(address, requestTimeout);
  const Reply reply = co_await client.post(command, body);
  if (!reply.answered) {
    debugLog(QStringLiteral("KX655: postSetting failed: ") + reply.error);
    if (isMounted(context)) context->showMessage(QLatin1String(texts::kChangeFailed));
    co_return false;
  }
  co_return reply.status == 200;
}

QCoro::Task<bool> Device::loadModeOnPressed(int index) {
  const int mode = index + 1;
  if (mode < 1 || mode > kPresetCount) co_return false;
  // Every switch that has answered takes its own preset N (demo or not).
  std::set<std::int64_t> all;
  for (const Json& entry : switchListOf(settings())) {
    const auto id = replyInt(entry.is_object() && entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json());
    if (!id) continue;
    const std::string sid = std::to_string(*id);
    if (!settings().contains(sid) || !settings()[sid].is_object()) continue;
    all.insert(*id);
    Json preset = settings()[sid].contains(presetPath(mode).toStdString()) ? settings()[sid][presetPath(mode).toStdString()] : Json();
    Json& vlan = settings()[sid][paths::kRoutingVlan];
    if (!vlan.is_object()) vlan = Json::object();
    Json& data = vlan[keys::kData];
    if (!data.is_object()) data = Json::object();
    debugLog(QString::fromLatin1(logs::kPreviousMode).arg(*id).arg(jsonValueText(jsonField(data, keys::kActiveMode))));
    if (preset.is_object() && preset.contains(keys::kData) && preset[keys::kData].is_object())
      for (auto it = preset[keys::kData].begin(); it != preset[keys::kData].end(); ++it) data[it.key()] = *it;
    data[keys::kActiveMode] = mode;
  }
  try {
    parsePorts(settings());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX655: loadModeOnPressed: ") + errorText(e));
  }
  updateLists();
  refresh.increment();
  debugLog(QString::fromLatin1(logs::kNewMode).arg(index));
  if (isDemo()) co_return true;
  debugLog(QStringLiteral("KX655: loadModeOnPressed: ") + setPostString(mode));
  // A preset without routes must clear the switch, so every switch is sent.
  co_return co_await postRouting(mode, std::move(all));
}

QString Device::setPostString(int mode) const { return kx655::setPostString(ports(), mode); }

QCoro::Task<QList<bool>> Device::sendPresetNames(Json names, QPointer<PageContext> context) {
  debugLog(QLatin1String(logs::kPresetNamesAll));
  debugLog(QLatin1String(logs::kPresetNamesApply));
  QList<bool> results;
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded(context, QStringLiteral("remoteSetPresetNames"));
    co_return results;
  }
  QPointer<Device> self(this);
  pauseTimer = true;
  // The overlay holds the page while the names go out; closed at the end.
  showLoadingOverlay(kDefaultBarSeconds, QLatin1String(texts::kSending));
  const Json switches = switchListOf(settings());
  for (const Json& entry : switches) {
    const QString id = entry.is_object() && entry.contains(keys::kSwitchId) ? jsonValueText(entry[keys::kSwitchId]) : QString();
    const Json ipValue = entry.is_object() && entry.contains(keys::kIpaddr) ? entry[keys::kIpaddr] : Json();
    const QString ip = ipValue.is_string() ? jsonString(ipValue) : QString();
    if (ip.isEmpty() || ip == QLatin1String(kDemoAddress)) {
      debugLog(QString::fromLatin1(logs::kPresetNamesSkip).arg(id));
      continue;
    }
    debugLog(QString::fromLatin1(logs::kPresetNamesFor).arg(id, ip));
    for (int i = 1; i <= kParsedPresets; ++i) {
      const std::string key = std::to_string(i);
      const Json& record = names.is_object() && names.contains(key) ? names[key] : Json();
      const QString name = record.is_object() && record.contains(keys::kName) ? jsonValueText(record[keys::kName]) : QString();
      const QString body = presetRenameBody(i, name);
      const QString command = QLatin1String(commands::kPresetRename);
      const bool ok = co_await postSetting(body, ip, command, context);
      if (!self) co_return results;
      if (!ok) debugLog(QString::fromLatin1(logs::kPresetNameFailed).arg(id, QStringLiteral("not taken")));
      results << ok;
    }
  }
  if (isMounted(context) && results.contains(true)) context->showMessage(QLatin1String(texts::kSentToAll));
  pauseTimer = false;
  closeAllSnackbars();
  refresh.increment();
  co_return results;
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json names, QPointer<PageContext> context) {
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded(context, QStringLiteral("remoteSetPresetNames"));
    co_return false;
  }
  const QList<bool> results = co_await sendPresetNames(std::move(names), context);
  co_return !results.contains(false);
}

QCoro::Task<Device::PortModeResult> Device::setPortMode(QString name, int g, QString type) {
  PortModeResult result;
  const std::string key = std::to_string(g);
  const Json& entry = ports().contains(key) ? ports()[key] : Json();
  const auto id = replyInt(entry.is_object() && entry.contains(keys::kSwitchId) ? entry[keys::kSwitchId] : Json());
  if (!id) {
    debugLog(QString::fromLatin1(logs::kNoSwitchId).arg(g));
    result.error = QLatin1String(texts::kPortNotFound);
    co_return result;
  }
  const std::string sid = std::to_string(*id);
  if (!settings().contains(sid) || !settings()[sid].is_object()) {
    debugLog(QString::fromLatin1(logs::kSwitchNotFound).arg(*id));
    result.error = QLatin1String(texts::kSwitchNotFound);
    co_return result;
  }
  result.switchId = static_cast<int>(*id);
  const int local = getLocalPortIndex(g, static_cast<int>(*id));
  const std::string descp = name.toStdString();
  {
    Json& record = settings()[sid];
    Json inputs = Json::array();
    Json outputs = Json::array();
    {
      Json& vlanData = record[paths::kRoutingVlan][keys::kData];
      if (!vlanData.is_object()) vlanData = Json::object();
      if (vlanData[keys::kInputs].is_array())
        for (const Json& in : vlanData[keys::kInputs])
          if (replyInt(jsonField(in, keys::kInPort)) != local) inputs.push_back(in);
      if (vlanData[keys::kOutputs].is_array())
        for (const Json& out : vlanData[keys::kOutputs])
          if (replyInt(jsonField(out, keys::kOutPort)) != local) outputs.push_back(out);
    }
    const char* kind = type == QLatin1String(kinds::kInput)    ? kinds::kInputText
                       : type == QLatin1String(kinds::kOutput) ? kinds::kOutputText
                       : type == QLatin1String(kinds::kMgmt)   ? kinds::kMgmtText
                                                               : nullptr;
    if (kind) {
      Json& list = record[paths::kPortList][keys::kData][keys::kPorts];
      if (!list.is_array()) list = Json::array();
      if (local >= 0 && static_cast<size_t>(local) < list.size())
        list[static_cast<size_t>(local)] = Json{{keys::kDescp, descp}, {keys::kModetype, kind}};
    }
    if (type == QLatin1String(kinds::kInput)) {
      ports()[key] = Json{{keys::kInPort, local}, {keys::kDescp, descp}, {keys::kOutmap, 0}, {keys::kSwitchId, *id}};
      inputs.push_back(Json{{keys::kInPort, local}, {keys::kDescp, descp}, {keys::kOutmap, 0}});
    } else if (type == QLatin1String(kinds::kOutput)) {
      ports()[key] = Json{{keys::kOutPort, local}, {keys::kDescp, descp}, {keys::kInput, nullptr}, {keys::kSwitchId, *id}};
      outputs.push_back(Json{{keys::kOutPort, local}, {keys::kDescp, descp}, {keys::kInput, nullptr}});
    } else if (type == QLatin1String(kinds::kMgmt)) {
      ports()[key] = Json{{keys::kDescp, descp}, {keys::kSwitchId, *id}};
    }
    auto byNumber = [](const char* k) {
      return [k](const Json& a, const Json& b) {
        return replyInt(jsonField(a, k)).value_or(0) < replyInt(jsonField(b, k)).value_or(0);
      };
    };
    std::stable_sort(inputs.begin(), inputs.end(), byNumber(keys::kInPort));
    std::stable_sort(outputs.begin(), outputs.end(), byNumber(keys::kOutPort));
    // Looked up again: adding the port list to the record may have moved it.
    Json& data = settings()[sid][paths::kRoutingVlan][keys::kData];
    data[keys::kInputs] = std::move(inputs);
    data[keys::kOutputs] = std::move(outputs);
  }
  result.success = true;
  if (!isDemo()) {
    QString ip;
    for (const Json& s : switchListOf(settings()))
      if (s.is_object() && replyInt(jsonField(s, keys::kSwitchId)) == *id) {
        const Json& a = jsonField(s, keys::kIpaddr);
        ip = a.is_string() ? jsonString(a) : QString();
        break;
      }
    if (!ip.isEmpty() && ip != QLatin1String(kDemoAddress)) {
      const QString body = portEditBody(local, name, type);
      debugLog(QString::fromLatin1(logs::kSetPortMode).arg(*id).arg(ip, body));
      QPointer<Device> self(this);
      const Client client(ip, requestTimeout);
      const QString command = QLatin1String(commands::kPortEdit);
      const Reply reply = co_await client.post(command, body, portEditTimeout);
      if (!self) co_return result;
      if (!(reply.answered && reply.status == 200)) {
        result.success = false;
        result.error = reply.answered ? QStringLiteral("status %1").arg(reply.status) : reply.error;
        debugLog(QStringLiteral("KX655: setPortMode failed: ") + result.error);
      }
    }
  }
  refresh.increment();
  co_return result;
}

QCoro::Task<bool> Device::manageAccount(QString action, QString user, std::optional<QString> password,
                                        std::optional<QString> priv, QPointer<PageContext> context) {
  const QString level = priv.value_or(QStringLiteral("1"));
  const std::optional<switch_cgi::AccountChange> change = switch_cgi::accountChange(
      {action, user, password, level, isDemo(), settingsLoaded, modulus, exponent, QStringLiteral("KX655: ")},
      [&] { refuseNotLoaded(context, QStringLiteral("manageAccount")); },
      [&] {
        if (isMounted(context)) context->showMessage(QLatin1String(switch_cgi::kPasswordNotSentText));
      });
  if (!change) co_return false;
  Json& record = settings()["1"];
  if (!record.is_object()) record = Json::object();
  Json& data = record[paths::kAccounts][keys::kData];
  if (!data.is_object()) data = Json::object();
  Json& users = data[keys::kUsers];
  if (!users.is_array()) users = Json::array();
  // A numeric privilege is cached as the number the switch reports.
  bool isNumber = false;
  const int p = level.toInt(&isNumber);
  switch_cgi::applyAccountChange(users, change->action, user, isNumber ? Json(p) : Json(level.toStdString()));
  const QString body = change->form.body;
  const QString command = change->form.command;
  const QString address = item.ipaddr;
  co_return co_await postSetting(body, address, command, context);
}

QCoro::Task<void> Device::rebootSwitch(QString id, QString address) {
  QPointer<Device> self(this);
  co_await m_sessionChain.acquire();
  if (!self) co_return;
  try {
    const QString body = rebootBody();
    const QString command = QLatin1String(commands::kReboot);
    co_await postSetting(body, address, command);
  } catch (const std::exception& e) {
    debugLog(QString::fromLatin1(logs::kRebootFailed).arg(id, errorText(e)));
  }
  if (self) m_sessionChain.release();
}

bool Device::reboot() {
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded({}, QStringLiteral("reboot"));
    return false;
  }
  bool ok = true;
  for (const Json& entry : switchListOf(settings())) {
    const QString id = entry.is_object() && entry.contains(keys::kSwitchId) ? jsonValueText(entry[keys::kSwitchId]) : QString();
    const Json ipValue = entry.is_object() && entry.contains(keys::kIpaddr) ? entry[keys::kIpaddr] : Json();
    const QString ip = ipValue.is_string() ? jsonString(ipValue) : QString();
    if (ip.isEmpty() || ip == QLatin1String(kDemoAddress)) {
      debugLog(QString::fromLatin1(logs::kRebootSkip).arg(id));
      continue;
    }
    debugLog(QString::fromLatin1(logs::kRebooting).arg(id, ip));
    startDetached(rebootSwitch(id, ip), QStringLiteral("KX655 reboot"));
    debugLog(QString::fromLatin1(logs::kRebootSent).arg(id));
  }
  return ok;
}

// --- record ---

void Device::writeStateToRecord() {
  if (!m_recorded) m_recorded = std::make_unique<RecordedTexts>();
  // A document as it was when its last text was made (no writable reference
  // taken since, or equal to it) has that text: a poll that changed nothing
  // encodes nothing, and a field changed from outside gets the text back.
  const auto recordText = [](const Json& doc, quint64 writes, QString& field, RecordedTexts::Entry& last) {
    if (last.valid && (last.writes == writes || doc == last.doc)) {
      if (!field.isSharedWith(last.text)) field = last.text;
      last.writes = writes;
      return;
    }
    field = jsonEncode(doc);
    last.text = field;
    last.doc = doc;
    last.writes = writes;
    last.valid = true;
  };
  const Device& state = *this;
  const WriteCounts counts = writeCounts();
  recordText(state.settings(), counts.settings, item.savemodelist, m_recorded->settings);
  recordText(state.ports(), counts.ports, item.portnamelist, m_recorded->ports);
  recordText(state.modes(), counts.modes, item.modenamelist, m_recorded->modes);
}

}  // namespace brelo::kx655
