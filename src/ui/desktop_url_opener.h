#pragma once
// Opens web links in the desktop's default application.
#include "feature/devices/web_shortcut/web_link.h"

namespace brelo {

class DesktopUrlOpener : public UrlOpener {
 public:
  bool openUrl(const QUrl& url) override;
  // The process-wide opener the application installs at start.
  static DesktopUrlOpener& instance();
};

}  // namespace brelo
