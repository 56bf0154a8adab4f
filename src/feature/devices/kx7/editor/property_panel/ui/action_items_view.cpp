#include "feature/devices/kx7/editor/property_panel/ui/action_items_view.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx7/editor/property_panel/property_panel_command_pickers.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/property_panel/ui/command_field_decor.h"
#include "feature/devices/kx7/editor/property_panel/ui/commit_on_blur_field.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"
#include "feature/devices/kx7/editor/property_panel/ui/panel_widgets.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/item_colour_list.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

using namespace panel_ui;

namespace {

std::optional<QString> comboValue(QComboBox* combo, int index) {
  const QVariant v = combo->itemData(index);
  return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

void selectValue(QComboBox* combo, const std::optional<QString>& value) {
  if (!combo) return;
  const QSignalBlocker block(combo);
  const int at = value ? combo->findData(*value) : 0;
  combo->setCurrentIndex(at < 0 ? 0 : at);
  // An entry for what is gone keeps its warning colour once chosen.
  bool warns = false;
  for (int i = 0; i < combo->count(); ++i) warns = warns || combo->itemData(i, Qt::ForegroundRole).isValid();
  if (!warns) return;
  const QVariant warn = combo->itemData(combo->currentIndex(), Qt::ForegroundRole);
  const QColor colour = warn.isValid() ? warn.value<QColor>() : QColor();
  if (auto* frame = qobject_cast<FieldFrame*>(combo->parentWidget())) frame->setTextColour(colour);
  else combo->setStyleSheet(colour.isValid() ? QStringLiteral("QComboBox { color: %1; }").arg(colour.name()) : QString());
}

// A dropdown as wide as the card; a chosen entry goes to `onChoose` with its
// value (none for the entry that stands for nothing).
QComboBox* choiceBox(const QString& name, const QList<ActionChoice>& choices, QWidget* parent,
                     std::function<void(const std::optional<QString>&)> onChoose) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setAccessibleName(name);
  combo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (const ActionChoice& c : choices) {
    combo->addItem(c.text, c.value ? QVariant(*c.value) : QVariant());
    if (c.warn) combo->setItemData(combo->count() - 1, c.text.startsWith(text(action_items_text::kMissingPagePrefix)) ? kAmber : theme::kWarning, Qt::ForegroundRole);
  }
  showItemColours(combo);
  QObject::connect(combo, &QComboBox::activated, combo, [combo, onChoose = std::move(onChoose)](int index) {
    onChoose(comboValue(combo, index));
  });
  return combo;
}

QString choicesSignature(const QList<ActionChoice>& choices) {
  QString s;
  for (const ActionChoice& c : choices) s += c.text + QChar(0x1f) + c.value.value_or(QStringLiteral("\x1e")) + QChar(0x1d);
  return s;
}

QList<ActionChoice> commandChoices(const PropertyPanelState& state, const std::optional<QString>& chosen) {
  const PropertyPanelInputs& in = state.inputs();
  QList<ActionChoice> out{{text(action_items_text::kSelectCommand), std::nullopt}};
  // The filter texts live in the state; a const state gives them as they are.
  auto& s = const_cast<PropertyPanelState&>(state);
  for (const auto& c : filteredCommandsWithSelected(in.commands, in.layoutModel.get(), s.commandFilter().text(), chosen))
    out.push_back({commandPickerDisplayName(in.layoutModel.get(), *c), c->id});
  return out;
}

QList<ActionChoice> macroChoices(const PropertyPanelState& state, const std::optional<QString>& chosen) {
  QList<ActionChoice> out{{text(action_items_text::kSelectMacro), std::nullopt}};
  auto& s = const_cast<PropertyPanelState&>(state);
  for (const auto& m : filteredMacrosWithSelected(state.inputs().macros, s.macroFilter().text(), chosen))
    out.push_back({m->name, m->id});
  return out;
}

std::optional<QString> deviceValue(const LayoutActionItem& item) {
  if (!item.openDeviceId || *item.openDeviceId < 0) return std::nullopt;
  return QString::number(*item.openDeviceId);
}

}  // namespace

ActionItemsView::ActionItemsView(PropertyPanelState& state, QList<LayoutActionItem> items,
                                 ActionItemsEditor::OnChanged onChanged, ActionItemsOptions options, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("actionItemsEditor"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QPointer<ActionItemsView> self(this);
  // After the caller's write-back the view shows the new list; when the
  // caller keeps the list to itself (no write-back), the view still follows.
  auto changed = [self, onChanged = std::move(onChanged)](const QList<LayoutActionItem>& list) {
    if (onChanged) onChanged(list);
    if (self) self->refresh();
  };
  m_editor = std::make_unique<ActionItemsEditor>(state, std::move(items), changed, std::move(options));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  v->addWidget(filterField(state.commandFilter(), kCommandFilterHint, this));
  v->addWidget(filterField(state.macroFilter(), kMacroFilterHint, this));
  m_emptyHint = caption(text(action_items_text::kEmptyHint), this);
  m_emptyHint->setObjectName(QStringLiteral("actionItemsEmptyHint"));
  v->addWidget(m_emptyHint);
  m_cardsColumn = new QVBoxLayout;
  m_cardsColumn->setSpacing(6);
  v->addLayout(m_cardsColumn);
  m_add = new QPushButton(glyphIcon(kIconAdd, theme::colorScheme().primary, 18), m_editor->options().addButtonLabel,
                          this);
  m_add->setObjectName(m_editor->options().addButtonLabel);
  m_add->setAccessibleName(m_editor->options().addButtonLabel);
  m_add->setFocusPolicy(Qt::NoFocus);
  m_add->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  m_add->setFont(theme::font(theme::kLabelMedium));
  m_add->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                      " border-radius: 4px; padding: 6px 4px; font-size: %3pt; }")
                           .arg(theme::colorScheme().primary.name(),
                                theme::withOpacity(theme::colorScheme().onSurface, 0.3).name(QColor::HexArgb))
                           .arg(theme::kLabelMedium));
  v->addWidget(m_add);
  connect(m_add, &QPushButton::clicked, this, [this] { m_editor->addItem(); });
  refresh();
}

ActionItemsView::~ActionItemsView() = default;

void ActionItemsView::refresh(QList<LayoutActionItem> items) {
  m_editor->setItems(std::move(items));
  refresh();
}

void ActionItemsView::refresh(QList<LayoutActionItem> items, ActionItemsOptions options) {
  if (!(ActionItemsEditor::normalized(options) == m_editor->options())) {
    m_editor->setOptions(std::move(options));
    // Every card shows the new labels and choices.
    for (Card& card : m_cards) card.signature.clear();
  }
  refresh(std::move(items));
}

QString ActionItemsView::signature(int i) const {
  const ActionItemsEditor& e = *m_editor;
  const LayoutActionItem& item = e.items()[i];
  const PropertyPanelState& state = e.state();
  QString s = QString::number(int(e.resolvedKind(i)));
  // The fields a card is bound to: a removal makes them anew.
  s += QStringLiteral("|%1|%2|").arg(quintptr(state.controller(actionItemLabelKey(e.componentId(), i))))
           .arg(quintptr(state.controller(actionItemValueKey(e.componentId(), i))));
  switch (e.resolvedKind(i)) {
    case ActionItemKind::variableOnly: s += choicesSignature(e.variableChoices()); break;
    case ActionItemKind::command: s += choicesSignature(commandChoices(state, item.commandId)); break;
    case ActionItemKind::macro: s += choicesSignature(macroChoices(state, item.macroId)); break;
    case ActionItemKind::pageJump:
      s += choicesSignature(operationPageChoices(state.inputs().layoutModel.get(), item.targetPageId));
      break;
    case ActionItemKind::openDevice: s += choicesSignature(remoteDeviceChoices(item.openDeviceId && *item.openDeviceId >= 0 ? item.openDeviceId : std::nullopt)); break;
  }
  return s;
}

void ActionItemsView::refresh() {
  const int count = int(m_editor->items().size());
  m_emptyHint->setVisible(count == 0);
  while (int(m_cards.size()) > count) {
    m_cards.back().widget->hide();
    m_cards.back().widget->deleteLater();
    m_cards.pop_back();
  }
  for (int i = 0; i < count; ++i) {
    const QString sig = signature(i);
    if (i < int(m_cards.size()) && m_cards[i].signature == sig) {
      showValues(m_cards[i], i);
      continue;
    }
    Card card = buildCard(i);
    card.signature = sig;
    if (i < int(m_cards.size())) {
      m_cardsColumn->replaceWidget(m_cards[i].widget, card.widget);
      // The old card may hold the widget whose signal led here.
      m_cards[i].widget->hide();
      m_cards[i].widget->deleteLater();
      m_cards[i] = card;
    } else {
      m_cardsColumn->addWidget(card.widget);
      m_cards.push_back(card);
    }
    // Shown now, not on the next turn of the event loop, so it is measured with the rest.
    card.widget->show();
    showValues(card, i);
  }
}

ActionItemsView::Card ActionItemsView::buildCard(int i) {
  ActionItemsEditor* e = m_editor.get();
  PropertyPanelState& state = e->state();
  const LayoutActionItem& item = e->items()[i];
  const ActionItemKind kind = e->resolvedKind(i);
  Card card;
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("actionItemCard"));
  frame->setStyleSheet(QStringLiteral("QFrame#actionItemCard { border: 1px solid %1; border-radius: 6px; }")
                           .arg(theme::withOpacity(theme::colorScheme().onSurface, 0.15).name(QColor::HexArgb)));
  card.widget = frame;
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(8, 6, 8, 8);
  v->setSpacing(4);

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(text(action_items_text::kMenuItemPrefix) + QString::number(i + 1), frame);
  title->setFont(theme::font(theme::kLabelLarge, true));
  auto* remove = new QToolButton(frame);
  remove->setIcon(glyphIcon(kIconDelete, theme::kOnSurfaceVariant, 18));
  remove->setToolTip(text(action_items_text::kRemove));
  remove->setAccessibleName(text(action_items_text::kRemove));
  remove->setObjectName(QStringLiteral("actionItemRemove"));
  remove->setAutoRaise(true);
  remove->setFocusPolicy(Qt::NoFocus);
  header->addWidget(title, 1);
  header->addWidget(remove);
  v->addLayout(header);
  connect(remove, &QToolButton::clicked, this, [e, i] { e->removeItem(i); });

  auto* label = new QLineEdit(frame);
  label->setObjectName(text(action_items_text::kMenuLabel));
  label->setAccessibleName(text(action_items_text::kMenuLabel));
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  bindField(label, state.controller(actionItemLabelKey(e->componentId(), i)));
  connect(label, &QLineEdit::textEdited, this, [e, i](const QString& t) { e->editLabel(i, t); });
  v->addWidget(panelField(text(action_items_text::kMenuLabel), label, frame));

  QList<ActionChoice> kinds;
  for (const auto& [name, k] : e->kindChoices()) kinds.push_back({name, QString::number(int(k))});
  card.kind = choiceBox(text(action_items_text::kActionType), kinds, frame, [e, i](const std::optional<QString>& value) {
    e->chooseKind(i, value ? std::optional<ActionItemKind>(ActionItemKind(value->toInt())) : std::nullopt);
  });
  v->addWidget(panelField(text(action_items_text::kActionType), card.kind, frame));

  switch (kind) {
    case ActionItemKind::variableOnly: {
      card.variable = choiceBox(text(action_items_text::kVariable), e->variableChoices(), frame,
                                [e, i](const std::optional<QString>& id) { e->chooseVariable(i, id); });
      v->addWidget(panelField(text(action_items_text::kVariable), card.variable, frame));
      const bool choices = !e->options().variableValueChoices.isEmpty();
      if (choices) {
        card.value = choiceBox(e->options().variableValueFieldLabel, e->valueChoices(), frame,
                               [e, i](const std::optional<QString>& value) { e->pickValue(i, value); });
        v->addWidget(panelField(e->options().variableValueFieldLabel, card.value, frame));
        card.warning = caption(QString(), frame);
        card.warning->setObjectName(QStringLiteral("actionItemValueWarning"));
        QPalette p = card.warning->palette();
        p.setColor(QPalette::WindowText, theme::kWarning);
        card.warning->setPalette(p);
        v->addWidget(card.warning);
      }
      const QString fieldLabel = choices ? text(action_items_text::kOrTypeAValue) : e->options().variableValueFieldLabel;
      auto* value = new QLineEdit(frame);
      value->setObjectName(QStringLiteral("actionItemValue"));
      value->setAccessibleName(fieldLabel);
      value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      bindField(value, state.controller(actionItemValueKey(e->componentId(), i)));
      connect(value, &QLineEdit::textEdited, this, [e, i](const QString& t) { e->typeValue(i, t); });
      v->addWidget(panelField(fieldLabel, value, frame));
      break;
    }
    case ActionItemKind::command: {
      card.target = choiceBox(text(action_items_text::kCommand), commandChoices(state, item.commandId), frame,
                              [e, i](const std::optional<QString>& id) { e->chooseCommand(i, id); });
      v->addWidget(new CommandFieldDecor(card.target, text(action_items_text::kCommand), PropertyPanelCommandFieldKind::command, frame));
      break;
    }
    case ActionItemKind::macro:
      card.target = choiceBox(text(action_items_text::kMacro), macroChoices(state, item.macroId), frame,
                              [e, i](const std::optional<QString>& id) { e->chooseMacro(i, id); });
      v->addWidget(panelField(text(action_items_text::kMacro), card.target, frame));
      break;
    case ActionItemKind::pageJump:
      card.target = choiceBox(text(action_items_text::kTargetPage), operationPageChoices(state.inputs().layoutModel.get(), item.targetPageId),
                              frame, [e, i](const std::optional<QString>& id) { e->chooseTargetPage(i, id); });
      v->addWidget(panelField(text(action_items_text::kTargetPage), card.target, frame));
      break;
    case ActionItemKind::openDevice:
      card.target = choiceBox(text(action_items_text::kDevice), remoteDeviceChoices(deviceValue(item) ? item.openDeviceId : std::nullopt),
                              frame, [e, i](const std::optional<QString>& id) {
                                e->chooseDevice(i, id ? std::optional<qint64>(id->toLongLong()) : std::nullopt);
                              });
      v->addWidget(panelField(text(action_items_text::kDevice), card.target, frame));
      break;
  }
  return card;
}

void ActionItemsView::showValues(const Card& card, int i) {
  const ActionItemsEditor& e = *m_editor;
  const LayoutActionItem& item = e.items()[i];
  const ActionItemKind kind = e.resolvedKind(i);
  selectValue(card.kind, QString::number(int(kind)));
  selectValue(card.variable, e.shownVariableId(i));
  selectValue(card.value, e.shownValueChoice(i));
  if (card.warning) {
    const auto warning = e.valueWarning(i);
    card.warning->setVisible(warning.has_value());
    card.warning->setText(warning.value_or(QString()));
  }
  switch (kind) {
    case ActionItemKind::command: selectValue(card.target, item.commandId); break;
    case ActionItemKind::macro: selectValue(card.target, item.macroId); break;
    case ActionItemKind::pageJump: selectValue(card.target, item.targetPageId); break;
    case ActionItemKind::openDevice: selectValue(card.target, deviceValue(item)); break;
    case ActionItemKind::variableOnly: break;
  }
}

}  // namespace brelo::kx7
