#pragma once
// The run-mode button of a layout page (also each option of a radio group),
// and its edit-mode preview: the same surface, inert.
#include <memory>

#include "feature/devices/kx7/components/button_press.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/layout_press_button_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

namespace brelo::kx7 {

// Its press succeeds when its macro or command succeeded.
class LayoutButtonItem : public LayoutPressButtonItem {
  Q_OBJECT
 public:
  LayoutButtonItem(ControlEnvironmentPtr environment, LayoutButtonInputs inputs, QGraphicsItem* parent = nullptr);

  const ButtonPress& pressLogic() const { return m_press; }
  ButtonSurfaceLook look() const override;

 protected:
  void handleTap() override;
  bool acceptsTaps() const override;

 private:
  ButtonPress m_press;
};

// The edit-mode drawing of a button component: not selected, not active,
// no tap handler.
class LayoutButtonEditPreview : public RuntimeControlItem {
 public:
  LayoutButtonEditPreview(ControlEnvironmentPtr environment, std::shared_ptr<const ButtonComponent> component,
                          QGraphicsItem* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  bool acceptsTaps() const override { return false; }

 private:
  std::shared_ptr<const ButtonComponent> m_component;
};

// The surface of a button component as stored (no selected or active look).
ButtonSurfaceLook buttonComponentLook(const ButtonComponent& component);

}  // namespace brelo::kx7
