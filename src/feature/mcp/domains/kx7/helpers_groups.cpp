#include "feature/mcp/domains/kx7/helpers_groups.h"

#include <cmath>
#include <set>

#include "common/json.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/variables/variable_option_matching.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/mcp_arguments.h"

namespace brelo::mcp {

namespace {

constexpr const char* kHgVariables = "variables";
constexpr const char* kHgComponentIds = "componentIds";
constexpr const char* kHgIndexMappings = "indexMappings";
constexpr const char* kHgGroupIndexValues = "groupIndexValues";

const QStringList& hgVariableCapableTypes() {
  static const QStringList types{"button", "dropdown",     "dropdownWithLabel", "radioGroup", "toggleButton",
                                 "toggleGroup", "text", "slider",           "rtsp"};
  return types;
}

const Json* hgField(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

bool hgPresent(const Json& map, const char* key) {
  const Json* v = hgField(map, key);
  return v && !v->is_null();
}

// A text member; a value that is present but not text is a caller's fault the
// server reports as an unexpected error.
std::optional<QString> hgText(const Json& map, const char* key) {
  const Json* v = hgField(map, key);
  if (!v || v->is_null()) return std::nullopt;
  return QString::fromStdString(v->get<std::string>());
}

// A text member or none, without failing on other kinds.
std::optional<QString> hgTextOrNone(const Json& map, const char* key) {
  const Json* v = hgField(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return QString::fromStdString(v->get<std::string>());
}

QString hgNonEmptyText(const Json& map, const char* key) { return hgTextOrNone(map, key).value_or(QString()); }

QStringList hgTextsOf(const Json* list) {
  QStringList out;
  if (!list || !list->is_array()) return out;
  for (const Json& e : *list) out << _valueText(e);
  return out;
}

bool hgIsWholeNumber(const Json& v) { return v.is_number_float() && mcpWholeNumber(v).has_value(); }

// Numbers cut to integers; none for any other kind.
std::optional<qint64> hgCutToInt(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<qint64>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return _truncateReal(d);
  }
  return std::nullopt;
}

QString hgListText(const QStringList& items) { return QStringLiteral("[") + items.join(QStringLiteral(", ")) + "]"; }

Json& hgVariablesList(Json& layout) {
  Json& vars = layout[kHgVariables];
  if (!vars.is_array()) vars = Json::array();
  return vars;
}

// The operation names the layout reader accepts, matched without regard to
// case so that a client's "listlookup" is stored as the reader's "listLookup".
QString hgReaderOperationName(const QString& lowered) {
  using kx7::IndexOperationType;
  for (IndexOperationType t : {IndexOperationType::direct, IndexOperationType::lookup, IndexOperationType::offset,
                               IndexOperationType::multiply, IndexOperationType::expression,
                               IndexOperationType::listLookup}) {
    const QString name = kx7::indexOperationTypeName(t);
    if (name.toLower() == lowered) return name;
  }
  return lowered;
}

struct HgSeedTarget {
  std::optional<QString> componentId;
  QStringList options;
  std::optional<QString> pageId;
  QString variableId;
};

}  // namespace

bool _optionsLookNumeric(const QStringList& options) {
  if (options.isEmpty()) return false;
  for (const QString& o : options)
    if (!kx7::parseNumberText(o.trimmed())) return false;
  return true;
}

QString _inferVariableTypeFromOptions(const QStringList& options) {
  return _optionsLookNumeric(options) ? QStringLiteral("number") : QStringLiteral("string");
}

Json _typedOptionValue(const QString& option, const QString& type) {
  if (type == QLatin1String("number")) {
    if (const auto n = kx7::parseNumberText(option.trimmed())) return kx7::numberJson(*n);
  }
  return option.toStdString();
}

QString _resolveOptionWire(const QStringList& options, const std::optional<QString>& option,
                           std::optional<qint64> optionIndex, const QString& tool) {
  if (options.isEmpty()) throw McpToolException(tool + ": dropdown has no options to seed");
  if (option && optionIndex)
    throw McpToolException(tool + QStringLiteral(": pass only one of \"option\" or \"option_index\""));
  if (!option) {
    const qint64 i = optionIndex.value_or(0);
    if (i >= 0 && i < options.size()) return options[i];
    throw McpToolException(
        QStringLiteral("%1: option_index %2 out of range 0..%3").arg(tool).arg(i).arg(options.size() - 1));
  }
  const auto kind = _optionsLookNumeric(options) ? kx7::VariableType::number : kx7::VariableType::string;
  if (const auto m = kx7::matchVariableValueToOptionString(option, options, kind)) return *m;
  if (options.contains(*option)) return *option;
  throw McpToolException(
      QStringLiteral("%1: option \"%2\" is not in options %3").arg(tool, *option, hgListText(options)));
}

Json _upsertVariableSeed(Json& layout, const std::optional<QString>& pageId, const QString& type, const Json& value,
                         const QString& variableId, const std::optional<QString>& componentId) {
  Json& vars = hgVariablesList(layout);
  if (Json* existing = _findVariableById(layout, variableId)) {
    Json copy = *existing;
    copy["type"] = type;
    copy["value"] = value;
    if (pageId) copy["pageId"] = *pageId;
    if (componentId) copy["componentId"] = *componentId;
    *existing = copy;
    return copy;
  }
  Json v = Json::object();
  v["id"] = variableId;
  v["name"] = variableId;
  v["type"] = type;
  v["value"] = value;
  if (pageId) v["pageId"] = *pageId;
  if (componentId) v["componentId"] = *componentId;
  vars.push_back(v);
  return v;
}

std::optional<QString> _ensureVariableForComponent(Json& component, const QString& pageId, Json& layout,
                                                   const std::optional<QString>& optionWire,
                                                   const QStringList& optionsForSeed) {
  if (!component.is_object()) return std::nullopt;
  const std::optional<QString> type = hgText(component, "type");
  const std::optional<QString> id = hgText(component, "id");
  if (!type || !id || !hgVariableCapableTypes().contains(*type)) return std::nullopt;
  hgVariablesList(layout);
  const QString bound = hgNonEmptyText(component, "variableId");
  if (!bound.isEmpty() && _findVariableById(layout, bound)) return bound;

  const QString varId = bound.isEmpty() ? *id : bound;
  component["variableId"] = varId;
  if (_findVariableById(layout, varId)) return varId;

  QString varType;
  if (!optionsForSeed.isEmpty())
    varType = _inferVariableTypeFromOptions(optionsForSeed);
  else if (*type == QLatin1String("radioGroup") || *type == QLatin1String("slider"))
    varType = QStringLiteral("number");
  else
    varType = QStringLiteral("string");
  std::optional<QString> seed = optionWire;
  if (!seed && !optionsForSeed.isEmpty()) seed = optionsForSeed.first();
  Json value;
  if (seed)
    value = _typedOptionValue(*seed, varType);
  else if (varType == QLatin1String("number"))
    value = 0;
  else
    value = "";
  QString name = *type;
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  Json v = Json::object();
  v["id"] = varId;
  v["name"] = name + " " + *id;
  v["type"] = varType;
  v["value"] = value;
  v["pageId"] = pageId;
  v["componentId"] = *id;
  layout[kHgVariables].push_back(v);
  return varId;
}

bool _isDropdownGroupChildType(const Json& childType) {
  return childType.is_string() &&
         (childType.get<std::string>() == "dropdown" || childType.get<std::string>() == "dropdownWithLabel");
}

QStringList _effectiveDropdownOptions(const Json& component, const Json* group) {
  if (group && group->is_object()) {
    const Json* child = hgField(*group, "childType");
    if (child && _isDropdownGroupChildType(*child)) {
      const QStringList list = hgTextsOf(hgField(*group, "optionsList"));
      if (!list.isEmpty()) return list;
    }
  }
  return hgTextsOf(hgField(component, "options"));
}

std::optional<QStringList> _effectiveDisplayLabels(const Json& component, const Json* group) {
  const QStringList own = hgTextsOf(hgField(component, "displayLabels"));
  if (!own.isEmpty()) return own;
  if (group && group->is_object()) {
    const QStringList shared = hgTextsOf(hgField(*group, "optionsDisplayLabels"));
    if (!shared.isEmpty()) return shared;
  }
  return std::nullopt;
}

void _validateGroupFields(Json& fields, const QString& tool) {
  if (!fields.is_object()) return;
  if (const Json* ids = hgField(fields, kHgComponentIds)) {
    bool ok = ids->is_array();
    if (ok)
      for (const Json& e : *ids) ok = ok && e.is_string();
    if (!ok) throw McpToolException(tool + QStringLiteral(": \"componentIds\" must be a list of strings"));
  }
  // A whole number written as 4.0 is stored as 4, null means a row; a
  // column count beyond the largest group the editor builds is refused too.
  if (auto it = fields.find("gridColumns"); it != fields.end() && !it->is_null()) {
    const Json given = *it;
    const std::optional<qint64> columns =
        given.is_number_integer() || hgIsWholeNumber(given) ? mcpWholeNumber(given) : std::nullopt;
    if (!columns)
      throw McpToolException(QStringLiteral("%1: \"gridColumns\" must be an integer or null (got: %2)")
                                 .arg(tool, _valueText(given)));
    if (*columns <= 0)
      throw McpToolException(QStringLiteral("%1: \"gridColumns\" must be > 0 (got: %2)").arg(tool, _valueText(given)));
    if (*columns > kx7::kMaxGroupCells) throw McpToolException(mcpIntegerRangeRefusal(tool, QStringLiteral("gridColumns"), given));
    *it = *columns;
  }
  if (auto it = fields.find(kHgIndexMappings); it != fields.end()) {
    bool ok = it->is_array();
    if (ok)
      for (const Json& e : *it) ok = ok && e.is_object();
    if (!ok) throw McpToolException(tool + QStringLiteral(": \"indexMappings\" must be a list of objects"));
    Json checked = Json::array();
    qsizetype n = 0;
    for (const Json& original : *it) {
      Json m = original;
      const Json* placeholder = hgField(m, "placeholderName");
      if (!placeholder || !placeholder->is_string() || placeholder->get<std::string>().empty())
        throw McpToolException(QStringLiteral("%1: indexMapping #%2 needs a non-empty \"placeholderName\" (the "
                                              "{{token}} in commandTemplate that this index feeds)")
                                   .arg(tool)
                                   .arg(n));
      const Json* indexName = hgField(m, "indexName");
      if (!indexName || !indexName->is_string() || indexName->get<std::string>().empty())
        throw McpToolException(QStringLiteral("%1: indexMapping #%2 needs a non-empty \"indexName\" (got: %3)")
                                   .arg(tool)
                                   .arg(n)
                                   .arg(indexName ? _valueText(*indexName) : QStringLiteral("null")));
      const QString name = QString::fromStdString(indexName->get<std::string>());
      Json& indexValue = m["indexValue"];
      if (indexValue.is_null())
        indexValue = 0;
      else if (hgIsWholeNumber(indexValue))
        indexValue = static_cast<qint64>(indexValue.get<double>());
      else if (!indexValue.is_number_integer())
        throw McpToolException(QStringLiteral("%1: indexMapping \"%2\" needs an integer \"indexValue\" (got: %3)")
                                   .arg(tool, name, _valueText(indexValue)));
      const Json* op = hgField(m, "operationType");
      QString opName = op && !op->is_null() ? _valueText(*op).trimmed().toLower() : QString();
      if (opName.isEmpty()) opName = QStringLiteral("direct");
      opName = hgReaderOperationName(opName);
      m["operationType"] = opName;
      if (opName == QLatin1String("direct")) {
        if (hgPresent(m, "offset"))
          throw McpToolException(
              QStringLiteral("%1: indexMapping \"%2\" has operationType:\"direct\" but also sets offset (%3) — offset "
                             "is ignored for direct. Use operationType:\"offset\" (or remove offset).")
                  .arg(tool, name, _valueText(m["offset"])));
        if (hgPresent(m, "multiplier"))
          throw McpToolException(QStringLiteral("%1: indexMapping \"%2\" has operationType:\"direct\" but also sets "
                                                "multiplier — use operationType:\"multiply\" (or remove multiplier).")
                                     .arg(tool, name));
      }
      checked.push_back(std::move(m));
      ++n;
    }
    *it = std::move(checked);
  }
}

void _requireDropdownGroupOptions(const Json& group, const QString& tool) {
  const Json* child = hgField(group, "childType");
  if (!child || !_isDropdownGroupChildType(*child)) return;
  const Json* options = hgField(group, "optionsList");
  if (!options || !options->is_array() || options->empty())
    throw McpToolException(tool + QStringLiteral(": dropdown / dropdownWithLabel groups require a non-empty "
                                                 "\"optionsList\" (wire/command values). Prefer "
                                                 "\"optionsDisplayLabels\" of the same length for friendly UI text."));
  const Json* labels = hgField(group, "optionsDisplayLabels");
  if (!labels || labels->is_null()) return;
  if (!labels->is_array())
    throw McpToolException(tool + QStringLiteral(": \"optionsDisplayLabels\" must be an array parallel to optionsList"));
  if (labels->size() != options->size())
    throw McpToolException(QStringLiteral("%1: \"optionsDisplayLabels\" length (%2) must match optionsList (%3)")
                               .arg(tool)
                               .arg(labels->size())
                               .arg(options->size()));
}

Json _computeGroupIndexValuesForJson(const Json& group, qint64 index, const Json* existingBaked) {
  const qint64 columns = hgCutToInt(hgField(group, "gridColumns")).value_or(0);
  const Json* mappingsField = hgField(group, kHgIndexMappings);
  const Json mappings = mappingsField && mappingsField->is_array() ? *mappingsField : Json::array();
  const bool grid = columns >= 1 && mappings.size() >= 2;
  const qint64 row = grid ? index / columns : 0;
  const qint64 col = grid ? index % columns : 0;
  Json out = existingBaked && existingBaked->is_object() ? *existingBaked : Json::object();
  for (std::size_t k = 0; k < mappings.size(); ++k) {
    const Json& m = mappings[k];
    if (!m.is_object()) continue;
    const std::optional<QString> name = hgText(m, "indexName");
    if (!name || name->isEmpty()) continue;
    const std::string key = name->toStdString();
    if (out.contains(key)) continue;
    if (!grid)
      out[key] = index;
    else
      out[key] = k == 0 ? row : k == 1 ? col : index;
  }
  if (existingBaked || grid) {
    if (!out.contains("rowIndex")) out["rowIndex"] = row;
    if (!out.contains("colIndex")) out["colIndex"] = col;
  }
  if (!out.contains("index")) out["index"] = index;
  return out;
}

Json _bakedIndexValuesOf(const Json& component) {
  const Json* baked = hgField(component, kHgGroupIndexValues);
  if (!baked || !baked->is_object()) return nullptr;
  Json out = Json::object();
  for (auto it = baked->begin(); it != baked->end(); ++it)
    if (const auto n = hgCutToInt(&it.value())) out[it.key()] = *n;
  if (out.empty()) return nullptr;
  return out;
}

void _rebakeGroupMemberIndexes(Json& layout, const Json& group) {
  const Json* ids = hgField(group, kHgComponentIds);
  if (!ids || !ids->is_array()) return;
  // The group may live inside the layout being edited: work from a copy.
  const Json groupCopy = group;
  const Json members = *ids;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].is_null()) continue;
    const QString id = QString::fromStdString(members[i].get<std::string>());
    if (id.isEmpty()) continue;
    if (auto found = _findComponentAcrossPages(layout, id))
      (*found->component)[kHgGroupIndexValues] = _computeGroupIndexValuesForJson(groupCopy, static_cast<qint64>(i));
  }
}

bool _removeComponentFromAnyGroup(Json& layout, const QString& componentId) {
  if (!layout.is_object()) return false;
  auto groupsIt = layout.find("buttonGroups");
  if (groupsIt == layout.end() || !groupsIt->is_array()) return false;
  const Json wanted = componentId.toStdString();
  std::vector<std::size_t> shrunk;
  for (std::size_t g = 0; g < groupsIt->size(); ++g) {
    Json& group = (*groupsIt)[g];
    if (!group.is_object()) continue;
    auto ids = group.find(kHgComponentIds);
    if (ids == group.end() || !ids->is_array()) continue;
    Json kept = Json::array();
    for (const Json& m : *ids)
      if (m != wanted) kept.push_back(m);
    if (kept.size() != ids->size()) {
      *ids = std::move(kept);
      shrunk.push_back(g);
    }
  }
  if (auto found = _findComponentAcrossPages(layout, componentId); found && found->component->is_object())
    found->component->erase(kHgGroupIndexValues);
  // Every group that lost the member is re-baked, so none keeps stale indexes.
  for (std::size_t g : shrunk) {
    const Json group = (*groupsIt)[g];
    _rebakeGroupMemberIndexes(layout, group);
  }
  return !shrunk.empty();
}

Json _groupMemberDetails(Json& layout, const Json& group) {
  Json out = Json::array();
  const Json* ids = hgField(group, kHgComponentIds);
  if (!ids || !ids->is_array()) return out;
  const Json groupCopy = group;
  const Json sharedCommand = hgField(group, "sharedCommandId") ? *hgField(group, "sharedCommandId") : Json();
  const Json* groupMapField = hgField(group, "customValueMappings");
  const Json groupMap = groupMapField && groupMapField->is_object() ? *groupMapField : Json::object();
  const Json members = *ids;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].is_null()) continue;
    const QString id = QString::fromStdString(members[i].get<std::string>());
    const auto found = _findComponentAcrossPages(layout, id);
    const Json component = found ? *found->component : Json::object();
    auto field = [&](const char* key) -> Json {
      const Json* v = hgField(component, key);
      return v ? *v : Json();
    };
    const Json computed = _computeGroupIndexValuesForJson(groupCopy, static_cast<qint64>(i));
    const Json baked = field(kHgGroupIndexValues);
    const Json* ownMapField = hgField(component, "customValueMappings");
    const Json ownMap = ownMapField && ownMapField->is_object() ? *ownMapField : Json::object();
    Json effective = groupMap;
    for (auto it = ownMap.begin(); it != ownMap.end(); ++it) effective[it.key()] = it.value();
    const Json override = field("overrideCommandId");
    const bool overrideSet = !override.is_null() && !(override.is_string() && override.get<std::string>().empty());
    auto computedField = [&](const char* key) { return computed.contains(key) ? computed[key] : Json(); };
    const std::optional<QStringList> labels = _effectiveDisplayLabels(component, &groupCopy);

    Json d = Json::object();
    d["componentId"] = id;
    d["pageId"] = found ? Json(found->pageId) : Json();
    d["componentType"] = field("type");
    d["indexInGroup"] = static_cast<qint64>(i);
    d["computedIndexValues"] = computed;
    d["bakedIndexValues"] = baked;
    d["indexValuesMatch"] = _mapsEqual(computed, baked);
    d["rowIndex"] = computedField("rowIndex");
    d["colIndex"] = computedField("colIndex");
    d["linearIndex"] = computedField("index");
    d["variableId"] = field("variableId");
    d["overrideCommandId"] = override;
    d["macroId"] = field("macroId");
    d["sharedCommandId"] = sharedCommand;
    d["boundCommandId"] = overrideSet ? override : sharedCommand;
    d["groupCustomValueMappings"] = groupMap;
    d["customValueMappings"] = ownMap;
    d["effectiveCustomValueMappings"] = effective;
    d["options"] = _effectiveDropdownOptions(component, &groupCopy);
    d["displayLabels"] = labels ? Json(*labels) : Json();
    for (const char* key : {"text", "label", "x", "y", "width", "height", "style"}) d[key] = field(key);
    out.push_back(std::move(d));
  }
  return out;
}

Json _seedDropdownSelectionOnLayout(Json& layout, const std::optional<QString>& groupId,
                                    std::optional<qint64> optionIndex, const QString& tool,
                                    const SeedDropdownSelection& named) {
  std::vector<HgSeedTarget> targets;

  auto addComponentTarget = [&](const QString& componentId) {
    const auto found = _findComponentAcrossPages(layout, componentId);
    if (!found)
      throw McpToolException(QStringLiteral("%1: component \"%2\" not found").arg(tool, componentId));
    Json& component = *found->component;
    const QString type = hgText(component, "type").value_or(QString());
    if (type != QLatin1String("dropdown") && type != QLatin1String("dropdownWithLabel"))
      throw McpToolException(QStringLiteral("%1: component \"%2\" is %3, not a dropdown").arg(tool, componentId, type));
    const QStringList options = _effectiveDropdownOptions(component, _findGroupContainingComponent(layout, componentId));
    QString variableId = hgText(component, "variableId").value_or(QString());
    if (variableId.isEmpty())
      variableId = _ensureVariableForComponent(component, found->pageId, layout, std::nullopt, options).value_or(QString());
    if (variableId.isEmpty())
      throw McpToolException(QStringLiteral("%1: component \"%2\" has no variableId").arg(tool, componentId));
    targets.push_back(HgSeedTarget{componentId, options, found->pageId, variableId});
  };

  auto addVariableTarget = [&](const QString& variableId) {
    HgSeedTarget target{std::nullopt, {}, std::nullopt, variableId};
    const Json* pages = hgField(layout, "pages");
    if (pages && pages->is_array()) {
      for (const Json& page : *pages) {
        const Json* components = hgField(page, "components");
        if (!components || !components->is_array()) continue;
        bool matched = false;
        for (const Json& c : *components) {
          if (!c.is_object() || hgTextOrNone(c, "variableId") != variableId) continue;
          const std::optional<QString> cid = hgText(c, "id");
          target.options = _effectiveDropdownOptions(c, cid ? _findGroupContainingComponent(layout, *cid) : nullptr);
          target.pageId = hgText(page, "id");
          target.componentId = cid;
          matched = true;
          break;
        }
        if (matched && !target.options.isEmpty()) break;
      }
    }
    if (target.options.isEmpty())
      throw McpToolException(QStringLiteral("%1: no dropdown options found for variable \"%2\"").arg(tool, variableId));
    targets.push_back(target);
  };

  if (groupId && !groupId->isEmpty()) {
    Json* group = _findGroupById(layout, *groupId);
    if (!group) throw McpToolException(QStringLiteral("%1: group \"%2\" not found").arg(tool, *groupId));
    const Json* ids = hgField(*group, kHgComponentIds);
    if (!ids || !ids->is_array() || ids->empty())
      throw McpToolException(QStringLiteral("%1: group \"%2\" has no components").arg(tool, *groupId));
    QStringList members;
    for (const Json& m : *ids)
      if (m.is_string()) members << QString::fromStdString(m.get<std::string>());
    for (const QString& m : members) addComponentTarget(m);
  } else if (!named.componentIds.isEmpty()) {
    for (const QString& id : named.componentIds) addComponentTarget(id);
  } else if (!named.variableIds.isEmpty()) {
    for (const QString& id : named.variableIds) addVariableTarget(id);
  } else {
    throw McpToolException(tool + QStringLiteral(": provide group_id, component_ids, or variable_ids"));
  }

  Json out = Json::array();
  std::set<QString> seeded;
  for (const HgSeedTarget& t : targets) {
    if (!seeded.insert(t.variableId).second) continue;
    const QString wire = _resolveOptionWire(t.options, named.option, optionIndex, tool);
    const Json written =
        _upsertVariableSeed(layout, t.pageId, QStringLiteral("string"), wire.toStdString(), t.variableId, t.componentId);
    Json entry = Json::object();
    entry["variableId"] = t.variableId;
    entry["option"] = wire;
    entry["type"] = "string";
    entry["value"] = wire;
    entry["componentId"] = t.componentId ? Json(*t.componentId) : Json();
    entry["variable"] = written;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace brelo::mcp
