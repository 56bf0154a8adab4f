#include "widgets/card_frame.h"

#include <QFrame>

#include "widgets/dialog_surface.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

void styleCard(QFrame* card) {
  if (card->objectName().isEmpty()) card->setObjectName(QStringLiteral("card"));
  card->setFrameShape(QFrame::NoFrame);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; border-radius: %4px; }")
                          .arg(card->objectName(), theme::kSurfaceContainerHigh.name(), theme::kCardOutline.name())
                          .arg(theme::kCardRadius));
  keepOwnFill(card);
}

}  // namespace brelo
