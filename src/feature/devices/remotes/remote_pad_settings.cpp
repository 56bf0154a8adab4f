#include "feature/devices/remotes/remote_pad_settings.h"

#include "data/app_data.h"

namespace brelo {

RemotePadZoom RemotePadSettings::zoom = RemotePadZoom::fit;
RemotePadLayout RemotePadSettings::layout = RemotePadLayout::graphic;

void RemotePadRevision::bump() {
  ++m_value;
  Q_EMIT changed(m_value);
}

RemotePadRevision& RemotePadSettings::revision() {
  static RemotePadRevision r;
  return r;
}

QString RemotePadSettings::name(RemotePadZoom z) {
  switch (z) {
    case RemotePadZoom::full: return QStringLiteral("full");
    case RemotePadZoom::compact: return QStringLiteral("compact");
    case RemotePadZoom::fit: break;
  }
  return QStringLiteral("fit");
}

QString RemotePadSettings::name(RemotePadLayout l) {
  return l == RemotePadLayout::grid ? QStringLiteral("grid") : QStringLiteral("graphic");
}

QString RemotePadSettings::text(RemotePadZoom z) { return QStringLiteral("RemotePadZoom.") + name(z); }
QString RemotePadSettings::text(RemotePadLayout l) { return QStringLiteral("RemotePadLayout.") + name(l); }

RemotePadZoom RemotePadSettings::zoomFromName(const std::optional<QString>& stored) {
  if (stored == QStringLiteral("full")) return RemotePadZoom::full;
  if (stored == QStringLiteral("compact")) return RemotePadZoom::compact;
  return RemotePadZoom::fit;
}

RemotePadLayout RemotePadSettings::layoutFromName(const std::optional<QString>& stored) {
  return stored == QStringLiteral("grid") ? RemotePadLayout::grid : RemotePadLayout::graphic;
}

QCoro::Task<void> RemotePadSettings::load() {
  const QString zoomKey = QString::fromLatin1(remote_pad_keys::kZoom);  // named keys: g++ 12 mishandles temporaries inside co_await
  const std::optional<QString> z = co_await AppData::get(zoomKey);
  zoom = zoomFromName(z);
  const QString layoutKey = QString::fromLatin1(remote_pad_keys::kLayout);
  const std::optional<QString> l = co_await AppData::get(layoutKey);
  layout = layoutFromName(l);
  apply();
}

QCoro::Task<void> RemotePadSettings::setZoom(RemotePadZoom z) {
  zoom = z;
  co_await save();
}

QCoro::Task<void> RemotePadSettings::setLayout(RemotePadLayout l) {
  layout = l;
  co_await save();
}

QCoro::Task<void> RemotePadSettings::save() {
  const QString zoomKey = QString::fromLatin1(remote_pad_keys::kZoom);
  const QString zoomValue = name(zoom);
  co_await AppData::set(zoomKey, zoomValue);
  // The layout as it is now: a change made while the first write ran wins.
  const QString layoutKey = QString::fromLatin1(remote_pad_keys::kLayout);
  const QString layoutValue = name(layout);
  co_await AppData::set(layoutKey, layoutValue);
  apply();
}

void RemotePadSettings::apply() { revision().bump(); }

}  // namespace brelo
