#include "feature/devices/kx7/models/components/page_jump_components.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

namespace {
// The page-jump and device-panel buttons share the button's look: its kind,
// background, shape, corner radius and label typography, written last.
template <typename NavButton>
void readNavButtonStyle(NavButton& b, const Json& map) {
  b.buttonType = cj::readButtonType(map);
  b.backgroundColor = cj::colorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  b.shape = cj::readButtonShape(map);
  b.borderRadius = cj::numberOr(map, ck::kBorderRadius, 4.0);
  static_cast<LabelTypography&>(b) = cj::readTypography(map);
}

template <typename NavButton>
void writeNavButtonStyle(Json& m, const NavButton& b) {
  m[ck::kButtonType] = buttonTypeName(b.buttonType).toStdString();
  m[ck::kBackgroundColor] = cj::colorJson(b.backgroundColor);
  m[ck::kShape] = buttonShapeName(b.shape).toStdString();
  m[ck::kBorderRadius] = b.borderRadius;
  cj::putTypographyJson(m, static_cast<const LabelTypography&>(b));
}
}  // namespace

// --- Page-jump button -----------------------------------------------------------------

PageJumpButtonComponent::PageJumpButtonComponent(QString id, std::optional<QString> text_, double x, double y,
                                                 double width, double height)
    : UIComponent(ComponentTypes::kPageJumpButton, std::move(id), x, y, width, height), text(std::move(text_)) {}

std::shared_ptr<PageJumpButtonComponent> PageJumpButtonComponent::fromJson(const Json& map) {
  auto b = std::make_shared<PageJumpButtonComponent>(
      cj::requiredText(map, ck::kId), std::nullopt, cj::requiredNumber(map, ck::kX), cj::requiredNumber(map, ck::kY),
      cj::requiredNumber(map, ck::kWidth), cj::requiredNumber(map, ck::kHeight));
  b->readZIndexAndStyle(map);
  b->text = cj::optionalText(map, ck::kText);
  b->icon = cj::readIcon(map);
  b->targetPageId = cj::optionalText(map, ck::kTargetPageId);
  b->macroId = cj::optionalText(map, ck::kMacroId);
  readNavButtonStyle(*b, map);
  return b;
}

Json PageJumpButtonComponent::toJson() const {
  Json m = commonJson();
  m[ck::kText] = cj::textJson(text);
  m[ck::kIcon] = cj::iconJson(icon);
  m[ck::kTargetPageId] = cj::textJson(targetPageId);
  m[ck::kMacroId] = cj::textJson(macroId);
  writeNavButtonStyle(m, *this);
  return m;
}

// --- Page-jump dropdown -------------------------------------------------------------------

PageJumpDropdownComponent::PageJumpDropdownComponent(QString id, std::optional<QString> label_, double x, double y,
                                                     double width, double height)
    : UIComponent(ComponentTypes::kPageJumpDropdown, std::move(id), x, y, width, height), label(std::move(label_)) {}

std::shared_ptr<PageJumpDropdownComponent> PageJumpDropdownComponent::fromJson(const Json& map) {
  auto d = std::make_shared<PageJumpDropdownComponent>(
      cj::requiredText(map, ck::kId), std::nullopt, cj::requiredNumber(map, ck::kX), cj::requiredNumber(map, ck::kY),
      cj::requiredNumber(map, ck::kWidth), cj::requiredNumber(map, ck::kHeight));
  d->readZIndexAndStyle(map);
  if (const Json* ids = cj::present(map, ck::kPageIds); ids && ids->is_array()) {
    for (const Json& e : *ids) {
      const QString text = cj::textForm(e);  // a null element gives "null"
      if (!text.isEmpty()) d->pageIds.push_back(text);
    }
  }
  d->label = cj::optionalText(map, ck::kLabel);
  d->macroId = cj::optionalText(map, ck::kMacroId);
  return d;
}

Json PageJumpDropdownComponent::toJson() const {
  Json m = commonJson();
  if (label && !label->isEmpty()) m[ck::kLabel] = label->toStdString();
  m[ck::kMacroId] = cj::textJson(macroId);
  if (!pageIds.isEmpty()) m[ck::kPageIds] = cj::stringListJson(pageIds);
  return m;
}

// --- Device-panel button ---------------------------------------------------------------------

DevicePanelButtonComponent::DevicePanelButtonComponent(QString id, std::optional<QString> text_, double x, double y,
                                                       double width, double height)
    : UIComponent(ComponentTypes::kDevicePanelButton, std::move(id), x, y, width, height), text(std::move(text_)) {}

std::shared_ptr<DevicePanelButtonComponent> DevicePanelButtonComponent::fromJson(const Json& map) {
  auto b = std::make_shared<DevicePanelButtonComponent>(
      cj::requiredText(map, ck::kId), std::nullopt, cj::requiredNumber(map, ck::kX), cj::requiredNumber(map, ck::kY),
      cj::requiredNumber(map, ck::kWidth), cj::requiredNumber(map, ck::kHeight));
  b->readZIndexAndStyle(map);
  b->text = cj::optionalText(map, ck::kText);
  b->icon = cj::readIcon(map);
  b->targetDeviceId = cj::lenientIntegerFromJson(cj::present(map, ck::kTargetDeviceId));
  readNavButtonStyle(*b, map);
  return b;
}

Json DevicePanelButtonComponent::toJson() const {
  Json m = commonJson();
  m[ck::kText] = cj::textJson(text);
  m[ck::kIcon] = cj::iconJson(icon);
  m[ck::kTargetDeviceId] = targetDeviceId ? Json(static_cast<std::int64_t>(*targetDeviceId)) : Json(nullptr);
  writeNavButtonStyle(m, *this);
  return m;
}

}  // namespace brelo
