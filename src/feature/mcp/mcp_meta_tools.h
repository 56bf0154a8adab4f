#pragma once
// The meta tools that find, describe and run the tools tools/list leaves
// out, and the domain catalogue they and "brelo://domains" show.
#include <vector>

#include "common/json_fwd.h"
#include "feature/mcp/mcp_domain_module.h"

namespace brelo {

class McpServer;

void registerMcpMetaTools(McpServer& server, std::vector<McpDomainModule> modules);
Json mcpDomainCatalog(const McpServer& server, const std::vector<McpDomainModule>& modules);
// The answer of list_mcp_domains.
Json mcpDomainsOverview(const McpServer& server, const std::vector<McpDomainModule>& modules);

}  // namespace brelo
