#include "widgets/dialog_surface.h"

#include <QScrollArea>

namespace brelo {

void onDialogSurface(QScrollArea* area) {
  area->viewport()->setAutoFillBackground(false);
  if (QWidget* page = area->widget()) page->setAutoFillBackground(false);
  area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

}  // namespace brelo
