#pragma once
// A button that runs its only action item, or offers its items in a menu.
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/layout_action_item.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

class PopupMenuComponent : public UIComponent, public LabelTypography {
 public:
  PopupMenuComponent(QString id, std::optional<QString> label, double x, double y, double width, double height);

  std::optional<QString> label;
  QList<LayoutActionItem> items;  // owned; recovery changes them in place
  std::optional<Argb> backgroundColor;

  static std::shared_ptr<PopupMenuComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
