#include <gtest/gtest.h>

#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"
#include "recovery_test_util.h"

namespace brelo::kx7 {
namespace integrity_analyzer_test {

namespace {

using namespace recovery_test;

// Known ids of every analyzer test: one library command and one macro.
const QSet<QString> kAnalyzerCommands = ids({"c1"});
const QSet<QString> kAnalyzerMacros = ids({"m1"});

QList<LayoutIssue> analyzeText(const std::string& text, const QSet<QString>& commands = kAnalyzerCommands,
                               const QSet<QString>& macros = kAnalyzerMacros) {
  return LayoutIntegrityAnalyzer::analyze(*load(text), commands, macros);
}

struct FindingRow {
  const char* name;
  std::string layout;
  std::string message;
  std::string fields;  // describe() of the one issue
};

void PrintTo(const FindingRow& row, std::ostream* os) { *os << row.name; }

class IntegrityFinding : public ::testing::TestWithParam<FindingRow> {};

// One row per kind of dangling reference the analyzer reports.
const FindingRow kFindingRows[] = {
    {"CommandFolder",
     doc("", R"("commands":[{"id":"c1","name":"Power","type":"custom","protocol":"tcp","folderId":"gone"}])"),
     "Command \"Power\" references missing folder id gone.",
     "invalidCommandFolder warning command=c1 folder=gone detail=Create a folder with this id, or clear the folder "
     "assignment on the command."},
    {"ReauthCommand",
     doc("", R"("commands":[{"id":"c1","name":"Power","type":"custom","protocol":"tcp","reauthCommandId":"login"}])"),
     "Command \"Power\" reauthCommandId \"login\" is not in the command library.",
     "reauthCommandMissing warning command=c1 detail=login"},
    {"OrderFolder", doc("", R"("commandOrder":["f:x"])"), "commandOrder references missing folder id \"x\".",
     "commandOrderStaleEntry info entry=f:x"},
    {"OrderCommand", doc("", R"("commandOrder":["c:zz"])"),
     "commandOrder references missing command id \"zz\" (not in merged library).",
     "commandOrderStaleEntry warning command=zz entry=c:zz"},
    {"ComponentCommand", doc(comp("button", "b1", R"("commandId":"gc")")),
     "Button references missing command id \"gc\" on button \"b1\".",
     "missingCommand warning page=p1 component=b1 command=gc"},
    {"ComponentMacro", doc(comp("button", "b1", R"("macroId":"gm")")),
     "Button references missing macro id \"gm\" on button \"b1\".",
     "missingMacro warning page=p1 component=b1 macro=gm"},
    {"ComponentVariable", doc(comp("text", "t1", R"("variableId":"gv")")),
     "Text references missing variable id \"gv\" on text \"t1\".",
     "missingVariable warning page=p1 component=t1 variable=gv"},
    {"DropdownPage", doc(comp("pageJumpDropdown", "d1", R"("pageIds":["p1","gp"])")),
     "Page jump dropdown allow-list references missing page id \"gp\".",
     "missingPage warning page=p1 component=d1 detail=gp"},
    {"JumpButtonPage", doc(comp("pageJumpButton", "j1", R"("targetPageId":"gp")")),
     "Page jump button references missing page id \"gp\".", "missingPage warning page=p1 component=j1 detail=gp"},
    {"ActionPage", doc(comp("popupMenu", "u1", R"("items":[{"label":"A","targetPageId":"gp"}])")),
     "PopupMenu action 1 references missing page id \"gp\".", "missingPage warning page=p1 component=u1 detail=gp"},
    {"OrphanIndexValues", doc(comp("button", "b1", R"("groupIndexValues":{"input":1})")),
     "Component \"b1\" has group index values but is not in any button group.",
     "orphanGroupMembership info page=p1 component=b1"},
    {"GroupMembers",
     doc(comp("button", "b1"), R"("buttonGroups":[{"id":"g1","name":"G","componentIds":["b1","x","y"],)"
                               R"("commandTemplate":""}])"),
     "Button group \"G\" (g1) lists missing component id(s): x, y.",
     "buttonGroupStaleComponentIds warning group=g1 detail=x,y"},
    {"GroupCommand",
     doc("",
         R"("buttonGroups":[{"id":"g1","name":"G","componentIds":[],"commandTemplate":"","sharedCommandId":"gc"}])"),
     "Button group \"G\" sharedCommandId \"gc\" is not in the command library.",
     "buttonGroupMissingSharedCommand warning command=gc group=g1"},
    {"GroupMacro",
     doc("", R"("buttonGroups":[{"id":"g1","name":"G","componentIds":[],"commandTemplate":"","sharedMacroId":"gm"}])"),
     "Button group \"G\" sharedMacroId \"gm\" is not in the macro library.", "missingMacro warning macro=gm group=g1"},
    {"GroupVariable",
     doc("",
         R"("buttonGroups":[{"id":"g1","name":"G","componentIds":[],"commandTemplate":"","sharedVariableId":"gv"}])"),
     "Button group \"G\" sharedVariableId \"gv\" is not defined.", "missingVariable warning variable=gv group=g1"},
    {"StepCommand", doc("", R"("macros":[{"id":"m1","name":"M","steps":[{"stepType":"command","commandId":"gc"}]}])"),
     "Macro \"M\" step references missing command id \"gc\".", "missingCommand warning command=gc macro=m1"},
    {"StepMacro", doc("", R"("macros":[{"id":"m1","name":"M","steps":[{"stepType":"macro","macroId":"gm"}]}])"),
     "Macro \"M\" step references missing macro id \"gm\".", "missingMacro warning macro=m1 detail=gm"},
    {"StepPage", doc("", R"("macros":[{"id":"m1","name":"M","steps":[{"stepType":"pageJump","targetPageId":"gp"}]}])"),
     "Macro \"M\" page-jump step references missing page id \"gp\".", "missingPage warning page=gp macro=m1"},
};

TEST_P(IntegrityFinding, IsReportedWithItsFields) {
  const FindingRow& row = GetParam();
  const auto issues = analyzeText(row.layout);
  ASSERT_EQ(issues.size(), 1) << ::testing::PrintToString(messages(issues));
  EXPECT_EQ(issues[0].message().toStdString(), row.message);
  EXPECT_EQ(describe(issues[0]), row.fields);
  EXPECT_FALSE(issues[0].id().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, IntegrityFinding, ::testing::ValuesIn(kFindingRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct ComponentChecksRow {
  const char* name;
  std::string component;
  std::vector<std::string> messages;
};

void PrintTo(const ComponentChecksRow& row, std::ostream* os) { *os << row.name; }

class IntegrityComponentChecks : public ::testing::TestWithParam<ComponentChecksRow> {};

// Every reference each type is checked for, in order, with its label; the
// fields that are not checked hold missing ids too.
const ComponentChecksRow kComponentRows[] = {
    {"Button",
     comp("button", "b", R"("commandId":"x1","overrideCommandId":"x2","macroId":"x3","variableId":"x4")"),
     {"Button references missing command id \"x1\" on button \"b\".",
      "overrideCommandId references missing command id \"x2\" on button \"b\".",
      "Button references missing macro id \"x3\" on button \"b\".",
      "Button references missing variable id \"x4\" on button \"b\"."}},
    {"Dropdown",
     comp("dropdown", "d", R"("commandId":"x1","variableId":"x2","overrideCommandId":"x3")"),
     {"Dropdown references missing command id \"x1\" on dropdown \"d\".",
      "Dropdown references missing variable id \"x2\" on dropdown \"d\"."}},
    {"DropdownWithLabel",
     comp("dropdownWithLabel", "d", R"("commandId":"x1","macroId":"x2","variableId":"x3","overrideCommandId":"x4")"),
     {"DropdownWithLabel references missing command id \"x1\" on dropdownWithLabel \"d\".",
      "DropdownWithLabel references missing macro id \"x2\" on dropdownWithLabel \"d\".",
      "DropdownWithLabel references missing variable id \"x3\" on dropdownWithLabel \"d\"."}},
    {"RadioGroup",
     comp("radioGroup", "r", R"("options":["a"],"commandId":"x1","macroId":"x2","variableId":"x3")"),
     {"RadioGroup references missing command id \"x1\" on radioGroup \"r\".",
      "RadioGroup references missing macro id \"x2\" on radioGroup \"r\".",
      "RadioGroup references missing variable id \"x3\" on radioGroup \"r\"."}},
    {"ToggleButton",
     comp("toggleButton", "t",
          R"("variableId":"x1","stateLabels":["A","B","C","D"],"commandIdsOnEdge":["c1","x2",null,""])"),
     {"ToggleButton references missing variable id \"x1\" on toggleButton \"t\".",
      "ToggleButton edge references missing command id \"x2\" on toggleButton \"t\"."}},
    {"ToggleGroup",
     comp("toggleGroup", "g", R"("variableId":"x1","selectCommandIds":["x2","x3"])"),
     {"ToggleGroup references missing variable id \"x1\" on toggleGroup \"g\"."}},
    {"Text", comp("text", "t", R"("variableId":"x1")"), {"Text references missing variable id \"x1\" on text \"t\"."}},
    {"StreamPreview",
     comp("rtsp", "s",
          R"("variableId":"x1","tapActions":[{"commandId":"c1"},{"macroId":"m1"},)"
          R"({"commandId":"x2","macroId":"x3","setVariableId":"x4","targetPageId":"x5"}])"),
     {"RTSP references missing variable id \"x1\" on rtsp \"s\".",
      "RTSP tap action 3 references missing command id \"x2\" on rtsp \"s\".",
      "RTSP tap action 3 references missing macro id \"x3\" on rtsp \"s\".",
      "RTSP tap action 3 references missing variable id \"x4\" on rtsp \"s\".",
      "RTSP tap action 3 references missing page id \"x5\"."}},
    {"PopupMenu",
     comp("popupMenu", "u", R"("items":[{"label":"A"},{"label":"B","macroId":"x1"}])"),
     {"PopupMenu action 2 references missing macro id \"x1\" on popupMenu \"u\"."}},
    {"PageJumpButton",
     comp("pageJumpButton", "j", R"("macroId":"x1","targetPageId":"x2")"),
     {"PageJumpButton references missing macro id \"x1\" on pageJumpButton \"j\".",
      "Page jump button references missing page id \"x2\"."}},
    {"PageJumpDropdown",
     comp("pageJumpDropdown", "j", R"("macroId":"x1","pageIds":["x2","","p1","x3"])"),
     {"PageJumpDropdown references missing macro id \"x1\" on pageJumpDropdown \"j\".",
      "Page jump dropdown allow-list references missing page id \"x2\".",
      "Page jump dropdown allow-list references missing page id \"x3\"."}},
    {"UncheckedTypes",
     comp("slider", "s", R"("commandId":"x1","macroId":"x2","variableId":"x3")") + "," +
         comp("image", "i", R"("imagePath":"a.png")") + "," + comp("devicePanelButton", "p", R"("targetDeviceId":7)") +
         "," + comp("placeholder", "h", R"("placeholderOriginalType":"button","placeholderRaw":{"commandId":"x4"})"),
     {}},
    {"ReferencesThatResolve",
     comp("button", "b", R"("commandId":"c1","macroId":"m1","variableId":"v1","text":"")") + "," +
         comp("pageJumpButton", "j", R"("targetPageId":"p1")"),
     {}},
    {"EmptyReferences",
     comp("button", "b", R"("commandId":"","overrideCommandId":"","macroId":"","variableId":"")") + "," +
         comp("pageJumpButton", "j", R"("targetPageId":"","macroId":"")") + "," +
         comp("popupMenu", "u", R"("items":[{"commandId":"","targetPageId":"","setVariableId":""}])"),
     {}},
};

TEST_P(IntegrityComponentChecks, ReportsInOrder) {
  const auto& row = GetParam();
  const auto issues = analyzeText(doc(row.component, R"("variables":[{"id":"v1","name":"V","type":"string"}])"));
  EXPECT_EQ(messages(issues), row.messages);
}

INSTANTIATE_TEST_SUITE_P(EveryType, IntegrityComponentChecks, ::testing::ValuesIn(kComponentRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntegrityAnalyzer, IssuesFollowThePassOrder) {
  // Written in reverse pass order inside the document.
  const std::string text =
      R"({"version":"1.0.0",)"
      R"("macros":[{"id":"m1","name":"M","steps":[{"commandId":"s"}]}],)"
      R"("buttonGroups":[{"id":"g","name":"G","componentIds":["gone"],"commandTemplate":""}],)"
      R"("pages":[{"id":"p1","name":"P","components":[)" +
      comp("dropdown", "d", R"("variableId":"v","groupIndexValues":{"i":0})") + R"(]}],)" +
      R"("commandOrder":["c:o","note","f:"],)"
      R"("commands":[{"id":"c1","name":"C","type":"custom","protocol":"tcp","reauthCommandId":"r","folderId":"f"}]})";
  const auto issues = analyzeText(text);
  std::vector<std::string> kinds;
  for (const auto& i : issues) kinds.push_back(describe(i).substr(0, describe(i).find(' ')));
  EXPECT_EQ(kinds, (std::vector<std::string>{"invalidCommandFolder", "reauthCommandMissing", "commandOrderStaleEntry",
                                             "commandOrderStaleEntry", "missingVariable", "orphanGroupMembership",
                                             "buttonGroupStaleComponentIds", "missingCommand"}));
  // The bare "f:" entry names the empty folder id, which no folder has.
  EXPECT_EQ(issues[3].message().toStdString(), "commandOrder references missing folder id \"\".");
}

TEST(IntegrityAnalyzer, MacroWalkCoversLoopBodiesAndSkipsSelfCalls) {
  const std::string text =
      doc("", R"("macros":[{"id":"m9","name":"Loop","steps":[{"stepType":"macro","macroId":"m9"},)"
              R"({"stepType":"loop","bodySteps":[{"stepType":"loop","bodySteps":[{"commandId":"deep"},)"
              R"({"stepType":"pageJump","targetPageId":"p1"},{"stepType":"command","targetPageId":"gone"}]}]}]}])");
  // m9 is not among the known macros, yet calling itself is no dangling reference.
  const auto issues = analyzeText(text);
  ASSERT_EQ(issues.size(), 1);
  EXPECT_EQ(describe(issues[0]), "missingCommand warning command=deep macro=m9");
}

TEST(IntegrityAnalyzer, GroupMemberRepeatsAreNamedEachTime) {
  const auto issues =
      analyzeText(doc("", R"("buttonGroups":[{"id":"g1","name":"G","componentIds":["x","x"],"commandTemplate":""}])"));
  ASSERT_EQ(issues.size(), 1);
  EXPECT_EQ(issues[0].message().toStdString(), "Button group \"G\" (g1) lists missing component id(s): x, x.");
  EXPECT_EQ(issues[0].detail(), QStringLiteral("x,x"));
}

TEST(IntegrityAnalyzer, OrphanTestOnlyForButtonsAndDropdowns) {
  const std::string grouped = R"("buttonGroups":[{"id":"g","name":"G","componentIds":["b2"],"commandTemplate":""}])";
  const auto issues = analyzeText(doc(comp("dropdownWithLabel", "d", R"("groupIndexValues":{"i":1})") + "," +
                                          comp("button", "b1", R"("groupIndexValues":{})") + "," +
                                          comp("button", "b2", R"("groupIndexValues":{"i":2})") + "," +
                                          comp("toggleButton", "t", R"("groupIndexValues":{"i":3})"),
                                      grouped));
  EXPECT_EQ(messages(issues),
            (std::vector<std::string>{"Component \"d\" has group index values but is not in any button group."}));
}

TEST(IntegrityAnalyzer, IdsCompareExactly) {
  const auto issues = analyzeText(doc(comp("button", "b", R"("commandId":"C1","variableId":" v1")"),
                                      R"("variables":[{"id":"v1","name":"V","type":"string"}])"));
  EXPECT_EQ(issues.size(), 2);
}

TEST(IntegrityAnalyzer, ReportsLibraryCommandsOnlyFromTheKnownSet) {
  // A layout's own command is not known unless the caller says so.
  const std::string text = doc(
      comp("button", "b", R"("commandId":"own")"),
      R"("commands":[{"id":"own","name":"Own","type":"custom","protocol":"tcp"}],"commandOrder":["c:own","c:tcp_Power"])");
  EXPECT_EQ(analyzeText(text, ids({"own", "tcp_Power"})).size(), 0);
  EXPECT_EQ(analyzeText(text, {}).size(), 3);
}

TEST(IntegrityAnalyzer, MacroIdsFromLayout) {
  EXPECT_TRUE(LayoutIntegrityAnalyzer::macroIdsFromLayout(*load(doc(""))).isEmpty());
  EXPECT_EQ(LayoutIntegrityAnalyzer::macroIdsFromLayout(
                *load(doc("", R"("macros":[{"id":"a","name":"A"},{"id":"b","name":"B"}])"))),
            ids({"a", "b"}));
}

TEST(IntegrityAnalyzer, IssueIdsAreDistinct) {
  const auto issues = analyzeText(doc("", R"("commandOrder":["c:a","c:b","c:c"])"));
  ASSERT_EQ(issues.size(), 3);
  EXPECT_NE(issues[0].id(), issues[1].id());
  EXPECT_NE(issues[1].id(), issues[2].id());
}

}  // namespace
}  // namespace integrity_analyzer_test
}  // namespace brelo::kx7
