// kx7_inspect_components: how the controls of a layout are bound (variable,
// persisted and live value, the option or state it selects, the label shown)
// plus broken controls and text clipping risks. Read-only.
#include <functional>
#include <optional>
#include <stdexcept>

#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/variables/variable_option_matching.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/helpers_commit.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

namespace group_inspect_detail {

const QString kInspectAsset = QStringLiteral("source/json/mcp/kx7_tools_inspect.json");

std::string inspectHint(const char* key) {
  return _kx7ToolTexts(kInspectAsset).at("texts").at(key).get<std::string>();
}

const Json* inspectField(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

Json inspectValueOrNull(const Json& map, const char* key) {
  const Json* v = inspectField(map, key);
  return v ? *v : Json(nullptr);
}

// A text field or none (missing or null). Any other kind means the layout is
// not what the tools wrote; that ends the call as an internal failure.
std::optional<QString> inspectText(const Json& map, const char* key) {
  const Json* v = inspectField(map, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) throw std::runtime_error(std::string(key) + " must be a string (got: " + v->type_name() + ")");
  return jsonString(*v);
}

Json inspectTextJson(const std::optional<QString>& text) {
  return text ? Json(text->toStdString()) : Json(nullptr);
}

QStringList inspectTexts(const Json* list) {
  QStringList out;
  if (!list || !list->is_array()) return out;
  for (const Json& e : *list) out << _valueText(e);
  return out;
}

Json inspectJsonTexts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// The text form of a field, none when missing or null.
std::optional<QString> inspectTextForm(const Json& map, const char* key) {
  const Json* v = inspectField(map, key);
  if (!v || v->is_null()) return std::nullopt;
  return _valueText(*v);
}

struct InspectContext {
  Json& layout;
  // The live value of a variable of the open page, when it shows this device.
  std::function<Json(const QString&)> live;
};

struct BoundVariable {
  const Json* variable = nullptr;
  Json type;   // the variable's type text, or null
  Json value;  // the persisted value, or null
  std::optional<kx7::VariableType> matchType;
};

BoundVariable inspectVariable(Json& layout, const std::optional<QString>& id) {
  BoundVariable out;
  if (!id) return out;
  out.variable = _findVariableById(layout, *id);
  if (!out.variable) return out;
  const std::optional<QString> type = inspectText(*out.variable, "type");
  out.type = inspectTextJson(type);
  out.value = inspectValueOrNull(*out.variable, "value");
  if (type) out.matchType = kx7::variableTypeFromText(*type);
  return out;
}

Json groupIdOf(const Json* group) {
  if (!group) return nullptr;
  return inspectValueOrNull(*group, "id");
}

// The three summary builders of the answer's "components".

Json _inspectDropdownSummary(const Json& component, const Json* group, InspectContext& ctx, const QString& pageId) {
  const QStringList options = _effectiveDropdownOptions(component, group);
  const std::optional<QStringList> labels = _effectiveDisplayLabels(component, group);
  const std::optional<QString> variableId = inspectText(component, "variableId");
  const BoundVariable bound = inspectVariable(ctx.layout, variableId);
  const Json liveValue = variableId ? ctx.live(*variableId) : Json(nullptr);

  qsizetype matched = -1;
  if (bound.variable && !bound.value.is_null())
    matched = kx7::matchVariableValueToOptionIndex(_valueText(bound.value), options, bound.matchType);

  bool mismatch = false;
  if (!options.isEmpty() && variableId) {
    const bool numberType = bound.type.is_string() && bound.type.get_ref<const std::string&>() == "number";
    mismatch = !bound.variable || matched < 0 || (numberType && !_optionsLookNumeric(options));
  }
  bool duplicates = false;
  {
    QSet<QString> seen;
    for (const QString& o : options) {
      if (seen.contains(o)) duplicates = true;
      seen.insert(o);
    }
  }

  Json s = Json::object();
  s["componentId"] = inspectValueOrNull(component, "id");
  s["pageId"] = pageId.toStdString();
  s["type"] = inspectValueOrNull(component, "type");
  s["groupId"] = groupIdOf(group);
  s["options"] = inspectJsonTexts(options);
  s["displayLabels"] = labels ? inspectJsonTexts(*labels) : Json(nullptr);
  s["variableId"] = inspectTextJson(variableId);
  s["variableType"] = bound.type;
  s["variableValue"] = bound.value;
  s["liveValue"] = liveValue;
  s["live"] = !liveValue.is_null();
  s["matchedOption"] = matched >= 0 ? Json(options[matched].toStdString()) : Json(nullptr);
  s["matchedOptionIndex"] = matched >= 0 ? Json(qint64(matched)) : Json(nullptr);
  s["matchedDisplayLabel"] =
      matched >= 0 && labels && matched < labels->size() ? Json((*labels)[matched].toStdString()) : Json(nullptr);
  s["missingDisplayLabels"] = !options.isEmpty() && (!labels || labels->size() != options.size());
  s["variableOptionMismatch"] = mismatch;
  s["duplicateOptions"] = duplicates;
  return s;
}

Json _inspectReactiveControlSummary(const Json& component, const Json* group, InspectContext& ctx,
                                    const QString& pageId) {
  const std::optional<QString> type = inspectText(component, "type");
  const bool isButton = type == QLatin1String("button");
  const bool isToggleButton = type == QLatin1String("toggleButton");
  const bool isToggleGroup = type == QLatin1String("toggleGroup");

  const std::optional<QString> shared = group ? inspectText(*group, "sharedVariableId") : std::nullopt;
  const std::optional<QString> cell = inspectText(component, "variableId");
  const std::optional<QString> effectiveId = shared && !shared->isEmpty() ? shared : cell;
  const BoundVariable bound = inspectVariable(ctx.layout, effectiveId);
  const Json liveValue = effectiveId ? ctx.live(*effectiveId) : Json(nullptr);
  const Json effectiveValue = liveValue.is_null() ? bound.value : liveValue;

  std::optional<QString> selectionValue = inspectTextForm(component, "selectionValue");
  if (isButton && group && (!selectionValue || selectionValue->isEmpty())) {
    const std::optional<QString> ownId = inspectTextForm(component, "id");
    if (const Json* members = inspectField(*group, "componentIds"); ownId && members && members->is_array()) {
      for (std::size_t i = 0; i < members->size(); ++i)
        if ((*members)[i].is_string() && jsonString((*members)[i]) == *ownId) {
          selectionValue = QString::number(i);
          break;
        }
    }
  }
  const std::optional<QString> activeValue = inspectTextForm(component, "activeValue");

  auto boolField = [](const Json& map, const char* key) -> std::optional<bool> {
    const Json* v = inspectField(map, key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_boolean()) throw std::runtime_error(std::string(key) + " must be a boolean (got: " + v->type_name() + ")");
    return v->get<bool>();
  };
  std::optional<bool> showSelected = boolField(component, "variableShowSelected");
  if (!showSelected && group) showSelected = boolField(*group, "sharedVariableShowSelected");
  const bool show = showSelected.value_or(true);

  auto matches = [&](const std::optional<QString>& text) {
    return text && kx7::variableValueMatchesString(&effectiveValue, *text, bound.matchType);
  };

  Json s = Json::object();
  s["componentId"] = inspectValueOrNull(component, "id");
  s["pageId"] = pageId.toStdString();
  s["type"] = inspectTextJson(type);
  s["groupId"] = groupIdOf(group);
  s["sharedVariableId"] = inspectTextJson(shared);
  s["cellVariableId"] = inspectTextJson(cell);
  s["effectiveVariableId"] = inspectTextJson(effectiveId);
  s["variableType"] = bound.type;
  s["variableValue"] = bound.value;
  s["liveValue"] = liveValue;
  s["live"] = !liveValue.is_null();
  s["selectionValue"] = inspectTextJson(selectionValue);
  s["activeValue"] = inspectTextJson(activeValue);
  s["variableShowSelected"] = show;
  s["selected"] = selectionValue && show && matches(selectionValue);
  s["active"] = activeValue && !activeValue->isEmpty() && matches(activeValue);
  if (isButton) {
    if (const auto text = inspectTextForm(component, "text")) s["displayLabel"] = text->toStdString();
  } else {
    s["displayLabel"] =
        _resolvedComponentDisplayLabel(component, effectiveValue.is_null() ? nullptr : &effectiveValue).toStdString();
  }
  if (isToggleButton) {
    QStringList labels = inspectTexts(inspectField(component, "stateLabels"));
    if (labels.isEmpty()) labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    s["stateLabels"] = inspectJsonTexts(labels);
  }
  if (isToggleGroup) {
    QStringList labels = inspectTexts(inspectField(component, "labels"));
    if (labels.isEmpty()) labels = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    s["labels"] = inspectJsonTexts(labels);
  }
  if (isButton)
    if (const Json* color = inspectField(component, "textColor"); color && !color->is_null()) s["textColor"] = *color;
  if (isToggleButton) s["hint"] = inspectHint("toggleButtonHint");
  if (isToggleGroup) s["hint"] = inspectHint("toggleGroupHint");
  s["missingVariable"] = effectiveId.has_value() && !bound.variable;
  s["orphanCellVariable"] = shared && cell && !shared->isEmpty() && !cell->isEmpty() && *shared != *cell;
  return s;
}

Json _inspectGenericComponentSummary(const Json& component, const Json* group, const QString& pageId) {
  Json s = Json::object();
  s["componentId"] = inspectValueOrNull(component, "id");
  s["pageId"] = pageId.toStdString();
  const std::optional<QString> type = inspectText(component, "type");
  s["type"] = inspectTextJson(type);
  s["groupId"] = groupIdOf(group);
  for (const char* key : {"x", "y", "width", "height"}) s[key] = inspectValueOrNull(component, key);
  if (const QString label = _resolvedComponentDisplayLabel(component); !label.isEmpty())
    s["displayLabel"] = label.toStdString();
  auto copyPresent = [&](const char* key) {
    if (const Json* v = inspectField(component, key); v && !v->is_null()) s[key] = *v;
  };
  for (const char* key : {"variableId", "commandId", "macroId"}) copyPresent(key);
  const QString t = type.value_or(QString());
  if (t == QLatin1String("text")) {
    for (const char* key : {"alignment", "color", "borderColor", "backgroundColor", "fontSize"}) copyPresent(key);
  } else if (t == QLatin1String("popupMenu")) {
    copyPresent("textColor");
    s["hint"] = inspectHint("popupMenuHint");
  } else if (t == QLatin1String("slider")) {
    for (const char* key : {"label", "labelColor", "valueColor"}) copyPresent(key);
  } else if (t == QLatin1String("image")) {
    for (const char* key : {"imagePath", "imageSource", "fit", "alignment"}) copyPresent(key);
  } else if (t == QLatin1String("rtsp")) {
    for (const char* key : {"streamUrlByValue", "tapTrigger"}) copyPresent(key);
    s["hint"] = inspectHint("rtspHint");
  } else if (t == QLatin1String("pageJumpButton")) {
    for (const char* key : {"targetPageId", "textColor"}) copyPresent(key);
  } else if (t == QLatin1String("devicePanelButton")) {
    for (const char* key : {"targetDeviceId", "textColor"}) copyPresent(key);
  } else if (t == QLatin1String("pageJumpDropdown")) {
    copyPresent("label");
  }
  return s;
}

const QString kInspectLabel = QStringLiteral("inspect_components");

QCoro::Task<McpToolResult> inspectComponents(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const std::optional<QString> pageFilter = _optionalTextArg(args, "page_id", kInspectLabel);
  const std::optional<QString> groupArg = _optionalTextArg(args, "group_id", kInspectLabel);
  std::optional<QSet<QString>> idFilter;
  // A null list is no list: the call stays unscoped.
  if (const Json* ids = inspectField(args, "component_ids"); ids && !ids->is_null()) {
    bool ok = ids->is_array();
    QSet<QString> set;
    if (ok)
      for (const Json& e : *ids) {
        if (!e.is_string()) {
          ok = false;
          break;
        }
        set.insert(jsonString(e));
      }
    if (!ok) throw McpToolException(kInspectLabel + QStringLiteral(": component_ids must be a string array"));
    idFilter = std::move(set);
  }

  Json layout = co_await _decodeLayout(bridge, deviceId);

  std::optional<QSet<QString>> memberFilter;
  if (groupArg && !groupArg->isEmpty()) {
    const Json* group = _findGroupById(layout, *groupArg);
    if (!group) throw McpToolException(kInspectLabel + QStringLiteral(": group \"%1\" not found").arg(*groupArg));
    QSet<QString> members;
    if (const Json* ids = inspectField(*group, "componentIds"); ids && ids->is_array())
      for (const Json& e : *ids)
        if (e.is_string()) members.insert(jsonString(e));
    memberFilter = std::move(members);
  }
  const bool scoped = idFilter.has_value() || memberFilter.has_value();

  // Live values belong to the page that is open; a page of another device
  // holds variables of the same ids with unrelated values.
  bool liveForThisDevice = false;
  if (const std::optional<int> open = bridge.openLayoutDeviceId()) {
    bool numeric = false;
    const int asked = deviceId.toInt(&numeric);
    liveForThisDevice = numeric && asked == *open;
  }
  Kx7McpBridge* held = &bridge;
  InspectContext ctx{layout, [held, liveForThisDevice](const QString& id) -> Json {
                       if (!liveForThisDevice) return nullptr;
                       return held->liveVariableValue(id).value_or(Json(nullptr));
                     }};

  // Summaries are built from copies: a lookup may replace entries in place.
  Json summaries = Json::array();
  Json broken = Json::array();
  QSet<QString> inspected;
  const Json pages = inspectValueOrNull(layout, "pages");
  if (pages.is_array()) {
    for (const Json& page : pages) {
      if (!page.is_object()) continue;
      const std::optional<QString> pageId = inspectText(page, "id");
      if (pageFilter && pageId != *pageFilter) continue;
      const Json* components = inspectField(page, "components");
      if (!components || !components->is_array()) continue;
      const QString pageText = pageId.value_or(QString());
      for (const Json& component : *components) {
        if (!component.is_object()) continue;
        const Json* idValue = inspectField(component, "id");
        if (!idValue || idValue->is_null()) continue;
        const std::optional<QString> id = inspectText(component, "id");
        if (idFilter && !idFilter->contains(*id)) continue;
        if (memberFilter && !memberFilter->contains(*id)) continue;
        inspected.insert(*id);
        const QString type = inspectText(component, "type").value_or(QString());
        if (type == QLatin1String("placeholder")) {
          broken.push_back(_brokenControlReport(component, QString::fromLatin1(kBrokenExistingPlaceholder), pageId));
          continue;
        }
        const Json* found = _findGroupContainingComponent(layout, *id);
        const std::optional<Json> group = found ? std::optional<Json>(*found) : std::nullopt;
        const Json* g = group ? &*group : nullptr;
        if (type == QLatin1String("dropdown") || type == QLatin1String("dropdownWithLabel")) {
          summaries.push_back(_inspectDropdownSummary(component, g, ctx, pageText));
        } else if (type == QLatin1String("button") || type == QLatin1String("toggleButton") ||
                   type == QLatin1String("toggleGroup") || type == QLatin1String("radioGroup")) {
          summaries.push_back(_inspectReactiveControlSummary(component, g, ctx, pageText));
        } else if (scoped) {
          summaries.push_back(_inspectGenericComponentSummary(component, g, pageText));
        }
      }
    }
  }

  Json clipRisks = Json::array();
  if (!inspected.isEmpty() || !scoped) {
    const auto observations = kx7::LayoutDesignAnalyzer::analyze(layout, pageFilter);
    for (const kx7::DesignReviewObservation& o : observations) {
      if (o.rule() != QLatin1String("textMayClip")) continue;
      if (!inspected.isEmpty() && !(o.componentId() && inspected.contains(*o.componentId()))) continue;
      clipRisks.push_back(o.toJson());
    }
  }

  Json answer = Json::object();
  answer["device_id"] = deviceId.toStdString();
  answer["count"] = summaries.size();
  answer["components"] = std::move(summaries);
  const bool hasBroken = !broken.empty();
  const bool hasClipRisks = !clipRisks.empty();
  answer["brokenControlCount"] = broken.size();
  answer["brokenControls"] = std::move(broken);
  answer["hasBrokenControls"] = hasBroken;
  answer["clipRiskCount"] = clipRisks.size();
  answer["clipRisks"] = std::move(clipRisks);
  answer["hasClipRisks"] = hasClipRisks;
  co_return McpToolResult::json(answer);
}

}  // namespace group_inspect_detail

void _registerInspectTools(McpServer& server, Kx7McpBridge& bridge) {
  Kx7McpBridge* held = &bridge;
  server.registerTool(_kx7ToolRecord(group_inspect_detail::kInspectAsset, QStringLiteral("kx7_inspect_components"),
                                     [held](Json args) -> QCoro::Task<McpToolResult> {
                                       co_return co_await group_inspect_detail::inspectComponents(*held,
                                                                                                  std::move(args));
                                     }));
}

}  // namespace brelo::mcp
