#pragma once
// A drop-down whose opened list draws each item in the colours its model
// gives (Qt::ForegroundRole, Qt::BackgroundRole): under the application's
// style sheet the combo box's own menu delegate drops them, so a page that
// marks an item (the current route blue, the others grey) sets this once.
class QComboBox;

namespace brelo {

void showItemColours(QComboBox* combo);

}  // namespace brelo
