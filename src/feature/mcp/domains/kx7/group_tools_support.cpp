#include "feature/mcp/domains/kx7/group_tools_support.h"

#include <QStringList>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/domains/kx7/tool_records.h"

namespace brelo::mcp {

Json& _requireGroupForTool(Json& layout, const QString& groupId, const QString& deviceId) {
  const auto groups = layout.is_object() ? layout.find("buttonGroups") : layout.end();
  if (!layout.is_object() || groups == layout.end() || !groups->is_array())
    throw McpToolException(QStringLiteral("No groups found on device ") + deviceId);
  const Json wanted = groupId.toStdString();
  for (Json& group : *groups)
    if (group.is_object() && group.value("id", Json()) == wanted) return group;
  throw McpToolException(QStringLiteral("Group \"") + groupId + QStringLiteral("\" not found on device ") + deviceId);
}

void _syncDropdownOptionsOntoGroupMembers(Json& layout, const Json& group) {
  if (!group.is_object() || !_isDropdownGroupChildType(group.value("childType", Json()))) return;
  const Json options = group.value("optionsList", Json());
  if (!options.is_array()) return;
  Json optionTexts = Json::array();
  for (const Json& o : options) optionTexts.push_back(_valueText(o));
  const Json labels = group.value("optionsDisplayLabels", Json());
  Json labelTexts = nullptr;
  if (labels.is_array()) {
    labelTexts = Json::array();
    for (const Json& l : labels) labelTexts.push_back(_valueText(l));
  }
  const Json ids = group.value("componentIds", Json());
  if (!ids.is_array()) return;
  for (const Json& id : ids) {
    if (!id.is_string()) continue;
    const auto found = _findComponentAcrossPages(layout, jsonString(id));
    if (!found || !found->component->is_object()) continue;
    Json& component = *found->component;
    const Json type = component.value("type", Json());
    if (type != "dropdown" && type != "dropdownWithLabel") continue;
    component["options"] = optionTexts;
    if (labelTexts.is_null())
      component.erase("displayLabels");
    else
      component["displayLabels"] = labelTexts;
  }
}

void _rebakeGroupForTool(Json& layout, const Json& group) {
  const Json copy = group;
  const Json ids = copy.value("componentIds", Json());
  if (!ids.is_array()) return;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!ids[i].is_string() || ids[i].get_ref<const std::string&>().empty()) continue;
    if (auto found = _findComponentAcrossPages(layout, jsonString(ids[i])); found && found->component->is_object())
      (*found->component)["groupIndexValues"] = _computeGroupIndexValuesForJson(copy, static_cast<qint64>(i));
  }
}

QString _groupFamilyText(const QString& asset, const char* key) {
  return jsonString(_kx7ToolTexts(asset).at("texts").at(key));
}

}  // namespace brelo::mcp
