#include "feature/devices/kx7/commands/kit_http_path.h"

#include <QUrl>

namespace brelo::kx7 {

QString kitHttpHostAndPathToUrl(const std::optional<QString>& host, const std::optional<QString>& path) {
  QString p = path ? path->trimmed() : QStringLiteral("/");
  if (p.isEmpty()) p = QStringLiteral("/");
  if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
  QString h = host ? host->trimmed() : QString();
  if (h.isEmpty()) return p;
  if (!h.startsWith(QLatin1String("http://")) && !h.startsWith(QLatin1String("https://"))) h.prepend(QStringLiteral("http://"));
  return QUrl(h).resolved(QUrl(p)).toString();
}

QString kitHttpPathToUrlPayload(const std::optional<QString>& path) {
  const QString p = path ? path->trimmed() : QStringLiteral("/");
  if (p.isEmpty() || p == QLatin1String("/")) return QString();
  return p.startsWith(QLatin1Char('/')) ? p.mid(1) : p;
}

}  // namespace brelo::kx7
