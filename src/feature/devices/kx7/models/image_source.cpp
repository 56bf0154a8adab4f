#include "feature/devices/kx7/models/image_source.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"

namespace brelo {

namespace {
const QLatin1String kImageHttpPrefix("http://");
const QLatin1String kImageHttpsPrefix("https://");
}  // namespace

QString imageSourceName(ImageSource value) {
  return value == ImageSource::asset ? QStringLiteral("asset") : QStringLiteral("online");
}

QString imageSourceText(ImageSource value) { return QStringLiteral("ImageSource.") + imageSourceName(value); }

ImageSource parseImageSource(const Json* value, const QString& imagePath) {
  if (value && !value->is_null()) {
    const QString text = component_json::textForm(*value);
    if (text == imageSourceName(ImageSource::asset)) return ImageSource::asset;
    if (text == imageSourceName(ImageSource::online)) return ImageSource::online;
  }
  const QString path = imagePath.trimmed();
  if (path.startsWith(kImageHttpPrefix) || path.startsWith(kImageHttpsPrefix)) return ImageSource::online;
  return path.isEmpty() ? ImageSource::online : ImageSource::asset;
}

bool isNetworkImagePath(const QString& path) {
  const QString p = path.trimmed().toLower();
  return p.startsWith(kImageHttpPrefix) || p.startsWith(kImageHttpsPrefix);
}

}  // namespace brelo
