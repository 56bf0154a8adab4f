#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/json.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_add_detail {

constexpr const char* kLayoutAddAsset = "source/json/mcp/kx7_tools_layout_add.json";
constexpr qsizetype kMaxBatchAddComponents = 512;

const Json& layoutAddText(const char* key) {
  return _kx7ToolTexts(QLatin1String(kLayoutAddAsset)).at("texts").at(key);
}

// The commit reads only these; handing it just them keeps a large batch from
// being copied again.
Json layoutAddCommitArgs(const Json& args) {
  Json out = Json::object();
  for (const char* key : {"force", "expected_version", "expected_last_modified_ms"})
    if (const Json* value = _argValue(args, key)) out[key] = *value;
  return out;
}

// Moves a client value out of the argument map (the handler owns it), so a
// large or deeply nested value is never copied before the normaliser has
// bounded it.
Json layoutAddTake(Json& args, const char* key) {
  if (!args.is_object()) return Json();
  const auto it = args.find(key);
  return it == args.end() ? Json() : std::move(*it);
}

// The mutation answer without a response format: the body, then the stamp.
McpToolResult layoutAddAnswer(const Json& layout, Json body) {
  body["lastModifiedEpochMs"] = layout.value("lastModifiedEpochMs", Json());
  return McpToolResult::json(std::move(body));
}

// A given non-empty text id stays; anything else is replaced by a new one,
// kept first among the keys. Answers the normaliser's notes.
Json layoutAddSettleComponent(Json& component) {
  const auto id = component.find("id");
  if (id == component.end()) {
    Json settled = Json::object();
    settled["id"] = _genId(QStringLiteral("cmp"));
    for (auto it = component.begin(); it != component.end(); ++it) settled[it.key()] = std::move(it.value());
    component = std::move(settled);
  } else if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
    *id = _genId(QStringLiteral("cmp"));
  }
  return _prepareComponentFields(component);
}

// Binds the variable, then appends the component to its page.
std::optional<QString> layoutAddPlaceComponent(Json& layout, const QString& pageId, Json& component) {
  const std::optional<QString> variableId = _ensureVariableForComponent(component, pageId, layout);
  // Looked up again: binding the variable may have added a layout key.
  Json* page = _findPage(layout, pageId);
  Json& components = (*page)["components"];
  if (!components.is_array()) components = Json::array();
  components.push_back(component);
  return variableId;
}

// A side the client gave: a number, else refused in this tool's words
// ("add_page: canvas_width must be a number"); none when absent or null.
std::optional<double> layoutAddCanvasArg(const Json& args, const char* key) {
  const Json* value = _argValue(args, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_number())
    throw McpToolException(QStringLiteral("add_page: ") + QLatin1String(key) + QStringLiteral(" must be a number"));
  return value->get<double>();
}

// A missing or null side takes the layout's numeric value, else the default.
Json layoutAddCanvasSide(const std::optional<double>& given, const Json& args, const char* key, const Json& layout,
                         const char* layoutKey, double fallback) {
  if (given) return *_argValue(args, key);
  const auto it = layout.find(layoutKey);
  if (it != layout.end() && it->is_number()) return *it;
  return fallback;
}

double layoutAddNumber(const Json& value) { return value.get<double>(); }

QCoro::Task<McpToolResult> layoutAddPage(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString name = _requireString(args, QStringLiteral("name"));
  const bool dryRun = _argIsTrue(args, "dry_run");
  // Read now, not when the answer is built: a bad format must refuse the
  // call before anything is saved.
  const bool detailed = _responseFormatDetailed(args);

  Json layout = co_await _decodeLayout(bridge, deviceId);

  const auto widthArg = layoutAddCanvasArg(args, "canvas_width");
  const auto heightArg = layoutAddCanvasArg(args, "canvas_height");
  const Json width = layoutAddCanvasSide(widthArg, args, "canvas_width", layout, "canvasWidth", 1920);
  const Json height = layoutAddCanvasSide(heightArg, args, "canvas_height", layout, "canvasHeight", 1080);
  if (layoutAddNumber(width) <= 0 || layoutAddNumber(height) <= 0)
    throw McpToolException(QStringLiteral("add_page: canvas dimensions must be > 0"));
  // Past the largest side a screen can use nothing shows: refused as every
  // tool refuses such a side.
  if (widthArg) _requireCanvasSideArgInBounds(width, "canvas_width", QStringLiteral("kx7_add_page"));
  if (heightArg) _requireCanvasSideArgInBounds(height, "canvas_height", QStringLiteral("kx7_add_page"));
  _requireCanvasSideInBounds(layoutAddNumber(width), QStringLiteral("add_page"), QStringLiteral("canvas_width"));
  _requireCanvasSideInBounds(layoutAddNumber(height), QStringLiteral("add_page"), QStringLiteral("canvas_height"));

  Json pages = Json::array();
  if (const auto it = layout.find("pages"); it != layout.end() && it->is_array())
    for (Json& page : *it)
      if (page.is_object()) pages.push_back(std::move(page));

  const QString pageId = _genId(QStringLiteral("page"));
  Json newPage = Json::object();
  newPage["id"] = pageId;
  newPage["name"] = name;
  newPage["canvasWidth"] = width;
  newPage["canvasHeight"] = height;
  newPage["components"] = Json::array();

  bool replacedDefaultPage = false;
  if (pages.size() == 1) {
    const Json& only = pages.front();
    const auto components = only.find("components");
    const bool empty = components == only.end() || !components->is_array() || components->empty();
    replacedDefaultPage = only.value("name", Json()) == Json("Page 1") && empty;
  }
  if (replacedDefaultPage)
    pages.front() = newPage;
  else
    pages.push_back(newPage);
  const bool severalPages = pages.size() > 1;
  layout["pages"] = std::move(pages);

  const Json rootWidth = layout.value("canvasWidth", Json());
  const Json rootHeight = layout.value("canvasHeight", Json());
  const bool rootSized =
      rootWidth.is_number() && rootHeight.is_number() && rootWidth.get<double>() > 0 && rootHeight.get<double>() > 0;
  const bool layoutCanvasSynced = rootSized && severalPages ? false : _syncLayoutCanvasFromPage(layout, newPage);

  bool designTargetSet = false;
  if (const Json* target = _argValue(args, "target_id");
      target && target->is_string() && !target->get_ref<const std::string&>().empty()) {
    _setDesignTargetMetadata(layout, jsonString(*target));
    designTargetSet = true;
  }

  _refuseBlockingBlunders(layout, deviceId, dryRun, {}, pageId);

  LayoutCommitResult commit;
  if (!dryRun) {
    const Json commitArgs = layoutAddCommitArgs(args);
    commit = co_await _commitLayoutMutation(bridge, deviceId, layout, commitArgs);
  } else {
    _refuseGeometryOutOfBounds(layout);  // a preview is refused as the save would be
  }

  Json body = Json::object();
  body["device_id"] = deviceId;
  body["page_id"] = pageId;
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  body["addedPage"] = newPage;
  body["replacedDefaultPage"] = replacedDefaultPage;
  body["layoutCanvasSynced"] = layoutCanvasSynced;
  if (designTargetSet) body["designTargetSet"] = true;
  body["next"] = layoutAddText(dryRun ? "addPageNextDryRunDetailed" : "addPageNextDetailed");

  Json concise = Json::object();
  concise["device_id"] = deviceId;
  concise["page_id"] = pageId;
  concise["name"] = name;
  concise["canvasWidth"] = width;
  concise["canvasHeight"] = height;
  concise["dry_run"] = dryRun;
  concise["saved"] = !dryRun;
  concise["replacedDefaultPage"] = replacedDefaultPage;
  if (designTargetSet) concise["designTargetSet"] = true;
  concise["next"] = layoutAddText(dryRun ? "addPageNextDryRunConcise" : "addPageNextConcise");

  const Json format = Json{{"response_format", detailed ? "detailed" : "concise"}};
  _attachSaveWarning(body, commit);
  _attachSaveWarning(concise, commit);
  co_return _mutationJson(layout, _attachBlunders(body, layout, deviceId, pageId), format,
                          _attachBlunders(concise, layout, deviceId, pageId));
}

QCoro::Task<McpToolResult> layoutAddComponent(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  Json component = layoutAddTake(args, "component");
  if (!component.is_object()) throw McpToolException(QStringLiteral("add_component: \"component\" must be an object"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  if (!_findPage(layout, pageId))
    throw McpToolException(QStringLiteral("Unknown page \"") + pageId + QStringLiteral("\" on device ") + deviceId);

  const Json notes = layoutAddSettleComponent(component);
  if (const std::optional<QString> error = _validateComponentJson(component)) throw McpToolException(*error);
  const Json candidate = component;
  const std::optional<QString> rejected = co_await bridge.validateComponent(candidate);
  if (rejected) throw McpToolException(QStringLiteral("Component rejected: ") + *rejected);

  const std::optional<QString> variableId = layoutAddPlaceComponent(layout, pageId, component);
  const Json commitArgs = layoutAddCommitArgs(args);
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, commitArgs);

  Json body = Json::object();
  body["device_id"] = deviceId;
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = commit.saveWarning;
  body["page_id"] = pageId;
  body["addedComponent"] = std::move(component);
  if (!notes.empty()) body["ignoredKeys"] = notes;
  if (variableId) body["variableId"] = *variableId;
  co_return layoutAddAnswer(layout, std::move(body));
}

QCoro::Task<McpToolResult> layoutAddBatch(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = _argIsTrue(args, "dry_run");
  Json entries = layoutAddTake(args, "components");
  if (!entries.is_array() || entries.empty())
    throw McpToolException(QStringLiteral("batch_add_components: \"components\" must be a non-empty array"));
  if (qsizetype(entries.size()) > kMaxBatchAddComponents)
    throw McpToolException(QStringLiteral("batch_add_components: refusing %1 components (max %2)")
                               .arg(entries.size())
                               .arg(kMaxBatchAddComponents));

  Json layout = co_await _decodeLayout(bridge, deviceId);

  Json added = Json::array();
  Json variableIds = Json::array();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString at = QStringLiteral("batch_add_components: components[%1]").arg(i);
    Json& entry = entries[i];
    if (!entry.is_object()) throw McpToolException(at + QStringLiteral(" must be an object"));
    const auto pageIt = entry.find("page_id");
    // A page id of any other kind is reported as missing.
    if (pageIt == entry.end() || !pageIt->is_string() || pageIt->get_ref<const std::string&>().empty())
      throw McpToolException(at + QStringLiteral(" needs page_id"));
    const QString pageId = jsonString(*pageIt);
    Json component = layoutAddTake(entry, "component");
    if (!component.is_object()) throw McpToolException(at + QStringLiteral(" needs component object"));
    if (!_findPage(layout, pageId))
      throw McpToolException(QStringLiteral("batch_add_components: unknown page \"") + pageId +
                             QStringLiteral("\" (components[%1])").arg(i));

    const Json notes = layoutAddSettleComponent(component);
    if (const std::optional<QString> error = _validateComponentJson(component))
      throw McpToolException(at + QStringLiteral(": ") + *error);
    const Json candidate = component;
    const std::optional<QString> rejected = co_await bridge.validateComponent(candidate);
    if (rejected) throw McpToolException(at + QStringLiteral(" rejected: ") + *rejected);

    const std::optional<QString> variableId = layoutAddPlaceComponent(layout, pageId, component);
    Json result = Json::object();
    result["page_id"] = pageId;
    result["addedComponent"] = std::move(component);
    if (!notes.empty()) result["ignoredKeys"] = notes;
    if (variableId) {
      result["variableId"] = *variableId;
      variableIds.push_back(*variableId);
    }
    added.push_back(std::move(result));
  }

  QString saveWarning;
  if (!dryRun) {
    const Json commitArgs = layoutAddCommitArgs(args);
    const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, commitArgs);
    saveWarning = commit.saveWarning;
  } else {
    _refuseGeometryOutOfBounds(layout);  // a preview is refused as the save would be
  }

  Json body = Json::object();
  body["device_id"] = deviceId;
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  if (!saveWarning.isEmpty()) body["saveWarning"] = saveWarning;
  body["addedCount"] = added.size();
  if (!variableIds.empty()) body["autoCreatedVariableIds"] = std::move(variableIds);
  body["added"] = std::move(added);
  if (dryRun) body["next"] = layoutAddText("batchAddNextDryRun");
  co_return layoutAddAnswer(layout, std::move(body));
}

}  // namespace layout_add_detail

void _registerLayoutAddTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace layout_add_detail;
  const QString asset = QLatin1String(kLayoutAddAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_add_page"),
                                     [&bridge](Json args) { return layoutAddPage(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_add_component"),
                                     [&bridge](Json args) { return layoutAddComponent(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_batch_add_components"),
                                     [&bridge](Json args) { return layoutAddBatch(bridge, std::move(args)); }));
}

}  // namespace brelo::mcp
