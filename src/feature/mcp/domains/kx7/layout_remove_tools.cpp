// kx7_remove_component, kx7_batch_remove_components and
// kx7_batch_nudge_components. Removal purges what only existed for the
// removed components (group memberships, emptied groups, their variables)
// and names what lost its last reference; the batch removal previews unless
// told otherwise, since it cannot be undone from the client.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/layout_edit_ops.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace layout_remove_detail {

constexpr const char* kRemoveToolsAsset = "source/json/mcp/kx7_tools_layout_remove.json";
constexpr int kMaxBatchRemovals = 512;
constexpr const char* kIdsArrayError = "batch_remove_components: component_ids must be a non-empty string array";
constexpr const char* kRemovePreviewNext =
    "Re-run with dry_run:false to persist these removals. Omit dry_run or pass true to preview only.";
constexpr const char* kNudgeIdsArrayError = "batch_nudge_components: component_ids must be a non-empty string array";
constexpr const char* kNudgeDetailedNext = "Re-run with dry_run:false (or omit dry_run) to persist positions.";
constexpr const char* kNudgeConciseNext = "Re-run with dry_run:false to persist positions.";

std::string utf8(const QString& text) { return text.toStdString(); }

bool isFalse(const Json* value) { return value && value->is_boolean() && !value->get<bool>(); }

// The texts of a non-empty list of texts, or none.
std::optional<QStringList> stringList(const Json* value) {
  if (!value || !value->is_array() || value->empty()) return std::nullopt;
  QStringList out;
  for (const Json& item : *value) {
    if (!item.is_string()) return std::nullopt;
    out << jsonString(item);
  }
  return out;
}

// The report's members that both removal tools answer, in the report's order.
void copyPurgeMembers(const Json& report, Json& body) {
  for (const char* key : {"removedVariableIds", "removedEmptyGroupIds", "danglingReferences", "note"})
    if (report.contains(key)) body[key] = report.at(key);
}

QCoro::Task<McpToolResult> removeComponent(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  const QString componentId = _requireString(args, QStringLiteral("component_id"));

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json* page = _findPage(layout, pageId);
  if (!page)
    throw McpToolException(QStringLiteral("Unknown page \"") + pageId + QStringLiteral("\" on device ") + deviceId);
  if (!_findComponent(*page, componentId))
    throw McpToolException(QStringLiteral("Unknown component \"") + componentId + QStringLiteral("\" on page ") +
                           pageId);

  const Json report = _purgeResolvedComponents(layout, {RemovalTarget{componentId, pageId}});
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  bool leftGroup = false;
  for (const Json& id : report.at("leftComponentIds"))
    if (id == utf8(componentId)) leftGroup = true;
  Json body = Json::object();
  body["device_id"] = utf8(deviceId);
  body["page_id"] = utf8(pageId);
  body["removed"] = utf8(componentId);
  body["leftGroup"] = leftGroup;
  copyPurgeMembers(report, body);
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> batchRemoveComponents(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = !isFalse(_argValue(args, "dry_run"));
  const Json* pageValue = _argValue(args, "page_id");
  if (pageValue && !pageValue->is_null() && !pageValue->is_string())
    throw McpToolException(QStringLiteral("batch_remove_components: page_id must be a string"),
                           QStringLiteral("invalid_page_id"));
  const std::optional<QString> pageId =
      pageValue && pageValue->is_string() && !pageValue->get_ref<const std::string&>().empty()
          ? std::optional<QString>(jsonString(*pageValue))
          : std::nullopt;
  const std::optional<QStringList> ids = stringList(_argValue(args, "component_ids"));
  if (!ids) throw McpToolException(QString::fromUtf8(kIdsArrayError));
  if (ids->size() > kMaxBatchRemovals)
    throw McpToolException(QStringLiteral("batch_remove_components: refusing ") + QString::number(ids->size()) +
                           QStringLiteral(" component_ids (max 512)"));
  // A preview on a device that does not open this layout fails as the save would.
  co_await _assertKx7LayoutSurface(bridge, deviceId, args);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  if (pageId && !_findPage(layout, *pageId))
    throw McpToolException(QStringLiteral("batch_remove_components: unknown page \"") + *pageId + '"');
  const RemovalResolution resolved = _resolveComponentsForRemoval(layout, *ids, pageId);
  if (!resolved.missing.isEmpty()) {
    auto details = std::make_shared<Json>(Json::object());
    (*details)["missingIds"] = resolved.missing;
    if (pageId) (*details)["page_id"] = utf8(*pageId);
    QString message = QStringLiteral("batch_remove_components: unknown component_ids: ") +
                      resolved.missing.join(QStringLiteral(", "));
    if (pageId) message += QStringLiteral(" on page ") + *pageId;
    throw McpToolException(message, QStringLiteral("unknown_component_ids"), details);
  }
  if (resolved.targets.empty()) throw McpToolException(QString::fromUtf8(kIdsArrayError));

  const Json report = _purgeResolvedComponents(layout, resolved.targets);
  LayoutCommitResult commit;
  // A preview is refused as the save would be.
  if (dryRun) _refuseGeometryOutOfBounds(layout);
  else commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  Json body = Json::object();
  body["device_id"] = utf8(deviceId);
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  if (pageId) body["page_id"] = utf8(*pageId);
  body["removedCount"] = report.at("removed").size();
  body["removed"] = report.at("removed");
  body["leftComponentIds"] = report.at("leftComponentIds");
  copyPurgeMembers(report, body);
  if (!commit.saveWarning.isEmpty()) body["saveWarning"] = utf8(commit.saveWarning);
  if (dryRun) body["next"] = kRemovePreviewNext;
  co_return _mutationJson(layout, body);
}

// A broken layout or a wrongly typed argument, reported as the server's
// internal error rather than a refusal the client could act on.
[[noreturn]] void nudgeUnexpected(const QString& what) { throw std::invalid_argument(what.toStdString()); }

// An offset through the one reader: any number, since where it lands is
// what counts (refused past the bounds, or held on the canvas by the clamp).
double nudgeDelta(const Json& args, const char* key) {
  constexpr double kAny = std::numeric_limits<double>::max();
  return mcpRealArg(args, key, QStringLiteral("kx7_batch_nudge_components"), -kAny, kAny,
                    QString::fromLatin1(kGeometryBadArgsCode))
      .value_or(0);
}

double nudgeGeometry(const Json& component, const char* key) {
  const Json* v = _argValue(component, key);
  if (!v || v->is_null()) return 0;
  if (!v->is_number())
    nudgeUnexpected(QStringLiteral("component ") + QString::fromLatin1(key) + QStringLiteral(" is not a number: ") +
                    _valueText(*v));
  return v->get<double>();
}

// The page's canvas side, else the layout's, else the default; any number
// counts here, so a negative one is seen by the clamp.
double nudgeCanvasSide(const Json& page, const Json& layout, const char* key, double fallback) {
  for (const Json* holder : {&page, &layout}) {
    const Json* v = _argValue(*holder, key);
    if (v && v->is_number()) return v->get<double>();
  }
  return fallback;
}

double nudgeClamped(double position, double size, double canvas) {
  if (canvas < 0) nudgeUnexpected(QStringLiteral("page canvas is negative: ") + QString::number(canvas));
  const double highest = std::clamp(canvas - size, 0.0, canvas);
  return std::clamp(position, 0.0, highest);
}

Json point(double x, double y) { return Json{{"x", x}, {"y", y}}; }

QCoro::Task<McpToolResult> batchNudgeComponents(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = _argFlag(args, "dry_run", QStringLiteral("kx7_batch_nudge_components"));
  const bool clamp = _argIsTrue(args, "clamp");
  const Json* pageValue = _argValue(args, "page_id");
  if (pageValue && !pageValue->is_null() && !pageValue->is_string())
    throw McpToolException(QStringLiteral("page_id must be a string (got: ") + _kindName(*pageValue) + QLatin1Char(')'),
                           QStringLiteral("bad_args"));
  const std::optional<QString> pageId =
      pageValue && pageValue->is_string() && !pageValue->get_ref<const std::string&>().empty()
          ? std::optional<QString>(jsonString(*pageValue))
          : std::nullopt;
  const double dx = nudgeDelta(args, "dx");
  const double dy = nudgeDelta(args, "dy");
  const std::optional<QStringList> ids = stringList(_argValue(args, "component_ids"));
  if (!ids) throw McpToolException(QString::fromUtf8(kNudgeIdsArrayError));
  if (dx == 0 && dy == 0)
    throw McpToolException(QStringLiteral("batch_nudge_components: dx and dy are both 0 — nothing to do"));
  // Checked before anything is written, so a bad value never fails a call
  // whose positions were already saved.
  _responseFormatDetailed(args);

  const QSet<QString> requested(ids->begin(), ids->end());
  QSet<QString> notFound = requested;

  Json layout = co_await _decodeLayout(bridge, deviceId);
  Json records = Json::array();
  if (auto pages = layout.find("pages"); pages != layout.end() && pages->is_array()) {
    for (Json& page : *pages) {
      if (!page.is_object()) continue;
      const Json* pid = _argValue(page, "id");
      if (pid && !pid->is_null() && !pid->is_string())
        nudgeUnexpected(QStringLiteral("page id is not text: ") + _valueText(*pid));
      const QString pageText = pid && pid->is_string() ? jsonString(*pid) : QString();
      if (pageId && (!pid || !pid->is_string() || pageText != *pageId)) continue;
      const double canvasW = nudgeCanvasSide(page, layout, "canvasWidth", kDefaultCanvasWidth);
      const double canvasH = nudgeCanvasSide(page, layout, "canvasHeight", kDefaultCanvasHeight);
      auto components = page.find("components");
      if (components == page.end() || !components->is_array()) continue;
      for (Json& c : *components) {
        if (!c.is_object()) continue;
        const Json* cid = _argValue(c, "id");
        if (!cid || cid->is_null()) continue;
        if (!cid->is_string()) nudgeUnexpected(QStringLiteral("component id is not text: ") + _valueText(*cid));
        const QString id = jsonString(*cid);
        if (!requested.contains(id)) continue;
        notFound.remove(id);
        const double x = nudgeGeometry(c, "x");
        const double y = nudgeGeometry(c, "y");
        const double width = nudgeGeometry(c, "width");
        const double height = nudgeGeometry(c, "height");
        double nx = x + dx;
        double ny = y + dy;
        if (clamp && width > 0 && height > 0) {
          nx = nudgeClamped(nx, width, canvasW);
          ny = nudgeClamped(ny, height, canvasH);
        }
        // A position beyond the bounds (or past the largest real) is
        // refused before anything is written.
        if (!kx7::layoutCoordinateInBounds(nx) || !kx7::layoutCoordinateInBounds(ny))
          throw McpToolException(QStringLiteral("batch_nudge_components: moving \"") + id +
                                     QStringLiteral("\" by dx/dy gives a position out of range (") +
                                     _geometryValueText(nx) + QStringLiteral(", ") + _geometryValueText(ny) +
                                     QStringLiteral("); positions lie within \u00b1") +
                                     QString::number(kx7::kMaxLayoutCoordinate, 'f', 0) +
                                     QStringLiteral("; use smaller offsets"),
                                 QString::fromLatin1(kGeometryBadArgsCode));
        c["x"] = nx;
        c["y"] = ny;
        Json record = Json::object();
        record["page_id"] = pid && pid->is_string() ? Json(*pid) : Json(nullptr);
        record["component_id"] = utf8(id);
        record["from"] = point(x, y);
        record["to"] = point(nx, ny);
        record["width"] = width;
        record["height"] = height;
        records.push_back(std::move(record));
      }
    }
  }
  if (records.empty()) {
    QString message = QStringLiteral("batch_nudge_components: none of the component_ids were found");
    if (pageId) message += QStringLiteral(" on page ") + *pageId;
    throw McpToolException(message);
  }

  LayoutCommitResult commit;
  // A preview is refused as the save would be.
  if (dryRun) _refuseGeometryOutOfBounds(layout);
  else commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  QStringList missing(notFound.begin(), notFound.end());
  std::sort(missing.begin(), missing.end());
  Json nudgedIds = Json::array();
  for (const Json& r : records) nudgedIds.push_back(r.at("component_id"));
  Json overview;
  if (_argIsTrue(args, "include_overview")) {
    const LiveVariableValue live = [&bridge](const QString& variableId) {
      return bridge.liveVariableValue(variableId);
    };
    overview = _layoutOverviewBundle(layout, live, pageId);
  }

  const auto tail = [&](Json& body, const char* next) {
    if (!missing.isEmpty()) body["missingIds"] = missing;
    if (!commit.saveWarning.isEmpty()) body["saveWarning"] = utf8(commit.saveWarning);
    if (!overview.is_null()) body["overview"] = overview;
    if (dryRun) body["next"] = next;
  };
  Json detailed = Json::object();
  detailed["device_id"] = utf8(deviceId);
  detailed["dry_run"] = dryRun;
  detailed["saved"] = !dryRun;
  detailed["dx"] = dx;
  detailed["dy"] = dy;
  detailed["clamp"] = clamp;
  detailed["nudgedCount"] = records.size();
  detailed["nudged"] = records;
  tail(detailed, kNudgeDetailedNext);

  Json concise = Json::object();
  concise["device_id"] = utf8(deviceId);
  concise["dry_run"] = dryRun;
  concise["saved"] = !dryRun;
  concise["dx"] = dx;
  concise["dy"] = dy;
  concise["nudgedCount"] = records.size();
  concise["nudgedIds"] = std::move(nudgedIds);
  tail(concise, kNudgeConciseNext);
  co_return _mutationJson(layout, detailed, args, concise);
}

}  // namespace layout_remove_detail

void _registerLayoutRemoveTools(McpServer& server, Kx7McpBridge& bridge) {
  const QString asset = QString::fromLatin1(layout_remove_detail::kRemoveToolsAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_remove_component"), [&bridge](Json args) {
    return layout_remove_detail::removeComponent(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_batch_remove_components"), [&bridge](Json args) {
    return layout_remove_detail::batchRemoveComponents(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_batch_nudge_components"), [&bridge](Json args) {
    return layout_remove_detail::batchNudgeComponents(bridge, std::move(args));
  }));
}

}  // namespace brelo::mcp
