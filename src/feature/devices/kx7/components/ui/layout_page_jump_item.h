#pragma once
// The run-mode page-jump button (the button surface, never selected) and
// the page-jump dropdown (a compact list of pages with an optional label).
#include "feature/devices/kx7/components/page_jump_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutPageJumpButtonItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutPageJumpButtonItem(ControlEnvironmentPtr environment, std::shared_ptr<const PageJumpButtonComponent> component,
                           QGraphicsItem* parent = nullptr);

  PageJumpButtonLogic* logic() const { return m_logic; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void handleTap() override;

 private:
  PageJumpButtonLogic* m_logic;
};

class LayoutPageJumpDropdownItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutPageJumpDropdownItem(ControlEnvironmentPtr environment,
                             std::shared_ptr<const PageJumpDropdownComponent> component,
                             QGraphicsItem* parent = nullptr);

  PageJumpDropdownLogic* logic() const { return m_logic; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void handleTap() override;
  bool acceptsTaps() const override;

 private:
  PageJumpDropdownLogic* m_logic;
};

}  // namespace brelo::kx7
