#pragma once
// The controls that take the user elsewhere: page-jump button and dropdown,
// and the button that opens another device's panel.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

class PageJumpButtonComponent : public UIComponent, public LabelTypography {
 public:
  PageJumpButtonComponent(QString id, std::optional<QString> text, double x, double y, double width, double height);

  std::optional<QString> text;
  std::optional<LayoutIcon> icon;
  std::optional<QString> targetPageId;  // trimmed when used
  std::optional<QString> macroId;       // an empty text counts as none when used
  ButtonType buttonType = ButtonType::elevated;
  std::optional<Argb> backgroundColor;
  ButtonShape shape = ButtonShape::roundedRectangle;
  double borderRadius = 4.0;

  static std::shared_ptr<PageJumpButtonComponent> fromJson(const Json& map);
  Json toJson() const override;
};

class PageJumpDropdownComponent : public UIComponent {
 public:
  PageJumpDropdownComponent(QString id, std::optional<QString> label, double x, double y, double width, double height);

  std::optional<QString> label;
  std::optional<QString> macroId;
  QStringList pageIds;  // empty offers every page

  static std::shared_ptr<PageJumpDropdownComponent> fromJson(const Json& map);
  Json toJson() const override;
};

class DevicePanelButtonComponent : public UIComponent, public LabelTypography {
 public:
  DevicePanelButtonComponent(QString id, std::optional<QString> text, double x, double y, double width, double height);

  std::optional<QString> text;
  std::optional<LayoutIcon> icon;
  std::optional<qint64> targetDeviceId;
  ButtonType buttonType = ButtonType::elevated;
  std::optional<Argb> backgroundColor;
  ButtonShape shape = ButtonShape::roundedRectangle;
  double borderRadius = 4.0;

  static std::shared_ptr<DevicePanelButtonComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
