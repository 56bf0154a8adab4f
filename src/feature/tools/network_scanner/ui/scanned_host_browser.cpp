#include "feature/tools/network_scanner/ui/scanned_host_browser.h"

#include <QDesktopServices>
#include <QPointer>

#include "common/device_driver.h"
#include "feature/tools/network_scanner/domain/scanned_host_web_urls.h"

namespace brelo::network_scanner {

namespace {
ScannedHostBrowser::Launcher& launcher() {
  static ScannedHostBrowser::Launcher current = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return current;
}
}  // namespace

void ScannedHostBrowser::setLauncher(Launcher value) { launcher() = std::move(value); }

void ScannedHostBrowser::resetLauncher() {
  launcher() = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void ScannedHostBrowser::open(PageContext* context, const QUrl& address) { launch(context, address); }

void ScannedHostBrowser::openPrimary(PageContext* context, const ScannedHost& host) {
  if (const auto primary = ScannedHostWebUrls::primaryFor(host)) launch(context, *primary);
}

void ScannedHostBrowser::launch(PageContext* context, const QUrl& address) {
  const QPointer<PageContext> guard(context);
  const bool opened = launcher() && launcher()(address);
  if (!opened && isMounted(guard))
    guard->showMessage(QString::fromLatin1(browser_text::kCouldNotOpen) + address.toString());
}

}  // namespace brelo::network_scanner
