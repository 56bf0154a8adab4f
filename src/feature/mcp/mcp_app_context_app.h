#pragma once
// The application's one MCP application context, with the little state the
// tools keep between calls.
#include <chrono>
#include <functional>
#include <optional>

#include <QSet>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "data/device_item.h"
#include "feature/mcp/mcp_app_context.h"
#include "services/local_sync_network.h"
#include "services/sync_server_io.h"
#include "services/sync_types.h"

namespace brelo {

// A sync a peer posted to the MCP-started receiver, as a human is asked to
// accept it.
struct McpIncomingSync {
  QString senderIp;
  int deviceCount = 0;
  SyncReceiveOperation operation = SyncReceiveOperation::upsertKeepOthers;
  std::optional<QString> senderName;
  int timeoutSeconds = 0;
  // Cancelled when the sender hangs up: the question is then closed unanswered.
  std::shared_ptr<CancelToken> senderGone;
};

// The services the context uses; tests replace them.
struct McpAppEnvironment {
  std::function<QCoro::Task<QList<SyncRecipient>>(std::chrono::milliseconds)> scan;
  std::function<QCoro::Task<void>(QString, int, Json, SyncReceiveOperation)> send;
  std::function<bool(int, SyncPayloadHandler, QString)> startServer;
  std::function<bool(QString)> stopServer;
  std::function<bool()> serverRunning;
  std::function<std::optional<int>()> serverPort;
  std::function<std::optional<QString>()> serverOwner;
  std::function<bool(QString, int)> startResponder;
  std::function<void()> stopResponder;
  std::function<LocalSyncNetworkInfo()> resolve;
  std::function<QCoro::Task<void>()> reloadHomeList;
  // The settings lock and the web configuration server belong to features
  // beside this one; the startup binds them (bindMcpAppFeatures).
  std::function<QCoro::Task<void>()> lockLoad;
  std::function<bool()> lockEnabled;
  std::function<QCoro::Task<bool>(QString)> lockVerify;
  std::function<QCoro::Task<bool>(QString, int)> webStart;
  std::function<QCoro::Task<bool>(QString)> webStop;
  std::function<Json()> webStatus;
  std::function<bool()> webRunning;
  std::function<std::optional<int>()> webPort;
  // The network scanner's sweep and import (bound by the startup as well).
  std::function<QCoro::Task<Json>(QString, std::optional<int>)> scanSubnet;
  std::function<QCoro::Task<Json>(bool, Json)> scanImportDevices;
  // The provisioning engine's tool operations (bound by the startup).
  std::function<QCoro::Task<Json>(std::optional<QString>)> provisionGetJob;
  std::function<QCoro::Task<Json>()> provisionListJobs;
  std::function<QCoro::Task<Json>(bool, Json)> provisionRun;
  std::function<QCoro::Task<Json>()> provisionAbort;
  std::function<QCoro::Task<Json>(bool, bool)> provisionSaveToBoot;
  // Asks a human whether to apply an incoming sync; none declines every one,
  // since a peer's list must never replace records unseen.
  std::function<QCoro::Task<bool>(McpIncomingSync)> confirmIncoming;
  // An answer given later than this declines: the peer has been told no by then.
  std::chrono::milliseconds confirmTimeout{100000};
  std::function<std::chrono::steady_clock::time_point()> now;
  // Wrong settings lock passwords allowed before each further one waits
  // (doubling from the first delay up to the longest).
  int lockFreeAttempts = 3;
  std::chrono::milliseconds lockFirstDelay{1000};
  std::chrono::milliseconds lockLongestDelay{300000};

  // The services-level parts; the feature-bound members stay empty.
  static McpAppEnvironment standard();
};

class AppMcpAppContext final : public McpAppContext {
 public:
  static constexpr int kDefaultSyncPort = 8081;
  static constexpr int kDefaultWebConfigPort = 8080;
  static constexpr int kDefaultScanMs = 2500;

  static AppMcpAppContext& instance();
  // A context of its own over other services (tests).
  explicit AppMcpAppContext(McpAppEnvironment env);

  // The preference keys MCP may read, in listing order.
  static const QStringList& readablePrefKeys();
  static const QStringList& writablePrefKeys();
  static const QStringList& mcpListenPrefKeys();

  // The record map as it leaves the application: passwords masked.
  static Json redactDeviceMap(const Json& stored);
  static Json devicePayload(const QList<DeviceItem>& devices, bool redact);

  QCoro::Task<Json> listPrefs() override;
  QCoro::Task<std::optional<QString>> getPref(QString key) override;
  QCoro::Task<void> setPref(QString key, QString value) override;
  QCoro::Task<Json> getSingleDeviceMode() override;
  QCoro::Task<void> setSingleDeviceMode(std::optional<QString> deviceId, bool enabled) override;
  QCoro::Task<Json> settingsLockStatus() override;
  QCoro::Task<bool> verifySettingsLock(QString password) override;
  QCoro::Task<QString> exportRawConfigJson() override;

  QCoro::Task<Json> listDanteControllers() override;
  QCoro::Task<Json> getDanteRoutes(QString deviceId) override;
  QCoro::Task<Json> setDanteRoutes(QString deviceId, bool execute, std::optional<Json> routes,
                                   std::optional<QString> sheetJson) override;
  QCoro::Task<Json> applyDantePreset(QString deviceId, bool execute, QString presetName) override;
  QCoro::Task<Json> saveDantePreset(QString deviceId, std::optional<QString> notes, QString presetName) override;
  QCoro::Task<Json> scanSubnet(QString rangeText, std::optional<int> timeoutMs) override;
  QCoro::Task<Json> scanImportDevices(bool execute, Json hosts) override;
  QCoro::Task<Json> provisionGetJob(std::optional<QString> jobId) override;
  QCoro::Task<Json> provisionListJobs() override;
  QCoro::Task<Json> provisionRun(bool dryRun, Json job) override;
  QCoro::Task<Json> provisionAbort() override;
  QCoro::Task<Json> provisionSaveToBoot(bool confirm, bool execute) override;
  QCoro::Task<Json> syncScanRecipients(std::optional<int> listenMs) override;
  QCoro::Task<Json> syncSend(QString host, int port, bool replaceAll) override;
  QCoro::Task<Json> syncSendSummary(QString host, int port, bool replaceAll) override;
  QCoro::Task<Json> syncReceiveStatus() override;
  QCoro::Task<Json> syncReceiveStart(bool allowReplaceAll, std::optional<int> port) override;
  QCoro::Task<void> syncReceiveStop() override;
  QCoro::Task<Json> webConfigStatus() override;
  QCoro::Task<Json> webConfigStart(std::optional<int> port) override;
  QCoro::Task<Json> webConfigStop() override;

  QCoro::Task<void> releaseMcpOwnedResources();

  // The receive server's callback: coerces, asks, applies; raising refuses.
  QCoro::Task<void> handleIncoming(SyncRequestPayload payload, SyncSender sender);

  McpAppEnvironment& environment() { return m_env; }
  std::optional<QString> lastSyncNote() const { return m_syncNote; }
  bool mcpSyncServing() const { return m_mcpSyncServing; }

 private:
  AppMcpAppContext();
  bool ensureDiscoveryResponder(int port);
  void clearSyncServing(bool stopResponder);

  McpAppEnvironment m_env;
  bool m_mcpSyncServing = false;
  bool m_acceptReplaceAll = false;
  std::optional<QString> m_syncNote;
  bool m_confirmPending = false;
  // "host:port" of every receiver the last scan found: the only peers a live
  // send may go to.
  QSet<QString> m_scannedRecipients;
  int m_lockFailures = 0;
  std::optional<std::chrono::steady_clock::time_point> m_lockRetryAt;
};

}  // namespace brelo
