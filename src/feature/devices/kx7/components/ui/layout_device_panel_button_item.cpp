#include "feature/devices/kx7/components/ui/layout_device_panel_button_item.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPointer>

#include "feature/devices/kx7/device_panel/device_panel_constants.h"
#include "feature/devices/kx7/device_panel/ui/device_panel_host_scope.h"

namespace brelo::kx7 {

ButtonSurfaceLook devicePanelButtonLook(const DevicePanelButtonComponent& c) {
  return buttonLookOf(c);
}

namespace {

QSizeF panelButtonSizeOf(const std::shared_ptr<const DevicePanelButtonComponent>& c) {
  return c ? QSizeF(c->width, c->height) : QSizeF();
}

}  // namespace

LayoutDevicePanelButtonItem::LayoutDevicePanelButtonItem(ControlEnvironmentPtr environment,
                                                         std::shared_ptr<const DevicePanelButtonComponent> component,
                                                         DevicePanelButtonPress::Open open, QGraphicsItem* parent)
    : LayoutPressButtonItem(environment, panelButtonSizeOf(component), parent),
      m_press(component, environment && environment->isEditMode, {}) {
  if (!open && environment && environment->openDevice) open = environment->openDevice;
  if (!open) {
    // The scope is looked up from the view that shows the button at press time.
    QPointer<LayoutDevicePanelButtonItem> self(this);
    open = [self](qint64 id) -> QCoro::Task<bool> {
      QGraphicsView* view = nullptr;
      if (self && self->scene() && !self->scene()->views().isEmpty()) view = self->scene()->views().first();
      return openLayoutDevicePanel(view, id);
    };
  }
  m_press = DevicePanelButtonPress(std::move(component), isEditMode(), std::move(open));
}

QString LayoutDevicePanelButtonItem::anchorKey() const {
  return QString::fromLatin1(kDevicePanelButtonKeyPrefix) + (m_press.component() ? m_press.component()->id : QString());
}

ButtonSurfaceLook LayoutDevicePanelButtonItem::look() const {
  ButtonSurfaceLook look;
  if (m_press.component()) look = devicePanelButtonLook(*m_press.component());
  look.pressed = isHeld();
  return look;
}

bool LayoutDevicePanelButtonItem::acceptsTaps() const { return !isEditMode() && m_press.acceptsPress(); }



void LayoutDevicePanelButtonItem::handleTap() {
  // Green only when the panel for the device is open; grey for every other outcome.
  startPress(m_press, QStringLiteral("LayoutDevicePanelButton press"));
}

}  // namespace brelo::kx7
