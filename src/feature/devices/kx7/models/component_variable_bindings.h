#pragma once
// Clearing a component's binding to a layout variable (used when a page is
// duplicated, so that the copy does not drive the original's variables).
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

// The variableId of a button, slider, stream preview, text, toggle button,
// toggle group, dropdown or dropdown with label becomes none; a radio group
// is bound to a variable named by its own id; other types are left as they
// are. Never raises.
void resetComponentVariableBindings(UIComponent& component);

}  // namespace brelo
