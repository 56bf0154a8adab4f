#pragma once
// Roku pad layout and favourite channels, read from the preferences at start-up.
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/devices/remotes/remote_pad_settings.h"

namespace brelo {

class RokuPadSettings {
 public:
  static QCoro::Task<void> load();
  static RemotePadLayout layout;
  // The stored favourite channels (JSON text as stored; empty when none).
  static QString favoriteAppsJson;
};

}  // namespace brelo
