#include "widgets/menu_button.h"

#include <QToolButton>

namespace brelo {

void hideMenuIndicator(QToolButton* button) {
  button->setStyleSheet(button->styleSheet() +
                        QStringLiteral(" QToolButton::menu-indicator { image: none; width: 0; }"));
}

}  // namespace brelo
