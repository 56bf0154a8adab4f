#pragma once
// What a press of the device-panel button does, without drawing: no target
// device is a failure; otherwise the panel is opened and the answer is true
// only when it reached phase open (an error panel frames the button grey).
#include <functional>
#include <memory>

#include <QCoroTask>

#include "feature/devices/kx7/models/components/page_jump_components.h"

namespace brelo::kx7 {

class DevicePanelButtonPress {
 public:
  using Open = std::function<QCoro::Task<bool>(qint64 deviceId)>;
  DevicePanelButtonPress(std::shared_ptr<const DevicePanelButtonComponent> component, bool isEditMode, Open open);

  const std::shared_ptr<const DevicePanelButtonComponent>& component() const { return m_component; }
  // Edit mode or no component: presses do nothing.
  bool acceptsPress() const { return !m_isEditMode && m_component; }
  // The press's outcome: the frame is green only for true.
  QCoro::Task<bool> press() const;

 private:
  std::shared_ptr<const DevicePanelButtonComponent> m_component;
  bool m_isEditMode = false;
  Open m_open;
};

}  // namespace brelo::kx7
