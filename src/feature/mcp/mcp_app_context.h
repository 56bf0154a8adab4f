#pragma once
// What the non-layout tool domains and the shared resources need of the
// application.
#include <optional>
#include <stdexcept>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

// A refusal of the application context; clients get {"code", "error"} as an
// error tool result.
class McpAppContextException : public std::runtime_error {
 public:
  McpAppContextException(QString error, QString code)
      : std::runtime_error(error.toStdString()), error(std::move(error)), code(std::move(code)) {}
  QString error;
  QString code;
};

// Members a context does not provide refuse with code "unavailable", so a
// partial context (a test's, or one whose domain is not built) still composes.
class McpAppContext {
 public:
  virtual ~McpAppContext() = default;
  // Each readable preference key to its stored text, or null.
  virtual QCoro::Task<Json> listPrefs() = 0;
  virtual QCoro::Task<Json> syncReceiveStatus() = 0;
  virtual QCoro::Task<Json> webConfigStatus() = 0;

  virtual QCoro::Task<std::optional<QString>> getPref(QString key);
  virtual QCoro::Task<void> setPref(QString key, QString value);
  // {"enabled", "device_id"}
  virtual QCoro::Task<Json> getSingleDeviceMode();
  virtual QCoro::Task<void> setSingleDeviceMode(std::optional<QString> deviceId, bool enabled);
  // {"enabled"}; never the password.
  virtual QCoro::Task<Json> settingsLockStatus();
  virtual QCoro::Task<bool> verifySettingsLock(QString password);
  virtual QCoro::Task<QString> exportRawConfigJson();

  // The Dante controllers' routes and presets (kxId -15).
  virtual QCoro::Task<Json> listDanteControllers();
  virtual QCoro::Task<Json> getDanteRoutes(QString deviceId);
  virtual QCoro::Task<Json> setDanteRoutes(QString deviceId, bool execute, std::optional<Json> routes,
                                           std::optional<QString> sheetJson);
  virtual QCoro::Task<Json> applyDantePreset(QString deviceId, bool execute, QString presetName);
  virtual QCoro::Task<Json> saveDantePreset(QString deviceId, std::optional<QString> notes, QString presetName);

  // {"scanned", "alive_count", "prefix", "timeout_ms", "hosts"} of one /24.
  virtual QCoro::Task<Json> scanSubnet(QString rangeText, std::optional<int> timeoutMs);
  // The body of the import answer; `hosts` is the list of host maps.
  virtual QCoro::Task<Json> scanImportDevices(bool execute, Json hosts);

  // The AV bulk provisioning engine: the saved job's snapshot (null: none),
  // the snapshots, a dry-run plan or a live start, its abort, the save to boot.
  virtual QCoro::Task<Json> provisionGetJob(std::optional<QString> jobId);
  virtual QCoro::Task<Json> provisionListJobs();
  virtual QCoro::Task<Json> provisionRun(bool dryRun, Json job);
  virtual QCoro::Task<Json> provisionAbort();
  virtual QCoro::Task<Json> provisionSaveToBoot(bool confirm, bool execute);

  // Each a {"host", "port"} map, in the order found.
  virtual QCoro::Task<Json> syncScanRecipients(std::optional<int> listenMs);
  virtual QCoro::Task<Json> syncSend(QString host, int port, bool replaceAll);
  virtual QCoro::Task<Json> syncSendSummary(QString host, int port, bool replaceAll);
  virtual QCoro::Task<Json> syncReceiveStart(bool allowReplaceAll, std::optional<int> port);
  virtual QCoro::Task<void> syncReceiveStop();
  virtual QCoro::Task<Json> webConfigStart(std::optional<int> port);
  // {"released", "still_running"}: another client may keep the server.
  virtual QCoro::Task<Json> webConfigStop();

 protected:
  [[noreturn]] static void unavailable(const char* member);
};

}  // namespace brelo
