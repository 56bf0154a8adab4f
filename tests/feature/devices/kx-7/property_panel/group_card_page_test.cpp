// The group card inside the layout page: the cells buttons resize the group
// through the page, which rebuilds its cells.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx-7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx-7/editor/row_grid_generators.h"
#include "feature/devices/kx-7/ui/layout_page.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace {

TEST(GroupCardOnThePage, ApplyRowLengthGrowsTheRow) {
  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(Json::parse(R"({"version":"1.0.0",
    "canvasWidth":800,"canvasHeight":500,
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":500,"components":[]}]})"))
                                                 .release());
  ButtonRowDialogResult row;
  row.count = 2;
  row.indexMapping = std::make_shared<IndexMapping>("index", "index", 0, IndexOperationType::direct);
  int next = 0;
  const RowGridOutcome made =
      createRowOrGrid(RowGridDialogResult::fromButtonRow(row), [&] { return QStringLiteral("cell_%1").arg(next++); });
  ASSERT_TRUE(made.generated);
  for (const auto& c : made.generated->components) layout->pages->first()->components.push_back(c);
  layout->addGroup(made.generated->group);
  const QString groupId = made.generated->group->id;

  GlobalEditModeController edit;
  LayoutPageArgs a;
  a.device = std::make_shared<Device>();
  a.pageId = QStringLiteral("p1");
  a.globalEditController = &edit;
  a.layout = layout;
  a.onMarkLayoutDirty = [] {};
  a.onRebuildScheduledMacros = [](bool) {};
  a.onPageJump = [](const QString&) { return true; };
  LayoutPageController::Options o;
  o.checkUserLock = [](const DeviceItem&, const QString&) { return true; };
  edit.enterEditMode();
  auto page = std::make_unique<LayoutPage>(a, o);
  page->resize(1200, 700);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  page->controller().editController().selectGroup(layout->getGroupById(groupId));
  QLineEdit* cells = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    cells = page->propertyPanel() ? page->propertyPanel()->findChild<QLineEdit*>(QStringLiteral("Number of cells"))
                                  : nullptr;
    return cells != nullptr;
  }));
  EXPECT_EQ(cells->text(), "2");
  cells->setFocus();
  cells->selectAll();
  QTest::keyClicks(cells, "4");
  EXPECT_EQ(layout->getGroupById(groupId)->componentIds->size(), 2);  // typing alone changes nothing
  auto* apply = page->propertyPanel()->findChild<QPushButton*>(QStringLiteral("Apply row length"));
  ASSERT_TRUE(apply);
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return layout->getGroupById(groupId)->componentIds->size() == 4; }));
  EXPECT_EQ(page->controller().currentPage()->components.size(), 4);
  page.reset();
}

}  // namespace
}  // namespace brelo::kx7
