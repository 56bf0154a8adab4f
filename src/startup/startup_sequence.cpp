#include "startup/startup_sequence.h"

#include "common/app_lifecycle.h"
#include "common/async/shutdown_waits.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/roku/roku_pad_settings.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "feature/mcp/mcp_starter_io.h"
#include "routes/device_route_guard_state.h"
#include "services/shared_http_service.h"
#include "startup/decoder_provisioning_hooks.h"
#include "startup/device_store_hooks.h"
#include "startup/mcp_app_features.h"

namespace brelo {

bool StartupSequence::singleDeviceModeAtLaunch = false;
bool StartupSequence::mediaEngineInitialised = false;

namespace {

QCoro::Task<void> startMcp() {
  // The app tools reach the settings lock, the web configuration server and the
  // home list through these; bound whether or not MCP starts now, since the
  // settings page can start it later.
  bindMcpAppFeatures(AppMcpAppContext::instance().environment());
  try {
    const McpListenSettings settings = co_await McpListenSettings::load();
    if (!settings.enabled) {
      debugLog(QStringLiteral("[mcp] mcp_enabled is off — endpoint not started"));
      co_return;
    }
    McpServer* server = buildAppMcpServer();
    const McpListenConfig listenConfig = settings.listenConfig();
    const auto port = co_await mcp_starter_io::start(server, listenConfig);
    if (!port)
      debugLog(QStringLiteral("[mcp] endpoint not started (port ") + QString::number(settings.port) +
               QStringLiteral(" busy?) — leaving ") + QStringLiteral("mcp_enabled") +
               QStringLiteral(" set so the next launch can retry"));
  } catch (const std::exception& e) {
    debugLog("Error starting MCP server: " + QString::fromUtf8(e.what()));
  }
}

void releaseAll() {
  SharedHttpService::onAppDisposed();
  // Fire and forget: failures must not reach the lifecycle handler.
  startDetached(mcp_starter_io::stop(), QStringLiteral("MCP stop"));
  startDetached(AppMcpAppContext::instance().releaseMcpOwnedResources(), QStringLiteral("MCP resources release"));
}

void backgrounded(const char* line) {
  debugLog(QString::fromUtf8(line));
  SharedHttpService::onAppPaused();
  AppShellLifecycle::flushLayoutsForBackground();
}

}  // namespace

QCoro::Task<void> StartupSequence::run(StartupOptions options) {
  installDeviceStoreHooks();
  installDecoderProvisioning();
  if (!mediaEngineInitialised) {
    try {
      if (options.initMediaEngine) options.initMediaEngine();
      mediaEngineInitialised = true;
    } catch (const std::exception& e) {
      debugLog("Media engine initialisation failed: " + QString::fromUtf8(e.what()));
    }
  }
  co_await DeviceData::initDatabase();
  co_await SettingsLock::load();
  co_await RemoteHubSettings::load();
  co_await RemotePadSettings::load();
  co_await RokuPadSettings::load();
  co_await DeviceRouteGuardState::refresh();
  const QString prefKey1 = QStringLiteral("single_device_mode_enabled");  // named keys: g++ 12 mishandles temporaries inside co_await
  singleDeviceModeAtLaunch = co_await AppData::getBool(prefKey1);
  co_await startMcp();
}

void AppShellLifecycle::start() {
  static bool started = false;
  if (started) return;
  started = true;
  QObject::connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, &AppLifecycle::instance(),
                   [](AppLifecycleState state) { handle(state); });
}

void AppShellLifecycle::handle(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::detached: detached(); break;
    case AppLifecycleState::resumed: resumed(); break;
    case AppLifecycleState::inactive: inactive(); break;
    case AppLifecycleState::hidden: hidden(); break;
    case AppLifecycleState::paused: paused(); break;
  }
}

void AppShellLifecycle::flushLayoutsForBackground() {
  if (LayoutStorage::hasPendingSaves()) ShutdownWaits::hold(LayoutStorage::flushAll(), QStringLiteral("layout flush"));
}

void AppShellLifecycle::holdLayoutWritesForExit() {
  // Unconditional: a write that only runs is not pending, yet the process
  // must not end under it.
  ShutdownWaits::hold(LayoutStorage::flushAll(), QStringLiteral("layout flush before exit"));
}

void AppShellLifecycle::detached() {
  debugLog(QStringLiteral("App detached - closing all connections"));
  releaseAll();
}

void AppShellLifecycle::resumed() {
  debugLog(QStringLiteral("App resumed - enabling persistent connections if needed"));
  SharedHttpService::onAppResumed();
}

void AppShellLifecycle::inactive() { backgrounded("App inactive - managing connections based on device requirements"); }
void AppShellLifecycle::hidden() { backgrounded("App hidden - managing connections based on device requirements"); }
void AppShellLifecycle::paused() { backgrounded("App paused - managing connections based on device requirements"); }


}  // namespace brelo
