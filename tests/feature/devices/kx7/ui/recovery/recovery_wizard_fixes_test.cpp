// One issue at a time: fixes per category, remapping through the picker, the
// folder and variable prompts, the editor jump, raw JSON, undo and the report.
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "feature/devices/kx7/ui/recovery/recovery_wizard_fixture.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace recovery_wizard_fixes_test {

namespace {

using namespace recovery_wizard_test;
using A = RecoveryIssueAction;

template <typename T>
T* componentAs(const LayoutModel& layout, const char* id) {
  for (const auto& c : layout.allComponents())
    if (c->id == QString::fromUtf8(id)) return dynamic_cast<T*>(c.get());
  return nullptr;
}

struct FixRow {
  const char* name;
  const char* issue;  // part of the message
  // The row's button; none: the one-click fix that only the batch apply runs.
  std::optional<A> action;
  std::function<bool(const LayoutModel&)> fixed;
  // The fix reports a change for the component's type even when run twice.
  bool repeatReportsChange = false;
};

void PrintTo(const FixRow& row, std::ostream* os) { *os << row.name; }

class RecoveryIssueFix : public RecoveryWizardTest, public ::testing::WithParamInterface<FixRow> {};

const FixRow kFixRows[] = {
    {"OrphanIndexValues", "has group index values", A::fix,
     [](const LayoutModel& l) { return !componentAs<ButtonComponent>(l, "o1")->groupIndexValues; }, true},
    {"JumpButtonPage", "Page jump button references", A::fix,
     [](const LayoutModel& l) { return !componentAs<PageJumpButtonComponent>(l, "j1")->targetPageId; }},
    {"MacroStepPage", "page-jump step references", A::fix,
     [](const LayoutModel& l) { return !l.macros->at(0)->steps.at(1)->targetPageId; }},
    {"ComponentCommand", "missing command id \"gone_cmd\"", A::fix,
     [](const LayoutModel& l) { return !componentAs<ButtonComponent>(l, "b1")->commandId; }},
    {"GroupSharedCommand", "sharedCommandId \"gsc\"", A::fix,
     [](const LayoutModel& l) { return !l.buttonGroups->at(0)->sharedCommandId; }},
    {"TextVariable", "on text \"t1\"", A::clear,
     [](const LayoutModel& l) { return !componentAs<TextComponent>(l, "t1")->variableId; }},
    {"ReauthCommand", "reauthCommandId", A::fix,
     [](const LayoutModel& l) { return !l.commands->at(0)->reauthCommandId; }},
    {"FolderAssignmentCreatesFolder", "missing folder id nofolder", std::nullopt,
     [](const LayoutModel& l) {
       return l.commandFolders->size() == 1 && l.commandFolders->at(0)->name == QStringLiteral("Recovered (nofolder)") &&
              l.commandOrder->contains(QStringLiteral("f:nofolder"));
     }},
    {"FolderAssignmentCleared", "missing folder id nofolder", A::clearFolder,
     [](const LayoutModel& l) { return !l.commands->at(0)->folderId && l.commandFolders->isEmpty(); }},
    {"StaleFolderEntryCreatesFolder", "missing folder id \"ff\"", std::nullopt,
     [](const LayoutModel& l) {
       return l.commandFolders->size() == 1 && l.commandFolders->at(0)->id == QStringLiteral("ff") &&
              l.commandOrder->contains(QStringLiteral("f:ff"));
     }},
    {"StaleCommandEntryRemoved", "missing command id \"zz\"", std::nullopt,
     [](const LayoutModel& l) { return !l.commandOrder->contains(QStringLiteral("c:zz")); }},
    {"RemoveFromOrder", "missing folder id \"ff\"", A::removeFromOrder,
     [](const LayoutModel& l) { return !l.commandOrder->contains(QStringLiteral("f:ff")) && l.commandFolders->isEmpty(); }},
};

TEST_P(RecoveryIssueFix, MendsTheIssueAndItLeavesTheList) {
  const FixRow& row = GetParam();
  auto& c = openDamaged();
  const LayoutIssue issue = requireIssue(row.issue);
  ASSERT_TRUE(c.canApplyFix(issue));
  if (!row.action) {
    EXPECT_TRUE(c.applyFixForIssue(issue));
    c.refresh();
    EXPECT_TRUE(row.fixed(*layout));
    EXPECT_FALSE(listed(row.issue));
    EXPECT_FALSE(c.applyFixForIssue(issue));
    return;
  }
  EXPECT_TRUE(c.issueActions(issue).contains(*row.action));
  c.setSelected(issue, true);
  brelo::test::run(c.runIssueAction(issue, *row.action));
  EXPECT_TRUE(row.fixed(*layout));
  EXPECT_FALSE(listed(row.issue));
  EXPECT_FALSE(c.selectedKeys().contains(issue.batchSelectionKey()));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Applied fix."));
  EXPECT_EQ(layoutChanges, 1);
  EXPECT_TRUE(c.recoveryApplied());
  if (row.repeatReportsChange) return;
  // The same fix again changes nothing and says nothing.
  const qsizetype messages = host.messages.size();
  brelo::test::run(c.runIssueAction(issue, *row.action));
  EXPECT_EQ(host.messages.size(), messages);
  EXPECT_EQ(layoutChanges, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, RecoveryIssueFix, ::testing::ValuesIn(kFixRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryWizardTest, PageJumpWithoutDetailIsNotFixable) {
  auto& c = openDamaged();
  const LayoutIssue noDetail = LayoutIssue::parse(LayoutIssueCategory::missingPage, QStringLiteral("x"),
                                                  {.pageId = QStringLiteral("p1"), .componentId = QStringLiteral("j1")});
  EXPECT_FALSE(c.canApplyFix(noDetail));
}

TEST_F(RecoveryWizardTest, RemapPicksAKnownCommand) {
  auto& c = openDamaged();
  const LayoutIssue issue = requireIssue("missing command id \"gone_cmd\"");
  ASSERT_TRUE(c.issueActions(issue).contains(A::remap));

  host.pickAnswer = QStringLiteral("nope");
  brelo::test::run(c.remapIssue(issue));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Selected id is not a known command."));
  EXPECT_EQ(host.pickTitles.last(), QStringLiteral("Remap to command"));
  EXPECT_EQ(componentAs<ButtonComponent>(*layout, "b1")->commandId, QStringLiteral("gone_cmd"));

  host.pickAnswer = std::nullopt;  // Cancel
  const qsizetype before = host.messages.size();
  brelo::test::run(c.remapIssue(issue));
  EXPECT_EQ(host.messages.size(), before);

  host.pickAnswer = QStringLiteral("tcp_power");  // a built-in command
  brelo::test::run(c.remapIssue(issue));
  EXPECT_EQ(componentAs<ButtonComponent>(*layout, "b1")->commandId, QStringLiteral("tcp_power"));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Remapped reference."));
  EXPECT_FALSE(listed("gone_cmd"));
}

TEST_F(RecoveryWizardTest, RemapOfMacroAndVariableChecksTheLayout) {
  auto& c = open(loadShared(doc(comp("button", "b1", R"("macroId":"gm")") + "," +
                                    comp("radioGroup", "r1", R"("variableId":"rv")"),
                                R"("macros":[{"id":"m1","name":"M","steps":[]}],)"
                                R"("variables":[{"id":"v1","name":"Volume","type":"string","value":""}])")));
  host.pickAnswer = QStringLiteral("v1");
  brelo::test::run(c.remapIssue(requireIssue("missing macro id")));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Selected id is not a macro in this layout."));
  host.pickAnswer = QStringLiteral("m1");
  brelo::test::run(c.remapIssue(requireIssue("missing macro id")));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Remapped reference."));

  host.pickAnswer = QStringLiteral("m1");
  brelo::test::run(c.remapIssue(requireIssue("on radioGroup")));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Selected id is not a layout variable."));
  host.pickAnswer = QStringLiteral("v1");
  brelo::test::run(c.remapIssue(requireIssue("on radioGroup")));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Remapped reference."));
  EXPECT_TRUE(c.issues().isEmpty());
  EXPECT_EQ(host.pickTitles, (QStringList{"Remap to macro", "Remap to macro", "Remap to variable", "Remap to variable"}));
}

TEST_F(RecoveryWizardTest, RemapOfAStaleEntryOntoAPresentOneRemovesIt) {
  auto& c = openDamaged();
  host.pickAnswer = QStringLiteral("c1");
  brelo::test::run(c.remapIssue(requireIssue("missing command id \"zz\"")));
  EXPECT_EQ(*layout->commandOrder, (QStringList{"c:c1", "f:ff"}));
}

TEST_F(RecoveryWizardTest, CommandPickerMergesBuiltInsAndFilters) {
  device->tcp()["c1"] = Json::object();  // not the layout's id: built-ins are "tcp_" + name
  auto& c = open(loadShared(doc("", R"("commands":[{"id":"tcp_power","name":"Layout power","type":"custom",)"
                                    R"("protocol":"tcp"},{"id":"a1","name":"Zed","type":"custom","protocol":"tcp"}])")));
  const auto items = c.commandPickItems();
  QStringList labels;
  for (const auto& i : items) labels << i.label;
  // One entry per id, the layout's name winning; sorted by label, case-sensitive.
  EXPECT_EQ(labels, (QStringList{"Layout power (tcp_power)", "Zed (a1)", "c1 (tcp_c1)"}));
  const auto found = LayoutRecoveryWizardController::filterPickItems(items, QStringLiteral("  TCP_P "));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].id, QStringLiteral("tcp_power"));
  EXPECT_EQ(LayoutRecoveryWizardController::filterPickItems(items, QStringLiteral("zed")).size(), 1);
  EXPECT_EQ(LayoutRecoveryWizardController::filterPickItems(items, QStringLiteral("   ")).size(), 3);
}

TEST_F(RecoveryWizardTest, CreateFolderPromptNamesTheFolder) {
  auto& c = openDamaged();
  const LayoutIssue issue = requireIssue("missing folder id nofolder");
  host.folderAnswer = std::nullopt;
  brelo::test::run(c.runIssueAction(issue, A::createFolder));
  EXPECT_TRUE(layout->commandFolders->isEmpty());
  EXPECT_EQ(host.folderSuggestions.last(), QStringLiteral("Recovered (nofolder)"));

  host.folderAnswer = QStringLiteral("  ");
  brelo::test::run(c.runIssueAction(issue, A::createFolder));
  ASSERT_EQ(layout->commandFolders->size(), 1);
  EXPECT_EQ(layout->commandFolders->at(0)->name, QStringLiteral("Folder"));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Applied fix."));

  // The folder exists now: a second creation is refused and said so.
  host.folderAnswer = QStringLiteral("Again");
  EXPECT_FALSE(brelo::test::run(c.promptCreateMissingFolder(QStringLiteral("nofolder"))));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("No change (folder id may already exist in this layout)."));
}

TEST_F(RecoveryWizardTest, CreateVariableForARadioGroup) {
  auto& c = openDamaged();
  const LayoutIssue issue = requireIssue("on radioGroup \"r1\"");
  brelo::test::run(c.runIssueAction(issue, A::createVariable));
  const auto& vars = *layout->variables;
  const auto it = std::find_if(vars.begin(), vars.end(), [](const auto& v) { return v->id == QStringLiteral("rv"); });
  ASSERT_NE(it, vars.end());
  EXPECT_EQ((*it)->name, QStringLiteral("Variable rv"));
  EXPECT_EQ((*it)->pageId, QStringLiteral("p1"));
  EXPECT_EQ((*it)->componentId, QStringLiteral("r1"));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Created variable \"rv\"."));
  EXPECT_FALSE(listed("on radioGroup"));
}

TEST_F(RecoveryWizardTest, OpenInEditorClosesWithTheTarget) {
  auto& c = openDamaged();
  // A group issue goes to the first member found on a page.
  const auto group = c.focusTargetForIssue(requireIssue("sharedCommandId"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->pageId, QStringLiteral("p1"));
  EXPECT_EQ(group->componentId, QStringLiteral("b1"));
  EXPECT_FALSE(c.focusTargetForIssue(requireIssue("step references missing command")));

  const LayoutIssue issue = requireIssue("missing command id \"gone_cmd\"");
  EXPECT_EQ(c.issueActions(issue), (QList<A>{A::remap, A::openInEditor, A::fix}));
  c.openIssueInEditor(LayoutIssue::parse(LayoutIssueCategory::missingCommand, QStringLiteral("x"),
                                         {.componentId = QStringLiteral("nowhere")}));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("No canvas component to open for this issue."));
  EXPECT_TRUE(host.closed.isEmpty());
  brelo::test::run(c.runIssueAction(issue, A::openInEditor));
  ASSERT_EQ(host.closed.size(), 1);
  ASSERT_TRUE(host.closed[0].focusTarget);
  EXPECT_EQ(host.closed[0].focusTarget->componentId, QStringLiteral("b1"));
}

TEST_F(RecoveryWizardTest, EditLockKeepsTheEditorJumpAway) {
  auto& c = open(loadShared(damagedLayoutText()), {.editLocked = true});
  const LayoutIssue issue = requireIssue("missing command id \"gone_cmd\"");
  EXPECT_EQ(c.issueActions(issue), (QList<A>{A::remap, A::fix}));
  c.openIssueInEditor(issue);
  EXPECT_TRUE(host.closed.isEmpty());
}

TEST_F(RecoveryWizardTest, RawJsonEditorReplacesTheLayoutOrReportsTheError) {
  auto& c = openDamaged();
  const QString before = LayoutSerializer::exportToJsonString(*layout);
  host.rawAnswer = QStringLiteral("[1,2]");
  brelo::test::run(c.showRawJsonEditor());
  EXPECT_EQ(host.rawStarts.last(), before);  // no stored text: the current layout
  EXPECT_TRUE(host.lastMessage().startsWith(QStringLiteral("Strict parse failed: "))) << host.lastMessage().toStdString();
  EXPECT_EQ(LayoutSerializer::exportToJsonString(*layout), before);
  host.rawAnswer = QStringLiteral("{not json");
  brelo::test::run(c.showRawJsonEditor());
  EXPECT_TRUE(host.lastMessage().startsWith(QStringLiteral("Strict parse failed: ")));
  EXPECT_EQ(layoutChanges, 0);

  // Strict reading fails (unknown type), the lenient reader takes it.
  host.rawAnswer = QString::fromStdString(
      doc(comp("button", "nb", R"("text":"New")") + R"(,{"type":"mystery","id":"q","x":0,"y":0,"width":1,"height":1})"));
  brelo::test::run(c.showRawJsonEditor());
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Replaced layout from strict JSON parse."));
  EXPECT_EQ(layoutChanges, 1);
  EXPECT_NE(componentAs<ButtonComponent>(*layout, "nb"), nullptr);
  EXPECT_TRUE(c.loadIssues().isEmpty());
  for (const auto& i : c.issues()) EXPECT_NE(i.category(), LayoutIssueCategory::parseError);
  EXPECT_FALSE(c.canUndo());
}

TEST_F(RecoveryWizardTest, RawJsonEditorStartsWithTheStoredText) {
  auto& c = open(loadShared(doc("")), {.rawStoredJson = QString()});
  host.rawAnswer = std::nullopt;
  brelo::test::run(c.showRawJsonEditor());
  EXPECT_EQ(host.rawStarts.last(), QString());
  EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(RecoveryWizardTest, UndoRestoresTheSameSnapshotEachTime) {
  auto& c = openDamaged();
  EXPECT_FALSE(c.canUndo());
  const QString original = LayoutSerializer::exportToJsonString(*layout);
  c.applyAllSafeFixes();
  ASSERT_NE(LayoutSerializer::exportToJsonString(*layout), original);
  for (int round = 0; round < 2; ++round) {
    c.restoreUndo();
    EXPECT_EQ(host.lastMessage(), QStringLiteral("Restored layout from undo snapshot."));
    EXPECT_EQ(LayoutSerializer::exportToJsonString(*layout).section(QLatin1Char('\n'), 0, -3),
              original.section(QLatin1Char('\n'), 0, -3));
    EXPECT_TRUE(listed("missing command id \"zz\""));
    layout->commandOrder->clear();  // a change the next undo throws away again
  }
  EXPECT_EQ(layoutChanges, 3);
  // Single-issue fixes take no snapshot.
  brelo::test::run(c.runIssueAction(requireIssue("has group index values"), A::fix));
  c.restoreUndo();
  EXPECT_TRUE(listed("missing command id \"zz\""));
  EXPECT_TRUE(listed("has group index values"));
}

TEST_F(RecoveryWizardTest, ReportListsEachIssueWithItsDetail) {
  auto& c = open(loadShared(doc(comp("button", "b1", R"("commandId":"gone")"))));
  c.exportIssueReport();
  ASSERT_EQ(host.clipboard.size(), 1);
  EXPECT_EQ(host.clipboard[0], QStringLiteral("Layout recovery report (1 issues)\nDevice: Lobby\n[warning] missingCommand: "
                                              "Button references missing command id \"gone\" on button \"b1\".\n"));
  EXPECT_EQ(host.lastMessage(), QStringLiteral("Issue report copied to clipboard."));

  auto& damaged = openDamaged();
  const QString report = damaged.issueReport();
  EXPECT_TRUE(report.contains(QStringLiteral("\n[info] orphanGroupMembership: Component \"o1\"")));
  EXPECT_TRUE(report.contains(QStringLiteral("\n  detail: nologin\n")));
}

}  // namespace
}  // namespace recovery_wizard_fixes_test
}  // namespace brelo::kx7
