#pragma once
// Opens a scanned host's web interface in the desktop's default browser.
#include <functional>

#include <QUrl>

#include "feature/tools/network_scanner/domain/scanned_host.h"

namespace brelo {
class PageContext;
}

namespace brelo::network_scanner {

namespace browser_text {
inline constexpr const char* kCouldNotOpen = "Could not open ";
}  // namespace browser_text

class ScannedHostBrowser {
 public:
  // Asks the platform to open an address; true when it did. Tests replace it.
  using Launcher = std::function<bool(const QUrl&)>;
  static void setLauncher(Launcher launcher);
  static void resetLauncher();

  static void open(PageContext* context, const QUrl& address);
  // Nothing happens for a host without a web address.
  static void openPrimary(PageContext* context, const ScannedHost& host);

 private:
  static void launch(PageContext* context, const QUrl& address);
};

}  // namespace brelo::network_scanner
