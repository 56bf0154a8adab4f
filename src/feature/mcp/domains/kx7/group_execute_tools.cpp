#include <algorithm>
#include <functional>
#include <stdexcept>

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/mcp/domains/kx7/command_tools_payload.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/group_expression.h"
#include "feature/mcp/domains/kx7/group_tools_support.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/domains/kx7/variable_live_store.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace group_execute_tools_detail {

const QString kAsset = QStringLiteral("source/json/mcp/kx7_tools_group_execute.json");
const QString kToolLabel = QStringLiteral("kx7_execute_group_command");

// A member that is missing or null counts as absent.
const Json* presentField(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

// A text field; another kind is a broken layout and ends the call.
std::optional<QString> textField(const Json& map, const char* key) {
  const Json* v = presentField(map, key);
  if (!v) return std::nullopt;
  return jsonString(*v);
}

Json objectField(const Json& map, const char* key) {
  const Json* v = presentField(map, key);
  if (!v) return Json::object();
  if (!v->is_object()) throw std::runtime_error(std::string(key) + " is not an object");
  return *v;
}

QString token(const QString& name) { return QStringLiteral("{{") + name + QStringLiteral("}}"); }

QCoro::Task<McpToolResult> handleGetGroup(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString groupId = _requireString(args, QStringLiteral("group_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json group = _requireGroupForTool(layout, groupId, deviceId);
  const Json members = _groupMemberDetails(layout, group);
  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["group"] = group;
  answer["members"] = members;
  answer["componentDetails"] = members;
  co_return McpToolResult::json(answer);
}

struct VariableTokens {
  Json live = Json::array();
  Json resolved = Json::array();
  Json missing = Json::array();
};

// Each {{var:id}} in one pass, so a value that itself looks like a token is
// put in as it stands.
QString resolveVariableTokens(const QString& text, Json& layout, const std::function<std::optional<Json>(const QString&)>& live,
                              VariableTokens& record) {
  static const QRegularExpression varToken(QStringLiteral("\\{\\{var:([^}]+)\\}\\}"));
  const Json* vars = presentField(layout, "variables");
  const bool haveList = vars && vars->is_array();
  QString out;
  qsizetype last = 0;
  auto it = varToken.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    last = m.capturedEnd();
    const QString id = m.captured(1);
    if (const std::optional<Json> value = live(id)) {
      out += kx7::valueText(*value);
      record.resolved.push_back(id);
      record.live.push_back(id);
      continue;
    }
    if (!haveList) continue;
    if (const Json* v = _findVariableById(layout, id)) {
      const Json value = v->value("value", Json());
      if (!value.is_null()) out += kx7::valueText(value);
      record.resolved.push_back(id);
    } else {
      record.missing.push_back(id);
    }
  }
  out += QStringView(text).mid(last);
  return out;
}

QCoro::Task<McpToolResult> handleExecuteGroupCommand(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString groupId = _requireString(args, QStringLiteral("group_id"));
  const QString componentId = _requireString(args, QStringLiteral("component_id"));
  const bool execute = args.value("execute", Json()) == Json(true);
  std::optional<QString> pattern;
  if (const Json p = args.value("expected_pattern", Json()); p.is_string() && !p.get_ref<const std::string&>().empty())
    pattern = jsonString(p);

  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json group = _requireGroupForTool(layout, groupId, deviceId);
  const Json* ids = presentField(group, "componentIds");
  if (!ids || !ids->is_array())
    throw McpToolException(QStringLiteral("Group \"") + groupId + QStringLiteral("\" has no componentIds"));
  const auto at = std::find(ids->begin(), ids->end(), Json(componentId.toStdString()));
  if (at == ids->end())
    throw McpToolException(QStringLiteral("Component \"") + componentId + QStringLiteral("\" is not in group \"") +
                           groupId + '"');
  const qint64 index = static_cast<qint64>(std::distance(ids->begin(), at));
  const auto found = _findComponentAcrossPages(layout, componentId);
  if (!found)
    throw McpToolException(QStringLiteral("Component \"") + componentId + QStringLiteral("\" not found in any page"));
  const Json member = *found->component;

  std::optional<QString> commandId = textField(member, "overrideCommandId");
  if (!commandId) commandId = textField(group, "sharedCommandId");
  if (!commandId)
    throw McpToolException(QStringLiteral("No command found for component \"") + componentId +
                           QStringLiteral("\" in group \"") + groupId + '"');
  const Json* commands = presentField(layout, "commands");
  if (!commands || !commands->is_array())
    throw McpToolException(QStringLiteral("No commands found on device ") + deviceId);
  const Json* commandPtr = _findCommand(layout, *commandId);
  if (!commandPtr)
    throw McpToolException(QStringLiteral("Command \"") + *commandId + QStringLiteral("\" not found on device ") +
                           deviceId);
  const Json command = *commandPtr;

  const Json baked = _bakedIndexValuesOf(member);
  const Json indexValues = _computeGroupIndexValuesForJson(group, index, baked.is_null() ? nullptr : &baked);

  Json custom = objectField(group, "customValueMappings");
  const Json own = objectField(member, "customValueMappings");
  for (auto it = own.begin(); it != own.end(); ++it) custom[it.key()] = it.value();

  QString text = textField(group, "commandTemplate").value_or(QString());

  Json unresolvedIndexes = Json::array();
  if (const Json* mappings = presentField(group, "indexMappings")) {
    if (!mappings->is_array()) throw std::runtime_error("indexMappings is not a list");
    for (const Json& mapping : *mappings) {
      if (!mapping.is_object()) throw std::runtime_error("an index mapping is not an object");
      const std::optional<QString> placeholder = textField(mapping, "placeholderName");
      const std::optional<QString> indexName = textField(mapping, "indexName");
      if (!placeholder || !indexName) continue;
      const QString t = token(*placeholder);
      if (!text.contains(t)) continue;
      const auto value = indexValues.find(indexName->toStdString());
      if (value == indexValues.end()) {
        unresolvedIndexes.push_back(*placeholder);
        text.replace(t, QStringLiteral("0"));
        continue;
      }
      text.replace(t, kx7::valueText(_applyIndexMappingOperation(mapping, value->get<qint64>(), layout)));
    }
  }
  for (auto it = custom.begin(); it != custom.end(); ++it) {
    const QString t = token(QString::fromStdString(it.key()));
    if (text.contains(t)) text.replace(t, kx7::valueText(it.value()));
  }

  const auto live = [&bridge, &deviceId](const QString& id) { return _liveValueForDevice(bridge, deviceId, id); };
  const QString selectedToken = QStringLiteral("{{selectedValue}}");
  if (text.contains(selectedToken) && !custom.contains("selectedValue")) {
    std::optional<Json> selected;
    for (const char* key : {"sharedVariableId", "variableId"}) {
      const Json& owner = key[0] == 's' ? group : member;
      const std::optional<QString> id = textField(owner, key);
      if (!id || id->isEmpty()) continue;
      selected = live(*id);
      if (!selected)
        if (const Json* v = _findVariableById(layout, *id); v && !v->value("value", Json()).is_null())
          selected = v->value("value", Json());
      if (selected) break;
    }
    if (!selected)
      if (const Json* s = presentField(member, "selectionValue")) selected = *s;
    if (selected) text.replace(selectedToken, kx7::valueText(*selected));
  }

  VariableTokens vars;
  text = resolveVariableTokens(text, layout, live, vars);

  static const QRegularExpression anyToken(QStringLiteral("\\{\\{([^}]*)\\}\\}"));
  QStringList unresolved;
  for (auto it = anyToken.globalMatch(text); it.hasNext();) unresolved.push_back(it.next().captured(1));
  std::sort(unresolved.begin(), unresolved.end());

  const Json* target = presentField(command, "target");
  if (!target) target = presentField(group, "target");
  const std::optional<QString> targetText = target ? std::optional<QString>(jsonString(*target)) : std::nullopt;
  const Json* protocol = presentField(command, "protocol");
  if (!protocol) protocol = presentField(group, "protocol");
  const std::optional<QString> protocolText =
      protocol ? std::optional<QString>(jsonString(*protocol)) : std::nullopt;
  const Json* portField = presentField(command, "port");
  if (!portField) portField = presentField(group, "port");
  const std::optional<qint64> port = portField ? _coercePort(*portField, kToolLabel) : std::nullopt;

  // A broken pattern is refused before anything leaves.
  if (pattern && !QRegularExpression(*pattern).isValid()) _assertExpectedPattern(pattern, text, QString());

  std::optional<QString> report;
  if (execute) {
    if (!unresolved.isEmpty())
      throw McpToolException(QStringLiteral("refusing to execute: unresolved placeholders remain in the payload (") +
                             unresolved.join(QStringLiteral(", ")) +
                             QStringLiteral("); fix the group mappings/variables or preview first"));
    const QString targetOut = targetText.value_or(QString());
    if (targetOut.isEmpty() && protocolText != QStringLiteral("remote"))
      throw McpToolException(QStringLiteral("refusing to execute: no target IP for protocol \"") +
                             protocolText.value_or(QStringLiteral("null")) +
                             QStringLiteral("\" (command and group both lack a target, and grouped remote layout "
                                            "devices resolve their hub at tap time only)"));
    Json resolved = command;
    resolved["id"] = componentId + QStringLiteral("_resolved_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    resolved["name"] = textField(command, "name").value_or(QStringLiteral("Resolved Command"));
    resolved["target"] = targetOut;
    resolved["protocol"] = protocolText ? Json(*protocolText) : Json();
    // The resolved text is what goes out, as text: a stored "payload" would
    // be read as hex digits ("12" as one byte) or as the unresolved template.
    resolved.erase("payload");
    resolved["payloadString"] = text;
    resolved["payloadFormat"] = "string";
    resolved.erase("overrideCommandId");
    if (port) resolved["port"] = *port;
    report = co_await bridge.executeCommandJson(deviceId, resolved);
    _assertExpectedPattern(pattern, text, report);
  } else {
    // A preview has no reply, so the pattern is held to the resolved text:
    // one that only the empty text matches would pass here and fail the send.
    _assertPreviewPattern(pattern, text);
  }

  Json resolution = Json::object();
  resolution["source"] = _groupFamilyText(kAsset, vars.live.empty() ? "sourcePersisted" : "sourceLive");
  resolution["liveVariableIds"] = vars.live;
  resolution["resolvedVariableIds"] = vars.resolved;
  resolution["missingVariableIds"] = vars.missing;
  if (!vars.missing.empty()) {
    QStringList missing;
    for (const Json& id : vars.missing) missing.push_back(jsonString(id));
    resolution["note"] = _groupFamilyText(kAsset, "noteMissingBefore") + missing.join(QStringLiteral(", ")) +
                         _groupFamilyText(kAsset, "noteMissingAfter");
  } else {
    resolution["note"] = _groupFamilyText(kAsset, vars.live.empty() ? "notePersisted" : "noteLive");
  }

  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["group_id"] = groupId;
  answer["component_id"] = componentId;
  answer["command_id"] = *commandId;
  answer["indexInGroup"] = index;
  answer["indexValues"] = indexValues;
  answer["customValueMappings"] = custom;
  answer["resolvedPayload"] = text;
  answer["payloadEcho"] = text;
  Json unresolvedNames = Json::array();
  for (const QString& name : unresolved) unresolvedNames.push_back(name);
  answer["unresolvedPlaceholders"] = std::move(unresolvedNames);
  answer["target"] = target ? *target : Json();
  answer["protocol"] = protocol ? *protocol : Json();
  answer["port"] = port ? Json(*port) : Json();
  answer["executed"] = report.has_value();
  if (report) {
    answer["executionReport"] = *report;
    answer["responseBody"] = *report;
    answer["report"] = *report;
  }
  answer["unresolvedIndexes"] = unresolvedIndexes;
  answer["variableResolution"] = resolution;
  if (!report) answer["note"] = _groupFamilyText(kAsset, "previewNote");
  Json shown = Json::object();
  for (auto it = answer.begin(); it != answer.end(); ++it)
    if (!it.value().is_null()) shown[it.key()] = it.value();
  co_return McpToolResult::json(shown);
}

McpTool groupExecuteRecord(const char* name, QCoro::Task<McpToolResult> (*handler)(Kx7McpBridge&, Json),
                           Kx7McpBridge& bridge) {
  return _kx7ToolRecord(kAsset, QString::fromLatin1(name),
                        [&bridge, handler](Json args) { return handler(bridge, std::move(args)); });
}

}  // namespace group_execute_tools_detail

void _registerGroupReadExecuteTools(McpServer& server, Kx7McpBridge& bridge) {
  server.registerTool(group_execute_tools_detail::groupExecuteRecord(
      "kx7_get_group", group_execute_tools_detail::handleGetGroup, bridge));
  server.registerTool(group_execute_tools_detail::groupExecuteRecord(
      "kx7_execute_group_command", group_execute_tools_detail::handleExecuteGroupCommand, bridge));
}

}  // namespace brelo::mcp
