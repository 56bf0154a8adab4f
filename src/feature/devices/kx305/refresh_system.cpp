#include "feature/devices/kx305/refresh_system.h"

#include "common/address_markers.h"
#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/device_driver.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"

namespace brelo::kx305 {

namespace {

Json* findOutput(Json& ports, const QString& receiver) {
  if (!ports.contains("outputs") || !ports["outputs"].is_array()) return nullptr;
  for (Json& out : ports["outputs"]) {
    if (!out.is_object()) continue;
    if (textOf(out.value(keys::kAliasName, Json())) == receiver || textOf(out.value(keys::kTrueName, Json())) == receiver)
      return &out;
  }
  return nullptr;
}

// The identity under which a route the page set for `output` is held.
QString optimisticReceiverId(const Json& output, const QString& name) {
  const QString trueName = textOf(output.value(keys::kTrueName, Json()));
  return trueName.isEmpty() ? name : trueName;
}

}  // namespace

KX305RefreshSystem::KX305RefreshSystem() = default;

KX305RefreshSystem& KX305RefreshSystem::instance() {
  static KX305RefreshSystem* system = new KX305RefreshSystem();
  return *system;
}

std::chrono::steady_clock::time_point KX305RefreshSystem::now() const {
  return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void KX305RefreshSystem::reset() {
  for (auto& [driver, held] : m_drivers) delete held.timer;
  m_drivers.clear();
  m_clock = nullptr;
  m_settle = std::chrono::milliseconds(3000);
}

KX305RefreshSystem::DriverState& KX305RefreshSystem::stateOf(DeviceDriver& driver) {
  auto it = m_drivers.find(&driver);
  if (it != m_drivers.end()) return it->second;
  DriverState& p = m_drivers[&driver];
  // A driver's pauses and routes go with it, so a closed page never leaves
  // one behind (and a later driver at the same address never finds them).
  connect(&driver, &QObject::destroyed, this, [this, key = &driver] {
    auto found = m_drivers.find(key);
    if (found == m_drivers.end()) return;
    delete found->second.timer;
    m_drivers.erase(found);
  });
  return p;
}

void KX305RefreshSystem::applyPauseFlag(DeviceDriver& driver) {
  const DriverState& p = stateOf(driver);
  driver.pauseTimer = p.settling || p.dialogs >= 1;
}

bool KX305RefreshSystem::isRouteSettleActive(const DeviceDriver& driver) const {
  const auto it = m_drivers.find(&driver);
  return it != m_drivers.end() && it->second.settling;
}

int KX305RefreshSystem::dialogPauses(const DeviceDriver& driver) const {
  const auto it = m_drivers.find(&driver);
  return it == m_drivers.end() ? 0 : it->second.dialogs;
}

void KX305RefreshSystem::beginDialogPause(DeviceDriver& driver) {
  ++stateOf(driver).dialogs;
  applyPauseFlag(driver);
}

void KX305RefreshSystem::releaseDialogPause(DeviceDriver& driver) {
  DriverState& p = stateOf(driver);
  if (p.dialogs > 0) --p.dialogs;
  applyPauseFlag(driver);
  if (p.settling) debugLog(QStringLiteral("KX305RefreshSystem: dialog closed but route settle still active"));
}

void KX305RefreshSystem::clearAllPauses(DeviceDriver& driver) {
  DriverState& p = stateOf(driver);
  if (p.timer) p.timer->stop();
  p.settling = false;
  p.dialogs = 0;
  driver.pauseTimer = false;
}

void KX305RefreshSystem::beginRouteSettlePause(DeviceDriver& driver) {
  DriverState& p = stateOf(driver);
  p.settling = true;
  applyPauseFlag(driver);
  if (!p.timer) {
    p.timer = PreciseTimer::singleShot();
    QPointer<DeviceDriver> guard(&driver);
    connect(p.timer, &QTimer::timeout, this, [this, guard] {
      if (!guard) return;
      stateOf(*guard).settling = false;
      applyPauseFlag(*guard);
      debugLog(QStringLiteral("KX305RefreshSystem: route settle pause cleared"));
    });
  }
  // A second route within the pause moves its end.
  p.timer->start(static_cast<int>(m_settle.count()));
  debugLog(QStringLiteral("KX305RefreshSystem: paused polls for 3s after route"));
}

void KX305RefreshSystem::updateRoutingImmediate(Device& driver, const QString& transmitter, const QString& mode,
                                                const QString& receiver) {
  debugLog(QStringLiteral("KX305RefreshSystem: Immediate routing update - %1 -> %2 (mode: %3)").arg(receiver, transmitter, mode));
  Json* out = findOutput(driver.ports(), receiver);
  if (!out) return;
  if (mode == QLatin1String("video")) {
    (*out)[keys::kInputVideo] = transmitter;
    (*out)[keys::kInputMatrix] = transmitter;
    const QString ip = textOf(out->value(keys::kIp, Json()));
    if (!ip.isEmpty()) {
      (*out)[keys::kPreviewJpgUrl] = buildPreviewRtspUrl(ip);
      (*out)[keys::kPreviewMjpegUrl] = buildPreviewRtspUrl(ip);
    }
  } else if (mode == QLatin1String("audio")) {
    (*out)[keys::kInputAudio] = transmitter;
  } else if (mode == QLatin1String("matrix")) {
    (*out)[keys::kInputMatrix] = transmitter;
  }
  const QString receiverId = optimisticReceiverId(*out, receiver);
  driver.storeUnitRecord(*out);
  stateOf(driver).optimisticRoutes[receiverId] = now();
  driver.refresh.setValue(driver.refresh.value() + 1);
}

QString KX305RefreshSystem::receiverIdentity(const Json& outputs, const QString& receiver) {
  if (!outputs.is_array()) return receiver;
  for (const Json& out : outputs) {
    if (!out.is_object()) continue;
    if (textOf(out.value(keys::kAliasName, Json())) == receiver || textOf(out.value(keys::kTrueName, Json())) == receiver)
      return optimisticReceiverId(out, receiver);
  }
  return receiver;
}

const std::chrono::steady_clock::time_point* KX305RefreshSystem::optimisticRouteOf(const DeviceDriver& driver,
                                                                                 const QString& receiverId) const {
  const auto it = m_drivers.find(&driver);
  if (it == m_drivers.end()) return nullptr;
  const auto route = it->second.optimisticRoutes.constFind(receiverId);
  return route == it->second.optimisticRoutes.constEnd() ? nullptr : &*route;
}

bool KX305RefreshSystem::hasPendingOptimisticRoute(const DeviceDriver& driver, const QString& receiverId) const {
  const auto* at = optimisticRouteOf(driver, receiverId);
  return at && now() - *at < kOptimisticHold;
}

bool KX305RefreshSystem::needsRoutingConfirmation(const DeviceDriver& driver, const QString& receiverId) const {
  const auto* at = optimisticRouteOf(driver, receiverId);
  return at && now() - *at >= kOptimisticHold;
}

void KX305RefreshSystem::confirmRouting(const DeviceDriver& driver, const QString& receiverId) {
  const auto it = m_drivers.find(&driver);
  if (it != m_drivers.end()) it->second.optimisticRoutes.remove(receiverId);
  debugLog(QStringLiteral("KX305RefreshSystem: Routing confirmed for ") + receiverId);
}

bool KX305RefreshSystem::sendRoutingCommand(Device& driver, const QString& mode, const QString& receiver,
                                            const QString& transmitter) {
  Json tx = driver.findUnitByAlias(transmitter, true);
  if (tx.is_null()) tx = Json{{keys::kAliasName, transmitter}};
  Json rx = driver.findUnitByAlias(receiver, false);
  if (rx.is_null()) rx = Json{{keys::kAliasName, receiver}};
  const std::optional<QString> encId = resolveUnitId(tx, true);
  const std::optional<QString> decId = resolveUnitId(rx, false);
  if (!encId || !decId) {
    debugLog(QStringLiteral("KX305RefreshSystem: cannot resolve ENC/DEC ids for %1 -> %2 (encId=%3 decId=%4)")
                 .arg(transmitter, receiver, encId.value_or(QStringLiteral("null")), decId.value_or(QStringLiteral("null"))));
    return false;
  }
  QString command;
  if (mode == QLatin1String("rs232")) command = buildSwitchRs232(*decId, *encId);
  else if (mode == QLatin1String("video")) command = buildSwitchVideo(*decId, *encId);
  else if (mode == QLatin1String("audio")) command = buildSwitchAudio(*decId, *encId);
  else command = buildSwitchAll(*decId, *encId);
  debugLog(QStringLiteral("KX305RefreshSystem: Sending command - ") + command);
  driver.writeCommand(command);
  return true;
}

bool KX305RefreshSystem::routeImmediate(Device& driver, const QString& mode, const QString& receiver,
                                        const QString& transmitter) {
  if (!sendRoutingCommand(driver, mode, receiver, transmitter)) return false;
  updateRoutingImmediate(driver, transmitter, mode, receiver);
  beginRouteSettlePause(driver);
  return true;
}

QCoro::Task<void> forceRefreshFromController(Device& driver) {
  QPointer<Device> self(&driver);
  debugLog(QStringLiteral("KX305: Force refresh from controller"));
  KX305RefreshSystem::instance().clearAllPauses(driver);
  const Json& current = driver.settings();
  const Json keep = current.contains(keys::kSettings) && current[keys::kSettings].is_object()
                        ? current[keys::kSettings]
                        : Json{{keys::kShowPreviews, false}, {"audioRouting", false}};
  driver.settings() = Json{{keys::kSettings, keep}};
  driver.noteUnitListWritten();
  driver.ports() = Json{{"inputs", Json::array()}, {"outputs", Json::array()}, {"scenes", Json::array()},
                        {"groups", Json::array()}, {"videoWalls", Json::array()}};
  driver.initSettings();
  if (!driver.settings().contains(keys::kSettings) || driver.settings()[keys::kSettings].is_null())
    driver.settings()[keys::kSettings] = keep;
  co_await driver.readAll(true);
  if (!self) co_return;
  driver.parsePorts(driver.settings());
  driver.refresh.setValue(driver.refresh.value() + 1);
  debugLog(QStringLiteral("KX305: Force refresh completed"));
}

QCoro::Task<void> persistSessionUi(Device& driver) {
  if (driver.item.ipaddr == QLatin1String(net::kDemoAddress) || !driver.recordSaver) co_return;
  try {
    driver.item.portnamelist = jsonEncode(driver.ports());
    driver.item.modenamelist = jsonEncode(driver.modes());
    driver.item.savemodelist = jsonEncode(driver.settings());
    const DeviceItem record = driver.item;
    co_await driver.recordSaver(record);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("KX305 persistSessionUi: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace brelo::kx305
