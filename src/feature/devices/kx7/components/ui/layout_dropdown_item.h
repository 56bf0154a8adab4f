#pragma once
// The run-mode dropdown (a drop-down button whose list holds the options)
// and the dropdown with label (a coloured tile with a caption and the value;
// a tap opens the value menu). Both show what the bound variable holds and
// are drawn but inert in edit mode.
#include "feature/devices/kx7/components/dropdown_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

class LayoutDropdownItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutDropdownItem(ControlEnvironmentPtr environment, DropdownInputs inputs, QGraphicsItem* parent = nullptr);

  DropdownLogic* logic() const { return m_logic; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void handleTap() override;
  bool acceptsTaps() const override;

 private:
  DropdownLogic* m_logic;
};

class LayoutDropdownWithLabelItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutDropdownWithLabelItem(ControlEnvironmentPtr environment, DropdownInputs inputs,
                              QGraphicsItem* parent = nullptr);

  DropdownLogic* logic() const { return m_logic; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void handleTap() override;
  bool acceptsTaps() const override;

 private:
  DropdownLogic* m_logic;
};

}  // namespace brelo::kx7
