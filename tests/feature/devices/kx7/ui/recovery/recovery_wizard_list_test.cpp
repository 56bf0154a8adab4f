// The wizard's issue list, grouping, selection and bulk actions.
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_fixes.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "feature/devices/kx7/ui/recovery/recovery_wizard_fixture.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace recovery_wizard_list_test {

namespace {

using namespace recovery_wizard_test;
using Cat = LayoutIssueCategory;

TEST_F(RecoveryWizardTest, ListsTheDamagedLayoutGroupedByCountLargestFirst) {
  auto& c = openDamaged();
  QStringList dump;
  for (const auto& i : c.issues()) dump << layoutIssueCategoryName(i.category()) + QStringLiteral(": ") + i.message();
  SCOPED_TRACE(dump.join(QLatin1Char('\n')).toStdString());

  EXPECT_EQ(c.issues().size(), 13);
  ASSERT_FALSE(c.groups().isEmpty());
  for (qsizetype i = 1; i < c.groups().size(); ++i)
    EXPECT_GE(c.groups()[i - 1].issues.size(), c.groups()[i].issues.size());
  // Equal counts keep the order of first appearance: the analyser lists the
  // command's folder issue before its re-login issue.
  QList<Cat> singles;
  QList<Cat> pairs;
  for (const auto& g : c.groups()) {
    if (g.issues.size() == 1) singles.append(g.category);
    if (g.issues.size() == 2) pairs.append(g.category);
  }
  EXPECT_EQ(pairs, (QList<Cat>{Cat::commandOrderStaleEntry, Cat::missingCommand, Cat::missingVariable,
                               Cat::missingPage}));
  ASSERT_GE(singles.size(), 2);
  EXPECT_EQ(singles[0], Cat::invalidCommandFolder);
  EXPECT_EQ(singles[1], Cat::reauthCommandMissing);

  // A command missing in a macro step has no fix, no remap and no target.
  const LayoutIssue step = requireIssue("step references missing command");
  EXPECT_FALSE(c.canApplyFix(step));
  EXPECT_TRUE(c.issueActions(step).isEmpty());
  EXPECT_EQ(c.summaryText(), QStringLiteral("%1 issue(s) \u00B7 %2 fixable").arg(c.issues().size()).arg(c.fixableCount()));
  EXPECT_EQ(c.fixableCount(), 11);  // not the macro step, not the radio group
}

TEST_F(RecoveryWizardTest, MissingVariableActionsDependOnWhereTheIdIsHeld) {
  auto& c = openDamaged();
  using A = RecoveryIssueAction;
  EXPECT_EQ(c.issueActions(requireIssue("on text \"t1\"")), (QList<A>{A::createVariable, A::remap, A::clear}));
  // A radio group's variable cannot be cleared, only created or remapped.
  EXPECT_EQ(c.issueActions(requireIssue("on radioGroup \"r1\"")), (QList<A>{A::createVariable, A::remap}));
  const LayoutIssue emptyId = LayoutIssue::parse(Cat::missingVariable, QStringLiteral("x"),
                                                 {.pageId = QStringLiteral("p1"), .componentId = QStringLiteral("t1"),
                                                  .variableId = QString()});
  EXPECT_TRUE(c.issueActions(emptyId).isEmpty());
}

TEST_F(RecoveryWizardTest, NoIssuesShowsZeroCountsAndNothingToSelect) {
  auto& c = open(loadShared(doc(comp("button", "b1", R"("text":"B")"))));
  EXPECT_TRUE(c.issues().isEmpty());
  EXPECT_EQ(c.summaryText(), QStringLiteral("0 issue(s) \u00B7 0 fixable"));
  c.selectAllFixable();
  EXPECT_TRUE(c.selectedKeys().isEmpty());
}

TEST_F(RecoveryWizardTest, CardsOfUpToEightIssuesStartOpenAndKeepTheirStateAcrossRedraws) {
  // Eight broken buttons in one category, nine in another.
  std::string comps;
  for (int i = 0; i < 8; ++i) comps += comp("button", "a" + std::to_string(i), R"("commandId":"ga")") + ",";
  for (int i = 0; i < 9; ++i) comps += comp("text", "t" + std::to_string(i), R"("variableId":"gv")") + ",";
  comps.pop_back();
  auto& c = open(loadShared(doc(comps)));
  EXPECT_TRUE(c.categoryExpanded(Cat::missingCommand));
  EXPECT_FALSE(c.categoryExpanded(Cat::missingVariable));
  c.setCategoryExpanded(Cat::missingVariable, true);
  c.refresh();
  EXPECT_TRUE(c.categoryExpanded(Cat::missingVariable));
  ASSERT_EQ(c.groups().size(), 2);
  EXPECT_EQ(c.groups()[0].category, Cat::missingVariable);
}

TEST_F(RecoveryWizardTest, LoadIssuesArePrunedAndMergedWithTheFreshAnalysis) {
  const std::string text = doc(comp("button", "b1", R"("commandId":"gone_cmd")") + "," +
                               R"({"type":"mystery","id":"ph","x":0,"y":0,"width":10,"height":10})");
  LayoutLoadOutcome outcome = loadLayoutOutcomeFromText(QString::fromStdString(text));
  ASSERT_TRUE(outcome.usedLenientRecovery);
  LayoutIssueList loadIssues = outcome.issues;
  // A load issue whose text the fresh analysis also finds is listed once.
  const QString dupMessage = QStringLiteral("Button references missing command id \"gone_cmd\" on button \"b1\".");
  loadIssues.append(LayoutIssue::parse(Cat::missingCommand, dupMessage));
  auto& c = open(outcome.model, {.loadIssues = loadIssues, .strictLoadError = outcome.strictErrorText,
                                 .usedLenientLoader = true});
  EXPECT_TRUE(c.bannerShown());
  EXPECT_TRUE(c.bannerText().startsWith(QStringLiteral("Strict load failed; showing recovered layout. (")));
  int dups = 0;
  for (const auto& i : c.issues()) dups += i.message() == dupMessage;
  EXPECT_EQ(dups, 1);
  EXPECT_EQ(c.issues().last().message(), dupMessage);

  const auto placeholderIssue = std::find_if(c.issues().begin(), c.issues().end(), [](const LayoutIssue& i) {
    return i.componentId() == QStringLiteral("ph");
  });
  ASSERT_NE(placeholderIssue, c.issues().end());
  const LayoutIssue ph = *placeholderIssue;
  ASSERT_TRUE(c.canApplyFix(ph));
  brelo::test::run(c.runIssueAction(ph, RecoveryIssueAction::fix));
  for (const auto& i : c.issues()) EXPECT_NE(i.componentId(), std::optional<QString>(QStringLiteral("ph")));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Applied fix."));
  // The document-wide strict-load issue has no component and stays.
  EXPECT_TRUE(std::any_of(c.issues().begin(), c.issues().end(),
                          [](const LayoutIssue& i) { return i.category() == Cat::parseError && !i.componentId(); }));
}

TEST_F(RecoveryWizardTest, TicksFollowTheBatchKeyAcrossRedraws) {
  auto& c = openDamaged();
  const LayoutIssue orphan = requireIssue("has group index values");
  const LayoutIssue jump = requireIssue("Page jump button references");
  c.setSelected(orphan, true);
  c.setSelected(jump, true);
  EXPECT_EQ(c.selectedCount(), 2);
  c.refresh();  // new issue objects, same keys
  EXPECT_EQ(c.selectedCount(), 2);
  EXPECT_EQ(c.selectionText(), QStringLiteral("2 of %1 fixable selected").arg(c.fixableCount()));
  // The orphan's problem goes away outside the wizard: its tick is dropped.
  LayoutRecoveryFixes::removeComponent(*layout, QStringLiteral("o1"));
  c.refresh();
  EXPECT_EQ(c.selectedKeys().size(), 1);
  // Unfixable issues cannot be ticked.
  c.setSelected(requireIssue("step references missing command"), true);
  EXPECT_EQ(c.selectedKeys().size(), 1);
  c.clearCategorySelection(Cat::missingPage);
  EXPECT_TRUE(c.selectedKeys().isEmpty());
  c.selectAllFixableInCategory(Cat::missingPage);
  EXPECT_EQ(c.selectedCount(), 2);  // the jump button and the macro step
}

TEST_F(RecoveryWizardTest, ApplySelectedRunsTheSafeFixesOnceForStaleGroups) {
  auto& c = open(loadShared(doc(
      comp("button", "b1"),
      R"("buttonGroups":[{"id":"g1","name":"G1","componentIds":["b1","x1"],"commandTemplate":""},)"
      R"({"id":"g2","name":"G2","componentIds":["x2"],"commandTemplate":""},)"
      R"({"id":"g3","name":"G3","componentIds":["x3"],"commandTemplate":""}])")));
  ASSERT_EQ(c.issues().size(), 3);
  c.selectAllFixable();
  ASSERT_EQ(c.selectedCount(), 3);
  c.applySelectedFixes();
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Applied 1 batch fix operation(s). 0 issue(s) remain."));
  EXPECT_TRUE(c.issues().isEmpty());
  EXPECT_TRUE(c.selectedKeys().isEmpty());
  EXPECT_TRUE(c.canUndo());
  EXPECT_EQ(layoutChanges, 1);
}

TEST_F(RecoveryWizardTest, ApplySelectedWithNothingFixableChangesNothing) {
  auto& c = openDamaged();
  c.applySelectedFixes();
  EXPECT_EQ(host.lastMessage(), QStringLiteral("No selected issues can be fixed (or nothing selected)."));
  EXPECT_FALSE(c.canUndo());
  EXPECT_EQ(layoutChanges, 0);
}

TEST_F(RecoveryWizardTest, ApplySelectedCountsEachChange) {
  auto& c = openDamaged();
  c.setSelected(requireIssue("has group index values"), true);
  c.setSelected(requireIssue("Page jump button references"), true);
  c.applySelectedFixes();
  EXPECT_EQ(host.lastMessage(),
            QStringLiteral("Applied 2 batch fix operation(s). %1 issue(s) remain.").arg(c.issues().size()));
  EXPECT_FALSE(listed("has group index values"));
  EXPECT_FALSE(listed("Page jump button references"));
}

struct BulkRow {
  const char* name;
  std::function<QCoro::Task<void>(LayoutRecoveryWizardController&)> run;
  const char* confirmTitle;  // nullptr: no confirmation
  const char* doneMessage;   // on the damaged layout, %1 = issues left
  const char* noneMessage;   // on a clean layout
};

void PrintTo(const BulkRow& row, std::ostream* os) { *os << row.name; }

class RecoveryBulkAction : public RecoveryWizardTest, public ::testing::WithParamInterface<BulkRow> {};

const BulkRow kBulkRows[] = {
    {"SafeFixes",
     [](LayoutRecoveryWizardController& c) -> QCoro::Task<void> {
       c.applyAllSafeFixes();
       co_return;
     },
     nullptr, "Applied 4 safe fix(es) (pruned order/folders/groups). %1 issue(s) remain.", "No safe fixes needed."},
    {"ClearCommands", [](LayoutRecoveryWizardController& c) { return c.clearAllMissingCommandRefs(); },
     "Clear all missing command references?",
     "Cleared missing command refs in 3 place(s). %1 issue(s) remain.", "No missing command refs found."},
    {"ClearPages", [](LayoutRecoveryWizardController& c) { return c.clearAllMissingPageRefs(); },
     "Clear all missing page references?", "Cleared missing page refs in 2 place(s). %1 issue(s) remain.",
     "No missing page refs found."},
    {"RemovePlaceholders", [](LayoutRecoveryWizardController& c) { return c.removeAllPlaceholders(); },
     "Remove all placeholder components?", nullptr, "No placeholders to remove."},
};

TEST_P(RecoveryBulkAction, ReportsTheCountAndAlwaysEndsWithTheTail) {
  const BulkRow& row = GetParam();
  auto& c = openDamaged();
  const qsizetype before = c.issues().size();
  if (row.confirmTitle) {
    // Cancel: nothing happens at all.
    host.confirmAnswer = false;
    brelo::test::run(row.run(c));
    ASSERT_EQ(host.confirmations.size(), 1);
    EXPECT_EQ(host.confirmations[0].title, QString::fromUtf8(row.confirmTitle));
    EXPECT_EQ(layoutChanges, 0);
    EXPECT_FALSE(c.canUndo());
    EXPECT_TRUE(host.messages.isEmpty());
    host.confirmAnswer = true;
  }
  const QString json = LayoutSerializer::exportToJsonString(*layout);
  brelo::test::run(row.run(c));
  EXPECT_EQ(layoutChanges, 1);
  EXPECT_TRUE(c.canUndo());
  if (row.doneMessage) {
    EXPECT_LT(c.issues().size(), before);
    EXPECT_EQ(host.lastMessage(), QString::fromUtf8(row.doneMessage).arg(c.issues().size()));
    EXPECT_NE(LayoutSerializer::exportToJsonString(*layout), json);
    EXPECT_TRUE(c.recoveryApplied());
  } else {
    EXPECT_EQ(host.lastMessage(), QString::fromUtf8(row.noneMessage));
  }

  // On a clean layout: the "nothing" message, still a snapshot and a change call.
  RecoveryWizardTest::TearDown();
  RecoveryWizardTest::SetUp();
  layoutChanges = 0;
  auto& clean = open(loadShared(doc(comp("button", "b1"))));
  brelo::test::run(row.run(clean));
  EXPECT_EQ(host.lastMessage(), QString::fromUtf8(row.noneMessage));
  EXPECT_EQ(layoutChanges, 1);
  EXPECT_TRUE(clean.canUndo());
  EXPECT_FALSE(clean.recoveryApplied());
}

INSTANTIATE_TEST_SUITE_P(Each, RecoveryBulkAction, ::testing::ValuesIn(kBulkRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryWizardTest, RemovePlaceholdersDeletesEveryPlaceholder) {
  const std::string text = doc(R"({"type":"mystery","id":"ph1","x":0,"y":0,"width":10,"height":10},)"
                               R"({"type":"other","id":"ph2","x":0,"y":0,"width":10,"height":10})");
  LayoutLoadOutcome outcome = loadLayoutOutcomeFromText(QString::fromStdString(text));
  auto& c = open(outcome.model, {.loadIssues = outcome.issues, .usedLenientLoader = true});
  brelo::test::run(c.removeAllPlaceholders());
  EXPECT_TRUE(layout->allComponents().isEmpty());
  EXPECT_TRUE(host.lastMessage().startsWith(QStringLiteral("Removed 2 placeholder(s). ")));
}

TEST_F(RecoveryWizardTest, ScrapLeavesOneEmptyPageAndCloses) {
  auto& c = openDamaged();
  const double width = layout->canvasWidth;
  host.confirmAnswer = false;
  brelo::test::run(c.scrapLayout());
  EXPECT_EQ(layout->pages->size(), 1);
  EXPECT_EQ(layout->pages->at(0)->id, QStringLiteral("p1"));
  EXPECT_TRUE(host.confirmations.at(0).destructive);

  host.confirmAnswer = true;
  brelo::test::run(c.scrapLayout());
  ASSERT_EQ(layout->pages->size(), 1);
  EXPECT_EQ(layout->pages->at(0)->name, QStringLiteral("Page 1"));
  EXPECT_NE(layout->pages->at(0)->id, QStringLiteral("p1"));
  EXPECT_TRUE(layout->pages->at(0)->components.isEmpty());
  EXPECT_TRUE(layout->commands->isEmpty());
  EXPECT_TRUE(layout->macros->isEmpty());
  EXPECT_TRUE(layout->variables->isEmpty());
  EXPECT_TRUE(layout->buttonGroups->isEmpty());
  EXPECT_TRUE(layout->commandFolders->isEmpty());
  EXPECT_TRUE(layout->commandOrder->isEmpty());
  EXPECT_EQ(layout->metadata, nullptr);
  EXPECT_EQ(layout->canvasWidth, width);
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Layout cleared. Save when ready."));
  ASSERT_EQ(host.closed.size(), 1);
  EXPECT_FALSE(host.closed[0].focusTarget);
  EXPECT_TRUE(host.closed[0].recoveryApplied);
  EXPECT_EQ(layoutChanges, 1);
  EXPECT_FALSE(c.canUndo());
}

TEST_F(RecoveryWizardTest, CopyingStoredAndCurrentJson) {
  auto& c = open(loadShared(doc(comp("button", "b1"))), {.rawStoredJson = QString()});
  c.copyStoredRawJson();
  EXPECT_EQ(host.lastMessage(), QStringLiteral("No raw JSON available."));
  EXPECT_TRUE(host.clipboard.isEmpty());
  c.copyCurrentLayoutJson();
  ASSERT_EQ(host.clipboard.size(), 1);
  EXPECT_EQ(host.clipboard[0], LayoutSerializer::exportToJsonString(*layout));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Copied current layout JSON to clipboard."));

  auto& stored = open(loadShared(doc("")), {.rawStoredJson = QStringLiteral("{not json")});
  stored.copyStoredRawJson();
  EXPECT_EQ(host.clipboard.last(), QStringLiteral("{not json"));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Copied raw layout JSON to clipboard."));
}

TEST_F(RecoveryWizardTest, ClosingWithoutChangesReportsNoRecovery) {
  auto& c = openDamaged();
  c.closeWizard();
  ASSERT_EQ(host.closed.size(), 1);
  EXPECT_FALSE(host.closed[0].recoveryApplied);
  EXPECT_FALSE(host.closed[0].focusTarget);
}

TEST_F(RecoveryWizardTest, ActionsAfterThePageWentAwayChangeNothing) {
  auto& c = openDamaged();
  const QString json = LayoutSerializer::exportToJsonString(*layout);
  host.shown = false;
  brelo::test::run(c.clearAllMissingCommandRefs());
  brelo::test::run(c.scrapLayout());
  EXPECT_EQ(LayoutSerializer::exportToJsonString(*layout), json);
  EXPECT_TRUE(host.messages.isEmpty());
}

}  // namespace
}  // namespace recovery_wizard_list_test
}  // namespace brelo::kx7
