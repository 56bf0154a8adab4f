#pragma once
// The items of a drop-down list each drawn over a thin grey line, so long
// multi-line entries (the EDID names of a matrix) read as separate choices.
#include <QColor>
#include <QStyledItemDelegate>

namespace brelo::sx_matrix {

class UnderlinedItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // The same grey as the rule under the page's column titles.
  static inline const QColor kLineColor{0x80, 0x80, 0x80};
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace brelo::sx_matrix
