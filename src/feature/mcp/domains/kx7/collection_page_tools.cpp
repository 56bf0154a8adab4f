#include "feature/mcp/domains/kx7/tool_families.h"

#include <optional>
#include <utility>
#include <vector>

#include "common/json.h"
#include "feature/mcp/domains/kx7/collection_layout_checks.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace collection_page_detail {

constexpr const char* kPagesAsset = "source/json/mcp/kx7_tools_layout_pages.json";

// The patch keys of a canvas size and the layout keys they set, in reading order.
constexpr std::pair<const char*, const char*> kCanvasPatchKeys[] = {{"canvas_width", "canvasWidth"},
                                                                    {"canvas_height", "canvasHeight"}};

// A patch key holding null counts as absent.
const Json* patchValue(const Json& patch, const char* key) {
  const auto it = patch.find(key);
  return it == patch.end() || it->is_null() ? nullptr : &*it;
}

std::optional<QString> patchName(const Json& patch, const QString& tool) {
  const Json* name = patchValue(patch, "name");
  if (!name) return std::nullopt;
  if (!name->is_string() || name->get_ref<const std::string&>().empty())
    throw McpToolException(tool + QStringLiteral(": \"name\" must be a non-empty string (got: ") + _kindName(*name) +
                           QLatin1Char(')'));
  return jsonString(*name);
}

// Checked canvas values as (layout key, value), in table order.
std::vector<std::pair<const char*, Json>> patchCanvas(const Json& patch, const QString& tool) {
  std::vector<std::pair<const char*, Json>> out;
  for (const auto& [patchKey, layoutKey] : kCanvasPatchKeys) {
    const Json* value = patchValue(patch, patchKey);
    if (!value) continue;
    if (!value->is_number() || !(value->get<double>() > 0))
      throw McpToolException(tool + QStringLiteral(": ") + QLatin1String(patchKey) +
                             QStringLiteral(" must be a number > 0"));
    // Past the largest side a screen can use nothing shows.
    _requireCanvasSideArgInBounds(*value, patchKey, QStringLiteral("kx7_") + tool);
    out.emplace_back(layoutKey, *value);  // as written: 1920 stays an integer
  }
  return out;
}

const char* patchKeyOf(const char* layoutKey) {
  for (const auto& [patchKey, key] : kCanvasPatchKeys)
    if (QLatin1String(key) == QLatin1String(layoutKey)) return patchKey;
  return layoutKey;
}

QCoro::Task<McpToolResult> updateLayout(Kx7McpBridge& bridge, Json args) {
  const QString tool = QStringLiteral("update_layout");
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json patch = _requirePatch(args, tool);
  Json layout = co_await _decodeLayout(bridge, deviceId);

  // Every key is checked before the working copy changes.
  const std::optional<QString> name = patchName(patch, tool);
  const auto canvas = patchCanvas(patch, tool);
  const Json* infinite = patchValue(patch, "infinite_canvas_mode");
  if (!infinite) infinite = patchValue(patch, "infiniteCanvasMode");
  if (infinite && !infinite->is_boolean())
    throw McpToolException(QStringLiteral("update_layout: infinite_canvas_mode must be a boolean"));
  const Json* metadata = patchValue(patch, "metadata");
  if (metadata && !metadata->is_object())
    throw McpToolException(QStringLiteral("update_layout: \"metadata\" must be an object"));
  if (!name && canvas.empty() && !infinite && !metadata)
    throw McpToolException(QStringLiteral(
        "update_layout: no recognized keys in patch (want: name, canvas_width, canvas_height, infinite_canvas_mode, "
        "metadata)"));

  Json updated = Json::array();
  if (name) {
    layout["name"] = *name;
    updated.push_back("name");
  }
  int synced = 0;
  for (const auto& [key, value] : canvas) {
    layout[key] = value;
    updated.push_back(patchKeyOf(key));
  }
  if (!canvas.empty()) {
    const Json width = layout.value("canvasWidth", Json());
    const Json height = layout.value("canvasHeight", Json());
    if (width.is_number() && height.is_number()) synced = _syncAllPagesCanvas(layout, height, width);
  }
  if (infinite) {
    layout["infiniteCanvasMode"] = *infinite;
    updated.push_back("infinite_canvas_mode");
  }
  if (metadata) {
    const Json stored = layout.value("metadata", Json());
    Json merged = stored.is_object() ? stored : Json::object();
    for (auto it = metadata->begin(); it != metadata->end(); ++it) merged[it.key()] = it.value();
    layout["metadata"] = std::move(merged);
    _normalizeMetadataDesignTarget(layout);
    updated.push_back("metadata");
  }

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = deviceId;
  body["updated"] = updated;
  if (!canvas.empty()) body["pagesCanvasSynced"] = synced;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

Json* requirePage(Json& layout, const QString& pageId, const QString& deviceId) {
  Json* page = _findPage(layout, pageId);
  if (!page)
    throw McpToolException(QStringLiteral("Unknown page \"") + pageId + QStringLiteral("\" on device ") + deviceId);
  return page;
}

QCoro::Task<McpToolResult> updatePage(Kx7McpBridge& bridge, Json args) {
  const QString tool = QStringLiteral("update_page");
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  const Json patch = _requirePatch(args, tool);
  Json layout = co_await _decodeLayout(bridge, deviceId);
  requirePage(layout, pageId, deviceId);

  const std::optional<QString> name = patchName(patch, tool);
  const auto canvas = patchCanvas(patch, tool);
  if (!name && canvas.empty())
    throw McpToolException(QStringLiteral("update_page: no recognized keys in patch (want: name, canvas_width, canvas_height)"));

  // Looked up again: the checks above may not hold the page's address.
  Json& page = *requirePage(layout, pageId, deviceId);
  Json updated = Json::array();
  if (name) {
    page["name"] = *name;
    updated.push_back("name");
  }
  for (const auto& [key, value] : canvas) {
    page[key] = value;
    updated.push_back(patchKeyOf(key));
  }
  bool layoutSynced = false;
  if (!canvas.empty()) {
    const auto syncIt = args.find("sync_layout_canvas");
    const bool sync = syncIt != args.end() && syncIt->is_boolean()
                          ? syncIt->get<bool>()
                          : layout.contains("pages") && layout["pages"].is_array() && layout["pages"].size() == 1;
    if (sync) layoutSynced = _syncLayoutCanvasFromPage(layout, page);
  }
  const Json pageAfter = page;

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = deviceId;
  body["updated"] = updated;
  body["page"] = pageAfter;
  if (!canvas.empty()) body["layoutCanvasSynced"] = layoutSynced;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

Json idList(const QStringList& ids) {
  Json out = Json::array();
  for (const QString& id : ids) out.push_back(id);
  return out;
}

QCoro::Task<McpToolResult> deletePage(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json deletedName = requirePage(layout, pageId, deviceId)->value("name", Json());

  // Every page of that id goes; entries that are not pages stay as they are.
  const std::string wanted = pageId.toStdString();
  Json pages = Json::array();
  for (const Json& entry : layout["pages"]) {
    const bool match = entry.is_object() && entry.contains("id") && entry["id"].is_string() &&
                       entry["id"].get_ref<const std::string&>() == wanted;
    if (!match) pages.push_back(entry);
  }
  layout["pages"] = std::move(pages);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  const LayoutReferences refs = _layoutReferences(layout);
  Json dangling = Json::object();
  dangling["commands"] = idList(_dangling(layout, QStringLiteral("commands"), refs.commands));
  dangling["macros"] = idList(_dangling(layout, QStringLiteral("macros"), refs.macros));
  dangling["variables"] = idList(_dangling(layout, QStringLiteral("variables"), refs.variables));

  Json body = Json::object();
  body["device_id"] = deviceId;
  body["deletedPage"] = Json{{"id", pageId.toStdString()}, {"name", deletedName}};
  body["dangling"] = std::move(dangling);
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

}  // namespace collection_page_detail

void _registerLayoutPageTools(McpServer& server, Kx7McpBridge& bridge) {
  const QString asset = QLatin1String(collection_page_detail::kPagesAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_update_layout"),
                                     [&bridge](Json args) { return collection_page_detail::updateLayout(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_update_page"),
                                     [&bridge](Json args) { return collection_page_detail::updatePage(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_delete_page"),
                                     [&bridge](Json args) { return collection_page_detail::deletePage(bridge, std::move(args)); }));
}

}  // namespace brelo::mcp
