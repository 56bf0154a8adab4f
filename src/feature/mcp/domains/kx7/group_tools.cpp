#include <QSet>
#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/group_tools_support.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_geometry.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace group_edit_tools_detail {

const QString kAsset = QStringLiteral("source/json/mcp/kx7_tools_groups.json");
constexpr const char* kComponentIds = "componentIds";
constexpr const char* kIndexValues = "groupIndexValues";

bool isExactlyTrue(const Json& args, const char* key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

// Group fields the layout reader takes as texts, lists or maps: a wrong kind
// is refused here, before anything is written, instead of reaching the store.
void checkGroupFieldKinds(Json& fields, const QString& prefix) {
  static const char* const texts[] = {"name",     "commandTemplate",    "labelTemplate", "sharedCommandId",
                                      "sharedMacroId", "sharedVariableId", "protocol",  "connectionStrategy",
                                      "httpMethod", "target"};
  const auto refuse = [&prefix](const char* key, const char* kind, const Json& v) {
    throw McpToolException(prefix + QStringLiteral("\"%1\" must be %2 (got: %3)")
                                        .arg(QLatin1String(key), QLatin1String(kind), _kindName(v)));
  };
  for (const char* key : texts) {
    const auto it = fields.find(key);
    if (it != fields.end() && !it->is_null() && !it->is_string()) refuse(key, "a string", *it);
  }
  for (const char* key : {"optionsList", "optionsDisplayLabels", "labelIndexMappings", "customLabelIds"}) {
    const auto it = fields.find(key);
    if (it != fields.end() && !it->is_null() && !it->is_array()) refuse(key, "an array", *it);
  }
  if (const auto it = fields.find("customValueMappings"); it != fields.end() && !it->is_null() && !it->is_object())
    refuse("customValueMappings", "an object", *it);
  if (const auto it = fields.find("sharedVariableShowSelected");
      it != fields.end() && !it->is_null() && !it->is_boolean())
    refuse("sharedVariableShowSelected", "a boolean", *it);
  if (const auto it = fields.find("port"); it != fields.end()) {
    const std::optional<qint64> port = _coercePort(*it, prefix.chopped(2));
    *it = port ? Json(*port) : Json();
  }
}

QStringList memberTexts(const Json& group) {
  QStringList out;
  const auto it = group.find(kComponentIds);
  if (it == group.end() || !it->is_array()) return out;
  for (const Json& id : *it)
    if (id.is_string()) out.push_back(jsonString(id));
  return out;
}

void requireMembersOnPages(Json& layout, const QStringList& ids, const QString& prefix) {
  for (const QString& id : ids)
    if (!_findComponentAcrossPages(layout, id))
      throw McpToolException(prefix + QStringLiteral("component \"") + id + QStringLiteral("\" not found in any page"));
}

void clearIndexValues(Json& layout, const QString& componentId) {
  if (auto found = _findComponentAcrossPages(layout, componentId); found && found->component->is_object())
    found->component->erase(kIndexValues);
}

Json fieldOr(const Json& map, const char* key, Json fallback) {
  const auto it = map.find(key);
  return it == map.end() ? fallback : *it;
}

Json geometryOf(const Json& component) {
  const auto number = [&component](const char* key, double fallback) -> Json {
    const Json v = component.is_object() ? component.value(key, Json()) : Json();
    return v.is_number() ? v : Json(fallback);
  };
  return Json{{"x", number("x", 0)}, {"y", number("y", 0)}, {"width", number("width", 100)},
              {"height", number("height", 50)}};
}

QCoro::Task<McpToolResult> handleListGroups(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json layout = co_await _decodeLayout(bridge, deviceId);
  Json summaries = Json::array();
  const Json groups = layout.value("buttonGroups", Json());
  if (groups.is_array()) {
    for (const Json& g : groups) {
      if (!g.is_object()) continue;
      const Json ids = g.value(kComponentIds, Json());
      const Json childType = g.value("childType", Json());
      Json mappings = Json::array();
      const Json stored = g.value("indexMappings", Json());
      if (stored.is_array())
        for (const Json& m : stored) {
          if (!m.is_object()) continue;
          const Json op = m.value("operationType", Json());
          mappings.push_back(Json{{"placeholderName", m.value("placeholderName", Json())},
                                  {"indexName", m.value("indexName", Json())},
                                  {"operationType", op.is_null() ? Json("direct") : op}});
        }
      Json s = Json::object();
      s["id"] = g.value("id", Json());
      s["name"] = g.value("name", Json());
      s["componentCount"] = ids.is_array() ? ids.size() : 0;
      s["childType"] = childType.is_null() ? Json("button") : childType;
      for (const char* key : {"gridColumns", "sharedCommandId", "sharedVariableId", "commandTemplate"})
        s[key] = g.value(key, Json());
      s["indexMappings"] = std::move(mappings);
      for (const char* key : {"customValueMappings", "protocol", "target", "port"}) s[key] = g.value(key, Json());
      summaries.push_back(std::move(s));
    }
  }
  Json answer = Json::object();
  answer["device_id"] = deviceId;
  answer["count"] = summaries.size();
  answer["groups"] = std::move(summaries);
  co_return McpToolResult::json(answer);
}

QCoro::Task<McpToolResult> handleAddGroup(Kx7McpBridge& bridge, Json args) {
  const QString prefix = QStringLiteral("add_group: ");
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const bool dryRun = isExactlyTrue(args, "dry_run");
  const auto groupArg = args.find("group");
  if (groupArg == args.end() || !groupArg->is_object())
    throw McpToolException(prefix + QStringLiteral("\"group\" must be an object"));
  Json fields = *groupArg;
  Json layout = co_await _decodeLayout(bridge, deviceId);

  const auto idsIt = fields.find(kComponentIds);
  if (idsIt == fields.end() || !idsIt->is_array() || idsIt->empty())
    throw McpToolException(prefix + QStringLiteral("\"componentIds\" must be a non-empty array"));
  _validateGroupFields(fields, QStringLiteral("kx7_add_group"));
  checkGroupFieldKinds(fields, prefix);
  const QStringList ids = memberTexts(fields);
  requireMembersOnPages(layout, ids, prefix);

  for (const QString& id : ids) _removeComponentFromAnyGroup(layout, id);

  Json originalLayouts = Json::object();
  for (const QString& id : ids) originalLayouts[id.toStdString()] = geometryOf(*_findComponentAcrossPages(layout, id)->component);

  const Json childArg = fields.value("childType", Json());
  QString childType = childArg.is_null() ? QString() : _valueText(childArg);
  if (childType.isEmpty()) {
    const Json firstType = _findComponentAcrossPages(layout, ids.first())->component->value("type", Json());
    childType = firstType.is_string() && !firstType.get_ref<const std::string&>().empty() ? jsonString(firstType)
                                                                                         : QStringLiteral("button");
  }

  const Json templateArg = fields.value("commandTemplate", Json());
  QString commandTemplate = templateArg.is_string() ? jsonString(templateArg) : QString();
  const Json sharedCommand = fields.value("sharedCommandId", Json());
  if (commandTemplate.isEmpty() && sharedCommand.is_string() && !sharedCommand.get_ref<const std::string&>().empty()) {
    const Json* command = _findCommand(layout, jsonString(sharedCommand));
    if (!command)
      throw McpToolException(prefix + QStringLiteral("unknown sharedCommandId \"") + jsonString(sharedCommand) + '"');
    commandTemplate = _commandTemplateFromJson(*command);
  }

  Json group = Json::object();
  group["id"] = _genId(QStringLiteral("grp"));
  group["name"] = fieldOr(fields, "name", "Group");
  group[kComponentIds] = fields[kComponentIds];
  group["childType"] = childType;
  group["commandTemplate"] = commandTemplate;
  group["indexMappings"] = fieldOr(fields, "indexMappings", Json::array());
  group["labelIndexMappings"] = fieldOr(fields, "labelIndexMappings", Json::array());
  for (const char* key : {"sharedCommandId", "sharedMacroId", "sharedVariableId"}) group[key] = fields.value(key, Json());
  group["sharedVariableShowSelected"] = fieldOr(fields, "sharedVariableShowSelected", true);
  group["gridColumns"] = fields.value("gridColumns", Json());
  group["originalLayouts"] = std::move(originalLayouts);
  group["customValueMappings"] = fieldOr(fields, "customValueMappings", Json::object());
  group["labelTemplate"] = fieldOr(fields, "labelTemplate", "");
  group["customLabelIds"] = fieldOr(fields, "customLabelIds", Json::array());
  group["optionsList"] = fields.value("optionsList", Json());
  group["optionsDisplayLabels"] = fields.value("optionsDisplayLabels", Json());
  group["protocol"] = fieldOr(fields, "protocol", "tcp");
  for (const char* key : {"connectionStrategy", "httpMethod", "target", "port"}) group[key] = fields.value(key, Json());

  _requireDropdownGroupOptions(group, QStringLiteral("kx7_add_group"));
  _syncDropdownOptionsOntoGroupMembers(layout, group);
  for (qsizetype j = 0; j < ids.size(); ++j) {
    const auto found = _findComponentAcrossPages(layout, ids.at(j));
    (*found->component)[kIndexValues] = _computeGroupIndexValuesForJson(group, j);
    _ensureVariableForComponent(*found->component, found->pageId, layout);
  }
  Json& groups = layout["buttonGroups"];
  if (!groups.is_array()) groups = Json::array();
  groups.push_back(group);

  LayoutCommitResult commit;
  // A preview is refused as the save would be.
  if (dryRun) _refuseGeometryOutOfBounds(layout);
  else commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  Json body = Json::object();
  body["device_id"] = deviceId;
  body["dry_run"] = dryRun;
  body["saved"] = !dryRun;
  body["group_id"] = group["id"];
  body["group"] = group;
  if (dryRun) body["next"] = _groupFamilyText(kAsset, "addGroupDryRunNext");
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> handleUpdateGroup(Kx7McpBridge& bridge, Json args) {
  const QString prefix = QStringLiteral("update_group: ");
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString groupId = _requireString(args, QStringLiteral("group_id"));
  Json patch = _requirePatch(args, QStringLiteral("update_group"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  _requireGroupForTool(layout, groupId, deviceId);

  const bool rebake = patch.contains("indexMappings") || patch.contains("gridColumns") || patch.contains(kComponentIds);
  _validateGroupFields(patch, QStringLiteral("kx7_update_group"));
  checkGroupFieldKinds(patch, prefix);
  if (const auto it = patch.find("childType"); it != patch.end() && !it->is_null() && !it->is_string())
    throw McpToolException(prefix + QStringLiteral("\"childType\" must be a string (got: ") + _kindName(*it) + ')');

  // New members move here from their old groups, as when a group is made;
  // members left out lose the index values this group gave them.
  const bool replacesMembers = patch.contains(kComponentIds);
  QStringList joined;
  QStringList dropped;
  if (replacesMembers) {
    if (!patch[kComponentIds].is_array())
      throw McpToolException(prefix + QStringLiteral("\"componentIds\" must be an array"));
    const QStringList next = memberTexts(patch);
    requireMembersOnPages(layout, next, prefix);
    const QStringList before = memberTexts(_requireGroupForTool(layout, groupId, deviceId));
    for (const QString& id : before)
      if (!next.contains(id) && !dropped.contains(id)) dropped.push_back(id);
    for (const QString& id : next) {
      if (!before.contains(id) && !joined.contains(id)) joined.push_back(id);
      // Every other group that held it is re-baked by the removal.
      Json& self = _requireGroupForTool(layout, groupId, deviceId);
      const Json keep = self[kComponentIds];
      _removeComponentFromAnyGroup(layout, id);
      _requireGroupForTool(layout, groupId, deviceId)[kComponentIds] = keep;
    }
  }

  Json& group = _requireGroupForTool(layout, groupId, deviceId);
  for (auto it = patch.begin(); it != patch.end(); ++it) group[it.key()] = it.value();
  group["id"] = groupId;
  _requireDropdownGroupOptions(group, QStringLiteral("kx7_update_group"));
  const Json merged = group;

  for (const QString& id : dropped) clearIndexValues(layout, id);
  if (patch.contains("optionsList") || patch.contains("optionsDisplayLabels") || replacesMembers)
    _syncDropdownOptionsOntoGroupMembers(layout, merged);
  if (rebake) _rebakeGroupForTool(layout, merged);
  for (const QString& id : joined)
    if (auto found = _findComponentAcrossPages(layout, id))
      _ensureVariableForComponent(*found->component, found->pageId, layout);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  Json body = Json::object();
  body["device_id"] = deviceId;
  body["group_id"] = groupId;
  body["updatedGroup"] = merged;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> handleRemoveGroup(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString groupId = _requireString(args, QStringLiteral("group_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  auto groupsIt = layout.find("buttonGroups");
  if (groupsIt == layout.end() || !groupsIt->is_array())
    throw McpToolException(QStringLiteral("No groups found on device ") + deviceId);
  const Json wanted = groupId.toStdString();
  Json kept = Json::array();
  std::optional<Json> removed;
  for (const Json& g : *groupsIt) {
    if (g.is_object() && g.value("id", Json()) == wanted)
      removed = g;
    else
      kept.push_back(g);
  }
  if (!removed)
    throw McpToolException(QStringLiteral("Group \"") + groupId + QStringLiteral("\" not found on device ") + deviceId);
  *groupsIt = std::move(kept);
  for (const QString& id : memberTexts(*removed)) clearIndexValues(layout, id);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  const Json ids = removed->value(kComponentIds, Json());
  Json body = Json::object();
  body["device_id"] = deviceId;
  body["removed_group_id"] = groupId;
  body["removedComponentCount"] = ids.is_array() ? ids.size() : 0;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> handleAddComponentToGroup(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString groupId = _requireString(args, QStringLiteral("group_id"));
  const QString componentId = _requireString(args, QStringLiteral("component_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  _requireGroupForTool(layout, groupId, deviceId);
  if (!_findComponentAcrossPages(layout, componentId))
    throw McpToolException(QStringLiteral("Component \"") + componentId + QStringLiteral("\" not found in any page"));
  {
    const Json& group = _requireGroupForTool(layout, groupId, deviceId);
    const auto ids = group.find(kComponentIds);
    if (ids == group.end() || !ids->is_array())
      throw McpToolException(QStringLiteral("Group \"") + groupId + QStringLiteral("\" has no componentIds"));
    for (const Json& id : *ids)
      if (id == Json(componentId.toStdString()))
        throw McpToolException(QStringLiteral("Component \"") + componentId + QStringLiteral("\" is already in group \"") +
                               groupId + '"');
  }
  _removeComponentFromAnyGroup(layout, componentId);
  Json& group = _requireGroupForTool(layout, groupId, deviceId);
  group[kComponentIds].push_back(componentId);
  const Json groupCopy = group;
  const auto found = _findComponentAcrossPages(layout, componentId);
  const Json baked = _computeGroupIndexValuesForJson(groupCopy, static_cast<qint64>(groupCopy[kComponentIds].size() - 1));
  (*found->component)[kIndexValues] = baked;
  _ensureVariableForComponent(*found->component, found->pageId, layout);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  Json body = Json::object();
  body["device_id"] = deviceId;
  body["group_id"] = groupId;
  body["component_id"] = componentId;
  body["groupIndexValues"] = baked;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

QCoro::Task<McpToolResult> handleRemoveComponentFromGroup(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const QString componentId = _requireString(args, QStringLiteral("component_id"));
  Json layout = co_await _decodeLayout(bridge, deviceId);
  const Json wanted = componentId.toStdString();
  Json left;
  auto groupsIt = layout.find("buttonGroups");
  if (groupsIt != layout.end() && groupsIt->is_array()) {
    for (Json& g : *groupsIt) {
      if (!g.is_object()) continue;
      auto ids = g.find(kComponentIds);
      if (ids == g.end() || !ids->is_array()) continue;
      Json kept = Json::array();
      for (const Json& id : *ids)
        if (id != wanted) kept.push_back(id);
      if (kept.size() == ids->size()) continue;
      *ids = std::move(kept);
      left = g;
      break;
    }
  }
  const Json leftId = left.is_object() ? left.value("id", Json()) : Json();
  if (leftId.is_null())
    throw McpToolException(QStringLiteral("Component \"") + componentId + QStringLiteral("\" is not in any group"));
  clearIndexValues(layout, componentId);
  _rebakeGroupForTool(layout, left);

  const LayoutCommitResult commit = co_await _commitLayoutMutation(bridge, deviceId, layout, args);
  Json body = Json::object();
  body["device_id"] = deviceId;
  body["removed_from_group_id"] = leftId;
  body["component_id"] = componentId;
  _attachSaveWarning(body, commit);
  co_return _mutationJson(layout, body);
}

McpTool groupEditRecord(const char* name, QCoro::Task<McpToolResult> (*handler)(Kx7McpBridge&, Json), Kx7McpBridge& bridge) {
  return _kx7ToolRecord(kAsset, QString::fromLatin1(name),
                        [&bridge, handler](Json args) { return handler(bridge, std::move(args)); });
}

}  // namespace group_edit_tools_detail

void _registerGroupEditTools(McpServer& server, Kx7McpBridge& bridge) {
  server.registerTool(group_edit_tools_detail::groupEditRecord("kx7_list_groups", group_edit_tools_detail::handleListGroups, bridge));
  server.registerTool(group_edit_tools_detail::groupEditRecord("kx7_add_group", group_edit_tools_detail::handleAddGroup, bridge));
  server.registerTool(group_edit_tools_detail::groupEditRecord("kx7_update_group", group_edit_tools_detail::handleUpdateGroup, bridge));
  server.registerTool(group_edit_tools_detail::groupEditRecord("kx7_remove_group", group_edit_tools_detail::handleRemoveGroup, bridge));
  server.registerTool(group_edit_tools_detail::groupEditRecord("kx7_add_component_to_group", group_edit_tools_detail::handleAddComponentToGroup, bridge));
  server.registerTool(group_edit_tools_detail::groupEditRecord("kx7_remove_component_from_group", group_edit_tools_detail::handleRemoveComponentFromGroup, bridge));
}

void _registerGroupTools(McpServer& server, Kx7McpBridge& bridge) {
  _registerGridTools(server, bridge);
  _registerGroupEditTools(server, bridge);
  _registerInspectTools(server, bridge);
  _registerGroupReadExecuteTools(server, bridge);
}

}  // namespace brelo::mcp
