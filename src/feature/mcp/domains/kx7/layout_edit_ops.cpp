#include "feature/mcp/domains/kx7/layout_edit_ops.h"

#include <algorithm>
#include <stdexcept>

#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/design/design_review_observation.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {

namespace layout_edit_ops_detail {

constexpr const char* kEditOpsDanglingNote =
    "These entries still exist but nothing references them any more — reuse them or delete them (delete_command, "
    "delete_macro, delete_variable) to finish the cleanup.";

std::string editOpsUtf8(const QString& text) { return text.toStdString(); }

// An id in text form: texts as they are, numbers and other scalars as the
// tool messages print them; none for null or a missing value.
std::optional<QString> editOpsIdText(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return jsonString(*value);
  return _valueText(*value);
}

const Json* editOpsMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

QStringList editOpsSorted(QStringList list) {
  std::sort(list.begin(), list.end());
  return list;
}

QStringList editOpsSorted(const QSet<QString>& set) { return editOpsSorted(QStringList(set.begin(), set.end())); }

// Ids referenced before and not after that still name an entry of the list.
QStringList editOpsDanglingIds(const QSet<QString>& before, const QSet<QString>& after, const QSet<QString>& defined) {
  QSet<QString> out;
  for (const QString& id : before)
    if (!after.contains(id) && defined.contains(id)) out.insert(id);
  return editOpsSorted(out);
}

bool editOpsIsMergedPatchKey(const std::string& key) { return key == "customValueMappings" || key == "style"; }

// Review rules whose fixes move or resize components; they are applied only
// on request and only with a patch that changes something.
bool editOpsIsGeometryRule(const QString& rule) {
  return rule == QLatin1String("textMayClip") || rule == QLatin1String("componentOverlap") ||
         rule == QLatin1String("interactiveCollision") || rule == QLatin1String("canvasOverflow");
}

bool editOpsIsMissingReferenceRule(const QString& rule) {
  return rule == QLatin1String("missingCommand") || rule == QLatin1String("missingMacro") ||
         rule == QLatin1String("missingVariable");
}

Json editOpsPlanHead(const char* action, const kx7::DesignReviewObservation& observation) {
  Json plan = Json::object();
  plan["action"] = action;
  plan["rule"] = editOpsUtf8(observation.rule());
  return plan;
}

// A "patch_component" plan from the finding's patch example, or none.
std::optional<Json> editOpsPatchExamplePlan(const kx7::DesignReviewObservation& observation, bool requireNonEmpty) {
  const Json* fix = observation.fix();
  const Json* example = fix ? editOpsMember(*fix, "patchExample") : nullptr;
  if (!example || !example->is_object()) return std::nullopt;
  std::optional<QString> componentId = editOpsIdText(editOpsMember(*example, "component_id"));
  if (!componentId) componentId = observation.componentId();
  const Json* patch = editOpsMember(*example, "patch");
  if (!componentId || !patch || !patch->is_object()) return std::nullopt;
  if (requireNonEmpty && patch->empty()) return std::nullopt;
  Json plan = editOpsPlanHead("patch_component", observation);
  plan["component_id"] = editOpsUtf8(*componentId);
  plan["page_id"] = observation.pageId() ? Json(editOpsUtf8(*observation.pageId())) : Json(nullptr);
  plan["patch"] = *patch;
  plan["reason"] = editOpsUtf8(observation.message());
  return plan;
}

void editOpsPatchComponent(Json& layout, const Json& plan) {
  const std::optional<QString> componentId = editOpsIdText(editOpsMember(plan, "component_id"));
  const Json* patch = editOpsMember(plan, "patch");
  if (!componentId || !patch || !patch->is_object()) return;
  const std::optional<QString> pageId = editOpsIdText(editOpsMember(plan, "page_id"));
  Json* page = nullptr;
  Json* component = nullptr;
  if (pageId && !pageId->isEmpty()) {
    page = _findPage(layout, *pageId);
    component = page ? _findComponent(*page, *componentId) : nullptr;
  } else if (auto found = _findComponentAcrossPages(layout, *componentId)) {
    page = _findPage(layout, found->pageId);
    component = page ? _findComponent(*page, *componentId) : nullptr;
  }
  if (!page || !component) return;

  Json work = *patch;
  work.erase("type");
  work.erase("id");
  if (work.empty()) return;
  const std::optional<QString> type = editOpsIdText(editOpsMember(*component, "type"));
  QStringList keys;
  for (auto it = work.begin(); it != work.end(); ++it) keys << QString::fromStdString(it.key());
  _prepareComponentFields(work, type, keys);
  if (work.empty()) return;

  Json patched = *component;
  _applyComponentPatch(patched, work);
  patched["id"] = editOpsUtf8(*componentId);
  if (type) patched["type"] = editOpsUtf8(*type);
  _stripKnownComponentFootguns(patched);
  _replaceComponent(*page, *componentId, patched);
}

void editOpsPruneGroupMembers(Json& layout, const Json& plan) {
  const std::optional<QString> groupId = editOpsIdText(editOpsMember(plan, "group_id"));
  const Json* remove = editOpsMember(plan, "remove_component_ids");
  if (!groupId || !remove || !remove->is_array()) return;
  Json* group = _findGroupById(layout, *groupId);
  if (!group) return;
  const QStringList removeList = _parseStringListLoose(*remove);
  const QSet<QString> drop(removeList.begin(), removeList.end());
  auto ids = group->find("componentIds");
  if (ids != group->end() && ids->is_array()) {
    Json kept = Json::array();
    for (const Json& m : *ids) {
      const std::optional<QString> text = editOpsIdText(&m);
      if (!text || !drop.contains(*text)) kept.push_back(m);
    }
    *ids = std::move(kept);
  }
  const Json groupCopy = *group;
  _rebakeGroupMemberIndexes(layout, groupCopy);
  // The group may be the one left empty; `group` is not used past this point.
  _dropEmptyButtonGroups(layout);
}

void editOpsPatchGroup(Json& layout, const Json& plan) {
  const std::optional<QString> groupId = editOpsIdText(editOpsMember(plan, "group_id"));
  const Json* patch = editOpsMember(plan, "patch");
  if (!groupId || !patch || !patch->is_object()) return;
  Json* group = _findGroupById(layout, *groupId);
  if (!group) return;
  for (auto it = patch->begin(); it != patch->end(); ++it) {
    if (it->is_null())
      group->erase(it.key());
    else
      (*group)[it.key()] = it.value();
  }
}

}  // namespace layout_edit_ops_detail

// --- patches ---

void _applyComponentPatch(Json& component, const Json& patch) {
  if (!component.is_object() || !patch.is_object()) return;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (value.is_null()) {
      component.erase(key);
      continue;
    }
    if (!layout_edit_ops_detail::editOpsIsMergedPatchKey(key)) {
      component[key] = value;
      continue;
    }
    if (!value.is_object())
      throw McpToolException(QStringLiteral("Component patch \"") + QString::fromStdString(key) +
                             QStringLiteral("\" must be an object or null (got: ") + _kindName(value) + ')');
    auto current = component.find(key);
    if (current == component.end() || !current->is_object()) {
      component[key] = Json::object();
      current = component.find(key);
    }
    for (auto m = value.begin(); m != value.end(); ++m) (*current)[m.key()] = m.value();
  }
}

void _replaceComponent(Json& page, const QString& componentId, const Json& newComponent) {
  if (!page.is_object()) return;
  auto components = page.find("components");
  if (components == page.end() || !components->is_array()) return;
  const std::string wanted = componentId.toStdString();
  for (Json& c : *components) {
    if (!c.is_object()) continue;
    const auto id = c.find("id");
    if (id != c.end() && id->is_string() && id->get_ref<const std::string&>() == wanted) {
      // A copy first: newComponent may be `c` itself or live inside it.
      Json replacement = newComponent;
      c = std::move(replacement);
      return;
    }
  }
}

// --- removal ---

RemovalResolution _resolveComponentsForRemoval(Json& layout, const QStringList& componentIds,
                                               const std::optional<QString>& pageId) {
  RemovalResolution out;
  QSet<QString> seen;
  const bool filtered = pageId && !pageId->isEmpty();
  Json* filterPage = filtered ? _findPage(layout, *pageId) : nullptr;
  for (const QString& id : componentIds) {
    if (id.isEmpty() || seen.contains(id)) continue;
    seen.insert(id);
    if (filtered) {
      if (filterPage && _findComponent(*filterPage, id)) {
        out.targets.push_back({id, *pageId});
        continue;
      }
    } else if (auto found = _findComponentAcrossPages(layout, id)) {
      out.targets.push_back({id, found->pageId});
      continue;
    }
    out.missing << id;
  }
  return out;
}

Json _purgeResolvedComponents(Json& layout, const std::vector<RemovalTarget>& targets) {
  using namespace layout_edit_ops_detail;  // names prefixed editOps
  const LayoutReferences before = _layoutReferences(layout);

  // Target ids by page, pages in the order of their first target.
  QStringList pageOrder;
  QHash<QString, QSet<QString>> idsByPage;
  for (const RemovalTarget& t : targets) {
    if (!idsByPage.contains(t.pageId)) pageOrder << t.pageId;
    idsByPage[t.pageId].insert(t.componentId);
  }

  Json removed = Json::array();
  for (const QString& pageId : pageOrder) {
    Json* page = _findPage(layout, pageId);
    if (!page) continue;
    const QSet<QString>& ids = idsByPage[pageId];
    const Json* components = editOpsMember(*page, "components");
    Json kept = Json::array();
    if (components && components->is_array()) {
      for (const Json& c : *components) {
        const std::optional<QString> id = c.is_object() ? editOpsIdText(editOpsMember(c, "id")) : std::nullopt;
        if (!id || !ids.contains(*id)) {
          kept.push_back(c);
          continue;
        }
        Json entry = Json::object();
        entry["page_id"] = editOpsUtf8(pageId);
        entry["component_id"] = c.at("id");
        if (const Json* type = editOpsMember(c, "type"); type && !type->is_null()) entry["type"] = *type;
        removed.push_back(std::move(entry));
      }
    }
    (*page)["components"] = std::move(kept);
  }

  QStringList leftComponentIds;
  QStringList removedVariableIds;
  for (const RemovalTarget& t : targets) {
    if (_removeComponentFromAnyGroup(layout, t.componentId)) leftComponentIds << t.componentId;
    removedVariableIds << _dropUnreferencedComponentVariables(layout, t.componentId);
  }
  const QStringList removedEmptyGroupIds = _dropEmptyButtonGroups(layout);

  const LayoutReferences after = _layoutReferences(layout);
  Json dangling = Json::object();
  const struct {
    const char* key;
    const QSet<QString>& before;
    const QSet<QString>& after;
  } kinds[] = {{"commands", before.commands, after.commands},
               {"macros", before.macros, after.macros},
               {"variables", before.variables, after.variables}};
  for (const auto& kind : kinds) {
    const QStringList ids =
        editOpsDanglingIds(kind.before, kind.after, _stringFieldSet(layout, QString::fromLatin1(kind.key)));
    if (!ids.isEmpty()) dangling[kind.key] = ids;
  }

  Json report = Json::object();
  report["removed"] = std::move(removed);
  report["leftComponentIds"] = leftComponentIds;
  report["removedVariableIds"] = editOpsSorted(removedVariableIds);
  if (!removedEmptyGroupIds.isEmpty()) report["removedEmptyGroupIds"] = removedEmptyGroupIds;
  const bool anyDangling = !dangling.empty();
  report["danglingReferences"] = std::move(dangling);
  if (anyDangling) report["note"] = kEditOpsDanglingNote;
  return report;
}

QStringList _dropEmptyButtonGroups(Json& layout) {
  using namespace layout_edit_ops_detail;  // names prefixed editOps
  if (!layout.is_object()) return {};
  auto groups = layout.find("buttonGroups");
  if (groups == layout.end() || !groups->is_array()) return {};
  QStringList dropped;
  Json kept = Json::array();
  for (const Json& g : *groups) {
    const Json* ids = editOpsMember(g, "componentIds");
    if (g.is_object() && ids && ids->is_array() && ids->empty()) {
      const std::optional<QString> id = editOpsIdText(editOpsMember(g, "id"));
      if (id && !id->isEmpty()) dropped << *id;
      continue;
    }
    kept.push_back(g);
  }
  // A memberless group without an id goes only along with one that has an id.
  if (!dropped.isEmpty()) *groups = std::move(kept);
  return editOpsSorted(dropped);
}

QStringList _dropUnreferencedComponentVariables(Json& layout, const QString& componentId) {
  using namespace layout_edit_ops_detail;  // names prefixed editOps
  if (!layout.is_object()) return {};
  auto variables = layout.find("variables");
  if (variables == layout.end() || !variables->is_array()) return {};
  const QSet<QString> referenced = _layoutReferences(layout).variables;
  QStringList dropped;
  Json kept = Json::array();
  for (const Json& v : *variables) {
    const Json* owner = editOpsMember(v, "componentId");
    const Json* id = editOpsMember(v, "id");
    if (owner && owner->is_string() && jsonString(*owner) == componentId && id && id->is_string() &&
        !id->get_ref<const std::string&>().empty() && !referenced.contains(jsonString(*id))) {
      dropped << jsonString(*id);
      continue;
    }
    kept.push_back(v);
  }
  if (!dropped.isEmpty()) *variables = std::move(kept);
  return dropped;
}

// --- review fixes ---

std::optional<Json> _planReviewFix(const kx7::DesignReviewObservation& observation) {
  using namespace layout_edit_ops_detail;  // names prefixed editOps
  const QString& rule = observation.rule();
  const Json* fix = observation.fix();

  if (rule == QLatin1String("brokenControl")) {
    if (!observation.componentId() || !observation.pageId()) return std::nullopt;
    Json plan = editOpsPlanHead("remove_component", observation);
    plan["page_id"] = editOpsUtf8(*observation.pageId());
    plan["component_id"] = editOpsUtf8(*observation.componentId());
    plan["reason"] = editOpsUtf8(observation.message());
    return plan;
  }
  if (editOpsIsMissingReferenceRule(rule)) return editOpsPatchExamplePlan(observation, /*requireNonEmpty=*/false);
  if (editOpsIsGeometryRule(rule)) return editOpsPatchExamplePlan(observation, /*requireNonEmpty=*/true);
  if (rule == QLatin1String("orphanGroupMembership")) {
    if (!observation.componentId()) return std::nullopt;
    Json plan = editOpsPlanHead("patch_component", observation);
    plan["component_id"] = editOpsUtf8(*observation.componentId());
    plan["page_id"] = observation.pageId() ? Json(editOpsUtf8(*observation.pageId())) : Json(nullptr);
    plan["patch"] = Json{{"groupIndexValues", nullptr}};
    plan["reason"] = editOpsUtf8(observation.message());
    return plan;
  }
  if (rule == QLatin1String("buttonGroupStaleComponentIds")) {
    const std::optional<QString> groupId = fix ? editOpsIdText(editOpsMember(*fix, "groupId")) : std::nullopt;
    const Json* missing = fix ? editOpsMember(*fix, "missingComponentIds") : nullptr;
    if (!groupId || !missing || !missing->is_array() || missing->empty()) return std::nullopt;
    Json plan = editOpsPlanHead("prune_group_members", observation);
    plan["group_id"] = editOpsUtf8(*groupId);
    plan["remove_component_ids"] = _parseStringListLoose(*missing);
    plan["reason"] = editOpsUtf8(observation.message());
    return plan;
  }
  if (rule == QLatin1String("buttonGroupMissingSharedCommand")) {
    const std::optional<QString> groupId = fix ? editOpsIdText(editOpsMember(*fix, "groupId")) : std::nullopt;
    if (!groupId) return std::nullopt;
    Json plan = editOpsPlanHead("patch_group", observation);
    plan["group_id"] = editOpsUtf8(*groupId);
    plan["patch"] = Json{{"sharedCommandId", nullptr}};
    plan["reason"] = editOpsUtf8(observation.message());
    return plan;
  }
  return std::nullopt;
}

void _executeReviewFix(Json& layout, const Json& plan) {
  using namespace layout_edit_ops_detail;  // names prefixed editOps
  const std::optional<QString> action = editOpsIdText(editOpsMember(plan, "action"));
  if (!action) return;
  if (*action == QLatin1String("remove_component")) {
    const std::optional<QString> pageId = editOpsIdText(editOpsMember(plan, "page_id"));
    const std::optional<QString> componentId = editOpsIdText(editOpsMember(plan, "component_id"));
    if (!pageId || !componentId) return;
    Json* page = _findPage(layout, *pageId);
    if (!page || !_findComponent(*page, *componentId)) return;
    _purgeResolvedComponents(layout, {RemovalTarget{*componentId, *pageId}});
  } else if (*action == QLatin1String("patch_component")) {
    editOpsPatchComponent(layout, plan);
  } else if (*action == QLatin1String("prune_group_members")) {
    editOpsPruneGroupMembers(layout, plan);
  } else if (*action == QLatin1String("patch_group")) {
    editOpsPatchGroup(layout, plan);
  }
}

}  // namespace brelo::mcp
