#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/page_management.h"

namespace brelo::kx7 {
namespace page_management_test {

namespace {

std::string pmButton(const char* id) {
  return std::string(R"({"id":")") + id + R"(","type":"button","x":1,"y":2,"width":30,"height":40})";
}

// Three pages: p1 "Main" with a (bound to va) and b, p2 "Lobby" with c, p3
// "Empty" without controls; group g holds a and c.
std::unique_ptr<LayoutModel> pmLayout() {
  const std::string text =
      R"({"pages":[{"id":"p1","name":"Main","components":[)" + pmButton("a") + "," + pmButton("b") +
      R"(]},{"id":"p2","name":"Lobby","components":[)" + pmButton("c") +
      R"(]},{"id":"p3","name":"Empty","components":[]}],)"
      R"("buttonGroups":[{"id":"g","name":"g","componentIds":["a","c"],"commandTemplate":"t"}],)"
      R"("variables":[{"id":"vp2","name":"x","type":"string","pageId":"p2"},)"
      R"({"id":"vc","name":"x","type":"string","componentId":"c"},)"
      R"({"id":"vfree","name":"x","type":"string"}]})";
  return LayoutModel::fromJson(Json::parse(text));
}

QStringList pageIds(const LayoutModel& m) {
  QStringList out;
  for (const auto& p : *m.pages) out << p->id;
  return out;
}

QStringList pageNames(const LayoutModel& m) {
  QStringList out;
  for (const auto& p : *m.pages) out << p->name;
  return out;
}

ConfigurePagesState openState(const LayoutModel& live, const QString& current = QStringLiteral("p1")) {
  return ConfigurePagesState(cloneLayoutForPageEditing(live), current);
}

TEST(ConfigurePages, CancelledEditsLeaveTheLiveLayoutAlone) {
  auto live = pmLayout();
  const std::string before = live->toJson().dump();
  const qint64 epoch = live->lastModifiedEpochMs;
  {
    auto state = openState(*live);
    state.addPage();
    state.duplicateRow(1);
    state.setNameText(QStringLiteral("p1"), QStringLiteral("Renamed"));
    ASSERT_TRUE(state.removePageById(QStringLiteral("p3")));
    state.moveRow(0, 3);
    state.save();  // a result that is never applied
  }
  EXPECT_EQ(live->toJson().dump(), before);
  EXPECT_EQ(live->lastModifiedEpochMs, epoch);
  EXPECT_EQ(live->getPageById(QStringLiteral("p1"))->name, QStringLiteral("Main"));
}

TEST(ConfigurePages, UnchangedSaveAppliesFalseButReplacesGroupsAndBumpsEpoch) {
  auto live = pmLayout();
  const auto oldGroup = live->buttonGroups->first();
  const auto oldPage = live->pages->first();
  auto state = openState(*live);
  const ConfigurePagesDialogResult result = state.save();
  EXPECT_EQ(result.orderedPageIds, (QStringList{"p1", "p2", "p3"}));
  EXPECT_FALSE(applyConfigurePagesResult(*live, result));
  ASSERT_EQ(live->buttonGroups->size(), 1);
  EXPECT_NE(live->buttonGroups->first().get(), oldGroup.get());
  EXPECT_EQ(live->buttonGroups->first().get(), result.draftLayout->buttonGroups->first().get());
  EXPECT_EQ(live->pages->first().get(), oldPage.get());  // live pages keep their objects
  EXPECT_GT(live->lastModifiedEpochMs, 0);
}

TEST(ConfigurePages, BlankNameKeepsTheOldNameAndCountsAsChange) {
  auto live = pmLayout();
  auto state = openState(*live);
  state.setNameText(QStringLiteral("p2"), QStringLiteral("   "));
  state.setNameText(QStringLiteral("p3"), QStringLiteral("  Stage  "));
  const auto result = state.save();
  EXPECT_EQ(result.pageNamesById.value(QStringLiteral("p2")), QString());
  EXPECT_EQ(result.draftLayout->getPageById(QStringLiteral("p2"))->name, QStringLiteral("Lobby"));
  EXPECT_TRUE(applyConfigurePagesResult(*live, result));
  EXPECT_EQ(pageNames(*live), (QStringList{"Main", "Lobby", "Stage"}));
}

TEST(ConfigurePages, BlankNameAloneStillAnswersTrue) {
  auto live = pmLayout();
  auto state = openState(*live);
  state.setNameText(QStringLiteral("p1"), QString());
  EXPECT_TRUE(applyConfigurePagesResult(*live, state.save()));
  EXPECT_EQ(live->getPageById(QStringLiteral("p1"))->name, QStringLiteral("Main"));
}

TEST(ConfigurePages, AddedPageIsNamedByRowCountEvenWhenTaken) {
  auto live = pmLayout();
  live->pages->last()->name = QStringLiteral("Page 4");
  auto state = openState(*live);
  QSignalSpy rebuilt(&state, &ConfigurePagesState::rowsChanged);
  state.addPage();
  EXPECT_EQ(rebuilt.count(), 1);
  ASSERT_EQ(state.rowCount(), 4);
  const auto added = state.draft().getPageById(state.orderedIds().last());
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, QStringLiteral("Page 4"));
  EXPECT_TRUE(added->components.isEmpty());
  EXPECT_EQ(added->canvasWidth, 1920.0);
  EXPECT_EQ(added->canvasHeight, 1080.0);
  EXPECT_EQ(state.nameText(added->id), QStringLiteral("Page 4"));
  EXPECT_EQ(state.rowSubtitle(3), QStringLiteral("Empty page"));

  EXPECT_TRUE(applyConfigurePagesResult(*live, state.save()));
  EXPECT_EQ(pageNames(*live), (QStringList{"Main", "Lobby", "Page 4", "Page 4"}));
}

TEST(ConfigurePages, DuplicatingTwiceNamesCopyThenNumber) {
  auto live = pmLayout();
  auto state = openState(*live);
  state.duplicateRow(1);
  state.duplicateRow(1);
  ASSERT_EQ(state.rowCount(), 5);
  // The second copy goes right after the original, before the first copy.
  EXPECT_EQ(state.nameText(state.orderedIds()[2]), QStringLiteral("Lobby (2)"));
  EXPECT_EQ(state.nameText(state.orderedIds()[3]), QStringLiteral("Lobby copy"));
  EXPECT_EQ(state.orderedIds()[1], QStringLiteral("p2"));
  EXPECT_EQ(pageIds(state.draft()), state.orderedIds());
}

TEST(ConfigurePages, DuplicateFollowsTheRowOrderNotTheDraftOrder) {
  auto live = pmLayout();
  auto state = openState(*live);
  state.moveRow(2, 0);  // Empty, Main, Lobby
  state.duplicateRow(0);
  EXPECT_EQ(state.nameText(state.orderedIds()[1]), QStringLiteral("Empty copy"));
  EXPECT_EQ(pageIds(state.draft()), state.orderedIds());
}

TEST(ConfigurePages, ApplyMovesVariablesOfRemovedAndDuplicatedPages) {
  auto live = pmLayout();
  const auto pageVar = live->variables->at(0);
  const auto compVar = live->variables->at(1);
  auto state = openState(*live);
  ASSERT_TRUE(state.removePageById(QStringLiteral("p2")));
  state.duplicateRow(0);  // Main: its button copies get variables of their own
  const auto result = state.save();
  QStringList draftOnly;
  for (const auto& v : *result.draftLayout->variables) {
    if (v->id != QStringLiteral("vfree")) draftOnly << v->id;
  }
  ASSERT_FALSE(draftOnly.isEmpty());

  EXPECT_TRUE(applyConfigurePagesResult(*live, result));
  EXPECT_TRUE(pageVar->isDisposed());
  EXPECT_TRUE(compVar->isDisposed());
  QStringList liveIds;
  for (const auto& v : *live->variables) liveIds << v->id;
  EXPECT_FALSE(liveIds.contains(QStringLiteral("vp2")));
  EXPECT_FALSE(liveIds.contains(QStringLiteral("vc")));
  EXPECT_TRUE(liveIds.contains(QStringLiteral("vfree")));
  for (const QString& id : draftOnly) EXPECT_TRUE(liveIds.contains(id)) << id.toStdString();
  EXPECT_EQ(live->pages->size(), 3);
  EXPECT_EQ(live->pages->at(1)->name, QStringLiteral("Main copy"));
  // Group g lost c with the page and lives on with a alone (plus the copy's group).
  ASSERT_GE(live->buttonGroups->size(), 1);
  EXPECT_EQ(*live->buttonGroups->first()->componentIds, QStringList{"a"});
}

TEST(ConfigurePages, LastRowCannotBeRemoved) {
  auto live = LayoutModel::empty();
  auto state = openState(*live, live->pages->first()->id);
  EXPECT_FALSE(state.canRemove());
  EXPECT_EQ(state.removeTooltip(), QStringLiteral("Cannot remove the last page"));
  EXPECT_FALSE(state.removablePage(0));
  EXPECT_FALSE(state.removePageById(state.orderedIds().first()));

  state.addPage();
  EXPECT_TRUE(state.canRemove());
  EXPECT_EQ(state.removeTooltip(), QStringLiteral("Remove page"));
  ASSERT_TRUE(state.removablePage(0));
  EXPECT_TRUE(state.removePageById(state.orderedIds().first()));
  EXPECT_EQ(state.rowCount(), 1);
  EXPECT_FALSE(state.removePageById(state.orderedIds().first()));
  EXPECT_EQ(state.rowCount(), 1);
}

TEST(ConfigurePages, RemovingAnUnknownPageChangesNothing) {
  auto live = pmLayout();
  auto state = openState(*live);
  QSignalSpy rebuilt(&state, &ConfigurePagesState::rowsChanged);
  EXPECT_FALSE(state.removePageById(QStringLiteral("nope")));
  EXPECT_EQ(rebuilt.count(), 0);
  EXPECT_EQ(state.rowCount(), 3);
}

struct MoveCase {
  int from;
  int to;
  QStringList expected;
};

TEST(ConfigurePages, MoveCountsTheTargetBeforeTakingTheRowOut) {
  const QList<MoveCase> cases = {
      {0, 3, {"p2", "p3", "p1"}},
      {0, 2, {"p2", "p1", "p3"}},
      {2, 0, {"p3", "p1", "p2"}},
      {1, 1, {"p1", "p2", "p3"}},
      {1, 2, {"p1", "p2", "p3"}},
  };
  auto live = pmLayout();
  for (const MoveCase& c : cases) {
    auto state = openState(*live);
    state.moveRow(c.from, c.to);
    EXPECT_EQ(state.orderedIds(), c.expected) << c.from << "->" << c.to;
    EXPECT_EQ(state.save().orderedPageIds, c.expected);
  }
}

TEST(ConfigurePages, AdoptsTheOrderOfOneDrag) {
  const QList<QStringList> orders = {
      {"p2", "p3", "p1"}, {"p3", "p1", "p2"}, {"p1", "p3", "p2"}, {"p2", "p1", "p3"}};
  auto live = pmLayout();
  for (const QStringList& order : orders) {
    auto state = openState(*live);
    state.adoptRowOrder(order);
    EXPECT_EQ(state.orderedIds(), order) << order.join(',').toStdString();
  }
}

TEST(ConfigurePages, ReorderAppliesToTheLiveLayout) {
  auto live = pmLayout();
  auto state = openState(*live);
  state.moveRow(0, 3);
  EXPECT_TRUE(applyConfigurePagesResult(*live, state.save()));
  EXPECT_EQ(pageIds(*live), (QStringList{"p2", "p3", "p1"}));
}

TEST(ConfigurePages, RowTexts) {
  auto live = pmLayout();
  auto state = openState(*live);
  EXPECT_EQ(state.rowLabel(0), QStringLiteral("Page 1"));
  EXPECT_EQ(state.rowLabel(2), QStringLiteral("Page 3"));
  EXPECT_EQ(state.rowSubtitle(0), QStringLiteral("2 controls"));
  EXPECT_EQ(state.rowSubtitle(1), QStringLiteral("1 control"));
  EXPECT_EQ(state.rowSubtitle(2), QStringLiteral("Empty page"));
}

TEST(ConfigurePages, RemapCurrentPageIndex) {
  const QStringList ids = {"p2", "p3"};
  EXPECT_EQ(remapCurrentPageIndex(QStringLiteral("p3"), 2, ids), 1);  // moved
  EXPECT_EQ(remapCurrentPageIndex(QStringLiteral("p1"), 2, ids), 1);  // gone: clamped
  EXPECT_EQ(remapCurrentPageIndex(QStringLiteral("p1"), -3, ids), 0);
  EXPECT_EQ(remapCurrentPageIndex(QStringLiteral("p1"), 0, ids), 0);
}

TEST(ConfigurePages, DeleteConfirmBody) {
  EXPECT_EQ(pageDeleteConfirmBody(QStringLiteral("Lobby"), 0), QStringLiteral("Delete \"Lobby\"? This cannot be undone."));
  EXPECT_EQ(pageDeleteConfirmBody(QStringLiteral("Lobby"), 1),
            QStringLiteral("Delete \"Lobby\"? This page has 1 control. This cannot be undone."));
  EXPECT_EQ(pageDeleteConfirmBody(QStringLiteral("Lobby"), 3),
            QStringLiteral("Delete \"Lobby\"? This page has 3 controls. This cannot be undone."));
}

TEST(ConfigurePages, DeleteConfirmBodyKeepsPercentMarkersOfTheName) {
  EXPECT_EQ(pageDeleteConfirmBody(QStringLiteral("Zone %1"), 2),
            QStringLiteral("Delete \"Zone %1\"? This page has 2 controls. This cannot be undone."));
  EXPECT_EQ(pageDeleteConfirmBody(QStringLiteral("50%2 off"), 1),
            QStringLiteral("Delete \"50%2 off\"? This page has 1 control. This cannot be undone."));
}

}  // namespace
}  // namespace page_management_test
}  // namespace brelo::kx7
