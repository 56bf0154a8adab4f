#include "feature/devices/kx7/editor/global_edit_mode_controller.h"

namespace brelo::kx7 {

void GlobalEditModeController::setValue(bool value) {
  if (value == m_value) return;
  m_value = value;
  emit valueChanged(m_value);
}

}  // namespace brelo::kx7
