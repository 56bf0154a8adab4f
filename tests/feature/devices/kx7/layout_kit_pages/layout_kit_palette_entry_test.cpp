// The palette's kit entry on the layout page opens the catalogue the device
// page lends it, and a kit applied there marks the layout changed.
#include <gtest/gtest.h>

#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/editor/component_palette.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_kit_palette_entry_test {

// Named, not anonymous: unity builds put several test files in one unit.
namespace kit_palette_test {

TEST(LayoutKitPaletteEntry, OpensTheCatalogueAndMarksTheLayoutChanged) {
  auto device = std::make_shared<Device>();
  device->item.ipaddr = QStringLiteral("127.0.0.1");
  std::shared_ptr<LayoutModel> layout = LayoutModel::fromJson(
      Json::parse(R"({"version":"1.0.0","name":"L","pages":[{"id":"p1","name":"Main","components":[]}],"commands":[]})"));
  GlobalEditModeController edit;
  edit.enterEditMode();
  int dirty = 0;
  int opened = 0;
  LayoutPageArgs a;
  a.device = device;
  a.pageId = QStringLiteral("p1");
  a.globalEditController = &edit;
  a.layout = layout;
  a.onMarkLayoutDirty = [&dirty] { ++dirty; };
  a.onRebuildScheduledMacros = [](bool) {};
  a.onPageJump = [](const QString&) { return true; };
  a.onOpenLayoutKitCatalog = [&opened]() -> QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> {
    ++opened;
    LayoutKitSelectionSyncResult r;
    r.added = 2;
    r.folderName = QStringLiteral("Display");
    co_return r;
  };
  LayoutPageController::Options o;
  o.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
  auto page = std::make_unique<LayoutPage>(a, o);
  page->resize(1200, 700);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page->palette() != nullptr; }));
  PaletteEntryWidget* entry = page->palette()->entry(QString::fromLatin1(palette_texts::kLayoutKits));
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return dirty == 1; }));
  EXPECT_EQ(opened, 1);
}

}  // namespace kit_palette_test
}  // namespace layout_kit_palette_entry_test
}  // namespace brelo::kx7
