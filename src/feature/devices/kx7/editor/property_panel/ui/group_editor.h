#pragma once
// The sections of the group card below its position, size and alignment.
// Each builds over the panel state; the card is drawn anew whenever the
// shown group changes, so the sections read the group once per build.
#include <functional>

#include <QWidget>

#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"

namespace brelo::kx7 {

struct GroupCardContext {
  PropertyPanelState* state = nullptr;
  QWidget* parent = nullptr;
  // A short message over the panel, shown only while it is on screen.
  std::function<void(const QString&, int ms)> showMessage;
};

QWidget* buildGroupTopologyCard(const GroupCardContext& context);
// None for a group that is not a style group.
QWidget* buildGroupDefaultStyleCard(const GroupCardContext& context);
QWidget* buildGroupLabelTemplateCard(const GroupCardContext& context);
// None for a group of buttons or cyclic toggles.
QWidget* buildGroupDropdownOptionsCard(const GroupCardContext& context);
QWidget* buildGroupCommandCard(const GroupCardContext& context);
QWidget* buildGroupVariableCard(const GroupCardContext& context);
QWidget* buildGroupCommandTemplateCard(const GroupCardContext& context);
QWidget* buildGroupCustomValueMappingsCard(const GroupCardContext& context);
QWidget* buildIndexMappingCard(const GroupCardContext& context, qsizetype index);
QWidget* buildLabelIndexMappingsSection(const GroupCardContext& context);

}  // namespace brelo::kx7
