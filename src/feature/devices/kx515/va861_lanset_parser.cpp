#include "feature/devices/kx515/va861_lanset_parser.h"

#include <QRegularExpression>
#include <QStringList>

namespace brelo::kx515 {

std::optional<Va861LanSettings> Va861LansetParser::parse(const QString& html) {
  static const QRegularExpression ip(QStringLiteral("(?:name=)?IP\\s+value=([0-9.]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression mask(QStringLiteral("(?:name=)?MK\\s+value=([0-9.]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression mac(QStringLiteral("(?:name=)?MA\\s+value=([0-9a-f:]{17})"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch a = ip.match(html);
  const QRegularExpressionMatch b = mask.match(html);
  const QRegularExpressionMatch c = mac.match(html);
  if (!a.hasMatch() || !b.hasMatch() || !c.hasMatch()) return std::nullopt;
  return Va861LanSettings{a.captured(1), b.captured(1), normalizeMac(c.captured(1))};
}

QString Va861LansetParser::normalizeMac(const QString& mac) {
  const QString lower = mac.toLower();
  QStringList parts = lower.split(QLatin1Char(':'));
  if (parts.size() != 6) return lower;
  for (QString& p : parts) p = p.rightJustified(2, QLatin1Char('0'));
  return parts.join(QLatin1Char(':'));
}

}  // namespace brelo::kx515
