#pragma once
// Opening the application's own page in the system settings, behind an
// interface of our own (desktops have no such page; see the implementation).
#include <QString>

namespace brelo {

class AppSettingsOpener {
 public:
  virtual ~AppSettingsOpener() = default;
  virtual bool openAppSettings() = 0;

  // The application's opener (not owned); none logs and does nothing.
  static AppSettingsOpener* instance();
  static void setInstance(AppSettingsOpener* opener);
};

inline constexpr const char* kNoAppSettings = "Could not open the application settings";

// Through the installed opener; false (logged) when there is none or it fails.
bool openAppSettings();

}  // namespace brelo
