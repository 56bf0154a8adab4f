#pragma once
// The KXY controller's prompt and greeting tests.
#include <QRegularExpression>
#include <QString>

namespace brelo::kx305 {

// "KX-IP<n>C>" at the end of any line (trailing white space allowed): the
// reply prompt.
const QRegularExpression& kxyPromptRegex();
// The first prompt in `text` at or after `from`, as kxyPromptRegex().match
// finds it.
QRegularExpressionMatch matchKxyPrompt(const QString& text, qsizetype from = 0);

// True when the text shows the controller's greeting or prompt.
bool looksLikeLogin(const QString& text);

}  // namespace brelo::kx305
