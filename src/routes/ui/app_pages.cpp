#include "routes/ui/app_pages.h"

#include "feature/add_edit/ui/add_edit_page.h"
#include "feature/app_settings/ui/local_sync_page.h"
#include "feature/home_list/home_page_controller.h"
#include "common/controller_registry.h"
#include "feature/devices/in_development/ui/main_page.h"
#include "feature/home_list/ui/my_home_page.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "feature/web_config/ui/web_config_page.h"
#include "feature/app_settings/raw_config/ui/load_raw_config_page.h"
#include "feature/app_settings/raw_config/ui/raw_config_page.h"
#include "common/controller_registry.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/devices/kx7/runtime/button_feedback.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/devices/kx204/device.h"
#include "feature/devices/kx204/ui/main_page.h"
#include "feature/devices/remotes/vorrin4716/ui/main_page.h"
#include "feature/devices/remotes/vorrin857/ui/main_page.h"
#include "feature/devices/remotes/hub/device.h"
#include "feature/devices/remotes/hub/ui/main_page.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/ui/main_page.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx371/ui/main_page.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "feature/devices/kx519/ui/main_page.h"
#include "feature/devices/remotes/dante/ui/main_page.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/ui/main_page.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/ui/main_page.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx266/ui/main_page.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/ui/main_page.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/ui/main_page.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx799/ui/main_page.h"
#include "feature/devices/kx965/constants.h"
#include "feature/devices/kx965/ui/main_page.h"
#include "feature/devices/kx222/constants.h"
#include "feature/devices/kx222/ui/main_page.h"
#include "feature/devices/kx332/constants.h"
#include "feature/devices/kx332/ui/main_page.h"
#include "feature/devices/kx551/constants.h"
#include "feature/devices/kx551/ui/main_page.h"
#include "feature/devices/kx579/constants.h"
#include "feature/devices/kx579/ui/main_page.h"
#include "feature/devices/kx586/ui/main_page.h"
#include "feature/devices/kx503/ui/main_page.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx435/ui/main_page.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx702/device.h"
#include "feature/devices/kx702/ui/main_page.h"
#include "feature/devices/kx990/constants.h"
#include "feature/devices/kx990/ui/main_page.h"
#include "feature/devices/kx709/ui/main_page.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/lg/ui/main_page.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/appletv/ui/main_page.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/samsung/ui/main_page.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/tcl/ui/main_page.h"
#include "feature/devices/web_shortcut/ui/main_page.h"
#include "feature/tools/av_bulk_provision/ui/av_bulk_provision_wizard_page.h"
#include "feature/tools/network_scanner/navigation/scanner_navigation.h"
#include "feature/tools/network_scanner/ui/network_scanner_page.h"
#include "feature/tools/ui/tools_hub_page.h"
#include "routes/ui/device_route_shell.h"
#include "routes/ui/placeholder_page.h"
#include "ui_pages/app_settings/app_settings_page.h"
#include "ui_pages/app_settings/layout_settings_page.h"

namespace brelo {

namespace {

enum class RouteKind { plain, tool, device };

struct RouteSpec {
  const char* name;
  const char* pageClass;
  RouteKind kind;
  bool newKey;
};

std::optional<AddEditKind> addEditKindForRoute(const QString& route) {
  static const QHash<QString, AddEditKind> kinds = {
      {QStringLiteral("/AddEditPage"), AddEditKind::address},
      {QStringLiteral("/AddEditPageNoIp"), AddEditKind::noIp},
      {QStringLiteral("/AddEditPageLayout"), AddEditKind::layout},
      {QStringLiteral("/AddEditPageRemote"), AddEditKind::remote},
      {QStringLiteral("/AddEditPageRemoteHub"), AddEditKind::hub},
      {QStringLiteral("/AddEditPageRemoteDante"), AddEditKind::dante},
      {QStringLiteral("/AddEditPageWebLink"), AddEditKind::webLink},
  };
  auto it = kinds.find(route);
  if (it == kinds.end()) return std::nullopt;
  return it.value();
}

// A received sync reloads the home list when it is open.
LocalSyncEnvironment localSyncEnvironment() {
  LocalSyncEnvironment env = LocalSyncEnvironment::standard();
  env.reloadHomeList = []() -> QCoro::Task<void> {
    if (HomePageController* home = ControllerRegistry::find<HomePageController>()) co_await home->init();
  };
  return env;
}

// The pages built by this table itself; every other route shows a placeholder
// that names its page until that page lands.
Page* buildPage(const QString& pageClass, const QString& route) {
  if (route == QLatin1String("/")) return new MyHomePage();
  if (route == QLatin1String("/CategoryPage")) return new CategoryPage();
  if (route == QLatin1String("/LocalSyncPage")) return new LocalSyncPage(localSyncEnvironment());
  if (route == QLatin1String("/ProductListPage")) return new ProductListPage();
  if (route == QLatin1String("/WebConfigPage")) return new web_config::WebConfigPage();
  if (route == QLatin1String("/RawConfigPage")) return new raw_config::RawConfigPage();
  if (route == QLatin1String("/LoadRawConfigPage"))
    return new raw_config::LoadRawConfigPage([]() -> QCoro::Task<void> {
      if (HomePageController* home = ControllerRegistry::find<HomePageController>()) co_await home->init();
    });
  if (std::optional<AddEditKind> kind = addEditKindForRoute(route)) return new AddEditPage(*kind);
  if (route == QLatin1String("/AppSettingsPage")) return new AppSettingsPage();
  if (route == QLatin1String("/LayoutSettingsPage")) return new LayoutSettingsPage();
  if (route == QLatin1String(inDevelopment::kMainRoute)) return new inDevelopment::MainPage();
  if (route == QLatin1String(web_shortcut::kMainRoute)) return new web_shortcut::MainPage();
  if (route == QLatin1String(kx7::kMainRoutes[0])) return new kx7::MainPage();
  if (route == QLatin1String(kx519::kMainRoutes[0])) return new kx519::MainPage();
  if (route == QLatin1String(kx519::kMainRoutes[1])) return new kx519::MainPage();
  if (route == QLatin1String(kx709::kMainRoutes[0])) return new kx709::MainPage();
  if (route == QLatin1String(kx655::kMainRoutes[0])) return new kx655::MainPage();
  if (route == QLatin1String(kx734::kMainRoutes[0])) return new kx734::MainPage();
  for (const char* kx266Route : kx266::kMainRoutes)
    if (route == QLatin1String(kx266Route)) return new kx266::MainPage();
  if (route == QLatin1String(kx270::kMainRoutes[0])) return new kx270::MainPage();
  if (route == QLatin1String(kx305::kMainRoutes[0])) return new kx305::MainPage();
  if (route == QLatin1String(kx204::kMainRoutes[0])) return new kx204::MainPage();
  if (route == QLatin1String(kx965::kMainRoutes[0])) return new kx965::MainPage();
  for (const char* kx371Route : kx371::kMainRoutes)
    if (route == QLatin1String(kx371Route)) return new kx371::MainPage();
  if (route == QLatin1String(kx778::kMainRoutes[0])) return new kx778::MainPage();
  if (route == QLatin1String(kx799::kMainRoutes[0])) return new kx799::MainPage();
  if (route == QLatin1String(remotes::roku::kMainRoutes[0])) return new remotes::roku::MainPage();
  if (route == QLatin1String(remotes::samsung::kMainRoutes[0])) return new remotes::samsung::MainPage();
  if (route == QLatin1String(remotes::lg::kMainRoutes[0])) return new remotes::lg::MainPage();
  for (const char* tclRoute : remotes::tcl::kMainRoutes)
    if (route == QLatin1String(tclRoute)) return new remotes::tcl::MainPage();
  if (route == QLatin1String(remotes::appletv::kMainRoutes[0])) return new remotes::appletv::MainPage();
  if (route == QLatin1String(remotes::dante::kMainRoutes[0])) return new remotes::dante::MainPage();
  if (route == QLatin1String(remotes::vorrin4716::kMainRoutes[0])) return new remotes::vorrin4716::MainPage();
  if (route == QLatin1String(remotes::vorrin857::kMainRoutes[0])) return new remotes::vorrin857::MainPage();
  if (route == QLatin1String(kx222::kMainRoutes[0])) return new kx222::MainPage();
  if (route == QLatin1String(kx332::kMainRoutes[0])) return new kx332::MainPage();
  if (route == QLatin1String(kx551::kMainRoutes[0])) return new kx551::MainPage();
  if (route == QLatin1String(kx579::kMainRoutes[0])) return new kx579::MainPage();
  if (route == QLatin1String(kx586::kMainRoutes[0])) return new kx586::MainPage();
  if (route == QLatin1String(kx503::kMainRoutes[0])) return new kx503::MainPage();
  if (route == QLatin1String(kx435::kMainRoutes[0])) return new kx435::MainPage();
  if (route == QLatin1String(kx702::kMainRoutes[0])) return new kx702::MainPage();
  if (route == QLatin1String(remotes::hub::kMainRoutes[0])) return new remotes::hub::MainPage();
  for (const char* kx990Route : kx990::kMainRoutes)
    if (route == QLatin1String(kx990Route)) return new kx990::MainPage();
  for (const char* kx325Route : kx325::kMainRoutes)
    if (route == QLatin1String(kx325Route)) return new kx325::MainPage();
  if (route == QLatin1String("/tools")) return new tools::ToolsHubPage();
  if (route == QLatin1String(network_scanner::kNetworkScannerRoute)) return new network_scanner::NetworkScannerPage();
  if (route == QLatin1String(network_scanner::kAvBulkProvisionRoute)) return new avbp::AvBulkProvisionWizardPage();
  return new PlaceholderPage(pageClass, route);
}

const RouteSpec kRouteSpecs[] = {
    {"/", "MyHomePage", RouteKind::plain, false},
    {"/CategoryPage", "CategoryPage", RouteKind::plain, false},
    {"/ProductListPage", "ProductListPage", RouteKind::plain, false},
    {"/AddEditPage", "AddEditPage", RouteKind::plain, false},
    {"/AddEditPageNoIp", "AddEditPageNoIp", RouteKind::plain, false},
    {"/AddEditPageLayout", "AddEditPageLayout", RouteKind::plain, false},
    {"/AddEditPageRemote", "AddEditPageRemote", RouteKind::plain, false},
    {"/AddEditPageRemoteHub", "AddEditPageRemoteHub", RouteKind::plain, false},
    {"/AddEditPageRemoteDante", "AddEditPageRemoteDante", RouteKind::plain, false},
    {"/AddEditPageWebLink", "AddEditPageWebLink", RouteKind::plain, false},
    {"/WebConfigPage", "WebConfigPage", RouteKind::plain, false},
    {"/AppSettingsPage", "AppSettingsPage", RouteKind::plain, false},
    {"/LayoutSettingsPage", "LayoutSettingsPage", RouteKind::plain, false},
    {"/LocalSyncPage", "LocalSyncPage", RouteKind::plain, false},
    {"/RawConfigPage", "RawConfigPage", RouteKind::plain, false},
    {"/LoadRawConfigPage", "LoadRawConfigPage", RouteKind::plain, false},
    {"/tools", "ToolsHubPage", RouteKind::tool, false},
    {"/tools/av-bulk-provision", "AvBulkProvisionWizardPage", RouteKind::tool, false},
    {"/tools/network-scanner", "NetworkScannerPage", RouteKind::tool, false},
    {"/MainPageKX519", "KX-519/KX-765 main page", RouteKind::device, true},
    {"/MainPageKX765", "KX-519/KX-765 main page", RouteKind::device, true},
    {"/MainPageKX551", "KX-551 main page", RouteKind::device, false},
    {"/MainPageKX579", "KX-579 main page", RouteKind::device, false},
    {"/MainPageKX709", "KX-709/KX-834 main page", RouteKind::device, false},
    {"/MainPageKX435", "KX-435 main page", RouteKind::device, false},
    {"/MainPageKX222", "KX-222 main page", RouteKind::device, true},
    {"/MainPageKX332", "KX-332 main page", RouteKind::device, true},
    {"/MainPageKX702", "KX-702 main page", RouteKind::device, true},
    {"/MainPageKX325", "KX-325/KX-254 main page", RouteKind::device, true},
    {"/MainPageKX254", "KX-325/KX-254 main page", RouteKind::device, true},
    {"/MainPageKX209", "KX-209/KX-990/KX-939 main page", RouteKind::device, true},
    {"/MainPageKX990", "KX-209/KX-990/KX-939 main page", RouteKind::device, true},
    {"/MainPageKX939", "KX-209/KX-990/KX-939 main page", RouteKind::device, true},
    {"/MainPageKX436", "KX-436 main page", RouteKind::device, false},
    {"/MainPageKX305", "KX-305 main page", RouteKind::device, false},
    {"/MainPageKX503", "KX-503 main page", RouteKind::device, false},
    {"/MainPageKX799", "KX-799 main page", RouteKind::device, false},
    {"/MainPageKX586", "KX-586 main page", RouteKind::device, false},
    {"/MainPageKX275", "KX-275 main page", RouteKind::device, false},
    {"/MainPageKX575", "KX-575 main page", RouteKind::device, false},
    {"/MainPageKX965", "KX-965 main page", RouteKind::device, false},
    {"/MainPageKX655", "KX-655 main page", RouteKind::device, true},
    {"/MainPageKX778", "KX-778 main page", RouteKind::device, false},
    {"/MainPageKX266", "KX-266/KX-627 main page", RouteKind::device, false},
    {"/MainPageKX627", "KX-266/KX-627 main page", RouteKind::device, false},
    {"/MainPageKX574", "KX-574/KX-371 main page", RouteKind::device, false},
    {"/MainPageKX371", "KX-574/KX-371 main page", RouteKind::device, false},
    {"/MainPageKX734", "KX-734 main page", RouteKind::device, false},
    {"/MainPageKX270", "KX-270 main page", RouteKind::device, false},
    {"/MainPageinDevelopment", "inDevelopment::MainPage", RouteKind::device, false},
    {"/MainPageKX-7", "kx7::MainPage", RouteKind::device, false},
    {"/MainPageWebShortcut", "web_shortcut::MainPage", RouteKind::device, false},
    {"/MainPageRemoteRoku", "Roku remote page", RouteKind::device, false},
    {"/MainPageRemoteSamsung", "Samsung remote page", RouteKind::device, false},
    {"/MainPageRemoteLg", "LG remote page", RouteKind::device, false},
    {"/MainPageRemoteHub", "Remote hub page", RouteKind::device, false},
    {"/MainPageRemoteTcl", "TCL/Google TV remote page", RouteKind::device, false},
    {"/MainPageRemoteGoogleTv", "TCL/Google TV remote page", RouteKind::device, false},
    {"/MainPageRemoteAppleTv", "Apple TV remote page", RouteKind::device, false},
    {"/MainPageRemoteDante", "Dante controller page", RouteKind::device, false},
    {"/MainPageKX204", "Decoder scene hub page", RouteKind::device, false},
    {"/MainPageRemoteVorrin4716", "Vorrin-4716 decoder page", RouteKind::device, false},
    {"/MainPageRemoteVorrin857", "Vorrin-857 decoder page", RouteKind::device, false},
};

// Leaving the control panel must not leave a button's response bubble over the next page.
constexpr const char* kControlPanelRoute = "/MainPageKX-7";

QList<AppRoute> buildTable() {
  QList<AppRoute> table;
  for (const RouteSpec& spec : kRouteSpecs) {
    AppRoute r;
    r.name = QString::fromLatin1(spec.name);
    r.pageClass = QString::fromLatin1(spec.pageClass);
    r.newKey = spec.newKey;
    r.guarded = spec.kind == RouteKind::device;
    r.toolsGate = spec.kind == RouteKind::tool;
    r.popCallback = r.name == QLatin1String(kControlPanelRoute);
    const QString name = r.name;
    const QString pageClass = r.pageClass;
    switch (spec.kind) {
      case RouteKind::plain:
        r.build = [name, pageClass] { return buildPage(pageClass, name); };
        break;
      case RouteKind::tool:
        r.build = [name, pageClass] { return static_cast<Page*>(new ToolsPlatformGate(buildPage(pageClass, name))); };
        break;
      case RouteKind::device:
        if (r.popCallback) {
          r.build = [name, pageClass] {
            return static_cast<Page*>(new DeviceRouteShell(buildPage(pageClass, name), [](bool left, const RouteResult&) {
              if (left) ButtonFeedback::dismissAll();
            }));
          };
        } else {
          r.build = [name, pageClass] { return static_cast<Page*>(new DeviceRouteShell(buildPage(pageClass, name))); };
        }
        break;
    }
    table.push_back(std::move(r));
  }
  return table;
}

}  // namespace

const QList<AppRoute>& AppPages::pages() {
  static const QList<AppRoute> table = buildTable();
  return table;
}

Page* AppPages::buildEmbeddedPage(const QString& route) {
  const QString name = normalizedRouteName(route);
  for (const AppRoute& r : pages())
    if (r.name == name) return buildPage(r.pageClass, r.name);
  return nullptr;
}

QList<NavigatorRoute> AppPages::navigatorRoutes() {
  QList<NavigatorRoute> routes;
  for (const AppRoute& r : pages()) routes.push_back({r.name, r.build});
  return routes;
}

}  // namespace brelo
