#include "feature/devices/kx7/persistence/layout_image_store_common.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

#include "feature/devices/kx7/models/image_source.h"

namespace brelo::kx7 {

namespace image_store_common_detail {

QString mediaType(const QString& contentType) {
  return contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

// The lower-cased path of a trimmed address, or none when it does not parse.
std::optional<QString> lowerPath(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url.path().toLower();
}

}  // namespace image_store_common_detail

bool isOnlineLayoutImageUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  return !trimmed.isEmpty() && isNetworkImagePath(trimmed);
}

bool isSvgLayoutImageUrl(const QString& address) {
  const auto path = image_store_common_detail::lowerPath(address);
  return path && path->endsWith(QLatin1String(".svg"));
}

bool isCacheableOnlineLayoutImageUrl(const QString& address) {
  return isOnlineLayoutImageUrl(address) && !isSvgLayoutImageUrl(address);
}

bool isRasterLayoutImageContentType(const QString& contentType) {
  return image_store_common_detail::mediaType(contentType) != QLatin1String("image/svg+xml");
}

QString layoutImageCacheKey(const QString& address) {
  return QString::fromLatin1(QCryptographicHash::hash(address.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString layoutImageExtensionFrom(const QString& contentType, const QString& address) {
  static const QList<QPair<QString, QString>> byType = {
      {"image/jpeg", ".jpg"},  {"image/jpg", ".jpg"},     {"image/png", ".png"}, {"image/gif", ".gif"},
      {"image/webp", ".webp"}, {"image/svg+xml", ".svg"}, {"image/bmp", ".bmp"},
  };
  if (!contentType.trimmed().isEmpty()) {
    const QString type = image_store_common_detail::mediaType(contentType);
    for (const auto& [name, extension] : byType)
      if (type == name) return extension;
  }
  const auto path = image_store_common_detail::lowerPath(address);
  if (!path) return QStringLiteral(".bin");
  for (const char* ending : {".jpg", ".jpeg", ".png", ".gif", ".webp", ".svg", ".bmp"}) {
    if (path->endsWith(QLatin1String(ending)))
      return QLatin1String(ending) == QLatin1String(".jpeg") ? QStringLiteral(".jpg") : QString::fromLatin1(ending);
  }
  return QStringLiteral(".bin");
}

bool isLayoutImageCacheFileName(const QString& fileName) {
  static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}\\.(jpg|png|gif|webp|svg|bmp|bin)$"));
  return form.match(fileName).hasMatch();
}

}  // namespace brelo::kx7
