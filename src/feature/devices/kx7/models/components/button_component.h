#pragma once
// The plain push button of a layout page.
#include <QString>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

class ButtonComponent : public UIComponent, public LabelTypography {
 public:
  ButtonComponent(QString id, std::optional<QString> text, double x, double y, double width, double height);

  std::optional<QString> text;
  std::optional<LayoutIcon> icon;
  std::optional<QString> commandId;
  std::optional<QString> macroId;
  std::optional<QString> variableId;
  std::optional<QString> selectionValue;
  ButtonType buttonType = ButtonType::elevated;
  std::optional<Argb> backgroundColor;
  ButtonShape shape = ButtonShape::roundedRectangle;
  double borderRadius = 4.0;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null
  std::optional<GroupIndexValues> groupIndexValues;
  std::optional<QString> overrideCommandId;
  bool variableShowSelected = true;
  std::optional<QString> activeValue;
  std::optional<Argb> activeColor;

  static std::shared_ptr<ButtonComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
