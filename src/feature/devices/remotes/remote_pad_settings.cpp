#include "feature/devices/remotes/remote_pad_settings.h"

#include "data/app_data.h"

namespace brelo {

RemotePadZoom RemotePadSettings::zoom = RemotePadZoom::fit;
RemotePadLayout RemotePadSettings::layout = RemotePadLayout::graphic;

QCoro::Task<void> RemotePadSettings::load() {
  const QString prefKey1 = QStringLiteral("remote_pad_zoom");  // named keys: g++ 12 mishandles temporaries inside co_await
  const auto z = co_await AppData::get(prefKey1);
  zoom = z == QStringLiteral("full") ? RemotePadZoom::full
         : z == QStringLiteral("compact") ? RemotePadZoom::compact
                                           : RemotePadZoom::fit;
  const QString prefKey2 = QStringLiteral("remote_pad_layout");
  const auto l = co_await AppData::get(prefKey2);
  layout = l == QStringLiteral("grid") ? RemotePadLayout::grid : RemotePadLayout::graphic;
}

}  // namespace brelo
