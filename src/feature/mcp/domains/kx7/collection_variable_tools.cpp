#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/domains/kx7/variable_live_store.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace variable_tools_detail {

const QString kAsset = QStringLiteral("source/json/mcp/kx7_tools_variables.json");
const QStringList& variableTypes() {
  static const QStringList types{"string", "number", "boolean", "list"};
  return types;
}

bool hasNonEmptyText(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

Json _variableRow(Kx7McpBridge& bridge, const QString& deviceId, const Json& entry) {
  Json row = Json::object();
  for (const char* key : {"id", "name", "type", "value", "pageId", "componentId"}) row[key] = entry.value(key, Json());
  std::optional<Json> live;
  // A stored id of another kind is a broken layout: it ends the call.
  if (const Json id = entry.value("id", Json()); !id.is_null()) live = _liveValueForDevice(bridge, deviceId, jsonString(id));
  row["liveValue"] = live ? *live : Json();
  row["live"] = live.has_value();
  return row;
}

QCoro::Task<McpToolResult> handleListVariables(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  std::optional<Json> pageId;
  if (const std::optional<QString> p = _optionalTextArg(args, "page_id", QStringLiteral("kx7_list_variables")))
    pageId = Json(p->toStdString());
  const Json layout = co_await _decodeLayout(bridge, deviceId);
  Json rows = Json::array();
  bool anyLive = false;
  if (const Json vars = layout.value("variables", Json()); vars.is_array())
    for (const Json& v : vars) {
      if (!v.is_object()) continue;
      if (pageId && v.value("pageId", Json()) != *pageId) continue;
      Json row = _variableRow(bridge, deviceId, v);
      anyLive = anyLive || row["live"].get<bool>();
      rows.push_back(std::move(row));
    }
  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["count"] = rows.size();
  answer["variables"] = std::move(rows);
  answer["hasLivePage"] = anyLive;
  co_return McpToolResult::json(answer);
}

QCoro::Task<McpToolResult> handleGetVariable(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString variableId = _requireString(args, QStringLiteral("variable_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json* entry = _findVariableById(layout, variableId);
  if (!entry)
    throw McpToolException(QStringLiteral("Unknown variable \"") + variableId + QStringLiteral("\" on device ") +
                           deviceId);
  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["variable"] = _variableRow(bridge, deviceId, *entry);
  co_return McpToolResult::json(answer);
}

QCoro::Task<McpToolResult> handleSetVariable(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const auto variableArg = args.find("variable");
  if (variableArg == args.end() || !variableArg->is_object())
    throw McpToolException(QStringLiteral("set_variable: \"variable\" must be an object"));
  Json working = *variableArg;
  const QString id = hasNonEmptyText(working, "id") ? jsonString(working["id"]) : _genId(QStringLiteral("var"));
  working["id"] = id;

  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json storedVars = layout.value("variables", Json());
  Json vars = storedVars.is_array() ? storedVars : Json::array();
  std::optional<std::size_t> position;
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (vars[i].is_object() && vars[i].value("id", Json()) == Json(id.toStdString())) {
      position = i;
      break;
    }

  if (!hasNonEmptyText(working, "name")) {
    if (!position) throw McpToolException(QStringLiteral("set_variable: \"variable.name\" is required for new variables"));
    working["name"] = vars[*position].value("name", Json());
  }
  // An update that does not name a type keeps the stored one, so a number
  // variable stays a number when only its name or value changes.
  if (position && working.value("type", Json()).is_null()) {
    if (const Json storedType = vars[*position].value("type", Json()); !storedType.is_null())
      working["type"] = storedType;
  }
  const Json type = working.value("type", Json());
  if (type.is_null()) {
    working["type"] = "string";
  } else if (!type.is_string() || !variableTypes().contains(jsonString(type))) {
    throw McpToolException(QStringLiteral("set_variable: type must be one of string|number|boolean|list (got: ") +
                           _valueText(type) + ')');
  }
  if (working["type"] == "list") {
    const auto value = working.find("value");
    if (value != working.end() && !value->is_null() && !value->is_array()) {
      Json list = Json::array();
      if (value->is_string())
        for (const QString& item : jsonString(*value).split(QLatin1Char(','))) list.push_back(item.trimmed());
      *value = std::move(list);
    }
  }

  const bool replaced = position.has_value();
  if (position) {
    Json merged = vars[*position];
    for (auto it = working.begin(); it != working.end(); ++it) merged[it.key()] = it.value();
    vars[*position] = merged;
    working = std::move(merged);
  } else {
    vars.push_back(working);
  }
  layout["variables"] = std::move(vars);
  const LayoutCommitResult saved = co_await _commitLayoutMutation(bridge, deviceId, layout, args);

  bool liveUpdated = false;
  if (working.contains("value")) liveUpdated = _pushLiveValueForDevice(bridge, deviceId, id, working["value"]);

  Json body = Json::object();
  body["device_id"] = deviceId;
  if (!saved.saveWarning.isEmpty()) body["saveWarning"] = saved.saveWarning;
  body["variable"] = working;
  body["replaced"] = replaced;
  body["liveUpdated"] = liveUpdated;
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> handleDeleteVariable(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString variableId = _requireString(args, QStringLiteral("variable_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json vars = layout.value("variables", Json());
  if (!vars.is_array())
    throw McpToolException(QStringLiteral("Device ") + deviceId + QStringLiteral(" layout has no variables"));
  const Json wanted = variableId.toStdString();
  Json kept = Json::array();
  for (const Json& v : vars)
    if (!(v.is_object() && v.value("id", Json()) == wanted)) kept.push_back(v);
  if (kept.size() == vars.size())
    throw McpToolException(QStringLiteral("Unknown variable \"") + variableId + QStringLiteral("\" on device ") +
                           deviceId);
  layout["variables"] = std::move(kept);
  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  Json body = Json::object();
  body["device_id"] = deviceId;
  body["deletedVariable"] = variableId;
  body["dangling"] = _layoutReferences(layout).variables.contains(variableId);
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

McpTool variableRecord(const char* name, QCoro::Task<McpToolResult> (*handler)(Kx7McpBridge&, Json),
                       Kx7McpBridge& bridge) {
  return _kx7ToolRecord(kAsset, QString::fromLatin1(name),
                        [&bridge, handler](Json args) { return handler(bridge, std::move(args)); });
}

}  // namespace variable_tools_detail

void _registerVariableTools(McpServer& server, Kx7McpBridge& bridge) {
  using variable_tools_detail::variableRecord;
  server.registerTool(variableRecord("kx7_list_variables", variable_tools_detail::handleListVariables, bridge));
  server.registerTool(variableRecord("kx7_get_variable", variable_tools_detail::handleGetVariable, bridge));
  McpTool set = variableRecord("kx7_set_variable", variable_tools_detail::handleSetVariable, bridge);
  // The alias takes the same schema object and handler as the tool it stands for.
  const std::shared_ptr<const Json> setSchema = set.inputSchema;
  server.registerTool(std::move(set));
  McpTool add = variableRecord("kx7_add_variable", variable_tools_detail::handleSetVariable, bridge);
  add.inputSchema = setSchema;
  server.registerTool(std::move(add));
  server.registerTool(variableRecord("kx7_delete_variable", variable_tools_detail::handleDeleteVariable, bridge));
}

}  // namespace brelo::mcp
