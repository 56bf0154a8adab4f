#include "feature/devices/kx519/device.h"

#include <algorithm>
#include <utility>

#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/local_model/client.h"
#include "feature/devices/local_model/switch_driver_parts.h"
#include "services/shared_http_service.h"

namespace brelo::kx519 {

namespace device_detail {

QString logLine(const QString& text) { return QLatin1String(logs::kName) + QLatin1Char(' ') + text; }


Json& roleList(Json& settings) {
  Json& entry = settings[paths::kPortRoles];
  if (!entry.is_object()) entry = Json::object();
  Json& data = entry[keys::kData];
  if (!data.is_object()) data = Json::object();
  Json& list = data[keys::kPorts];
  if (!list.is_array()) list = Json::array();
  return list;
}

Json& listIn(Json& data, const char* name) {
  Json& list = data[name];
  if (!list.is_array()) list = Json::array();
  return list;
}

void eraseWhere(Json& list, const char* key, int value) {
  Json kept = Json::array();
  for (Json& e : list)
    if (replyInt(e.is_object() && e.contains(key) ? e[key] : Json()) != value) kept.push_back(std::move(e));
  list = std::move(kept);
}

void sortBy(Json& list, const char* key) {
  std::stable_sort(list.begin(), list.end(), [key](const Json& a, const Json& b) {
    const auto va = a.is_object() && a.contains(key) ? replyInt(a[key]) : std::nullopt;
    const auto vb = b.is_object() && b.contains(key) ? replyInt(b[key]) : std::nullopt;
    return va.value_or(0) < vb.value_or(0);
  });
}

}  // namespace device_detail

using namespace device_detail;
using switch_cgi::Client;
using switch_cgi::Reply;

struct Device::RoutingBatch {
  int mode = 1;
  QPointer<PageContext> context;
  bool done = false;
  bool ok = false;
};

Device::Device()
    : SwitchCgiLogin(Steps{.logName = QLatin1String(logs::kName),
                           .logoutFirst = true,
                           .framing = TokenFraming::form,
                           .checkPath = paths::kRoutingVlan,
                           .checkRequiresObject = false}) {
  settings() = initialSettings();
  modes() = initialModes();
}

Device::~Device() = default;

// --- start, login, logout ---

void Device::init() {
  portCount = portCountForModel(item.kxId);
  std::optional<Json> stored;
  if (item.portnamelist.isEmpty()) {
    debugLog(QLatin1String(logs::kNoPortnamelist));
  } else {
    try {
      Json decoded = jsonDecode(item.portnamelist);
      // Whatever the last run cached is used as it stands: its mode entries may
      // still be the empty maps of a driver that never finished a poll.
      if (decoded.is_object()) stored = std::move(decoded);
      else debugLog(logLine(QStringLiteral("init: the stored cache is not a map")));
    } catch (const std::exception& e) {
      debugLog(logLine(QStringLiteral("init: ") + QString::fromUtf8(e.what())));
    }
  }
  if (stored) {
    settings() = std::move(*stored);
    normalizeOptions(settings()[keys::kOptions]);
  } else {
    settings() = defaultSettings(portCount, random);
  }
  ports() = Json::object();
  parsePorts(settings());
  startDetached(updateUserOperationMode(), QStringLiteral("KX519 updateUserOperationMode"));
  if (privilege() == QLatin1String(kPrivilegeUser)) settings()[keys::kOptions][keys::kModeNames][0] = kCustomModeName;
  updateLists();
  refresh.setValue(0);
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || record.username->isEmpty() || !record.password) {
    debugLog(logLine(QStringLiteral("login: the record has no user name or password")));
    co_return ConnResult::failed;
  }
  QPointer<Device> self(this);
  const int got = co_await getModulus(record);
  if (!self) co_return ConnResult::failed;
  if (got != 1) co_return ConnResult::failed;
  // The password leaves only encrypted: no usable modulus, no login form.
  if (!isHexText(modulus)) {
    debugLog(logLine(QStringLiteral("login: the switch gave no usable modulus")));
    co_return ConnResult::failed;
  }
  try {
    setToken0(formValue(*record.username), *record.password);
  } catch (const std::exception& e) {
    debugLog(logLine(QStringLiteral("login: ") + QString::fromUtf8(e.what())));
    co_return ConnResult::failed;
  }
  const int sent = co_await sendToken0(record);
  if (!self) co_return ConnResult::failed;
  if (sent != 1) co_return ConnResult::failed;
  // The check read: another status fails (a server error too), "notAuth"
  // refuses the credentials, an unreadable answer is an exception.
  const Client client(record.ipaddr, requestTimeout);
  const QString checkPath = QLatin1String(paths::kRoutingVlan);
  const Reply check = co_await client.get(checkPath);
  if (!self) co_return ConnResult::failed;
  if (check.status != 0 && check.status != 200) co_return ConnResult::failed;
  if (!check.answered) {
    debugLog(logLine(QStringLiteral("login check failed: ") + check.error));
    co_return ConnResult::exception;
  }
  try {
    const Json reply = jsonDecode(check.text);
    if (reply.is_object() && reply.contains(keys::kReason) && reply[keys::kReason] == keys::kNotAuth)
      co_return ConnResult::nameOrPassError;
    co_return ConnResult::success;
  } catch (const std::exception& e) {
    debugLog(logLine(QStringLiteral("login check failed: ") + QString::fromUtf8(e.what())));
    co_return ConnResult::exception;
  }
}

QCoro::Task<int> Device::logout() {
  if (isDemo()) co_return 1;
  const Client client(item.ipaddr, requestTimeout);
  const QString path = QLatin1String(paths::kLogout);
  const Reply reply = co_await client.get(path);
  if (!reply.answered) co_return -1;
  co_return reply.status == 200 ? 1 : 0;
}

// --- polling ---

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { return getAllSettings(); }

QCoro::Task<void> Device::getAllSettings() {
  if (!checkIp(item.ipaddr) || isDemo()) {
    settingsLoaded = true;
    refresh.increment();
    pauseTimer = false;
    co_return;
  }
  QPointer<Device> self(this);
  const Client client(item.ipaddr, requestTimeout);
  const QStringList paths = pollPaths();
  const QList<Reply> replies = co_await client.getAll(paths);
  if (!self) co_return;

  std::optional<QString> failure;
  for (qsizetype i = 0; i < replies.size() && !failure; ++i) {
    if (!replies[i].answered) failure = paths[i] + QStringLiteral(": ") + replies[i].error;
  }
  // The settings hold the decoded replies of the last poll as that poll left
  // them unless a writable reference was handed out since.
  const bool untouched = m_lastPoll.valid && writeCounts().settings == m_lastPoll.settingsWrites;
  bool decoded = false;
  if (!failure) {
    for (const Reply& reply : replies) {
      if (reply.status == 200 && replyIsNotAuth(reply.text)) {
        // The switch forgot the login: log in again, read again next tick.
        m_lastPoll.valid = false;
        const DeviceItem record = item;
        const ConnResult result = co_await login(record);
        if (self) debugLog(logLine(QStringLiteral("re-login: ") + connResultName(result)));
        co_return;
      }
    }
    m_lastPoll.texts.resize(replies.size());
    // Replies are stored in path order until one cannot be read: that one and
    // the ones after it wait for the next poll, and the port map is not rebuilt.
    // A reply as before is in the settings already.
    for (qsizetype i = 0; i < replies.size() && !failure; ++i) {
      std::optional<QString>& known = m_lastPoll.texts[static_cast<size_t>(i)];
      if (untouched && known == replies[i].text) continue;
      try {
        settings()[paths[i].toStdString()] = jsonDecode(repairReplyBody(replies[i].text));
        known = replies[i].text;
        decoded = true;
      } catch (const std::exception& e) {
        failure = paths[i] + QStringLiteral(": ") + QString::fromUtf8(e.what());
      }
    }
    if (!failure) parsePorts(settings());
  }
  // Written by this poll up to here; any later write leaves the next poll to decode all.
  const quint64 written = writeCounts().settings;
  if (failure) debugLog(logLine(QStringLiteral("getAllSettings: ") + *failure));
  co_await updateUserOperationMode();
  if (!self) co_return;
  updateLists();
  settingsLoaded = true;
  // Encoded again only when the settings or presets may have changed, or the
  // record's texts are no longer the ones written here.
  if (decoded || !untouched || writeCounts().settings != written || writeCounts().modes != m_lastPoll.modesWrites ||
      !item.portnamelist.isSharedWith(m_lastPoll.settingsText) || !item.modenamelist.isSharedWith(m_lastPoll.modesText)) {
    writeStateToRecord();
    m_lastPoll.settingsText = item.portnamelist;
    m_lastPoll.modesText = item.modenamelist;
  }
  m_lastPoll.valid = writeCounts().settings == written;
  m_lastPoll.settingsWrites = written;
  m_lastPoll.modesWrites = writeCounts().modes;
  refresh.increment();
}

Json Device::parsePorts(const Json& source) {
  // The cache may be the argument itself; read from a copy when it is not ours.
  if (&source == &settings()) kx519::parsePorts(settings(), ports(), portCount);
  else kx519::parsePorts(Json(source), ports(), portCount);
  return ports();
}

QCoro::Task<void> Device::updateUserOperationMode() {
  const QString old = privilege();
  const PrivilegeDecision decision = decidePrivilege(cachedUsers(std::as_const(*this).settings()), item.usernameOrEmpty());
  if (decision.privilege == old) co_return;
  settings()[keys::kOptions][keys::kPrivilege] = decision.privilege.toStdString();
  debugLog(QLatin1String(logs::kPrivilegeChange) + old + QStringLiteral(" to ") + decision.privilege +
           QStringLiteral(" on basis of ") + decision.scheme);
  if (isDemo() || !recordSaver) co_return;
  const DeviceItem record = item;
  co_await recordSaver(record);
}

void Device::updateLists() {
  const Device& state = *this;
  inputList = sortedPortIndexes(state.ports(), keys::kInPort);
  outputList = sortedPortIndexes(state.ports(), keys::kOutPort);
  linkupList = linkupIndexes(state.settings());
}

// --- views ---

Outmaps Device::generateOutmaps(int input) const { return kx519::generateOutmaps(ports(), input, portCount); }

Json& Device::parseSettings(const Json&) {
  kx519::parseSettings(settings(), ports(), portCount);
  return settings();
}

const Json& Device::portEntry(int port) const {
  static const Json none;
  const std::string k = std::to_string(port);
  return ports().contains(k) ? ports()[k] : none;
}

QStringList Device::parseConnectedPorts(int port) const { return kx519::parseConnectedPorts(port, settings(), ports()); }

QList<bool> Device::setLinkupGraphic() const { return kx519::setLinkupGraphic(settings(), ports(), portCount, isDemo()); }

QList<int> Device::filterDevice(const QString& filter) const { return kx519::filterDevice(filter, settings(), portCount); }

QString Device::privilege() const {
  const Json& options = settings().contains(keys::kOptions) ? settings()[keys::kOptions] : Json();
  if (options.is_object() && options.contains(keys::kPrivilege) && options[keys::kPrivilege].is_string())
    return jsonString(options[keys::kPrivilege]);
  return QLatin1String(kPrivilegeUser);
}

bool Device::isAdmin() const { return privilege() == QLatin1String(kPrivilegeAdmin); }

bool Device::isDemo() const { return item.ipaddr == QLatin1String(kDemoAddress); }

int Device::activeMode() const { return kx519::activeMode(settings()); }

QString Device::setPostString(int mode) const { return kx519::setPostString(mode, ports()); }

// --- writes ---

void Device::refuseNotLoaded(const QPointer<PageContext>& context, const QString& what) {
  debugLog(logLine(what + QStringLiteral(" refused: the switch's state was not read yet")));
  if (isMounted(context)) context->showMessage(QLatin1String(texts::kNotLoadedYet));
}

void Device::pauseRefresh(std::chrono::milliseconds pause) { multi_switch::pauseDriverRefresh(*this, pause, true); }

QCoro::Task<bool> Device::sendRouting(int mode, QPointer<PageContext> context) {
  return sendRouting(mode, std::move(context), routingPause);
}

QCoro::Task<bool> Device::sendRouting(int mode, QPointer<PageContext> context, std::chrono::milliseconds pause) {
  if (mode < 1 || mode > kModeCount) co_return false;
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded(context, QStringLiteral("sendRouting"));
    co_return false;
  }
  pauseRefresh(pause);
  const std::string path = modePath(mode).toStdString();
  if (mode != activeMode()) {
    Json entry = settings()[path];
    if (!entry.is_object()) entry = Json::object();
    settings()[paths::kRoutingVlan] = entry;
    activeVlanData(settings())[keys::kActiveMode] = mode;
  }
  settings()[path] = settings()[paths::kRoutingVlan];
  parsePorts(settings());
  if (isDemo()) co_return true;
  co_return co_await postRouting(mode, std::move(context));
}

QCoro::Task<bool> Device::sendDisconnect(int mode, QPointer<PageContext> context, std::chrono::milliseconds pause) {
  if (mode < 1 || mode > kModeCount) co_return false;
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded(context, QStringLiteral("disconnect"));
    co_return false;
  }
  pauseRefresh(pause);
  if (mode == activeMode()) settings()[modePath(mode).toStdString()] = settings()[paths::kRoutingVlan];
  parsePorts(settings());
  if (isDemo()) co_return true;
  co_return co_await postRouting(mode, std::move(context));
}

QCoro::Task<bool> Device::postRouting(int mode, QPointer<PageContext> context) {
  std::shared_ptr<RoutingBatch> batch = m_pendingRouting;
  if (!batch) {
    batch = std::make_shared<RoutingBatch>();
    m_pendingRouting = batch;
  }
  batch->mode = mode;
  if (context) batch->context = context;
  QPointer<Device> self(this);
  co_await m_routingChain.acquire();
  if (!self) co_return false;
  if (!batch->done) {
    // The first holder of a batch sends the routing as it stands now, for
    // every request that joined it while the previous post was on the wire.
    if (m_pendingRouting == batch) m_pendingRouting.reset();
    const QString body = setPostString(batch->mode);
    const QString address = item.ipaddr;
    const bool ok = co_await postSetting(body, address, batch->context, QLatin1String(commands::kRoutingEdit));
    batch->ok = ok;
    batch->done = true;
    if (!self) co_return ok;
  }
  m_routingChain.release();
  co_return batch->ok;
}

QCoro::Task<bool> Device::loadModeOnPressed(int index) {
  const int mode = index + 1;
  if (mode < 1 || mode > kModeCount) co_return false;
  // A plain user routes in mode 1 only, on every page.
  if (!isAdmin() && mode != 1) {
    debugLog(logLine(QStringLiteral("mode recall refused: a user may use mode 1 only")));
    co_return false;
  }
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded({}, QStringLiteral("loadModeOnPressed"));
    co_return false;
  }
  const int previous = activeMode();
  Json entry = settings()[modePath(mode).toStdString()];
  if (!entry.is_object()) entry = Json::object();
  settings()[paths::kRoutingVlan] = entry;
  activeVlanData(settings())[keys::kActiveMode] = mode;
  parsePorts(settings());
  if (isDemo()) {
    debugLog(QLatin1String(logs::kPreviousMode) + QString::number(previous));
    debugLog(QLatin1String(logs::kNewMode) + QString::number(mode));
    co_return true;
  }
  debugLog(logLine(QStringLiteral("loadModeOnPressed: ") + setPostString(mode)));
  const bool ok = co_await postRouting(mode, {});
  if (!ok) debugLog(logLine(QStringLiteral("loadModeOnPressed: mode %1 not taken").arg(mode)));
  co_return ok;
}

QCoro::Task<bool> Device::setPortMode(QString name, int port, QString role) {
  const bool knownRole = role == QLatin1String(roles::kInput) || role == QLatin1String(roles::kOutput) ||
                         role == QLatin1String(roles::kMgmt);
  if (port < 0 || port >= portCount || !knownRole) {
    debugLog(logLine(QStringLiteral("setPortMode: no port %1 with role %2").arg(port).arg(role)));
    co_return false;
  }
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded({}, QStringLiteral("setPortMode"));
    co_return false;
  }
  Json& vlan = activeVlanData(settings());
  Json& inputs = listIn(vlan, keys::kInputs);
  Json& outputs = listIn(vlan, keys::kOutputs);
  eraseWhere(outputs, keys::kOutPort, port);
  eraseWhere(inputs, keys::kInPort, port);
  Json& list = roleList(settings());
  while (static_cast<int>(list.size()) <= port) list.push_back(Json{{keys::kDescp, ""}, {keys::kModetype, roles::kMgmtText}});
  const std::string descp = name.toStdString();
  list[port] = Json{{keys::kDescp, descp}, {keys::kModetype, roleText(role)}};
  if (role == QLatin1String(roles::kInput)) {
    const Json entry{{keys::kInPort, port}, {keys::kDescp, descp}, {keys::kOutmap, 0}};
    ports()[portKey(port)] = entry;
    inputs.push_back(entry);
  } else if (role == QLatin1String(roles::kOutput)) {
    const Json entry{{keys::kOutPort, port}, {keys::kDescp, descp}, {keys::kInput, nullptr}};
    ports()[portKey(port)] = entry;
    outputs.push_back(entry);
  } else {
    ports()[portKey(port)] = Json{{keys::kDescp, descp}};
  }
  bool ok = true;
  if (!isDemo()) {
    const QString body = portEditBody(port, name, role);
    debugLog(QLatin1String(logs::kSetPortMode) + body);
    QPointer<Device> self(this);
    const Client client(item.ipaddr, requestTimeout);
    const QString command = QLatin1String(commands::kPortEdit);
    const Reply reply = co_await client.post(command, body, portEditTimeout);
    if (!self) co_return reply.ok();
    ok = reply.ok();
    if (!ok) debugLog(logLine(QStringLiteral("setPortMode failed: ") + (reply.answered ? QString::number(reply.status) : reply.error)));
  }
  // The lists are looked up again: the cache may have been replaced meanwhile.
  Json& data = activeVlanData(settings());
  sortBy(listIn(data, keys::kInputs), keys::kInPort);
  sortBy(listIn(data, keys::kOutputs), keys::kOutPort);
  updateLists();
  refresh.increment();
  co_return ok;
}

QCoro::Task<bool> Device::manageAccount(QString action, QString user, std::optional<QString> password,
                                        std::optional<QString> priv, QPointer<PageContext> context) {
  const QString level = priv.value_or(QString::number(kPrivUser));
  const std::optional<switch_cgi::AccountChange> change = switch_cgi::accountChange(
      {action, user, password, level, isDemo(), settingsLoaded, modulus, exponent, logLine(QString())},
      [&] { refuseNotLoaded(context, QStringLiteral("manageAccount")); },
      [&] {
        if (isMounted(context)) context->showMessage(QLatin1String(switch_cgi::kPasswordNotSentText));
      });
  if (!change) co_return false;
  Json& accounts = settings()[paths::kAccounts];
  if (!accounts.is_object()) accounts = Json::object();
  Json& data = accounts[keys::kData];
  if (!data.is_object()) data = Json::object();
  // The privilege is cached as the text sent.
  switch_cgi::applyAccountChange(listIn(data, keys::kUsers), change->action, user, Json(level.toStdString()));
  const QString body = change->form.body;
  const QString command = change->form.command;
  const QString address = item.ipaddr;
  co_return co_await postSetting(body, address, context, command);
}

bool Device::reboot() {
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded({}, QStringLiteral("reboot"));
    return false;
  }
  try {
    startDetached(postSetting(rebootBody(), item.ipaddr, {}, QLatin1String(commands::kReboot)), QStringLiteral("KX519 reboot"));
    return true;
  } catch (const std::exception& e) {
    debugLog(logLine(QStringLiteral("reboot: ") + QString::fromUtf8(e.what())));
    return false;
  }
}

QCoro::Task<bool> Device::postSetting(QString body, QString address, QPointer<PageContext> context, QString command) {
  debugLog(QLatin1String(logs::kPostSetting) + redactFormForLog(body) + QStringLiteral(", ") + item.ipaddr);
  if (address == QLatin1String(kDemoAddress)) co_return true;
  if (!settingsLoaded) {
    refuseNotLoaded(context, QStringLiteral("postSetting"));
    co_return false;
  }
  QPointer<Device> self(this);
  const Client client(address, requestTimeout);
  const Reply reply = co_await client.post(command, body);
  if (!reply.answered) {
    debugLog(logLine(QStringLiteral("postSetting failed: ") + reply.error));
    if (isMounted(context)) context->showMessage(QLatin1String(texts::kChangeFailed));
    co_return false;
  }
  if (!reply.ok() && self) {
    debugLog(logLine(reply.status == 200 ? QStringLiteral("postSetting: not logged in")
                                         : QStringLiteral("postSetting: status %1").arg(reply.status)));
  }
  co_return reply.ok();
}

QCoro::Task<bool> Device::resetPorts() {
  if (!isDemo() && !settingsLoaded) {
    refuseNotLoaded({}, QStringLiteral("reset"));
    co_return false;
  }
  // The default layout replaces the cached names and roles (the record's old
  // ones would bring them back); display options, accounts and link states stay.
  Json fresh = defaultSettings(portCount, random);
  for (const char* kept : {keys::kOptions, paths::kAccounts, paths::kPanelInfo}) {
    if (settings().contains(kept)) fresh[kept] = settings()[kept];
  }
  settings() = std::move(fresh);
  ports() = Json::object();
  parsePorts(settings());
  updateLists();
  if (isDemo()) co_return true;
  QPointer<Device> self(this);
  bool allOk = true;
  const Client client(item.ipaddr, requestTimeout);
  for (const QString& body : resetBodies(portCount)) {
    debugLog(QLatin1String(logs::kResetPortMode) + body);
    const QString command = QLatin1String(commands::kPortEdit);
    const Reply reply = co_await client.post(command, body, portEditTimeout);
    if (!self) co_return false;
    if (!reply.ok()) {
      debugLog(logLine(QStringLiteral("reset failed: ") + (reply.answered ? QString::number(reply.status) : reply.error)));
      allOk = false;
    }
  }
  co_return allOk;
}

// --- record ---

void Device::writeStateToRecord() {
  const Device& state = *this;
  item.portnamelist = jsonEncode(state.settings());
  item.modenamelist = jsonEncode(state.modes());
}

QCoro::Task<bool> Device::saveRecord() {
  writeStateToRecord();
  if (isDemo() || !recordSaver) co_return true;
  const DeviceItem record = item;
  co_return co_await recordSaver(record);
}

}  // namespace brelo::kx519
