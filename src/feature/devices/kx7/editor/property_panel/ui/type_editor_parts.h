#pragma once
// What the component type editor cards share: the default swatch colours,
// the field, colour and typography rows, and the handlers that turn an
// edit into a type's update.
#include <functional>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_texts.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"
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
#include "widgets/theme.h"

namespace brelo::kx7::type_editor_parts {

using namespace panel_ui;

constexpr char kPickerKindProperty[] = "panelPickerKind";
constexpr char kPickerNoneProperty[] = "panelPickerNone";

// The default swatch colours the editors show for an unset colour.
constexpr Argb kDefaultBlue = 0xFF2196F3;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kGrey = 0xFF9E9E9E;
constexpr Argb kTransparent = 0x00000000;

// A colour row: label, 40 x 40 swatch that opens the picker, and a clear
// button present only while the property is set. `read` gives the property
// of a component (none when unset); `fallback` is what an unset one shows.
struct ColourRow {
  QWidget* row;
  EditorRefresher refresh;
};

// The lock-on-canvas toggle and the note under it that says what it does.
struct LockToggle {
  QCheckBox* box = nullptr;
  QLabel* note = nullptr;
  // A closed lock in amber while on, an open one while off.
  QLabel* icon = nullptr;
};

// Shows the lock toggle's icon for `locked`.
void showLockIcon(QLabel* icon, bool locked);

QColor colourOf(Argb argb);

QWidget* editorCard(const QString& title, QWidget* parent);

// A caption with a help button at its end.
QWidget* helpLabel(const char* label, const char* title, const char* message, QWidget* parent);

// The card's heading gets a help button at its end.
void addHeadingHelp(QWidget* card, const char* title, const char* message);

// A labelled one-line field on a field controller; `onChange` gets every
// typed text.
QLineEdit* textField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* controller,
                     std::function<void(const QString&)> onChange);

// A multi-line field on a field controller.
QPlainTextEdit* textArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller, int lines,
                         std::function<void(const QString&)> onChange);
// The same, `minLines` high and growing with its lines up to `maxLines`.
QPlainTextEdit* growingTextArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller,
                                int minLines, int maxLines, std::function<void(const QString&)> onChange);

// The same, one line high and growing as its text wraps, up to `maxLines`
// (it scrolls past that).
QPlainTextEdit* wrappingTextArea(QVBoxLayout* into, QWidget* parent, const QString& name, FieldController* controller,
                                 int maxLines, std::function<void(const QString&)> onChange);

void setComboValue(QComboBox* combo, const std::optional<QString>& value);

// How a swatch shows a colour that is not opaque: over the checkerboard
// (the colour row), or plainly, as the control itself draws it.
enum class SwatchFill { checkerboard, plain };

void paintSwatch(QToolButton* swatch, Argb colour, SwatchFill fill = SwatchFill::checkerboard);

// Opens the colour dialog on `initial`; a chosen colour goes to `onPick`.
void pickColour(QWidget* parent, Argb initial, std::function<void(Argb)> onPick);

ColourRow colourRow(QWidget* parent, const QString& label, Argb fallback,
                    std::function<std::optional<Argb>(const ComponentPtr&)> read, std::function<void(Argb)> onPick,
                    std::function<void()> onClear, SwatchFill fill = SwatchFill::checkerboard);

QToolButton* styleToggle(QWidget* parent, const QString& glyph, const QString& name);

// Command and macro pickers list what passes the panel's filter texts; the
// panel fills them again whenever a filter or the component changes.
QComboBox* commandPicker(QVBoxLayout* into, QWidget* parent, const QString& label, PropertyPanelState& state,
                         const char* noneText, const std::optional<QString>& current,
                         std::function<void(const std::optional<QString>&)> onChoose);

QComboBox* macroPicker(QVBoxLayout* into, QWidget* parent, const QString& label, PropertyPanelState& state,
                       const std::optional<QString>& current, std::function<void(const std::optional<QString>&)> onChoose);

// The variable picker of an editor, on the panel's variables, open page and
// group; `label` and `help` are the editor's own.
VariablePickerField* variablePicker(QVBoxLayout* into, QWidget* parent, const PropertyPanelInputs& in,
                                    const char* label, const char* help, bool allowNone, bool showType,
                                    const std::optional<QString>& current,
                                    std::function<void(const std::optional<QString>&)> onChoose);

// The picker shows the id the component now has.
void setComboValue(VariablePickerField* field, const std::optional<QString>& id);

ButtonShape shapeFromName(const std::optional<QString>& value);

std::vector<Entry> shapeEntries();

// The ways a framed picture can fill its frame, in the order the list shows them.
const std::vector<Entry>& imageFitEntries();

// The label typography block shared by the button-like editors.
void addLabelTypography(const EditorContext& ctx, QVBoxLayout* into, QWidget* parent, const QString& fontSizeKey,
                        const LabelTypography& current, bool showOutline, bool showTextColor,
                        std::function<const LabelTypography*(const ComponentPtr&)> read,
                        std::function<void(const TypographyPatch&)> change);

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

template <typename P, typename Update>
LockToggle addLockOnCanvas(QVBoxLayout* v, QWidget* card, Update update) {
  LockToggle lock;
  auto* row = new QHBoxLayout;
  lock.icon = new QLabel(card);
  lock.icon->setObjectName(text(property_panel_text::kLockOnCanvas) + QStringLiteral(" icon"));
  showLockIcon(lock.icon, false);
  row->addWidget(lock.icon);
  lock.box = panel_ui::switchBox(text(property_panel_text::kLockOnCanvas), card);
  lock.box->setObjectName(text(property_panel_text::kLockOnCanvas));
  lock.note = note(QString(), card);
  QObject::connect(lock.box, &QCheckBox::clicked, card, patchSetter(update, &P::locked));
  QObject::connect(lock.box, &QCheckBox::toggled, lock.icon, [icon = lock.icon](bool on) { showLockIcon(icon, on); });
  row->addWidget(lock.box, 1);
  v->addLayout(row);
  v->addWidget(lock.note);
  return lock;
}

}  // namespace brelo::kx7::type_editor_parts
