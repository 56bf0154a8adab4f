#include "feature/devices/kx7/models/button_group.h"

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

using namespace recjson;

namespace {
constexpr const char* kGroupRecord = "ButtonGroup";
constexpr const char* kMappingRecord = "IndexMapping";

constexpr const char* kGroupId = "id";
constexpr const char* kGroupName = "name";
constexpr const char* kGroupComponentIds = "componentIds";
constexpr const char* kGroupChildType = "childType";
constexpr const char* kGroupCommandTemplate = "commandTemplate";
constexpr const char* kGroupIndexMappings = "indexMappings";
constexpr const char* kGroupLabelIndexMappings = "labelIndexMappings";
constexpr const char* kGroupSharedCommandId = "sharedCommandId";
constexpr const char* kGroupSharedMacroId = "sharedMacroId";
constexpr const char* kGroupSharedVariableId = "sharedVariableId";
constexpr const char* kGroupSharedVariableShowSelected = "sharedVariableShowSelected";
constexpr const char* kGroupGridColumns = "gridColumns";
constexpr const char* kGroupOriginalLayouts = "originalLayouts";
constexpr const char* kGroupCustomValueMappings = "customValueMappings";
constexpr const char* kGroupLabelTemplate = "labelTemplate";
constexpr const char* kGroupCustomLabelIds = "customLabelIds";
constexpr const char* kGroupOptionsList = "optionsList";
constexpr const char* kGroupOptionsDisplayLabels = "optionsDisplayLabels";
constexpr const char* kGroupProtocol = "protocol";
constexpr const char* kGroupConnectionStrategy = "connectionStrategy";
constexpr const char* kGroupHttpMethod = "httpMethod";
constexpr const char* kGroupTarget = "target";
constexpr const char* kGroupPort = "port";
constexpr const char* kGroupAppendCrlf = "appendCrlf";
constexpr const char* kGroupUdpFrame = "udpFrame";

constexpr const char* kMapPlaceholderName = "placeholderName";
constexpr const char* kMapIndexName = "indexName";
constexpr const char* kMapIndexValue = "indexValue";
constexpr const char* kMapOperationType = "operationType";
constexpr const char* kMapLookupVariableId = "lookupVariableId";
constexpr const char* kMapOffset = "offset";
constexpr const char* kMapMultiplier = "multiplier";
constexpr const char* kMapExpression = "expression";
constexpr const char* kMapListValues = "listValues";

std::shared_ptr<IndexMappingList> groupReadMappings(const Json& map, const char* key) {
  auto out = std::make_shared<IndexMappingList>();
  const Json* v = field(map, key);
  if (!v) return out;
  if (!v->is_array()) fail(kGroupRecord, key, "must be a list of maps");
  out->reserve(static_cast<qsizetype>(v->size()));
  for (const Json& e : *v) {
    if (!e.is_object()) fail(kGroupRecord, key, "must be a list of maps");
    out->push_back(IndexMapping::fromJson(e));
  }
  return out;
}

Json groupWriteMappings(const IndexMappingList& list) {
  Json out = Json::array();
  for (const auto& m : list) out.push_back(m->toJson());
  return out;
}

std::shared_ptr<QStringList> groupTextFormList(const Json* v) {
  if (!v || !v->is_array()) return nullptr;
  auto out = std::make_shared<QStringList>();
  out->reserve(static_cast<qsizetype>(v->size()));
  for (const Json& e : *v) out->push_back(textForm(e));
  return out;
}

// An optional text of a group or mapping: a value of another kind reads as
// none instead of failing the record, so one stray value never costs the
// whole group.
std::optional<QString> groupOptionalText(const Json& map, const char* key) {
  const Json* v = field(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return jsonString(*v);
}

JsonPtr groupReadOriginalLayouts(const Json* v) {
  if (!v) return nullptr;
  if (!v->is_object()) fail(kGroupRecord, kGroupOriginalLayouts, "must be a map");
  Json out = Json::object();
  for (const auto& [key, inner] : v->items()) {
    if (!inner.is_object()) continue;
    Json box = Json::object();
    for (const auto& [innerKey, number] : inner.items()) {
      if (!number.is_number()) fail(kGroupRecord, kGroupOriginalLayouts, "values must be numbers");
      put(box, innerKey.c_str(), Json(number.get<double>()));
    }
    put(out, key.c_str(), std::move(box));
  }
  return makeJsonPtr(std::move(out));
}
}  // namespace

QString groupChildTypeName(GroupChildType v) {
  switch (v) {
    case GroupChildType::button: return QStringLiteral("button");
    case GroupChildType::dropdown: return QStringLiteral("dropdown");
    case GroupChildType::dropdownWithLabel: return QStringLiteral("dropdownWithLabel");
    case GroupChildType::toggleButton: return QStringLiteral("toggleButton");
  }
  return QStringLiteral("button");
}

QString indexOperationTypeName(IndexOperationType v) {
  switch (v) {
    case IndexOperationType::direct: return QStringLiteral("direct");
    case IndexOperationType::lookup: return QStringLiteral("lookup");
    case IndexOperationType::offset: return QStringLiteral("offset");
    case IndexOperationType::multiply: return QStringLiteral("multiply");
    case IndexOperationType::expression: return QStringLiteral("expression");
    case IndexOperationType::listLookup: return QStringLiteral("listLookup");
  }
  return QStringLiteral("direct");
}

// ---- IndexMapping ----

IndexMapping::IndexMapping(QString placeholderName_, QString indexName_, qint64 indexValue_,
                           IndexOperationType operationType_)
    : placeholderName(std::move(placeholderName_)),
      indexName(std::move(indexName_)),
      indexValue(indexValue_),
      operationType(operationType_) {}

IndexMappingPtr IndexMapping::fromJson(const Json& map) {
  IndexOperationType op = IndexOperationType::direct;
  if (const auto text = groupOptionalText(map, kMapOperationType)) {
    for (IndexOperationType t : {IndexOperationType::lookup, IndexOperationType::offset, IndexOperationType::multiply,
                                 IndexOperationType::expression, IndexOperationType::listLookup}) {
      if (*text == indexOperationTypeName(t)) op = t;
    }
  }
  auto m = std::make_shared<IndexMapping>(requireText(map, kMapPlaceholderName, kMappingRecord),
                                          requireText(map, kMapIndexName, kMappingRecord),
                                          requireInt(map, kMapIndexValue, kMappingRecord), op);
  m->lookupVariableId = groupOptionalText(map, kMapLookupVariableId);
  m->expression = groupOptionalText(map, kMapExpression);
  m->listValues = groupOptionalText(map, kMapListValues);
  m->offset = optNumber(map, kMapOffset, kMappingRecord);
  m->multiplier = optNumber(map, kMapMultiplier, kMappingRecord);
  return m;
}

Json IndexMapping::toJson() const {
  Json out = Json::object();
  put(out, kMapPlaceholderName, placeholderName.toStdString());
  put(out, kMapIndexName, indexName.toStdString());
  put(out, kMapIndexValue, Json(static_cast<std::int64_t>(indexValue)));
  put(out, kMapOperationType, indexOperationTypeName(operationType).toStdString());
  put(out, kMapLookupVariableId, textOrNull(lookupVariableId));
  put(out, kMapOffset, offset ? Json(*offset) : Json(nullptr));
  put(out, kMapMultiplier, multiplier ? Json(*multiplier) : Json(nullptr));
  put(out, kMapExpression, textOrNull(expression));
  put(out, kMapListValues, textOrNull(listValues));
  return out;
}

IndexMappingPtr IndexMapping::copyWith(qint64 newIndexValue) const {
  auto m = std::make_shared<IndexMapping>(*this);
  m->indexValue = newIndexValue;
  return m;
}

// ---- ButtonGroup ----

ButtonGroup::ButtonGroup(QString id_, QString name_, std::shared_ptr<QStringList> componentIds_,
                         QString commandTemplate_, std::shared_ptr<IndexMappingList> indexMappings_,
                         std::shared_ptr<IndexMappingList> labelIndexMappings_, Protocol protocol_,
                         std::optional<QString> sharedCommandId_)
    : id(std::move(id_)),
      name(std::move(name_)),
      componentIds(componentIds_ ? std::move(componentIds_) : std::make_shared<QStringList>()),
      commandTemplate(std::move(commandTemplate_)),
      indexMappings(indexMappings_ ? std::move(indexMappings_) : std::make_shared<IndexMappingList>()),
      labelIndexMappings(labelIndexMappings_ ? std::move(labelIndexMappings_) : std::make_shared<IndexMappingList>()),
      sharedCommandId(std::move(sharedCommandId_)),
      customValueMappings(makeJsonPtr(Json::object())),
      customLabelIds(std::make_shared<QStringList>()),
      protocol(protocol_) {}

ButtonGroupPtr ButtonGroup::fromJson(const Json& map) {
  JsonPtr originalLayouts = groupReadOriginalLayouts(field(map, kGroupOriginalLayouts));

  Protocol protocol = Protocol::tcp;
  if (const Json* v = field(map, kGroupProtocol)) {
    if (!v->is_string()) fail(kGroupRecord, kGroupProtocol, "must be a text");
    protocol = protocolFromTextIgnoringCase(jsonString(*v));
  }
  std::optional<ConnectionStrategy> strategy;
  if (const auto text = groupOptionalText(map, kGroupConnectionStrategy)) strategy = connectionStrategyFromText(*text);
  std::optional<HttpMethod> method;
  if (const auto text = groupOptionalText(map, kGroupHttpMethod)) method = httpMethodFromText(*text);
  std::optional<qint64> port;
  if (const Json* v = field(map, kGroupPort)) {
    if (!v->is_number()) fail(kGroupRecord, kGroupPort, "must be a number");
    port = numberToInt64(*v);
  }
  GroupChildType childType = GroupChildType::button;
  if (const Json* v = field(map, kGroupChildType); v && v->is_string()) {
    const QString t = jsonString(*v);
    for (GroupChildType c : {GroupChildType::dropdown, GroupChildType::dropdownWithLabel, GroupChildType::toggleButton}) {
      if (t == groupChildTypeName(c)) childType = c;
    }
  }
  auto optionsList = groupTextFormList(field(map, kGroupOptionsList));
  auto optionsDisplayLabels = groupTextFormList(field(map, kGroupOptionsDisplayLabels));

  QString id = requireText(map, kGroupId, kGroupRecord);
  QString name = requireText(map, kGroupName, kGroupRecord);
  const Json* ids = field(map, kGroupComponentIds);
  if (!ids) fail(kGroupRecord, kGroupComponentIds, "must be a list of texts");
  auto componentIds = std::make_shared<QStringList>(requireTextList(*ids, kGroupComponentIds, kGroupRecord));
  QString commandTemplate = requireText(map, kGroupCommandTemplate, kGroupRecord);

  auto g = std::make_shared<ButtonGroup>(std::move(id), std::move(name), std::move(componentIds),
                                         std::move(commandTemplate), groupReadMappings(map, kGroupIndexMappings),
                                         groupReadMappings(map, kGroupLabelIndexMappings), protocol,
                                         groupOptionalText(map, kGroupSharedCommandId));
  g->childType = childType;
  g->originalLayouts = std::move(originalLayouts);
  g->connectionStrategy = strategy;
  g->httpMethod = method;
  g->port = port;
  g->optionsList = std::move(optionsList);
  g->optionsDisplayLabels = std::move(optionsDisplayLabels);
  g->sharedMacroId = groupOptionalText(map, kGroupSharedMacroId);
  g->sharedVariableId = groupOptionalText(map, kGroupSharedVariableId);
  g->sharedVariableShowSelected = boolOr(map, kGroupSharedVariableShowSelected, true, kGroupRecord);
  g->gridColumns = optInt(map, kGroupGridColumns, kGroupRecord);
  if (const Json* v = field(map, kGroupCustomValueMappings)) {
    if (!v->is_object()) fail(kGroupRecord, kGroupCustomValueMappings, "must be a map");
    g->customValueMappings = makeJsonPtr(*v);
  }
  g->labelTemplate = groupOptionalText(map, kGroupLabelTemplate).value_or(QString());
  if (const Json* v = field(map, kGroupCustomLabelIds)) {
    *g->customLabelIds = requireTextList(*v, kGroupCustomLabelIds, kGroupRecord);
  }
  g->target = groupOptionalText(map, kGroupTarget);
  g->appendCrlf = optBool(map, kGroupAppendCrlf, kGroupRecord);
  if (const Json* v = field(map, kGroupUdpFrame)) {
    const QString frame = textForm(*v).trimmed().toLower();
    if (!frame.isEmpty() && frame != QLatin1String("none")) g->udpFrame = frame;
  }
  return g;
}

Json ButtonGroup::toJson() const {
  Json out = Json::object();
  put(out, kGroupId, id.toStdString());
  put(out, kGroupName, name.toStdString());
  put(out, kGroupComponentIds, textList(*componentIds));
  put(out, kGroupChildType, groupChildTypeName(childType).toStdString());
  put(out, kGroupCommandTemplate, commandTemplate.toStdString());
  put(out, kGroupIndexMappings, groupWriteMappings(*indexMappings));
  put(out, kGroupLabelIndexMappings, groupWriteMappings(*labelIndexMappings));
  put(out, kGroupSharedCommandId, textOrNull(sharedCommandId));
  put(out, kGroupSharedMacroId, textOrNull(sharedMacroId));
  put(out, kGroupSharedVariableId, textOrNull(sharedVariableId));
  put(out, kGroupSharedVariableShowSelected, Json(sharedVariableShowSelected));
  put(out, kGroupGridColumns, intOrNull(gridColumns));
  put(out, kGroupOriginalLayouts, ptrOrNull(originalLayouts));
  put(out, kGroupCustomValueMappings, customValueMappings ? Json(*customValueMappings) : Json::object());
  put(out, kGroupLabelTemplate, labelTemplate.toStdString());
  put(out, kGroupCustomLabelIds, textList(*customLabelIds));
  put(out, kGroupOptionsList, optionsList ? textList(*optionsList) : Json(nullptr));
  if (optionsDisplayLabels) put(out, kGroupOptionsDisplayLabels, textList(*optionsDisplayLabels));
  put(out, kGroupProtocol, protocolName(protocol).toStdString());
  put(out, kGroupConnectionStrategy,
      connectionStrategy ? Json(connectionStrategyName(*connectionStrategy).toStdString()) : Json(nullptr));
  put(out, kGroupHttpMethod, httpMethod ? Json(httpMethodName(*httpMethod).toStdString()) : Json(nullptr));
  put(out, kGroupTarget, textOrNull(target));
  put(out, kGroupPort, intOrNull(port));
  if (appendCrlf) put(out, kGroupAppendCrlf, Json(*appendCrlf));
  if (udpFrame && !udpFrame->trimmed().isEmpty()) put(out, kGroupUdpFrame, udpFrame->toStdString());
  return out;
}

ButtonGroupPtr ButtonGroup::copyWith(const Changes& ch) const {
  auto g = std::make_shared<ButtonGroup>(*this);
  if (ch.appendCrlf) g->appendCrlf = ch.appendCrlf;
  if (ch.clearAppendCrlf) g->appendCrlf.reset();
  if (ch.commandTemplate) g->commandTemplate = *ch.commandTemplate;
  if (ch.componentIds) g->componentIds = ch.componentIds;
  if (ch.connectionStrategy) g->connectionStrategy = ch.connectionStrategy;
  if (ch.customLabelIds) g->customLabelIds = ch.customLabelIds;
  if (ch.customValueMappings) g->customValueMappings = ch.customValueMappings;
  if (ch.gridColumns) g->gridColumns = ch.gridColumns;
  if (ch.httpMethod) g->httpMethod = ch.httpMethod;
  if (ch.id) g->id = *ch.id;
  if (ch.indexMappings) g->indexMappings = ch.indexMappings;
  if (ch.labelIndexMappings) g->labelIndexMappings = ch.labelIndexMappings;
  if (ch.labelTemplate) g->labelTemplate = *ch.labelTemplate;
  if (ch.name) g->name = *ch.name;
  if (ch.optionsDisplayLabels) g->optionsDisplayLabels = ch.optionsDisplayLabels;
  if (ch.optionsList) g->optionsList = ch.optionsList;
  if (ch.originalLayouts) g->originalLayouts = ch.originalLayouts;
  if (ch.port) g->port = ch.port;
  if (ch.protocol) g->protocol = *ch.protocol;
  if (ch.sharedCommandId) g->sharedCommandId = ch.sharedCommandId;
  if (ch.sharedMacroId) g->sharedMacroId = ch.sharedMacroId;
  if (ch.sharedVariableId) g->sharedVariableId = ch.sharedVariableId;
  if (ch.clearSharedVariableId) g->sharedVariableId.reset();
  if (ch.sharedVariableShowSelected) g->sharedVariableShowSelected = *ch.sharedVariableShowSelected;
  if (ch.target) g->target = ch.target;
  if (ch.udpFrame) g->udpFrame = ch.udpFrame;
  if (ch.clearUdpFrame) g->udpFrame.reset();
  return g;
}

bool ButtonGroup::containsComponent(const QString& componentId) const { return componentIds->contains(componentId); }

bool ButtonGroup::hasDuplicateComponentIds() const {
  QSet<QString> seen;
  for (const QString& c : *componentIds) {
    if (seen.contains(c)) return true;
    seen.insert(c);
  }
  return false;
}

namespace {
bool groupIndexValuesMeet(const std::optional<GroupIndexValues>& values, const QSet<QString>& indexNames) {
  if (!values || values->empty()) return false;
  if (indexNames.isEmpty()) return true;
  for (const auto& [key, value] : *values) {
    if (indexNames.contains(key)) return true;
  }
  return false;
}

bool groupSetAndEqual(const std::optional<QString>& shared, const std::optional<QString>& own) {
  return shared && own && *shared == *own;
}
}  // namespace

bool ButtonGroup::rebuildComponentIds(const QList<std::shared_ptr<UIComponent>>& components) {
  QSet<QString> indexNames;
  for (const auto& m : *indexMappings) indexNames.insert(m->indexName);
  const bool noSharedTie = !sharedCommandId && !sharedVariableId;

  QStringList selected;
  QSet<QString> taken;
  for (const auto& component : components) {
    bool match = false;
    switch (childType) {
      case GroupChildType::dropdown:
        if (const auto* d = dynamic_cast<const DropdownComponent*>(component.get())) {
          match = groupIndexValuesMeet(d->groupIndexValues, indexNames) &&
                  (groupSetAndEqual(sharedCommandId, d->commandId) ||
                   groupSetAndEqual(sharedVariableId, d->variableId) || noSharedTie);
        }
        break;
      case GroupChildType::dropdownWithLabel:
        if (const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(component.get())) {
          match = groupIndexValuesMeet(d->groupIndexValues, indexNames) &&
                  (groupSetAndEqual(sharedCommandId, d->commandId) ||
                   groupSetAndEqual(sharedVariableId, d->variableId) || noSharedTie);
        }
        break;
      case GroupChildType::toggleButton:
        if (const auto* t = dynamic_cast<const ToggleButtonComponent*>(component.get())) {
          const bool onEdge = sharedCommandId && t->commandIdsOnEdge.contains(std::optional<QString>(*sharedCommandId));
          match = onEdge || groupSetAndEqual(sharedVariableId, t->variableId) || noSharedTie;
        }
        break;
      case GroupChildType::button:
        if (const auto* b = dynamic_cast<const ButtonComponent*>(component.get())) {
          const bool noShared = noSharedTie && !sharedMacroId;
          match = groupIndexValuesMeet(b->groupIndexValues, indexNames) &&
                  (groupSetAndEqual(sharedCommandId, b->commandId) || groupSetAndEqual(sharedMacroId, b->macroId) ||
                   groupSetAndEqual(sharedVariableId, b->variableId) || noShared);
        }
        break;
    }
    if (match && !taken.contains(component->id)) {
      taken.insert(component->id);
      selected.push_back(component->id);
    }
  }
  if (!selected.isEmpty()) {
    *componentIds = selected;
    return true;
  }
  if (!originalLayouts || !originalLayouts->is_object() || originalLayouts->empty()) return false;

  QSet<QString> known;
  for (const auto& component : components) known.insert(component->id);
  QStringList kept;
  QSet<QString> keptSet;
  for (const QString& id : *componentIds) {
    if (keptSet.contains(id)) continue;
    if (originalLayouts->contains(id.toStdString()) || known.contains(id)) {
      keptSet.insert(id);
      kept.push_back(id);
    }
  }
  if (kept.isEmpty()) return false;
  *componentIds = kept;
  return true;
}

void ButtonGroup::storeOriginalLayouts(const QList<std::shared_ptr<UIComponent>>& components) {
  Json layouts = Json::object();
  for (const auto& component : components) {
    if (!componentIds->contains(component->id)) continue;
    Json box = Json::object();
    put(box, "x", Json(component->x));
    put(box, "y", Json(component->y));
    put(box, "width", Json(component->width));
    put(box, "height", Json(component->height));
    layouts[component->id.toStdString()] = std::move(box);
  }
  originalLayouts = makeJsonPtr(std::move(layouts));
}

QString resolveGroupExecutionTarget(const std::optional<QString>& commandTarget,
                                    const std::optional<QString>& groupTarget, const QString& fallbackTarget) {
  if (commandTarget && !commandTarget->isEmpty()) return *commandTarget;
  if (groupTarget) return *groupTarget;
  return fallbackTarget;
}

}  // namespace brelo::kx7
