#include "feature/devices/kx305/device.h"

#include <QDateTime>
#include <QRegularExpression>

#include <utility>

#include "common/address_markers.h"
#include "common/debug_log.h"
#include "common/greeting_login.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_data.h"
#include "data/device_item.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/demo_data.h"
#include "feature/devices/kx305/enrichment.h"
#include "feature/devices/kx305/kxy_prompt.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/parser.h"
#include "feature/devices/kx305/status_merge.h"

namespace brelo::kx305 {

namespace {

constexpr int kStatusWaitMs = 1200;
constexpr int kSearchWaitMs = 3500;
constexpr int kWallWaitMs = 1000;

bool kx305GreetingSeen(const QByteArray& received) { return looksLikeLogin(QString::fromUtf8(received)); }

QString unitIdIn(const QString& command, const char* pattern) {
  const QRegularExpression re(QString::fromLatin1(pattern));
  const QRegularExpressionMatch m = re.match(command);
  return m.hasMatch() ? padUnitId(m.captured(1)) : QString();
}

}  // namespace

Device::Device()
    : recordSaver([](DeviceItem record) -> QCoro::Task<bool> {
        co_return co_await DeviceData::updateDevice(record.id, record, false);
      }) {
  presetCount = 1;
  settings() = Json::object();
  settings()[keys::kSettings] = Json{{keys::kLastViewed, "routing"}, {keys::kShowPreviews, false}};
  ports() = Json{{"outputs", Json::array()}, {"inputs", Json::array()}, {"scenes", Json::array()},
                 {"groups", Json::array()}, {"videoWalls", Json::array()}};
  modes() = Json::object();
  for (int n = 1; n <= 4; ++n)
    modes()[std::to_string(n)] = Json{{"val", n}, {"name", "mode" + std::to_string(n)}, {"data", Json::object()}};
  // Every change redraws the pages through refresh: on the demo, that is
  // when it goes into the shared demo maps.
  connect(&refresh, &IntNotifier::changed, this, &Device::keepDemoState);
}

Device::~Device() { keepDemoState(); }

LoginOptions& Device::loginOptions() {
  static LoginOptions options;
  return options;
}

SessionOptions& Device::sessionOptions() {
  static SessionOptions options;
  return options;
}

void Device::createSession(std::unique_ptr<QTcpSocket> socket, bool prompted) {
  SessionOptions options = sessionOptions();
  options.port = loginOptions().port;
  m_session = std::make_unique<KxySession>(item.ipaddr, options);
  // A timed-out login stops reconnecting for the driver's life, also for a
  // session the pages' commands open later.
  m_session->setReconnectEnabled(m_reconnectEnabled);
  connect(m_session.get(), &KxySession::replyReceived, this, &Device::processKxyResponse);
  connect(m_session.get(), &KxySession::answeringChanged, this, &Device::linkChanged);
  if (socket) m_session->adopt(std::move(socket), prompted);
}

bool Device::linkUp() const {
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) return true;
  return m_session && m_session->isAnswering();
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (record.ipaddr == QLatin1String(net::kDemoAddress)) co_return ConnResult::success;
  if (m_session && m_session->isConnected()) co_return ConnResult::success;
  if (!m_reconnectEnabled) co_return ConnResult::failed;
  QPointer<Device> self(this);
  const LoginOptions options = loginOptions();
  const std::function<bool(const QByteArray&)> isGreeting = &kx305GreetingSeen;
  net::GreetingResult greeting = co_await net::awaitGreeting(record.ipaddr, options.port, options.wait, isGreeting);
  if (!self) co_return ConnResult::failed;
  if (!greeting.greeted) {
    debugLog("KX305 login completer timed out");
    m_reconnectEnabled = false;
    co_return ConnResult::failed;
  }
  settings()[keys::kLogin] = Json{{keys::kResponse, "login"}};
  const bool prompted = kxyPromptRegex().match(QString::fromUtf8(greeting.received)).hasMatch();
  createSession(std::move(greeting.socket), prompted);
  co_return ConnResult::success;
}

void Device::releaseSession() {
  keepDemoState();
  if (m_session) m_session->release();
}

void Device::writeCommand(const QString& command) {
  if (!m_session) createSession(nullptr, false);
  m_session->writeCommand(command);
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) { co_await readAll(false); }

QCoro::Task<bool> Device::readAll(bool scanNetwork) {
  if (pauseTimer) co_return false;
  QPointer<Device> self(this);
  if (std::as_const(*this).settings().empty()) initSettings();
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) {
    if (!settings().contains(keys::kDevices)) initSettings();
    refresh.setValue(refresh.value() + 1);
    co_return true;
  }
  if (!m_session) createSession(nullptr, false);
  m_session->manageSocketConnection();
  m_deferWallRebind = true;
  co_await m_session->sendAndWait(QString::fromLatin1(cmd::kGetStatus), kStatusWaitMs);
  if (!self) co_return false;
  if (!m_session) {
    finishWallRebind();
    co_return false;
  }
  if (scanNetwork) {
    co_await m_session->sendAndWait(QString::fromLatin1(cmd::kSearch), kSearchWaitMs);
    if (!self) co_return false;
    if (!m_session) {
      finishWallRebind();
      co_return false;
    }
  }
  co_await m_session->sendAndWait(QString::fromLatin1(cmd::kGetWallStatus), kWallWaitMs);
  if (!self) co_return false;
  finishWallRebind();
  // The walls were rebound as they arrived; a further pass would read names
  // that are already aliases as true names again.
  ensureMatrixPresetScenes();
  co_return true;
}

void Device::finishWallRebind() {
  m_deferWallRebind = false;
  if (!m_wallsAwaitRebind) return;
  m_wallsAwaitRebind = false;
  rebindWallAliases(settings());
}

void Device::initSettings() {
  if (item.ipaddr != QLatin1String(net::kDemoAddress)) return;
  settings() = demoSettings();
  noteUnitListWritten();
  ports() = demoPorts();
  m_demoSettingsKept = demoSettings();
  m_demoPortsKept = demoPorts();
  m_demoShared = true;
}

void Device::keepDemoState() {
  if (!m_demoShared || item.ipaddr != QLatin1String(net::kDemoAddress)) return;
  const Json& s = std::as_const(*this).settings();
  const Json& p = std::as_const(*this).ports();
  // A demo device that changed nothing since it opened (or last kept its
  // maps) leaves alone what another demo device kept meanwhile.
  if (s == m_demoSettingsKept && p == m_demoPortsKept) return;
  keepDemoMaps(s, p);
  m_demoSettingsKept = s;
  m_demoPortsKept = p;
}

Json Device::parsePresets(const Json&) { return modes(); }

QString Device::getPreviewUrl(const QString& address) const { return buildPreviewRtspUrl(address); }

void Device::ensureMatrixPresetScenes() {
  // Looked at without a writable reference, which would count as a write.
  const Json& held = std::as_const(*this).settings();
  if (hasResponseList(held, keys::kScenes) && !held[keys::kScenes][keys::kResponse].empty()) return;
  settings()[keys::kScenes] = Json{{keys::kResponse, defaultMatrixPresetScenes()}};
}

void Device::processKxyResponse(const QString& command, const QString& reply) {
  debugLog(QStringLiteral("processKxyResponse: %1 -> %2 (%3)")
               .arg(command, reply.left(reply.indexOf(QLatin1Char('\n'))),
                    QString::number(QDateTime::currentMSecsSinceEpoch())));
  m_wallSwap.untouched = m_settingsWritesAfterMerge && writeCounts().settings == *m_settingsWritesAfterMerge;
  m_settingsWritesAfterMerge.reset();
  Json& s = settings();
  if (command == QLatin1String(cmd::kGetStatus)) {
    // Parsed, the previous names carried over and merged in one step.
    const bool freshWalls = m_statusMerge.merge(s, reply, &m_unitListWrites, &m_wallSwap);
    // Walls are rebound once, as they arrive in true names. Walls kept from
    // an earlier read already hold aliases, and an alias that is another
    // unit's true name would move to that unit on a second pass.
    if (freshWalls) {
      if (m_deferWallRebind) m_wallsAwaitRebind = true;
      else {
        rebindWallAliases(s);
        m_wallSwap.held = WallSwap::unknown;
      }
    }
    ensureMatrixPresetScenes();
    if (!freshWalls && (!s.contains(keys::kWalls) || s[keys::kWalls].is_null())) {
      s[keys::kWalls] = Json::object();
      m_wallSwap.held = WallSwap::unknown;
    }
    m_settingsWritesAfterMerge = writeCounts().settings;
    return;
  }
  if (command == QLatin1String(cmd::kSearch) || command == QLatin1String(cmd::kSearchStatus)) {
    mergeSearchIntoSettings(s, parseSearchBodyWithJson(reply));
    noteUnitListWritten();
    ensureMatrixPresetScenes();
    return;
  }
  if (command == QLatin1String(cmd::kGetWallStatus)) {
    m_wallMerge.merge(s, reply, &m_unitListWrites, &m_wallSwap);
    m_wallsAwaitRebind = false;
    m_settingsWritesAfterMerge = writeCounts().settings;
    return;
  }
  if (command.startsWith(QLatin1String("KXY GET ENC")) && command.contains(QLatin1String("STATUS"))) {
    const Json record = parseEncStatusBody(reply, unitIdIn(command, re::kCmdEncId));
    if (!record.is_null()) {
      applyUnitEnrichment(s, record, Json());
      noteUnitListWritten();
    }
    return;
  }
  if (command.startsWith(QLatin1String("KXY GET DEC")) && command.contains(QLatin1String("STATUS"))) {
    const QString id = unitIdIn(command, re::kCmdDecId);
    const Json record = parseDecStatusBody(reply, id);
    if (!record.is_null()) {
      applyUnitEnrichment(s, Json(), record);
      noteUnitListWritten();
    }
    const QString name = record.is_object() && record.contains(keys::kName) ? textOf(record[keys::kName])
                                                                            : QString::fromLatin1(kDecPrefix) + id;
    const Json routes = parseSwitchRoutesFromStatus(reply, name);
    if (routes.empty()) return;
    for (const char* key : keys::kRouteMaps) {
      Json merged = s.contains(key) && s[key].is_object() ? s[key] : Json::object();
      for (const auto& [rx, tx] : routes.items()) merged[rx] = tx;
      s[key] = std::move(merged);
    }
    return;
  }
  s[command.toStdString()] = Json{{keys::kResponse, reply}};
}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["general"] = lockableGroup("general", {"showPreviews", "Show Previews", "nativeInputAnalogVolume", "Native Input Analog Volume", "nativeOutputAnalogVolume", "Native Output Analog Volume"});
  return map;
}

}  // namespace brelo::kx305
