#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"
#include "feature/devices/kx7/editor/property_panel/ui/action_items_view.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"
#include "services/stream/stream_mpv_options.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace help = property_panel_help;
using namespace panel_ui;
using namespace type_editor_parts;

namespace {

constexpr int kBuildIcon = 18;
constexpr int kCaptionSlack = 4;

// A tonal button of the narrow card: its icon before a text that wraps onto
// a second line rather than run past the card's edge.
class IconTextButton : public QPushButton {
 public:
  IconTextButton(ushort glyph, const QString& label, QWidget* parent) : QPushButton(parent), m_glyph(glyph) {
    setAccessibleName(label);
    setToolTip(label);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    row->setSpacing(kGap);
    row->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kBuildIcon, kBuildIcon);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_label = new QLabel(label, this);
    m_label->setWordWrap(true);
    m_label->setFont(theme::font(theme::kLabelSmall));
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    restyle();
  }
  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

 protected:
  void changeEvent(QEvent* event) override {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) restyle();
  }

 private:
  static constexpr int kPadH = 8, kPadV = 6, kGap = 6;
  // Icon and text in the tonal button's colours, greyed while disabled.
  void restyle() {
    const QColor ink = isEnabled() ? theme::kOnSurface : theme::kDisabledContent;
    m_icon->setPixmap(glyphIcon(m_glyph, ink, kBuildIcon).pixmap(kBuildIcon, kBuildIcon));
    m_label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ink.name(QColor::HexArgb)));
  }
  ushort m_glyph;
  QLabel* m_icon;
  QLabel* m_label;
};

bool rtspShowsBoundary(const JsonValue& style) {
  if (!style.isObject()) return true;
  auto it = style.get().find("rtspShowBoundary");
  return it == style.get().end() || !it->is_boolean() || it->get<bool>();
}

Argb rtspBoundaryColour(const JsonValue& style) {
  constexpr Argb kBoundaryGrey = 0xFF9E9E9E;
  if (!style.isObject()) return kBoundaryGrey;
  auto it = style.get().find("rtspBoundaryColor");
  if (it == style.get().end()) return kBoundaryGrey;
  if (it->is_number_integer()) return Argb(it->get<qint64>());
  if (it->is_string()) {
    bool ok = false;
    const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) return Argb(v);
  }
  return kBoundaryGrey;
}

}  // namespace

QWidget* buildRtspProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* r = dynamic_cast<const RTSPComponent*>(state->component().get());
  if (!r) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateRtsp);
  auto read = &shownAs<RTSPComponent>;
  // A style change copies the map and sets one entry.
  auto setStyle = [s, read, update](const char* key, Json value) {
    if (!s) return;
    const auto* x = read(s->component());
    if (!x) return;
    Json map = x->style.isObject() ? x->style.get() : Json::object();
    map[key] = std::move(value);
    RtspPatch p;
    p.style = Patch<JsonValue>::set(JsonValue(map));
    update(p);
  };
  QWidget* card = editorCard(text(property_panel_text::kStreamPreview), ctx.parent);
  addHeadingHelp(card, help::kStreamPreviewTitle, help::kStreamPreviewMessage);
  QVBoxLayout* v = column(card);

  auto* currentBox = new QWidget(card);
  auto* currentColumn = new QVBoxLayout(currentBox);
  currentColumn->setContentsMargins(0, 0, 0, 0);
  textField(currentColumn, currentBox, text(property_panel_text::kCurrentValue), state->controller(QStringLiteral("rtsp_currentValue")),
            [s, read](const QString& text) {
              if (!s) return;
              const auto* x = read(s->component());
              if (!x || !x->variableId) return;
              if (auto variable = s->firstVariableById(*x->variableId)) variable->setValue(Json(text.toStdString()));
            });
  v->addWidget(currentBox);
  VariablePickerField* variable = variablePicker(v, card, in, property_panel_text::kVariableLookupKey, nullptr, true, true, r->variableId,
                                                 patchChooser(update, &RtspPatch::variableId));
  v->addWidget(helpLabel(property_panel_text::kValueUrlMap, help::kStreamUrlsTitle, help::kStreamUrlsMessage, card));
  textArea(v, card, QStringLiteral("rtsp_streamUrlByValue"), state->controller(QStringLiteral("rtsp_streamUrlByValue")), 5,
           [update](const QString& text) {
             RtspPatch p;
             p.streamUrlByValue = Patch<StreamUrlTable>::set(parseRtspValueUrlLines(text));
             update(p);
           });

  // Player tuning: a preset, or options of the player's allow-list only.
  v->addWidget(helpLabel(property_panel_text::kStreamTuning, help::kStreamTuningTitle, help::kStreamTuningMessage, card));
  auto* mode = new QComboBox(card);
  mode->setObjectName(text(property_panel_text::kMode));
  mode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  v->addWidget(panelField(text(property_panel_text::kMode), mode, card));
  QLabel* modeNote = note(QString(), card);
  v->addWidget(modeNote);
  auto* optionsBox = new QWidget(card);
  auto* optionsColumn = new QVBoxLayout(optionsBox);
  optionsColumn->setContentsMargins(0, 0, 0, 0);
  QLabel* refusal = note(QString(), optionsBox);
  refusal->setObjectName(QStringLiteral("rtspOptionsRefused"));
  {
    QPalette p = refusal->palette();
    p.setColor(QPalette::WindowText, theme::kError);
    refusal->setPalette(p);
  }
  FieldController* optionsField = state->ensureController(QStringLiteral("rtsp_mpvOptions"), r->mpvOptions);
  QPlainTextEdit* options = textArea(optionsColumn, optionsBox, QStringLiteral("rtsp_mpvOptions"), optionsField, 4,
                                     [update, refusal](const QString& text) {
                                       const QStringList refused = refusedStreamMpvOptions(text);
                                       refusal->setVisible(!refused.isEmpty());
                                       if (!refused.isEmpty()) {
                                         refusal->setText(panel_ui::text(property_panel_text::kOptionsRefusedPrefix) + refused.join(QStringLiteral(", ")));
                                         return;
                                       }
                                       RtspPatch p;
                                       p.mpvOptions = Patch<QString>::set(text);
                                       update(p);
                                     });
  refusal->hide();
  FieldFrame* optionsFrame = framePanelField(optionsColumn, options, text(property_panel_text::kOptions));
  optionsColumn->addWidget(refusal);
  v->addWidget(optionsBox);
  QObject::connect(mode, &QComboBox::activated, card, [mode, update, optionsField = QPointer<FieldController>(optionsField)](int index) {
    const auto id = streamMpvModeIdFromString(mode->itemData(index).toString());
    if (!id || *id == StreamMpvModeId::custom) return;
    QString text = optionsForStreamMpvMode(*id).value_or(QString());
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (optionsField) optionsField->sync(text);
    RtspPatch p;
    p.mpvOptions = Patch<QString>::set(text);
    update(p);
  });

  v->addWidget(caption(text(property_panel_text::kFrame), card));
  v->addWidget(note(text(property_panel_text::kFrameHint), card));
  QLabel* source = note(QString(), card);
  v->addWidget(source);
  QComboBox* fit =
      addAspectRatioAndFit<RtspPatch>(v, card, state, QStringLiteral("rtsp_aspectRatio"), read, update, r->fit);
  const LockToggle lock = addLockOnCanvas<RtspPatch>(v, card, update);
  v->addWidget(helpLabel(property_panel_text::kSourceMenuTap, help::kSourceMenuTitle, help::kSourceMenuMessage, card));
  QComboBox* tap = comboField(v, card, text(property_panel_text::kWhereToTap),
                              {{text(property_panel_text::kFullVideoArea), QStringLiteral("fullArea")},
                               {text(property_panel_text::kCornerButtonOnly), QStringLiteral("corner")}},
                              r->tapTrigger, [update](const std::optional<QString>& value) {
                                RtspPatch p;
                                p.tapTrigger = Patch<QString>::set(value.value_or(QStringLiteral("fullArea")));
                                update(p);
                              });
  auto* build = new IconTextButton(kIconPlaylistAdd, text(property_panel_text::kBuildSourceMenu), card);
  build->setObjectName(text(property_panel_text::kBuildSourceMenu));
  build->setFocusPolicy(Qt::NoFocus);
  build->setProperty("tonal", true);
  QLabel* buildHint = note(text(property_panel_text::kBuildSourceMenuHint), card);
  QObject::connect(build, &QPushButton::clicked, card, [s] {
    if (s) s->appendStreamSourcesToTapActions();
  });
  v->addWidget(build);
  v->addWidget(buildHint);
  // The tap menu: each item sets the bound variable to a key of the map.
  auto tapMenuOptions = [](const RTSPComponent& x) {
    ActionItemsOptions o;
    o.addButtonLabel = QString::fromUtf8(action_items_text::kAddMenuItem);
    o.preferredVariableId = x.variableId;
    o.variableOnlyTypeLabel = QString::fromUtf8(action_items_text::kSwitchSource);
    o.variableValueFieldLabel = QString::fromUtf8(action_items_text::kSourceKey);
    for (const auto& [key, url] : x.streamUrlByValue.entries())
      if (!key.isEmpty()) o.variableValueChoices.push_back(key);
    return o;
  };
  auto* tapMenu = new ActionItemsView(*state, r->tapActions, [update](const QList<LayoutActionItem>& list) {
    RtspPatch p;
    p.tapActions = Patch<QList<LayoutActionItem>>::set(list);
    update(p);
  }, tapMenuOptions(*r), card);
  v->addWidget(tapMenu);
  ctx.refreshers->push_back([tapMenu = QPointer<ActionItemsView>(tapMenu), tapMenuOptions](const ComponentPtr& c) {
    const auto* x = dynamic_cast<const RTSPComponent*>(c.get());
    if (tapMenu && x) tapMenu->refresh(x->tapActions, tapMenuOptions(*x));
  });

  v->addWidget(caption(text(property_panel_text::kBoundary), card));
  auto* boundary = panel_ui::checkBox(text(property_panel_text::kShowBoundary), card);
  boundary->setObjectName(text(property_panel_text::kShowBoundary));
  QObject::connect(boundary, &QCheckBox::clicked, card, [setStyle](bool on) { setStyle("rtspShowBoundary", on); });
  v->addWidget(boundary);
  ColourRow boundaryColour = colourRow(
      card, text(property_panel_text::kBorderColorLabel), 0xFF9E9E9E,
      [read](const ComponentPtr& c) -> std::optional<Argb> {
        const auto* x = read(c);
        return x ? std::optional<Argb>(rtspBoundaryColour(x->style)) : std::nullopt;
      },
      [setStyle](Argb a) { setStyle("rtspBoundaryColor", qint64(a)); }, {}, SwatchFill::plain);
  // "Border color:", its swatch and the "Border width" field on one row.
  auto* boundaryRow = static_cast<QHBoxLayout*>(boundaryColour.row->layout());
  delete boundaryRow->takeAt(boundaryRow->count() - 1);  // the row's closing stretch
  // The caption wraps between its words, so that the field beside it has the
  // room for its whole label in the narrow panel.
  if (auto* label = qobject_cast<QLabel*>(boundaryRow->itemAt(0)->widget())) {
    int widest = 0;
    for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
    label->setFixedWidth(widest + kCaptionSlack);
  }
  auto* widthBox = new QWidget(boundaryColour.row);
  auto* widthColumn = new QVBoxLayout(widthBox);
  widthColumn->setContentsMargins(0, 0, 0, 0);
  widthColumn->setSpacing(2);
  textField(widthColumn, widthBox, text(property_panel_text::kBorderWidth), state->controller(QStringLiteral("rtsp_borderWidth")),
            [setStyle](const QString& text) {
              const auto width = panel_format::parseDecimal(text);
              if (!width || *width < 0) return;
              setStyle("rtspBoundaryWidth", std::min(*width, 12.0));
            });
  boundaryRow->addWidget(widthBox, 1);
  v->addWidget(boundaryColour.row);

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    currentBox->setVisible(x->variableId.has_value());
    setComboValue(variable, x->variableId);
    const StreamMpvModeId m = detectStreamMpvMode(x->mpvOptions);
    {
      const QSignalBlocker block(mode);
      mode->clear();
      mode->addItem(text(property_panel_text::kModeAutoLabel), QString::fromLatin1(kModeAuto));
      for (const auto& preset : streamMpvPresets()) mode->addItem(preset.label, preset.id);
      if (m == StreamMpvModeId::custom) mode->addItem(text(property_panel_text::kModeCustomLabel), QString::fromLatin1(kModeCustom));
      mode->setCurrentIndex(mode->findData(streamMpvModeIdText(m)));
    }
    const auto preset = streamMpvPresetForMode(m);
    modeNote->setText(m == StreamMpvModeId::autoMode ? text(property_panel_text::kAutoNote) : preset ? preset->description : QString());
    modeNote->setVisible(m != StreamMpvModeId::custom);
    optionsFrame->setLabel(text(m == StreamMpvModeId::custom ? property_panel_text::kCustomOptions : property_panel_text::kOptions));
    // Kept while it is being typed in, even when emptied.
    optionsBox->setVisible(m != StreamMpvModeId::autoMode || options->hasFocus());
    const bool known = x->sourceWidth && x->sourceHeight && *x->sourceWidth > 0 && *x->sourceHeight > 0;
    source->setVisible(known);
    if (known)
      source->setText(text(property_panel_text::kSourcePrefix) + panel_format::fixed(*x->sourceWidth, 0) + QStringLiteral("\u00d7") +
                      panel_format::fixed(*x->sourceHeight, 0));
    setComboValue(fit, imageFitName(x->fit));
    lock.box->setChecked(x->locked);
    lock.note->setText(text(x->locked ? property_panel_text::kLockOnSubtitle : property_panel_text::kLockOffSubtitle));
    setComboValue(tap, x->tapTrigger);
    bool keyed = false;
    for (const auto& [key, url] : x->streamUrlByValue.entries()) keyed = keyed || !key.isEmpty();
    const bool canBuild = x->variableId && !x->variableId->isEmpty() && keyed;
    build->setEnabled(canBuild);
    buildHint->setVisible(!canBuild);
    boundary->setChecked(rtspShowsBoundary(x->style));
    boundaryColour.refresh(c);
  });
  return card;
}

}  // namespace brelo::kx7
