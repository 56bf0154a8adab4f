#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

#include "feature/devices/kx7/runtime/button_feedback.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "feature/devices/kx519/ui/main_page.h"
#include "feature/devices/kx204/ui/main_page.h"
#include "feature/devices/kx305/ui/main_page.h"
#include "feature/devices/kx371/ui/main_page.h"
#include "feature/devices/kx655/ui/main_page.h"
#include "feature/devices/kx734/ui/main_page.h"
#include "feature/devices/kx266/ui/main_page.h"
#include "feature/devices/kx270/ui/main_page.h"
#include "feature/devices/kx778/ui/main_page.h"
#include "feature/devices/kx799/ui/main_page.h"
#include "feature/devices/kx965/ui/main_page.h"
#include "feature/devices/remotes/vorrin4716/ui/main_page.h"
#include "feature/devices/remotes/vorrin857/ui/main_page.h"
#include "feature/devices/remotes/lg/ui/main_page.h"
#include "feature/devices/kx222/ui/main_page.h"
#include "feature/devices/kx332/ui/main_page.h"
#include "feature/devices/kx551/ui/main_page.h"
#include "feature/devices/kx579/ui/main_page.h"
#include "feature/devices/remotes/appletv/ui/main_page.h"
#include "feature/devices/kx990/ui/main_page.h"
#include "feature/devices/kx435/ui/main_page.h"
#include "feature/devices/kx503/ui/main_page.h"
#include "feature/devices/kx586/ui/main_page.h"
#include "feature/devices/kx702/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "feature/devices/remotes/samsung/ui/main_page.h"
#include "feature/devices/remotes/tcl/ui/main_page.h"
#include "feature/devices/remotes/dante/ui/main_page.h"
#include "feature/devices/kx709/ui/main_page.h"
#include "feature/tools/network_scanner/ui/network_scanner_page.h"
#include "feature/tools/ui/tools_hub_page.h"
#include "routes/ui/app_pages.h"
#include "feature/home_list/ui/my_home_page.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "routes/ui/device_route_shell.h"
#include "routes/ui/placeholder_page.h"
#include "support/test_support.h"

namespace brelo::test {
namespace app_pages_test {

namespace {

const char* const kExpectedRoutes[] = {
    "/", "/CategoryPage", "/ProductListPage", "/AddEditPage", "/AddEditPageNoIp", "/AddEditPageLayout",
    "/AddEditPageRemote", "/AddEditPageRemoteHub", "/AddEditPageRemoteDante", "/AddEditPageWebLink",
    "/WebConfigPage", "/AppSettingsPage", "/LayoutSettingsPage", "/LocalSyncPage", "/RawConfigPage",
    "/LoadRawConfigPage", "/tools", "/tools/av-bulk-provision", "/tools/network-scanner", "/MainPageKX519",
    "/MainPageKX765", "/MainPageKX551", "/MainPageKX579", "/MainPageKX709", "/MainPageKX435", "/MainPageKX222",
    "/MainPageKX332", "/MainPageKX702", "/MainPageKX325", "/MainPageKX254", "/MainPageKX209", "/MainPageKX990",
    "/MainPageKX939", "/MainPageKX436", "/MainPageKX305", "/MainPageKX503", "/MainPageKX799", "/MainPageKX586",
    "/MainPageKX275", "/MainPageKX575", "/MainPageKX965", "/MainPageKX655", "/MainPageKX778", "/MainPageKX266",
    "/MainPageKX627", "/MainPageKX574", "/MainPageKX371", "/MainPageKX734", "/MainPageKX270",
    "/MainPageinDevelopment", "/MainPageKX-7", "/MainPageWebShortcut", "/MainPageRemoteRoku",
    "/MainPageRemoteSamsung", "/MainPageRemoteLg", "/MainPageRemoteHub", "/MainPageRemoteTcl",
    "/MainPageRemoteGoogleTv", "/MainPageRemoteAppleTv", "/MainPageRemoteDante", "/MainPageKX204",
    "/MainPageRemoteVorrin4716", "/MainPageRemoteVorrin857",
};

// The page a route shows, inside its guard or gate.
Page* innerPage(Page* page) {
  if (auto* shell = qobject_cast<DeviceRouteShell*>(page)) return shell->child();
  if (auto* gate = qobject_cast<ToolsPlatformGate*>(page)) return gate->child();
  return page;
}

// What tells page classes apart: a placeholder names the page it stands for.
QString classOf(Page* page) {
  Page* inner = innerPage(page);
  if (auto* p = qobject_cast<PlaceholderPage*>(inner)) return p->pageClass();
  return QString::fromLatin1(inner->metaObject()->className());
}

class AppPagesTest : public ::testing::Test {
 protected:
  void TearDown() override { resetProcessWide(); }
  // Builds every route once.
  QList<QString> classes() {
    QList<QString> out;
    for (const AppRoute& r : AppPages::pages()) {
      std::unique_ptr<Page> page(r.build());
      out << classOf(page.get());
    }
    return out;
  }
  TempAppDirs m_dirs;
};

TEST_F(AppPagesTest, SixtyThreeRoutesInOrder) {
  const QList<AppRoute>& table = AppPages::pages();
  ASSERT_EQ(table.size(), 63);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(table[i].name, kExpectedRoutes[i]) << "entry " << i;
  EXPECT_EQ(&AppPages::pages(), &table) << "built once";
  EXPECT_EQ(AppPages::navigatorRoutes().size(), 63);
}

TEST_F(AppPagesTest, SharedRoutesBuildOnePageClassAndNoOthersDo) {
  const QList<QString> built = classes();
  const QList<QList<int>> shared = {{19, 20}, {28, 29}, {30, 31, 32}, {43, 44}, {45, 46}, {56, 57}};
  for (const QList<int>& group : shared)
    for (int i : group) {
      EXPECT_EQ(built[i], built[group[0]]) << AppPages::pages()[i].name.toStdString();
      EXPECT_EQ(AppPages::pages()[i].pageClass, AppPages::pages()[group[0]].pageClass);
    }
  // 63 routes, 7 of them sharing an earlier route's page, and the seven add
  // and edit routes (3 to 9) building one page class between them.
  for (int i = 3; i <= 9; ++i) EXPECT_EQ(built[i], "brelo::AddEditPage") << AppPages::pages()[i].name.toStdString();
  EXPECT_EQ(QSet<QString>(built.begin(), built.end()).size(), 50);
  EXPECT_EQ(built[49], "brelo::inDevelopment::MainPage");
  EXPECT_EQ(built[51], "brelo::web_shortcut::MainPage");
}

TEST_F(AppPagesTest, EveryDeviceRouteIsGuardedAndNoOther) {
  const QList<AppRoute>& table = AppPages::pages();
  for (int i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name.toStdString());
    std::unique_ptr<Page> page(table[i].build());
    const bool device = i >= 19;
    EXPECT_EQ(qobject_cast<DeviceRouteShell*>(page.get()) != nullptr, device);
    EXPECT_EQ(table[i].guarded, device);
    EXPECT_EQ(table[i].name.startsWith("/MainPage"), device);
    const bool tool = i >= 16 && i <= 18;
    EXPECT_EQ(qobject_cast<ToolsPlatformGate*>(page.get()) != nullptr, tool);
    EXPECT_EQ(table[i].toolsGate, tool);
    auto* shell = qobject_cast<DeviceRouteShell*>(page.get());
    EXPECT_EQ(shell && shell->hasPopCallback(), i == 50);
    EXPECT_EQ(table[i].popCallback, i == 50);
  }
}

TEST_F(AppPagesTest, NewKeyRoutesAreMarkedAndEveryBuildIsANewPage) {
  const QSet<int> newKey = {19, 20, 25, 26, 27, 28, 29, 30, 31, 32, 41};
  const QList<AppRoute>& table = AppPages::pages();
  for (int i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].newKey, newKey.contains(i)) << table[i].name.toStdString();
    std::unique_ptr<Page> a(table[i].build());
    std::unique_ptr<Page> b(table[i].build());
    EXPECT_NE(a.get(), b.get());
  }
}

TEST_F(AppPagesTest, HomeAndCatalogueRoutesBuildTheirPages) {
  const QList<AppRoute>& table = AppPages::pages();
  std::unique_ptr<Page> home(table[0].build());
  std::unique_ptr<Page> categories(table[1].build());
  std::unique_ptr<Page> models(table[2].build());
  EXPECT_TRUE(qobject_cast<MyHomePage*>(home.get()));
  EXPECT_TRUE(qobject_cast<CategoryPage*>(categories.get()));
  EXPECT_TRUE(qobject_cast<ProductListPage*>(models.get()));
}

TEST_F(AppPagesTest, TheControlPanelRouteBuildsItsDevicePageInsideTheGuard) {
  for (const AppRoute& r : AppPages::pages()) {
    if (r.name != QLatin1String("/MainPageKX-7")) continue;
    std::unique_ptr<Page> page(r.build());
    EXPECT_TRUE(qobject_cast<DeviceRouteShell*>(page.get()));
    EXPECT_TRUE(qobject_cast<kx7::MainPage*>(innerPage(page.get())));
    return;
  }
  ADD_FAILURE() << "no /MainPageKX-7 route";
}

TEST_F(AppPagesTest, FamilyRoutesBuildTheirMainPageInsideTheGuard) {
  struct FamilyRoute {
    const char* route;
    bool (*isMainPage)(QWidget*);
  };
  const FamilyRoute cases[] = {
      {"/MainPageKX519", [](QWidget* w) { return qobject_cast<kx519::MainPage*>(w) != nullptr; }},
      {"/MainPageKX765", [](QWidget* w) { return qobject_cast<kx519::MainPage*>(w) != nullptr; }},
      {"/MainPageKX325", [](QWidget* w) { return qobject_cast<kx325::MainPage*>(w) != nullptr; }},
      {"/MainPageKX254", [](QWidget* w) { return qobject_cast<kx325::MainPage*>(w) != nullptr; }},
      {"/MainPageKX709", [](QWidget* w) { return qobject_cast<kx709::MainPage*>(w) != nullptr; }},
      {"/MainPageKX655", [](QWidget* w) { return qobject_cast<kx655::MainPage*>(w) != nullptr; }},
      {"/MainPageKX734", [](QWidget* w) { return qobject_cast<kx734::MainPage*>(w) != nullptr; }},
      {"/MainPageKX266", [](QWidget* w) { return qobject_cast<kx266::MainPage*>(w) != nullptr; }},
      {"/MainPageKX627", [](QWidget* w) { return qobject_cast<kx266::MainPage*>(w) != nullptr; }},
      {"/MainPageKX270", [](QWidget* w) { return qobject_cast<kx270::MainPage*>(w) != nullptr; }},
      {"/MainPageKX305", [](QWidget* w) { return qobject_cast<kx305::MainPage*>(w) != nullptr; }},
      {"/MainPageKX204", [](QWidget* w) { return qobject_cast<kx204::MainPage*>(w) != nullptr; }},
      {"/MainPageKX965", [](QWidget* w) { return qobject_cast<kx965::MainPage*>(w) != nullptr; }},
      {"/MainPageKX574", [](QWidget* w) { return qobject_cast<kx371::MainPage*>(w) != nullptr; }},
      {"/MainPageKX371", [](QWidget* w) { return qobject_cast<kx371::MainPage*>(w) != nullptr; }},
      {"/MainPageKX778", [](QWidget* w) { return qobject_cast<kx778::MainPage*>(w) != nullptr; }},
      {"/MainPageKX799", [](QWidget* w) { return qobject_cast<kx799::MainPage*>(w) != nullptr; }},
      {"/MainPageKX222", [](QWidget* w) { return qobject_cast<kx222::MainPage*>(w) != nullptr; }},
      {"/MainPageKX332", [](QWidget* w) { return qobject_cast<kx332::MainPage*>(w) != nullptr; }},
      {"/MainPageKX551", [](QWidget* w) { return qobject_cast<kx551::MainPage*>(w) != nullptr; }},
      {"/MainPageKX579", [](QWidget* w) { return qobject_cast<kx579::MainPage*>(w) != nullptr; }},
      {"/MainPageKX209", [](QWidget* w) { return qobject_cast<kx990::MainPage*>(w) != nullptr; }},
      {"/MainPageKX990", [](QWidget* w) { return qobject_cast<kx990::MainPage*>(w) != nullptr; }},
      {"/MainPageKX939", [](QWidget* w) { return qobject_cast<kx990::MainPage*>(w) != nullptr; }},
      {"/MainPageKX586", [](QWidget* w) { return qobject_cast<kx586::MainPage*>(w) != nullptr; }},
      {"/MainPageKX503", [](QWidget* w) { return qobject_cast<kx503::MainPage*>(w) != nullptr; }},
      {"/MainPageKX435", [](QWidget* w) { return qobject_cast<kx435::MainPage*>(w) != nullptr; }},
      {"/MainPageKX702", [](QWidget* w) { return qobject_cast<kx702::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteRoku", [](QWidget* w) { return qobject_cast<remotes::roku::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteSamsung", [](QWidget* w) { return qobject_cast<remotes::samsung::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteLg", [](QWidget* w) { return qobject_cast<remotes::lg::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteTcl", [](QWidget* w) { return qobject_cast<remotes::tcl::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteGoogleTv", [](QWidget* w) { return qobject_cast<remotes::tcl::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteAppleTv", [](QWidget* w) { return qobject_cast<remotes::appletv::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteDante", [](QWidget* w) { return qobject_cast<remotes::dante::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteVorrin4716",
       [](QWidget* w) { return qobject_cast<remotes::vorrin4716::MainPage*>(w) != nullptr; }},
      {"/MainPageRemoteVorrin857",
       [](QWidget* w) { return qobject_cast<remotes::vorrin857::MainPage*>(w) != nullptr; }},
  };
  for (const FamilyRoute& c : cases) {
    const AppRoute* found = nullptr;
    for (const AppRoute& r : AppPages::pages())
      if (r.name == QLatin1String(c.route)) found = &r;
    ASSERT_TRUE(found) << c.route;
    std::unique_ptr<Page> page(found->build());
    EXPECT_TRUE(qobject_cast<DeviceRouteShell*>(page.get())) << c.route;
    EXPECT_TRUE(c.isMainPage(innerPage(page.get()))) << c.route;
  }
}

TEST_F(AppPagesTest, ToolRoutesBuildTheirPagesInsideTheGate) {
  struct ToolRoute {
    const char* route;
    bool (*isPage)(QWidget*);
  };
  const ToolRoute cases[] = {
      {"/tools", [](QWidget* w) { return qobject_cast<tools::ToolsHubPage*>(w) != nullptr; }},
      {"/tools/network-scanner",
       [](QWidget* w) { return qobject_cast<network_scanner::NetworkScannerPage*>(w) != nullptr; }},
  };
  for (const ToolRoute& c : cases) {
    const AppRoute* found = nullptr;
    for (const AppRoute& r : AppPages::pages())
      if (r.name == QLatin1String(c.route)) found = &r;
    ASSERT_TRUE(found) << c.route;
    std::unique_ptr<Page> page(found->build());
    EXPECT_TRUE(qobject_cast<ToolsPlatformGate*>(page.get())) << c.route;
    EXPECT_TRUE(c.isPage(innerPage(page.get()))) << c.route;
  }
}

TEST_F(AppPagesTest, PlaceholdersSayInPlainWordsWhatTheirPageWillHold) {
  // Every route whose page has not landed yet shows a placeholder: the
  // product or tool by name and what its page will hold, never the page
  // class or the route.
  int placeholders = 0;
  for (const AppRoute& r : AppPages::pages()) {
    SCOPED_TRACE(r.name.toStdString());
    std::unique_ptr<Page> page(r.build());
    auto* placeholder = qobject_cast<PlaceholderPage*>(innerPage(page.get()));
    if (!placeholder) continue;
    ++placeholders;
    EXPECT_EQ(placeholder->route(), r.name);
    EXPECT_EQ(placeholder->pageClass(), r.pageClass);
    EXPECT_FALSE(placeholder->holds().isEmpty());
    EXPECT_FALSE(page->title().isEmpty());
    EXPECT_NE(page->title(), r.pageClass);
    for (QLabel* label : placeholder->findChildren<QLabel*>()) {
      const QString text = label->text();
      EXPECT_FALSE(text.contains(r.name)) << text.toStdString();
      EXPECT_FALSE(text.contains(r.pageClass)) << text.toStdString();
      for (const char* word : {"Route", "MainPage", "Page", "::"})
        EXPECT_FALSE(text.contains(QLatin1String(word))) << text.toStdString();
    }
  }
  EXPECT_GT(placeholders, 0) << "no placeholder left: drop this test";
}

TEST_F(AppPagesTest, ThePlaceholdersOfTheToolsNameTheToolsAndAModelPageNamesTheOpenedModel) {
  const struct {
    const char* route;
    const char* title;
    const char* holds;
  } cases[] = {
      {"/tools", "Tools", "AV Bulk Provisioning"},
      {"/tools/network-scanner", "Network IP Scanner", "Find devices on your subnet and import them into the device list"},
      {"/MainPageKX436", "KX-436 AV-over-IP controller", "live previews"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    PlaceholderPage page(QStringLiteral("SomePage"), QLatin1String(c.route));
    EXPECT_EQ(page.title(), QLatin1String(c.title));
    EXPECT_TRUE(page.holds().contains(QLatin1String(c.holds))) << page.holds().toStdString();
  }
  // One page serves the KX-266 and the KX-627: the record says which.
  PlaceholderPage shared(QStringLiteral("KX-266/KX-627 main page"), QStringLiteral("/MainPageKX266"));
  RouteArgs args;
  DeviceItem item;
  item.kxId = QStringLiteral("627");
  item.displayName = QStringLiteral("switch fabric");
  args.deviceItem = item;
  shared.start(args);
  EXPECT_EQ(shared.title(), QStringLiteral("KX-627 switch fabric"));
}

}  // namespace
}  // namespace app_pages_test
}  // namespace brelo::test
