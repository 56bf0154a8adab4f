#include "widgets/item_colour_list.h"

#include <QComboBox>
#include <QStyledItemDelegate>

namespace brelo {

void showItemColours(QComboBox* combo) {
  if (!combo || qobject_cast<QStyledItemDelegate*>(combo->itemDelegate())) return;
  combo->setItemDelegate(new QStyledItemDelegate(combo));
}

}  // namespace brelo
