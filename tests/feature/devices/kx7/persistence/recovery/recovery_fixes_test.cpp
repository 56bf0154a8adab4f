#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_recovery_fixes.h"
#include "recovery_test_util.h"

namespace brelo::kx7 {
namespace recovery_fixes_test {

namespace {

using namespace recovery_test;
using Fixes = LayoutRecoveryFixes;

std::string stored(const LayoutModel& model) { return jsonEncodeUtf8(model.toJson()); }

template <typename T>
std::shared_ptr<T> componentAs(const LayoutModel& model, const char* id) {
  for (const auto& c : model.allComponents()) {
    if (c->id == QLatin1String(id)) return std::dynamic_pointer_cast<T>(c);
  }
  return nullptr;
}

std::vector<std::string> texts(const QStringList& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.toStdString());
  return out;
}

std::vector<std::string> texts(const QList<std::optional<QString>>& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s ? s->toStdString() : "<none>");
  return out;
}

// True when the cached component-to-group index was dropped since it was
// last built: a member added behind the model's back is seen only then.
bool groupIndexWasRebuilt(LayoutModel& model, const QString& addedMember) {
  return model.getGroupByComponentId(addedMember, model.allComponents()) != nullptr;
}

// A layout with a dangling reference of every category the analyzer knows.
const std::string kDamaged = doc(
    comp("button", "b1",
         R"("commandId":"gc","overrideCommandId":"gc2","macroId":"gm","variableId":"gv","groupIndexValues":{"i":1})") +
        "," + comp("button", "b2", R"("commandId":"c1","groupIndexValues":{"i":2})") + "," +
        comp("toggleButton", "t1", R"("stateLabels":["A","B"],"commandIdsOnEdge":["c1","gc"],"variableId":"gv")") +
        "," +
        comp("rtsp", "s1",
             R"("variableId":"gv","tapActions":[{"commandId":"gc","macroId":"gm","setVariableId":"gv",)"
             R"("targetPageId":"gp"}])") +
        "," + comp("popupMenu", "u1", R"("items":[{"targetPageId":"gp","setVariableId":"gv","commandId":"gc"}])") +
        "," + comp("pageJumpButton", "j1", R"("targetPageId":"gp","macroId":"gm")") + "," +
        comp("pageJumpDropdown", "d1", R"("pageIds":["p1","gp"],"macroId":"gm")") + "," +
        comp("dropdown", "dd", R"("commandId":"gc","variableId":"gv")") + "," +
        comp("dropdownWithLabel", "dl", R"("commandId":"gc","macroId":"gm","variableId":"gv")") + "," +
        comp("radioGroup", "r1", R"("options":["a"],"commandId":"gc","macroId":"gm","variableId":"gv")") + "," +
        comp("toggleGroup", "tg", R"("variableId":"gv")") + "," + comp("text", "tx", R"("variableId":"gv")") + "," +
        comp("placeholder", "h1", R"("placeholderOriginalType":"gauge")"),
    R"("variables":[{"id":"v1","name":"V","type":"string"}],)"
    R"("commands":[{"id":"c1","name":"C","type":"custom","protocol":"tcp","folderId":"gf","reauthCommandId":"gr"}],)"
    R"("macros":[{"id":"m1","name":"M","steps":[{"commandId":"gc"},{"stepType":"macro","macroId":"gm2"},)"
    R"({"stepType":"pageJump","targetPageId":"gp"},{"stepType":"loop","bodySteps":[{"commandId":"gc"},)"
    R"({"stepType":"macro","macroId":"gm2"}]}]},{"id":"m2","name":"Other","steps":[{"macroId":"gm2"}]}],)"
    R"("buttonGroups":[{"id":"g1","name":"G","componentIds":["b2","gb","h1"],"commandTemplate":"",)"
    R"("sharedCommandId":"gc","sharedMacroId":"gm","sharedVariableId":"gv"}],)"
    R"("commandFolders":[{"id":"f1","name":"F"}],"commandOrder":["c:c1","f:gf2","c:gone","f:f1"])");

const QSet<QString> kKnownCommands = ids({"c1"});

QList<LayoutIssue> analyzeModel(const LayoutModel& model) {
  return LayoutIntegrityAnalyzer::analyze(model, kKnownCommands, LayoutIntegrityAnalyzer::macroIdsFromLayout(model));
}

// The repair the recovery wizard offers for one issue; where it offers only
// a remap (macro steps), the remap to an existing object.
bool repairLikeTheWizard(LayoutModel& model, const LayoutIssue& issue) {
  const QSet<QString> macros = LayoutIntegrityAnalyzer::macroIdsFromLayout(model);
  const auto component = [&]() -> ComponentPtr {
    for (const auto& c : model.allComponents()) {
      if (issue.componentId() && c->id == *issue.componentId()) return c;
    }
    return nullptr;
  };
  switch (issue.category()) {
    case LayoutIssueCategory::missingCommand:
    case LayoutIssueCategory::missingMacro: {
      if (const auto c = component(); c && Fixes::clearCommandRefsOnComponent(*c, kKnownCommands, macros)) return true;
      if (issue.groupId()) {
        return issue.category() == LayoutIssueCategory::missingCommand
                   ? Fixes::clearGroupSharedCommand(model, *issue.groupId(), kKnownCommands)
                   : Fixes::clearGroupSharedMacro(model, *issue.groupId(), macros);
      }
      const bool command = issue.category() == LayoutIssueCategory::missingCommand;
      return Fixes::applyRemapForIssue(model, issue, command ? QStringLiteral("c1") : QStringLiteral("m1"));
    }
    case LayoutIssueCategory::missingVariable:
      if (issue.groupId()) return Fixes::clearGroupSharedVariable(model, *issue.groupId(), *issue.variableId());
      if (Fixes::clearMissingVariableRef(model, *issue.componentId(), *issue.variableId())) return true;
      return Fixes::createMissingVariable(model, *issue.variableId(), QStringLiteral("Variable ") + *issue.variableId(),
                                          issue.pageId(), issue.componentId());
    case LayoutIssueCategory::invalidCommandFolder:
      return Fixes::createMissingCommandFolder(model, *issue.folderId(),
                                               QStringLiteral("Recovered (") + *issue.folderId() + QLatin1Char(')'));
    case LayoutIssueCategory::buttonGroupStaleComponentIds:
      return Fixes::applySafeFixes(model, kKnownCommands) > 0;
    case LayoutIssueCategory::buttonGroupMissingSharedCommand:
      return Fixes::clearGroupSharedCommand(model, *issue.groupId(), kKnownCommands);
    case LayoutIssueCategory::commandOrderStaleEntry: {
      const QString entry = *issue.commandOrderEntry();
      if (const auto folder = Fixes::folderIdFromFolderOrderEntry(entry)) {
        return Fixes::createMissingCommandFolder(model, *folder, QStringLiteral("Recovered (") + *folder + ')');
      }
      return Fixes::removeCommandOrderEntries(model, {entry}) > 0;
    }
    case LayoutIssueCategory::reauthCommandMissing:
      return Fixes::clearReauthCommandId(model, *issue.commandId());
    case LayoutIssueCategory::missingPage:
      return Fixes::clearMissingPageRefForIssue(model, issue);
    default:
      return false;
  }
}

TEST(RecoveryFixes, WizardRepairsClearEveryFindingAndKeepTheLayoutStrict) {
  const auto model = load(kDamaged);
  std::set<LayoutIssueCategory> seen;
  for (int round = 0; round < 200; ++round) {
    const auto issues = analyzeModel(*model);
    const auto next = std::find_if(issues.begin(), issues.end(), [](const LayoutIssue& i) {
      return i.category() != LayoutIssueCategory::orphanGroupMembership;
    });
    if (next == issues.end()) break;
    seen.insert(next->category());
    ASSERT_TRUE(repairLikeTheWizard(*model, *next)) << describe(*next);
    ASSERT_NO_THROW(strictReload(*model)) << "after " << describe(*next);
  }
  // The fixture covers every category the analyzer makes.
  EXPECT_EQ(seen.size(), 9u);
  // No repair is offered for stray index values; that finding stays.
  EXPECT_EQ(messages(analyzeModel(*model)),
            (std::vector<std::string>{"Component \"b1\" has group index values but is not in any button group."}));
}

struct FixRow {
  const char* name;
  std::function<void(LayoutModel&, const QList<LayoutIssue>&)> apply;
};

void PrintTo(const FixRow& row, std::ostream* os) { *os << row.name; }

// Applies `fix` to every issue of `category`.
template <typename Fix>
std::function<void(LayoutModel&, const QList<LayoutIssue>&)> perIssue(LayoutIssueCategory category, Fix fix) {
  return [category, fix](LayoutModel& m, const QList<LayoutIssue>& issues) {
    for (const auto& i : issues) {
      if (i.category() == category) fix(m, i);
    }
  };
}

const FixRow kFixRows[] = {
    {"applySafeFixes", [](LayoutModel& m, auto&) { Fixes::applySafeFixes(m, kKnownCommands); }},
    {"removeAllPlaceholderComponents", [](LayoutModel& m, auto&) { Fixes::removeAllPlaceholderComponents(m); }},
    {"clearAllMissingPageIdsEverywhere",
     [](LayoutModel& m, auto&) { Fixes::clearAllMissingPageIdsEverywhere(m, ids({"p1"})); }},
    {"clearAllMissingCommandIdsEverywhere",
     [](LayoutModel& m, auto&) { Fixes::clearAllMissingCommandIdsEverywhere(m, kKnownCommands); }},
    {"removeCommandOrderEntries",
     [](LayoutModel& m, auto&) {
       Fixes::removeCommandOrderEntries(m, ids({"c:gone", "f:gf2"}));
     }},
    {"removeComponent",
     [](LayoutModel& m, auto&) {
       for (const auto& c : m.allComponents()) Fixes::removeComponent(m, c->id);
     }},
    {"clearCommandRefsOnComponent",
     [](LayoutModel& m, auto&) {
       for (const auto& c : m.allComponents()) Fixes::clearCommandRefsOnComponent(*c, kKnownCommands, ids({"m1"}));
     }},
    {"clearMissingVariableRef", perIssue(LayoutIssueCategory::missingVariable,
                                         [](LayoutModel& m, const LayoutIssue& i) {
                                           if (i.componentId())
                                             Fixes::clearMissingVariableRef(m, *i.componentId(), "gv");
                                         })},
    {"clearMissingPageRefForIssue",
     perIssue(LayoutIssueCategory::missingPage,
              [](LayoutModel& m, const LayoutIssue& i) { Fixes::clearMissingPageRefForIssue(m, i); })},
    {"clearGroupShared",
     [](LayoutModel& m, auto&) {
       Fixes::clearGroupSharedCommand(m, "g1", kKnownCommands);
       Fixes::clearGroupSharedMacro(m, "g1", ids({"m1"}));
       Fixes::clearGroupSharedVariable(m, "g1", "gv");
     }},
    {"clearCommandFields",
     [](LayoutModel& m, auto&) {
       Fixes::clearReauthCommandId(m, "c1");
       Fixes::clearInvalidCommandFolderAssignment(m, "c1");
     }},
    {"createMissing",
     [](LayoutModel& m, auto&) {
       Fixes::createMissingCommandFolder(m, "gf", "  ");
       Fixes::createMissingCommandFolder(m, "gf2", "Recovered (gf2)");
       Fixes::createMissingVariable(m, "gv", "", "p1", "b1");
     }},
    {"applyRemapForIssue",
     [](LayoutModel& m, const QList<LayoutIssue>& issues) {
       for (const auto& i : issues) {
         const bool variable = i.category() == LayoutIssueCategory::missingVariable;
         const bool macro = i.category() == LayoutIssueCategory::missingMacro;
         Fixes::applyRemapForIssue(m, i, variable ? "v1" : macro ? "m1" : "c1");
       }
     }},
    {"remapsOnComponents",
     [](LayoutModel& m, auto&) {
       for (const auto& c : m.allComponents()) {
         Fixes::remapCommandRefsOnComponent(*c, "gc", "c1");
         Fixes::remapMacroRefsOnComponent(*c, "gm", "m1");
         Fixes::remapVariableOnComponent(*c, "gv", "v1");
       }
     }},
    {"remapsElsewhere",
     [](LayoutModel& m, auto&) {
       Fixes::remapGroupSharedCommand(m, "g1", "gc", "c1");
       Fixes::remapGroupSharedMacro(m, "g1", "gm", "m1");
       Fixes::remapGroupSharedVariable(m, "g1", "gv", "v1");
       for (const auto& macro : *m.macros) {
         Fixes::remapCommandInMacroSteps(*macro, "gc", "c1");
         Fixes::remapNestedMacroCallsInMacro(*macro, "gm2", "m1");
       }
       Fixes::remapReauthOnLayoutCommand(m, "c1", "gr", "c1");
       Fixes::remapCommandOrderCommandId(m, "gone", "c1");
     }},
};

class RecoveryFixLoadsStrictly : public ::testing::TestWithParam<FixRow> {};

TEST_P(RecoveryFixLoadsStrictly, AfterTheFix) {
  const auto model = load(kDamaged);
  const std::string before = stored(*model);
  GetParam().apply(*model, analyzeModel(*model));
  EXPECT_NE(stored(*model), before) << "the fix changed nothing";
  std::unique_ptr<LayoutModel> reloaded;
  ASSERT_NO_THROW(reloaded = strictReload(*model));
  EXPECT_EQ(stored(*reloaded), stored(*model));
}

INSTANTIATE_TEST_SUITE_P(EveryFix, RecoveryFixLoadsStrictly, ::testing::ValuesIn(kFixRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecoveryFixes, SafeFixesOnASoundLayoutChangeNothing) {
  const auto model = load(doc(comp("button", "b1") + "," + comp("button", "b2"),
                              R"("buttonGroups":[{"id":"g","name":"G","componentIds":["b1"],"commandTemplate":""}],)"
                              R"("commandFolders":[{"id":"f","name":"F"}],"commandOrder":["c:a","f:f","x"])"));
  ASSERT_NE(model->getGroupByComponentId("b1", model->allComponents()), nullptr);
  model->getGroupById("g")->componentIds->append("b2");
  const std::string before = stored(*model);
  EXPECT_EQ(Fixes::applySafeFixes(*model, ids({"a"})), 0);
  EXPECT_EQ(stored(*model), before);
  EXPECT_FALSE(groupIndexWasRebuilt(*model, "b2"));
}

TEST(RecoveryFixes, SafeFixesDropOnlyWhatPointsNowhere) {
  const auto model = load(doc(
      comp("button", "p"),
      R"("commands":[{"id":"a","name":"A","type":"custom","protocol":"tcp","folderId":"nofolder"},{"id":"b","name":"B","type":"custom","protocol":"tcp",)"
      R"("folderId":""}],)"
      R"("buttonGroups":[{"id":"g","name":"G","componentIds":["p","q","r"],"commandTemplate":""},)"
      R"({"id":"h","name":"H","componentIds":["p"],"commandTemplate":""}],)"
      R"("commandOrder":["c:a","f:x","c:zz","note","f:"])"));
  const auto order = model->commandOrder;
  EXPECT_EQ(Fixes::applySafeFixes(*model, ids({"a"})), 3 + 1 + 1);
  EXPECT_EQ(order, model->commandOrder);  // the same list, refilled
  EXPECT_EQ(texts(*model->commandOrder), (std::vector<std::string>{"c:a", "note"}));
  EXPECT_EQ((*model->commands)[0]->folderId, std::nullopt);
  EXPECT_EQ((*model->commands)[1]->folderId, QStringLiteral(""));
  EXPECT_EQ(texts(*model->getGroupById("g")->componentIds), (std::vector<std::string>{"p"}));
  EXPECT_EQ(model->macros->size(), 0);
  EXPECT_EQ(model->pages->first()->components.size(), 1);
}

TEST(RecoveryFixes, SafeFixesRefreshTheGroupIndex) {
  const auto model =
      load(doc(comp("button", "b1") + "," + comp("button", "b2"),
               R"("buttonGroups":[{"id":"g","name":"G","componentIds":["b1","gone"],"commandTemplate":""}])"));
  ASSERT_NE(model->getGroupByComponentId("b1", model->allComponents()), nullptr);
  model->getGroupById("g")->componentIds->append("b2");
  EXPECT_EQ(Fixes::applySafeFixes(*model, {}), 1);
  EXPECT_TRUE(groupIndexWasRebuilt(*model, "b2"));
}

TEST(RecoveryFixes, FolderIdFromFolderOrderEntry) {
  EXPECT_EQ(Fixes::folderIdFromFolderOrderEntry("f:x"), QStringLiteral("x"));
  EXPECT_EQ(Fixes::folderIdFromFolderOrderEntry("f:"), std::nullopt);
  EXPECT_EQ(Fixes::folderIdFromFolderOrderEntry("c:x"), std::nullopt);
  EXPECT_EQ(Fixes::folderIdFromFolderOrderEntry("x"), std::nullopt);
}

TEST(RecoveryFixes, RemoveComponentEverywhereButOneGroupEntryEach) {
  const auto model = load(R"({"version":"1.0.0","pages":[{"id":"p1","name":"A","components":[)" + comp("button", "x") +
                          "," + comp("button", "y") + "," + comp("button", "x") +
                          R"(]},{"id":"p2","name":"B","components":[)" + comp("text", "x") +
                          R"(]}],"buttonGroups":[{"id":"g","name":"G","componentIds":["x","y","x"],)"
                          R"("commandTemplate":""},{"id":"h","name":"H","componentIds":["x"],"commandTemplate":""}]})");
  Fixes::removeComponent(*model, "x");
  EXPECT_EQ(model->allComponents().size(), 1);
  EXPECT_EQ(texts(*model->getGroupById("g")->componentIds), (std::vector<std::string>{"y", "x"}));
  EXPECT_TRUE(model->getGroupById("h")->componentIds->isEmpty());
}

TEST(RecoveryFixes, RemoveAllPlaceholders) {
  const auto model =
      load(doc(comp("placeholder", "h1") + "," + comp("button", "b") + "," + comp("placeholder", "h2"),
               R"("buttonGroups":[{"id":"g","name":"G","componentIds":["h2","b"],"commandTemplate":""}])"));
  EXPECT_EQ(Fixes::removeAllPlaceholderComponents(*model), 2);
  EXPECT_EQ(model->allComponents().size(), 1);
  EXPECT_EQ(texts(*model->getGroupById("g")->componentIds), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Fixes::removeAllPlaceholderComponents(*model), 0);
}

TEST(RecoveryFixes, ClearAllMissingPageIds) {
  const auto model = load(
      doc(comp("pageJumpDropdown", "d") + "," + comp("pageJumpButton", "j", R"("targetPageId":"gone")") + "," +
              comp("pageJumpButton", "k", R"("targetPageId":"")") + "," +
              comp("rtsp", "s", R"("tapActions":[{"targetPageId":"gone"},{"targetPageId":"p1"},{"targetPageId":"x"}])"),
          R"("macros":[{"id":"m","name":"M","steps":[{"stepType":"loop","bodySteps":[{"stepType":"loop",)"
          R"("bodySteps":[{"stepType":"pageJump","targetPageId":"gone"},{"stepType":"pageJump","targetPageId":"x"},)"
          R"({"stepType":"command","targetPageId":"gone"}]}]}]}])"));
  componentAs<PageJumpDropdownComponent>(*model, "d")->pageIds = {"p1", "", "gone"};
  EXPECT_EQ(Fixes::clearAllMissingPageIdsEverywhere(*model, ids({"p1"})), 4);
  EXPECT_EQ(texts(componentAs<PageJumpDropdownComponent>(*model, "d")->pageIds), (std::vector<std::string>{"p1"}));
  EXPECT_EQ(componentAs<PageJumpButtonComponent>(*model, "j")->targetPageId, std::nullopt);
  EXPECT_EQ(componentAs<PageJumpButtonComponent>(*model, "k")->targetPageId, QStringLiteral(""));
  const auto& taps = componentAs<RTSPComponent>(*model, "s")->tapActions;
  EXPECT_EQ(taps[0].targetPageId, std::nullopt);
  EXPECT_EQ(taps[1].targetPageId, QStringLiteral("p1"));
  EXPECT_EQ(taps[2].targetPageId, std::nullopt);
  const auto& deep = *(*(*model->macros)[0]->steps[0]->bodySteps)[0]->bodySteps;
  EXPECT_EQ(deep[0]->targetPageId, std::nullopt);
  EXPECT_EQ(deep[1]->targetPageId, std::nullopt);
  EXPECT_EQ(deep[2]->targetPageId, QStringLiteral("gone"));  // not a page-jump step
}

TEST(RecoveryFixes, ClearAllMissingCommandIds) {
  const auto model = load(
      doc(comp("button", "b", R"("commandId":"","overrideCommandId":"c1")") + "," +
              comp("toggleButton", "t", R"("stateLabels":["A","B","C","D"],"commandIdsOnEdge":["on","","x",null])") +
              "," + comp("slider", "s", R"("commandId":"x")"),
          R"("buttonGroups":[{"id":"g","name":"G","componentIds":[],"commandTemplate":"","sharedCommandId":"x"},)"
          R"({"id":"h","name":"H","componentIds":[],"commandTemplate":"","sharedCommandId":""}],)"
          R"("macros":[{"id":"m","name":"M","steps":[{"commandId":"x"},{"stepType":"loop","bodySteps":[)"
          R"({"stepType":"loop","bodySteps":[{"commandId":"y"},{"commandId":"c1"}]}]}]}])"));
  EXPECT_EQ(Fixes::clearAllMissingCommandIdsEverywhere(*model, ids({"c1", "on"})), 2 + 1 + 1);
  EXPECT_EQ(componentAs<ButtonComponent>(*model, "b")->commandId, std::nullopt);
  EXPECT_EQ(componentAs<ButtonComponent>(*model, "b")->overrideCommandId, QStringLiteral("c1"));
  EXPECT_EQ(texts(componentAs<ToggleButtonComponent>(*model, "t")->commandIdsOnEdge),
            (std::vector<std::string>{"on", "", "<none>", "<none>"}));
  EXPECT_EQ(model->getGroupById("h")->sharedCommandId, QStringLiteral(""));
  const auto& deep = *(*(*model->macros)[0]->steps[1]->bodySteps)[0]->bodySteps;
  EXPECT_EQ(deep[0]->commandId, std::nullopt);
  EXPECT_EQ(deep[1]->commandId, QStringLiteral("c1"));
  EXPECT_NE(stored(*model).find(R"("commandId":"x")"), std::string::npos);  // the slider's slot is not touched
}

TEST(RecoveryFixes, ClearCommandRefsOnComponentChecksEverySlot) {
  const auto model = load(
      doc(comp("toggleButton", "t", R"("stateLabels":["A","B","C"],"commandIdsOnEdge":["on","off","x"])") + "," +
          comp("button", "b", R"("commandId":"","overrideCommandId":"y","macroId":"gm")") + "," +
          comp("popupMenu", "u", R"("items":[{"commandId":"x","macroId":"m"},{"macroId":"gm","commandId":"c"}])")));
  const auto commands = ids({"on", "off", "c"});
  const auto macros = ids({"m"});
  auto toggle = componentAs<ToggleButtonComponent>(*model, "t");
  EXPECT_TRUE(Fixes::clearCommandRefsOnComponent(*toggle, commands, macros));
  EXPECT_EQ(texts(toggle->commandIdsOnEdge), (std::vector<std::string>{"on", "off", "<none>"}));
  EXPECT_FALSE(Fixes::clearCommandRefsOnComponent(*toggle, commands, macros));

  auto button = componentAs<ButtonComponent>(*model, "b");
  EXPECT_TRUE(Fixes::clearCommandRefsOnComponent(*button, commands, macros));
  EXPECT_EQ(button->commandId, std::nullopt);
  EXPECT_EQ(button->overrideCommandId, std::nullopt);
  EXPECT_EQ(button->macroId, std::nullopt);

  auto popup = componentAs<PopupMenuComponent>(*model, "u");
  EXPECT_TRUE(Fixes::clearCommandRefsOnComponent(*popup, commands, macros));
  EXPECT_EQ(popup->items[0].commandId, std::nullopt);
  EXPECT_EQ(popup->items[0].macroId, QStringLiteral("m"));
  EXPECT_EQ(popup->items[1].macroId, std::nullopt);
  EXPECT_EQ(popup->items[1].commandId, QStringLiteral("c"));
}

TEST(RecoveryFixes, StreamPreviewVariableClearsOneSlotPerCallButRemapsAll) {
  const std::string text =
      doc(comp("rtsp", "s", R"("variableId":"gv","tapActions":[{"setVariableId":"gv"},{"setVariableId":"v"}])"));
  const auto model = load(text);
  auto rtsp = componentAs<RTSPComponent>(*model, "s");
  EXPECT_TRUE(Fixes::clearMissingVariableRef(*model, "s", "gv"));
  EXPECT_EQ(rtsp->variableId, std::nullopt);
  EXPECT_EQ(rtsp->tapActions[0].setVariableId, QStringLiteral("gv"));
  EXPECT_TRUE(Fixes::clearMissingVariableRef(*model, "s", "gv"));
  EXPECT_EQ(rtsp->tapActions[0].setVariableId, std::nullopt);
  EXPECT_EQ(rtsp->tapActions[1].setVariableId, QStringLiteral("v"));
  EXPECT_FALSE(Fixes::clearMissingVariableRef(*model, "s", "gv"));

  const auto other = load(text);
  auto rtsp2 = componentAs<RTSPComponent>(*other, "s");
  EXPECT_TRUE(Fixes::remapVariableOnComponent(*rtsp2, "gv", "v"));
  EXPECT_EQ(rtsp2->variableId, QStringLiteral("v"));
  EXPECT_EQ(rtsp2->tapActions[0].setVariableId, QStringLiteral("v"));
}

TEST(RecoveryFixes, RadioGroupVariableIsOnlyRemapped) {
  const auto model = load(doc(comp("radioGroup", "r", R"("options":["a"],"variableId":"gv")")));
  EXPECT_FALSE(Fixes::clearMissingVariableRef(*model, "r", "gv"));
  auto radio = componentAs<RadioGroupComponent>(*model, "r");
  EXPECT_TRUE(Fixes::remapVariableOnComponent(*radio, "gv", "v"));
  EXPECT_EQ(radio->variableId, QStringLiteral("v"));
}

TEST(RecoveryFixes, CreateMissingCommandFolder) {
  const auto model = load(doc("", R"("commandOrder":["f:gf"])"));
  EXPECT_TRUE(Fixes::createMissingCommandFolder(*model, "gf", "  \t "));
  ASSERT_EQ(model->commandFolders->size(), 1);
  EXPECT_EQ((*model->commandFolders)[0]->name, QStringLiteral("Folder"));
  EXPECT_EQ(texts(*model->commandOrder), (std::vector<std::string>{"f:gf"}));
  EXPECT_FALSE(Fixes::createMissingCommandFolder(*model, "gf", "Again"));
  EXPECT_FALSE(Fixes::createMissingCommandFolder(*model, "", "Empty"));
  EXPECT_TRUE(Fixes::createMissingCommandFolder(*model, "n", " Recovered (n) "));
  EXPECT_EQ((*model->commandFolders)[1]->name, QStringLiteral("Recovered (n)"));
  EXPECT_EQ(texts(*model->commandOrder), (std::vector<std::string>{"f:gf", "f:n"}));
}

TEST(RecoveryFixes, CreateMissingVariable) {
  const auto model = load(doc(""));
  EXPECT_TRUE(Fixes::createMissingVariable(*model, "gv", "", "p1", std::nullopt));
  EXPECT_FALSE(Fixes::createMissingVariable(*model, "gv", "Other", std::nullopt, std::nullopt));
  EXPECT_FALSE(Fixes::createMissingVariable(*model, "", "Empty", std::nullopt, std::nullopt));
  ASSERT_EQ(model->variables->size(), 1);
  EXPECT_EQ(jsonEncodeUtf8((*model->variables)[0]->toJson()),
            R"({"id":"gv","name":"Variable gv","type":"string","value":"","pageId":"p1"})");
}

TEST(RecoveryFixes, RemapCommandOrderEntry) {
  const auto model = load(doc("", R"("commandOrder":["c:b","c:a","f:x"])"));
  EXPECT_FALSE(Fixes::remapCommandOrderCommandId(*model, "a", "a"));
  EXPECT_FALSE(Fixes::remapCommandOrderCommandId(*model, "", "z"));
  EXPECT_TRUE(Fixes::remapCommandOrderCommandId(*model, "a", "b"));
  EXPECT_EQ(texts(*model->commandOrder), (std::vector<std::string>{"c:b", "f:x"}));
  EXPECT_TRUE(Fixes::remapCommandOrderCommandId(*model, "b", "n"));
  EXPECT_EQ(texts(*model->commandOrder), (std::vector<std::string>{"c:n", "f:x"}));
}

TEST(RecoveryFixes, RemapNestedCallOnlyInsideTheIssuesMacro) {
  const auto model = load(kDamaged);
  const auto issues = analyzeModel(*model);
  const auto call = std::find_if(issues.begin(), issues.end(), [](const LayoutIssue& i) {
    return i.category() == LayoutIssueCategory::missingMacro && i.detail() == QStringLiteral("gm2");
  });
  ASSERT_NE(call, issues.end());
  EXPECT_EQ(call->macroId(), QStringLiteral("m1"));
  EXPECT_TRUE(Fixes::applyRemapForIssue(*model, *call, "m2"));
  const auto& m1 = *(*model->macros)[0];
  EXPECT_EQ(m1.steps[1]->macroId, QStringLiteral("m2"));
  EXPECT_EQ((*m1.steps[3]->bodySteps)[1]->macroId, QStringLiteral("m2"));
  EXPECT_EQ((*model->macros)[1]->steps[0]->macroId, QStringLiteral("gm2"));
}

TEST(RecoveryFixes, RemapEachIssueKindToAnExistingObject) {
  const auto model = load(kDamaged);
  int remapped = 0;
  for (const auto& issue : analyzeModel(*model)) {
    QString target = QStringLiteral("c1");
    if (issue.category() == LayoutIssueCategory::missingMacro) target = QStringLiteral("m1");
    if (issue.category() == LayoutIssueCategory::missingVariable) target = QStringLiteral("v1");
    if (Fixes::applyRemapForIssue(*model, issue, target)) ++remapped;
  }
  EXPECT_GT(remapped, 0);
  std::set<std::string> left;
  for (const auto& issue : analyzeModel(*model)) left.insert(layoutIssueCategoryName(issue.category()).toStdString());
  // What has no remap is still there; every remappable kind is gone.
  EXPECT_EQ(left, (std::set<std::string>{"invalidCommandFolder", "commandOrderStaleEntry", "missingPage",
                                         "orphanGroupMembership", "buttonGroupStaleComponentIds",
                                         "buttonGroupMissingSharedCommand"}));
}

TEST(RecoveryFixes, MissingPageRefOfComponentsAndMacroSteps) {
  const auto model = load(kDamaged);
  int cleared = 0;
  for (const auto& issue : analyzeModel(*model)) {
    if (issue.category() == LayoutIssueCategory::missingPage) {
      EXPECT_TRUE(Fixes::clearMissingPageRefForIssue(*model, issue)) << describe(issue);
      EXPECT_FALSE(Fixes::clearMissingPageRefForIssue(*model, issue)) << describe(issue);
      ++cleared;
    }
  }
  EXPECT_EQ(cleared, 5);
  EXPECT_EQ(texts(componentAs<PageJumpDropdownComponent>(*model, "d1")->pageIds), (std::vector<std::string>{"p1"}));
  const auto noPage = LayoutIssue::parse(LayoutIssueCategory::missingPage, "m", {});
  EXPECT_FALSE(Fixes::clearMissingPageRefForIssue(*model, noPage));
}

TEST(RecoveryFixes, GroupAndCommandFieldsClearOnlyWhatIsMissing) {
  const auto model = load(doc(
      "", R"("commandFolders":[{"id":"f","name":"F"}],)"
          R"("commands":[{"id":"a","name":"A","type":"custom","protocol":"tcp","folderId":"f","reauthCommandId":"a"}],)"
          R"("buttonGroups":[{"id":"g","name":"G","componentIds":[],"commandTemplate":"",)"
          R"("sharedCommandId":"a","sharedMacroId":"m","sharedVariableId":"v"}])"));
  EXPECT_FALSE(Fixes::clearGroupSharedCommand(*model, "g", ids({"a"})));
  EXPECT_FALSE(Fixes::clearGroupSharedMacro(*model, "g", ids({"m"})));
  EXPECT_FALSE(Fixes::clearGroupSharedVariable(*model, "g", "w"));
  EXPECT_TRUE(Fixes::clearGroupSharedVariable(*model, "g", "v"));
  EXPECT_TRUE(Fixes::clearGroupSharedCommand(*model, "g", {}));
  EXPECT_TRUE(Fixes::clearGroupSharedMacro(*model, "g", {}));
  EXPECT_FALSE(Fixes::clearInvalidCommandFolderAssignment(*model, "a"));
  // The re-login command is cleared whether or not it exists.
  EXPECT_TRUE(Fixes::clearReauthCommandId(*model, "a"));
  EXPECT_FALSE(Fixes::clearReauthCommandId(*model, "a"));
}

TEST(RecoveryFixes, RemoveCommandOrderEntries) {
  const auto model = load(doc("", R"("commandOrder":["c:a","f:b","c:a","c:c"])"));
  EXPECT_EQ(Fixes::removeCommandOrderEntries(*model, {}), 0);
  EXPECT_EQ(Fixes::removeCommandOrderEntries(*model, ids({"c:a", "c:zz"})), 2);
  EXPECT_EQ(texts(*model->commandOrder), (std::vector<std::string>{"f:b", "c:c"}));
}

// Every operation aimed at something that does not exist changes nothing.
TEST(RecoveryFixes, UnknownTargetsChangeNothing) {
  const auto model = load(kDamaged);
  const std::string before = stored(*model);
  const auto ghost = LayoutIssue::parse(LayoutIssueCategory::missingCommand, "x",
                                        {.componentId = QStringLiteral("nope"), .commandId = QStringLiteral("nope")});
  auto& macro = *(*model->macros)[0];
  auto& button = *componentAs<ButtonComponent>(*model, "b1");
  const std::vector<std::pair<const char*, std::function<bool()>>> ops = {
      {"clearMissingVariableRef", [&] { return Fixes::clearMissingVariableRef(*model, "nope", "gv"); }},
      {"clearMissingPageRefForIssue", [&] { return Fixes::clearMissingPageRefForIssue(*model, ghost); }},
      {"clearGroupSharedCommand", [&] { return Fixes::clearGroupSharedCommand(*model, "nope", {}); }},
      {"clearGroupSharedMacro", [&] { return Fixes::clearGroupSharedMacro(*model, "nope", {}); }},
      {"clearGroupSharedVariable", [&] { return Fixes::clearGroupSharedVariable(*model, "nope", "gv"); }},
      {"clearReauthCommandId", [&] { return Fixes::clearReauthCommandId(*model, "nope"); }},
      {"clearInvalidCommandFolderAssignment",
       [&] { return Fixes::clearInvalidCommandFolderAssignment(*model, "nope"); }},
      {"applyRemapForIssue", [&] { return Fixes::applyRemapForIssue(*model, ghost, "c1"); }},
      {"remapCommandRefsOnComponent", [&] { return Fixes::remapCommandRefsOnComponent(button, "nope", "c1"); }},
      {"remapMacroRefsOnComponent", [&] { return Fixes::remapMacroRefsOnComponent(button, "nope", "m1"); }},
      {"remapVariableOnComponent", [&] { return Fixes::remapVariableOnComponent(button, "nope", "v1"); }},
      {"remapGroupSharedCommand", [&] { return Fixes::remapGroupSharedCommand(*model, "g1", "nope", "c1"); }},
      {"remapGroupSharedMacro", [&] { return Fixes::remapGroupSharedMacro(*model, "nope", "gm", "m1"); }},
      {"remapGroupSharedVariable", [&] { return Fixes::remapGroupSharedVariable(*model, "nope", "gv", "v1"); }},
      {"remapCommandInMacroSteps", [&] { return Fixes::remapCommandInMacroSteps(macro, "nope", "c1"); }},
      {"remapNestedMacroCallsInMacro", [&] { return Fixes::remapNestedMacroCallsInMacro(macro, "nope", "m1"); }},
      {"remapReauthOnLayoutCommand", [&] { return Fixes::remapReauthOnLayoutCommand(*model, "nope", "gr", "c1"); }},
      {"remapCommandOrderCommandId", [&] { return Fixes::remapCommandOrderCommandId(*model, "nope", "c1"); }},
      {"removeCommandOrderEntries", [&] { return Fixes::removeCommandOrderEntries(*model, ids({"c:nope"})) > 0; }},
      {"clearAllMissingPageIdsEverywhere",
       [&] {
         return Fixes::clearAllMissingPageIdsEverywhere(*model, ids({"p1", "gp"})) > 0;
       }},
  };
  for (const auto& [name, op] : ops) {
    EXPECT_FALSE(op()) << name;
    EXPECT_EQ(stored(*model), before) << name;
  }
  ASSERT_NE(model->getGroupByComponentId("b2", model->allComponents()), nullptr);
  model->getGroupById("g1")->componentIds->append("t1");
  Fixes::removeComponent(*model, "nope");
  EXPECT_TRUE(groupIndexWasRebuilt(*model, "t1"));  // invalidated even when nothing was found
}

}  // namespace
}  // namespace recovery_fixes_test
}  // namespace brelo::kx7
