// The group card's sections beside the index mappings.
#include "feature/devices/kx-7/editor/property_panel/ui/group_editor.h"

namespace brelo::kx7 {

QWidget* buildGroupTopologyCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupDefaultStyleCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupLabelTemplateCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupDropdownOptionsCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupCommandCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupVariableCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupCommandTemplateCard(const GroupCardContext&) { return nullptr; }
QWidget* buildGroupCustomValueMappingsCard(const GroupCardContext&) { return nullptr; }

}  // namespace brelo::kx7
