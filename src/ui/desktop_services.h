#pragma once
// The desktop's versions of the platform services: sharing a file reveals
// its folder in the file manager; the application's settings page is the
// folder that holds its preferences.
#include "common/app_settings_opener.h"
#include "common/share_sheet.h"

namespace brelo {

class DesktopShareSheet : public ShareSheet {
 public:
  bool shareFile(const QString& filePath, const QString& text, const QString& subject, const QRect& anchor,
                 QString* error) override;
  static DesktopShareSheet& instance();
};

class DesktopAppSettingsOpener : public AppSettingsOpener {
 public:
  bool openAppSettings() override;
  static DesktopAppSettingsOpener& instance();
};

}  // namespace brelo
