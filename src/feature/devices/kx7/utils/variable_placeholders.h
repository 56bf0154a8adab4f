#pragma once
// The {{var:<id>}} placeholder of command texts. The document reads it to
// find the variables a command uses, the resolver to fill it in.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace brelo::kx7 {

inline constexpr const char* kVariablePlaceholderOpening = "{{var:";

// Group 1 is the id, untrimmed.
const QRegularExpression& variablePlaceholderPattern();

// The ids named by the text's {{var:<id>}} placeholders, trimmed, in order;
// a blank id names nothing.
QStringList templateVariableIds(const QString& text);

}  // namespace brelo::kx7
