#include "feature/mcp/domains/kx7/collection_save_diff.h"

#include <algorithm>

#include "common/json.h"

namespace brelo::mcp {

namespace {

const Json* saveDiffField(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* saveDiffList(const Json& object, const char* key) {
  const Json* v = saveDiffField(object, key);
  return v && v->is_array() ? v : nullptr;
}

std::size_t saveDiffListLength(const Json& object, const char* key) {
  const Json* v = saveDiffList(object, key);
  return v ? v->size() : 0;
}

void saveDiffIndexEntry(LayoutIdIndex& index, const Json& entry) {
  if (!entry.is_object()) return;
  const Json* id = saveDiffField(entry, "id");
  if (!id || !id->is_string() || id->get_ref<const std::string&>().empty()) return;
  const QString key = jsonString(*id);
  if (!index.byId.contains(key)) index.order.push_back(key);
  index.byId.insert(key, &entry);
}

LayoutIdIndex saveDiffIndexList(const Json& layout, const char* key) {
  LayoutIdIndex index;
  if (const Json* list = saveDiffList(layout, key))
    for (const Json& entry : *list) saveDiffIndexEntry(index, entry);
  return index;
}

// Plain code-point order (UTF-8 bytes compare in that order).
void saveDiffSortIds(std::vector<QString>& ids) {
  std::sort(ids.begin(), ids.end(),
            [](const QString& a, const QString& b) { return a.toStdString() < b.toStdString(); });
}

Json saveDiffIdList(std::vector<QString> ids) {
  saveDiffSortIds(ids);
  Json out = Json::array();
  for (const QString& id : ids) out.push_back(id);
  return out;
}

// Ids of `from` that `other` lacks, sorted.
Json saveDiffOnlyIn(const LayoutIdIndex& from, const LayoutIdIndex& other) {
  std::vector<QString> ids;
  for (const QString& id : from.order)
    if (!other.contains(id)) ids.push_back(id);
  return saveDiffIdList(std::move(ids));
}

// Texts as they are, anything else as its JSON text: 1 and "1" read alike.
QString saveDiffTextForm(const Json& value) {
  if (value.is_string()) return jsonString(value);
  return QString::fromStdString(value.dump());
}

bool saveDiffNonEmptyObject(const Json* v) { return v && v->is_object() && !v->empty(); }

// A null binding loses the variable just as an absent or empty one does.
bool saveDiffNoVariableId(const Json* v) {
  return !v || v->is_null() || (v->is_string() && v->get_ref<const std::string&>().empty());
}

bool saveDiffNonEmptyText(const Json* v) {
  return v && v->is_string() && !v->get_ref<const std::string&>().empty();
}

bool saveDiffSameValue(const Json* a, const Json* b) {
  if (!a || !b) return !a && !b;
  return saveDiffTextForm(*a) == saveDiffTextForm(*b);
}

bool saveDiffSameType(const Json* a, const Json* b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace

LayoutIdIndex _indexComponentsById(const Json& layout) {
  LayoutIdIndex index;
  if (const Json* pages = saveDiffList(layout, "pages"))
    for (const Json& page : *pages) {
      if (!page.is_object()) continue;
      if (const Json* components = saveDiffList(page, "components"))
        for (const Json& component : *components) saveDiffIndexEntry(index, component);
    }
  return index;
}

LayoutIdIndex _indexVariablesMap(const Json& layout) { return saveDiffIndexList(layout, "variables"); }

LayoutIdIndex _indexCommandsById(const Json& layout) { return saveDiffIndexList(layout, "commands"); }

Json _droppedKitCommands(const Json& current, const Json& incoming) {
  const LayoutIdIndex before = _indexCommandsById(current);
  const LayoutIdIndex after = _indexCommandsById(incoming);
  std::vector<QString> ids;
  for (const QString& id : before.order) {
    if (after.contains(id)) continue;
    if (saveDiffNonEmptyText(saveDiffField(*before.byId.value(id), "layoutKitId"))) ids.push_back(id);
  }
  saveDiffSortIds(ids);
  Json out = Json::array();
  for (const QString& id : ids) {
    const Json& command = *before.byId.value(id);
    const Json* name = saveDiffField(command, "name");
    const Json* templateId = saveDiffField(command, "layoutKitTemplateId");
    Json entry = Json::object();
    entry["id"] = id;
    entry["name"] = name && !name->is_null() ? saveDiffTextForm(*name) : id;
    entry["layoutKitId"] = *saveDiffField(command, "layoutKitId");
    if (templateId && !templateId->is_null()) entry["layoutKitTemplateId"] = saveDiffTextForm(*templateId);
    out.push_back(std::move(entry));
  }
  return out;
}

Json _layoutSaveDiff(const Json& current, const Json& incoming) {
  const LayoutIdIndex componentsBefore = _indexComponentsById(current);
  const LayoutIdIndex componentsAfter = _indexComponentsById(incoming);
  const LayoutIdIndex variablesBefore = _indexVariablesMap(current);
  const LayoutIdIndex variablesAfter = _indexVariablesMap(incoming);
  const LayoutIdIndex commandsBefore = _indexCommandsById(current);
  const LayoutIdIndex commandsAfter = _indexCommandsById(incoming);

  Json counts = Json::object();
  counts["pagesBefore"] = saveDiffListLength(current, "pages");
  counts["pagesAfter"] = saveDiffListLength(incoming, "pages");
  counts["componentsBefore"] = componentsBefore.order.size();
  counts["componentsAfter"] = componentsAfter.order.size();
  counts["groupsBefore"] = saveDiffListLength(current, "buttonGroups");
  counts["groupsAfter"] = saveDiffListLength(incoming, "buttonGroups");
  counts["variablesBefore"] = variablesBefore.order.size();
  counts["variablesAfter"] = variablesAfter.order.size();
  counts["commandsBefore"] = commandsBefore.order.size();
  counts["commandsAfter"] = commandsAfter.order.size();

  Json lostMappings = Json::array();
  Json lostVariable = Json::array();
  for (const QString& id : componentsBefore.order) {
    if (!componentsAfter.contains(id)) continue;
    const Json& before = *componentsBefore.byId.value(id);
    const Json& after = *componentsAfter.byId.value(id);
    if (saveDiffNonEmptyObject(saveDiffField(before, "customValueMappings")) &&
        !saveDiffNonEmptyObject(saveDiffField(after, "customValueMappings")))
      lostMappings.push_back(id);
    if (saveDiffNonEmptyText(saveDiffField(before, "variableId")) &&
        saveDiffNoVariableId(saveDiffField(after, "variableId")))
      lostVariable.push_back(id);
  }

  Json changedVariables = Json::array();
  for (const QString& id : variablesBefore.order) {
    if (!variablesAfter.contains(id)) continue;
    const Json& before = *variablesBefore.byId.value(id);
    const Json& after = *variablesAfter.byId.value(id);
    if (!saveDiffSameValue(saveDiffField(before, "value"), saveDiffField(after, "value")) ||
        !saveDiffSameType(saveDiffField(before, "type"), saveDiffField(after, "type")))
      changedVariables.push_back(id);
  }

  const Json dropped = _droppedKitCommands(current, incoming);
  Json droppedIds = Json::array();
  for (const Json& d : dropped) droppedIds.push_back(d.at("id"));

  Json diff = Json::object();
  diff["counts"] = std::move(counts);
  diff["componentsAdded"] = saveDiffOnlyIn(componentsAfter, componentsBefore);
  diff["componentsRemoved"] = saveDiffOnlyIn(componentsBefore, componentsAfter);
  diff["lostCustomValueMappings"] = std::move(lostMappings);
  diff["lostVariableId"] = std::move(lostVariable);
  diff["variablesAdded"] = saveDiffOnlyIn(variablesAfter, variablesBefore);
  diff["variablesRemoved"] = saveDiffOnlyIn(variablesBefore, variablesAfter);
  diff["variablesValueOrTypeChanged"] = std::move(changedVariables);
  diff["commandsAdded"] = saveDiffOnlyIn(commandsAfter, commandsBefore);
  diff["commandsRemoved"] = saveDiffOnlyIn(commandsBefore, commandsAfter);
  diff["kitCommandsRemoved"] = std::move(droppedIds);
  if (!dropped.empty()) diff["kitCommandsRemovedDetail"] = dropped;
  return diff;
}

}  // namespace brelo::mcp
