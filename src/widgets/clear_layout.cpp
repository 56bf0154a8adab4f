#include "widgets/clear_layout.h"

#include <QLayout>
#include <QWidget>

namespace brelo {

void clearLayout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      // A nested layout is its own item: emptied here, deleted below once.
      clearLayout(inner);
    }
    delete item;
  }
}

}  // namespace brelo
