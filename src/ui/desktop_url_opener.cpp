#include "ui/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace brelo {

bool DesktopUrlOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

DesktopUrlOpener& DesktopUrlOpener::instance() {
  static DesktopUrlOpener opener;
  return opener;
}

}  // namespace brelo
