#include <QSet>
#include <gtest/gtest.h>

#include "feature/devices/kx-7/runtime/button_feedback.h"
#include "feature/devices/kx-7/ui/main_page.h"
#include "feature/devices/kx519/ui/main_page.h"
#include "routes/ui/app_pages.h"
#include "feature/home_list/ui/my_home_page.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "routes/ui/device_route_shell.h"
#include "routes/ui/placeholder_page.h"
#include "support/test_support.h"

namespace brelo::test {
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

TEST_F(AppPagesTest, TheSwitchRoutesBuildTheSwitchPageInsideTheGuard) {
  int found = 0;
  for (const AppRoute& r : AppPages::pages()) {
    if (r.name != QLatin1String("/MainPageKX519") && r.name != QLatin1String("/MainPageKX765")) continue;
    std::unique_ptr<Page> page(r.build());
    EXPECT_TRUE(qobject_cast<DeviceRouteShell*>(page.get())) << r.name.toStdString();
    EXPECT_TRUE(qobject_cast<kx519::MainPage*>(innerPage(page.get()))) << r.name.toStdString();
    ++found;
  }
  EXPECT_EQ(found, 2);
}

TEST_F(AppPagesTest, PlaceholdersNameTheirPageAndRoute) {
  for (int i : {12, 17, 21, 52, 62}) {
    const AppRoute& r = AppPages::pages()[i];
    std::unique_ptr<Page> page(r.build());
    auto* placeholder = qobject_cast<PlaceholderPage*>(innerPage(page.get()));
    ASSERT_TRUE(placeholder) << r.name.toStdString();
    EXPECT_EQ(placeholder->route(), r.name);
    EXPECT_EQ(placeholder->pageClass(), r.pageClass);
    EXPECT_EQ(page->title(), r.pageClass);
  }
}

}  // namespace
}  // namespace brelo::test
