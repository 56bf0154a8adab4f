#pragma once
// The application's one MCP application context.
#include <QStringList>
#include <QCoroTask>

#include "feature/mcp/mcp_app_context.h"

namespace brelo {

class AppMcpAppContext final : public McpAppContext {
 public:
  static AppMcpAppContext& instance();
  // The preference keys MCP may read, in listing order.
  static const QStringList& readablePrefKeys();

  QCoro::Task<Json> listPrefs() override;
  QCoro::Task<Json> syncReceiveStatus() override;
  QCoro::Task<Json> webConfigStatus() override;
  QCoro::Task<void> releaseMcpOwnedResources();

 private:
  AppMcpAppContext() = default;
};

}  // namespace brelo
