#include "startup/mcp_app_features.h"

#include "common/app_shell.h"
#include "common/far_end_confirmation.h"
#include "common/controller_registry.h"
#include "common/json.h"
#include "feature/app_settings/local_sync_constants.h"
#include "feature/app_settings/local_sync_controller.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/tools/av_bulk_provision/tool_ops/provision_tool_operations.h"
#include "feature/tools/network_scanner/scanner/scan_tool_operations.h"
#include "feature/web_config/web_config_server.h"

namespace brelo {

namespace {

// The engine's refusals reach the client as the context's, with their code.
template <typename Run>
QCoro::Task<Json> provisionCall(Run run) {
  try {
    auto call = run();
    const Json out = co_await std::move(call);
    co_return out;
  } catch (const avbp::ProvisionToolError& e) {
    throw McpAppContextException(e.message, e.code);
  }
}

}  // namespace

void bindMcpProvisionOperations(McpAppEnvironment& env, avbp::ProvisionToolOperations& ops) {
  avbp::ProvisionToolOperations* o = &ops;
  env.provisionGetJob = [o](std::optional<QString> jobId) {
    return provisionCall([o, jobId] { return o->getJob(jobId); });
  };
  env.provisionListJobs = [o] { return provisionCall([o] { return o->listJobs(); }); };
  env.provisionRun = [o](bool dryRun, Json job) {
    return provisionCall([o, dryRun, job = std::move(job)] { return o->run(dryRun, job); });
  };
  env.provisionAbort = [o]() -> QCoro::Task<Json> { co_return o->abort(); };
  env.provisionSaveToBoot = [o](bool confirm, bool execute) {
    return provisionCall([o, confirm, execute] { return o->saveToBoot(confirm, execute); });
  };
}

void bindMcpAppFeatures(McpAppEnvironment& env) {
  using web_config::WebConfigServer;
  env.lockLoad = [] { return SettingsLock::load(); };
  env.lockEnabled = [] { return SettingsLock::enabled(); };
  env.lockVerify = [](QString entry) { return SettingsLock::verify(entry); };
  env.webStart = [](QString client, int port) { return WebConfigServer::instance().start(std::move(client), port); };
  env.webStop = [](QString client) { return WebConfigServer::instance().stop(std::move(client)); };
  env.webStatus = [] { return WebConfigServer::instance().statusJson(); };
  env.webRunning = [] { return WebConfigServer::instance().isRunning(); };
  env.webPort = [] { return WebConfigServer::instance().port(); };
  // The scanner's refusals reach the client as the context's, with their code.
  env.scanSubnet = [](QString rangeText, std::optional<int> timeoutMs) -> QCoro::Task<Json> {
    try {
      auto scan = network_scanner::scanSubnetForTool(std::move(rangeText), timeoutMs);
      const Json out = co_await std::move(scan);
      co_return out;
    } catch (const network_scanner::ScanToolError& e) {
      throw McpAppContextException(e.message, e.code);
    }
  };
  env.scanImportDevices = [](bool execute, Json hosts) -> QCoro::Task<Json> {
    auto import = network_scanner::scanImportDevicesForTool(execute, std::move(hosts));
    const Json out = co_await std::move(import);
    co_return out;
  };
  bindMcpProvisionOperations(env, avbp::ProvisionToolOperations::instance());
  // The same question the Local Sync page asks, in the standard dialog;
  // without a window nobody can answer, so the sync is declined.
  env.confirmIncoming = [](McpIncomingSync ask) -> QCoro::Task<bool> {
    AppShell* shell = AppShell::instance();
    if (!shell) co_return false;
    // The Local Sync page's own wording.
    const QString text = incomingSyncQuestion(
        IncomingSyncRequest{ask.senderIp, ask.deviceCount, ask.operation, ask.senderName, ask.timeoutSeconds});
    // Closed when the sender stops waiting (the receive server has answered
    // it by then), so the next sender is not refused as busy.
    const std::chrono::milliseconds closeAfter = std::chrono::seconds(ask.timeoutSeconds);
    // And closed at once when the sender hangs up, where the shell can.
    if (auto* farEnd = dynamic_cast<FarEndConfirmation*>(shell); farEnd && ask.senderGone) {
      const bool yes = co_await farEnd->confirmUntilGone(text, closeAfter, ask.senderGone);
      co_return yes;
    }
    const bool yes = co_await shell->confirmWithin(text, closeAfter);
    co_return yes;
  };
  // Only while the home list is open; otherwise it reads the store when it opens.
  env.reloadHomeList = []() -> QCoro::Task<void> {
    if (HomePageController* home = ControllerRegistry::find<HomePageController>()) co_await home->init();
  };
}

}  // namespace brelo
