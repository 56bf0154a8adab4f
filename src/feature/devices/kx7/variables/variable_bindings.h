#pragma once
// Gives each control that needs a live variable its own variable in the
// layout document, and binds the control to it.
#include <optional>

#include <QString>

#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

// May append a variable to layout.variables and set the component's bound
// variable id (the component is changed in place). Types without a variable
// (images, page jumps, device panels, popup menus, placeholders) are left alone.
void ensureVariablesForComponent(UIComponent& component, const std::optional<QString>& pageId, LayoutModel& layout);
// ensureVariablesForComponent for each component of the page, in order.
void ensureVariablesForPage(const OperationPage& page, LayoutModel& layout);

}  // namespace brelo::kx7
