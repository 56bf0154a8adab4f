#include "feature/mcp/mcp_app_context_app.h"

#include "common/json.h"
#include "data/app_data.h"

namespace brelo {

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

QCoro::Task<Json> AppMcpAppContext::listPrefs() {
  Json out = Json::object();
  for (const QString& key : readablePrefKeys()) {
    const auto value = co_await AppData::get(key);
    out[key.toStdString()] = value ? Json(value->toStdString()) : Json(nullptr);
  }
  co_return out;
}

// The LAN sync receiver and the web configuration server do not report to
// MCP yet; their resources say so instead of inventing a state.
QCoro::Task<Json> AppMcpAppContext::syncReceiveStatus() {
  throw McpAppContextException(QStringLiteral("Sync receive status is not available"), QStringLiteral("unavailable"));
  co_return Json();
}

QCoro::Task<Json> AppMcpAppContext::webConfigStatus() {
  throw McpAppContextException(QStringLiteral("Web config status is not available"), QStringLiteral("unavailable"));
  co_return Json();
}

QCoro::Task<void> AppMcpAppContext::releaseMcpOwnedResources() { co_return; }

}  // namespace brelo
