#include "feature/devices/remotes/roku/roku_pad_settings.h"

#include "data/app_data.h"

namespace brelo {

RemotePadLayout RokuPadSettings::layout = RemotePadLayout::graphic;
QString RokuPadSettings::favoriteAppsJson;

QCoro::Task<void> RokuPadSettings::load() {
  const QString prefKey1 = QStringLiteral("remote_roku_pad_layout");  // named keys: g++ 12 mishandles temporaries inside co_await
  const auto l = co_await AppData::get(prefKey1);
  layout = l == QStringLiteral("grid") ? RemotePadLayout::grid : RemotePadLayout::graphic;
  const QString prefKey2 = QStringLiteral("remote_roku_favorite_apps");
  favoriteAppsJson = (co_await AppData::get(prefKey2)).value_or(QString());
}

}  // namespace brelo
