#include "widgets/sx_matrix/underlined_item_delegate.h"

#include <QPainter>

namespace brelo::sx_matrix {

void UnderlinedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  painter->save();
  painter->setPen(QPen(kLineColor, 1));
  const int y = option.rect.bottom();
  painter->drawLine(option.rect.left(), y, option.rect.right(), y);
  painter->restore();
}

QSize UnderlinedItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // One pixel more, so the line never covers the text's last row.
  return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 1);
}

}  // namespace brelo::sx_matrix
