#include "widgets/password_character.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace brelo {

namespace {

class PasswordCharacterStyle : public QProxyStyle {
 public:
  explicit PasswordCharacterStyle(QChar character) : m_character(character) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return m_character.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QChar m_character;
};

}  // namespace

void setPasswordCharacter(QLineEdit* field, QChar character) {
  auto* style = new PasswordCharacterStyle(character);
  style->setParent(field);
  field->setStyle(style);
}

}  // namespace brelo
