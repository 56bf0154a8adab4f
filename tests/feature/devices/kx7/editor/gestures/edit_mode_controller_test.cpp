#include "feature/devices/kx7/editor/edit_mode_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace edit_mode_controller_test {

namespace {

ButtonGroupPtr emcGroup(const QString& id, const QStringList& members) {
  return std::make_shared<ButtonGroup>(id, id, std::make_shared<QStringList>(members), QString(),
                                       std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                       Protocol::tcp, std::nullopt);
}

QSet<QString> emcIds(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }

class EditModeControllerTest : public ::testing::Test {
 protected:
  EditModeController c;
  QSignalSpy notices{&c, &EditModeController::changed};
};

TEST(GlobalEditModeControllerTest, TellsOnlyRealChanges) {
  GlobalEditModeController global;
  QSignalSpy spy(&global, &GlobalEditModeController::valueChanged);
  EXPECT_FALSE(global.value());
  global.exitEditMode();
  global.enterEditMode();
  global.enterEditMode();
  EXPECT_TRUE(global.value());
  global.exitEditMode();
  ASSERT_EQ(spy.size(), 2);
  EXPECT_TRUE(spy.at(0).at(0).toBool());
  EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST_F(EditModeControllerTest, EnteringTwiceTellsOnceAndLeavingClearsWithTwoNotices) {
  c.setEditMode(true);
  c.setEditMode(true);
  EXPECT_EQ(notices.size(), 1);
  c.selectComponent("a");
  c.selectRadioGroup("r");
  notices.clear();
  c.setEditMode(false);
  EXPECT_EQ(notices.size(), 2);
  EXPECT_EQ(c.selectedCount(), 0);
  EXPECT_FALSE(c.selectedRadioComponentId());
}

TEST_F(EditModeControllerTest, SelectingAPresentIdKeepsTheOrderAndClearsGroupAndRadio) {
  auto g = emcGroup("g", {"a", "b"});
  c.selectGroup(g);
  c.selectSingleOptionInRadio("r", 1);
  c.selectComponent("a");
  EXPECT_EQ(c.selectedComponentIds(), QStringList({"a", "b"}));
  EXPECT_FALSE(c.selectedGroupId());
  EXPECT_FALSE(c.selectedGroup());
  EXPECT_FALSE(c.singleSelectedInGroupId());
  EXPECT_FALSE(c.selectedRadioComponentId());
  EXPECT_FALSE(c.selectedRadioOptionIndex());
}

TEST_F(EditModeControllerTest, DeselectingGroupMembers) {
  auto g = emcGroup("g", {"a", "b"});
  c.selectSingleInGroup("a", g);
  c.deselectComponent("a");
  EXPECT_EQ(c.selectedGroupId(), QString("g")) << "one member is still selected";
  EXPECT_EQ(c.singleSelectedInGroupId(), QString("a"));
  c.deselectComponent("b");
  EXPECT_FALSE(c.selectedGroupId());
  EXPECT_FALSE(c.selectedGroup());
  EXPECT_FALSE(c.singleSelectedInGroupId());
  EXPECT_FALSE(c.isGroupMemberSelected("a"));
}

TEST_F(EditModeControllerTest, SelectMultipleAfterAGroupKeepsTheGroup) {
  auto g = emcGroup("g", {"a", "b"});
  c.selectGroup(g);
  c.selectMultiple({"c", "a"});
  EXPECT_EQ(c.selectedGroupId(), QString("g"));
  EXPECT_EQ(c.selectedComponentIds(), QStringList({"a", "b", "c"}));
  EXPECT_TRUE(c.isGroupMemberSelected("b"));
  EXPECT_FALSE(c.isGroupMemberSelected("c"));
}

TEST_F(EditModeControllerTest, RadioFieldsStandApartFromTheSelection) {
  c.selectSingleOptionInRadio("r", 2);
  c.clearSingleSelectionInRadio();
  EXPECT_EQ(c.selectedRadioComponentId(), QString("r"));
  EXPECT_FALSE(c.selectedRadioOptionIndex());
  c.selectSingleOptionInRadio("r", 2);
  c.selectRadioGroup("r");
  EXPECT_FALSE(c.selectedRadioOptionIndex());
  EXPECT_EQ(c.selectedCount(), 0);
  c.selectGroup(emcGroup("g", {"a"}));
  EXPECT_EQ(c.selectedRadioComponentId(), QString("r"));
}

TEST_F(EditModeControllerTest, SnapshotsDoNotFollowTheController) {
  c.selectComponent("a");
  const QStringList ids = c.selectedComponentIds();
  const SelectionState s = SelectionState::fromController(c);
  c.selectComponent("b");
  EXPECT_EQ(ids, QStringList({"a"}));
  EXPECT_TRUE(s.isSingle());
  EXPECT_TRUE(SelectionState::fromController(c).isMultiselect());
  c.selectGroup(emcGroup("g", {"a", "b"}));
  const SelectionState grouped = SelectionState::fromController(c);
  EXPECT_FALSE(grouped.isMultiselect());
  EXPECT_FALSE(grouped.isSingle());
  EXPECT_TRUE(grouped.hasSelection());
  EXPECT_FALSE(SelectionState{}.hasSelection());
}

TEST_F(EditModeControllerTest, PruneWithAGroupPartlyGoneClearsEverythingOnce) {
  c.selectSingleInGroup("a", emcGroup("g", {"a", "b"}));
  c.selectSingleOptionInRadio("r", 0);
  notices.clear();
  const QSet<QString> page = emcIds({"a", "r"});
  EXPECT_TRUE(c.needsPruneForPage(page));
  c.pruneSelectionToPageComponents(page);
  EXPECT_EQ(notices.size(), 1);
  EXPECT_EQ(c.selectedCount(), 0);
  EXPECT_FALSE(c.selectedGroupId());
  EXPECT_FALSE(c.selectedRadioComponentId());
}

TEST_F(EditModeControllerTest, PruneRemovesOnlyWhatIsGoneAndIsQuietOtherwise) {
  c.selectComponent("a");
  c.selectComponent("b");
  c.selectSingleOptionInRadio("r", 1);
  notices.clear();
  const QSet<QString> all = emcIds({"a", "b", "r"});
  EXPECT_FALSE(c.needsPruneForPage(all));
  c.pruneSelectionToPageComponents(all);
  EXPECT_EQ(notices.size(), 0);

  c.pruneSelectionToPageComponents(emcIds({"b", "r"}));
  EXPECT_EQ(notices.size(), 1);
  EXPECT_EQ(c.selectedComponentIds(), QStringList({"b"}));
  EXPECT_EQ(c.selectedRadioOptionIndex(), 1);

  c.pruneSelectionToPageComponents(emcIds({"b"}));
  EXPECT_EQ(notices.size(), 2);
  EXPECT_FALSE(c.selectedRadioComponentId());
  EXPECT_FALSE(c.selectedRadioOptionIndex());
}

TEST_F(EditModeControllerTest, QueuedPruneRunsAfterTheBuildAndOnlyWhileStillValid) {
  c.selectComponent("a");
  c.selectComponent("gone");
  bool valid = false;
  bool asked = false;
  c.schedulePruneStalePageSelectionIfNeeded(emcIds({"a"}), [&] {
    asked = true;
    return valid;
  });
  EXPECT_EQ(c.selectedCount(), 2) << "never inside the call that schedules it";
  ASSERT_TRUE(brelo::test::waitUntil([&] { return asked; }, std::chrono::seconds(2)));
  EXPECT_EQ(c.selectedCount(), 2);

  valid = true;
  bool ran = false;
  c.schedulePruneStalePageSelectionIfNeeded(emcIds({"a"}), [&] {
    ran = true;
    return valid;
  });
  ASSERT_TRUE(brelo::test::waitUntil([&] { return ran && c.selectedCount() == 1; }, std::chrono::seconds(2)));
  EXPECT_EQ(c.selectedComponentIds(), QStringList({"a"}));

  bool queued = false;
  c.schedulePruneStalePageSelectionIfNeeded(emcIds({"a"}), [&] { return queued = true; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(queued) << "nothing to prune queues nothing";
}

}  // namespace
}  // namespace edit_mode_controller_test
}  // namespace brelo::kx7
