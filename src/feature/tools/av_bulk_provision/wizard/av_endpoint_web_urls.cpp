#include "feature/tools/av_bulk_provision/wizard/av_endpoint_web_urls.h"

#include <QHostAddress>
#include <QStringList>

namespace brelo::avbp {

namespace web_urls_detail {

bool isHostName(const QString& host) {
  // Letters, digits and hyphens in dot-separated labels of 1 to 63, at most
  // 253 in all; a label never starts or ends with a hyphen.
  static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
  if (host.isEmpty() || host.size() > 253) return false;
  const QStringList labels = host.split(QLatin1Char('.'));
  for (const QString& l : labels)
    if (!label.match(l).hasMatch()) return false;
  // All-numeric names are addresses, and those must be dotted quads.
  bool numeric = true;
  for (const QString& l : labels) {
    bool ok = false;
    l.toUInt(&ok);
    numeric = numeric && ok;
  }
  return !numeric;
}

}  // namespace web_urls_detail

const QRegularExpression& AvEndpointWebUrls::ipv4() {
  // Anchored with \A and \z: "$" would also accept a trailing newline.
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QString::fromLatin1(web_url_text::kIpv4InTextPattern)));
  return pattern;
}

const QRegularExpression& AvEndpointWebUrls::ipv4InText() {
  static const QRegularExpression pattern(QString::fromLatin1(web_url_text::kIpv4InTextPattern));
  return pattern;
}

bool AvEndpointWebUrls::isLaunchable(const QString& text) {
  if (text.isEmpty()) return false;
  return ipv4().match(text).hasMatch();
}

std::optional<QUrl> AvEndpointWebUrls::httpUri(const QString& ip) {
  if (!isLaunchable(ip)) return std::nullopt;
  QStringList octets = ip.split(QLatin1Char('.'));
  for (QString& o : octets) o = QString::number(o.toInt());
  const QUrl uri(QString::fromLatin1(web_url_text::kHttpScheme) + octets.join(QLatin1Char('.')), QUrl::StrictMode);
  if (!uri.isValid()) return std::nullopt;
  return uri;
}

bool AvEndpointWebUrls::isSafeToOpen(const QUrl& uri) {
  if (!uri.isValid()) return false;
  const QString scheme = uri.scheme();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  if (!uri.userInfo().isEmpty()) return false;
  const QString host = uri.host();
  if (isLaunchable(host)) return true;
  QHostAddress address;
  if (address.setAddress(host)) return false;  // any other numeric form
  return web_urls_detail::isHostName(host);
}

QList<Ipv4TextPiece> AvEndpointWebUrls::splitAtAddresses(const QString& text) {
  QList<Ipv4TextPiece> pieces;
  qsizetype at = 0;
  auto it = ipv4InText().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() > at) pieces.append({text.mid(at, m.capturedStart() - at), false});
    pieces.append({m.captured(), true});
    at = m.capturedEnd();
  }
  if (at < text.size()) pieces.append({text.mid(at), false});
  return pieces;
}

}  // namespace brelo::avbp
