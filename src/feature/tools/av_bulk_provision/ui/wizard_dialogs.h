#pragma once
// The wizard's questions and message bars: a dialog with a text button and a
// filled button, and a floating bar of the page a view sits in.
#include <QColor>
#include <QCoroTask>
#include <QString>

#include "common/message_kind.h"

class QWidget;

namespace brelo::avbp {

inline constexpr int kWizardMessageMs = 4000;

// True only for the filled button. A question that is not dismissible closes
// only by its buttons.
QCoro::Task<bool> askWizardQuestion(QWidget* parent, QString title, QString text, QString textButton,
                                    QString filledButton, bool dismissible, ushort glyph = 0);

// A floating bar of the page `context` sits in, 4 s, queued behind a bar
// still shown, coloured by its kind; nothing when the view is in no page.
void showWizardMessage(QWidget* context, const QString& text, int durationMs = kWizardMessageMs,
                       MessageKind kind = MessageKind::neutral);

}  // namespace brelo::avbp
