#include "feature/devices/kx7/models/components/popup_menu_component.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

PopupMenuComponent::PopupMenuComponent(QString id, std::optional<QString> label_, double x, double y, double width,
                                       double height)
    : UIComponent(ComponentTypes::kPopupMenu, std::move(id), x, y, width, height), label(std::move(label_)) {}

std::shared_ptr<PopupMenuComponent> PopupMenuComponent::fromJson(const Json& map) {
  auto p = std::make_shared<PopupMenuComponent>(
      cj::requiredText(map, ck::kId), std::nullopt, cj::requiredNumber(map, ck::kX), cj::requiredNumber(map, ck::kY),
      cj::requiredNumber(map, ck::kWidth), cj::requiredNumber(map, ck::kHeight));
  p->readZIndexAndStyle(map);
  p->label = cj::optionalText(map, ck::kLabel);
  p->items = LayoutActionItem::listFromJson(cj::present(map, ck::kItems));
  p->backgroundColor = cj::colorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  static_cast<LabelTypography&>(*p) = cj::readTypography(map);
  return p;
}

Json PopupMenuComponent::toJson() const {
  Json m = commonJson();
  if (label && !label->isEmpty()) m[ck::kLabel] = label->toStdString();
  if (!items.isEmpty()) m[ck::kItems] = LayoutActionItem::listToJson(items);
  if (backgroundColor) m[ck::kBackgroundColor] = cj::colorJson(backgroundColor);
  cj::putTypographyJson(m, static_cast<const LabelTypography&>(*this));
  return m;
}

}  // namespace brelo
