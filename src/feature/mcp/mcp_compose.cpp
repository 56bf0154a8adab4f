#include "feature/mcp/mcp_compose.h"

#include <memory>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/domains/kx7/register.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/domains/app_domain/mcp_app_tools.h"
#include "feature/mcp/domains/dante/mcp_dante_tools.h"
#include "feature/mcp/domains/provision/mcp_provision_tools.h"
#include "feature/mcp/domains/scan/mcp_scan_tools.h"
#include "feature/mcp/domains/sync/mcp_sync_tools.h"
#include "feature/mcp/domains/webconfig/mcp_webconfig_tools.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "feature/mcp/mcp_meta_tools.h"
#include "feature/mcp/mcp_server.h"
#include "feature/mcp/mcp_texts.h"

namespace brelo {

namespace {

// The domains' own tools come with their subsystems; until then a domain
// registers nothing and its catalogue entry stays empty.
void registerNothing(McpServer&, McpAppContext&, AppKx7McpBridge&) {}

std::function<void(McpServer&, McpAppContext&, AppKx7McpBridge&)> registrationFor(const QString& id) {
  using Register = void (*)(McpServer&, McpAppContext&);
  Register r = id == QLatin1String("app")         ? registerMcpAppTools
               : id == QLatin1String("dante")     ? registerMcpDanteTools
               : id == QLatin1String("sync")      ? registerMcpSyncTools
               : id == QLatin1String("scan")      ? registerMcpScanTools
               : id == QLatin1String("provision") ? registerMcpProvisionTools
               : id == QLatin1String("webconfig") ? registerMcpWebConfigTools
                                                  : nullptr;
  if (id == QLatin1String("kx7"))
    return [](McpServer& s, McpAppContext&, AppKx7McpBridge& kx7) { mcp::registerMcpKx7Tools(s, kx7); };
  if (!r) return registerNothing;
  return [r](McpServer& s, McpAppContext& app, AppKx7McpBridge&) { r(s, app); };
}

using StatusReader = QCoro::Task<Json> (McpAppContext::*)();

std::function<QCoro::Task<QString>()> contextReader(McpAppContext* app, StatusReader read) {
  return [app, read]() -> QCoro::Task<QString> {
    const Json body = co_await (app->*read)();
    co_return jsonEncode(body);
  };
}

}  // namespace

std::vector<McpDomainModule> mcpDomainModules() {
  std::vector<McpDomainModule> out;
  for (const Json& d : mcpServerTexts().at("domains"))
    out.push_back({jsonString(d.at("id")), jsonString(d.at("toolPrefix")), jsonString(d.at("riskNotes")),
                   registrationFor(jsonString(d.at("id")))});
  return out;
}

QString mcpServerInstructions() {
  QStringList lines;
  for (const Json& line : mcpServerTexts().at("instructions")) lines << jsonString(line);
  return lines.join(QLatin1Char('\n')).replace(QStringLiteral("{user}"), QString::fromLatin1(McpListenSettings::kDefaultUser));
}

McpServer* buildMcpBreloServer(McpAppContext& app, AppKx7McpBridge& kx7) {
  const std::vector<McpDomainModule> modules = mcpDomainModules();
  auto server = std::make_unique<McpServer>(mcpServerInstructions());
  for (const McpDomainModule& m : modules) m.registerDomain(*server, app, kx7);
  registerMcpMetaTools(*server, modules);

  McpServer* s = server.get();
  const Json& resources = mcpServerTexts().at("resources");
  auto resource = [&](size_t index, std::function<QCoro::Task<QString>()> reader) {
    const Json& r = resources.at(index);
    McpResource res;
    res.uri = jsonString(r.at("uri"));
    res.name = jsonString(r.at("name"));
    if (r.contains("description")) res.description = jsonString(r.at("description"));
    res.reader = std::move(reader);
    s->registerResource(std::move(res));
  };
  resource(0, [s, modules]() -> QCoro::Task<QString> { co_return jsonEncode(mcpDomainsOverview(*s, modules)); });
  resource(1, contextReader(&app, &McpAppContext::listPrefs));
  resource(2, contextReader(&app, &McpAppContext::syncReceiveStatus));
  resource(3, contextReader(&app, &McpAppContext::webConfigStatus));
  return server.release();
}

McpServer* buildMcpBreloServer(AppMcpAppContext& app, AppKx7McpBridge& kx7) {
  return buildMcpBreloServer(static_cast<McpAppContext&>(app), kx7);
}

McpServer* buildAppMcpServer() {
  static kx7::LayoutKitCatalogRepository kits;
  static AppKx7McpBridge bridge(kits);
  return buildMcpBreloServer(AppMcpAppContext::instance(), bridge);
}

}  // namespace brelo
