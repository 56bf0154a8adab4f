#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "widgets/device_tile/product_list_tile.h"
#include "feature/demo/ui/demo_home_page.h"
#include "feature/product_list/catalogue_fixture.h"
#include "support/fake_app_shell.h"

namespace brelo::test {
namespace demo_home_page_test {

namespace {

class DemoHomePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.categories({"C"});
    assets.products({{"1", "30", "KX-30", "C"}, {"2", "8", "KX-8", "C"}});
    assets.write("source/json/deviceList.json",
                 R"([{"id":0,"tag":"a","ipaddr":"999.999.999.999","modelid":1,"kxId":"30"},
                     {"id":1,"tag":"b","ipaddr":"999.999.999.999","modelid":9,"kxId":"404"},
                     {"id":2,"tag":"c","ipaddr":"999.999.999.999","modelid":2,"kxId":"8"}])");
  }
  CatalogueAssets assets;
  FakeAppShell shell;
};

TEST_F(DemoHomePageTest, ListsOneKeyedTilePerRecordAndLeavesUnknownModelsEmpty) {
  DemoHomePage page;
  EXPECT_EQ(page.title(), "Demo Devices");
  page.resize(800, 600);
  page.show();
  page.start({});
  ASSERT_TRUE(waitUntil([&] { return page.tiles().size() == 3 && page.tiles()[1]->width() > 300; }));
  // Model-id order: 8, 30, then 404 (no catalogue product).
  const QStringList keys{"demo_device_0", "demo_device_1", "demo_device_2"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page.tiles()[i]->objectName(), keys[i]);
    EXPECT_EQ(page.tiles()[i]->height(), 82);
  }
  EXPECT_EQ(page.tiles()[0]->device().kxId, "8");
  EXPECT_FALSE(page.tiles()[2]->view().visible);
  EXPECT_TRUE(page.tiles()[0]->view().visible);
  EXPECT_EQ(page.tiles()[0]->view().buttonTooltip, "Details");
  EXPECT_FALSE(page.tiles()[0]->view().online) << "no indicator in the demo list";
  // Tapping the empty slot opens nothing; a tile opens its device.
  QTest::mouseClick(page.tiles()[2], Qt::LeftButton);
  EXPECT_TRUE(shell.pushes.isEmpty());
  QTest::mouseClick(page.tiles()[1], Qt::LeftButton, {}, QPoint(150, 40));
  ASSERT_TRUE(waitUntil([&] { return shell.pushes.size() == 1; }));
  EXPECT_EQ(shell.pushes[0].args.deviceItem->kxId, "30");
}

TEST_F(DemoHomePageTest, TheTitleBarOpensTheCatalogAndAbout) {
  assets.manual("catalog.pdf");
  DemoHomePage page;
  page.show();
  QTest::mouseClick(page.catalogButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return shell.pdfsOpened.size() == 1; }));
  EXPECT_TRUE(shell.pdfsOpened[0].endsWith("|Brelo Catalog"));
  QTest::mouseClick(page.aboutButton(), Qt::LeftButton);
  EXPECT_TRUE(waitUntil([&] { return shell.aboutShown == 1; }));
}

}  // namespace
}  // namespace demo_home_page_test
}  // namespace brelo::test
