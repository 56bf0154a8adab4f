#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QApplication>
#include <QCheckBox>
#include <tuple>
#include <QClipboard>
#include <QComboBox>
#include <QStandardItemModel>
#include <QSlider>
#include <QEvent>
#include <QtMath>
#include <QPlainTextEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"
#include "services/stream/stream_mpv_options.h"
#include "feature/devices/kx7/editor/property_panel/ui/action_items_view.h"
#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"
#include "feature/devices/kx7/editor/property_panel/ui/image_preview.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_help_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/variable_picker_field.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "data/device_data.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace help = property_panel_help;
using namespace panel_ui;

namespace {
constexpr char kPickerKindProperty[] = "panelPickerKind";
constexpr char kPickerNoneProperty[] = "panelPickerNone";

// The unfiltered command and macro lists of one panel: one model per list
// and empty entry, which every unfiltered picker of that kind shows. A card
// of three pickers then builds no list of hundreds of commands per picker,
// and a refresh compares entries, not the items of each picker. A filtered
// picker gets a list of its own (its chosen entry may be added to it).
class SharedPickerLists : public QObject {
 public:
  struct List {
    std::vector<Entry> entries;
    QStandardItemModel* model = nullptr;
  };

  // The panel's lists, kept beside its state for as long as it lives.
  static SharedPickerLists& of(PropertyPanelState& state) {
    static const QString name = QStringLiteral("sharedPickerLists");
    if (auto* found = dynamic_cast<SharedPickerLists*>(state.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)))
      return *found;
    auto* lists = new SharedPickerLists(&state);
    lists->setObjectName(name);
    return *lists;
  }

  // The whole list of `kind` under `noneText`, brought up to date with the
  // panel's inputs: a command added or renamed since reaches every picker
  // showing it. Callers that keep choices read them before this call, as
  // refilling the model clears the choice of every picker on it.
  const List& list(const PropertyPanelInputs& in, const QString& kind, const QString& noneText) {
    std::vector<Entry> entries{{noneText, std::nullopt}};
    if (kind == QLatin1String("command")) {
      entries.reserve(size_t(in.commands.size()) + 1);
      for (const auto& c : in.commands)
        if (c) entries.push_back({commandPickerDisplayName(in.layoutModel.get(), *c), c->id});
    } else {
      entries.reserve(size_t(in.macros.size()) + 1);
      for (const auto& m : in.macros)
        if (m) entries.push_back({m->name, m->id});
    }
    List& list = m_lists[kind + QLatin1Char('\n') + noneText];
    if (!list.model) list.model = new QStandardItemModel(this);
    const auto same = [](const Entry& a, const Entry& b) { return a.text == b.text && a.value == b.value; };
    if (list.model->rowCount() == int(entries.size()) &&
        std::equal(entries.cbegin(), entries.cend(), list.entries.cbegin(), list.entries.cend(), same))
      return list;
    list.model->clear();
    QList<QStandardItem*> items;
    items.reserve(qsizetype(entries.size()));
    for (const auto& e : entries) {
      auto* item = new QStandardItem(e.text);
      if (e.value) item->setData(*e.value, Qt::UserRole);
      items.push_back(item);
    }
    list.model->appendColumn(items);
    list.entries = std::move(entries);
    return list;
  }

 private:
  explicit SharedPickerLists(QObject* parent) : QObject(parent) {}
  QHash<QString, List> m_lists;
};

bool showsSharedList(QComboBox* combo) { return combo->model() && combo->model()->parent() != combo; }
}  // namespace

namespace {

// The default swatch colours the editors show for an unset colour.
constexpr Argb kDefaultBlue = 0xFF2196F3;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kGrey = 0xFF9E9E9E;
constexpr Argb kTransparent = 0x00000000;

QColor colourOf(Argb argb) { return QColor::fromRgba(argb); }

QWidget* editorCard(const QString& title, QWidget* parent) { return panel_ui::card(title, parent); }

// A caption with a help button at its end.
QWidget* helpLabel(const char* label, const char* title, const char* message, QWidget* parent) {
  return new PropertyPanelHelpLabel(text(label), text(title), text(message),
                                    theme::font(theme::kLabelSmall), parent);
}

// The card's heading gets a help button at its end.
void addHeadingHelp(QWidget* card, const char* title, const char* message) {
  auto* v = static_cast<QVBoxLayout*>(card->layout());
  auto* heading = qobject_cast<QLabel*>(v->itemAt(0)->widget());
  if (!heading) return;
  auto* row = new PropertyPanelHelpLabel(heading->text(), text(title), text(message), heading->font(), card);
  delete v->replaceWidget(heading, row);
  delete heading;
}

// A labelled one-line field on a field controller; `onChange` gets every
// typed text.
QLineEdit* textField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* controller,
                     std::function<void(const QString&)> onChange) {
  into->addWidget(caption(label, parent));
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(label);
  edit->setAccessibleName(label);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bindField(edit, controller);
  if (onChange) QObject::connect(edit, &QLineEdit::textEdited, edit, std::move(onChange));
  into->addWidget(edit);
  return edit;
}

// A handler that sets one field of a type's update to the value it is given
// and sends the update on.
template <typename P, typename T, typename Update>
auto patchSetter(Update update, Patch<T> P::*field) {
  return [update = std::move(update), field](T value) {
    P p;
    p.*field = Patch<T>::set(std::move(value));
    update(p);
  };
}

// A handler that clears one field of a type's update.
template <typename P, typename T, typename Update>
auto patchClearer(Update update, Patch<T> P::*field) {
  return [update = std::move(update), field] {
    P p;
    p.*field = Patch<T>::clear();
    update(p);
  };
}

// The shown component as its own type, or none for another type.
template <typename C>
const C* shownAs(const ComponentPtr& c) {
  return dynamic_cast<const C*>(c.get());
}

// Hands a type's update to the panel state while the state lives.
template <typename P>
auto updateSender(PropertyPanelState* state, void (PropertyPanelState::*send)(const P&)) {
  return [s = QPointer<PropertyPanelState>(state), send](const P& p) {
    if (s) (s.data()->*send)(p);
  };
}

// Reads one optional field of the shown component, or none while another
// type is shown; `read` casts the component to its type.
template <typename Read, typename Field>
auto optionalFieldReader(Read read, Field field) {
  return [read, field](const ComponentPtr& c) {
    const auto* x = read(c);
    return x ? x->*field : std::nullopt;
  };
}

// A list handler that sets one field to the chosen value, or clears it for
// the list's none entry.
template <typename P, typename Update>
auto patchChooser(Update update, Patch<QString> P::*field) {
  return [update = std::move(update), field](const std::optional<QString>& value) {
    P p;
    p.*field = Patch<QString>::of(value);
    update(p);
  };
}

// Sends the typography block's changes as the `typography` part of a type's
// update.
template <typename P, typename Update>
auto typographySender(Update update) {
  return [update = std::move(update)](const TypographyPatch& tp) {
    P p;
    p.typography = tp;
    update(p);
  };
}

// A typed-text handler for a length that cannot be negative (a border
// radius); other text is ignored until it reads as one.
template <typename P, typename Update>
auto nonNegativeDecimalSetter(Update update, Patch<double> P::*field) {
  return [update = std::move(update), field](const QString& text) {
    const auto value = panel_format::parseDecimal(text);
    if (!value || *value < 0) return;
    P p;
    p.*field = Patch<double>::set(*value);
    update(p);
  };
}

void setComboValue(QComboBox* combo, const std::optional<QString>& value) {
  const QSignalBlocker block(combo);
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant v = combo->itemData(i);
    if ((v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt) == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  combo->setCurrentIndex(0);
}

void paintSwatch(QToolButton* swatch, Argb colour) {
  const QColor c = colourOf(colour);
  QPixmap pixmap(swatch->size() - QSize(4, 4));
  QPainter p(&pixmap);
  if (c.alpha() < 255) paintCheckerboard(p, pixmap.rect());
  if (c.alpha() > 0) p.fillRect(pixmap.rect(), c);
  p.end();
  swatch->setIcon(QIcon(pixmap));
  swatch->setIconSize(pixmap.size());
  swatch->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid white; border-radius: 2px; padding: 0; }"));
}

// Opens the colour dialog on `initial`; a chosen colour goes to `onPick`.
void pickColour(QWidget* parent, Argb initial, std::function<void(Argb)> onPick) {
  ColourPickerDialog::pick(parent, initial, std::move(onPick));
}

// A colour row: label, 40 x 40 swatch that opens the picker, and a clear
// button present only while the property is set. `read` gives the property
// of a component (none when unset); `fallback` is what an unset one shows.
struct ColourRow {
  QWidget* row;
  EditorRefresher refresh;
};

ColourRow colourRow(QWidget* parent, const QString& label, Argb fallback,
                    std::function<std::optional<Argb>(const ComponentPtr&)> read, std::function<void(Argb)> onPick,
                    std::function<void()> onClear) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* l = new QLabel(label + QLatin1Char(':'), row);
  l->setFixedWidth(100);
  l->setWordWrap(true);
  l->setFont(theme::font(theme::kBodySmall));
  auto* swatch = new QToolButton(row);
  swatch->setObjectName(label + QStringLiteral(" swatch"));
  swatch->setFixedSize(40, 40);
  swatch->setFocusPolicy(Qt::NoFocus);
  auto* clear = new QToolButton(row);
  clear->setText(QStringLiteral("\u2715"));
  clear->setToolTip(text(property_panel_text::kClearColor));
  clear->setAutoRaise(true);
  clear->setFocusPolicy(Qt::NoFocus);
  h->addWidget(l);
  h->addWidget(swatch);
  h->addWidget(clear);
  h->addStretch(1);
  auto shown = std::make_shared<Argb>(fallback);
  EditorRefresher refresh = [=](const ComponentPtr& c) {
    const auto value = read(c);
    *shown = value.value_or(fallback);
    paintSwatch(swatch, *shown);
    clear->setVisible(value.has_value() && onClear);
  };
  QObject::connect(swatch, &QToolButton::clicked, row, [row, shown, onPick] { pickColour(row, *shown, onPick); });
  QObject::connect(clear, &QToolButton::clicked, row, [onClear] {
    if (onClear) onClear();
  });
  return {row, refresh};
}

QToolButton* styleToggle(QWidget* parent, const QString& glyph, const QString& name) {
  auto* b = new QToolButton(parent);
  b->setText(glyph);
  b->setObjectName(name);
  b->setAccessibleName(name);
  b->setCheckable(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedSize(32, 28);
  // Lit while the flag is set.
  b->setStyleSheet(QStringLiteral("QToolButton:checked { background: %1; color: %2; }")
                       .arg(theme::colorScheme().primary.name(), theme::colorScheme().onPrimary.name()));
  return b;
}

// Command and macro pickers list what passes the panel's filter texts; the
// panel fills them again whenever a filter or the component changes.
QComboBox* commandPicker(QVBoxLayout* into, QWidget* parent, const QString& label, PropertyPanelState& state,
                         const char* noneText, const std::optional<QString>& current,
                         std::function<void(const std::optional<QString>&)> onChoose) {
  QComboBox* combo = makeCombo(parent, label, {}, current, std::move(onChoose));
  combo->setProperty(kPickerKindProperty, QStringLiteral("command"));
  combo->setProperty(kPickerNoneProperty, text(noneText));
  refillPicker(combo, state, current);
  // A member's override is told apart from a command by its colour.
  const auto kind = QByteArray(noneText) == property_panel_text::kUseGroupCommand ? PropertyPanelCommandFieldKind::overrideCommand
                                                                   : PropertyPanelCommandFieldKind::command;
  into->addWidget(new CommandFieldDecor(combo, label, kind, parent));
  return combo;
}

QComboBox* macroPicker(QVBoxLayout* into, QWidget* parent, const QString& label, PropertyPanelState& state,
                       const std::optional<QString>& current, std::function<void(const std::optional<QString>&)> onChoose) {
  QComboBox* combo = comboField(into, parent, label, {}, current, std::move(onChoose));
  combo->setProperty(kPickerKindProperty, QStringLiteral("macro"));
  combo->setProperty(kPickerNoneProperty, text(property_panel_text::kNone));
  refillPicker(combo, state, current);
  return combo;
}

// The variable picker of an editor, on the panel's variables, open page and
// group; `label` and `help` are the editor's own.
VariablePickerField* variablePicker(QVBoxLayout* into, QWidget* parent, const PropertyPanelInputs& in,
                                    const char* label, const char* help, bool allowNone, bool showType,
                                    const std::optional<QString>& current,
                                    std::function<void(const std::optional<QString>&)> onChoose) {
  VariablePickerConfig config;
  config.variables = in.variables;
  config.selectedVariableId = current;
  config.onChanged = std::move(onChoose);
  config.allowNone = allowNone;
  if (label) config.label = text(label);
  if (help) config.helpText = text(help);
  config.showType = showType;
  config.pageId = in.pageId.isEmpty() ? std::nullopt : std::optional<QString>(in.pageId);
  config.group = in.group;
  auto* field = new VariablePickerField(std::move(config), parent);
  if (label) field->setObjectName(text(label));
  into->addWidget(field);
  return field;
}

// The picker shows the id the component now has.
void setComboValue(VariablePickerField* field, const std::optional<QString>& id) {
  if (!field || field->config().selectedVariableId == id) return;
  VariablePickerConfig config = field->config();
  config.selectedVariableId = id;
  field->setConfig(std::move(config));
}

ButtonShape shapeFromName(const std::optional<QString>& value) {
  const QString n = value.value_or(QString());
  if (n == QLatin1String("circle")) return ButtonShape::circle;
  if (n == QLatin1String("square")) return ButtonShape::square;
  if (n == QLatin1String("rectangle")) return ButtonShape::rectangle;
  return ButtonShape::roundedRectangle;
}

std::vector<Entry> shapeEntries() {
  return {{text(property_panel_text::kShapeCircle), QStringLiteral("circle")},
          {text(property_panel_text::kShapeRoundedRectangle), QStringLiteral("roundedRectangle")},
          {text(property_panel_text::kShapeSquare), QStringLiteral("square")},
          {text(property_panel_text::kShapeRectangle), QStringLiteral("rectangle")}};
}

// The shape list of a button-like type.
template <typename P, typename Update>
QComboBox* addShapeField(QVBoxLayout* v, QWidget* card, ButtonShape current, Update update) {
  return comboField(v, card, text(property_panel_text::kShape), shapeEntries(), buttonShapeName(current),
                    [update](const std::optional<QString>& value) {
                      P p;
                      p.shape = Patch<ButtonShape>::set(shapeFromName(value));
                      update(p);
                    });
}

// The corner radius field, in a box of its own so it can be shown for a
// rounded rectangle only; it writes on every usable change.
template <typename P, typename Update>
QWidget* addRadiusBox(QVBoxLayout* v, QWidget* card, PropertyPanelState* state, const QString& key, double radius,
                      Update update) {
  auto* radiusBox = new QWidget(card);
  auto* radiusColumn = new QVBoxLayout(radiusBox);
  radiusColumn->setContentsMargins(0, 0, 0, 0);
  textField(radiusColumn, radiusBox, text(property_panel_text::kBorderRadius),
            state->ensureController(key, panel_format::shortestDecimal(radius)),
            nonNegativeDecimalSetter(update, &P::borderRadius));
  v->addWidget(radiusBox);
  return radiusBox;
}

// One colour row of a type: its label, the swatch shown while unset, the
// component's field and the update's.
template <typename C, typename P>
struct ColourFieldOf {
  const char* label;
  Argb fallback;
  std::optional<Argb> C::*field;
  Patch<Argb> P::*patch;
};

template <typename C, typename P, typename Read, typename Update, size_t N>
void addColourRows(const EditorContext& ctx, QVBoxLayout* v, QWidget* card, Read read, Update update,
                   const ColourFieldOf<C, P> (&fields)[N]) {
  for (const ColourFieldOf<C, P>& f : fields) {
    ColourRow row = colourRow(
        card, text(f.label), f.fallback,
        optionalFieldReader(read, f.field), patchSetter(update, f.patch), patchClearer(update, f.patch));
    v->addWidget(row.row);
    ctx.refreshers->push_back(row.refresh);
  }
}

// The typography of a type that keeps its own caption fields, as the view the
// typography block reads; with `withOutline` the outline fields too.
template <typename C, bool withOutline>
const LabelTypography* ownTypographyView(const ComponentPtr& c) {
  static thread_local LabelTypography view;
  const auto* x = dynamic_cast<const C*>(c.get());
  if (!x) return nullptr;
  view = LabelTypography{};
  view.fontSize = x->fontSize;
  view.bold = x->bold;
  view.italic = x->italic;
  view.underline = x->underline;
  if constexpr (withOutline) {
    view.labelOutline = x->labelOutline;
    view.labelOutlineColor = x->labelOutlineColor;
  }
  return &view;
}

// The label typography block shared by the button-like editors.
void addLabelTypography(const EditorContext& ctx, QVBoxLayout* into, QWidget* parent, const QString& fontSizeKey,
                        const LabelTypography& current, bool showOutline, bool showTextColor,
                        std::function<const LabelTypography*(const ComponentPtr&)> read,
                        std::function<void(const TypographyPatch&)> change) {
  QPointer<PropertyPanelState> s(ctx.state);
  auto* heading = new QLabel(text(property_panel_text::kLabelTypography), parent);
  heading->setFont(theme::font(theme::kLabelMedium, true));
  into->addWidget(heading);
  FieldController* size = ctx.state->ensureController(
      fontSizeKey, current.fontSize ? panel_format::shortestDecimal(*current.fontSize) : QString());
  textField(into, parent, text(property_panel_text::kFontSize), size, [change](const QString& text) {
    TypographyPatch p;
    p.fontSize = typographyFontSizeFromText(text);
    if (!p.fontSize.isAbsent()) change(p);
  });
  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(caption(text(property_panel_text::kStyle), parent));
  auto* bold = styleToggle(parent, QStringLiteral("B"), QStringLiteral("bold"));
  auto* italic = styleToggle(parent, QStringLiteral("I"), QStringLiteral("italic"));
  auto* underline = styleToggle(parent, QStringLiteral("U"), QStringLiteral("underline"));
  styleRow->addWidget(bold);
  styleRow->addWidget(italic);
  styleRow->addWidget(underline);
  styleRow->addStretch(1);
  into->addLayout(styleRow);
  // A press writes the opposite of the stored flag, whatever the button shows.
  QObject::connect(bold, &QToolButton::clicked, parent, [s, read, change] {
    if (!s) return;
    if (const auto* l = read(s->component())) {
      TypographyPatch p;
      p.bold = Patch<bool>::set(!l->bold);
      change(p);
    }
  });
  QObject::connect(italic, &QToolButton::clicked, parent, [s, read, change] {
    if (!s) return;
    if (const auto* l = read(s->component())) {
      TypographyPatch p;
      p.italic = Patch<bool>::set(!l->italic);
      change(p);
    }
  });
  QObject::connect(underline, &QToolButton::clicked, parent, [s, read, change] {
    if (!s) return;
    if (const auto* l = read(s->component())) {
      TypographyPatch p;
      p.underline = Patch<bool>::set(!l->underline);
      change(p);
    }
  });
  std::vector<EditorRefresher> parts;
  parts.push_back([=](const ComponentPtr& c) {
    const auto* l = read(c);
    if (!l) return;
    bold->setChecked(l->bold);
    italic->setChecked(l->italic);
    underline->setChecked(l->underline);
  });
  if (showOutline) {
    auto* outline = new QCheckBox(text(property_panel_text::kTextOutline), parent);
    outline->setObjectName(text(property_panel_text::kTextOutline));
    into->addWidget(outline);
    into->addWidget(note(text(property_panel_text::kTextOutlineSubtitle), parent));
    QObject::connect(outline, &QCheckBox::clicked, parent, patchSetter(change, &TypographyPatch::labelOutline));
    ColourRow colour = colourRow(
        parent, text(property_panel_text::kOutlineColor), kBlack,
        [read](const ComponentPtr& c) {
          const auto* l = read(c);
          return l ? l->labelOutlineColor : std::nullopt;
        },
        patchSetter(change, &TypographyPatch::labelOutlineColor),
        patchClearer(change, &TypographyPatch::labelOutlineColor));
    QLabel* outlineNote = note(text(property_panel_text::kOutlineNote), parent);
    into->addWidget(colour.row);
    into->addWidget(outlineNote);
    parts.push_back([=](const ComponentPtr& c) {
      const auto* l = read(c);
      if (!l) return;
      outline->setChecked(l->labelOutline);
      colour.row->setVisible(l->labelOutline);
      outlineNote->setVisible(l->labelOutline);
      colour.refresh(c);
    });
  }
  if (showTextColor) {
    ColourRow colour = colourRow(
        parent, text(property_panel_text::kTextColor), kWhite,
        [read](const ComponentPtr& c) {
          const auto* l = read(c);
          return l ? l->textColor : std::nullopt;
        },
        patchSetter(change, &TypographyPatch::textColor),
        patchClearer(change, &TypographyPatch::textColor));
    into->addWidget(colour.row);
    into->addWidget(note(text(property_panel_text::kTextColorNote), parent));
    parts.push_back(colour.refresh);
  }
  for (auto& part : parts) ctx.refreshers->push_back(part);
}

}  // namespace

void refilterPickers(QWidget* body, PropertyPanelState& state) {
  if (!body) return;
  // Every choice is read first: refilling a shared list clears the choice
  // of all the pickers on it.
  std::vector<std::pair<QComboBox*, std::optional<QString>>> pickers;
  for (QComboBox* combo : body->findChildren<QComboBox*>()) {
    if (combo->property(kPickerKindProperty).toString().isEmpty()) continue;
    const QVariant data = combo->currentData();
    pickers.emplace_back(combo, data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
  }
  for (const auto& [combo, chosen] : pickers) refillPicker(combo, state, chosen);
}

void refillPicker(QComboBox* combo, PropertyPanelState& state, const std::optional<QString>& chosen) {
  const PropertyPanelInputs& in = state.inputs();
  const QString kind = combo->property(kPickerKindProperty).toString();
  if (kind.isEmpty()) return;
  const QString noneText = combo->property(kPickerNoneProperty).toString();
  const bool commands = kind == QLatin1String("command");
  const QString filter = (commands ? state.commandFilter() : state.macroFilter()).text();
  const QSignalBlocker block(combo);
  if (filter.trimmed().isEmpty()) {
    // Unfiltered, the list is every command (or macro), whatever is chosen.
    const SharedPickerLists::List& list = SharedPickerLists::of(state).list(in, kind, noneText);
    if (combo->model() != list.model) combo->setModel(list.model);
    combo->setCurrentIndex(indexOf(list.entries, chosen));
    return;
  }
  std::vector<Entry> entries{{noneText, std::nullopt}};
  if (commands) {
    for (const auto& c : filteredCommandsWithSelected(in.commands, in.layoutModel.get(), filter, chosen))
      entries.push_back({commandPickerDisplayName(in.layoutModel.get(), *c), c->id});
  } else {
    for (const auto& m : filteredMacrosWithSelected(in.macros, filter, chosen))
      entries.push_back({m->name, m->id});
  }
  // A filtered list is the picker's own; the shared one stays whole.
  if (showsSharedList(combo)) combo->setModel(new QStandardItemModel(combo));
  // The same list again (a refresh without a filter change) is only chosen from.
  bool same = combo->count() == int(entries.size());
  for (int i = 0; same && i < combo->count(); ++i) {
    const QVariant v = combo->itemData(i);
    same = combo->itemText(i) == entries[size_t(i)].text &&
           (v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt) == entries[size_t(i)].value;
  }
  if (!same) fillCombo(combo, entries);
  combo->setCurrentIndex(indexOf(entries, chosen));
}

bool hasPickers(QWidget* widget, const char* kind) {
  // A holder of pickers made on refresh counts too.
  for (QWidget* w : widget->findChildren<QWidget*>())
    if (w->property(kPickerKindProperty).toString() == QLatin1String(kind)) return true;
  return false;
}

namespace {

// A funnel, before the filter text.
QIcon filterIcon(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(2, 3), QPointF(14, 3), QPointF(9.5, 8.5), QPointF(9.5, 13), QPointF(6.5, 11.5),
                           QPointF(6.5, 8.5)}));
  return QIcon(pixmap);
}

}  // namespace

QWidget* filterField(FieldController& filter, const char* hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(QString::fromUtf8(hint));
  edit->setObjectName(QString::fromUtf8(hint));
  edit->setClearButtonEnabled(true);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  edit->addAction(filterIcon(theme::withOpacity(theme::colorScheme().onSurface, 0.6)), QLineEdit::LeadingPosition);
  bindField(edit, &filter);
  return edit;
}

QWidget* buildComponentSpecificProperties(const EditorContext& context) {
  const ComponentPtr& c = context.state->component();
  if (!c) return nullptr;
  if (c->type == QLatin1String("button")) return buildButtonProperties(context);
  if (c->type == QLatin1String("text")) return buildTextProperties(context);
  if (c->type == QLatin1String("pageJumpButton")) return buildPageJumpButtonProperties(context);
  if (c->type == QLatin1String("devicePanelButton")) return buildDevicePanelButtonProperties(context);
  if (c->type == QLatin1String("pageJumpDropdown")) return buildPageJumpDropdownProperties(context);
  if (c->type == QLatin1String("popupMenu")) return buildPopupMenuProperties(context);
  if (c->type == QLatin1String("placeholder")) return buildPlaceholderRecoveryCard(context);
  if (c->type == QLatin1String("rtsp")) return buildRtspProperties(context);
  if (c->type == QLatin1String("toggleGroup")) return buildToggleGroupProperties(context);
  if (c->type == QLatin1String("slider")) return buildSliderProperties(context);
  if (c->type == QLatin1String("toggleButton")) return buildToggleButtonProperties(context);
  if (c->type == QLatin1String("dropdown")) return buildDropdownProperties(context);
  if (c->type == QLatin1String("image")) return buildImageProperties(context);
  if (c->type == QLatin1String("dropdownWithLabel")) return buildDropdownWithLabelProperties(context);
  if (c->type == QLatin1String("radioGroup"))
    return context.state->singleRadioOption() ? buildRadioSingleOptionProperties(context)
                                              : buildRadioGroupProperties(context);
  return nullptr;
}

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

  QComboBox* command = commandPicker(v, card, text(inGroup ? property_panel_text::kGroupCommand : property_panel_text::kCommand), *state, property_panel_text::kNone, b->commandId, patchChooser(update, &ButtonPatch::commandId));
  QComboBox* override = nullptr;
  if (inGroup)
    override = commandPicker(v, card, text(property_panel_text::kOverrideCommand), *state, property_panel_text::kUseGroupCommand, b->overrideCommandId, patchChooser(update, &ButtonPatch::overrideCommandId));
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kMacro), *state, b->macroId,
                                patchChooser(update, &ButtonPatch::macroId));
  textField(v, card, text(property_panel_text::kText), state->controller(QStringLiteral("text")), patchSetter(update, &ButtonPatch::text));
  ColourRow fill = colourRow(
      card, text(property_panel_text::kColorLabel).trimmed().chopped(1), kDefaultBlue,
      optionalFieldReader(asButton, &ButtonComponent::backgroundColor),
      patchSetter(update, &ButtonPatch::backgroundColor),
      patchClearer(update, &ButtonPatch::backgroundColor));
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
  auto* feedback = new QCheckBox(text(property_panel_text::kVisualFeedback), card);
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
  textField(v, card, text(property_panel_text::kActiveColor), activeField, [update](const QString& text) {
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
  auto* activeRow = new QHBoxLayout;
  auto* pickActive = new QToolButton(card);
  pickActive->setText(QStringLiteral("\u25A6"));
  pickActive->setToolTip(text(property_panel_text::kPickActiveColor));
  pickActive->setFocusPolicy(Qt::NoFocus);
  auto* activeSwatch = new QLabel(card);
  activeSwatch->setFixedSize(32, 32);
  activeRow->addWidget(pickActive);
  activeRow->addWidget(activeSwatch);
  activeRow->addStretch(1);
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

namespace {

std::vector<Entry> toEntries(const QList<ActionChoice>& choices) {
  std::vector<Entry> out;
  for (const auto& c : choices) out.push_back({c.text, c.value});
  return out;
}

// The page and remote lists shared with the action items: an entry for a
// stored id that names nothing keeps its warning colour.
void markMissing(QComboBox* combo, const QList<ActionChoice>& choices, const QColor& colour) {
  for (int i = 0; i < choices.size() && i < combo->count(); ++i)
    if (choices[i].warn) combo->setItemData(i, colour, Qt::ForegroundRole);
}

// What the page jump and device panel buttons share below their target:
// fill, typography, shape and a radius that writes on every usable change.
template <typename T>
void addJumpButtonStyle(const EditorContext& ctx, QVBoxLayout* v, QWidget* card, const T& b, const QString& prefix,
                        std::function<void(const JumpButtonPatch&)> update) {
  auto read = &shownAs<T>;
  ColourRow fill = colourRow(
      card, text(property_panel_text::kColorLabel).trimmed().chopped(1), kDefaultBlue,
      optionalFieldReader(read, &T::backgroundColor),
      patchSetter(update, &JumpButtonPatch::backgroundColor),
      patchClearer(update, &JumpButtonPatch::backgroundColor));
  v->addWidget(fill.row);
  ctx.refreshers->push_back(fill.refresh);
  addLabelTypography(ctx, v, card, prefix + QStringLiteral("_fontSize_") + b.id, b, true, true,
                     [read](const ComponentPtr& c) -> const LabelTypography* { return read(c); },
                     typographySender<JumpButtonPatch>(update));
  QComboBox* shape = addShapeField<JumpButtonPatch>(v, card, b.shape, update);
  QWidget* radiusBox = addRadiusBox<JumpButtonPatch>(v, card, ctx.state, prefix + QStringLiteral("_borderRadius"), b.borderRadius, update);
  ctx.refreshers->push_back([shape, radiusBox, read](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    setComboValue(shape, buttonShapeName(x->shape));
    radiusBox->setVisible(x->shape == ButtonShape::roundedRectangle);
  });
}

}  // namespace

QWidget* buildPageJumpButtonProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* b = dynamic_cast<const PageJumpButtonComponent*>(state->component().get());
  if (!b) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updatePageJumpButton);
  QWidget* card = editorCard(text(property_panel_text::kPageJumpButton), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel), state->ensureController(QStringLiteral("pjb_text"), b->text.value_or(QString())),
            patchSetter(update, &JumpButtonPatch::text));
  // "(missing page)" removes the target, as it does for an action item.
  const QList<ActionChoice> pages = operationPageChoices(in.layoutModel.get(), b->targetPageId);
  QComboBox* target = comboField(v, card, text(property_panel_text::kTargetPage), toEntries(pages), b->targetPageId,
                                 patchChooser(update, &JumpButtonPatch::targetPageId));
  markMissing(target, pages, kAmber);
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kFollowUpMacro), *state, b->macroId,
                                patchChooser(update, &JumpButtonPatch::macroId));
  addJumpButtonStyle(ctx, v, card, *b, QStringLiteral("pjb"), update);
  ctx.refreshers->push_back([target, macro](const ComponentPtr& c) {
    const auto* x = dynamic_cast<const PageJumpButtonComponent*>(c.get());
    if (!x) return;
    setComboValue(target, x->targetPageId);
    setComboValue(macro, x->macroId);
  });
  return card;
}

QWidget* buildDevicePanelButtonProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* b = dynamic_cast<const DevicePanelButtonComponent*>(state->component().get());
  if (!b) return nullptr;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateDevicePanelButton);
  QWidget* card = editorCard(text(property_panel_text::kDevicePanelButton), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel), state->ensureController(QStringLiteral("dpb_text"), b->text.value_or(QString())),
            patchSetter(update, &JumpButtonPatch::text));
  bool boundExists = false;
  for (const auto& d : DeviceData::allDevices())
    if (b->targetDeviceId && d.id == *b->targetDeviceId) boundExists = true;
  const QList<ActionChoice> remotes = remoteDeviceChoices(b->targetDeviceId);
  QComboBox* remote = comboField(v, card, text(property_panel_text::kTargetRemote), toEntries(remotes),
             b->targetDeviceId ? std::optional<QString>(QString::number(*b->targetDeviceId)) : std::nullopt,
             [update](const std::optional<QString>& value) {
               JumpButtonPatch p;
               p.targetDeviceId = value ? Patch<qint64>::set(value->toLongLong()) : Patch<qint64>::clear();
               update(p);
             });
  markMissing(remote, remotes, theme::kWarning);
  if (b->targetDeviceId && !boundExists) {
    auto* warning = new QLabel(text(property_panel_text::kMissingDeviceWarning), card);
    warning->setWordWrap(true);
    QPalette p = warning->palette();
    p.setColor(QPalette::WindowText, theme::kWarning);
    warning->setPalette(p);
    v->addWidget(warning);
  }
  addJumpButtonStyle(ctx, v, card, *b, QStringLiteral("dpb"), update);
  return card;
}

QWidget* buildPageJumpDropdownProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* d = dynamic_cast<const PageJumpDropdownComponent*>(state->component().get());
  if (!d) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updatePageJumpDropdown);
  auto read = &shownAs<PageJumpDropdownComponent>;
  QWidget* card = editorCard(text(property_panel_text::kPageJumpDropdown), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kFieldLabel), state->ensureController(QStringLiteral("pjd_label"), d->label.value_or(QString())),
            patchSetter(update, &PageJumpDropdownPatch::label));
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kFollowUpMacro), *state, d->macroId,
                                patchChooser(update, &PageJumpDropdownPatch::macroId));
  QList<OperationPagePtr> pages;
  if (in.layoutModel && in.layoutModel->pages) pages = *in.layoutModel->pages;
  auto* all = new QCheckBox(text(property_panel_text::kIncludeAllPages), card);
  all->setObjectName(text(property_panel_text::kIncludeAllPages));
  all->setEnabled(!pages.isEmpty());
  QLabel* subtitle = note(QString(), card);
  v->addWidget(all);
  v->addWidget(subtitle);
  QObject::connect(all, &QCheckBox::clicked, card, [update, pages](bool on) {
    PageJumpDropdownPatch p;
    QStringList ids;
    if (!on)
      for (const auto& page : pages) ids.push_back(page->id);
    p.pageIds = Patch<QStringList>::set(ids);
    update(p);
  });
  auto* list = new QWidget(card);
  auto* listColumn = new QVBoxLayout(list);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->addWidget(caption(text(property_panel_text::kPagesInDropdown), list));
  std::vector<std::pair<QCheckBox*, QString>> boxes;
  for (const auto& page : pages) {
    auto* box = new QCheckBox(page->name, list);
    box->setObjectName(QStringLiteral("page_") + page->id);
    listColumn->addWidget(box);
    boxes.push_back({box, page->id});
    const QString id = page->id;
    QObject::connect(box, &QCheckBox::clicked, card, [s, read, update, id](bool on) {
      if (!s) return;
      const auto* x = read(s->component());
      if (!x) return;
      QStringList ids = x->pageIds;
      if (on && !ids.contains(id)) ids.push_back(id);
      if (!on) ids.removeAll(id);
      PageJumpDropdownPatch p;
      p.pageIds = Patch<QStringList>::set(ids);
      update(p);
    });
  }
  v->addWidget(list);
  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
    setComboValue(macro, x->macroId);
    const bool everyPage = x->pageIds.isEmpty();
    all->setChecked(everyPage);
    subtitle->setText(text(everyPage ? property_panel_text::kAllPagesSubtitle : property_panel_text::kCheckedPagesSubtitle));
    list->setVisible(!everyPage);
    for (const auto& [box, id] : boxes) box->setChecked(x->pageIds.contains(id));
  });
  return card;
}

QWidget* buildPopupMenuProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* m = dynamic_cast<const PopupMenuComponent*>(state->component().get());
  if (!m) return nullptr;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updatePopupMenu);
  QWidget* card = editorCard(text(property_panel_text::kPopupMenu), ctx.parent);
  QVBoxLayout* v = column(card);
  textField(v, card, text(property_panel_text::kLabel),
            state->ensureController(QStringLiteral("popupMenu_label"), m->label.value_or(QString())),
            patchSetter(update, &PopupMenuPatch::label));
  addLabelTypography(ctx, v, card, QStringLiteral("pm_fontSize_") + m->id, *m, true, true,
                     [](const ComponentPtr& c) -> const LabelTypography* {
                       return dynamic_cast<const PopupMenuComponent*>(c.get());
                     },
                     typographySender<PopupMenuPatch>(update));
  auto* items = new ActionItemsView(*state, m->items, [update](const QList<LayoutActionItem>& list) {
    PopupMenuPatch p;
    p.items = Patch<QList<LayoutActionItem>>::set(list);
    update(p);
  }, {}, card);
  v->addWidget(items);
  ctx.refreshers->push_back([items = QPointer<ActionItemsView>(items)](const ComponentPtr& c) {
    const auto* x = dynamic_cast<const PopupMenuComponent*>(c.get());
    if (items && x) items->refresh(x->items);
  });
  return card;
}

QWidget* buildPlaceholderRecoveryCard(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* ph = dynamic_cast<const PlaceholderComponent*>(state->component().get());
  if (!ph) return nullptr;
  QPointer<PropertyPanelState> s(state);
  QWidget* card = editorCard(text(property_panel_text::kPlaceholderTitle), ctx.parent);
  QVBoxLayout* v = column(card);
  auto* original = new QLabel(text(property_panel_text::kOriginalType) + ph->placeholderOriginalType.value_or(text(property_panel_text::kNoOriginalType)), card);
  original->setWordWrap(true);
  v->addWidget(original);
  if (ph->placeholderParseError && !ph->placeholderParseError->isEmpty()) {
    auto* error = note(*ph->placeholderParseError, card);
    QPalette p = error->palette();
    p.setColor(QPalette::WindowText, theme::kWarning);
    error->setPalette(p);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(error);
  }
  v->addWidget(caption(text(property_panel_text::kReplaceWith), card));
  const std::vector<Entry> types{
      {QString(), std::nullopt},
      {QStringLiteral("Button"), QStringLiteral("button")},
      {QStringLiteral("Text"), QStringLiteral("text")},
      {QStringLiteral("Dropdown"), QStringLiteral("dropdown")},
      {QStringLiteral("Dropdown with label"), QStringLiteral("dropdownWithLabel")},
      {QStringLiteral("Radio group"), QStringLiteral("radioGroup")},
      {QStringLiteral("Cyclic toggle"), QStringLiteral("toggleButton")},
      {QStringLiteral("Toggle group"), QStringLiteral("toggleGroup")},
      {QStringLiteral("Image"), QStringLiteral("image")},
      {QStringLiteral("Stream preview"), QStringLiteral("rtsp")},
      {QStringLiteral("Slider"), QStringLiteral("slider")},
      {QStringLiteral("Page jump button"), QStringLiteral("pageJumpButton")},
      {QStringLiteral("Device panel button"), QStringLiteral("devicePanelButton")},
      {QStringLiteral("Page jump dropdown"), QStringLiteral("pageJumpDropdown")}};
  comboField(v, card, text(property_panel_text::kComponentType), types, std::nullopt, [s](const std::optional<QString>& value) {
    if (s && value) s->materializePlaceholder(*value);
  });
  auto* copy = new QPushButton(text(property_panel_text::kCopyPreservedJson), card);
  copy->setObjectName(text(property_panel_text::kCopyPreservedJson));
  copy->setFocusPolicy(Qt::NoFocus);
  v->addWidget(copy);
  const JsonValue raw = ph->placeholderRaw;
  const auto showMessage = ctx.showMessage;
  QObject::connect(copy, &QPushButton::clicked, card, [raw, showMessage] {
    if (!raw.isObject() || raw.get().empty()) return;
    QApplication::clipboard()->setText(QString::fromStdString(raw.get().dump(2)));
    if (showMessage) showMessage(text(property_panel_text::kCopiedPreservedJson), 4000);
  });
  return card;
}

namespace {

// A multi-line field on a field controller.
QPlainTextEdit* textArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller, int lines,
                         std::function<void(const QString&)> onChange) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(name);
  edit->setPlainText(controller->text());
  edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QPointer<FieldController> c(controller);
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, c, onChange = std::move(onChange)] {
    const QString text = edit->toPlainText();
    if (!c || c->text() == text) return;  // a sync, not typing
    c->edit(text);
    onChange(text);
  });
  QObject::connect(controller, &FieldController::replaced, edit, [edit](const QString& text) {
    if (edit->toPlainText() == text) return;
    edit->setPlainText(text);
    edit->moveCursor(QTextCursor::End);
  });
  into->addWidget(edit);
  return edit;
}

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

// The ways a framed picture can fill its frame, in the order the list shows them.
const std::vector<Entry>& imageFitEntries() {
  static const std::vector<Entry> fits{{QStringLiteral("Cover"), QStringLiteral("cover")},
                                            {QStringLiteral("Contain"), QStringLiteral("contain")},
                                            {QStringLiteral("Fill (stretch)"), QStringLiteral("fill")},
                                            {QStringLiteral("Fit width"), QStringLiteral("fitWidth")},
                                            {QStringLiteral("Fit height"), QStringLiteral("fitHeight")},
                                            {QStringLiteral("Scale down"), QStringLiteral("scaleDown")},
                                            {QStringLiteral("None"), QStringLiteral("none")}};
  return fits;
}

// The frame's aspect-ratio field and its fit list, for any type whose update
// carries `aspectRatio`, `lockAspectRatio`, `height` and `fit`. A ratio locks
// the aspect and sets the height from the width; an emptied field clears it.
template <typename P, typename Read, typename Update>
QComboBox* addAspectRatioAndFit(QVBoxLayout* v, QWidget* card, PropertyPanelState* state, const QString& ratioKey,
                                Read read, Update update, ImageFit current) {
  QPointer<PropertyPanelState> s(state);
  textField(v, card, text(property_panel_text::kAspectRatioField), state->controller(ratioKey),
            [s, read, update](const QString& text) {
              const auto* x = s ? read(s->component()) : nullptr;
              if (!x) return;
              const QString t = text.trimmed();
              P p;
              if (t.isEmpty()) {
                p.aspectRatio = Patch<double>::clear();
                update(p);
                return;
              }
              const auto ratio = panel_format::parseDecimal(t);
              if (!ratio || *ratio <= 0) return;
              p.aspectRatio = Patch<double>::set(*ratio);
              p.lockAspectRatio = Patch<bool>::set(true);
              p.height = Patch<double>::set(x->width / *ratio);
              update(p);
              if (s && s->component())
                if (FieldController* h = s->controller(QString::fromLatin1(panel_key::kHeight)))
                  h->sync(panel_format::fixed(s->component()->height, 0));
            });
  v->addWidget(caption(text(property_panel_text::kFit), card));
  return comboField(v, card, text(property_panel_text::kObjectFit), imageFitEntries(), imageFitName(current),
                    [update](const std::optional<QString>& value) {
                      const Json name(value.value_or(QString()).toStdString());
                      P p;
                      p.fit = Patch<ImageFit>::set(parseImageFit(&name));
                      update(p);
                    });
}

// The lock-on-canvas toggle and the note under it that says what it does.
struct LockToggle {
  QCheckBox* box = nullptr;
  QLabel* note = nullptr;
};

template <typename P, typename Update>
LockToggle addLockOnCanvas(QVBoxLayout* v, QWidget* card, Update update) {
  LockToggle lock;
  lock.box = new QCheckBox(text(property_panel_text::kLockOnCanvas), card);
  lock.box->setObjectName(text(property_panel_text::kLockOnCanvas));
  lock.note = note(QString(), card);
  QObject::connect(lock.box, &QCheckBox::clicked, card, patchSetter(update, &P::locked));
  v->addWidget(lock.box);
  v->addWidget(lock.note);
  return lock;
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
  v->addWidget(caption(text(property_panel_text::kMode), card));
  auto* mode = new QComboBox(card);
  mode->setObjectName(text(property_panel_text::kMode));
  mode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  v->addWidget(mode);
  QLabel* modeNote = note(QString(), card);
  v->addWidget(modeNote);
  auto* optionsBox = new QWidget(card);
  auto* optionsColumn = new QVBoxLayout(optionsBox);
  optionsColumn->setContentsMargins(0, 0, 0, 0);
  QLabel* optionsCaption = caption(text(property_panel_text::kOptions), optionsBox);
  optionsColumn->addWidget(optionsCaption);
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
  auto* build = new QPushButton(text(property_panel_text::kBuildSourceMenu), card);
  build->setObjectName(text(property_panel_text::kBuildSourceMenu));
  build->setFocusPolicy(Qt::NoFocus);
  build->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  build->setFont(theme::font(theme::kLabelSmall));
  build->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 2px; font-size: %1pt; }").arg(theme::kLabelSmall));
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
  auto* boundary = new QCheckBox(text(property_panel_text::kShowBoundary), card);
  boundary->setObjectName(text(property_panel_text::kShowBoundary));
  QObject::connect(boundary, &QCheckBox::clicked, card, [setStyle](bool on) { setStyle("rtspShowBoundary", on); });
  v->addWidget(boundary);
  ColourRow boundaryColour = colourRow(
      card, text(property_panel_text::kBorderColorLabel), 0xFF9E9E9E,
      [read](const ComponentPtr& c) -> std::optional<Argb> {
        const auto* x = read(c);
        return x ? std::optional<Argb>(rtspBoundaryColour(x->style)) : std::nullopt;
      },
      [setStyle](Argb a) { setStyle("rtspBoundaryColor", qint64(a)); }, {});
  v->addWidget(boundaryColour.row);
  textField(v, card, text(property_panel_text::kBorderWidth), state->controller(QStringLiteral("rtsp_borderWidth")),
            [setStyle](const QString& text) {
              const auto width = panel_format::parseDecimal(text);
              if (!width || *width < 0) return;
              setStyle("rtspBoundaryWidth", std::min(*width, 12.0));
            });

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
    optionsCaption->setText(text(m == StreamMpvModeId::custom ? property_panel_text::kCustomOptions : property_panel_text::kOptions));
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

QWidget* buildToggleGroupProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* tg = dynamic_cast<const ToggleGroupComponent*>(state->component().get());
  if (!tg) return nullptr;
  const PropertyPanelInputs& in = state->inputs();
  QPointer<PropertyPanelState> s(state);
  auto read = &shownAs<ToggleGroupComponent>;
  QWidget* card = editorCard(text(property_panel_text::kToggleGroup), ctx.parent);
  QVBoxLayout* v = column(card);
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
  v->addWidget(caption(text(property_panel_text::kSegmentLabels), card));
  textArea(v, card, QStringLiteral("tg_labels"), labels, 4, write);
  v->addWidget(caption(text(property_panel_text::kSegmentValues), card));
  textArea(v, card, QStringLiteral("tg_values"), values, 4, write);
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
  // One command picker per segment, remade when the segment count changes.
  auto* commands = new QWidget(card);
  auto* commandColumn = new QVBoxLayout(commands);
  commandColumn->setContentsMargins(0, 0, 0, 0);
  v->addWidget(commands);
  auto pickers = std::make_shared<QList<QComboBox*>>();
  // Its pickers come with the first refresh; the panel shows the command filter for them.
  commands->setProperty(kPickerKindProperty, QStringLiteral("command"));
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
  return card;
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
  column(info)->addWidget(note(text(property_panel_text::kRadioInfoNote), info));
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
  column(labelsCard)->addWidget(caption(text(property_panel_text::kOptions), labelsCard));
  textArea(column(labelsCard), labelsCard, QStringLiteral("radio_options_") + id, optionsField, 2,
           [update](const QString& text) {
             const QStringList options = parsePipeSeparatedValues(text);
             if (options.isEmpty()) return;
             RadioGroupPatch p;
             p.options = Patch<QStringList>::set(options);
             update(p);
           });
  outer->addWidget(labelsCard);

  QWidget* commandCard = editorCard(text(property_panel_text::kCommand), box);
  QComboBox* command = commandPicker(column(commandCard), commandCard, text(property_panel_text::kCommand), *state, property_panel_text::kNone, rg->commandId, patchChooser(update, &RadioGroupPatch::commandId));
  QComboBox* macro = macroPicker(column(commandCard), commandCard, text(property_panel_text::kMacroOnSelection), *state, rg->macroId, patchChooser(update, &RadioGroupPatch::macroId));
  outer->addWidget(commandCard);
  QWidget* indexCard = editorCard(text(property_panel_text::kIndexInCommand), box);
  column(indexCard)->addWidget(note(text(property_panel_text::kIndexInCommandNote), indexCard));
  outer->addWidget(indexCard);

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
      patchClearer(update, &RadioGroupPatch::backgroundColor));
  lv->addWidget(fill.row);
  ctx.refreshers->push_back(fill.refresh);
  textField(lv, look, text(property_panel_text::kBorderRadius),
            state->ensureController(QStringLiteral("radio_borderRadius_") + id, panel_format::fixed(rg->borderRadius, 1)),
            nonNegativeDecimalSetter(update, &RadioGroupPatch::borderRadius));
  auto* horizontal = new QCheckBox(text(property_panel_text::kHorizontalLayout), look);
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
  auto* title = new QLabel(text(property_panel_text::kEditingOptionPrefix) + QString::number(i + 1), header);
  title->setWordWrap(true);
  auto* back = new QPushButton(text(property_panel_text::kBackToGroup), header);
  back->setFlat(true);
  back->setFocusPolicy(Qt::NoFocus);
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
  auto* valueHeading = new QLabel(text(property_panel_text::kOptionValue), card);
  valueHeading->setFont(theme::font(theme::kTitleSmall, true));
  v->addWidget(valueHeading);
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
    bv->addWidget(caption(text(label), box));
    auto* edit = new CommitOnBlurLineEdit([s, k] { if (s) s->syncSliderField(k); }, {}, box);
    edit->setObjectName(text(label));
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bindField(edit, state->controller(k));
    QObject::connect(edit, &QLineEdit::textEdited, edit, std::move(onText));
    bv->addWidget(edit);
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
  auto* db = new QPushButton(text(property_panel_text::kPresetDb), card);
  auto* discreteDb = new QPushButton(text(property_panel_text::kPresetDiscreteDb), card);
  for (QPushButton* b : {db, discreteDb}) {
    b->setObjectName(b->text());
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(theme::font(theme::kLabelSmall));
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 2px; }"));
    presets->addWidget(b, 1);
  }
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

  QWidget* levels = numberField(v, card, property_panel_text::kLevels, "slider_levels", [update](const QString& text) {
    const QStringList parsed = parsePipeSeparatedValues(text);
    if (parsed.size() < 2) return;
    SliderPatch p;
    p.levels = Patch<QStringList>::set(parsed);
    update(p, QStringLiteral("slider_levels"));
  });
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
  textField(v, card, text(property_panel_text::kDisplaySuffix), state->controller(QStringLiteral("slider_suffix")),
            [update](const QString& text) {
              SliderPatch p;
              p.valueSuffix = text.isEmpty() ? Patch<QString>::clear() : Patch<QString>::set(text);
              update(p, QStringLiteral("slider_suffix"));
            });
  numberField(v, card, property_panel_text::kDecimalsOptional, "slider_decimals", [update](const QString& text) {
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
  QComboBox* command = commandPicker(v, card, text(property_panel_text::kCommand), *state, property_panel_text::kNone, sl->commandId,
                                  patchChooser(update, &SliderPatch::commandId));
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kMacroOnChange), *state, sl->macroId,
                                patchChooser(update, &SliderPatch::macroId));
  auto flag = [&](const char* text, Patch<bool> SliderPatch::*patch) {
    auto* box = new QCheckBox(panel_ui::text(text), card);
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
  return card;
}

namespace {

// Runs a callback when the watched widget loses the keyboard focus.
class LeaveWatcher : public QObject {
 public:
  LeaveWatcher(QWidget* watched, std::function<void()> onLeave) : QObject(watched), m_onLeave(std::move(onLeave)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && m_onLeave) m_onLeave();
    return QObject::eventFilter(object, event);
  }

 private:
  std::function<void()> m_onLeave;
};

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
  auto leave = [s] {
    if (s) s->syncToggleStateLines();
  };
  v->addWidget(caption(text(hold ? property_panel_text::kHoldLabels : property_panel_text::kCycleLabels), card));
  new LeaveWatcher(textArea(v, card, QStringLiteral("tb_cyclic_labels"), state->controller(QStringLiteral("tb_cyclic_labels")),
                            hold ? 2 : 4, lines),
                   leave);
  v->addWidget(caption(text(hold ? property_panel_text::kHoldValues : property_panel_text::kCycleValues), card));
  new LeaveWatcher(textArea(v, card, QStringLiteral("tb_cyclic_values"), state->controller(QStringLiteral("tb_cyclic_values")),
                            hold ? 2 : 4, lines),
                   leave);
  VariablePickerField* variable = variablePicker(
      v, card, in, property_panel_text::kStateVariable, hold ? property_panel_text::kHoldVariableNote : property_panel_text::kCycleVariableNote, true, true, tb->variableId,
      [s, read, update](const std::optional<QString>& value) {
        const auto* x = s ? read(s->component()) : nullptr;
        if (!x || x->variableId == value) return;
        CyclicTogglePatch p;
        p.variableId = Patch<QString>::of(value);
        update(p);
      });
  auto* holdBox = new QCheckBox(text(property_panel_text::kPressAndHold), card);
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

  QWidget* commandsCard = editorCard(text(property_panel_text::kCommand), box);
  auto* edges = new QWidget(commandsCard);
  auto* edgesColumn = new QVBoxLayout(edges);
  edgesColumn->setContentsMargins(0, 0, 0, 0);
  column(commandsCard)->addWidget(edges);
  outer->addWidget(commandsCard);
  edges->setProperty(kPickerKindProperty, QStringLiteral("command"));
  auto shownStates = std::make_shared<qsizetype>(-1);
  auto pickers = std::make_shared<QList<QComboBox*>>();

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x) return;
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
        paintSwatch(swatch, colour);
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
          clear->setText(QStringLiteral("\u2715"));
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

namespace {

// The options and display labels fields of a list control that is not a
// group member (a member's lists are edited on its group).
void addListFields(const EditorContext& ctx, QVBoxLayout* v, QWidget* card, const QString& prefix, const QString& id,
                   const QStringList& options, const std::optional<QStringList>& labels,
                   std::function<void(const DropdownPatch&)> update) {
  v->addWidget(caption(text(property_panel_text::kOptionsPipe), card));
  textArea(v, card, prefix + QStringLiteral("_options_") + id,
           ctx.state->ensureController(prefix + QStringLiteral("_options_") + id, options.join(QLatin1Char('|'))), 2,
           [update](const QString& text) {
             DropdownPatch p;
             p.options = Patch<QStringList>::set(parsePipeSeparatedValues(text));
             update(p);
           });
  v->addWidget(caption(text(property_panel_text::kDisplayLabelsPipe), card));
  textArea(v, card, prefix + QStringLiteral("_displayLabels_") + id,
           ctx.state->ensureController(prefix + QStringLiteral("_displayLabels_") + id,
                                       labels ? labels->join(QLatin1Char('|')) : QString()),
           2, [update](const QString& text) {
             DropdownPatch p;
             p.displayLabels = displayLabelsFromText(text);
             update(p);
           });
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
  if (member)
    override = commandPicker(v, card, text(property_panel_text::kOverrideCommand), *state, property_panel_text::kUseGroupCommand, d->overrideCommandId, patchChooser(update, &DropdownPatch::overrideCommandId));
  else
    addListFields(ctx, v, card, QStringLiteral("dd"), d->id, d->options, d->displayLabels, update);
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
  QComboBox* command = commandPicker(v, card, text(member ? property_panel_text::kGroupCommand : property_panel_text::kCommand), *state, property_panel_text::kNone, d->commandId,
                                  patchChooser(update, &DropdownPatch::commandId));
  QComboBox* override = nullptr;
  if (member)
    override = commandPicker(v, card, text(property_panel_text::kOverrideCommand), *state, property_panel_text::kUseGroupCommand, d->overrideCommandId, patchChooser(update, &DropdownPatch::overrideCommandId));
  QComboBox* macro = macroPicker(v, card, text(property_panel_text::kMacroOnChange), *state, d->macroId,
                                patchChooser(update, &DropdownPatch::macroId));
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

QWidget* buildImageProperties(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto* img = dynamic_cast<const ImageComponent*>(state->component().get());
  if (!img) return nullptr;
  QPointer<PropertyPanelState> s(state);
  auto update = updateSender(state, &PropertyPanelState::updateImage);
  auto read = &shownAs<ImageComponent>;
  QWidget* card = editorCard(text(property_panel_text::kImage), ctx.parent);
  addHeadingHelp(card, help::kImageTitle, help::kImageMessage);
  QVBoxLayout* v = column(card);
  v->addWidget(caption(text(property_panel_text::kImageUrl), card));
  textArea(v, card, QStringLiteral("img_url"), state->controller(QStringLiteral("img_url")), 3,
           [s, update](const QString& text) {
             if (s) s->forgetProbedImageSize();
             ImagePatch p;
             p.imagePath = Patch<QString>::set(text.trimmed());
             p.imageSource = Patch<ImageSource>::set(ImageSource::online);
             update(p);
           });
  QLabel* source = note(QString(), card);
  v->addWidget(source);
  QLabel* previewCaption = caption(text(kImagePreviewCaption), card);
  v->addWidget(previewCaption);
  auto* preview = new ImagePreview(LayoutImageCache::store(), card);
  v->addWidget(preview);
  const LockToggle lock = addLockOnCanvas<ImagePatch>(v, card, update);
  v->addWidget(caption(text(property_panel_text::kFrame), card));
  v->addWidget(note(text(property_panel_text::kFrameHint), card));
  QComboBox* fit =
      addAspectRatioAndFit<ImagePatch>(v, card, state, QStringLiteral("img_aspectRatio"), read, update, img->fit);
  auto* alignBox = new QWidget(card);
  auto* alignColumn = new QVBoxLayout(alignBox);
  alignColumn->setContentsMargins(0, 0, 0, 0);
  const std::vector<Entry> alignments{
      {QStringLiteral("Center"), QStringLiteral("center")},           {QStringLiteral("Top left"), QStringLiteral("topLeft")},
      {QStringLiteral("Top center"), QStringLiteral("topCenter")},    {QStringLiteral("Top right"), QStringLiteral("topRight")},
      {QStringLiteral("Center left"), QStringLiteral("centerLeft")},  {QStringLiteral("Center right"), QStringLiteral("centerRight")},
      {QStringLiteral("Bottom left"), QStringLiteral("bottomLeft")},  {QStringLiteral("Bottom center"), QStringLiteral("bottomCenter")},
      {QStringLiteral("Bottom right"), QStringLiteral("bottomRight")}};
  QComboBox* alignment = comboField(alignColumn, alignBox, text(property_panel_text::kAlignmentLabel), alignments,
                                    imageAlignmentName(img->alignment), [update](const std::optional<QString>& value) {
                                      const Json name(value.value_or(QString()).toStdString());
                                      ImagePatch p;
                                      p.alignment = Patch<ImageAlignment>::set(parseImageAlignment(&name));
                                      update(p);
                                    });
  v->addWidget(alignBox);

  auto* cropHeader = new QHBoxLayout;
  auto* cropTitle = caption(text(property_panel_text::kCrop), card);
  auto* cropReset = new QPushButton(text(property_panel_text::kReset), card);
  cropReset->setObjectName(QStringLiteral("cropReset"));
  cropReset->setFlat(true);
  cropReset->setFocusPolicy(Qt::NoFocus);
  QObject::connect(cropReset, &QPushButton::clicked, card, patchClearer(update, &ImagePatch::crop));
  cropHeader->addWidget(cropTitle, 1);
  cropHeader->addWidget(cropReset);
  v->addLayout(cropHeader);
  v->addWidget(note(text(property_panel_text::kCropHint), card));
  auto commitCrop = [s] {
    if (s) s->applyImageCropFromFields();
  };
  for (const auto& pair : {std::pair{std::pair{property_panel_text::kX, "img_cropX"}, std::pair{property_panel_text::kY, "img_cropY"}},
                           std::pair{std::pair{property_panel_text::kWidth, "img_cropW"}, std::pair{property_panel_text::kHeight, "img_cropH"}}}) {
    auto* row = new QHBoxLayout;
    for (const auto& [label, key] : {pair.first, pair.second}) {
      QWidget* f = commitOnBlurNumberField(state->controller(QString::fromLatin1(key)), text(label), commitCrop, {}, card);
      f->findChild<QLineEdit*>()->setObjectName(QString::fromLatin1(key));
      row->addWidget(f, 1);
    }
    v->addLayout(row);
  }
  v->addWidget(caption(text(property_panel_text::kZoom), card));
  textField(v, card, text(property_panel_text::kScale), state->controller(QStringLiteral("img_scale")), [update](const QString& text) {
    const auto value = panel_format::parseDecimal(text);
    if (!value || *value <= 0) return;
    ImagePatch p;
    p.scale = Patch<double>::set(*value);
    update(p);
  });
  auto* focal = new QHBoxLayout;
  for (const auto& [label, key, isX] : {std::tuple{property_panel_text::kFocalX, "img_focalX", true}, std::tuple{property_panel_text::kFocalY, "img_focalY", false}}) {
    auto* box = new QWidget(card);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    const bool x = isX;
    textField(col, box, text(label), state->controller(QString::fromLatin1(key)), [update, x](const QString& text) {
      const auto value = panel_format::parseDecimal(text);
      if (!value) return;
      ImagePatch p;
      (x ? p.focalX : p.focalY) = Patch<double>::set(std::clamp(*value, 0.0, 1.0));
      update(p);
    });
    focal->addWidget(box, 1);
  }
  v->addLayout(focal);
  v->addWidget(caption(text(property_panel_text::kStyle), card));
  auto slider = [&](const char* label, std::function<void(double)> onValue) {
    auto* row = new QHBoxLayout;
    row->addWidget(caption(text(label), card));
    auto* sl = new QSlider(Qt::Horizontal, card);
    sl->setObjectName(text(label));
    sl->setRange(0, 20);
    sl->setFocusPolicy(Qt::NoFocus);
    QObject::connect(sl, &QSlider::valueChanged, card, [onValue = std::move(onValue)](int step) { onValue(step / 20.0); });
    row->addWidget(sl, 1);
    v->addLayout(row);
    return sl;
  };
  QSlider* opacity = slider(property_panel_text::kOpacity, patchSetter(update, &ImagePatch::opacity));
  textField(v, card, text(property_panel_text::kBorderRadiusLower), state->controller(QStringLiteral("img_borderRadius")),
            nonNegativeDecimalSetter(update, &ImagePatch::borderRadius));
  auto* grayscale = new QCheckBox(text(property_panel_text::kGrayscale), card);
  grayscale->setObjectName(text(property_panel_text::kGrayscale));
  QObject::connect(grayscale, &QCheckBox::clicked, card, patchSetter(update, &ImagePatch::grayscale));
  v->addWidget(grayscale);
  ColourRow tint = colourRow(
      card, text(property_panel_text::kTint), kDefaultBlue,
      optionalFieldReader(read, &ImageComponent::tintColor),
      patchSetter(update, &ImagePatch::tintColor),
      patchClearer(update, &ImagePatch::tintColor));
  v->addWidget(tint.row);
  ctx.refreshers->push_back(tint.refresh);
  QSlider* tintStrength = slider(property_panel_text::kTintStrength, patchSetter(update, &ImagePatch::tintStrength));

  ctx.refreshers->push_back([=](const ComponentPtr& c) {
    const auto* x = read(c);
    if (!x || !s) return;
    const auto probed = s->probedImageSize();
    source->setVisible(probed.has_value() && !x->imagePath.trimmed().isEmpty());
    // The preview follows every edit; an empty address shows none.
    const bool hasPath = !x->imagePath.trimmed().isEmpty();
    previewCaption->setVisible(hasPath);
    preview->setVisible(hasPath);
    preview->setComponent(hasPath ? std::dynamic_pointer_cast<const ImageComponent>(c) : nullptr);
    if (probed)
      source->setText(text(property_panel_text::kSourcePrefix) + panel_format::fixed(probed->first, 0) + QStringLiteral("\u00d7") +
                      panel_format::fixed(probed->second, 0) + QStringLiteral(" (") +
                      panel_format::fixed(probed->second > 0 ? probed->first / probed->second : 1.0, 3) +
                      QStringLiteral(":1)"));
    lock.box->setChecked(x->locked);
    lock.note->setText(text(x->locked ? property_panel_text::kLockOnSubtitle : property_panel_text::kImageLockOffSubtitle));
    setComboValue(fit, imageFitName(x->fit));
    alignBox->setVisible(x->fit != ImageFit::fill && x->fit != ImageFit::fitWidth && x->fit != ImageFit::fitHeight);
    setComboValue(alignment, imageAlignmentName(x->alignment));
    cropReset->setVisible(x->activeCrop().has_value());
    for (auto [sl, value] : {std::pair{opacity, x->opacity}, std::pair{tintStrength, x->tintStrength}}) {
      const QSignalBlocker block(sl);
      sl->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * 20)));
    }
    grayscale->setChecked(x->grayscale);
  });
  return card;
}

QWidget* buildCustomValueMappings(const EditorContext& ctx) {
  PropertyPanelState* state = ctx.state;
  const auto owner = state->mappingOwner();
  if (!owner) return nullptr;
  QPointer<PropertyPanelState> s(state);
  QWidget* card = editorCard(text(property_panel_text::kCustomValueMappings), ctx.parent);
  QVBoxLayout* v = column(card);
  v->addWidget(note(text(owner->allowRuntimeNames ? property_panel_text::kMappingHelpPinned : property_panel_text::kMappingHelpLive), card));
  if (state->component()->type == QLatin1String("slider")) v->addWidget(note(text(property_panel_text::kSliderSelectedValueLine), card));
  auto* rows = new QWidget(card);
  auto* rowsColumn = new QVBoxLayout(rows);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  v->addWidget(rows);
  auto* add = new QPushButton(text(property_panel_text::kAddValueMapping), card);
  add->setObjectName(text(property_panel_text::kAddValueMapping));
  add->setFocusPolicy(Qt::NoFocus);
  add->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QObject::connect(add, &QPushButton::clicked, card, [s] {
    if (s) s->addCustomValueMapping();
  });
  v->addWidget(add);
  const QString prefix = owner->prefix;
  const auto showMessage = ctx.showMessage;
  auto shownKeys = std::make_shared<std::optional<QStringList>>();
  // Rows follow the keys; typing a value keeps the same keys and rows.
  ctx.refreshers->push_back([=](const ComponentPtr&) {
    if (!s) return;
    const QStringList keys = s->ensureMappingFields();
    if (*shownKeys == keys) return;
    *shownKeys = keys;
    for (QWidget* w : rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();
    if (keys.isEmpty()) {
      auto* none = note(text(property_panel_text::kNoMappings), rows);
      rowsColumn->addWidget(none);
      return;
    }
    for (const QString& key : keys) {
      auto* row = new QWidget(rows);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      auto commit = [s, key, showMessage] {
        if (!s) return;
        if (const auto message = s->commitCustomValueRename(key); message && showMessage) showMessage(*message, 2000);
      };
      auto* name = new CommitOnBlurLineEdit(commit, {}, row);
      name->setObjectName(prefix + QStringLiteral("name_") + key);
      name->setPlaceholderText(text(property_panel_text::kPlaceholderName));
      name->setToolTip(text(property_panel_text::kPlaceholderName));
      name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      bindField(name, s->controller(prefix + QStringLiteral("name_") + key));
      auto* value = new QLineEdit(row);
      value->setObjectName(prefix + key);
      value->setPlaceholderText(text(property_panel_text::kValue));
      value->setToolTip(text(property_panel_text::kValue));
      value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      bindField(value, s->controller(prefix + key));
      QObject::connect(value, &QLineEdit::textEdited, value, [s, key](const QString& text) {
        if (s) s->setCustomValueMapping(key, text);
      });
      auto* remove = new QToolButton(row);
      remove->setText(QStringLiteral("\u2715"));
      remove->setToolTip(text(property_panel_text::kRemoveMapping));
      remove->setFocusPolicy(Qt::NoFocus);
      remove->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(theme::kError.name()));
      QObject::connect(remove, &QToolButton::clicked, row, [s, key] {
        if (!s) return;
        // A valid new name typed in the row is applied first.
        const QString prefixName = s->mappingOwner() ? s->mappingOwner()->prefix : QString();
        QString current = key;
        if (FieldController* f = s->controller(prefixName + QStringLiteral("name_") + key)) {
          const QString typed = f->text().trimmed();
          if (!s->commitCustomValueRename(key) && s->currentMappings().contains(typed.toStdString())) current = typed;
        }
        s->removeCustomValueMapping(current);
      });
      h->addWidget(name, 2);
      h->addWidget(value, 3);
      h->addWidget(remove);
      rowsColumn->addWidget(row);
    }
  });
  return card;
}

}  // namespace brelo::kx7
