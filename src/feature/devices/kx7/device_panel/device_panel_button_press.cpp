#include "feature/devices/kx7/device_panel/device_panel_button_press.h"

namespace brelo::kx7 {

DevicePanelButtonPress::DevicePanelButtonPress(std::shared_ptr<const DevicePanelButtonComponent> component,
                                               bool isEditMode, Open open)
    : m_component(std::move(component)), m_isEditMode(isEditMode), m_open(std::move(open)) {}

QCoro::Task<bool> DevicePanelButtonPress::press() const {
  if (!acceptsPress() || !m_component->targetDeviceId || !m_open) co_return false;
  // Copies: the press object may be replaced while the panel opens.
  const Open open = m_open;
  const qint64 id = *m_component->targetDeviceId;
  co_return co_await open(id);
}

}  // namespace brelo::kx7
