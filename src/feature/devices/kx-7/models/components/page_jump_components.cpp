#include "feature/devices/kx-7/models/components/page_jump_components.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

// --- Page-jump button -----------------------------------------------------------------

PageJumpButtonComponent::PageJumpButtonComponent(QString id, std::optional<QString> text_, double x, double y,
                                                 double width, double height)
    : UIComponent(ComponentTypes::kPageJumpButton, std::move(id), x, y, width, height), text(std::move(text_)) {}

std::shared_ptr<PageJumpButtonComponent> PageJumpButtonComponent::fromJson(const Json& map) {
  auto b = std::make_shared<PageJumpButtonComponent>(requiredText(map, kId), std::nullopt, requiredNumber(map, kX),
                                                     requiredNumber(map, kY), requiredNumber(map, kWidth),
                                                     requiredNumber(map, kHeight));
  b->readZIndexAndStyle(map);
  b->text = optionalText(map, kText);
  b->icon = readIcon(map);
  b->targetPageId = optionalText(map, kTargetPageId);
  b->macroId = optionalText(map, kMacroId);
  b->buttonType = readButtonType(map);
  b->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  b->shape = readButtonShape(map);
  b->borderRadius = numberOr(map, kBorderRadius, 4.0);
  static_cast<LabelTypography&>(*b) = readTypography(map);
  return b;
}

Json PageJumpButtonComponent::toJson() const {
  Json m = commonJson();
  m[kText] = textJson(text);
  m[kIcon] = iconJson(icon);
  m[kTargetPageId] = textJson(targetPageId);
  m[kMacroId] = textJson(macroId);
  m[kButtonType] = buttonTypeName(buttonType).toStdString();
  m[kBackgroundColor] = colorJson(backgroundColor);
  m[kShape] = buttonShapeName(shape).toStdString();
  m[kBorderRadius] = borderRadius;
  putTypographyJson(m, static_cast<const LabelTypography&>(*this));
  return m;
}

// --- Page-jump dropdown -------------------------------------------------------------------

PageJumpDropdownComponent::PageJumpDropdownComponent(QString id, std::optional<QString> label_, double x, double y,
                                                     double width, double height)
    : UIComponent(ComponentTypes::kPageJumpDropdown, std::move(id), x, y, width, height), label(std::move(label_)) {}

std::shared_ptr<PageJumpDropdownComponent> PageJumpDropdownComponent::fromJson(const Json& map) {
  auto d = std::make_shared<PageJumpDropdownComponent>(requiredText(map, kId), std::nullopt, requiredNumber(map, kX),
                                                       requiredNumber(map, kY), requiredNumber(map, kWidth),
                                                       requiredNumber(map, kHeight));
  d->readZIndexAndStyle(map);
  if (const Json* ids = present(map, kPageIds); ids && ids->is_array()) {
    for (const Json& e : *ids) {
      const QString text = textForm(e);  // a null element gives "null"
      if (!text.isEmpty()) d->pageIds.push_back(text);
    }
  }
  d->label = optionalText(map, kLabel);
  d->macroId = optionalText(map, kMacroId);
  return d;
}

Json PageJumpDropdownComponent::toJson() const {
  Json m = commonJson();
  if (label && !label->isEmpty()) m[kLabel] = label->toStdString();
  m[kMacroId] = textJson(macroId);
  if (!pageIds.isEmpty()) m[kPageIds] = stringListJson(pageIds);
  return m;
}

// --- Device-panel button ---------------------------------------------------------------------

DevicePanelButtonComponent::DevicePanelButtonComponent(QString id, std::optional<QString> text_, double x, double y,
                                                       double width, double height)
    : UIComponent(ComponentTypes::kDevicePanelButton, std::move(id), x, y, width, height), text(std::move(text_)) {}

std::shared_ptr<DevicePanelButtonComponent> DevicePanelButtonComponent::fromJson(const Json& map) {
  auto b = std::make_shared<DevicePanelButtonComponent>(requiredText(map, kId), std::nullopt, requiredNumber(map, kX),
                                                        requiredNumber(map, kY), requiredNumber(map, kWidth),
                                                        requiredNumber(map, kHeight));
  b->readZIndexAndStyle(map);
  b->text = optionalText(map, kText);
  b->icon = readIcon(map);
  b->targetDeviceId = lenientIntegerFromJson(present(map, kTargetDeviceId));
  b->buttonType = readButtonType(map);
  b->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  b->shape = readButtonShape(map);
  b->borderRadius = numberOr(map, kBorderRadius, 4.0);
  static_cast<LabelTypography&>(*b) = readTypography(map);
  return b;
}

Json DevicePanelButtonComponent::toJson() const {
  Json m = commonJson();
  m[kText] = textJson(text);
  m[kIcon] = iconJson(icon);
  m[kTargetDeviceId] = targetDeviceId ? Json(static_cast<std::int64_t>(*targetDeviceId)) : Json(nullptr);
  m[kButtonType] = buttonTypeName(buttonType).toStdString();
  m[kBackgroundColor] = colorJson(backgroundColor);
  m[kShape] = buttonShapeName(shape).toStdString();
  m[kBorderRadius] = borderRadius;
  putTypographyJson(m, static_cast<const LabelTypography&>(*this));
  return m;
}

}  // namespace brelo
