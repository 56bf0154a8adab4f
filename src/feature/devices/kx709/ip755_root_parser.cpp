#include "feature/devices/kx709/ip755_root_parser.h"

#include <QStringList>

#include "feature/devices/kx709/ip755_response_parser.h"

namespace brelo::kx709 {

const QRegularExpression& Ip755RootParser::_macSpanRe() {
  static const QRegularExpression re(QStringLiteral("id=\"cfg_macaddr\"[^>]*>([^<]+)<"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

const QRegularExpression& Ip755RootParser::_octetFieldRe() {
  static const QRegularExpression re(QStringLiteral("id=\"(cfg_(?:ipaddr|netmask))\\d+\"[^>]*value=\"(\\d+)\""),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

std::optional<Ip755RootPageSettings> Ip755RootParser::parse(const QString& html) {
  const QRegularExpressionMatch mac = _macSpanRe().match(html);
  if (!mac.hasMatch()) return std::nullopt;
  QStringList ip;
  QStringList mask;
  auto it = _octetFieldRe().globalMatch(html);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    bool ok = false;
    const int value = m.captured(2).toInt(&ok);
    if (!ok) continue;
    const QString kind = m.captured(1).toLower();
    (kind == QLatin1String("cfg_ipaddr") ? ip : mask) << QString::number(value);
  }
  if (ip.size() != 4 || mask.size() != 4) return std::nullopt;
  return Ip755RootPageSettings{ip.join(QLatin1Char('.')), mask.join(QLatin1Char('.')),
                               Ip755ResponseParser::normalizeMac(mac.captured(1))};
}

}  // namespace brelo::kx709
