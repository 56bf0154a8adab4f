#include "feature/tools/av_bulk_provision/job/address_checks.h"

#include <QStringList>

namespace brelo::avbp {

std::optional<quint32> ipv4Value(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return std::nullopt;
  quint32 value = 0;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 3) return std::nullopt;
    for (const QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int octet = part.toInt();
    if (octet > 255) return std::nullopt;
    value = (value << 8) | static_cast<quint32>(octet);
  }
  return value;
}

bool isDottedIpv4(const QString& text) { return ipv4Value(text).has_value(); }

std::optional<QString> checkedIpv4(const QString& text) {
  const QString t = text.trimmed();
  if (!isDottedIpv4(t)) return std::nullopt;
  return t;
}

bool isSwitchHost(const QString& text) {
  if (isDottedIpv4(text)) return true;
  if (text.isEmpty() || text.size() > 253 || text.startsWith(QLatin1Char('-'))) return false;
  for (const QChar c : text) {
    const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                    (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
    if (!ok) return false;
  }
  return true;
}

qint64 ipv4Span(const QString& start, const QString& end) {
  const auto a = ipv4Value(start.trimmed());
  const auto b = ipv4Value(end.trimmed());
  if (!a || !b || *b < *a) return 0;
  return static_cast<qint64>(*b) - static_cast<qint64>(*a) + 1;
}

}  // namespace brelo::avbp
