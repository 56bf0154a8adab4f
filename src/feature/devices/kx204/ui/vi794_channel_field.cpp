#include "feature/devices/kx204/ui/vi794_channel_field.h"

#include <QLineEdit>

#include "feature/devices/kx204/vi794_channel_input.h"

namespace brelo {

void attachVi794ChannelFormatter(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& typed) {
    const Vi794ChannelInput::Edit edit = Vi794ChannelInput::formatEdit(typed);
    if (edit.text != typed) field->setText(edit.text);
    field->setCursorPosition(edit.caret);
  });
}

}  // namespace brelo
