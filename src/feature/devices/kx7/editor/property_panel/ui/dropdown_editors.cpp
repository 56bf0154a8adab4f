#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

namespace {

// The options and display labels fields of a list control that is not a
// group member (a member's lists are edited on its group).
void addListFields(const EditorContext& ctx, QVBoxLayout* v, QWidget* card, const QString& prefix, const QString& id,
                   const QStringList& options, const std::optional<QStringList>& labels,
                   std::function<void(const DropdownPatch&)> update) {
  framePanelField(v, textArea(v, card, prefix + QStringLiteral("_options_") + id,
           ctx.state->ensureController(prefix + QStringLiteral("_options_") + id, options.join(QLatin1Char('|'))), 2,
           [update](const QString& text) {
             DropdownPatch p;
             p.options = Patch<QStringList>::set(parsePipeSeparatedValues(text));
             update(p);
           }), text(property_panel_text::kOptionsPipe));
  framePanelField(v, textArea(v, card, prefix + QStringLiteral("_displayLabels_") + id,
           ctx.state->ensureController(prefix + QStringLiteral("_displayLabels_") + id,
                                       labels ? labels->join(QLatin1Char('|')) : QString()),
           2, [update](const QString& text) {
             DropdownPatch p;
             p.displayLabels = displayLabelsFromText(text);
             update(p);
           }), text(property_panel_text::kDisplayLabelsPipe));
}

}  // namespace

QWidget* buildDropdownProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* d = dynamic_cast<const DropdownComponent*>(state->component().get());
  if (!d) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateDropdown);
  auto read = &shownAs<DropdownComponent>;
  const bool member = in.group && in.group->containsComponent(d->id);
  QWidget* card = editorCard(text(property_panel_text::kDropdown), ctx.parent);
  QVBoxLayout* v = column(card);
  VariablePickerField* variable = variablePicker(v, card, in, property_panel_text::kVariable, nullptr, true, false, d->variableId,
                                                 patchChooser(update, &DropdownPatch::variableId));
  QComboBox* override = nullptr;
  if (member) {
    addCommandToolbarAndFilter(v, card, *state);
    override = commandPicker(v, card, text(property_panel_text::kOverrideCommand), *state, property_panel_text::kUseGroupCommand, d->overrideCommandId, patchChooser(update, &DropdownPatch::overrideCommandId));
  } else {
    addListFields(ctx, v, card, QStringLiteral("dd"), d->id, d->options, d->displayLabels, update);
  }
  addCustomValueMappingsSection(ctx, v, card);
  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    setComboValue(variable, x->variableId);
    if (override) setComboValue(override, x->overrideCommandId);
  });
  return card;
}

QWidget* buildDropdownWithLabelProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(state->component().get());
  if (!d) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateDropdownWithLabel);
  auto read = &shownAs<DropdownWithLabelComponent>;
  const bool member = in.group && in.group->containsComponent(d->id);
  QWidget* card = editorCard(text(property_panel_text::kDropdownWithLabel), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel), state->ensureController(QStringLiteral("dwl_label_") + d->id, d->label),
            patchSetter(update, &DropdownPatch::label));
  using ColourField = ColourFieldOf<DropdownWithLabelComponent, DropdownPatch>;
  const ColourField colours[] = {
      {property_panel_text::kLabelColor, kWhite, &DropdownWithLabelComponent::labelColor, &DropdownPatch::labelColor},
      {property_panel_text::kBackground, kDefaultBlue, &DropdownWithLabelComponent::backgroundColor, &DropdownPatch::backgroundColor},
      {property_panel_text::kValueFontColor, kWhite, &DropdownWithLabelComponent::valueColor, &DropdownPatch::valueColor}};
  addColourRows(ctx, v, card, read, update, colours);
  LabelTypography current;
  current.fontSize = d->fontSize;
  addLabelTypography(ctx, v, card, QStringLiteral("dwl_fontSize_") + d->id, current, true, false,
                     &ownTypographyView<DropdownWithLabelComponent, true>,
                     typographySender<DropdownPatch>(update));
  QComboBox* shape = addShapeField<DropdownPatch>(v, card, d->shape, update);
  QWidget* radiusBox = addRadiusBox<DropdownPatch>(v, card, state, QStringLiteral("dwl_borderRadius"), d->borderRadius, update);
  if (!member) addListFields(ctx, v, card, QStringLiteral("dwl"), d->id, d->options, d->displayLabels, update);
  VariablePickerField* variable = variablePicker(v, card, in, property_panel_text::kVariable, nullptr, true, false, d->variableId,
                                                 patchChooser(update, &DropdownPatch::variableId));
  addCommandToolbarAndFilter(v, card, *state);
  QComboBox* command = commandPicker(v, card, text(member ? property_panel_text::kGroupCommand : property_panel_text::kCommand), *state, property_panel_text::kNone, d->commandId,
                                  patchChooser(update, &DropdownPatch::commandId));
  QComboBox* override = nullptr;
  if (member)
    override = commandPicker(v, card, text(property_panel_text::kOverrideCommand), *state, property_panel_text::kUseGroupCommand, d->overrideCommandId, patchChooser(update, &DropdownPatch::overrideCommandId));
  addMacroFilter(v, card, *state);
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kMacroOnChange), *state, d->macroId,
                                patchChooser(update, &DropdownPatch::macroId));
  addCustomValueMappingsSection(ctx, v, card);
  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    setComboValue(shape, buttonShapeName(x->shape));
    radiusBox->setVisible(x->shape == ButtonShape::roundedRectangle);
    setComboValue(variable, x->variableId);
    setComboValue(command, x->commandId);
    if (override) setComboValue(override, x->overrideCommandId);
    setComboValue(macro, x->macroId);
  });
  return card;
}

}  // namespace brelo::kx7
