// Copy, paste, delete and clear of a page's selection as the shortcuts and
// the selection toolbar run them: what lands on the page, what is selected
// afterwards, what the user is asked and told.
#include "feature/devices/kx7/pages/layout_selection_actions.h"

#include <gtest/gtest.h>

#include "../../editor/editlogic/editlogic_fixture.h"
#include "feature/devices/kx7/editor/component_deletion.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/layout_editor_toast.h"
#include "feature/devices/kx7/editor/selection_toolbar_logic.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_selection_actions_test {

namespace {
using namespace editlogic_test;

class LayoutSelectionActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutClipboard::clear();
    layout = std::shared_ptr<LayoutModel>(elEmptyLayout().release());
    for (int i = 1; i <= 3; ++i) elAddButton(*layout, QStringLiteral("b%1").arg(i), 100.0 * i, 100);
    elAddButton(*layout, QStringLiteral("free"), 400, 400);
    elAddVariable(*layout, QStringLiteral("vfree"), QStringLiteral("free"));
    group = elAddGroup(*layout, QStringLiteral("g1"), {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")});
    syncVariableStoreToLayout(store, *layout);
    selection.setEditMode(true);

    LayoutSelectionActionHooks h;
    h.layout = layout;
    h.currentPage = [this] { return layout->pages->first(); };
    h.variableManager = [this] { return &store; };
    h.editController = &selection;
    h.feedback = &feedback;
    h.isShown = [this] { return shown; };
    h.panelComponentId = [this] { return panel; };
    h.setPanelComponent = [this](const std::optional<QString>& id) { panel = id; };
    h.markLayoutDirty = [this] { ++dirty; };
    h.rebuildScheduledMacros = [this](bool force) { macroRebuilds.push_back(force); };
    h.deleteGroup = [this](const QString& id) {
      deleteLayoutGroup(id, *layout, elPage(*layout), &store);
      selection.clearSelection();
      ++dirty;
    };
    h.confirmDelete = [this](QString title, QString text) -> QCoro::Task<bool> {
      asked.push_back({title, text});
      co_return answer;
    };
    actions = std::make_unique<LayoutSelectionActions>(h);
  }
  void TearDown() override { LayoutClipboard::clear(); }

  QString toastText() const { return toast.currentMessage().value_or(QString()); }
  QStringList pageIds() const { return elPageIds(*layout); }

  std::shared_ptr<LayoutModel> layout;
  ButtonGroupPtr group;
  VariableManager store;
  EditModeController selection;
  LayoutEditorToast toast;
  LayoutClipboardFeedback feedback{LayoutClipboardFeedback::kDefaultFlashDuration, &toast};
  bool shown = true;
  std::optional<QString> panel;
  int dirty = 0;
  QList<bool> macroRebuilds;
  QList<std::pair<QString, QString>> asked;
  bool answer = true;
  std::unique_ptr<LayoutSelectionActions> actions;
};

TEST_F(LayoutSelectionActionsTest, ThreeControlsPastedTwiceLandFurtherOffEachTime) {
  selection.selectMultiple({QStringLiteral("b1"), QStringLiteral("free"), QStringLiteral("b3")});
  actions->copyLayoutSelection();
  EXPECT_EQ(toastText(), QStringLiteral("Copied 3 controls"));
  EXPECT_EQ(feedback.flash(), LayoutSelectionFlash::copy);
  EXPECT_EQ(dirty, 0);

  for (int paste = 1; paste <= 2; ++paste) {
    actions->pasteLayoutSelection();
    EXPECT_EQ(toastText(), QStringLiteral("Pasted 3 controls"));
    EXPECT_EQ(feedback.flash(), LayoutSelectionFlash::paste);
    EXPECT_EQ(dirty, paste);
    const QStringList ids = pageIds();
    ASSERT_EQ(ids.size(), 4 + 3 * paste);
    const QStringList newest = ids.mid(ids.size() - 3);
    // The newest copies alone are selected, and no single control is in the panel.
    EXPECT_EQ(selection.selectedComponentIds(), newest);
    EXPECT_FALSE(panel.has_value());
    const auto& comps = elPage(*layout).components;
    const auto& pasted = comps[comps.size() - 3];
    EXPECT_EQ(pasted->x, 100 + 16.0 * paste);
    EXPECT_EQ(pasted->y, 100 + 16.0 * paste);
  }
}

TEST_F(LayoutSelectionActionsTest, OneControlOrAWholeGroupPasted) {
  selection.selectComponent(QStringLiteral("free"));
  actions->copyLayoutSelection();
  EXPECT_EQ(toastText(), QStringLiteral("Copied 1 control"));
  actions->pasteLayoutSelection();
  EXPECT_EQ(toastText(), QStringLiteral("Pasted 1 control"));
  const QString newId = pageIds().last();
  EXPECT_EQ(selection.selectedComponentIds(), QStringList{newId});
  EXPECT_EQ(panel, newId);

  selection.clearSelection();
  selection.selectGroup(group);
  actions->copyLayoutSelection();
  EXPECT_EQ(toastText(), QStringLiteral("Copied 3 controls"));
  actions->pasteLayoutSelection();
  EXPECT_EQ(toastText(), QStringLiteral("Pasted 3 controls"));
  ASSERT_EQ(layout->buttonGroups->size(), 2);
  const ButtonGroupPtr pastedGroup = layout->buttonGroups->last();
  EXPECT_EQ(layoutSelectionOf(selection).selectedGroupId, pastedGroup->id);
  EXPECT_EQ(selection.selectedComponentIds(), *pastedGroup->componentIds);
  EXPECT_FALSE(panel.has_value());
}

TEST_F(LayoutSelectionActionsTest, NothingToCopyOrPasteChangesNothing) {
  actions->copyLayoutSelection();
  actions->pasteLayoutSelection();
  EXPECT_FALSE(LayoutClipboard::hasPayload());
  EXPECT_FALSE(toast.isShowing());
  EXPECT_EQ(pageIds().size(), 4);
  EXPECT_EQ(dirty, 0);
}

TEST_F(LayoutSelectionActionsTest, ClearEmptiesTheClipboardEvenWithNothingSelected) {
  selection.selectComponent(QStringLiteral("b2"));
  actions->copyLayoutSelection();
  selection.clearSelection();
  // With nothing selected, the selection is left alone (no notification).
  int notified = 0;
  QObject::connect(&selection, &EditModeController::changed, [&] { ++notified; });
  actions->clearLayoutSelection();
  EXPECT_FALSE(LayoutClipboard::hasPayload());
  EXPECT_EQ(notified, 0);

  selection.selectComponent(QStringLiteral("b2"));
  panel = QStringLiteral("b2");
  actions->copyLayoutSelection();
  actions->clearLayoutSelection();
  EXPECT_FALSE(LayoutClipboard::hasPayload());
  EXPECT_EQ(selection.selectedCount(), 0);
  EXPECT_FALSE(panel.has_value());
}

TEST_F(LayoutSelectionActionsTest, DeletingAWholeGroupAsksForTheGroup) {
  selection.selectGroup(group);
  brelo::test::run(actions->deleteLayoutSelection());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].first, QStringLiteral("Delete group?"));
  EXPECT_EQ(asked[0].second,
            QStringLiteral("Delete group \"g1 name\" and its 3 controls? Commands in the library are kept."));
  EXPECT_EQ(pageIds(), QStringList{QStringLiteral("free")});
  EXPECT_TRUE(layout->buttonGroups->isEmpty());
  EXPECT_TRUE(macroRebuilds.isEmpty());

}

TEST_F(LayoutSelectionActionsTest, DeletingOneIsolatedGroupMemberKeepsTheGroup) {
  selection.selectSingleInGroup(QStringLiteral("b2"), group);
  panel = QStringLiteral("b2");
  brelo::test::run(actions->deleteLayoutSelection());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].first, QStringLiteral("Delete control?"));
  EXPECT_EQ(asked[0].second, QStringLiteral("Delete the selected control? Associated variables will be removed."));
  EXPECT_EQ(pageIds(), (QStringList{QStringLiteral("b1"), QStringLiteral("b3"), QStringLiteral("free")}));
  EXPECT_EQ(*group->componentIds, (QStringList{QStringLiteral("b1"), QStringLiteral("b3")}));
  EXPECT_FALSE(panel.has_value());
  EXPECT_EQ(selection.selectedCount(), 0);
  EXPECT_EQ(dirty, 1);
  EXPECT_EQ(macroRebuilds, QList<bool>{false});
}

TEST_F(LayoutSelectionActionsTest, DeletingTwoControlsAsksInThePluralAndCancelKeepsThem) {
  selection.selectMultiple({QStringLiteral("free"), QStringLiteral("b1")});
  answer = false;
  brelo::test::run(actions->deleteLayoutSelection());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].first, QStringLiteral("Delete controls?"));
  EXPECT_EQ(asked[0].second, QStringLiteral("Delete 2 selected controls? Associated variables will be removed."));
  EXPECT_EQ(pageIds().size(), 4);
  EXPECT_EQ(selection.selectedCount(), 2);
  EXPECT_EQ(dirty, 0);

  // Answered after the page went away: nothing changes either.
  answer = true;
  shown = true;
  auto* hooksShown = &shown;
  asked.clear();
  LayoutSelectionActionHooks late;
  late.layout = layout;
  late.currentPage = [this] { return layout->pages->first(); };
  late.editController = &selection;
  late.isShown = [hooksShown] { return *hooksShown; };
  late.markLayoutDirty = [this] { ++dirty; };
  late.confirmDelete = [hooksShown](QString, QString) -> QCoro::Task<bool> {
    *hooksShown = false;  // the page closes while the dialog is open
    co_return true;
  };
  LayoutSelectionActions closing(late);
  brelo::test::run(closing.deleteLayoutSelection());
  EXPECT_EQ(pageIds().size(), 4);
  EXPECT_EQ(dirty, 0);

  // Confirmed: both go with their variables, in the layout and the store.
  shown = true;
  brelo::test::run(actions->deleteLayoutSelection());
  EXPECT_EQ(pageIds(), (QStringList{QStringLiteral("b2"), QStringLiteral("b3")}));
  EXPECT_EQ(store.getVariable(QStringLiteral("vfree")), nullptr);
  EXPECT_EQ(dirty, 1);
}

}  // namespace
}  // namespace layout_selection_actions_test
}  // namespace brelo::kx7
