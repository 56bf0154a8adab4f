#include "feature/devices/kx7/editor/component_deletion.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "editlogic_fixture.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {
namespace component_deletion_test {

namespace {
using namespace editlogic_test;

QStringList eldVariableIds(const LayoutModel& layout) {
  QStringList ids;
  for (const auto& v : *layout.variables) ids.push_back(v->id);
  return ids;
}

class ComponentDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = elEmptyLayout();
    for (const char* id : {"a", "b", "c", "d"}) {
      elAddButton(*layout, QString::fromLatin1(id), 0, 0);
      elAddVariable(*layout, QStringLiteral("var_") + QString::fromLatin1(id), QString::fromLatin1(id));
    }
    shared = elAddVariable(*layout, QStringLiteral("shared"));
    elAddCommand(*layout, QStringLiteral("cmd1"));
    pair = elAddGroup(*layout, QStringLiteral("pair"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("cmd1"));
    pair->sharedVariableId = QStringLiteral("shared");
    single = elAddGroup(*layout, QStringLiteral("single"), {QStringLiteral("c")});
    for (const auto& v : *layout->variables) store.registerVariable(v);
  }
  std::unique_ptr<LayoutModel> layout;
  LayoutVariablePtr shared;
  ButtonGroupPtr pair, single;
  VariableManager store;
};

TEST_F(ComponentDeletionTest, DeletingAComponentTakesItsVariablesAndMembership) {
  const LayoutVariablePtr own = layout->variables->first();
  QSignalSpy storeChanges(&store, &VariableManager::changed);
  deleteLayoutComponent(QStringLiteral("a"), *layout, elPage(*layout), &store);
  EXPECT_EQ(elPageIds(*layout), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_FALSE(eldVariableIds(*layout).contains(QStringLiteral("var_a")));
  EXPECT_TRUE(eldVariableIds(*layout).contains(QStringLiteral("var_b")));
  EXPECT_FALSE(store.contains(QStringLiteral("var_a")));
  EXPECT_TRUE(store.contains(QStringLiteral("var_b")));
  EXPECT_GE(storeChanges.count(), 1);
  EXPECT_TRUE(own->isDisposed());
  // One of two members gone: a group of one stays, with its shared variable and command.
  EXPECT_EQ(*pair->componentIds, QStringList{QStringLiteral("b")});
  EXPECT_EQ(layout->getGroupById(QStringLiteral("pair")), pair);
  EXPECT_TRUE(store.contains(QStringLiteral("shared")));
  EXPECT_EQ(layout->commands->size(), 1);
  EXPECT_EQ(layout->getGroupByComponentId(QStringLiteral("a"), elPage(*layout).components), nullptr);
}

TEST_F(ComponentDeletionTest, DeletingTheLastMemberRemovesTheGroup) {
  deleteLayoutComponent(QStringLiteral("c"), *layout, elPage(*layout), nullptr);
  EXPECT_EQ(layout->getGroupById(QStringLiteral("single")), nullptr);
  EXPECT_EQ(layout->buttonGroups->size(), 1);
  // Without a store only the document changes.
  EXPECT_TRUE(store.contains(QStringLiteral("var_c")));
  EXPECT_FALSE(eldVariableIds(*layout).contains(QStringLiteral("var_c")));
}

TEST_F(ComponentDeletionTest, RepeatedIdsAreAllRemoved) {
  elAddButton(*layout, QStringLiteral("d"), 50, 50);
  elAddVariable(*layout, QStringLiteral("var_d"), QStringLiteral("d"));  // a twin variable too
  single->componentIds->append({QStringLiteral("d"), QStringLiteral("d")});
  deleteLayoutComponent(QStringLiteral("d"), *layout, elPage(*layout), &store);
  EXPECT_FALSE(elPageIds(*layout).contains(QStringLiteral("d")));
  EXPECT_FALSE(eldVariableIds(*layout).contains(QStringLiteral("var_d")));
  // The first occurrence per list goes, as for any member.
  EXPECT_EQ(*single->componentIds, (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
}

TEST_F(ComponentDeletionTest, DeletingAGroupTakesMembersTheirVariablesAndTheSharedOne) {
  // Another group lists a member too and keeps it.
  auto overlap = elAddGroup(*layout, QStringLiteral("overlap"), {QStringLiteral("b"), QStringLiteral("d")});
  deleteLayoutGroup(QStringLiteral("pair"), *layout, elPage(*layout), &store);
  EXPECT_EQ(elPageIds(*layout), (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_EQ(eldVariableIds(*layout), (QStringList{QStringLiteral("var_c"), QStringLiteral("var_d")}));
  EXPECT_FALSE(store.contains(QStringLiteral("shared")));
  EXPECT_TRUE(shared->isDisposed());
  EXPECT_EQ(layout->getGroupById(QStringLiteral("pair")), nullptr);
  EXPECT_EQ(layout->commands->size(), 1);
  EXPECT_EQ(*overlap->componentIds, (QStringList{QStringLiteral("b"), QStringLiteral("d")}));

  const QStringList before = elPageIds(*layout);
  deleteLayoutGroup(QStringLiteral("no-such-group"), *layout, elPage(*layout), &store);
  EXPECT_EQ(elPageIds(*layout), before);
}

TEST_F(ComponentDeletionTest, DeletingTheSelection) {
  struct Case {
    const char* name;
    LayoutSelection selection;
    std::optional<QString> wholeGroup;
    QStringList removed;
  };
  const Case cases[] = {
      {"whole group", {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("pair"), pair, std::nullopt, std::nullopt},
       QStringLiteral("pair"), {QStringLiteral("a"), QStringLiteral("b")}},
      {"isolated member only",
       {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("pair"), pair, QStringLiteral("b"), std::nullopt},
       std::nullopt, {QStringLiteral("b")}},
      {"free ids", {{QStringLiteral("d"), QStringLiteral("gone")}}, std::nullopt, {QStringLiteral("d")}},
      {"nothing", {}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const auto deletion = layoutSelectionDeletion(c.selection, elPage(*layout));
    EXPECT_EQ(deletion.wholeGroupId, c.wholeGroup);
    EXPECT_EQ(deleteLayoutSelection(deletion, *layout, elPage(*layout), &store), !c.removed.isEmpty());
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
      EXPECT_EQ(elPageIds(*layout).contains(id), !c.removed.contains(id)) << id.toStdString();
    }
    EXPECT_EQ(layout->getGroupById(QStringLiteral("pair")) == nullptr, c.wholeGroup.has_value());
  }
}

std::shared_ptr<ButtonComponent> eldBox(const char* id, double x, double y, double w, double h) {
  return std::make_shared<ButtonComponent>(QString::fromLatin1(id), QString(), x, y, w, h);
}

TEST(LayoutComponentTrimTest, SharesARowWithinAQuarterOfTheHeights) {
  struct Case {
    double centreGap, h1, h2;
    bool shares;
  };
  for (const Case c : {Case{25, 40, 60, true}, Case{26, 40, 60, false}, Case{0, 0, 0, true}, Case{1, 0, 0, false},
                       Case{0, -10, -10, false}}) {
    SCOPED_TRACE(c.centreGap);
    const auto a = eldBox("a", 0, 100 - c.h1 / 2, 10, c.h1);
    const auto b = eldBox("b", 0, 100 + c.centreGap - c.h2 / 2, 10, c.h2);
    EXPECT_EQ(LayoutComponentTrim::componentsShareRow(*a, *b), c.shares);
    EXPECT_EQ(LayoutComponentTrim::componentsShareRow(*b, *a), c.shares);
  }
}

TEST(LayoutComponentTrimTest, PacksRowsEdgeToEdge) {
  EXPECT_TRUE(LayoutComponentTrim::computePositions({}).isEmpty());
  EXPECT_TRUE(LayoutComponentTrim::computePositions({eldBox("only", 5, 5, 10, 10)}).isEmpty());

  const QList<ComponentPtr> three{eldBox("c", 300, 100, 80, 50), eldBox("b", 130, 5, 100, 50),
                                  eldBox("a", 0, 0, 100, 50)};
  const auto rows = LayoutComponentTrim::clusterIntoRows(three);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].size(), 2);
  const auto p = LayoutComponentTrim::computePositions(three);
  EXPECT_EQ(p.value(QStringLiteral("a")), (TrimPosition{0, 0}));
  EXPECT_EQ(p.value(QStringLiteral("b")), (TrimPosition{100, 0}));
  EXPECT_EQ(p.value(QStringLiteral("c")), (TrimPosition{0, 50}));
  // Nothing is changed on the components themselves.
  EXPECT_DOUBLE_EQ(three[1]->x, 130);

  // The row height is its tallest member; zero-sized controls still get a place.
  const QList<ComponentPtr> mixed{eldBox("tall", 20, 10, 30, 80), eldBox("short", 60, 40, 40, 20),
                                  eldBox("dot", 10, 300, 0, 0), eldBox("huge", 500, 295, 1e9, 10)};
  const auto q = LayoutComponentTrim::computePositions(mixed);
  ASSERT_EQ(q.size(), 4);
  EXPECT_EQ(q.value(QStringLiteral("tall")), (TrimPosition{10, 10}));
  EXPECT_EQ(q.value(QStringLiteral("short")), (TrimPosition{40, 10}));
  EXPECT_EQ(q.value(QStringLiteral("dot")), (TrimPosition{10, 90}));
  EXPECT_EQ(q.value(QStringLiteral("huge")), (TrimPosition{10, 90}));
}

}  // namespace
}  // namespace component_deletion_test
}  // namespace brelo::kx7
