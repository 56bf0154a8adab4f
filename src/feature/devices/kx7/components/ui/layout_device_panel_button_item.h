#pragma once
// The run-mode device-panel button of a layout page: a button surface that,
// when pressed, opens its target device in the page's side panel and frames
// itself green when the panel opened, grey otherwise. Inert in edit mode.
#include <memory>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/components/ui/layout_press_button_item.h"
#include "feature/devices/kx7/device_panel/device_panel_button_press.h"

namespace brelo::kx7 {

// Its press succeeds when the panel for the target device opened.
class LayoutDevicePanelButtonItem : public LayoutPressButtonItem {
  Q_OBJECT
 public:
  // Without `open` the press uses the environment's `openDevice`, and
  // without that the panel of the scope above the view that shows it.
  LayoutDevicePanelButtonItem(ControlEnvironmentPtr environment,
                              std::shared_ptr<const DevicePanelButtonComponent> component,
                              DevicePanelButtonPress::Open open = {}, QGraphicsItem* parent = nullptr);

  // The layout page's key of the control: "dpb_" and the component id.
  QString anchorKey() const;
  const DevicePanelButtonPress& pressLogic() const { return m_press; }
  ButtonSurfaceLook look() const override;

 protected:
  void handleTap() override;
  bool acceptsTaps() const override;

 private:
  DevicePanelButtonPress m_press;
};

// The surface of a device-panel button as stored: never selected or active.
ButtonSurfaceLook devicePanelButtonLook(const DevicePanelButtonComponent& component);

}  // namespace brelo::kx7
