#pragma once
// The run-mode dropdown (a drop-down button whose list holds the options)
// and the dropdown with label (a coloured tile with a caption and the value;
// a tap opens the value menu). Both show what the bound variable holds and
// are drawn but inert in edit mode.
#include "feature/devices/kx7/components/dropdown_logic.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

// What both share: the logic on the bound variable (its outcome frames the
// control) and a tap that opens the value menu.
class DropdownControlItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  DropdownLogic* logic() const { return m_logic; }

 protected:
  // `what` names the menu's run in the log.
  DropdownControlItem(ControlEnvironmentPtr environment, QSizeF size, DropdownInputs&& inputs, const char* what,
                      QGraphicsItem* parent);
  void handleTap() override;

 private:
  DropdownLogic* m_logic;
  const char* m_what;
};

class LayoutDropdownItem : public DropdownControlItem {
  Q_OBJECT
 public:
  LayoutDropdownItem(ControlEnvironmentPtr environment, DropdownInputs inputs, QGraphicsItem* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  bool acceptsTaps() const override;
};

class LayoutDropdownWithLabelItem : public DropdownControlItem {
  Q_OBJECT
 public:
  LayoutDropdownWithLabelItem(ControlEnvironmentPtr environment, DropdownInputs inputs,
                              QGraphicsItem* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  bool acceptsTaps() const override;
};

}  // namespace brelo::kx7
