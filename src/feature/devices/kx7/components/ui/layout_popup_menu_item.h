#pragma once
// The run-mode popup menu: a labelled tile that runs its only action, or
// opens a menu of its actions under itself and runs the chosen one.
#include "feature/devices/kx7/components/popup_menu_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutPopupMenuItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutPopupMenuItem(ControlEnvironmentPtr environment, std::shared_ptr<const PopupMenuComponent> component,
                      QGraphicsItem* parent = nullptr);

  PopupMenuLogic* logic() const { return m_logic; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void handleTap() override;

 private:
  PopupMenuLogic* m_logic;
};

}  // namespace brelo::kx7
