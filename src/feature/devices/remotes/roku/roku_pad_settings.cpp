#include "feature/devices/remotes/roku/roku_pad_settings.h"

#include "data/app_data.h"

namespace brelo {

RemotePadLayout RokuPadSettings::layout = RemotePadLayout::graphic;
QString RokuPadSettings::favoriteAppsJson;

QCoro::Task<void> RokuPadSettings::load() {
  const auto l = co_await AppData::get(QStringLiteral("remote_roku_pad_layout"));
  layout = l == QStringLiteral("grid") ? RemotePadLayout::grid : RemotePadLayout::graphic;
  favoriteAppsJson = (co_await AppData::get(QStringLiteral("remote_roku_favorite_apps"))).value_or(QString());
}

}  // namespace brelo
