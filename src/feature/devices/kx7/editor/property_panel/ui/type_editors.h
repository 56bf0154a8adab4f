#pragma once
// The editor cards of the component types. Each builds its controls over the
// panel state; text fields bind to the state's field controllers, the other
// controls register a refresher that shows the component's current values
// when the panel receives a new version of the same component.
#include <functional>
#include <vector>

#include <QWidget>

class QComboBox;
class QVBoxLayout;

#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"

namespace brelo::kx7 {

using EditorRefresher = std::function<void(const ComponentPtr&)>;

struct EditorContext {
  PropertyPanelState* state = nullptr;
  QWidget* parent = nullptr;
  std::vector<EditorRefresher>* refreshers = nullptr;
  // A short message over the panel (the placeholder card's copy notice).
  std::function<void(const QString&, int ms)> showMessage;
};

// The card of the shown component's type, or none for a type without one.
QWidget* buildComponentSpecificProperties(const EditorContext& context);

QWidget* buildButtonProperties(const EditorContext& context);
QWidget* buildTextProperties(const EditorContext& context);
QWidget* buildPageJumpButtonProperties(const EditorContext& context);
QWidget* buildDevicePanelButtonProperties(const EditorContext& context);
QWidget* buildPageJumpDropdownProperties(const EditorContext& context);
QWidget* buildPopupMenuProperties(const EditorContext& context);
QWidget* buildPlaceholderRecoveryCard(const EditorContext& context);
QWidget* buildRtspProperties(const EditorContext& context);
QWidget* buildToggleGroupProperties(const EditorContext& context);
QWidget* buildRadioGroupProperties(const EditorContext& context);
QWidget* buildRadioSingleOptionProperties(const EditorContext& context);
QWidget* buildSliderProperties(const EditorContext& context);
QWidget* buildToggleButtonProperties(const EditorContext& context);
QWidget* buildDropdownProperties(const EditorContext& context);
QWidget* buildImageProperties(const EditorContext& context);
// Fills the command and macro pickers under `body` again from the panel's
// filter texts, keeping each picker's choice.
void refilterPickers(QWidget* body, PropertyPanelState& state);
// Fills one picker again from the filter text, keeping `chosen` listed and chosen.
void refillPicker(QComboBox* combo, PropertyPanelState& state, const std::optional<QString>& chosen);
// A filter field on one of the panel's filter texts.
QWidget* filterField(FieldController& filter, const char* hint, QWidget* parent);

// The command-card toolbar ("Add custom command") and the command filter
// field, placed by each editor right above its command pickers.
void addCommandToolbarAndFilter(QVBoxLayout* into, QWidget* parent, PropertyPanelState& state);
// The macro filter field, placed right above a macro picker.
void addMacroFilter(QVBoxLayout* into, QWidget* parent, PropertyPanelState& state);
// The shown control's custom value mappings as a card of their own, or none
// for a type without them.
QWidget* buildCustomValueMappings(const EditorContext& context);
// The same as the last section of an editor's card: heading, help, rows and
// the add button.
void addCustomValueMappingsSection(const EditorContext& context, QVBoxLayout* into, QWidget* parent);
QWidget* buildDropdownWithLabelProperties(const EditorContext& context);

}  // namespace brelo::kx7
