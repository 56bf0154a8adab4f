#pragma once
// One tool domain: how the composition registers it and what the domain
// catalogue shows of it.
#include <functional>

#include <QString>

namespace brelo {

class McpServer;
class McpAppContext;
class AppKx7McpBridge;

struct McpDomainModule {
  QString id;
  QString toolPrefix;
  QString riskNotes;
  std::function<void(McpServer& server, McpAppContext& app, AppKx7McpBridge& kx7)> registerDomain;
};

}  // namespace brelo
