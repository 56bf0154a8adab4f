#include "common/app_settings_opener.h"

#include "common/debug_log.h"

namespace brelo {

namespace {
AppSettingsOpener* g_settingsOpener = nullptr;
}

AppSettingsOpener* AppSettingsOpener::instance() { return g_settingsOpener; }
void AppSettingsOpener::setInstance(AppSettingsOpener* opener) { g_settingsOpener = opener; }

bool openAppSettings() {
  if (g_settingsOpener && g_settingsOpener->openAppSettings()) return true;
  debugLog(QString::fromLatin1(kNoAppSettings));
  return false;
}

}  // namespace brelo
