#include "feature/devices/kx7/models/layout_action_item.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

namespace {
const char* const kActionItemDefaultLabel = "Action";
}  // namespace

LayoutActionItem::LayoutActionItem(QString label_) : label(std::move(label_)) {}

bool LayoutActionItem::hasSetVariable() const { return setVariableId && !setVariableId->trimmed().isEmpty(); }

LayoutActionItem LayoutActionItem::copyWith(const LayoutActionItemChanges& c) const {
  LayoutActionItem out = *this;
  if (c.label) out.label = *c.label;
  const auto apply = [](auto& field, const auto& value, bool clear) {
    if (clear)
      field = std::nullopt;
    else if (value)
      field = *value;
  };
  apply(out.commandId, c.commandId, c.clearCommandId);
  apply(out.macroId, c.macroId, c.clearMacroId);
  apply(out.targetPageId, c.targetPageId, c.clearTargetPageId);
  apply(out.openDeviceId, c.openDeviceId, c.clearOpenDeviceId);
  apply(out.setVariableId, c.setVariableId, c.clearSetVariableId);
  if (c.clearSetVariableValue)
    out.setVariableValue = JsonValue();
  else if (c.setVariableValue)
    out.setVariableValue = *c.setVariableValue;
  return out;
}

LayoutActionItem LayoutActionItem::fromJson(const Json& map) {
  const Json* labelValue = cj::present(map, ck::kLabel);
  LayoutActionItem item(labelValue ? cj::textForm(*labelValue) : QString::fromUtf8(kActionItemDefaultLabel));
  if (const Json* o = cj::present(map, ck::kParameterOverrides); o && o->is_object()) item.parameterOverrides = *o;
  item.openDeviceId = cj::lenientIntegerFromJson(cj::present(map, ck::kOpenDeviceId));
  if (item.openDeviceId && *item.openDeviceId < 0) item.openDeviceId.reset();
  item.commandId = cj::optionalText(map, ck::kCommandId);
  item.macroId = cj::optionalText(map, ck::kMacroId);
  item.targetPageId = cj::optionalText(map, ck::kTargetPageId);
  item.setVariableId = cj::optionalText(map, ck::kSetVariableId);
  if (const Json* v = cj::present(map, ck::kSetVariableValue)) item.setVariableValue = *v;
  return item;
}

Json LayoutActionItem::toJson() const {
  const auto setText = [](const std::optional<QString>& v) { return v && !v->isEmpty(); };
  Json m = Json::object();
  m[ck::kLabel] = label.toStdString();
  if (setText(commandId)) m[ck::kCommandId] = commandId->toStdString();
  if (setText(macroId)) m[ck::kMacroId] = macroId->toStdString();
  if (setText(targetPageId)) m[ck::kTargetPageId] = targetPageId->toStdString();
  if (openDeviceId && *openDeviceId >= 0) m[ck::kOpenDeviceId] = static_cast<std::int64_t>(*openDeviceId);
  if (!parameterOverrides->empty()) m[ck::kParameterOverrides] = *parameterOverrides;
  if (setText(setVariableId)) m[ck::kSetVariableId] = setVariableId->toStdString();
  if (!setVariableValue.isNull()) m[ck::kSetVariableValue] = *setVariableValue;
  return m;
}

QList<LayoutActionItem> LayoutActionItem::listFromJson(const Json* value) {
  QList<LayoutActionItem> out;
  if (!value || !value->is_array()) return out;
  for (const Json& e : *value)
    if (e.is_object()) out.push_back(fromJson(e));
  return out;
}

Json LayoutActionItem::listToJson(const QList<LayoutActionItem>& items) {
  Json out = Json::array();
  for (const LayoutActionItem& item : items) out.push_back(item.toJson());
  return out;
}

}  // namespace brelo
