#include "widgets/item_colour_list.h"

#include <QBrush>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace brelo {

namespace item_colour_list_detail {

// An item keeps its own colours while it is the list's selected one too (the
// current item is selected as the list opens): its text colour, and its fill
// instead of the selection's.
class ItemColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>()) option->palette.setBrush(QPalette::HighlightedText, foreground.value<QBrush>());
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) option->palette.setBrush(QPalette::Highlight, background.value<QBrush>());
  }
};

}  // namespace item_colour_list_detail

void showItemColours(QComboBox* combo) {
  if (!combo || qobject_cast<QStyledItemDelegate*>(combo->itemDelegate())) return;
  combo->setItemDelegate(new item_colour_list_detail::ItemColourDelegate(combo));
}

}  // namespace brelo
