#include "widgets/item_colour_list.h"

#include <QBrush>
#include <QComboBox>
#include <QStyledItemDelegate>

#include "widgets/theme.h"

namespace brelo {

namespace item_colour_list_detail {

QColor selectedText(const QColor& itemText, const QColor& band) {
  const theme::DropdownMenuTheme list = theme::dropdownMenuTheme();
  return theme::readableOn(itemText, theme::composited(band, list.menuBackground), list.text);
}

// An item keeps its own colours while it is the list's selected one too (the
// current item is selected as the list opens): its fill instead of the
// selection's, and its text colour where that still reads on the selection's
// band; where it does not (blue text on the blue band), the list's text colour.
class ItemColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) option->palette.setBrush(QPalette::Highlight, background.value<QBrush>());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
      option->palette.setColor(QPalette::HighlightedText, selectedText(foreground.value<QBrush>().color(),
                                                                      option->palette.color(QPalette::Highlight)));
  }
};

}  // namespace item_colour_list_detail

void showItemColours(QComboBox* combo) {
  if (!combo || qobject_cast<QStyledItemDelegate*>(combo->itemDelegate())) return;
  combo->setItemDelegate(new item_colour_list_detail::ItemColourDelegate(combo));
}

}  // namespace brelo
