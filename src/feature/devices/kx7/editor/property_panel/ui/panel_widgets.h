#pragma once
// The property panel's small widget building blocks, shared by all its cards
// so that a caption, a note or a list looks the same on every card.
#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "feature/devices/kx7/editor/property_panel/variable_picker_scope.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

class QCheckBox;
class QComboBox;
class QPainter;
class QRect;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QVBoxLayout;
class QToolButton;
class QWidget;

namespace brelo::kx7 {

class FieldController;
class PropertyPanelState;
class VariablePickerField;

namespace panel_ui {

struct Entry {
  QString text;
  std::optional<QString> value;
};

// The panel's warning and notice colour: a page, a scope or a label that is
// not what the user set.
inline const QColor kAmber = theme::kAmber;
// The checkerboard behind a colour that is not opaque.
inline const QColor kCheckLight = theme::kGrey300;
inline const QColor kCheckDark = theme::kGrey;
inline constexpr int kCheckSquare = 8;
void paintCheckerboard(QPainter& p, const QRect& area);

QString text(const char* utf8);
// The card's surface alone; its layout is a QVBoxLayout.
QWidget* cardFrame(QWidget* parent);
// A card with an optional bold heading that wraps.
QWidget* card(const QString& heading, QWidget* parent);
QVBoxLayout* column(QWidget* card);
// A check box whose text wraps at the column's width.
QCheckBox* checkBox(const QString& text, QWidget* parent);
// An on/off switch titled `text`: the title first, the switch at the row's end.
QCheckBox* switchBox(const QString& text, QWidget* parent);
// A bold card or section title; a long one wraps.
QLabel* heading(const QString& text, QWidget* parent);
QLabel* caption(const QString& text, QWidget* parent);
// `editor` (a line, a text area or a list) in the panel's field look: the
// dense outline with the label resting in it and floating onto the outline.
FieldFrame* panelField(const QString& label, QWidget* editor, QWidget* parent);
// Puts `editor`, already in `into`, into that frame at its place.
FieldFrame* framePanelField(QVBoxLayout* into, QWidget* editor, const QString& label);
// The bin that removes one entry, in `colour`, with its tooltip.
QToolButton* deleteIconButton(const QString& tooltip, const QColor& colour, QWidget* parent);
// A label whose text wraps at its width; it remembers its height at the
// widths a layout asks for, so a column of them lays out quickly.
QLabel* wrappedLabel(const QString& text, QWidget* parent);
// Grey help text; `maxLines` > 0 cuts it to that many lines.
QLabel* note(const QString& text, QWidget* parent, int maxLines = 0);
// A labelled one-line field bound to `field`; `onEdited` runs after each
// keystroke has reached the field.
QLineEdit* lineField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* field,
                     std::function<void()> onEdited = {});
// The same with a few visible lines.
QPlainTextEdit* multiLineField(QVBoxLayout* into, QWidget* parent, const QString& label, FieldController* field,
                               int lines, std::function<void()> onEdited = {});
// A list as wide as its card, whatever its entries.
void listWide(QComboBox* combo);
// Replaces the rows of `model` with one item an entry (its value under
// Qt::UserRole), in one insertion.
void fillEntryModel(QStandardItemModel* model, const std::vector<Entry>& entries);
// Puts the entries into the combo in one insertion: a command list holds
// hundreds, and one signal per entry is what makes filling it slow.
void fillCombo(QComboBox* combo, const std::vector<Entry>& entries);
// The index of the entry with `value`, the first entry when none has it.
int indexOf(const std::vector<Entry>& entries, const std::optional<QString>& value);
// A list as wide as its card, named `label`; a choice goes to `onChoose`
// (none for an entry without value).
QComboBox* makeCombo(QWidget* parent, const QString& label, const std::vector<Entry>& entries,
                     const std::optional<QString>& current, std::function<void(const std::optional<QString>&)> onChoose);
// The same under a caption (none for an empty label).
QComboBox* comboField(QVBoxLayout* into, QWidget* parent, const QString& label, const std::vector<Entry>& entries,
                      const std::optional<QString>& current, std::function<void(const std::optional<QString>&)> onChoose);
// Wrapped text of at most `maxLines` lines; the last shown line ends in an
// ellipsis when the text goes on.
QLabel* clampedText(const QString& text, QWidget* parent, int maxLines);
// One line, cut with an ellipsis at the label's width.
QLabel* elidedLine(const QString& text, QWidget* parent);
// A thin-bordered button that shares its row; a long label is cut rather
// than widening the panel.
QPushButton* outlinedButton(const QString& text, QWidget* parent);
// The same in small type with tight padding, for rows of many buttons.
QPushButton* compactOutlinedButton(const QString& text, QWidget* parent);
// A filled button with the add icon before its label ("Add Value Mapping").
QPushButton* addIconButton(const QString& text, QWidget* parent);
// The variable picker of a group section, on the panel's variables with the
// open page and the group for its scopes; "None" is always offered. It
// starts in the scope last chosen in the picker named `scopeKey`.
VariablePickerField* variableField(QVBoxLayout* into, QWidget* parent, PropertyPanelState& state,
                                   const QString& scopeKey, const QString& label, bool showType,
                                   std::optional<VariableTypeSet> allowedTypes,
                                   const std::optional<QString>& current,
                                   std::function<void(const std::optional<QString>&)> onChoose);

// Draws the scroll area's content anew with `rebuild` and puts the scroll
// position, the keyboard focus and its cursor back where they were, so a
// write-back while the user types leaves the typing undisturbed. The old
// content is marked retired: its fields commit nothing as they go.
void rebuildKeepingFocus(QScrollArea* scroll, const std::function<void()>& rebuild);
// Whether `widget` lies in content that is being replaced.
bool isRetired(const QWidget* widget);

// Runs `onLeave` each time `watched` loses the keyboard focus, for as long as
// `watched` lives.
void onFocusLeave(QWidget* watched, std::function<void()> onLeave);

}  // namespace panel_ui
}  // namespace brelo::kx7
