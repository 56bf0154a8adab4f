#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QEvent>
#include <QtMath>

#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

namespace {

// Light or dark by the relative luminance of the colour.
bool looksLight(Argb argb) {
  auto channel = [](int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const QColor c = QColor::fromRgba(argb);
  const double l = 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  return (l + 0.05) * (l + 0.05) > 0.15;
}

constexpr Argb kDarkLabel = 0xDD000000;

// The field holds its window's focus: the user is typing there, even while
// another window is in front for a moment.
bool typedIn(const QWidget* field) {
  const QWidget* window = field->window();
  return window && window->focusWidget() == field;
}

Argb resolvedBackground(const ToggleButtonComponent& t, int i) {
  if (i < t.stateBackgroundArgb.size() && t.stateBackgroundArgb[i]) return Argb(*t.stateBackgroundArgb[i]);
  return t.backgroundColor.value_or(kDefaultBlue);
}

Argb resolvedForeground(const ToggleButtonComponent& t, int i) {
  if (i < t.stateForegroundArgb.size() && t.stateForegroundArgb[i]) return Argb(*t.stateForegroundArgb[i]);
  if (t.foregroundColor) return *t.foregroundColor;
  return looksLight(resolvedBackground(t, i)) ? kDarkLabel : kWhite;
}

}  // namespace

QWidget* buildToggleButtonProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* tb = dynamic_cast<const ToggleButtonComponent*>(state->component().get());
  if (!tb) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateCyclicToggleButton);
  auto read = &shownAs<ToggleButtonComponent>;
  const bool hold = tb->pressAndHold;
  auto* box = new QWidget(ctx.parent);
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(theme::kSpacingSmall);
  QWidget* card = editorCard(text(hold ? property_panel_text::kPressAndHold : property_panel_text::kCyclicToggle), box);
  QVBoxLayout* v = column(card);
  v->addWidget(note(text(hold ? property_panel_text::kHoldDescription : property_panel_text::kCycleDescription), card));
  auto lines = [s, hold](const QString&) {
    if (s) s->onToggleStateLinesChanged(hold);
  };
  QPlainTextEdit* labelsField = growingTextArea(v, card, QStringLiteral("tb_cyclic_labels"),
                                                state->controller(QStringLiteral("tb_cyclic_labels")), 2, hold ? 2 : 8, lines);
  framePanelField(v, labelsField, text(hold ? property_panel_text::kHoldLabels : property_panel_text::kCycleLabels));
  QPlainTextEdit* valuesField = growingTextArea(v, card, QStringLiteral("tb_cyclic_values"),
                                                state->controller(QStringLiteral("tb_cyclic_values")), 2, hold ? 2 : 8, lines);
  framePanelField(v, valuesField, text(hold ? property_panel_text::kHoldValues : property_panel_text::kCycleValues));
  // A field left shows the stored lines (trimmed, padded, clamped).
  onFocusLeave(labelsField, [s] {
    if (s) s->syncToggleStateLines(true, false);
  });
  onFocusLeave(valuesField, [s] {
    if (s) s->syncToggleStateLines(false, true);
  });
  VariablePickerField* variable = variablePicker(
      v, card, in, property_panel_text::kStateVariable, hold ? property_panel_text::kHoldVariableNote : property_panel_text::kCycleVariableNote, true, true, tb->variableId,
      [s, read, update](const std::optional<QString>& value) {
        const auto* x = s ? read(s->component()) : nullptr;
        if (!x || x->variableId == value) return;
        CyclicTogglePatch p;
        p.variableId = Patch<QString>::of(value);
        update(p);
      });
  auto* holdBox = panel_ui::checkBox(text(property_panel_text::kPressAndHold), card);
  holdBox->setObjectName(text(property_panel_text::kPressAndHold));
  holdBox->setChecked(hold);
  QObject::connect(holdBox, &QCheckBox::clicked, card, patchSetter(update, &CyclicTogglePatch::pressAndHold));
  v->addWidget(holdBox);
  v->addWidget(note(text(hold ? property_panel_text::kHoldOnSubtitle : property_panel_text::kHoldOffSubtitle), card));
  auto* look = new QLabel(text(property_panel_text::kAppearance), card);
  look->setFont(theme::font(theme::kLabelMedium, true));
  v->addWidget(look);
  v->addWidget(note(text(property_panel_text::kDefaultColorsNote), card));
  ColourRow background = colourRow(
      card, text(property_panel_text::kButtonBackground), kDefaultBlue,
      optionalFieldReader(read, &ToggleButtonComponent::backgroundColor),
      patchSetter(update, &CyclicTogglePatch::backgroundColor),
      patchClearer(update, &CyclicTogglePatch::backgroundColor));
  v->addWidget(background.row);
  ctx.refreshers->push_back(background.refresh);
  const Argb labelPreview = looksLight(tb->backgroundColor.value_or(kDefaultBlue)) ? kDarkLabel : kWhite;
  ColourRow label = colourRow(
      card, text(property_panel_text::kLabelColor), labelPreview,
      optionalFieldReader(read, &ToggleButtonComponent::foregroundColor),
      patchSetter(update, &CyclicTogglePatch::foregroundColor),
      patchClearer(update, &CyclicTogglePatch::foregroundColor));
  v->addWidget(label.row);
  ctx.refreshers->push_back(label.refresh);
  LabelTypography typography;
  typography.fontSize = tb->fontSize;
  addLabelTypography(ctx, v, card, QStringLiteral("tbtn_fontSize_") + tb->id, typography, false, false,
                     // The toggle keeps its own four caption fields; a view of them.
                     &ownTypographyView<ToggleButtonComponent, false>,
                     [update](const TypographyPatch& tp) {
                       CyclicTogglePatch p;
                       p.fontSize = tp.fontSize;
                       p.bold = tp.bold;
                       p.italic = tp.italic;
                       p.underline = tp.underline;
                       update(p);
                     });
  auto* overridesHeading = new QLabel(text(property_panel_text::kPerStateOverrides), card);
  overridesHeading->setFont(theme::font(theme::kLabelMedium, true));
  v->addWidget(overridesHeading);
  auto* rows = new QWidget(card);
  auto* rowsColumn = new QVBoxLayout(rows);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  v->addWidget(rows);
  outer->addWidget(card);

  if (QWidget* mappings = buildCustomValueMappings(ctx)) outer->addWidget(mappings);
  QWidget* commandsCard = editorCard(QString(), box);
  addCommandToolbarAndFilter(column(commandsCard), commandsCard, *state);
  auto* edges = new QWidget(commandsCard);
  auto* edgesColumn = new QVBoxLayout(edges);
  edgesColumn->setContentsMargins(0, 0, 0, 0);
  column(commandsCard)->addWidget(edges);
  outer->addWidget(commandsCard);
  auto shownStates = std::make_shared<qsizetype>(-1);
  auto pickers = std::make_shared<QList<QComboBox*>>();

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    // Every build shows the stored lists (a hold switch, an undo, an outside
    // write), except in the field being typed in: it keeps what is typed.
    if (s) s->syncToggleStateLines(!typedIn(labelsField), !typedIn(valuesField));
    setComboValue(variable, x->variableId);
    holdBox->setChecked(x->pressAndHold);
    const qsizetype n = x->stateLabels.size();
    // Per-state rows and edge pickers follow the number of states.
    for (QWidget* w : rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();
    for (int i = 0; i < n; ++i) {
      auto* row = new QWidget(rows);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      const QString name = x->pressAndHold ? text(i == 0 ? property_panel_text::kReleased : property_panel_text::kHeld)
                                           : text(property_panel_text::kStatePrefix) + QString::number(i);
      auto* text = new QLabel(name + QStringLiteral(": ") + x->stateLabels[i], row);
      text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      h->addWidget(text, 1);
      auto swatchFor = [&](Argb colour, const char* tip, bool overridden, const char* clearTip, bool isBackground) {
        auto* swatch = new QToolButton(row);
        swatch->setFixedSize(32, 32);
        swatch->setToolTip(panel_ui::text(tip));
        swatch->setFocusPolicy(Qt::NoFocus);
        paintSwatch(swatch, colour, SwatchFill::plain);
        QObject::connect(swatch, &QToolButton::clicked, row, [s, row, colour, i, isBackground] {
          pickColour(row, colour, [s, i, isBackground](Argb a) {
            if (!s) return;
            if (isBackground)
              s->setCyclicTogglePerStateColors(i, Patch<Argb>::set(a), {});
            else
              s->setCyclicTogglePerStateColors(i, {}, Patch<Argb>::set(a));
          });
        });
        h->addWidget(swatch);
        if (overridden) {
          auto* clear = new QToolButton(row);
          clear->setIcon(glyphIcon(kIconClose, theme::kOnSurface, 18));
          clear->setIconSize(QSize(18, 18));
          clear->setToolTip(panel_ui::text(clearTip));
          clear->setAutoRaise(true);
          clear->setFocusPolicy(Qt::NoFocus);
          QObject::connect(clear, &QToolButton::clicked, row, [s, i, isBackground] {
            if (!s) return;
            if (isBackground)
              s->setCyclicTogglePerStateColors(i, Patch<Argb>::clear(), {});
            else
              s->setCyclicTogglePerStateColors(i, {}, Patch<Argb>::clear());
          });
          h->addWidget(clear);
        }
      };
      swatchFor(resolvedBackground(*x, i), property_panel_text::kBackgroundThisState,
                i < x->stateBackgroundArgb.size() && x->stateBackgroundArgb[i].has_value(), property_panel_text::kClearBackgroundOverride,
                true);
      swatchFor(resolvedForeground(*x, i), property_panel_text::kLabelColorThisState,
                i < x->stateForegroundArgb.size() && x->stateForegroundArgb[i].has_value(), property_panel_text::kClearLabelOverride,
                false);
      rowsColumn->addWidget(row);
    }
    if (*shownStates != n || pickers->size() != n) {
      for (QWidget* w : edges->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();
      pickers->clear();
      for (int i = 0; i < n; ++i) {
        const QString edgeLabel = x->pressAndHold ? text(i == 0 ? property_panel_text::kStartEdge : property_panel_text::kStopEdge)
                                                  : text(property_panel_text::kEdgePrefix) + QString::number(i) +
                                                        QStringLiteral(" \u2192 ") + QString::number((i + 1) % n);
        pickers->push_back(commandPicker(edgesColumn, edges, edgeLabel, *s, property_panel_text::kNone, std::nullopt,
                                         [s, i](const std::optional<QString>& value) {
                                           if (s) s->setCyclicToggleEdgeCommand(i, value);
                                         }));
      }
      *shownStates = n;
    }
    for (int i = 0; i < pickers->size(); ++i)
      refillPicker((*pickers)[i], *s, i < x->commandIdsOnEdge.size() ? x->commandIdsOnEdge[i] : std::nullopt);
  });
  return box;
}

}  // namespace brelo::kx7
