#include "feature/mcp/domains/kx7/collection_layout_checks.h"

#include <algorithm>

#include <QHash>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/mcp/domains/kx7/component_validation.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/mcp_kx7_bridge.h"

namespace brelo::mcp {

namespace {

const Json* layoutCheckField(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* layoutCheckList(const Json& object, const char* key) {
  const Json* v = layoutCheckField(object, key);
  return v && v->is_array() ? v : nullptr;
}

bool layoutCheckNonEmptyText(const Json* v) {
  return v && v->is_string() && !v->get_ref<const std::string&>().empty();
}

// The stored writer spells an unset whole-number field as null, so only a
// non-null value is checked.
bool layoutCheckBadInteger(const Json* v) { return v && !v->is_null() && !v->is_number_integer(); }

QString layoutCheckValue(const Json* v) { return v ? _valueText(*v) : QStringLiteral("null"); }
QString layoutCheckKind(const Json* v) { return v ? _kindName(*v) : QStringLiteral("null"); }
// A list key holding something else would store a layout without any of
// those entries, so it is refused rather than read as empty. Null reads as
// absent. True when the key holds a list.
bool layoutCheckListKey(const Json& layout, const char* key, QStringList& issues) {
  const Json* v = layoutCheckField(layout, key);
  if (!v || v->is_null()) return false;
  if (v->is_array()) return true;
  issues << QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\" must be a list (got: ") + _kindName(*v) +
                QLatin1Char(')');
  return false;
}

QString layoutCheckQuoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Entries of a list of id-carrying objects: the shape of each entry, its
// listed text keys, and ids used twice.
// Notes an id met before in the same list; remembers the first place of each.
void layoutCheckFirstOfId(QHash<QString, std::size_t>& seen, const QString& id, std::size_t at, const QString& label,
                          QStringList& issues) {
  if (const auto first = seen.constFind(id); first != seen.constEnd())
    issues << label + QStringLiteral(": duplicate \"id\" (first at #") + QString::number(*first) + QLatin1Char(')');
  else
    seen.insert(id, at);
}

void layoutCheckNamedArray(const Json& layout, const char* key, const QString& singular,
                           std::initializer_list<const char*> textKeys, QStringList& issues) {
  if (!layoutCheckListKey(layout, key, issues)) return;
  const Json* list = layoutCheckList(layout, key);
  QHash<QString, std::size_t> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    const QString position = QStringLiteral("#") + QString::number(i);
    if (!entry.is_object()) {
      issues << singular + QLatin1Char(' ') + position + QStringLiteral(": must be an object");
      continue;
    }
    const Json* id = layoutCheckField(entry, "id");
    const bool hasId = layoutCheckNonEmptyText(id);
    // An entry without a usable id is named by its position, quoted like an id.
    const QString label = singular + QLatin1Char(' ') + layoutCheckQuoted(hasId ? jsonString(*id) : position);
    for (const char* k : textKeys) {
      const Json* v = layoutCheckField(entry, k);
      const bool isId = QLatin1String(k) == QLatin1String("id");
      const bool ok = isId ? layoutCheckNonEmptyText(v) : v && v->is_string();
      if (ok) continue;
      issues << label + QStringLiteral(": \"") + QLatin1String(k) +
                    (isId ? QStringLiteral("\" must be a non-empty string (got: ")
                          : QStringLiteral("\" must be a string (got: ")) +
                    layoutCheckKind(v) + QLatin1Char(')');
    }
    if (hasId) layoutCheckFirstOfId(seen, jsonString(*id), i, label, issues);
  }
}

void layoutCheckPages(const Json& layout, QStringList& issues) {
  if (!layoutCheckListKey(layout, "pages", issues)) return;
  const Json* pages = layoutCheckList(layout, "pages");
  QHash<QString, std::size_t> pageIds;
  QHash<QString, QString> componentPages;
  for (std::size_t i = 0; i < pages->size(); ++i) {
    const Json& page = (*pages)[i];
    if (!page.is_object()) continue;
    const Json* id = layoutCheckField(page, "id");
    if (!layoutCheckNonEmptyText(id)) {
      issues << QStringLiteral("page #") + QString::number(i) + QStringLiteral(": \"id\" must be a non-empty string (got: ") +
                    layoutCheckValue(id) + QLatin1Char(')');
      continue;
    }
    const QString pageId = jsonString(*id);
    const QString pageLabel = QStringLiteral("page ") + layoutCheckQuoted(pageId);
    if (const auto first = pageIds.constFind(pageId); first != pageIds.constEnd())
      issues << pageLabel + QStringLiteral(": duplicate \"id\" (first at page #") + QString::number(*first) +
                    QLatin1Char(')');
    else
      pageIds.insert(pageId, i);
    const Json* name = layoutCheckField(page, "name");
    if (!name || !name->is_string()) issues << pageLabel + QStringLiteral(": \"name\" must be a string");
    const Json* components = layoutCheckList(page, "components");
    if (!components) continue;
    for (const Json& component : *components) {
      if (!component.is_object()) continue;
      const Json* cid = layoutCheckField(component, "id");
      if (!layoutCheckNonEmptyText(cid)) {
        issues << pageLabel + QStringLiteral(": a component is missing its string \"id\"");
        continue;
      }
      const QString componentId = jsonString(*cid);
      const QString componentLabel = pageLabel + QStringLiteral(" component ") + layoutCheckQuoted(componentId);
      const Json* type = layoutCheckField(component, "type");
      if (!type || !type->is_string()) issues << componentLabel + QStringLiteral(": \"type\" must be a string");
      if (const auto first = componentPages.constFind(componentId); first != componentPages.constEnd())
        issues << componentLabel + QStringLiteral(": duplicate \"id\" (first on page ") + layoutCheckQuoted(*first) +
                      QLatin1Char(')');
      else
        componentPages.insert(componentId, pageId);
    }
  }
}

void layoutCheckCommands(const Json& layout, QStringList& issues) {
  if (!layoutCheckListKey(layout, "commands", issues)) return;
  const Json* commands = layoutCheckList(layout, "commands");
  QHash<QString, std::size_t> seen;
  for (std::size_t i = 0; i < commands->size(); ++i) {
    const Json& command = (*commands)[i];
    if (!command.is_object()) continue;
    const Json* id = layoutCheckField(command, "id");
    const bool hasId = layoutCheckNonEmptyText(id);
    const QString label = QStringLiteral("command ") +
                          layoutCheckQuoted(hasId ? jsonString(*id) : QStringLiteral("<missing id>"));
    if (!hasId) issues << label + QStringLiteral(": \"id\" must be a non-empty string");
    const Json* name = layoutCheckField(command, "name");
    if (!name || !name->is_string()) issues << label + QStringLiteral(": \"name\" must be a string");
    const Json* port = layoutCheckField(command, "port");
    if (layoutCheckBadInteger(port))
      issues << label + QStringLiteral(": \"port\" must be an integer (got: ") + layoutCheckValue(port) +
                    QStringLiteral(") — send 80, not 80.0");
    else if (const auto refusal = port ? kx7::commandPortRefusal(label, *port) : std::nullopt)
      issues << *refusal;
    if (hasId) layoutCheckFirstOfId(seen, jsonString(*id), i, label, issues);
  }
}

// A group's "port" overrides the port of the commands it fires.
void layoutCheckGroupPorts(const Json& layout, QStringList& issues) {
  const Json* groups = layoutCheckList(layout, "buttonGroups");
  if (!groups) return;
  for (std::size_t i = 0; i < groups->size(); ++i) {
    const Json* port = layoutCheckField((*groups)[i], "port");
    if (!port) continue;
    const Json* id = layoutCheckField((*groups)[i], "id");
    const QString label = QStringLiteral("buttonGroup ") +
                          (layoutCheckNonEmptyText(id) ? layoutCheckQuoted(jsonString(*id))
                                                       : QStringLiteral("#") + QString::number(i));
    if (const auto refusal = kx7::commandPortRefusal(label, *port)) issues << *refusal;
  }
}

void layoutCheckIndexMappings(const Json& layout, QStringList& issues) {
  const Json* groups = layoutCheckList(layout, "buttonGroups");
  if (!groups) return;
  for (std::size_t i = 0; i < groups->size(); ++i) {
    const Json* mappings = layoutCheckList((*groups)[i], "indexMappings");
    if (!mappings) continue;
    for (std::size_t j = 0; j < mappings->size(); ++j) {
      const QString where = QStringLiteral("buttonGroup #") + QString::number(i) + QStringLiteral(" indexMapping #") +
                            QString::number(j);
      const Json& mapping = (*mappings)[j];
      if (!mapping.is_object()) {
        issues << where + QStringLiteral(": must be an object");
        continue;
      }
      const Json* value = layoutCheckField(mapping, "indexValue");
      if (layoutCheckBadInteger(value))
        issues << where + QStringLiteral(": \"indexValue\" must be an integer (got: ") + layoutCheckValue(value) +
                      QLatin1Char(')');
    }
  }
}

void layoutCheckMacroSteps(const Json& layout, QStringList& issues) {
  const Json* macros = layoutCheckList(layout, "macros");
  if (!macros) return;
  for (std::size_t i = 0; i < macros->size(); ++i) {
    const Json* steps = layoutCheckList((*macros)[i], "steps");
    if (!steps) continue;
    for (std::size_t j = 0; j < steps->size(); ++j) {
      const Json& step = (*steps)[j];
      if (!step.is_object()) continue;
      for (const char* key : {"delayMs", "loopCount", "intervalSeconds"}) {
        const Json* v = layoutCheckField(step, key);
        if (!layoutCheckBadInteger(v)) continue;
        issues << QStringLiteral("macro #") + QString::number(i) + QStringLiteral(" step #") + QString::number(j) +
                      QStringLiteral(": \"") + QLatin1String(key) + QStringLiteral("\" must be an integer (got: ") +
                      layoutCheckValue(v) + QLatin1Char(')');
      }
    }
  }
}

void layoutCheckCommandOrder(const Json& layout, QStringList& issues) {
  if (!layoutCheckListKey(layout, "commandOrder", issues)) return;
  const Json* order = layoutCheckList(layout, "commandOrder");
  for (std::size_t i = 0; i < order->size(); ++i) {
    const Json& entry = (*order)[i];
    if (entry.is_string()) continue;
    issues << QStringLiteral("commandOrder #") + QString::number(i) +
                  QStringLiteral(": must be a string command id (got: ") + _kindName(entry) + QLatin1Char(')');
  }
}

}  // namespace

bool _normalizeMetadataDesignTarget(Json& layout) {
  const Json* metadata = layoutCheckField(layout, "metadata");
  if (!metadata || !metadata->is_object()) return false;
  const Json* target = layoutCheckField(*metadata, "designTarget");
  std::optional<QString> targetId;
  if (layoutCheckNonEmptyText(target)) {
    targetId = jsonString(*target);
  } else if (target && target->is_object()) {
    const Json* id = layoutCheckField(*target, "id");
    const Json* width = layoutCheckField(*target, "width");
    const Json* height = layoutCheckField(*target, "height");
    const bool sized = width && !width->is_null() && height && !height->is_null();
    if (layoutCheckNonEmptyText(id) && !sized) targetId = jsonString(*id);
  }
  if (!targetId) return false;
  _setDesignTargetMetadata(layout, *targetId);
  return true;
}

Json _bakeMissingGroupIndexValues(Json& layout) {
  Json baked = Json::array();
  if (!layout.is_object()) return baked;
  const auto groupsIt = layout.find("buttonGroups");
  if (groupsIt == layout.end() || !groupsIt->is_array()) return baked;

  // First holder of each component id, pages and components in order; pages
  // without a text id hold nothing the groups can name.
  QHash<QString, Json*> holders;
  if (auto pagesIt = layout.find("pages"); pagesIt != layout.end() && pagesIt->is_array())
    for (Json& page : *pagesIt) {
      if (!page.is_object() || !layoutCheckField(page, "id") || !layoutCheckField(page, "id")->is_string()) continue;
      auto componentsIt = page.find("components");
      if (componentsIt == page.end() || !componentsIt->is_array()) continue;
      for (Json& component : *componentsIt) {
        const Json* id = layoutCheckField(component, "id");
        if (!id || !id->is_string()) continue;
        const QString key = jsonString(*id);
        if (!holders.contains(key)) holders.insert(key, &component);
      }
    }

  for (const Json& groupEntry : *groupsIt) {
    const Json* members = layoutCheckList(groupEntry, "componentIds");
    if (!members || members->empty()) continue;
    const Json group = groupEntry;
    qint64 position = 0;
    qint64 count = 0;
    for (const Json& member : *layoutCheckList(group, "componentIds")) {
      if (!member.is_string()) continue;
      const qint64 j = position++;
      Json* component = holders.value(jsonString(member), nullptr);
      if (!component || !_bakedIndexValuesOf(*component).is_null()) continue;
      (*component)["groupIndexValues"] = _computeGroupIndexValuesForJson(group, j);
      ++count;
    }
    if (count == 0) continue;
    const Json* id = layoutCheckField(group, "id");
    baked.push_back(Json{{"groupId", id ? *id : Json()}, {"count", count}});
  }
  return baked;
}

std::optional<std::pair<QString, QString>> _unknownCommandFolderRef(const Json& layout) {
  QSet<QString> folders;
  if (const Json* list = layoutCheckList(layout, "commandFolders"))
    for (const Json& folder : *list)
      if (const Json* id = layoutCheckField(folder, "id"); id && id->is_string()) folders.insert(jsonString(*id));
  const Json* commands = layoutCheckList(layout, "commands");
  if (!commands) return std::nullopt;
  for (const Json& command : *commands) {
    const Json* folderId = layoutCheckField(command, "folderId");
    if (!layoutCheckNonEmptyText(folderId) || folders.contains(jsonString(*folderId))) continue;
    return std::make_pair(layoutCheckValue(layoutCheckField(command, "id")), jsonString(*folderId));
  }
  return std::nullopt;
}

QStringList _layoutStructuralIssues(const Json& layout) {
  QStringList issues;
  layoutCheckPages(layout, issues);
  layoutCheckCommands(layout, issues);
  layoutCheckNamedArray(layout, "buttonGroups", QStringLiteral("buttonGroup"), {"id", "name", "commandTemplate"}, issues);
  layoutCheckGroupPorts(layout, issues);
  layoutCheckIndexMappings(layout, issues);
  layoutCheckNamedArray(layout, "variables", QStringLiteral("variable"), {"id", "name", "type"}, issues);
  layoutCheckNamedArray(layout, "macros", QStringLiteral("macro"), {"id", "name"}, issues);
  layoutCheckMacroSteps(layout, issues);
  layoutCheckNamedArray(layout, "commandFolders", QStringLiteral("commandFolder"), {"id", "name"}, issues);
  layoutCheckCommandOrder(layout, issues);
  return issues;
}

QString _structuralRefusalMessage(const QStringList& issues) {
  QString message = QStringLiteral("save_layout: layout rejected — ") + issues.mid(0, kStructuralIssuesShown).join(QStringLiteral("; "));
  if (issues.size() > kStructuralIssuesShown)
    message += QStringLiteral(" (+") + QString::number(issues.size() - kStructuralIssuesShown) + QStringLiteral(" more)");
  return message;
}

QCoro::Task<Json> _scanBrokenControls(Json layout, Kx7McpBridge& bridge) {
  Json reports = Json::array();
  const Json* pages = layoutCheckList(layout, "pages");
  if (!pages) co_return reports;
  for (const Json& page : *pages) {
    if (!page.is_object()) continue;
    const Json* pid = layoutCheckField(page, "id");
    const std::optional<QString> pageId =
        pid && pid->is_string() ? std::optional<QString>(jsonString(*pid)) : std::nullopt;
    const Json* components = layoutCheckList(page, "components");
    if (!components) continue;
    for (const Json& component : *components) {
      if (!component.is_object()) continue;
      const Json* type = layoutCheckField(component, "type");
      if (type && layoutCheckValue(type) == QLatin1String("placeholder")) {
        reports.push_back(_brokenControlReport(component, QLatin1String(kBrokenExistingPlaceholder), pageId));
        continue;
      }
      std::optional<QString> error = _validateComponentJson(component);
      if (!error) {
        const Json copy = component;
        error = co_await bridge.validateComponent(copy);
      }
      if (error) reports.push_back(_brokenControlReport(component, QLatin1String(kBrokenWouldBecomeBroken), pageId, error));
    }
  }
  co_return reports;
}

int _syncAllPagesCanvas(Json& layout, const Json& height, const Json& width) {
  if (!layout.is_object()) return 0;
  const auto it = layout.find("pages");
  if (it == layout.end() || !it->is_array()) return 0;
  Json pages = Json::array();
  int count = 0;
  for (const Json& page : *it) {
    if (!page.is_object()) {
      pages.push_back(page);
      continue;
    }
    Json copy = page;
    copy["canvasWidth"] = width;
    copy["canvasHeight"] = height;
    pages.push_back(std::move(copy));
    ++count;
  }
  layout["pages"] = std::move(pages);
  return count;
}

QStringList _dangling(const Json& layout, const QString& key, const QSet<QString>& referenced) {
  std::vector<std::string> ids;
  for (const QString& id : _stringFieldSet(layout, key))
    if (!referenced.contains(id)) ids.push_back(id.toStdString());
  std::sort(ids.begin(), ids.end());
  QStringList out;
  for (const std::string& id : ids) out << QString::fromStdString(id);
  return out;
}

}  // namespace brelo::mcp
