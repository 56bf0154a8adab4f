#include <gtest/gtest.h>

#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace layout_operations_test {

namespace {

using test::J;
using test::compact;

std::string opsButton(const char* id, const char* extra = "") {
  return std::string(R"({"id":")") + id + R"(","type":"button","x":1,"y":2,"width":30,"height":40)" + extra + "}";
}

std::string opsGroup(const char* id, const char* members, const char* extra = "") {
  return std::string(R"({"id":")") + id + R"(","name":")" + id + R"(","componentIds":)" + members +
         R"(,"commandTemplate":"t")" + extra + "}";
}

// Two pages: p1 holds a, b (a bound to variable va), p2 holds c, d.
std::unique_ptr<LayoutModel> opsDocument(const std::string& groups, const std::string& variables = "[]") {
  const std::string text =
      R"({"pages":[{"id":"p1","name":"Main","components":[)" + opsButton("a", R"(,"variableId":"va")") + "," +
      opsButton("b") + R"(]},{"id":"p2","name":"Second","components":[)" + opsButton("c", R"(,"variableId":"vc")") +
      "," + opsButton("d") + R"(]}],"buttonGroups":)" + groups + R"(,"variables":)" + variables + "}";
  return LayoutModel::fromJson(J(text.c_str()));
}

QStringList opsVariableIds(const LayoutModel& m) {
  QStringList out;
  for (const auto& v : *m.variables) out << v->id;
  return out;
}

TEST(LayoutOperations, RemovePageRefusesLastOrUnknown) {
  auto single = LayoutModel::empty();
  EXPECT_FALSE(single->removePage(single->pages->first()->id));
  auto doc = opsDocument("[]");
  EXPECT_FALSE(doc->removePage(QStringLiteral("nope")));
  EXPECT_EQ(doc->pages->size(), 2);
  EXPECT_EQ(doc->lastModifiedEpochMs, 0);
}

TEST(LayoutOperations, RemovePageTakesItsVariablesAndMembers) {
  auto doc = opsDocument(
      "[" + opsGroup("split", R"(["a","c"])", R"(,"sharedVariableId":"vs")") + "," +
          opsGroup("whole", R"(["a","b"])", R"(,"sharedVariableId":"vw")") + "," + opsGroup("twice", R"(["a","a","d"])") +
          "]",
      R"([{"id":"vp","name":"x","type":"string","pageId":"p1"},{"id":"vcomp","name":"x","type":"string","componentId":"b"},)"
      R"({"id":"vs","name":"x","type":"string"},{"id":"vw","name":"x","type":"string"},)"
      R"({"id":"vother","name":"x","type":"string","pageId":"p2"}])");
  const auto pageVar = doc->variables->at(0);
  const auto groupVar = doc->variables->at(3);
  ASSERT_TRUE(doc->removePage(QStringLiteral("p1")));
  EXPECT_EQ(opsVariableIds(*doc), (QStringList{"vs", "vother"}));
  EXPECT_TRUE(pageVar->isDisposed());
  EXPECT_TRUE(groupVar->isDisposed());
  ASSERT_EQ(doc->buttonGroups->size(), 2);
  EXPECT_EQ(doc->buttonGroups->at(0)->id, QStringLiteral("split"));
  EXPECT_EQ(*doc->buttonGroups->at(0)->componentIds, QStringList{"c"});
  EXPECT_EQ(doc->buttonGroups->at(0)->sharedVariableId.value(), QStringLiteral("vs"));
  EXPECT_EQ(*doc->buttonGroups->at(1)->componentIds, (QStringList{"a", "d"}));  // one entry of a removed
  EXPECT_GT(doc->lastModifiedEpochMs, 0);
}

struct SharedVariableCase {
  const char* name;
  std::string groups;
  bool variableKept;
};

class LayoutOperationsSharedVariable : public ::testing::TestWithParam<SharedVariableCase> {};

// A group that loses all its members takes its shared variable along only
// when nothing left in the document still uses that variable.
TEST_P(LayoutOperationsSharedVariable, RemovedOnlyWhenUnused) {
  auto doc = opsDocument(GetParam().groups, R"([{"id":"vw","name":"x","type":"string"},)"
                                            R"({"id":"vc","name":"x","type":"string"}])");
  ASSERT_TRUE(doc->removePage(QStringLiteral("p1")));
  EXPECT_EQ(opsVariableIds(*doc).contains(QStringLiteral("vw")), GetParam().variableKept);
  EXPECT_EQ(opsVariableIds(*doc).contains(QStringLiteral("vc")), true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutOperationsSharedVariable,
    ::testing::Values(
        SharedVariableCase{"Unused", "[" + opsGroup("g", R"(["a","b"])", R"(,"sharedVariableId":"vw")") + "]", false},
        SharedVariableCase{"SharedByAnotherGroup",
                           "[" + opsGroup("g", R"(["a","b"])", R"(,"sharedVariableId":"vw")") + "," +
                               opsGroup("h", R"(["c"])", R"(,"sharedVariableId":"vw")") + "]",
                           true},
        SharedVariableCase{"BoundByAControlOnAnotherPage",
                           "[" + opsGroup("g", R"(["a","b"])", R"(,"sharedVariableId":"vc")") + "]", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutOperations, SuggestDuplicatePageName) {
  auto doc = LayoutModel::empty();
  doc->pages->first()->name = QStringLiteral("Main");
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("Main")), QStringLiteral("Main copy"));
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("  Main ")), QStringLiteral("Main copy"));
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("   ")), QStringLiteral("Page copy"));
  doc->pages->push_back(std::make_shared<OperationPage>(QStringLiteral("x"), QStringLiteral("Main copy")));
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("Main")), QStringLiteral("Main (2)"));
  doc->pages->push_back(std::make_shared<OperationPage>(QStringLiteral("y"), QStringLiteral("Main (2)")));
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("Main")), QStringLiteral("Main (3)"));
}

// A page name is the user's text: percent markers in it stay as typed.
TEST(LayoutOperations, SuggestDuplicatePageNameKeepsPercentMarkersOfTheName) {
  auto doc = LayoutModel::empty();
  doc->pages->first()->name = QStringLiteral("Zone %1");
  doc->pages->push_back(std::make_shared<OperationPage>(QStringLiteral("x"), QStringLiteral("Zone %1 copy")));
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("Zone %1")), QStringLiteral("Zone %1 (2)"));
  doc->pages->push_back(std::make_shared<OperationPage>(QStringLiteral("y"), QStringLiteral("Zone %1 (2)")));
  EXPECT_EQ(LayoutModel::suggestDuplicatePageName(*doc, QStringLiteral("Zone %1")), QStringLiteral("Zone %1 (3)"));
}

TEST(LayoutOperations, DuplicatePageCopiesComponentsAndGroups) {
  auto doc = opsDocument(
      "[" +
      opsGroup("whole", R"(["a","b"])",
               R"(,"sharedVariableId":"vw","customLabelIds":["b"],"originalLayouts":{"a":{"x":1.0},"zz":{"x":2.0}})") +
      "," + opsGroup("part", R"(["b","c"])", R"(,"originalLayouts":{"c":{"x":3.0}},"customLabelIds":["c","b"])") + "," +
      opsGroup("elsewhere", R"(["d"])") + "]");
  const auto source = doc->getPageById(QStringLiteral("p1"));
  const auto copy = doc->duplicateOperationPage(*source);
  EXPECT_EQ(doc->pages->size(), 2);  // not inserted
  EXPECT_EQ(copy->name, QStringLiteral("Main copy"));
  ASSERT_EQ(copy->components.size(), 2);
  const QString newA = copy->components[0]->id;
  const QString newB = copy->components[1]->id;
  EXPECT_NE(newA, QStringLiteral("a"));
  EXPECT_NE(newA, copy->id);
  EXPECT_FALSE(std::dynamic_pointer_cast<ButtonComponent>(copy->components[0])->variableId);
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(source->components[0])->variableId.value(),
            QStringLiteral("va"));

  ASSERT_EQ(doc->buttonGroups->size(), 5);
  const auto whole = doc->buttonGroups->at(3);
  EXPECT_EQ(whole->name, QStringLiteral("whole copy"));
  EXPECT_EQ(*whole->componentIds, (QStringList{newA, newB}));
  EXPECT_FALSE(whole->sharedVariableId);
  EXPECT_EQ(*whole->customLabelIds, QStringList{newB});
  EXPECT_EQ(compact(*whole->originalLayouts), R"({")" + newA.toStdString() + R"(":{"x":1.0}})");

  const auto part = doc->buttonGroups->at(4);
  EXPECT_EQ(part->name, QStringLiteral("part"));
  EXPECT_EQ(*part->componentIds, QStringList{newB});
  EXPECT_EQ(part->originalLayouts.get(), doc->buttonGroups->at(1)->originalLayouts.get());  // no entry on the page
  EXPECT_EQ(*part->customLabelIds, QStringList{newB});
  EXPECT_EQ(doc->getGroupByComponentId(newB, copy->components).get(), part.get());
}

TEST(LayoutOperations, InsertAndReorderPages) {
  auto doc = opsDocument("[]");
  auto page = [](const char* id) { return std::make_shared<OperationPage>(QString::fromLatin1(id), QStringLiteral("n")); };
  doc->insertPage(-1, page("x1"));
  doc->insertPage(99, page("x2"));
  doc->insertPage(doc->pages->size(), page("x3"));
  doc->insertPage(0, page("x0"));
  QStringList ids;
  for (const auto& p : *doc->pages) ids << p->id;
  EXPECT_EQ(ids, (QStringList{"x0", "p1", "p2", "x1", "x2", "x3"}));
  EXPECT_EQ(doc->lastModifiedEpochMs, 0);

  const auto list = doc->pages.get();
  doc->reorderPagesById({"p1", "p2", "x1", "x2", "x3"});
  doc->reorderPagesById({"p1", "p2", "x1", "x2", "x3", "zz"});
  EXPECT_EQ(doc->lastModifiedEpochMs, 0);
  doc->reorderPagesById({"x3", "x2", "x1", "x0", "p2", "p1"});
  EXPECT_EQ(doc->pages.get(), list);
  EXPECT_EQ(doc->pages->first()->id, QStringLiteral("x3"));
  EXPECT_GT(doc->lastModifiedEpochMs, 0);
}

TEST(LayoutOperations, ComponentGroupIndexIsCached) {
  auto doc = opsDocument("[" + opsGroup("g1", R"(["a"])") + "," + opsGroup("g2", R"(["a","b"])") + "]");
  const auto page = doc->getPageById(QStringLiteral("p1"))->components;
  EXPECT_EQ(doc->getGroupByComponentId(QStringLiteral("a"), page)->id, QStringLiteral("g2"));
  EXPECT_FALSE(doc->getGroupByComponentId(QStringLiteral("c"), page));

  doc->buttonGroups->push_back(ButtonGroup::fromJson(J(opsGroup("g3", R"(["c"])").c_str())));
  EXPECT_FALSE(doc->getGroupByComponentId(QStringLiteral("c"), page));  // stale until invalidated
  doc->invalidateComponentGroupIndex();
  EXPECT_EQ(doc->getGroupByComponentId(QStringLiteral("c"), page)->id, QStringLiteral("g3"));

  EXPECT_TRUE(doc->removeGroup(QStringLiteral("g2")));
  EXPECT_FALSE(doc->removeGroup(QStringLiteral("g2")));
  EXPECT_EQ(doc->getGroupByComponentId(QStringLiteral("a"), page)->id, QStringLiteral("g1"));
  EXPECT_EQ(doc->getGroupById(QStringLiteral("g3"))->id, QStringLiteral("g3"));
  EXPECT_EQ(doc->allComponents().size(), 4);
}

TEST(LayoutOperations, DuplicateMembersAreRebuiltOnLookup) {
  auto doc = opsDocument(
      "[" + opsGroup("g", R"(["a","a","b"])",
                     R"(,"sharedCommandId":"cmd","indexMappings":[{"placeholderName":"i","indexName":"A","indexValue":0}])") +
      "]");
  auto& page = doc->getPageById(QStringLiteral("p1"))->components;
  auto b = std::dynamic_pointer_cast<ButtonComponent>(page[1]);
  b->commandId = QStringLiteral("cmd");
  b->groupIndexValues = GroupIndexValues{{QStringLiteral("A"), 1}};
  EXPECT_FALSE(doc->getGroupByComponentId(QStringLiteral("a"), page));  // a no longer qualifies
  EXPECT_EQ(*doc->getGroupById(QStringLiteral("g"))->componentIds, QStringList{"b"});
}

TEST(LayoutOperations, ReplaceContentsKeepsListObjects) {
  auto doc = opsDocument("[]", R"([{"id":"old","name":"x","type":"string"}])");
  const auto oldVar = doc->variables->first();
  const auto* pagesList = doc->pages.get();
  const auto* variablesList = doc->variables.get();
  auto view = LayoutModel::forPage(doc->pages->first(), *doc);
  auto other = LayoutModel::fromJson(J(R"({"name":"Other","variables":[{"id":"new","name":"x","type":"string"}],)"
                                       R"("metadata":{"k":1},"lastModifiedEpochMs":4000000000000})"));
  doc->replaceContentsFrom(*other);
  EXPECT_TRUE(oldVar->isDisposed());
  EXPECT_EQ(doc->pages.get(), pagesList);
  EXPECT_EQ(doc->variables.get(), variablesList);
  EXPECT_EQ(view->variables->first()->id, QStringLiteral("new"));
  EXPECT_EQ(doc->variables->first().get(), other->variables->first().get());
  EXPECT_EQ(doc->name.value(), QStringLiteral("Other"));
  EXPECT_NE(doc->metadata.get(), other->metadata.get());
  EXPECT_GT(doc->lastModifiedEpochMs, other->lastModifiedEpochMs);
}

struct RebuildCase {
  const char* name;
  const char* buttonExtra;
  bool selected;
};

class ButtonGroupRebuild : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(ButtonGroupRebuild, SelectsButtonsOfTheSharedCommandWithIndexValues) {
  auto g = ButtonGroup::fromJson(J(opsGroup("g", R"(["old"])",
                                            R"(,"sharedCommandId":"cmd","indexMappings":[{"placeholderName":"i",)"
                                            R"("indexName":"A","indexValue":0}])")
                                       .c_str()));
  const QList<ComponentPtr> components{createComponentFromJson(J(opsButton("x", GetParam().buttonExtra).c_str()))};
  EXPECT_EQ(g->rebuildComponentIds(components), GetParam().selected);
  EXPECT_EQ(*g->componentIds, GetParam().selected ? QStringList{"x"} : QStringList{"old"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonGroupRebuild,
    ::testing::Values(RebuildCase{"Member", R"(,"commandId":"cmd","groupIndexValues":{"A":1})", true},
                      RebuildCase{"NoIndexValues", R"(,"commandId":"cmd")", false},
                      RebuildCase{"OtherIndexName", R"(,"commandId":"cmd","groupIndexValues":{"B":1})", false},
                      RebuildCase{"OtherCommand", R"(,"commandId":"other","groupIndexValues":{"A":1})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonGroupRebuildFallback, FiltersByOriginalLayoutsOrLeavesTheList) {
  auto g = ButtonGroup::fromJson(J(opsGroup("g", R"(["a","a","gone","kept"])").c_str()));
  const QList<ComponentPtr> none;
  EXPECT_FALSE(g->rebuildComponentIds(none));
  EXPECT_EQ(g->componentIds->size(), 4);  // duplicates included

  g->originalLayouts = makeJsonPtr(J(R"({"kept":{"x":1.0}})"));
  const QList<ComponentPtr> page{createComponentFromJson(J(opsButton("a").c_str()))};
  const auto* list = g->componentIds.get();
  // A button without index values is no member; the old list is filtered
  // instead: ids on the page or in the snapshot stay, once each.
  EXPECT_TRUE(g->rebuildComponentIds(page));
  EXPECT_EQ(g->componentIds.get(), list);
  EXPECT_EQ(*g->componentIds, (QStringList{"a", "kept"}));
}

TEST(ButtonGroupRebuildFallback, DropdownGroupsAndLayoutSnapshot) {
  auto g = ButtonGroup::fromJson(J(opsGroup("g", R"(["x","y"])", R"(,"childType":"dropdown","sharedVariableId":"v")").c_str()));
  const QList<ComponentPtr> page{
      createComponentFromJson(J(R"({"id":"x","type":"dropdown","x":5,"y":6,"width":7,"height":8,"options":["a"],)"
                                R"("variableId":"v","groupIndexValues":{"index":1}})")),
      createComponentFromJson(J(opsButton("y", R"(,"variableId":"v","groupIndexValues":{"index":1})").c_str()))};
  EXPECT_TRUE(g->rebuildComponentIds(page));
  EXPECT_EQ(*g->componentIds, QStringList{"x"});
  g->componentIds->push_back(QStringLiteral("y"));
  g->storeOriginalLayouts(page);
  EXPECT_EQ(compact(*g->originalLayouts),
            R"({"x":{"x":5.0,"y":6.0,"width":7.0,"height":8.0},"y":{"x":1.0,"y":2.0,"width":30.0,"height":40.0}})");
}

}  // namespace
}  // namespace layout_operations_test
}  // namespace brelo::kx7
