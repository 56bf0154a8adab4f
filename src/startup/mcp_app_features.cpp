#include "startup/mcp_app_features.h"

#include "common/controller_registry.h"
#include "common/json.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/web_config/web_config_server.h"

namespace brelo {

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
  // Only while the home list is open; otherwise it reads the store when it opens.
  env.reloadHomeList = []() -> QCoro::Task<void> {
    if (HomePageController* home = ControllerRegistry::find<HomePageController>()) co_await home->init();
  };
}

}  // namespace brelo
