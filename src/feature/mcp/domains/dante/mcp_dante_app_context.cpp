// The application context's Dante members: the work is in mcp_dante_context.
#include "common/json.h"
#include "feature/mcp/domains/dante/mcp_dante_context.h"
#include "feature/mcp/mcp_app_context_app.h"

namespace brelo {

QCoro::Task<Json> AppMcpAppContext::listDanteControllers() {
  Json r = co_await mcp_dante::listControllers();
  co_return r;
}

QCoro::Task<Json> AppMcpAppContext::getDanteRoutes(QString deviceId) {
  auto read = mcp_dante::getRoutes(std::move(deviceId));
  Json r = co_await std::move(read);
  co_return r;
}

QCoro::Task<Json> AppMcpAppContext::setDanteRoutes(QString deviceId, bool execute, std::optional<Json> routes,
                                                   std::optional<QString> sheetJson) {
  auto set = mcp_dante::setRoutes(std::move(deviceId), execute, std::move(routes), std::move(sheetJson));
  Json r = co_await std::move(set);
  co_return r;
}

QCoro::Task<Json> AppMcpAppContext::applyDantePreset(QString deviceId, bool execute, QString presetName) {
  auto apply = mcp_dante::applyPreset(std::move(deviceId), execute, std::move(presetName));
  Json r = co_await std::move(apply);
  co_return r;
}

QCoro::Task<Json> AppMcpAppContext::saveDantePreset(QString deviceId, std::optional<QString> notes, QString presetName) {
  auto save = mcp_dante::savePreset(std::move(deviceId), std::move(notes), std::move(presetName));
  Json r = co_await std::move(save);
  co_return r;
}

}  // namespace brelo
