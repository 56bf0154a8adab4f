#include "feature/devices/kx-7/models/components/popup_menu_component.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

PopupMenuComponent::PopupMenuComponent(QString id, std::optional<QString> label_, double x, double y, double width,
                                       double height)
    : UIComponent(ComponentTypes::kPopupMenu, std::move(id), x, y, width, height), label(std::move(label_)) {}

std::shared_ptr<PopupMenuComponent> PopupMenuComponent::fromJson(const Json& map) {
  auto p = std::make_shared<PopupMenuComponent>(requiredText(map, kId), std::nullopt, requiredNumber(map, kX),
                                                requiredNumber(map, kY), requiredNumber(map, kWidth),
                                                requiredNumber(map, kHeight));
  p->readZIndexAndStyle(map);
  p->label = optionalText(map, kLabel);
  p->items = LayoutActionItem::listFromJson(present(map, kItems));
  p->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  static_cast<LabelTypography&>(*p) = readTypography(map);
  return p;
}

Json PopupMenuComponent::toJson() const {
  Json m = commonJson();
  if (label && !label->isEmpty()) m[kLabel] = label->toStdString();
  if (!items.isEmpty()) m[kItems] = LayoutActionItem::listToJson(items);
  if (backgroundColor) m[kBackgroundColor] = colorJson(backgroundColor);
  putTypographyJson(m, static_cast<const LabelTypography&>(*this));
  return m;
}

}  // namespace brelo
