#include "feature/devices/kx7/components/ui/layout_button_item.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace brelo::kx7 {

ButtonSurfaceLook buttonComponentLook(const ButtonComponent& c) {
  ButtonSurfaceLook look = buttonLookOf(c);
  if (c.activeColor) look.activeColor = toQColor(*c.activeColor);
  return look;
}

LayoutButtonItem::LayoutButtonItem(ControlEnvironmentPtr environment, LayoutButtonInputs inputs,
                                   QGraphicsItem* parent)
    : LayoutPressButtonItem(environment,
                            inputs.component ? QSizeF(inputs.component->width, inputs.component->height) : QSizeF(),
                            parent),
      m_press(std::move(inputs), environment ? environment->queueCommand : QueueCommandFn{}) {
  watchVariable(m_press.inputs().variable);
}

ButtonSurfaceLook LayoutButtonItem::look() const {
  ButtonSurfaceLook look;
  if (m_press.inputs().component) look = buttonComponentLook(*m_press.inputs().component);
  look.selected = m_press.isSelected();
  look.active = m_press.isActive();
  look.pressed = isHeld();
  return look;
}

bool LayoutButtonItem::acceptsTaps() const {
  return !isEditMode() && !m_press.inputs().isEditMode && m_press.inputs().component;
}



void LayoutButtonItem::handleTap() {
  startPress(m_press, QStringLiteral("LayoutButton press"));
  update();  // the variable write may change the selected look at once
}

LayoutButtonEditPreview::LayoutButtonEditPreview(ControlEnvironmentPtr environment,
                                                 std::shared_ptr<const ButtonComponent> component,
                                                 QGraphicsItem* parent)
    : RuntimeControlItem(std::move(environment), component ? QSizeF(component->width, component->height) : QSizeF(),
                         parent),
      m_component(std::move(component)) {
  setAcceptedMouseButtons(Qt::NoButton);
}

void LayoutButtonEditPreview::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (m_component) paintButtonSurface(*painter, boundingRect(), buttonComponentLook(*m_component));
}

}  // namespace brelo::kx7
