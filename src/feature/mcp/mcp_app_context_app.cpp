#include "feature/mcp/mcp_app_context_app.h"

#include <algorithm>
#include <exception>

#include <QDateTime>
#include <QRegularExpression>

#include "common/async/cancel_token.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/persistence/received_layouts.h"
#include "services/sync_discovery_io.h"
#include "services/sync_service.h"

namespace brelo {

namespace {

constexpr const char* kPrefForbidden = "pref_forbidden";
constexpr const char* kLockPasswordKey = "settings_lock_password";

template <typename F>
const F& bound(const F& f, const char* what) {
  if (!f) throw McpAppContextException(QStringLiteral("%1 is not available").arg(QString::fromLatin1(what)), QStringLiteral("unavailable"));
  return f;
}
constexpr const char* kOwnerMcp = sync_receive_text::kOwnerMcp;
constexpr const char* kMasked = "***";
constexpr const char* kDeclinedNoConfirmer = "Declined: nobody can confirm this sync here";
constexpr const char* kDeclined = "Sync declined on the receiving device.";
constexpr const char* kBusy = "busy";

QString knownRecipientKey(const QString& host, int port) { return host + QLatin1Char(':') + QString::number(port); }

QString textOr(const std::optional<QString>& value, const char* fallback) {
  return value ? *value : QString::fromLatin1(fallback);
}

// The status URL carries the browser's access token; MCP answers never do.
Json redactWebConfigStatus(Json status) {
  auto it = status.find("url");
  if (it != status.end() && it->is_string()) {
    static const QRegularExpression token(QStringLiteral("([?&]token=)[^&#]*"));
    QString url = jsonString(*it);
    url.replace(token, QStringLiteral("\\1***"));
    *it = url.toStdString();
  }
  return status;
}

}  // namespace

// --- the contract's defaults ---

void McpAppContext::unavailable(const char* member) {
  throw McpAppContextException(QStringLiteral("%1 is not available").arg(QString::fromLatin1(member)),
                               QStringLiteral("unavailable"));
}

QCoro::Task<std::optional<QString>> McpAppContext::getPref(QString) { unavailable("getPref"); co_return std::nullopt; }
QCoro::Task<void> McpAppContext::setPref(QString, QString) { unavailable("setPref"); co_return; }
QCoro::Task<Json> McpAppContext::getSingleDeviceMode() { unavailable("getSingleDeviceMode"); co_return Json(); }
QCoro::Task<void> McpAppContext::setSingleDeviceMode(std::optional<QString>, bool) { unavailable("setSingleDeviceMode"); co_return; }
QCoro::Task<Json> McpAppContext::settingsLockStatus() { unavailable("settingsLockStatus"); co_return Json(); }
QCoro::Task<bool> McpAppContext::verifySettingsLock(QString) { unavailable("verifySettingsLock"); co_return false; }
QCoro::Task<QString> McpAppContext::exportRawConfigJson() { unavailable("exportRawConfigJson"); co_return QString(); }
QCoro::Task<Json> McpAppContext::listDanteControllers() { unavailable("listDanteControllers"); co_return Json(); }
QCoro::Task<Json> McpAppContext::getDanteRoutes(QString) { unavailable("getDanteRoutes"); co_return Json(); }
QCoro::Task<Json> McpAppContext::setDanteRoutes(QString, bool, std::optional<Json>, std::optional<QString>) {
  unavailable("setDanteRoutes");
  co_return Json();
}
QCoro::Task<Json> McpAppContext::applyDantePreset(QString, bool, QString) { unavailable("applyDantePreset"); co_return Json(); }
QCoro::Task<Json> McpAppContext::saveDantePreset(QString, std::optional<QString>, QString) {
  unavailable("saveDantePreset");
  co_return Json();
}
QCoro::Task<Json> McpAppContext::scanSubnet(QString, std::optional<int>) { unavailable("scanSubnet"); co_return Json(); }
QCoro::Task<Json> McpAppContext::scanImportDevices(bool, Json) { unavailable("scanImportDevices"); co_return Json(); }
QCoro::Task<Json> McpAppContext::provisionGetJob(std::optional<QString>) { unavailable("provisionGetJob"); co_return Json(); }
QCoro::Task<Json> McpAppContext::provisionListJobs() { unavailable("provisionListJobs"); co_return Json(); }
QCoro::Task<Json> McpAppContext::provisionRun(bool, Json) { unavailable("provisionRun"); co_return Json(); }
QCoro::Task<Json> McpAppContext::provisionAbort() { unavailable("provisionAbort"); co_return Json(); }
QCoro::Task<Json> McpAppContext::provisionSaveToBoot(bool, bool) { unavailable("provisionSaveToBoot"); co_return Json(); }
QCoro::Task<Json> McpAppContext::syncScanRecipients(std::optional<int>) { unavailable("syncScanRecipients"); co_return Json(); }
QCoro::Task<Json> McpAppContext::syncSend(QString, int, bool) { unavailable("syncSend"); co_return Json(); }
QCoro::Task<Json> McpAppContext::syncSendSummary(QString, int, bool) { unavailable("syncSendSummary"); co_return Json(); }
QCoro::Task<Json> McpAppContext::syncReceiveStart(bool, std::optional<int>) { unavailable("syncReceiveStart"); co_return Json(); }
QCoro::Task<void> McpAppContext::syncReceiveStop() { unavailable("syncReceiveStop"); co_return; }
QCoro::Task<Json> McpAppContext::webConfigStart(std::optional<int>) { unavailable("webConfigStart"); co_return Json(); }
QCoro::Task<Json> McpAppContext::webConfigStop() { unavailable("webConfigStop"); co_return Json(); }

// --- the application's context ---

McpAppEnvironment McpAppEnvironment::standard() {
  McpAppEnvironment env;
  env.scan = [](std::chrono::milliseconds d) { return scanForRecipients(d); };
  env.send = [](QString host, int port, Json devices, SyncReceiveOperation op) -> QCoro::Task<void> {
    auto sending = sendConfigTo(std::move(host), port, std::move(devices), SyncPayloadFormat::modern, op);
    co_await std::move(sending);
  };
  env.startServer = [](int port, SyncPayloadHandler handler, QString owner) {
    return startSyncReceiveServer(port, std::move(handler), owner);
  };
  env.stopServer = [](QString owner) { return stopSyncReceiveServer(owner); };
  env.serverRunning = [] { return syncReceiveRunning(); };
  env.serverPort = [] { return syncReceivePort(); };
  env.serverOwner = [] { return syncReceiveOwner(); };
  env.startResponder = [](QString ip, int port) { return startDiscoveryResponder(ip, port); };
  env.stopResponder = [] { stopDiscoveryResponder(); };
  env.resolve = [] { return resolveLocalSyncNetworkInfo(); };
  env.now = [] { return std::chrono::steady_clock::now(); };
  return env;
}

AppMcpAppContext::AppMcpAppContext() : m_env(McpAppEnvironment::standard()) {}
AppMcpAppContext::AppMcpAppContext(McpAppEnvironment env) : m_env(std::move(env)) {}

AppMcpAppContext& AppMcpAppContext::instance() {
  static AppMcpAppContext ctx;
  return ctx;
}

const QStringList& AppMcpAppContext::readablePrefKeys() {
  static const QStringList keys = {
      QStringLiteral("settings_lock_enabled"),        QStringLiteral("single_device_mode_enabled"),
      QStringLiteral("default_device_id"),            QStringLiteral("home_layout_mode"),
      QStringLiteral("remote_hub_connect_timeout_sec"), QStringLiteral("remote_hub_send_timeout_sec"),
      QStringLiteral("remote_hub_probe_timeout_ms"),  QStringLiteral("remote_hub_probe_failure_threshold"),
      QStringLiteral("mcp_enabled"),
  };
  return keys;
}

const QStringList& AppMcpAppContext::writablePrefKeys() {
  static const QStringList keys = {
      QStringLiteral("single_device_mode_enabled"),     QStringLiteral("default_device_id"),
      QStringLiteral("home_layout_mode"),               QStringLiteral("remote_hub_connect_timeout_sec"),
      QStringLiteral("remote_hub_send_timeout_sec"),    QStringLiteral("remote_hub_probe_timeout_ms"),
      QStringLiteral("remote_hub_probe_failure_threshold"),
  };
  return keys;
}

const QStringList& AppMcpAppContext::mcpListenPrefKeys() {
  static const QStringList keys = {
      QStringLiteral("mcp_enabled"), QStringLiteral("mcp_basic_user"), QStringLiteral("mcp_basic_password"),
      QStringLiteral("mcp_basic_password_once"), QStringLiteral("mcp_port"),    QStringLiteral("mcp_bind_addresses"),
  };
  return keys;
}

Json AppMcpAppContext::redactDeviceMap(const Json& stored) {
  Json out = stored;
  auto mask = [](const Json& value) {
    const QString text = value.is_null() ? QString() : jsonValueText(value);
    return std::pair{text.isEmpty() ? Json("") : Json(kMasked), !text.isEmpty()};
  };
  if (out.contains("password")) {
    auto [masked, has] = mask(out["password"]);
    out["password"] = masked;
    out["has_password"] = has;
  }
  auto data = out.find("data");
  if (data != out.end() && data->is_string() && !data->get_ref<const std::string&>().empty()) {
    Json decoded;
    try {
      decoded = Json::parse(data->get_ref<const std::string&>());
    } catch (const std::exception&) {
      return out;
    }
    if (decoded.is_object()) {
      auto installer = decoded.find("installer");
      if (installer != decoded.end() && installer->is_object() && installer->contains("userLockPassword")) {
        (*installer)["userLockPassword"] = mask((*installer)["userLockPassword"]).first;
        *data = jsonEncodeUtf8(decoded);
      }
    }
  }
  return out;
}

Json AppMcpAppContext::devicePayload(const QList<DeviceItem>& devices, bool redact) {
  Json out = Json::array();
  for (const DeviceItem& d : devices) out.push_back(redact ? redactDeviceMap(d.toMap()) : d.toMap());
  return out;
}

QCoro::Task<Json> AppMcpAppContext::listPrefs() {
  Json out = Json::object();
  for (const QString& key : readablePrefKeys()) {
    const auto value = co_await AppData::get(key);
    out[key.toStdString()] = value ? Json(value->toStdString()) : Json(nullptr);
  }
  co_return out;
}

QCoro::Task<std::optional<QString>> AppMcpAppContext::getPref(QString key) {
  if (!readablePrefKeys().contains(key))
    throw McpAppContextException(QStringLiteral("Pref not allowlisted: ") + key, QString::fromLatin1(kPrefForbidden));
  co_return co_await AppData::get(key);
}

QCoro::Task<void> AppMcpAppContext::setPref(QString key, QString value) {
  if (key == QLatin1String(kLockPasswordKey) || mcpListenPrefKeys().contains(key))
    throw McpAppContextException(QStringLiteral("Pref is not writable via MCP: ") + key, QString::fromLatin1(kPrefForbidden));
  if (!writablePrefKeys().contains(key))
    throw McpAppContextException(QStringLiteral("Pref not writable: ") + key, QString::fromLatin1(kPrefForbidden));
  co_await AppData::set(key, value);
}

QCoro::Task<Json> AppMcpAppContext::getSingleDeviceMode() {
  const bool enabled = co_await AppData::getBool(QStringLiteral("single_device_mode_enabled"));
  const std::optional<QString> id = co_await AppData::get(QStringLiteral("default_device_id"));
  Json out = Json::object();
  out["enabled"] = enabled;
  out["device_id"] = id ? Json(id->toStdString()) : Json(nullptr);
  co_return out;
}

QCoro::Task<void> AppMcpAppContext::setSingleDeviceMode(std::optional<QString> deviceId, bool enabled) {
  co_await AppData::setBool(QStringLiteral("single_device_mode_enabled"), enabled);
  if (deviceId) co_await AppData::set(QStringLiteral("default_device_id"), *deviceId);
}

QCoro::Task<Json> AppMcpAppContext::settingsLockStatus() {
  const auto& load = bound(m_env.lockLoad, "Settings lock");
  const auto& enabled = bound(m_env.lockEnabled, "Settings lock");
  co_await load();
  Json out = Json::object();
  out["enabled"] = enabled();
  co_return out;
}

QCoro::Task<bool> AppMcpAppContext::verifySettingsLock(QString password) {
  // A client could otherwise try passwords as fast as it can call.
  const auto now = m_env.now();
  if (m_lockRetryAt && now < *m_lockRetryAt) {
    const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(*m_lockRetryAt - now).count();
    throw McpAppContextException(
        QStringLiteral("Too many wrong settings lock passwords; try again in %1 s").arg((waitMs + 999) / 1000),
        QStringLiteral("settings_lock_backoff"));
  }
  const auto& load = bound(m_env.lockLoad, "Settings lock");
  const auto& verify = bound(m_env.lockVerify, "Settings lock");
  co_await load();
  const bool ok = co_await verify(password);
  if (ok) {
    m_lockFailures = 0;
    m_lockRetryAt.reset();
    co_return true;
  }
  ++m_lockFailures;
  const int over = m_lockFailures - m_env.lockFreeAttempts;
  if (over > 0) {
    auto delay = m_env.lockFirstDelay;
    for (int i = 1; i < over && delay < m_env.lockLongestDelay; ++i) delay *= 2;
    delay = std::min(delay, m_env.lockLongestDelay);
    m_lockRetryAt = m_env.now() + delay;
  }
  co_return false;
}

QCoro::Task<QString> AppMcpAppContext::exportRawConfigJson() {
  Json out = Json::object();
  out["exportedAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
  out["redacted"] = true;
  out["devices"] = devicePayload(DeviceData::allDevices(), true);
  co_return jsonEncode(out);
}

// --- sync ---

QCoro::Task<Json> AppMcpAppContext::syncScanRecipients(std::optional<int> listenMs) {
  const std::chrono::milliseconds duration(listenMs.value_or(kDefaultScanMs));
  const QList<SyncRecipient> found = co_await m_env.scan(duration);
  m_scannedRecipients.clear();
  Json out = Json::array();
  for (const SyncRecipient& r : found) {
    m_scannedRecipients.insert(knownRecipientKey(r.host, r.port));
    out.push_back(Json{{"host", r.host.toStdString()}, {"port", r.port}});
  }
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::syncSendSummary(QString host, int port, bool replaceAll) {
  const Json devices = devicePayload(DeviceData::allDevices(), true);
  Json out = Json::object();
  out["host"] = host.toStdString();
  out["port"] = port;
  out["device_count"] = devices.size();
  out["approx_bytes"] = jsonEncodeUtf8(devices).size();
  out["operation"] = replaceAll ? sync_text::kReplaceAll : sync_text::kUpsertKeepOthers;
  out["passwords_redacted_in_summary"] = true;
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::syncSend(QString host, int port, bool replaceAll) {
  // The stored records carry passwords: they go only to a receiver that
  // announced itself in a scan, never to an address a client made up.
  if (!m_scannedRecipients.contains(knownRecipientKey(host, port)))
    throw McpAppContextException(
        QStringLiteral("%1 was not found by sync_scan; scan for receivers first").arg(knownRecipientKey(host, port)),
        QStringLiteral("sync_recipient_unknown"));
  Json devices = devicePayload(DeviceData::allDevices(), false);
  const int count = int(devices.size());
  const SyncReceiveOperation op = replaceAll ? SyncReceiveOperation::replaceAll : SyncReceiveOperation::upsertKeepOthers;
  co_await m_env.send(host, port, std::move(devices), op);
  m_syncNote = QStringLiteral("sent %1 devices (%2) to %3:%4 at %5")
                   .arg(QString::number(count), wireValue(op), host, QString::number(port),
                        QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
  Json out = Json::object();
  out["sent"] = true;
  out["device_count"] = count;
  out["host"] = host.toStdString();
  out["port"] = port;
  out["operation"] = wireValue(op).toStdString();
  co_return out;
}

void AppMcpAppContext::clearSyncServing(bool stopResponder) {
  if (stopResponder) m_env.stopResponder();
  m_mcpSyncServing = false;
  m_acceptReplaceAll = false;
}

QCoro::Task<Json> AppMcpAppContext::syncReceiveStatus() {
  const bool running = m_env.serverRunning();
  const std::optional<QString> owner = running ? m_env.serverOwner() : std::nullopt;
  const std::optional<int> port = running ? m_env.serverPort() : std::nullopt;
  if (!running && m_mcpSyncServing) clearSyncServing(true);
  Json out = Json::object();
  out["running"] = running;
  out["port"] = port ? Json(*port) : Json(nullptr);
  out["owner"] = owner ? Json(owner->toStdString()) : Json(nullptr);
  out["mcp_owned"] = m_mcpSyncServing && owner == QLatin1String(kOwnerMcp);
  out["allow_replace_all"] = m_acceptReplaceAll;
  out["last_sync"] = m_syncNote ? Json(m_syncNote->toStdString()) : Json(nullptr);
  out["can_run"] = true;
  co_return out;
}

bool AppMcpAppContext::ensureDiscoveryResponder(int port) {
  try {
    const LocalSyncNetworkInfo info = m_env.resolve();
    if (!info.primaryIp) return false;
    return m_env.startResponder(*info.primaryIp, port);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("[mcp] discovery responder failed: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

QCoro::Task<Json> AppMcpAppContext::syncReceiveStart(bool allowReplaceAll, std::optional<int> port) {
  const int p = port.value_or(kDefaultSyncPort);
  Json out = Json::object();
  if (!m_env.serverRunning()) {
    m_acceptReplaceAll = allowReplaceAll;
    SyncPayloadHandler handler = [this](SyncRequestPayload payload, SyncSender sender) -> QCoro::Task<void> {
      co_await handleIncoming(std::move(payload), std::move(sender));
    };
    if (!m_env.startServer(p, std::move(handler), QString::fromLatin1(kOwnerMcp)))
      throw McpAppContextException(QStringLiteral("Failed to start sync receive on %1").arg(p), QStringLiteral("sync_bind_failed"));
    m_mcpSyncServing = true;
    const bool responder = ensureDiscoveryResponder(p);
    out["running"] = true;
    out["port"] = p;
    out["mcp_owned"] = true;
    out["allow_replace_all"] = m_acceptReplaceAll;
    out["discovery_responder"] = responder;
    co_return out;
  }
  const std::optional<QString> owner = m_env.serverOwner();
  if (owner != QLatin1String(kOwnerMcp))
    throw McpAppContextException(QStringLiteral("Sync receive already running (owned by %1). Stop it there before starting via MCP.")
                                     .arg(textOr(owner, "unknown")),
                                 QStringLiteral("sync_already_running"));
  const std::optional<int> running = m_env.serverPort();
  if (running && *running != p)
    throw McpAppContextException(QStringLiteral("Sync receive already on %1; stop it before binding %2").arg(*running).arg(p),
                                 QStringLiteral("sync_port_mismatch"));
  const int actual = running.value_or(p);
  m_mcpSyncServing = true;
  m_acceptReplaceAll = allowReplaceAll;
  const bool responder = ensureDiscoveryResponder(actual);
  out["running"] = true;
  out["port"] = actual;
  out["already"] = true;
  out["mcp_owned"] = true;
  out["allow_replace_all"] = m_acceptReplaceAll;
  out["discovery_responder"] = responder;
  co_return out;
}

QCoro::Task<void> AppMcpAppContext::handleIncoming(SyncRequestPayload payload, SyncSender sender) {
  const QString senderIp = sender.ip;
  SyncReceiveOperation op = payload.operation;
  const bool coerced = op == SyncReceiveOperation::replaceAll && !m_acceptReplaceAll;
  if (coerced) op = SyncReceiveOperation::upsertKeepOthers;
  // A started receiver accepts nothing on its own: a human confirms each
  // sender, as the Local Sync page does.
  if (!m_env.confirmIncoming) throw std::runtime_error(kDeclinedNoConfirmer);
  // One question at a time; a second sender is refused rather than queued.
  if (m_confirmPending) throw std::runtime_error(kBusy);
  const int timeoutSeconds = int((m_env.confirmTimeout.count() + 999) / 1000);
  if (sender.gone && sender.gone->isCancelled()) throw std::runtime_error(kDeclined);
  McpIncomingSync ask{senderIp, int(payload.devices.size()), op, payload.senderName, timeoutSeconds, sender.gone};
  const auto asked = m_env.now();
  m_confirmPending = true;
  bool apply = false;
  try {
    apply = co_await m_env.confirmIncoming(ask);
  } catch (...) {
    m_confirmPending = false;
    throw;
  }
  m_confirmPending = false;
  // Declined, unanswered or left by its sender: that sender is not asked
  // again for a while.
  if (!apply || m_env.now() - asked > m_env.confirmTimeout) throw SyncDeclinedError(kDeclined);
  const int n = int(payload.devices.size());
  // Rows whose layouts cannot be stored stay out; a replace with any of
  // them is not applied at all.
  kx7::ReceivedRowsScreen screen = kx7::screenReceivedRows(payload.devicesArray());
  const QString leftOut = screen.refusals.isEmpty() ? QString() : kx7::receivedLayoutsRefusedText(screen.refusals);
  SyncApplyResult result;
  result.operation = op;
  if (op != SyncReceiveOperation::replaceAll || leftOut.isEmpty()) {
    // In the write turn of every stored device, as every writer of a layout.
    auto apply = [&]() -> QCoro::Task<void> {
      result = co_await DeviceData::applySyncedDevices(std::move(screen.accepted), op);
    };
    co_await LayoutStorage::writeRecordsInTurn(apply);
  }
  result.failed += int(screen.refusals.size());
  // Nothing applied (a replace the store refused, every device failing, a
  // coerced replace too): the sender hears why instead of "Config applied";
  // a partial apply is answered with its counts.
  const SyncApplyAnswer answer = syncApplyAnswer(payload.devicesArray(), result, leftOut, int(screen.refusals.size()));
  if (answer.refusal) throw std::runtime_error(answer.refusal->toStdString());
  sender.answer(answer.message);
  m_syncNote = coerced ? QStringLiteral("received %1 devices (coerced replace_all\u2192%2)").arg(n).arg(wireValue(op))
                       : QStringLiteral("received %1 devices (%2)").arg(n).arg(wireValue(op));
  if (m_env.reloadHomeList) {
    try {
      co_await m_env.reloadHomeList();
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("[mcp] home refresh after sync: ") + QString::fromUtf8(e.what()));
    }
  }
}

QCoro::Task<void> AppMcpAppContext::syncReceiveStop() {
  if (!m_env.serverRunning()) {
    clearSyncServing(m_mcpSyncServing);
    co_return;
  }
  if (m_env.serverOwner() != QLatin1String(kOwnerMcp))
    throw McpAppContextException(QStringLiteral("MCP does not own the sync receive server; stop it from Local Sync UI."),
                                 QStringLiteral("sync_not_owned"));
  if (!m_env.stopServer(QString::fromLatin1(kOwnerMcp)))
    throw McpAppContextException(QStringLiteral("Could not stop sync receive (ownership mismatch)."), QStringLiteral("sync_not_owned"));
  clearSyncServing(true);
}

// --- network scanner ---

QCoro::Task<Json> AppMcpAppContext::scanSubnet(QString rangeText, std::optional<int> timeoutMs) {
  const auto& scan = bound(m_env.scanSubnet, "Network scanner");
  auto running = scan(std::move(rangeText), timeoutMs);
  const Json out = co_await std::move(running);
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::scanImportDevices(bool execute, Json hosts) {
  const auto& import = bound(m_env.scanImportDevices, "Network scanner");
  auto running = import(execute, std::move(hosts));
  const Json out = co_await std::move(running);
  co_return out;
}

// --- provisioning ---

QCoro::Task<Json> AppMcpAppContext::provisionGetJob(std::optional<QString> jobId) {
  const auto& get = bound(m_env.provisionGetJob, "Provisioning");
  auto running = get(std::move(jobId));
  const Json out = co_await std::move(running);
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::provisionListJobs() {
  const auto& list = bound(m_env.provisionListJobs, "Provisioning");
  auto running = list();
  const Json out = co_await std::move(running);
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::provisionRun(bool dryRun, Json job) {
  const auto& start = bound(m_env.provisionRun, "Provisioning");
  auto running = start(dryRun, std::move(job));
  const Json out = co_await std::move(running);
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::provisionAbort() {
  const auto& stop = bound(m_env.provisionAbort, "Provisioning");
  auto running = stop();
  const Json out = co_await std::move(running);
  co_return out;
}

QCoro::Task<Json> AppMcpAppContext::provisionSaveToBoot(bool confirm, bool execute) {
  const auto& save = bound(m_env.provisionSaveToBoot, "Provisioning");
  auto running = save(confirm, execute);
  const Json out = co_await std::move(running);
  co_return out;
}

// --- web configuration ---

QCoro::Task<Json> AppMcpAppContext::webConfigStatus() {
  co_return redactWebConfigStatus(bound(m_env.webStatus, "Web config")());
}

QCoro::Task<Json> AppMcpAppContext::webConfigStart(std::optional<int> port) {
  const auto& start = bound(m_env.webStart, "Web config");
  const auto& running = bound(m_env.webRunning, "Web config");
  const auto& runningPort = bound(m_env.webPort, "Web config");
  const auto& status = bound(m_env.webStatus, "Web config");
  const int p = port.value_or(kDefaultWebConfigPort);
  if (running() && runningPort() && *runningPort() != p)
    throw McpAppContextException(QStringLiteral("Web config already running on %1; stop it before binding %2").arg(*runningPort()).arg(p),
                                 QStringLiteral("webconfig_port_mismatch"));
  const QString client = QString::fromLatin1(kOwnerMcp);
  const bool ok = co_await start(client, p);
  if (!ok) {
    if (!running())
      throw McpAppContextException(QStringLiteral("Web config failed to start on %1").arg(p), QStringLiteral("webconfig_bind_failed"));
    throw McpAppContextException(
        QStringLiteral("Web config already running on %1; could not add MCP client").arg(runningPort().value_or(p)),
        QStringLiteral("webconfig_port_mismatch"));
  }
  co_return redactWebConfigStatus(status());
}

QCoro::Task<Json> AppMcpAppContext::webConfigStop() {
  const auto& stop = bound(m_env.webStop, "Web config");
  const auto& running = bound(m_env.webRunning, "Web config");
  const QString client = QString::fromLatin1(kOwnerMcp);
  co_await stop(client);
  Json out = Json::object();
  out["released"] = true;
  out["still_running"] = running();
  co_return out;
}

// --- shutdown ---

QCoro::Task<void> AppMcpAppContext::releaseMcpOwnedResources() {
  try {
    const bool running = m_env.serverRunning();
    const std::optional<QString> owner = running ? m_env.serverOwner() : std::nullopt;
    if (running && owner == QLatin1String(kOwnerMcp)) {
      if (m_env.stopServer(QString::fromLatin1(kOwnerMcp))) m_env.stopResponder();
    } else if (!running && m_mcpSyncServing) {
      m_env.stopResponder();
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("[mcp] release sync receive: ") + QString::fromUtf8(e.what()));
  }
  m_mcpSyncServing = false;
  m_acceptReplaceAll = false;
  try {
    const auto& stop = bound(m_env.webStop, "Web config");
    const QString client = QString::fromLatin1(kOwnerMcp);
    co_await stop(client);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("[mcp] release webconfig: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace brelo
