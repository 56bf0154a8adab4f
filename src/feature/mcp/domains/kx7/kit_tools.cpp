// kx7_list_layout_kits, kx7_get_layout_kit, kx7_import_layout_kit. The kit
// catalogue and the import itself live behind the bridge; these tools check
// the arguments first, so a refused call never reaches the import, and shape
// the answers. An import previews unless dry_run is false (a dry_run that is
// no boolean is refused before the tool runs).
#include <algorithm>
#include <optional>

#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

// "catalog" or "api"; raises "invalid_view" for anything else.
QString _layoutKitView(const Json& value);

namespace kit_tools_detail {

constexpr const char* kKitToolsAsset = "source/json/mcp/kx7_tools_kits.json";

const Json& kitTexts() { return _kx7ToolTexts(QString::fromLatin1(kKitToolsAsset)).at("texts"); }
QString kitText(const char* key) { return jsonString(kitTexts().at(key)); }

std::string kitU8(const QString& text) { return text.toStdString(); }

const Json* kitMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

QString kitValueText(const Json& value) {
  if (value.is_string()) return jsonString(value);
  return QString::fromStdString(value.dump());
}

// Any present value as text (a number becomes its digits); absent or null is none.
std::optional<QString> kitOptionalText(const Json& args, const char* key) {
  const Json* value = kitMember(args, key);
  if (!value || value->is_null()) return std::nullopt;
  return kitValueText(*value);
}

bool kitExactly(const Json& args, const char* key, bool wanted) {
  const Json* value = kitMember(args, key);
  return value && value->is_boolean() && value->get<bool>() == wanted;
}

QCoro::Task<McpToolResult> listKits(Kx7McpBridge& bridge, Json args) {
  const std::optional<QString> query = kitOptionalText(args, "query");
  const std::optional<QString> tag = kitOptionalText(args, "tag");
  const std::optional<QString> category = kitOptionalText(args, "category");
  Json rows = co_await bridge.listLayoutKits(category, query, tag);
  if (!rows.is_array()) rows = Json::array();
  const std::size_t count = rows.size();
  Json answer = Json::object();
  answer["kits"] = std::move(rows);
  answer["count"] = count;
  answer["note"] = kitU8(kitText("listNote"));
  co_return McpToolResult::json(answer);
}

QCoro::Task<McpToolResult> getKit(Kx7McpBridge& bridge, Json args) {
  const QString kitId = _requireString(args, QStringLiteral("kit_id"));
  const Json* viewArg = kitMember(args, "view");
  const QString view = _layoutKitView(viewArg ? *viewArg : Json());
  const std::optional<QString> query = kitOptionalText(args, "query");
  const Json detail = co_await bridge.getLayoutKit(kitId, query, view);
  if (detail.is_null())
    throw McpToolException(QStringLiteral("get_layout_kit: unknown kit_id \"") + kitId + '"', QStringLiteral("unknown_kit"));
  co_return McpToolResult::json(detail);
}

const QStringList& kitModes() {
  static const QStringList modes{QStringLiteral("minimal"), QStringLiteral("full"), QStringLiteral("custom")};
  return modes;
}

const QStringList& kitDestinations() {
  static const QStringList destinations{QStringLiteral("canvasAndLibrary"), QStringLiteral("libraryOnly"),
                                        QStringLiteral("canvasOnly")};
  return destinations;
}

std::optional<QStringList> kitSliceIds(const Json& args, const QString& mode) {
  const Json* value = kitMember(args, "slice_ids");
  if (!value || value->is_null()) return std::nullopt;
  const bool texts = value->is_array() && std::all_of(value->begin(), value->end(), [](const Json& v) { return v.is_string(); });
  if (!texts)
    throw McpToolException(QStringLiteral("import_layout_kit: slice_ids must be an array of strings"),
                           QStringLiteral("invalid_slice_ids"));
  if (mode != QLatin1String("custom"))
    throw McpToolException(
        QStringLiteral("import_layout_kit: slice_ids requires mode:custom (got mode:\"") + mode + QStringLiteral("\")"),
        QStringLiteral("invalid_slice_ids"));
  QStringList ids;
  for (const Json& id : *value) ids << jsonString(id);
  return ids;
}

QCoro::Task<McpToolResult> importKit(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString kitId = _requireString(args, QStringLiteral("kit_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  const bool dryRun = !kitExactly(args, "dry_run", false);

  const QString mode = kitOptionalText(args, "mode").value_or(QStringLiteral("minimal"));
  if (!kitModes().contains(mode))
    throw McpToolException(QStringLiteral("import_layout_kit: mode must be minimal|full|custom (got \"") + mode +
                               QStringLiteral("\")"),
                           QStringLiteral("invalid_mode"));
  const QString destination = kitOptionalText(args, "destination").value_or(QStringLiteral("canvasAndLibrary"));
  if (!kitDestinations().contains(destination))
    throw McpToolException(
        QStringLiteral("import_layout_kit: destination must be canvasAndLibrary|libraryOnly|canvasOnly (got \"") +
            destination + QStringLiteral("\")"),
        QStringLiteral("invalid_destination"));
  const std::optional<QStringList> sliceIds = kitSliceIds(args, mode);
  const bool libraryOnly = destination == QLatin1String("libraryOnly");

  co_await _assertKx7LayoutSurface(bridge, deviceId, args);
  if (!libraryOnly) {
    Json layout = co_await _decodeLayout(bridge, deviceId);
    if (!_findPage(layout, pageId))
      throw McpToolException(QStringLiteral("import_layout_kit: unknown page \"") + pageId + QStringLiteral("\" on device ") +
                             deviceId);
  }
  const std::optional<qint64> expectedVersion = _expectedVersionFromArgs(args);

  Kx7KitImport request;
  request.destination = destination;
  request.deviceId = deviceId;
  request.dryRun = dryRun;
  request.expectedVersion = expectedVersion;
  request.kitId = kitId;
  request.mode = mode;
  request.pageId = pageId;
  request.sliceIds = sliceIds;
  const Json report = co_await bridge.importLayoutKit(std::move(request));

  QString layoutText;
  if (const Json* text = kitMember(report, "layoutJson"); text && text->is_string()) layoutText = jsonString(*text);
  const std::optional<QString> scope = libraryOnly ? std::nullopt : std::optional<QString>(pageId);

  // The imported layout, when the report carries one that decodes to a map.
  std::optional<Json> imported;
  std::optional<QString> decodeError;
  if (!layoutText.isEmpty()) {
    try {
      Json decoded = jsonParseStrict(kitU8(layoutText), "import layoutJson");
      if (decoded.is_object())
        imported = std::move(decoded);
      else
        decodeError = QStringLiteral("import layoutJson was not an object");
    } catch (const std::exception& e) {
      decodeError = QStringLiteral("failed to build overview: ") + QString::fromUtf8(e.what());
    }
  }

  Json answer = Json::object();
  answer["device_id"] = kitU8(deviceId);
  if (report.is_object())
    for (const auto& [key, value] : report.items())
      if (key != "layoutJson") answer[key] = value;

  if (kitExactly(args, "include_overview", true) && !layoutText.isEmpty()) {
    if (imported) {
      try {
        Json copy = *imported;
        const LiveVariableValue live = [&bridge](const QString& id) { return bridge.liveVariableValue(id); };
        answer["overview"] = _layoutOverviewBundle(copy, live, scope);
      } catch (const std::exception& e) {
        answer["overviewError"] = kitU8(QStringLiteral("failed to build overview: ") + QString::fromUtf8(e.what()));
      }
    } else if (decodeError) {
      answer["overviewError"] = kitU8(*decodeError);
    }
  }
  answer["kitImportComplete"] = !dryRun;
  answer["layoutComplete"] = false;
  answer["next"] = kitU8(kitText(dryRun ? "nextPreview" : "nextSaved"));
  answer["afterImport"] = kitTexts().at("afterImport");

  if (imported) {
    try {
      answer = _attachBlunders(answer, *imported, deviceId, scope);
    } catch (const std::exception&) {
      // The lint only advises; an import that went through stays answered.
    }
  }
  co_return McpToolResult::json(answer);
}

}  // namespace kit_tools_detail

QString _layoutKitView(const Json& value) {
  if (value.is_null()) return QStringLiteral("catalog");
  const QString raw = kit_tools_detail::kitValueText(value);
  const QString view = raw.trimmed().toLower();
  if (view.isEmpty() || view == QLatin1String("catalog")) return QStringLiteral("catalog");
  if (view == QLatin1String("api")) return QStringLiteral("api");
  throw McpToolException(QStringLiteral("view must be \"catalog\" or \"api\" (got: ") + raw + ')',
                         QStringLiteral("invalid_view"));
}

void _registerKitTools(McpServer& server, Kx7McpBridge& bridge) {
  const QString asset = QString::fromLatin1(kit_tools_detail::kKitToolsAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_list_layout_kits"), [&bridge](Json args) {
    return kit_tools_detail::listKits(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_get_layout_kit"), [&bridge](Json args) {
    return kit_tools_detail::getKit(bridge, std::move(args));
  }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_import_layout_kit"), [&bridge](Json args) {
    return kit_tools_detail::importKit(bridge, std::move(args));
  }));
}

}  // namespace brelo::mcp
