#pragma once
// The character a password field shows for each typed one. A style sheet's
// "lineedit-password-character" is lost once the application has a style
// sheet of its own, so the field gets a small style that answers it.
#include <QChar>

class QLineEdit;

namespace brelo {

void setPasswordCharacter(QLineEdit* field, QChar character);

}  // namespace brelo
