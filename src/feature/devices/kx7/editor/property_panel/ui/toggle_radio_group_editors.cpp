#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QFrame>
#include <QPushButton>

#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

QWidget* buildToggleGroupProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* tg = dynamic_cast<const ToggleGroupComponent*>(state->component().get());
  if (!tg) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto read = &shownAs<ToggleGroupComponent>;
  auto* box = new QWidget(ctx.parent);
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(theme::kSpacingSmall);
  QWidget* card = editorCard(text(property_panel_text::kToggleGroup), box);
  QVBoxLayout* v = column(card);
  outer->addWidget(card);
  v->addWidget(note(text(property_panel_text::kToggleGroupDescription), card));
  FieldController* labels = state->controller(QStringLiteral("tg_labels"));
  FieldController* values = state->controller(QStringLiteral("tg_values"));
  QPointer<FieldController> lg(labels), vg(values);
  // Either field writes both, parsed; the fields keep the text as typed.
  auto write = [s, lg, vg](const QString&) {
    if (!s || !lg || !vg) return;
    ToggleGroupPatch p;
    p.labels = Patch<QStringList>::set(parseStateLines(lg->text()));
    p.stateValues = Patch<QStringList>::set(parseStateLines(vg->text()));
    s->updateToggleGroup(p);
  };
  framePanelField(v, growingTextArea(v, card, QStringLiteral("tg_labels"), labels, 2, 8, write), text(property_panel_text::kSegmentLabels));
  framePanelField(v, growingTextArea(v, card, QStringLiteral("tg_values"), values, 2, 8, write), text(property_panel_text::kSegmentValues));
  VariablePickerField* variable =
      variablePicker(v, card, in, property_panel_text::kBoundVariableSelection, property_panel_text::kBoundVariableNote, true, true, tg->variableId,
                     [s, read](const std::optional<QString>& value) {
                       if (!s) return;
                       const auto* x = read(s->component());
                       if (!x || x->variableId == value) return;
                       ToggleGroupPatch p;
                       p.variableId = Patch<QString>::of(value);
                       s->updateToggleGroup(p);
                     });
  ctx.refreshers->push_back([variable, read](const ComponentPtr& c) {
    if (const auto* x = read(c)) setComboValue(variable, x->variableId);
  });
  if (QWidget* mappings = buildCustomValueMappings(ctx)) outer->addWidget(mappings);
  // One command picker per segment, remade when the segment count changes.
  QWidget* commandsCard = editorCard(QString(), box);
  addCommandToolbarAndFilter(column(commandsCard), commandsCard, *state);
  auto* commands = new QWidget(commandsCard);
  auto* commandColumn = new QVBoxLayout(commands);
  commandColumn->setContentsMargins(0, 0, 0, 0);
  column(commandsCard)->addWidget(commands);
  outer->addWidget(commandsCard);
  auto pickers = std::make_shared<QList<QComboBox*>>();
  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x || !s) return;
    if (pickers->size() != x->labels.size()) {
      for (QWidget* child : commands->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->deleteLater();
      pickers->clear();
      for (int i = 0; i < x->labels.size(); ++i) {
        QComboBox* combo = commandPicker(commandColumn, commands, text(property_panel_text::kSelectSegmentPrefix) + QString::number(i),
                                         *s, property_panel_text::kNone, std::nullopt, [s, i](const std::optional<QString>& value) {
                                           if (s) s->setToggleGroupSelectCommand(i, value);
                                         });
        pickers->push_back(combo);
      }
    }
    for (int i = 0; i < pickers->size(); ++i)
      refillPicker((*pickers)[i], *s, i < x->selectCommandIds.size() ? x->selectCommandIds[i] : std::nullopt);
  });
  return box;
}

QWidget* buildRadioGroupProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* rg = dynamic_cast<const RadioGroupComponent*>(state->component().get());
  if (!rg) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateRadioGroup);
  auto read = &shownAs<RadioGroupComponent>;
  const QString id = rg->id;
  auto* box = new QWidget(ctx.parent);
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(theme::kSpacingSmall);

  QWidget* info = editorCard(text(property_panel_text::kRadioGroupInfo), box);
  QLabel* count = new QLabel(info);
  column(info)->addWidget(count);
  column(info)->addWidget(note(text(property_panel_text::kRadioInfoNote), info, 3));
  outer->addWidget(info);

  QWidget* variableCard = editorCard(text(property_panel_text::kVariable), box);
  // No "None": the variable can be changed, not removed.
  VariablePickerField* variable = variablePicker(column(variableCard), variableCard, in, property_panel_text::kVariable, nullptr, false,
                                                 false, rg->variableId, [update](const std::optional<QString>& value) {
                                     if (!value) return;
                                     RadioGroupPatch p;
                                     p.variableId = Patch<QString>::set(*value);
                                     update(p);
                                   });
  outer->addWidget(variableCard);

  QWidget* labelsCard = editorCard(text(property_panel_text::kOptionLabels), box);
  column(labelsCard)->addWidget(note(text(property_panel_text::kOptionLabelsNote), labelsCard));
  FieldController* optionsField =
      state->ensureController(QStringLiteral("radio_options_") + id, rg->options.join(QLatin1Char('|')));
  // Back from the single-option editor the field shows the stored labels
  // again (they may have been edited one by one); text that already reads
  // as them stays as typed.
  if (parsePipeSeparatedValues(optionsField->text()) != rg->options) optionsField->sync(rg->options.join(QLatin1Char('|')));
  QPlainTextEdit* optionsEdit = textArea(column(labelsCard), labelsCard, QStringLiteral("radio_options_") + id, optionsField, 2,
           [update](const QString& text) {
             const QStringList options = parsePipeSeparatedValues(text);
             if (options.isEmpty()) return;
             RadioGroupPatch p;
             p.options = Patch<QStringList>::set(options);
             update(p);
           });
  framePanelField(column(labelsCard), optionsEdit, text(property_panel_text::kOptions));
  outer->addWidget(labelsCard);

  QWidget* commandCard = editorCard(text(property_panel_text::kCommand), box);
  addCommandToolbarAndFilter(column(commandCard), commandCard, *state);
  QComboBox* command = commandPicker(column(commandCard), commandCard, text(property_panel_text::kCommand), *state, property_panel_text::kNone, rg->commandId, patchChooser(update, &RadioGroupPatch::commandId));
  outer->addWidget(commandCard);
  QWidget* macroCard = editorCard(text(property_panel_text::kMacro), box);
  addMacroFilter(column(macroCard), macroCard, *state);
  QComboBox* macro = macroPicker(column(macroCard), macroCard, text(property_panel_text::kMacroOnSelection), *state, rg->macroId, patchChooser(update, &RadioGroupPatch::macroId));
  outer->addWidget(macroCard);
  QWidget* indexCard = editorCard(text(property_panel_text::kIndexInCommand), box);
  column(indexCard)->addWidget(note(text(property_panel_text::kIndexInCommandNote), indexCard, 3));
  outer->addWidget(indexCard);
  if (QWidget* mappings = buildCustomValueMappings(ctx)) outer->addWidget(mappings);

  QWidget* look = editorCard(text(property_panel_text::kAppearance), box);
  QVBoxLayout* lv = column(look);
  QComboBox* shape = comboField(lv, look, text(property_panel_text::kShape), shapeEntries(), buttonShapeName(rg->shape),
                                [update](const std::optional<QString>& value) {
                                  RadioGroupPatch p;
                                  p.shape = Patch<ButtonShape>::set(shapeFromName(value));
                                  update(p);
                                });
  ColourRow fill = colourRow(
      look, text(property_panel_text::kColorLabel).trimmed().chopped(1), kDefaultBlue,
      optionalFieldReader(read, &RadioGroupComponent::backgroundColor),
      patchSetter(update, &RadioGroupPatch::backgroundColor),
      patchClearer(update, &RadioGroupPatch::backgroundColor), SwatchFill::plain);
  lv->addWidget(fill.row);
  ctx.refreshers->push_back(fill.refresh);
  textField(lv, look, text(property_panel_text::kBorderRadius),
            state->ensureController(QStringLiteral("radio_borderRadius_") + id, panel_format::fixed(rg->borderRadius, 1)),
            nonNegativeDecimalSetter(update, &RadioGroupPatch::borderRadius));
  auto* horizontal = panel_ui::switchBox(text(property_panel_text::kHorizontalLayout), look);
  horizontal->setObjectName(text(property_panel_text::kHorizontalLayout));
  QObject::connect(horizontal, &QCheckBox::clicked, look, patchSetter(update, &RadioGroupPatch::horizontal));
  lv->addWidget(horizontal);
  outer->addWidget(look);

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    count->setText(text(property_panel_text::kNumberOfOptions) + QString::number(x->options.size()));
    setComboValue(variable, x->variableId);
    setComboValue(command, x->commandId);
    setComboValue(macro, x->macroId);
    setComboValue(shape, buttonShapeName(x->shape));
    horizontal->setChecked(x->horizontal);
  });
  return box;
}

QWidget* buildRadioSingleOptionProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* rg = dynamic_cast<const RadioGroupComponent*>(state->component().get());
  const std::optional<int> picked = state->singleRadioOption();
  if (!rg || !picked || *picked < 0 || *picked >= rg->options.size()) return nullptr;
  const int i = *picked;
  QPointer<PropertyPanelState> s(state);
  auto read = &shownAs<RadioGroupComponent>;
  const QString suffix = rg->id + QLatin1Char('_') + QString::number(i);
  auto* box = new QWidget(ctx.parent);
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* header = new QFrame(box);
  header->setObjectName(QStringLiteral("radioOptionBanner"));
  header->setStyleSheet(QStringLiteral("QFrame#radioOptionBanner { background: %1; border-radius: 6px; }")
                            .arg(theme::withOpacity(theme::colorScheme().primary, 0.2).name(QColor::HexArgb)));
  auto* hr = new QHBoxLayout(header);
  hr->setContentsMargins(10, 8, 4, 8);
  hr->setSpacing(6);
  constexpr int kRadioIconSize = 20;
  hr->addWidget(glyphIconLabel(kIconRadioButtonChecked, theme::colorScheme().primary, kRadioIconSize, header));
  auto* title = new QLabel(text(property_panel_text::kEditingOptionPrefix) + QString::number(i + 1), header);
  title->setWordWrap(true);
  auto* back = new QPushButton(text(property_panel_text::kBackToGroup), header);
  back->setFlat(true);
  back->setFocusPolicy(Qt::NoFocus);
  // Tight padding, so the title beside it keeps to two lines in the panel.
  back->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 6px; }"));
  QPointer<EditModeController> edit = state->inputs().editController;
  QObject::connect(back, &QPushButton::clicked, header, [edit] {
    if (edit) edit->clearSingleSelectionInRadio();
  });
  hr->addWidget(title, 1);
  hr->addWidget(back);
  outer->addWidget(header);
  QWidget* card = editorCard(text(property_panel_text::kOptionLabel), box);
  QVBoxLayout* v = column(card);
  v->addWidget(note(text(property_panel_text::kOptionLabelNote), card));
  textField(v, card, text(property_panel_text::kOptionLabel),
            state->ensureController(QStringLiteral("radio_option_label_") + suffix, rg->options.value(i)),
            [s, read, i](const QString& text) {
              if (!s) return;
              const auto* x = read(s->component());
              if (!x || i >= x->options.size()) return;
              QStringList options = x->options;
              options[i] = text;
              RadioGroupPatch p;
              p.options = Patch<QStringList>::set(options);
              s->updateRadioGroup(p);
            });
  // A long heading wraps rather than running past the card.
  v->addWidget(heading(text(property_panel_text::kOptionValue), card));
  v->addWidget(note(text(property_panel_text::kOptionValueNote), card));
  textField(v, card, text(property_panel_text::kOptionValue),
            state->ensureController(QStringLiteral("radio_option_value_") + suffix, rg->optionValues.value(i)),
            [s, read, i](const QString& text) {
              if (!s) return;
              const auto* x = read(s->component());
              if (!x) return;
              QStringList values = x->optionValues;
              while (values.size() <= i) values.push_back(QString::number(values.size()));
              values[i] = text;
              RadioGroupPatch p;
              p.optionValues = Patch<QStringList>::set(values);
              s->updateRadioGroup(p);
            });
  outer->addWidget(card);
  return box;
}

}  // namespace brelo::kx7
