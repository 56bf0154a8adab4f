// The group card inside the layout page: the cells buttons resize the group
// through the page, which rebuilds its cells.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/group_label_template.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace group_card_page_test {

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
  ASSERT_TRUE(brelo::test::waitUntil([&] {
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
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->getGroupById(groupId)->componentIds->size() == 4; }));
  EXPECT_EQ(page->controller().currentPage()->components.size(), 4);
  page.reset();
}

// A label typed into an isolated member's own "Text" field marks it as typed
// by hand in the stored group; typing the template's label back unmarks it.
TEST(GroupCardOnThePage, TypingAMembersLabelKeepsTheGroupsCustomLabels) {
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
  const QString memberId = made.generated->group->componentIds->at(1);
  const auto* member = dynamic_cast<const ButtonComponent*>(layout->pages->first()->components.at(1).get());
  ASSERT_TRUE(member);
  const QString templateLabel = group_labels::resolveGroupLabelForChild(
      *made.generated->group, member->groupIndexValues.value_or(GroupIndexValues{}));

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
  page->controller().editController().selectSingleInGroup(memberId, layout->getGroupById(groupId));
  auto textField = [&]() -> QLineEdit* {
    if (!page->propertyPanel()) return nullptr;
    for (QLineEdit* e : page->propertyPanel()->findChildren<QLineEdit*>(QStringLiteral("Text")))
      if (e->isVisible()) return e;
    return nullptr;
  };
  ASSERT_TRUE(brelo::test::waitUntil([&] { return textField() != nullptr; }));
  QLineEdit* text = textField();
  text->setFocus();
  text->selectAll();
  QTest::keyClicks(text, "Lobby");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->getGroupById(groupId)->customLabelIds->contains(memberId); }));
  EXPECT_EQ(layout->getGroupById(groupId)->customLabelIds->count(memberId), 1);

  text = textField();
  ASSERT_TRUE(text);
  text->setFocus();
  text->selectAll();
  QTest::keyClicks(text, templateLabel);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return layout->getGroupById(groupId)->customLabelIds->isEmpty(); }));
  page.reset();
}

}  // namespace
}  // namespace group_card_page_test
}  // namespace brelo::kx7
