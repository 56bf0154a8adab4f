#pragma once
// Whole numbers typed or stored as text: blanks around, an optional sign,
// then decimal digits or "0x" and hexadecimal digits, within the signed
// 64-bit range. Anything else is none.
#include <optional>

#include <QString>
#include <QtGlobal>

namespace brelo {

std::optional<qint64> parseIntegerText(const QString& text);

}  // namespace brelo
