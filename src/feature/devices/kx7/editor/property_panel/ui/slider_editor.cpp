#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

namespace {

constexpr int kLevelsMaxLines = 3;

}  // namespace

QWidget* buildSliderProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* sl = dynamic_cast<const SliderComponent*>(state->component().get());
  if (!sl) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = [s](const SliderPatch& p, const QString& key = {}) {
    if (s) s->updateSlider(p, key);
  };
  auto read = &shownAs<SliderComponent>;
  QWidget* card = editorCard(text(property_panel_text::kSlider), ctx.parent);
  QVBoxLayout* v = column(card);

  // A field typed key by key: each usable text is stored, and leaving the
  // field shows the stored (canonical or clamped) value.
  auto numberField = [&](QVBoxLayout* into, QWidget* parent, const char* label, const char* key,
                         std::function<void(const QString&)> onText) {
    const QString k = QString::fromLatin1(key);
    auto* box = new QWidget(parent);
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(2);
    auto* edit = new CommitOnBlurLineEdit([s, k] { if (s) s->syncSliderField(k); }, {}, box);
    edit->setObjectName(text(label));
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bindField(edit, state->controller(k));
    QObject::connect(edit, &QLineEdit::textEdited, edit, std::move(onText));
    bv->addWidget(panelField(text(label), edit, box));
    into->addWidget(box);
    return box;
  };

  textField(v, card, text(property_panel_text::kLabelOptional), state->controller(QStringLiteral("slider_label")),
            [update](const QString& text) {
              SliderPatch p;
              p.label = text.isEmpty() ? Patch<QString>::clear() : Patch<QString>::set(text);
              update(p, QStringLiteral("slider_label"));
            });
  auto* appearance = new QLabel(text(property_panel_text::kAppearance), card);
  appearance->setFont(theme::font(theme::kLabelMedium, true));
  v->addWidget(appearance);
  using ColourField = ColourFieldOf<SliderComponent, SliderPatch>;
  const ColourField colours[] = {
      {property_panel_text::kBackground, kTransparent, &SliderComponent::backgroundColor, &SliderPatch::backgroundColor},
      {property_panel_text::kActiveTrack, kDefaultBlue, &SliderComponent::activeTrackColor, &SliderPatch::activeTrackColor},
      {property_panel_text::kInactiveTrack, 0x61FFFFFF, &SliderComponent::inactiveTrackColor, &SliderPatch::inactiveTrackColor},
      {property_panel_text::kThumb, kDefaultBlue, &SliderComponent::thumbColor, &SliderPatch::thumbColor},
      {property_panel_text::kLabelColor, kWhite, &SliderComponent::labelColor, &SliderPatch::labelColor},
      {property_panel_text::kValueColor, 0xB3FFFFFF, &SliderComponent::valueColor, &SliderPatch::valueColor}};
  addColourRows(ctx, v, card, read, update, colours);
  QWidget* radius = numberField(v, card, property_panel_text::kBackgroundBorderRadius, "slider_border_radius", [update](const QString& text) {
    const auto value = panel_format::parseDecimal(text);
    if (!value || *value < 0) return;
    SliderPatch p;
    p.borderRadius = Patch<double>::set(*value);
    update(p, QStringLiteral("slider_border_radius"));
  });

  QComboBox* mode = comboField(v, card, text(property_panel_text::kValueMapping),
                               {{text(property_panel_text::kLinearMode), QStringLiteral("linear")},
                                {text(property_panel_text::kDiscreteMode), QStringLiteral("discrete")},
                                {text(property_panel_text::kCurvedMode), QStringLiteral("curved")}},
                               sliderValueModeName(sl->valueMode), [update](const std::optional<QString>& value) {
                                 const Json name(value.value_or(QString()).toStdString());
                                 SliderPatch p;
                                 p.valueMode = Patch<SliderValueMode>::set(parseSliderValueMode(&name));
                                 update(p);
                               });
  QLabel* modeNote = note(QString(), card);
  v->addWidget(modeNote);
  v->addWidget(note(text(property_panel_text::kPresetsNote), card));
  auto* presets = new QVBoxLayout;
  auto* db = compactOutlinedButton(text(property_panel_text::kPresetDb), card);
  auto* discreteDb = compactOutlinedButton(text(property_panel_text::kPresetDiscreteDb), card);
  for (QPushButton* b : {db, discreteDb}) presets->addWidget(b, 1);
  v->addLayout(presets);
  auto presetLabel = [s, read]() {
    const auto* x = s ? read(s->component()) : nullptr;
    return x && x->label ? *x->label : text(property_panel_text::kVolume);
  };
  QObject::connect(db, &QPushButton::clicked, card, [update, presetLabel] {
    SliderPatch p;
    p.valueMode = Patch<SliderValueMode>::set(SliderValueMode::curved);
    p.curveType = Patch<SliderCurveType>::set(SliderCurveType::logarithmic);
    p.min = Patch<double>::set(-72);
    p.max = Patch<double>::set(12);
    p.step = Patch<double>::set(0.5);
    p.valueSuffix = Patch<QString>::set(text(property_panel_text::kDbSuffix));
    p.label = Patch<QString>::set(presetLabel());
    update(p);
  });
  QObject::connect(discreteDb, &QPushButton::clicked, card, [update, presetLabel] {
    SliderPatch p;
    p.valueMode = Patch<SliderValueMode>::set(SliderValueMode::discrete);
    p.levels = Patch<QStringList>::set({"-100", "-80", "-60", "-40", "-20", "-10", "0", "6", "12"});
    p.valueSuffix = Patch<QString>::set(text(property_panel_text::kDbSuffix));
    p.label = Patch<QString>::set(presetLabel());
    update(p);
  });

  // Levels: up to three lines as the text wraps; leaving the field shows the
  // stored levels.
  auto* levels = new QWidget(card);
  auto* levelsColumn = new QVBoxLayout(levels);
  levelsColumn->setContentsMargins(0, 0, 0, 0);
  levelsColumn->setSpacing(2);
  QPlainTextEdit* levelsEdit = wrappingTextArea(
      levelsColumn, levels, text(property_panel_text::kLevels), state->controller(QStringLiteral("slider_levels")),
      kLevelsMaxLines, [update](const QString& text) {
        const QStringList parsed = parsePipeSeparatedValues(text);
        if (parsed.size() < 2) return;
        SliderPatch p;
        p.levels = Patch<QStringList>::set(parsed);
        update(p, QStringLiteral("slider_levels"));
      });
  framePanelField(levelsColumn, levelsEdit, text(property_panel_text::kLevels));
  onFocusLeave(levelsEdit, [s] {
    if (s) s->syncSliderField(QStringLiteral("slider_levels"));
  });
  v->addWidget(levels);
  QLabel* levelsNote = note(text(property_panel_text::kLevelsNote), card);
  v->addWidget(levelsNote);
  auto* curveBox = new QWidget(card);
  auto* curveColumn = new QVBoxLayout(curveBox);
  curveColumn->setContentsMargins(0, 0, 0, 0);
  QComboBox* curve = comboField(curveColumn, curveBox, text(property_panel_text::kCurveType),
                                {{text(property_panel_text::kLogarithmic), QStringLiteral("logarithmic")},
                                 {text(property_panel_text::kSquareRoot), QStringLiteral("squareRoot")}},
                                sliderCurveTypeName(sl->curveType), [update](const std::optional<QString>& value) {
                                  const Json name(value.value_or(QString()).toStdString());
                                  SliderPatch p;
                                  p.curveType = Patch<SliderCurveType>::set(parseSliderCurveType(&name));
                                  update(p);
                                });
  v->addWidget(curveBox);
  auto* range = new QWidget(card);
  auto* rangeColumn = new QVBoxLayout(range);
  rangeColumn->setContentsMargins(0, 0, 0, 0);
  auto* minMax = new QHBoxLayout;
  auto* minMaxBox = new QWidget(range);
  auto* minMaxColumn = new QVBoxLayout(minMaxBox);
  minMaxColumn->setContentsMargins(0, 0, 0, 0);
  auto rangeValue = [update](const char* key, Patch<double> SliderPatch::*patch, bool nonNegative) {
    return [update, key, patch, nonNegative](const QString& text) {
      const auto value = panel_format::parseDecimal(text);
      if (!value || (nonNegative && *value < 0)) return;
      SliderPatch p;
      p.*patch = Patch<double>::set(*value);
      update(p, QString::fromLatin1(key));
    };
  };
  numberField(minMaxColumn, minMaxBox, property_panel_text::kMin, "slider_min", rangeValue("slider_min", &SliderPatch::min, false));
  auto* maxBox = new QWidget(range);
  auto* maxColumn = new QVBoxLayout(maxBox);
  maxColumn->setContentsMargins(0, 0, 0, 0);
  numberField(maxColumn, maxBox, property_panel_text::kMax, "slider_max", rangeValue("slider_max", &SliderPatch::max, false));
  minMax->addWidget(minMaxBox, 1);
  minMax->addWidget(maxBox, 1);
  rangeColumn->addLayout(minMax);
  numberField(rangeColumn, range, property_panel_text::kStep, "slider_step", rangeValue("slider_step", &SliderPatch::step, true));
  v->addWidget(range);
  // "Display suffix" and "Decimals (optional)" side by side.
  auto* display = new QHBoxLayout;
  auto* suffixBox = new QWidget(card);
  auto* suffixColumn = new QVBoxLayout(suffixBox);
  suffixColumn->setContentsMargins(0, 0, 0, 0);
  suffixColumn->setSpacing(2);
  textField(suffixColumn, suffixBox, text(property_panel_text::kDisplaySuffix), state->controller(QStringLiteral("slider_suffix")),
            [update](const QString& text) {
              SliderPatch p;
              p.valueSuffix = text.isEmpty() ? Patch<QString>::clear() : Patch<QString>::set(text);
              update(p, QStringLiteral("slider_suffix"));
            });
  display->addWidget(suffixBox, 1);
  auto* decimalsBox = new QWidget(card);
  auto* decimalsColumn = new QVBoxLayout(decimalsBox);
  decimalsColumn->setContentsMargins(0, 0, 0, 0);
  display->addWidget(decimalsBox, 1);
  v->addLayout(display);
  numberField(decimalsColumn, decimalsBox, property_panel_text::kDecimalsOptional, "slider_decimals", [update](const QString& text) {
    SliderPatch p;
    if (text.trimmed().isEmpty()) {
      p.valueDecimals = Patch<qint64>::clear();
    } else {
      const auto value = panel_format::parseInteger(text);
      if (!value || *value < 0) return;
      p.valueDecimals = Patch<qint64>::set(*value);
    }
    update(p, QStringLiteral("slider_decimals"));
  });
  VariablePickerField* variable = variablePicker(v, card, in, property_panel_text::kVariable, property_panel_text::kNumberVariableNote, true, false,
                                                 sl->variableId, patchChooser(update, &SliderPatch::variableId));
  addCommandToolbarAndFilter(v, card, *state);
  QComboBox* command = commandPicker(v, card, text(property_panel_text::kCommand), *state, property_panel_text::kNone, sl->commandId,
                                  patchChooser(update, &SliderPatch::commandId));
  addMacroFilter(v, card, *state);
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kMacroOnChange), *state, sl->macroId,
                                patchChooser(update, &SliderPatch::macroId));
  auto flag = [&](const char* text, Patch<bool> SliderPatch::*patch) {
    auto* box = panel_ui::switchBox(panel_ui::text(text), card);
    box->setObjectName(panel_ui::text(text));
    QObject::connect(box, &QCheckBox::clicked, card, patchSetter(update, patch));
    v->addWidget(box);
    return box;
  };
  QCheckBox* showValue = flag(property_panel_text::kShowValue, &SliderPatch::showValue);
  QCheckBox* onRelease = flag(property_panel_text::kCommandOnRelease, &SliderPatch::commandOnDragEnd);
  v->addWidget(note(text(property_panel_text::kCommandOnReleaseNote), card));
  auto* debounceBox = new QWidget(card);
  auto* debounceColumn = new QVBoxLayout(debounceBox);
  debounceColumn->setContentsMargins(0, 0, 0, 0);
  numberField(debounceColumn, debounceBox, property_panel_text::kLiveDebounce, "slider_live_debounce_ms", [update](const QString& text) {
    const auto value = panel_format::parseInteger(text);
    if (!value) return;
    SliderPatch p;
    p.liveCommandDebounceMs = Patch<qint64>::set(*value);
    update(p, QStringLiteral("slider_live_debounce_ms"));
  });
  debounceColumn->addWidget(note(text(property_panel_text::kLiveDebounceNote), debounceBox));
  v->addWidget(debounceBox);
  QCheckBox* vertical = flag(property_panel_text::kVertical, &SliderPatch::vertical);

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    radius->setVisible(x->backgroundColor.has_value());
    setComboValue(mode, sliderValueModeName(x->valueMode));
    modeNote->setText(text(x->valueMode == SliderValueMode::linear     ? property_panel_text::kLinearNote
                                 : x->valueMode == SliderValueMode::discrete ? property_panel_text::kDiscreteNote
                                                                             : property_panel_text::kCurvedNote));
    levels->setVisible(x->valueMode == SliderValueMode::discrete);
    levelsNote->setVisible(x->valueMode == SliderValueMode::discrete);
    curveBox->setVisible(x->valueMode == SliderValueMode::curved);
    setComboValue(curve, sliderCurveTypeName(x->curveType));
    range->setVisible(x->valueMode != SliderValueMode::discrete);
    setComboValue(variable, x->variableId);
    setComboValue(command, x->commandId);
    setComboValue(macro, x->macroId);
    showValue->setChecked(x->showValue);
    onRelease->setChecked(x->commandOnDragEnd);
    debounceBox->setVisible(!x->commandOnDragEnd);
    vertical->setChecked(x->vertical);
  });
  addCustomValueMappingsSection(ctx, v, card);
  return card;
}

}  // namespace brelo::kx7
