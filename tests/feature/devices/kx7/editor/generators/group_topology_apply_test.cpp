// Applying a resize in the editor: the confirmation, what is written into the
// page, layout and group, the refusal message, and the strict read-back of
// the saved layout.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/group_topology_apply.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/variables/variable_bindings.h"
#include "generator_test_support.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace group_topology_apply_test {

namespace {

class GroupTopologyApply : public ::testing::Test {
 protected:
  void place(bool isGrid, qint64 rows, qint64 columns, GroupChildType type = GroupChildType::button) {
    RowGridDialogResult r = RowGridDialogResult::typeOnly(isGrid, type);
    r.rows = rows;
    r.columns = columns;
    r.count = rows * columns;
    r.optionsList = QStringList{"a", "b"};
    auto made = *createRowOrGrid(r, gentest::countingIds(QStringLiteral("g"))).generated;
    page = std::make_shared<OperationPage>(QStringLiteral("p1"), QStringLiteral("Main"), made.components, 800, 600);
    layout->pages->push_back(page);
    for (const auto& c : made.components) ensureVariablesForComponent(*c, page->id, *layout);
    layout->addGroup(made.group);
    group = made.group;
  }

  GroupTopologyApplyArgs args() {
    GroupTopologyApplyArgs a;
    a.editController = &edit;
    a.group = group;
    a.layoutModel = layout;
    a.page = page;
    a.isMounted = [this] { return mounted; };
    a.rebuildPage = [this](const std::function<void()>& change) {
      ++rebuilds;
      change();
    };
    a.markLayoutDirty = [this] { ++dirty; };
    a.syncVariableManager = [this] { ++syncs; };
    a.rebuildScheduledMacros = [this](bool force) {
      EXPECT_FALSE(force);
      ++macroRebuilds;
    };
    a.showMessage = [this](const QString& m, int ms) {
      messages << m;
      EXPECT_EQ(ms, 4000);
    };
    a.confirm = [this](QString title, QString text, QString cancel, QString action) -> QCoro::Task<bool> {
      asked << title << text << cancel << action;
      if (onAsk) onAsk();
      co_return answer;
    };
    a.newId = gentest::countingIds(QStringLiteral("t"));
    return a;
  }

  QStringList pageIds() const {
    QStringList out;
    for (const auto& c : page->components) out << c->id;
    return out;
  }
  qsizetype variablesOf(const QString& componentId) const {
    return std::count_if(layout->variables->cbegin(), layout->variables->cend(),
                         [&](const LayoutVariablePtr& v) { return v->componentId == componentId; });
  }

  std::shared_ptr<LayoutModel> layout{LayoutModel::empty().release()};
  OperationPagePtr page;
  ButtonGroupPtr group;
  EditModeController edit;
  bool mounted = true;
  bool answer = true;
  std::function<void()> onAsk;
  int rebuilds = 0, dirty = 0, syncs = 0, macroRebuilds = 0;
  QStringList messages, asked;
};

TEST_F(GroupTopologyApply, GrowingARowAsksNothingAndGivesNewCellsTheirVariables) {
  place(false, 1, 4);
  auto a = args();
  a.rowCellCount = 6;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(pageIds(), (QStringList{"g1", "g2", "g3", "g4", "t1", "t2"}));
  const ButtonGroupPtr stored = layout->getGroupById(group->id);
  EXPECT_EQ(*stored->componentIds, pageIds());
  auto added = std::dynamic_pointer_cast<ButtonComponent>(page->components.last());
  ASSERT_TRUE(added && added->variableId);
  bool named = false;
  for (const auto& v : *layout->variables)
    if (v->id == *added->variableId) named = v->name == QStringLiteral("Button t2");
  EXPECT_TRUE(named);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(dirty, 1);
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(macroRebuilds, 1);
}

TEST_F(GroupTopologyApply, ShrinkingAsksAndCancelLeavesEverythingAsItWas) {
  place(true, 4, 4);
  const Json before = layout->toJson();
  answer = false;
  auto a = args();
  a.gridColumns = 3;
  a.gridRows = 3;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(asked, (QStringList{"Remove cells?", "This removes 7 cell(s) from the canvas and deletes their variables.",
                                "Cancel", "Remove"}));
  EXPECT_EQ(layout->toJson(), before);
  EXPECT_EQ(dirty, 0);
}

TEST_F(GroupTopologyApply, RemoveDeletesTheCellsTheirVariablesAndTheirSelection) {
  place(true, 4, 4);
  edit.setEditMode(true);
  // Only g16 is left selected, with its group.
  edit.selectGroup(group);
  for (const QString& id : *group->componentIds)
    if (id != QLatin1String("g16")) edit.deselectComponent(id);
  ASSERT_EQ(edit.selectedCount(), 1);
  ASSERT_TRUE(edit.selectedGroupId());
  auto a = args();
  a.gridColumns = 3;
  a.gridRows = 3;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(page->components.size(), 9);
  for (const char* gone : {"g4", "g8", "g12", "g13", "g14", "g15", "g16"}) {
    EXPECT_FALSE(pageIds().contains(QString::fromLatin1(gone)));
    EXPECT_EQ(variablesOf(QString::fromLatin1(gone)), 0) << gone;
  }
  EXPECT_EQ(variablesOf(QStringLiteral("g1")), 1);
  EXPECT_EQ(edit.selectedCount(), 0);
  EXPECT_FALSE(edit.selectedGroupId());
  EXPECT_EQ(layout->getGroupById(group->id)->gridColumns, 3);
  EXPECT_EQ(dirty, 1);

  // What was applied is what a strict read gives back after a save.
  const Json saved = layout->toJson();
  std::unique_ptr<LayoutModel> reread;
  ASSERT_NO_THROW(reread = LayoutModel::fromJson(saved));
  EXPECT_EQ(reread->toJson(), saved);
}

TEST_F(GroupTopologyApply, ASharedListVariableOfADropdownGroupSurvivesTheShrink) {
  place(false, 1, 3, GroupChildType::dropdown);
  auto shared = std::make_shared<LayoutVariable>(QStringLiteral("shared"), QStringLiteral("Input"), VariableType::list,
                                                 nullptr, page->id);
  layout->variables->push_back(shared);
  auto a = args();
  a.rowCellCount = 1;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(page->components.size(), 1);
  EXPECT_TRUE(std::any_of(layout->variables->cbegin(), layout->variables->cend(),
                          [](const LayoutVariablePtr& v) { return v->id == QLatin1String("shared"); }));
  EXPECT_FALSE(shared->isDisposed());
}

TEST_F(GroupTopologyApply, RefusedSizesShowTheMessageAndChangeNothing) {
  struct Case {
    std::optional<qint64> columns, rows;
  };
  place(true, 2, 2);
  const Json before = layout->toJson();
  for (const Case c : {Case{0, 3}, Case{50, 41}, Case{-5, -5}}) {
    auto a = args();
    a.gridColumns = c.columns;
    a.gridRows = c.rows;
    brelo::test::run(applyGroupTopologyResizeInEditor(a));
  }
  EXPECT_EQ(messages.size(), 3);
  EXPECT_EQ(messages.first(),
            QStringLiteral("Could not resize this group. Use at least 1 row/column and at most 2000 cells."));
  EXPECT_EQ(layout->toJson(), before);
  EXPECT_EQ(dirty, 0);
  // A page already closed shows nothing.
  mounted = false;
  auto a = args();
  a.gridColumns = 0;
  a.gridRows = 0;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(messages.size(), 3);
}

TEST_F(GroupTopologyApply, AGroupWhoseMembersWereDeletedByHandIsRefused) {
  place(true, 2, 2);
  page->components.clear();
  auto a = args();
  a.gridColumns = 3;
  a.gridRows = 3;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(page->components.isEmpty());
}

TEST_F(GroupTopologyApply, APageClosedDuringTheQuestionIsLeftAlone) {
  place(true, 3, 3);
  const Json before = layout->toJson();
  onAsk = [this] { mounted = false; };
  auto a = args();
  a.gridColumns = 1;
  a.gridRows = 1;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(layout->toJson(), before);
  EXPECT_EQ(dirty, 0);
}

TEST_F(GroupTopologyApply, ResizingOffTheCanvasKeepsCellsAtTheirLattice) {
  // Cells beyond the page's canvas size keep their lattice places and still read back.
  place(false, 1, 2);
  auto a = args();
  a.rowCellCount = 20;
  brelo::test::run(applyGroupTopologyResizeInEditor(a));
  EXPECT_EQ(page->components.size(), 20);
  EXPECT_EQ(page->components.last()->x, 19 * 110);
  const Json saved = layout->toJson();
  std::unique_ptr<LayoutModel> reread;
  ASSERT_NO_THROW(reread = LayoutModel::fromJson(saved));
  EXPECT_EQ(reread->toJson(), saved);
}

}  // namespace
}  // namespace group_topology_apply_test
}  // namespace brelo::kx7
