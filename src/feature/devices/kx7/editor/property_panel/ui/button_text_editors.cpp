#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace help = property_panel_help;
using namespace panel_ui;
using namespace type_editor_parts;

QWidget* buildButtonProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* b = dynamic_cast<const ButtonComponent*>(state->component().get());
  if (!b) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  const QString id = b->id;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateButton);
  auto asButton = &shownAs<ButtonComponent>;

  QWidget* card = editorCard(text(property_panel_text::kButton), ctx.parent);
  QVBoxLayout* v = column(card);
  const bool inGroup = in.group && in.group->containsComponent(id);

  addCommandToolbarAndFilter(v, card, *state);
  QComboBox* command = commandPicker(v, card, text(inGroup ? property_panel_text::kGroupCommand : property_panel_text::kCommand), *state, property_panel_text::kNone, b->commandId, patchChooser(update, &ButtonPatch::commandId));
  QComboBox* override = nullptr;
  if (inGroup)
    override = commandPicker(v, card, text(property_panel_text::kOverrideCommand), *state, property_panel_text::kUseGroupCommand, b->overrideCommandId, patchChooser(update, &ButtonPatch::overrideCommandId));
  addMacroFilter(v, card, *state);
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kMacro), *state, b->macroId,
                                patchChooser(update, &ButtonPatch::macroId));
  textField(v, card, text(property_panel_text::kText), state->controller(QStringLiteral("text")), patchSetter(update, &ButtonPatch::text));
  ColourRow fill = colourRow(
      card, text(property_panel_text::kColorLabel).trimmed().chopped(1), kDefaultBlue,
      optionalFieldReader(asButton, &ButtonComponent::backgroundColor),
      patchSetter(update, &ButtonPatch::backgroundColor),
      patchClearer(update, &ButtonPatch::backgroundColor), SwatchFill::plain);
  v->addWidget(fill.row);
  ctx.refreshers->push_back(fill.refresh);

  addLabelTypography(ctx, v, card, QStringLiteral("btn_fontSize_") + id, *b, true, true,
                     [asButton](const ComponentPtr& c) -> const LabelTypography* { return asButton(c); },
                     typographySender<ButtonPatch>(update));

  QComboBox* shape = addShapeField<ButtonPatch>(v, card, b->shape, update);
  // The radius is written on submit only.
  auto* radiusBox = new QWidget(card);
  auto* radiusColumn = new QVBoxLayout(radiusBox);
  radiusColumn->setContentsMargins(0, 0, 0, 0);
  FieldController* radiusField =
      state->ensureController(QStringLiteral("borderRadius"), panel_format::shortestDecimal(b->borderRadius));
  QLineEdit* radius = textField(radiusColumn, radiusBox, text(property_panel_text::kBorderRadius), radiusField, {});
  QObject::connect(radius, &QLineEdit::returnPressed, radius, [update, radius] {
    const auto value = panel_format::parseDecimal(radius->text());
    if (!value || *value < 0) return;
    ButtonPatch p;
    p.borderRadius = Patch<double>::set(*value);
    update(p);
  });
  v->addWidget(radiusBox);

  v->addWidget(helpLabel(property_panel_text::kButtonVariableHelp, help::kButtonVariableTitle, help::kButtonVariableMessage, card));
  VariablePickerField* variable = variablePicker(v, card, in, nullptr, nullptr, true, true, b->variableId,
                                                 patchChooser(update, &ButtonPatch::variableId));
  auto* feedback = panel_ui::checkBox(text(property_panel_text::kVisualFeedback), card);
  feedback->setObjectName(text(property_panel_text::kVisualFeedback));
  QLabel* feedbackNote = note(text(property_panel_text::kVisualFeedbackSubtitle), card);
  QObject::connect(feedback, &QCheckBox::clicked, card, patchSetter(update, &ButtonPatch::variableShowSelected));
  v->addWidget(feedback);
  v->addWidget(feedbackNote);

  auto optionalText = [](const std::optional<QString>& x) { return x.value_or(QString()); };
  textField(v, card, text(property_panel_text::kSelectionValue),
            state->ensureController(QStringLiteral("button_selectionValue_") + id, optionalText(b->selectionValue)),
            [update](const QString& text) {
              ButtonPatch p;
              p.selectionValue = text.isEmpty() ? Patch<QString>::clear() : Patch<QString>::set(text);
              update(p);
            });
  textField(v, card, text(property_panel_text::kActiveValue),
            state->ensureController(QStringLiteral("button_activeValue_") + id, optionalText(b->activeValue)),
            [update](const QString& text) {
              ButtonPatch p;
              p.activeValue = text.isEmpty() ? Patch<QString>::clear() : Patch<QString>::set(text);
              update(p);
            });
  v->addWidget(note(text(property_panel_text::kActiveValueNote), card));
  FieldController* activeField = state->ensureController(
      QStringLiteral("button_activeColor_") + id, b->activeColor ? rgbHexText(*b->activeColor) : QString());
  // The field, its picker and the swatch share one row.
  auto* activeRow = new QHBoxLayout;
  auto* activeColumn = new QVBoxLayout;
  activeColumn->setContentsMargins(0, 0, 0, 0);
  activeRow->addLayout(activeColumn, 1);
  textField(activeColumn, card, text(property_panel_text::kActiveColor), activeField, [update](const QString& text) {
    ButtonPatch p;
    if (text.trimmed().isEmpty()) {
      p.activeColor = Patch<Argb>::clear();
    } else if (const auto colour = parseColor(text)) {
      p.activeColor = Patch<Argb>::set(*colour);
    } else {
      return;
    }
    update(p);
  });
  auto* pickActive = new QToolButton(card);
  pickActive->setIcon(glyphIcon(kIconColorize, theme::kOnSurface, 20));
  pickActive->setToolTip(text(property_panel_text::kPickActiveColor));
  pickActive->setFocusPolicy(Qt::NoFocus);
  auto* activeSwatch = new QLabel(card);
  activeSwatch->setFixedSize(32, 32);
  activeRow->addWidget(pickActive, 0, Qt::AlignBottom);
  activeRow->addWidget(activeSwatch, 0, Qt::AlignBottom);
  v->addLayout(activeRow);
  QPointer<FieldController> activeGuard(activeField);
  QObject::connect(pickActive, &QToolButton::clicked, card, [s, card, update, activeGuard, asButton] {
    if (!s) return;
    const auto* x = asButton(s->component());
    pickColour(card, x && x->activeColor ? *x->activeColor : kDefaultBlue, [s, update, activeGuard](Argb colour) {
      if (!s) return;
      if (activeGuard) activeGuard->sync(rgbHexText(colour));
      ButtonPatch p;
      p.activeColor = Patch<Argb>::set(colour);
      update(p);
    });
  });

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = asButton(c);
    if (!x) return;
    setComboValue(command, x->commandId);
    if (override) setComboValue(override, x->overrideCommandId);
    setComboValue(macro, x->macroId);
    setComboValue(shape, buttonShapeName(x->shape));
    radiusBox->setVisible(x->shape == ButtonShape::roundedRectangle);
    setComboValue(variable, x->variableId);
    feedback->setVisible(x->variableId.has_value());
    feedbackNote->setVisible(x->variableId.has_value());
    feedback->setChecked(x->variableShowSelected);
    activeSwatch->setVisible(x->activeColor.has_value());
    if (x->activeColor)
      activeSwatch->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid grey; }")
                                      .arg(colourOf(*x->activeColor).name(QColor::HexArgb)));
  });
  addCustomValueMappingsSection(ctx, v, card);
  return card;
}

QWidget* buildTextProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* tc = dynamic_cast<const TextComponent*>(state->component().get());
  if (!tc) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateText);
  auto asText = &shownAs<TextComponent>;
  QWidget* card = editorCard(text(property_panel_text::kText), ctx.parent);
  QVBoxLayout* v = column(card);

  QLineEdit* text = textField(v, card, panel_ui::text(property_panel_text::kText), state->controller(QStringLiteral("text")), {});
  QObject::connect(text, &QLineEdit::textEdited, text, [update, text](const QString& value) {
    if (text->isReadOnly()) return;
    TextPatch p;
    p.text = Patch<QString>::set(value);
    update(p);
  });
  textField(v, card, panel_ui::text(property_panel_text::kFontSize), state->controller(QStringLiteral("text_fontSize")),
            [update](const QString& value) {
              const auto size = panel_format::parseDecimal(value);
              if (!size || *size <= 0) return;
              TextPatch p;
              p.fontSize = Patch<double>::set(*size);
              update(p);
            });
  auto addColour = [&](const char* label, Argb fallback, std::optional<Argb> TextComponent::*field,
                       Patch<Argb> TextPatch::*patch) {
    ColourRow row = colourRow(
        card, panel_ui::text(label), fallback,
        optionalFieldReader(asText, field),
        patchSetter(update, patch),
        patchClearer(update, patch));
    v->addWidget(row.row);
    ctx.refreshers->push_back(row.refresh);
  };
  addColour(property_panel_text::kTextColor, kWhite, &TextComponent::color, &TextPatch::color);
  QComboBox* alignment = comboField(v, card, panel_ui::text(property_panel_text::kAlignmentLabel),
                                    {{panel_ui::text(property_panel_text::kLeft), QStringLiteral("left")},
                                     {panel_ui::text(property_panel_text::kCenter), QStringLiteral("center")},
                                     {panel_ui::text(property_panel_text::kRight), QStringLiteral("right")}},
                                    tc->alignment, [update](const std::optional<QString>& value) {
                                      TextPatch p;
                                      p.alignment = Patch<QString>::set(value.value_or(QStringLiteral("left")));
                                      update(p);
                                    });
  addColour(property_panel_text::kBorderColor, kGrey, &TextComponent::borderColor, &TextPatch::borderColor);
  addColour(property_panel_text::kBackground, kTransparent, &TextComponent::backgroundColor, &TextPatch::backgroundColor);

  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(caption(panel_ui::text(property_panel_text::kStyleColon), card));
  struct Flag {
    const char* glyph;
    const char* name;
    bool TextComponent::*field;
    Patch<bool> TextPatch::*patch;
  };
  const Flag flags[] = {{"B", "bold", &TextComponent::bold, &TextPatch::bold},
                        {"I", "italic", &TextComponent::italic, &TextPatch::italic},
                        {"U", "underline", &TextComponent::underline, &TextPatch::underline},
                        {"S", "strikethrough", &TextComponent::strikethrough, &TextPatch::strikethrough}};
  for (const Flag& f : flags) {
    auto* toggle = styleToggle(card, QString::fromLatin1(f.glyph), QString::fromLatin1(f.name));
    styleRow->addWidget(toggle);
    QObject::connect(toggle, &QToolButton::clicked, card, [s, f, update, asText] {
      if (!s) return;
      if (const auto* x = asText(s->component())) {
        TextPatch p;
        p.*(f.patch) = Patch<bool>::set(!(x->*(f.field)));
        update(p);
      }
    });
    ctx.refreshers->push_back([toggle, f, asText](const ComponentPtr& c) {
      if (const auto* x = asText(c)) toggle->setChecked(x->*(f.field));
    });
  }
  styleRow->addStretch(1);
  v->addLayout(styleRow);
  VariablePickerField* variable = variablePicker(v, card, in, property_panel_text::kVariable, nullptr, true, false, tc->variableId,
                                                 patchChooser(update, &TextPatch::variableId));
  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = asText(c);
    if (!x || !s) return;
    setComboValue(alignment, x->alignment);
    setComboValue(variable, x->variableId);
    // Driven from elsewhere: a bound variable tied to another component.
    const LayoutVariablePtr bound = x->variableId ? s->firstVariableById(*x->variableId) : nullptr;
    const bool driven = bound && bound->componentId && *bound->componentId != x->id;
    text->setReadOnly(driven);
    text->setPlaceholderText(driven ? panel_ui::text(property_panel_text::kDrivenByVariable) : QString());
  });
  return card;
}

}  // namespace brelo::kx7
