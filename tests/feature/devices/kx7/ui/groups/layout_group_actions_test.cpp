#include "feature/devices/kx7/pages/layout_group_actions.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/json.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_group_actions_test {

namespace {

struct Asked {
  QString title, text, action;
};

class LayoutGroupActionsTest : public ::testing::Test {
 protected:
  LayoutGroupActionsTest()
      : page(std::make_shared<OperationPage>(QStringLiteral("p1"), QStringLiteral("One"))),
        layout(std::make_unique<LayoutModel>(QStringLiteral("1"), std::nullopt, 1920, 1080,
                                             makeRecordList<OperationPage>({page}), false)) {
    for (const char* id : {"a", "b", "loose"})
      page->components.append(std::make_shared<ButtonComponent>(id, id, 300, 300, 90, 40));
    group = std::make_shared<ButtonGroup>("g", "Inputs", std::make_shared<QStringList>(QStringList{"a", "b"}),
                                          QString(), std::make_shared<IndexMappingList>(),
                                          std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
    group->originalLayouts = std::make_shared<Json>(Json{{"a", {{"x", 0.0}, {"y", 0.0}}}, {"b", {{"x", 100.0}}}});
    layout->addGroup(group);

    LayoutGroupActionHooks h;
    h.layout = [this] { return hasLayout ? layout.get() : nullptr; };
    h.currentPage = [this] { return page.get(); };
    h.isShown = [this] { return shown; };
    h.confirm = [this](QString title, QString text, QString action) -> QCoro::Task<bool> {
      asked.push_back({title, text, action});
      if (hideWhileAsking) shown = false;
      co_return answer;
    };
    h.markLayoutDirty = [this] { ++dirty; };
    h.rebuildScheduledMacros = [this](bool force) { macroRebuilds.push_back(force); };
    h.bumpContent = [this](const QString& id) { bumped << id; };
    h.panelComponentId = [this] { return panel; };
    h.setPanelComponent = [this](const std::optional<QString>& id) { panel = id; };
    h.variableManager = &store;
    actions = std::make_unique<LayoutGroupActions>(h, edit);
    edit.setEditMode(true);
  }

  QStringList pageIds() const {
    QStringList ids;
    for (const auto& c : page->components) ids << c->id;
    return ids;
  }

  OperationPagePtr page;
  std::unique_ptr<LayoutModel> layout;
  ButtonGroupPtr group;
  VariableManager store;
  EditModeController edit;
  std::unique_ptr<LayoutGroupActions> actions;
  bool hasLayout = true;
  bool shown = true;
  bool hideWhileAsking = false;
  bool answer = true;
  int dirty = 0;
  QList<bool> macroRebuilds;
  QStringList bumped;
  std::optional<QString> panel;
  QList<Asked> asked;
};

TEST_F(LayoutGroupActionsTest, DeleteGroupAsksThenRemovesMembersAndSelection) {
  edit.selectGroup(group);
  panel = QStringLiteral("a");
  QSignalSpy notified(&edit, &EditModeController::changed);
  brelo::test::run(actions->confirmDeleteGroup("g"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Delete group?");
  EXPECT_EQ(asked[0].text, "Delete group \"Inputs\" and its 2 controls? Commands in the library are kept.");
  EXPECT_EQ(asked[0].action, "Delete");
  EXPECT_EQ(pageIds(), QStringList{"loose"});
  EXPECT_FALSE(layout->getGroupById("g"));
  EXPECT_FALSE(edit.selectedGroupId());
  EXPECT_FALSE(panel);
  EXPECT_EQ(notified.count(), 1);
  EXPECT_EQ(dirty, 1);
  EXPECT_EQ(macroRebuilds, QList<bool>{false});
}

TEST_F(LayoutGroupActionsTest, NothingHappensWithoutAYesOnAShownPage) {
  struct Case {
    const char* name;
    bool answer, hideWhileAsking, hasLayout;
    const char* groupId;
    qsizetype asked;
  };
  const Case cases[] = {
      {"cancel", false, false, true, "g", 1},
      {"page left during the question", true, true, true, "g", 1},
      {"no layout", true, false, false, "g", 0},
      {"unknown group", true, false, true, "gone", 0},
  };
  using Op = QCoro::Task<void> (LayoutGroupActions::*)(QString);
  const std::pair<const char*, Op> ops[] = {{"delete", &LayoutGroupActions::confirmDeleteGroup},
                                            {"ungroup", &LayoutGroupActions::confirmUngroupGroup},
                                            {"reset", &LayoutGroupActions::confirmResetGroup}};
  for (const auto& [opName, op] : ops) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(opName) + ": " + c.name);
      answer = c.answer;
      hideWhileAsking = c.hideWhileAsking;
      hasLayout = c.hasLayout;
      shown = true;
      asked.clear();
      brelo::test::run(((*actions).*op)(QString::fromUtf8(c.groupId)));
      EXPECT_EQ(asked.size(), c.asked);
      EXPECT_EQ(pageIds(), (QStringList{"a", "b", "loose"}));
      EXPECT_EQ(layout->getGroupById("g"), group);
      EXPECT_DOUBLE_EQ(page->components[0]->x, 300);
      EXPECT_EQ(dirty, 0);
    }
  }
}

TEST_F(LayoutGroupActionsTest, UngroupClearsTheSelectionOnlyWhenThatGroupWasSelected) {
  edit.selectOnlyComponent("loose");
  brelo::test::run(actions->confirmUngroupGroup("g"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Ungroup?");
  EXPECT_EQ(asked[0].action, "Ungroup");
  EXPECT_FALSE(layout->getGroupById("g"));
  EXPECT_EQ(edit.selectedComponentIds(), QStringList{"loose"});
  EXPECT_EQ(pageIds(), (QStringList{"a", "b", "loose"}));
  EXPECT_TRUE(macroRebuilds.isEmpty());
  EXPECT_EQ(dirty, 1);

  layout->addGroup(group);
  edit.selectGroup(group);
  brelo::test::run(actions->confirmUngroupGroup("g"));
  EXPECT_FALSE(edit.selectedGroupId());
  EXPECT_TRUE(edit.selectedComponentIds().isEmpty());
  EXPECT_FALSE(layout->getGroupByComponentId("a", page->components));
}

TEST_F(LayoutGroupActionsTest, ResetAsksThenMovesMembersBack) {
  edit.selectGroup(group);
  brelo::test::run(actions->confirmResetGroup("g"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Reset group layout?");
  EXPECT_EQ(asked[0].text, "Reset positions of 2 controls in \"Inputs\" to their original layout?");
  EXPECT_EQ(asked[0].action, "Reset");
  EXPECT_DOUBLE_EQ(page->components[0]->x, 0);
  EXPECT_DOUBLE_EQ(page->components[1]->x, 100);
  EXPECT_DOUBLE_EQ(page->components[1]->y, 300);
  EXPECT_EQ(edit.selectedGroupId(), QStringLiteral("g"));
  EXPECT_EQ(dirty, 1);
}

TEST_F(LayoutGroupActionsTest, DeleteComponentAsksWithItsId) {
  panel = QStringLiteral("loose");
  edit.selectOnlyComponent("loose");
  brelo::test::run(actions->confirmAndDeleteComponent("loose"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, "Delete component?");
  EXPECT_EQ(asked[0].text, "Delete component \"loose\"? Associated variables will be removed.");
  EXPECT_EQ(pageIds(), (QStringList{"a", "b"}));
  EXPECT_FALSE(panel);
  EXPECT_TRUE(edit.selectedComponentIds().isEmpty());
  EXPECT_EQ(macroRebuilds, QList<bool>{false});
}

TEST_F(LayoutGroupActionsTest, GroupUpdateKeepsTheIsolatedMemberSelected) {
  edit.selectSingleInGroup("b", group);
  auto renamed = group->copyWith({.name = QStringLiteral("Outputs")});
  actions->groupUpdated(renamed);
  EXPECT_EQ(layout->getGroupById("g"), renamed);
  EXPECT_EQ(edit.selectedGroup(), renamed);
  EXPECT_EQ(edit.singleSelectedInGroupId(), QStringLiteral("b"));
  EXPECT_EQ(bumped, (QStringList{"a", "b"}));
  EXPECT_EQ(dirty, 1);
}

TEST_F(LayoutGroupActionsTest, ResetOfAGroupWithNoMemberHereChangesNothing) {
  auto elsewhere = group->copyWith(
      {.componentIds = std::make_shared<QStringList>(QStringList{"x"}), .id = QStringLiteral("far")});
  layout->addGroup(elsewhere);
  brelo::test::run(actions->confirmResetGroup("far"));
  EXPECT_EQ(asked.size(), 1);  // still asked first
  EXPECT_DOUBLE_EQ(page->components[0]->x, 300);
  EXPECT_EQ(dirty, 0);
}

}  // namespace
}  // namespace layout_group_actions_test
}  // namespace brelo::kx7
