// The preset family: the catalogue of ready-made control groups (D-pad,
// number pads, transport, volume, a dropdown matrix, a stream mosaic) and
// placing one on a page as new components plus one button group, in one
// save. The presets themselves are built by the app through the bridge.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace preset_tools_detail {

constexpr const char* kAsset = "source/json/mcp/kx7_tools_presets.json";
constexpr const char* kInsertTool = "kx7_insert_component_preset";
constexpr double kDefaultOrigin = 40;
constexpr qint64 kDefaultMatrixSide = 2;
constexpr qint64 kMaxPresetCells = 256;

const std::string& presetText(const char* key) {
  return _kx7ToolTexts(QLatin1String(kAsset)).at("texts").at(key).get_ref<const std::string&>();
}

[[noreturn]] void insertFail(const QString& message, const char* code = nullptr) {
  const QString text = QStringLiteral("insert_component_preset: ") + message;
  if (code) throw McpToolException(text, QString::fromLatin1(code));
  throw McpToolException(text);
}

QCoro::Task<McpToolResult> listComponentPresets(Kx7McpBridge& bridge, Json args) {
  std::optional<QString> filter;
  const Json* kind = _argValue(args, "kind");
  if (kind && !kind->is_null()) {
    const QString text = kind->is_string() ? jsonString(*kind) : jsonValueText(*kind);
    if (!text.isEmpty()) {
      if (text != QLatin1String("widget_group") && text != QLatin1String("scene"))
        throw McpToolException(
            QStringLiteral("list_component_presets: kind must be widget_group|scene (got \"") + text + QStringLiteral("\")"),
            QStringLiteral("invalid_kind"));
      filter = text;
    }
  }
  const Json rows = co_await bridge.listComponentPresets(filter);
  Json answer = Json::object();
  answer["presets"] = rows;
  answer["count"] = rows.is_array() ? rows.size() : 0;
  answer["note"] = presetText("listNote");
  co_return McpToolResult::json(answer);
}

// An origin: a finite number, refused in this tool's words otherwise; it must
// also lie within the geometry bounds, or the layout could not be stored.
double presetOrigin(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v || v->is_null()) return kDefaultOrigin;
  const QString name = QString::fromLatin1(key);
  if (!v->is_number())
    insertFail(name + QStringLiteral(" must be a number (got: ") + _valueText(*v) + ')', "invalid_origin");
  if (!std::isfinite(v->get<double>()))
    insertFail(name + QStringLiteral(" must be a finite number (got: ") + _valueText(*v) + ')', "invalid_origin");
  return mcpRealArg(args, key, QLatin1String(kInsertTool), -kx7::kMaxLayoutCoordinate, kx7::kMaxLayoutCoordinate,
                    QStringLiteral("invalid_origin"))
      .value_or(kDefaultOrigin);
}

// A side of the matrix, at least 1. Sides beyond the cell cap are held just
// above it, so no product can overflow and the cap check refuses them.
qint64 presetPositiveInt(const Json& args, const char* key) {
  const Json* v = _argValue(args, key);
  if (!v || v->is_null()) return kDefaultMatrixSide;
  const QString name = QString::fromLatin1(key);
  constexpr qint64 kHeld = kMaxPresetCells + 1;
  const auto below = [&] {
    insertFail(name + QStringLiteral(" must be >= 1 (got: ") + _valueText(*v) + ')', "invalid_matrix_size");
  };
  if (v->is_number_unsigned()) {
    const auto n = v->get<quint64>();
    if (n < 1) below();
    return n > quint64(kHeld) ? kHeld : qint64(n);
  }
  if (v->is_number_integer()) {
    const auto n = v->get<qint64>();
    if (n < 1) below();
    return n > kHeld ? kHeld : n;
  }
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < 1)
      insertFail(name + QStringLiteral(" must be an integer >= 1 (got: ") + _valueText(*v) + ')', "invalid_matrix_size");
    return d > double(kHeld) ? kHeld : qint64(d);
  }
  insertFail(name + QStringLiteral(" must be an integer (got: ") + _valueText(*v) + ')', "invalid_matrix_size");
}

std::optional<QStringList> presetOptions(const Json& args) {
  const Json* v = _argValue(args, "options");
  if (!v || v->is_null()) return std::nullopt;
  bool ok = v->is_array();
  QStringList options;
  if (ok)
    for (const Json& e : *v) {
      if (!e.is_string()) {
        ok = false;
        break;
      }
      options << jsonString(e);
    }
  if (!ok) insertFail(QStringLiteral("options must be an array of strings"), "invalid_options");
  if (options.isEmpty()) return std::nullopt;
  return options;
}

std::optional<QString> textMember(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return jsonString(*it);
}

bool isDropdownType(const Json& component) {
  const std::optional<QString> type = textMember(component, "type");
  return type && (*type == QLatin1String("dropdown") || *type == QLatin1String("dropdownWithLabel"));
}

bool hasEmptyStreamMap(const Json& component) {
  if (textMember(component, "type") != QStringLiteral("rtsp")) return false;
  auto it = component.find("streamUrlByValue");
  return it == component.end() || it->is_null() || (it->is_object() && it->empty());
}

void bindVariable(Json& component, const QString& pageId, Json& layout) {
  QStringList seed;
  auto options = component.find("options");
  if (options != component.end() && options->is_array() && !options->empty()) seed = _parseStringListLoose(*options);
  _ensureVariableForComponent(component, pageId, layout, std::nullopt, seed);
}

QCoro::Task<McpToolResult> insertComponentPreset(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString pageId = _requireString(args, QStringLiteral("page_id"));
  const QString presetId = _requireString(args, QStringLiteral("preset_id"));
  // Only an explicit false writes: a preset lands many controls at once.
  const Json* dryRunArg = _argValue(args, "dry_run");
  const bool dryRun = !(dryRunArg && dryRunArg->is_boolean() && !dryRunArg->get<bool>());
  const double originX = presetOrigin(args, "origin_x");
  const double originY = presetOrigin(args, "origin_y");
  std::optional<QString> sharedCommandId;
  if (const Json* shared = _argValue(args, "shared_command_id"); shared && !shared->is_null()) {
    if (!shared->is_string())
      insertFail(QStringLiteral("shared_command_id must be a string"), "invalid_shared_command_id");
    sharedCommandId = jsonString(*shared);
  }

  co_await _assertKx7LayoutSurface(bridge, deviceId, args);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  if (!_findPage(layout, pageId))
    throw McpToolException(QStringLiteral("Unknown page \"") + pageId + QStringLiteral("\" on device ") + deviceId);
  if (sharedCommandId && !sharedCommandId->isEmpty() && !_findCommand(layout, *sharedCommandId))
    insertFail(QStringLiteral("unknown shared_command_id \"") + *sharedCommandId + '"');

  Kx7PresetRequest request;
  request.presetId = presetId;
  request.originX = originX;
  request.originY = originY;
  request.sharedCommandId = sharedCommandId;
  if (presetId == QLatin1String("matrix")) {
    const qint64 rows = presetPositiveInt(args, "rows");
    const qint64 columns = presetPositiveInt(args, "columns");
    if (rows * columns > kMaxPresetCells)
      insertFail(QStringLiteral("matrix rows/columns invalid (need >=1 and rows*columns <= 256)"));
    request.rows = rows;
    request.columns = columns;
    request.options = presetOptions(args);
  }

  const Json built = co_await bridge.buildComponentPreset(request);
  auto builtComponents = built.is_object() ? built.find("components") : Json::const_iterator();
  if (!built.is_object() || builtComponents == built.end() || !builtComponents->is_array())
    insertFail(QStringLiteral("bridge returned no components"));
  std::vector<Json> components;
  for (const Json& c : *builtComponents) {
    if (!c.is_object()) insertFail(QStringLiteral("bridge returned non-object components"));
    components.push_back(c);
  }
  for (const Json& c : components) {
    std::optional<QString> error = _validateComponentJson(c);
    if (!error) {
      Json copy = c;
      error = co_await bridge.validateComponent(std::move(copy));
    }
    if (error) insertFail(QStringLiteral("component rejected: ") + *error);
  }

  auto builtGroup = built.find("group");
  if (builtGroup == built.end() || !builtGroup->is_object()) insertFail(QStringLiteral("bridge returned no group"));
  Json group = *builtGroup;
  const QString label = QLatin1String(kInsertTool);
  _validateGroupFields(group, label);
  _requireDropdownGroupOptions(group, label);

  // Dropdowns first: a variable they share with other new controls takes
  // its type and first value from the dropdown's options.
  for (Json& c : components)
    if (isDropdownType(c)) bindVariable(c, pageId, layout);
  for (Json& c : components)
    if (!isDropdownType(c)) bindVariable(c, pageId, layout);

  {
    Json* page = _findPage(layout, pageId);
    Json& list = (*page)["components"];
    if (!list.is_array()) list = Json::array();
    for (const Json& c : components) list.push_back(c);
  }
  {
    Json& groups = layout["buttonGroups"];
    if (!groups.is_array()) groups = Json::array();
    groups.push_back(group);
  }

  QString saveWarning;
  if (!dryRun) {
    const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
    saveWarning = commit.saveWarning;
  } else {
    _refuseGeometryOutOfBounds(layout);  // a preview is refused as the save would be
  }

  auto bindFlag = built.find("requiresCommandBind");
  const bool needsBind = bindFlag != built.end() && bindFlag->is_boolean() && bindFlag->get<bool>();
  QString sharedCommand = textMember(built, "sharedCommandId").value_or(QString());
  if (sharedCommand.isEmpty()) sharedCommand = textMember(group, "sharedCommandId").value_or(QString());
  bool emptyStream = false;
  for (const Json& c : components) emptyStream = emptyStream || hasEmptyStreamMap(c);

  Json componentIds;
  if (auto ids = built.find("component_ids"); ids != built.end()) {
    componentIds = *ids;
  } else {
    componentIds = Json::array();
    for (const Json& c : components) componentIds.push_back(c.value("id", Json()));
  }
  auto groupIdIt = built.find("group_id");
  const Json groupId = groupIdIt != built.end() ? *groupIdIt : group.value("id", Json());

  Json answer = Json::object();
  answer["device_id"] = deviceId.toStdString();
  answer["page_id"] = pageId.toStdString();
  answer["preset_id"] = presetId.toStdString();
  answer["kind"] = built.value("kind", Json());
  answer["dry_run"] = dryRun;
  answer["saved"] = !dryRun;
  answer["origin"] = Json{{"x", originX}, {"y", originY}};
  answer["group_id"] = groupId;
  answer["component_ids"] = std::move(componentIds);
  answer["componentCount"] = components.size();
  if (!sharedCommand.isEmpty()) answer["sharedCommandId"] = sharedCommand.toStdString();
  if (needsBind && sharedCommand.isEmpty()) answer["note"] = presetText("unwiredNote");
  else if (emptyStream) answer["note"] = presetText("rtspNote");
  if (!saveWarning.isEmpty()) answer["saveWarning"] = saveWarning.toStdString();
  if (dryRun) answer["next"] = presetText("insertNext");
  co_return _mutationJson(layout, answer);
}

}  // namespace preset_tools_detail

void _registerPresetTools(McpServer& server, Kx7McpBridge& bridge) {
  using namespace preset_tools_detail;
  const QString asset = QLatin1String(kAsset);
  Kx7McpBridge* b = &bridge;
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_list_component_presets"),
                                     [b](Json args) { return listComponentPresets(*b, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QLatin1String(kInsertTool),
                                     [b](Json args) { return insertComponentPreset(*b, std::move(args)); }));
}

}  // namespace brelo::mcp
