#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"

#include <QStandardItemModel>

#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/field_help.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editor_parts.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7 {

using namespace panel_ui;
using namespace type_editor_parts;

namespace {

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
    fillEntryModel(list.model, entries);
    list.entries = std::move(entries);
    return list;
  }

 private:
  explicit SharedPickerLists(QObject* parent) : QObject(parent) {}
  QHash<QString, List> m_lists;
};

bool showsSharedList(QComboBox* combo) { return combo->model() && combo->model()->parent() != combo; }
}  // namespace

namespace type_editor_parts {

QComboBox* commandPicker(QVBoxLayout* into, QWidget* parent, const QString& label, PropertyPanelState& state,
                         const char* noneText, const std::optional<QString>& current,
                         std::function<void(const std::optional<QString>&)> onChoose) {
  QComboBox* combo = makeCombo(parent, label, {}, current, std::move(onChoose));
  combo->setProperty(kPickerKindProperty, QStringLiteral("command"));
  combo->setProperty(kPickerNoneProperty, text(noneText));
  // A member's override is told apart from a command by its colour.
  const auto kind = QByteArray(noneText) == property_panel_text::kUseGroupCommand ? PropertyPanelCommandFieldKind::overrideCommand
                                                                   : PropertyPanelCommandFieldKind::command;
  // Framed while still empty: the frame restyles the list it takes, and
  // with hundreds of commands in it each restyle lays them all out again.
  auto* decor = new CommandFieldDecor(combo, label, kind, parent);
  refillPicker(combo, state, current);
  into->addWidget(decor);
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

}  // namespace type_editor_parts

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

namespace {
constexpr int kFilterIconSize = 16;
}  // namespace

void addCommandToolbarAndFilter(QVBoxLayout* into, QWidget* parent, PropertyPanelState& state) {
  into->addWidget(commandCardToolbar(state.inputs().onAddCommand, parent));
  into->addWidget(filterField(state.commandFilter(), kCommandFilterHint, parent));
}

void addMacroFilter(QVBoxLayout* into, QWidget* parent, PropertyPanelState& state) {
  into->addWidget(filterField(state.macroFilter(), kMacroFilterHint, parent));
}

QWidget* filterField(FieldController& filter, const char* hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(QString::fromUtf8(hint));
  edit->setObjectName(QString::fromUtf8(hint));
  edit->setClearButtonEnabled(true);
  edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  theme::addLeadingIcon(edit, glyphIcon(kIconFilterAlt, theme::kHintText, kFilterIconSize));
  bindField(edit, &filter);
  return edit;
}

}  // namespace brelo::kx7
