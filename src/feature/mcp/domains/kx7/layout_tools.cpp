#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/layout_tools_summary.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_read_detail {

constexpr const char* kLayoutReadAsset = "source/json/mcp/kx7_tools_layout_read.json";

Json layoutReadArgOrNull(const Json& args, const char* key) {
  const Json* value = _argValue(args, key);
  return value ? *value : Json();
}

// The answer object moves into the result: a whole layout is large, and the
// result needs only its text and the object itself.
McpToolResult layoutReadResult(Json answer) { return McpToolResult::json(std::move(answer)); }

QCoro::Task<McpToolResult> layoutReadGetLayout(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  // One read for the layout and the record's "hasLayout": the whole document
  // may be large, and the device row would parse the stored text again. The
  // map is shared with the bridge's cache; each answer copies only its part.
  const Kx7SharedLayoutRead read = co_await bridge.getSharedLayoutRead(deviceId);
  if (!read.layout || !read.layout->is_object())
    throw McpToolException(QStringLiteral("Layout for ") + deviceId + QStringLiteral(" is not a LayoutModel object"));
  const Json& layout = *read.layout;
  const bool hasLayout = read.hasStoredLayout;

  const Json pageId = layoutReadArgOrNull(args, "page_id");
  const auto pagesIt = layout.find("pages");
  const bool noPages = pagesIt == layout.end() || !pagesIt->is_array() || pagesIt->empty();
  const bool bootstrap = hasLayout ? false : noPages;

  // After both reads, so that a read failure is what the client sees first.
  const bool detailed = _responseFormatDetailed(args);

  if (detailed && pageId.is_null()) {
    Json members = {{"hasLayout", hasLayout}, {"bootstrap", bootstrap}, {"response_format", "detailed"}};
    const bool holdsMember = layout.contains("hasLayout") || layout.contains("bootstrap") || layout.contains("response_format");
    if (!holdsMember) co_return McpToolResult::jsonWithMembers(read.layout, std::move(members));
    Json whole = layout;
    for (auto& [key, value] : members.items()) whole[key] = std::move(value);
    co_return layoutReadResult(std::move(whole));
  }
  if (detailed) {
    if (!pageId.is_string())
      throw McpToolException(QStringLiteral("page_id must be a string (got: ") + _kindName(pageId) + QLatin1Char(')'),
                             QStringLiteral("bad_args"));
    const QString wanted = jsonString(pageId);
    const Json* page = _findPage(layout, wanted);
    if (!page)
      throw McpToolException(QStringLiteral("Unknown page \"") + wanted + QStringLiteral("\" on device ") + deviceId);
    Json answer = *page;
    answer["response_format"] = "detailed";
    co_return layoutReadResult(std::move(answer));
  }
  const std::optional<QString> filter = pageId.is_string() ? std::optional<QString>(jsonString(pageId)) : std::nullopt;
  co_return layoutReadResult(_layoutConciseSummary(layout, bootstrap, hasLayout, filter));
}

QCoro::Task<McpToolResult> layoutReadListPages(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json layout = co_await _decodeLayout(bridge, deviceId);
  const auto pagesIt = layout.find("pages");
  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["layoutName"] = layout.value("name", Json());
  answer["canvasWidth"] = layout.value("canvasWidth", Json());
  answer["canvasHeight"] = layout.value("canvasHeight", Json());
  answer["pageCount"] = pagesIt != layout.end() && pagesIt->is_array() ? pagesIt->size() : 0;
  answer["pages"] = _layoutPageListing(layout);
  co_return layoutReadResult(std::move(answer));
}

QCoro::Task<McpToolResult> layoutReadMetrics(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json pageId = layoutReadArgOrNull(args, "page_id");
  const bool includeOverview = layoutReadArgOrNull(args, "include_overview") == Json(true);

  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["metrics"] = _layoutMetricsEntries(layout, pageId);
  if (includeOverview) {
    const LiveVariableValue live = [&bridge](const QString& variableId) { return bridge.liveVariableValue(variableId); };
    const std::optional<QString> filter =
        pageId.is_string() ? std::optional<QString>(jsonString(pageId)) : std::nullopt;
    answer["overview"] = _layoutOverviewBundle(layout, live, filter);
  }
  co_return layoutReadResult(std::move(answer));
}

}  // namespace layout_read_detail

void _registerLayoutReadTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace layout_read_detail;
  const QString asset = QLatin1String(kLayoutReadAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_get_layout"),
                                     [&bridge](Json args) { return layoutReadGetLayout(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_list_pages"),
                                     [&bridge](Json args) { return layoutReadListPages(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_get_layout_metrics"),
                                     [&bridge](Json args) { return layoutReadMetrics(bridge, std::move(args)); }));
}

void _registerLayoutTools(McpServer& server, Kx7McpBridge& bridge) {
  _registerLayoutReadTools(server, bridge);
  _registerLayoutReviewTools(server, bridge);
  _registerLayoutFixTools(server, bridge);
  _registerLayoutAddTools(server, bridge);
  _registerLayoutUpdateTools(server, bridge);
  _registerLayoutRemoveTools(server, bridge);
}

}  // namespace brelo::mcp
