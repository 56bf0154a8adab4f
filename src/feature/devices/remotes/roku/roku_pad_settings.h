#pragma once
// The two app-wide choices of every Roku remote page: the pad it shows and
// the favourite channels pinned on it. Static state, stored as preferences;
// start-up loads them once, the page and the channel picker change them, and
// `revision` tells every open Roku page to redraw.
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/devices/remotes/remote_pad_settings.h"
#include "feature/devices/remotes/roku/roku_app.h"

namespace brelo {

enum class RokuPadLayout { graphic, grid };

class RokuPadSettings {
 public:
  RokuPadSettings() = delete;

  static QCoro::Task<void> load();
  // The value changes at once; listeners hear of it once it is stored.
  static QCoro::Task<void> setLayout(RokuPadLayout layout);
  static QCoro::Task<void> setFavoriteApps(QList<RokuApp> apps);
  static void apply();
  static RemotePadRevision& revision();

  // "graphic" / "grid"; only "grid" exactly reads as the grid.
  static QString name(RokuPadLayout layout);
  static RokuPadLayout layoutFromName(const std::optional<QString>& stored);
  // The stored favourites text: good channel objects only, in order.
  static QList<RokuApp> parseFavorites(const std::optional<QString>& text);
  static QString encodeFavorites(const QList<RokuApp>& apps);

  static RokuPadLayout layout;
  static QList<RokuApp> favoriteApps;
};

}  // namespace brelo
