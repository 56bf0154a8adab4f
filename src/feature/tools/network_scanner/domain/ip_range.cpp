#include "feature/tools/network_scanner/domain/ip_range.h"

#include <QRegularExpression>

namespace brelo::network_scanner {

std::optional<std::array<int, 4>> IpRange::parseOctets(const QString& text) {
  // ASCII digits only and no trailing newline: QRegularExpression's \d and $
  // would accept more.
  static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,3}(\\.[0-9]{1,3}){3}\\z"));
  if (!pattern.match(text).hasMatch()) return std::nullopt;
  const QStringList parts = text.split(QLatin1Char('.'));
  std::array<int, 4> octets{};
  for (int i = 0; i < 4; ++i) {
    const int value = parts[i].toInt();
    if (value < 0 || value > 255) return std::nullopt;
    octets[size_t(i)] = value;
  }
  return octets;
}

qint64 IpRange::toInt32(const std::array<int, 4>& o) {
  return qint64(o[0]) * 16777216 + qint64(o[1]) * 65536 + qint64(o[2]) * 256 + qint64(o[3]);
}

QString IpRange::format(qint64 v) {
  return QStringLiteral("%1.%2.%3.%4").arg((v >> 24) & 255).arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
}

std::optional<QStringList> IpRange::enumerate(const QString& start, const QString& end) {
  const auto a = parseOctets(start);
  const auto b = parseOctets(end);
  if (!a || !b) return std::nullopt;
  const qint64 from = toInt32(*a);
  const qint64 to = toInt32(*b);
  if (to < from || to - from > kMaxSpan) return std::nullopt;
  QStringList out;
  out.reserve(int(to - from + 1));
  for (qint64 v = from; v <= to; ++v) out << format(v);
  return out;
}

std::optional<IpRange> IpRange::localSubnetFromHost(const QString& address) {
  const auto o = parseOctets(address);
  if (!o) return std::nullopt;
  const QString base = QStringLiteral("%1.%2.%3").arg((*o)[0]).arg((*o)[1]).arg((*o)[2]);
  return IpRange(base + QStringLiteral(".1"), base + QStringLiteral(".254"));
}

}  // namespace brelo::network_scanner
