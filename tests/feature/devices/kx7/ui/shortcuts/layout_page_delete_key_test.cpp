// Delete pressed on a page: the real question opens, and only "Delete"
// removes the selected controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "../../editor/editlogic/editlogic_fixture.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/pages/layout_selection_actions.h"
#include "feature/devices/kx7/ui/layout_delete_confirmation.h"
#include "feature/devices/kx7/ui/layout_page_shortcuts.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_page_delete_key_test {

namespace {
using namespace editlogic_test;

class LayoutPageDeleteKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = std::shared_ptr<LayoutModel>(elEmptyLayout().release());
    for (const char* id : {"a", "b", "c"}) elAddButton(*layout, QLatin1String(id), 10, 10);
    selection.setEditMode(true);
    auto* column = new QVBoxLayout(&page);
    canvasStandIn = new QPushButton(QStringLiteral("canvas"), &page);
    column->addWidget(canvasStandIn);
    LayoutSelectionActionHooks h;
    h.layout = layout;
    h.currentPage = [this] { return layout->pages->first(); };
    h.editController = &selection;
    h.isShown = [this] { return page.isVisible(); };
    h.markLayoutDirty = [this] { ++dirty; };
    h.confirmDelete = [this](QString title, QString text) {
      return LayoutDeleteConfirmationDialog::ask(&page, title, text);
    };
    actions = std::make_unique<LayoutSelectionActions>(h);
    shortcuts = std::make_unique<LayoutPageShortcuts>(&page, layoutShortcutHandlersFor(actions.get()));
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    canvasStandIn->setFocus();
  }
  LayoutDeleteConfirmationDialog* openDialog() {
    LayoutDeleteConfirmationDialog* found = nullptr;
    brelo::test::waitUntil([&] {
      found = page.findChild<LayoutDeleteConfirmationDialog*>();
      return found && found->isVisible();
    });
    return found;
  }

  QWidget page;
  QPushButton* canvasStandIn = nullptr;
  std::shared_ptr<LayoutModel> layout;
  EditModeController selection;
  int dirty = 0;
  std::unique_ptr<LayoutSelectionActions> actions;
  std::unique_ptr<LayoutPageShortcuts> shortcuts;
};

TEST_F(LayoutPageDeleteKeyTest, CancelOrEscapeKeepTheControlsAndDeleteRemovesThem) {
  selection.selectMultiple({QStringLiteral("a"), QStringLiteral("c")});
  QTest::keyClick(canvasStandIn, Qt::Key_Delete);
  LayoutDeleteConfirmationDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete controls?"));
  EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(dialog->deleteButton()->text(), QStringLiteral("Delete"));
  dialog->grab().save(QStringLiteral("/tmp/delete_confirmation.png"));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page.findChild<LayoutDeleteConfirmationDialog*>() == nullptr; }));
  EXPECT_EQ(elPageIds(*layout).size(), 3);

  // Escape in the question dismisses it and counts as Cancel, without clearing the selection.
  QTest::keyClick(canvasStandIn, Qt::Key_Backspace);
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClick(dialog, Qt::Key_Escape);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return page.findChild<LayoutDeleteConfirmationDialog*>() == nullptr; }));
  EXPECT_EQ(elPageIds(*layout).size(), 3);
  EXPECT_EQ(selection.selectedCount(), 2);

  QTest::keyClick(canvasStandIn, Qt::Key_Delete);
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return elPageIds(*layout).size() == 1; }));
  EXPECT_EQ(elPageIds(*layout), QStringList{QStringLiteral("b")});
  EXPECT_EQ(selection.selectedCount(), 0);
  EXPECT_EQ(dirty, 1);
}

}  // namespace
}  // namespace layout_page_delete_key_test
}  // namespace brelo::kx7
