#include "common/integer_text.h"

#include <limits>

namespace brelo {

std::optional<qint64> parseIntegerText(const QString& text) {
  QString s = text.trimmed();
  bool negative = false;
  if (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) {
    negative = s.startsWith(QLatin1Char('-'));
    s = s.mid(1);
  }
  int base = 10;
  if (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))) {
    base = 16;
    s = s.mid(2);
  }
  if (s.isEmpty()) return std::nullopt;
  for (const QChar c : s) {
    const ushort u = c.unicode();
    const bool digit = u >= '0' && u <= '9';
    const bool hex = (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    if (!(digit || (base == 16 && hex))) return std::nullopt;
  }
  bool ok = false;
  const qulonglong magnitude = s.toULongLong(&ok, base);
  if (!ok) return std::nullopt;
  constexpr qulonglong kMax = static_cast<qulonglong>(std::numeric_limits<qint64>::max());
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    return magnitude == kMax + 1 ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<qint64>(magnitude);
}

}  // namespace brelo
