// The window, its navigator and the shell's own pages and dialogs.
#include <QLineEdit>
#include <QPushButton>

#include "app/main_window.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "gallery/gallery.h"
#include "routes/ui/app_pages.h"
#include "routes/ui/device_exit_dialog.h"
#include "feature/home_list/ui/my_home_page.h"
#include "support/test_support.h"
#include "widgets/shell/navigator_support.h"

namespace brelo::test::gallery {
namespace gallery_shell {

namespace {

// The store open, with a few devices of several kinds.
void shellSampleStore() {
  run(DeviceData::initDatabase());
  run(ProductData::getAllProduct());
  if (!DeviceData::allDevices().isEmpty()) return;
  QList<DeviceItem> batch;
  int order = 0;
  for (const char* kx : {"519", "-2", "-10", "-3"}) {
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != kx) continue;
      DeviceItem d;
      d.modelid = p.id;
      d.kxId = p.kxId;
      d.displayName = p.displayName;
      d.tag = QStringLiteral("%1 %2").arg(p.displayName).arg(order + 1);
      d.ipaddr = QStringLiteral("127.0.0.%1").arg(order + 2);
      d.listorder = order++;
      batch << d;
      break;
    }
  }
  run(DeviceData::insertDevices(batch));
}

// Accepts every open, so the web-link sample shows no failure bar.
class GalleryOpener : public UrlOpener {
 public:
  bool openUrl(const QUrl&) override { return true; }
};
GalleryOpener g_galleryOpener;

// A navigator over a home placeholder with `route` pushed on it.
Navigator* shellNavigatorWith(const QString& route, RouteArgs args) {
  auto* nav = new Navigator;
  nav->setRoutes(AppPages::navigatorRoutes());
  startPush(*nav, "/");
  startPush(*nav, route, std::move(args));
  return nav;
}

Registrar shellWindowSample({"shell_window_home", QSize(900, 640),
                             [] {
                               shellSampleStore();
                               auto* window = new MainWindow();
                               window->openHome();
                               return static_cast<QWidget*>(window);
                             },
                             [](QWidget* w) {
                               auto* page = qobject_cast<MyHomePage*>(
                                   static_cast<MainWindow*>(w)->navigator()->currentPage());
                               return page && page->controller()->initialLoadDone;
                             }});

Registrar shellStartingSample({"shell_window_starting", QSize(900, 640),
                               [] { return static_cast<QWidget*>(new MainWindow()); }, {}});

Registrar shellPlaceholderSample({"shell_placeholder_page", QSize(640, 420),
                                  [] { return static_cast<QWidget*>(shellNavigatorWith("/RawConfigPage", {})); },
                                  {}});

Registrar shellExitDialogSample({"shell_exit_dialog_error", QSize(420, 0),
                                 [] {
                                   shellSampleStore();
                                   run(AppData::set("settings_lock_enabled", "true"));
                                   run(AppData::set("settings_lock_password", "2468"));
                                   run(SettingsLock::load());
                                   auto* dialog = new DeviceExitDialog;
                                   dialog->passwordField()->setText("1357");
                                   dialog->unlockButton()->click();
                                   return static_cast<QWidget*>(dialog);
                                 },
                                 [](QWidget* w) {
                                   return !static_cast<DeviceExitDialog*>(w)->errorShown().isEmpty();
                                 }});

Registrar shellInDevelopmentSample({"shell_in_development_page", QSize(640, 420),
                                    [] {
                                      DeviceItem d;
                                      d.kxId = "10000";
                                      d.tag = QStringLiteral("Prototype rack");
                                      d.ipaddr = QStringLiteral("999.999.999.999");
                                      RouteArgs args;
                                      args.deviceItem = d;
                                      return static_cast<QWidget*>(shellNavigatorWith("/MainPageinDevelopment", args));
                                    },
                                    {}});

Registrar shellWebLinkSample({"shell_web_link_page", QSize(640, 480),
                              [] {
                                WebLinkLauncher::setOpener(&g_galleryOpener);
                                DeviceItem d;
                                d.kxId = "-3";
                                d.tag = QStringLiteral("Projector setup");
                                d.ipaddr = QStringLiteral("000.000.000.000");
                                d.data = WebLinkData::encodeData(QStringLiteral("projector.test/setup"));
                                RouteArgs args;
                                args.deviceItem = d;
                                return static_cast<QWidget*>(shellNavigatorWith("/MainPageWebShortcut", args));
                              },
                              {}});

// A shortcut without an address: "No URL configured" and the open button off.
Registrar shellWebLinkNoUrlSample({"shell_web_link_page_no_url", QSize(640, 480),
                                   [] {
                                     WebLinkLauncher::setOpener(&g_galleryOpener);
                                     DeviceItem d;
                                     d.kxId = "-3";
                                     d.tag = QStringLiteral("Projector setup");
                                     d.ipaddr = QStringLiteral("000.000.000.000");
                                     RouteArgs args;
                                     args.deviceItem = d;
                                     return static_cast<QWidget*>(shellNavigatorWith("/MainPageWebShortcut", args));
                                   },
                                   {}});

}  // namespace
}  // namespace gallery_shell
}  // namespace brelo::test::gallery
