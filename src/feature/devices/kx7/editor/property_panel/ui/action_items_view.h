#pragma once
// The action items editor on screen: both filter fields, one card per item
// (label, action type and that type's fields) and the add button. A thin
// view over ActionItemsEditor; a card is built again only when what it
// shows changes shape (its kind, its choice lists, its fields), so the
// field being typed in keeps its focus across the caller's write-back.
#include <memory>
#include <vector>

#include <QWidget>

#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx7 {

class ActionItemsView : public QWidget {
  Q_OBJECT
 public:
  ActionItemsView(PropertyPanelState& state, QList<LayoutActionItem> items, ActionItemsEditor::OnChanged onChanged,
                  ActionItemsOptions options = {}, QWidget* parent = nullptr);
  ~ActionItemsView() override;

  ActionItemsEditor& editor() { return *m_editor; }
  // The caller's current list (a new version of its component).
  void refresh(QList<LayoutActionItem> items);
  void refresh(QList<LayoutActionItem> items, ActionItemsOptions options);
  // Shows the editor's own list again (after an edit of its own).
  void refresh();

 private:
  struct Card {
    QWidget* widget = nullptr;
    QString signature;
    QComboBox* kind = nullptr;
    QComboBox* variable = nullptr;
    QComboBox* value = nullptr;
    QLabel* warning = nullptr;
    QComboBox* target = nullptr;  // command, macro, page or device
  };
  QString signature(int position) const;
  Card buildCard(int position);
  void showValues(const Card& card, int position);

  std::unique_ptr<ActionItemsEditor> m_editor;
  QVBoxLayout* m_cardsColumn = nullptr;
  QLabel* m_emptyHint = nullptr;
  QPushButton* m_add = nullptr;
  std::vector<Card> m_cards;
};

}  // namespace brelo::kx7
