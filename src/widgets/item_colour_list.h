#pragma once
// A drop-down whose opened list draws each item in the colours its model
// gives (Qt::ForegroundRole, Qt::BackgroundRole): under the application's
// style sheet the combo box's own menu delegate drops them, so a page that
// marks an item (the current route blue, the others grey) sets this once.
class QColor;
class QComboBox;

namespace brelo {

namespace item_colour_list_detail {
// The text of an item coloured `itemText` while it is selected on the band `band`.
QColor selectedText(const QColor& itemText, const QColor& band);
}  // namespace item_colour_list_detail

void showItemColours(QComboBox* combo);

}  // namespace brelo
