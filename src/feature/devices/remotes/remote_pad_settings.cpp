#include "feature/devices/remotes/remote_pad_settings.h"

#include "data/app_data.h"

namespace brelo {

RemotePadZoom RemotePadSettings::zoom = RemotePadZoom::fit;
RemotePadLayout RemotePadSettings::layout = RemotePadLayout::graphic;

QCoro::Task<void> RemotePadSettings::load() {
  const auto z = co_await AppData::get(QStringLiteral("remote_pad_zoom"));
  zoom = z == QStringLiteral("full") ? RemotePadZoom::full
         : z == QStringLiteral("compact") ? RemotePadZoom::compact
                                           : RemotePadZoom::fit;
  const auto l = co_await AppData::get(QStringLiteral("remote_pad_layout"));
  layout = l == QStringLiteral("grid") ? RemotePadLayout::grid : RemotePadLayout::graphic;
}

}  // namespace brelo
