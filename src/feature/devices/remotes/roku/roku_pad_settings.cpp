#include "feature/devices/remotes/roku/roku_pad_settings.h"

#include <nlohmann/json.hpp>

#include "common/json.h"
#include "data/app_data.h"
#include "feature/devices/remotes/roku/constants.h"

namespace brelo {

namespace w = roku_words;

RokuPadLayout RokuPadSettings::layout = RokuPadLayout::graphic;
QList<RokuApp> RokuPadSettings::favoriteApps;

RemotePadRevision& RokuPadSettings::revision() {
  static RemotePadRevision r;
  return r;
}

QString RokuPadSettings::name(RokuPadLayout l) {
  return QLatin1String(l == RokuPadLayout::grid ? w::kLayoutGrid : w::kLayoutGraphic);
}

RokuPadLayout RokuPadSettings::layoutFromName(const std::optional<QString>& stored) {
  return stored && *stored == QLatin1String(w::kLayoutGrid) ? RokuPadLayout::grid : RokuPadLayout::graphic;
}

QList<RokuApp> RokuPadSettings::parseFavorites(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return {};
  Json decoded;
  try {
    decoded = Json::parse(text->toStdString());
  } catch (...) {
    return {};
  }
  if (!decoded.is_array()) return {};
  QList<RokuApp> out;
  for (const Json& e : decoded) {
    if (!e.is_object()) continue;
    if (std::optional<RokuApp> app = RokuApp::fromJson(e)) out.append(*app);
  }
  return out;
}

QString RokuPadSettings::encodeFavorites(const QList<RokuApp>& apps) {
  Json list = Json::array();
  for (const RokuApp& a : apps) list.push_back(a.toJson());
  return jsonEncode(list);
}

QCoro::Task<void> RokuPadSettings::load() {
  const QString layoutKey = QLatin1String(w::kPrefPadLayout);  // named keys: g++ 12 mishandles temporaries inside co_await
  const std::optional<QString> l = co_await AppData::get(layoutKey);
  layout = layoutFromName(l);
  const QString favKey = QLatin1String(w::kPrefFavoriteApps);
  const std::optional<QString> f = co_await AppData::get(favKey);
  favoriteApps = parseFavorites(f);
  apply();
}

QCoro::Task<void> RokuPadSettings::setLayout(RokuPadLayout value) {
  layout = value;
  const QString key = QLatin1String(w::kPrefPadLayout);
  const QString stored = name(value);
  co_await AppData::set(key, stored);
  apply();
}

QCoro::Task<void> RokuPadSettings::setFavoriteApps(QList<RokuApp> apps) {
  favoriteApps = apps;
  const QString key = QLatin1String(w::kPrefFavoriteApps);
  const QString stored = encodeFavorites(apps);
  co_await AppData::set(key, stored);
  apply();
}

void RokuPadSettings::apply() { revision().bump(); }

}  // namespace brelo
