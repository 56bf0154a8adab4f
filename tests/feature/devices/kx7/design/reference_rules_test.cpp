#include <gtest/gtest.h>

#include "design_test_util.h"

namespace brelo::kx7 {
namespace reference_rules_test {

namespace {

using namespace design_test;

// The reference findings of a review against a pinned target.
QList<DesignReviewObservation> refs(const std::string& layoutBody, const std::optional<QString>& pageId = std::nullopt,
                                    const std::optional<QSet<QString>>& known = std::nullopt) {
  DesignReviewOptions options;
  options.target = *designTargetById("pc_1080");
  options.knownCommandIds = known;
  static const QSet<QString> kReferenceRules{"missingCommand",
                                             "missingMacro",
                                             "missingVariable",
                                             "missingPage",
                                             "orphanGroupMembership",
                                             "buttonGroupStaleComponentIds",
                                             "buttonGroupMissingSharedCommand"};
  QList<DesignReviewObservation> out;
  for (const auto& o : review(J("{" + layoutBody + "}"), pageId, options))
    if (kReferenceRules.contains(o.rule())) out.push_back(o);
  return out;
}

std::string page(const std::string& components, const char* id = "p1") {
  return std::string(R"({"id":")") + id + R"(","components":)" + components + "}";
}

TEST(ReferenceRules, MissingCommandOnAButton) {
  const auto obs =
      refs(R"("commands":[{"id":"c1"}],"pages":[)" + page(R"([{"id":"b1","type":"button","commandId":"c9"}])") + "]");
  ASSERT_EQ(obs.size(), 1);
  EXPECT_EQ(
      compact(obs[0].toJson()),
      R"({"rule":"missingCommand","severity":"concern","message":"Button references missing command id \"c9\" on )"
      R"j(\"b1\". (Checked against layout commands.)","pageId":"p1","componentId":"b1","fix":{"commandId":"c9",)j"
      R"("suggestion":"Add the command with kx7_add_command, or clear the reference.","patchExample":)"
      R"({"component_id":"b1","patch":{"commandId":null}}}})");
}

TEST(ReferenceRules, DeviceLibraryCountsAsExisting) {
  const std::string body = R"("pages":[)" + page(R"([{"id":"b1","type":"button","commandId":"lib"}])") + "]";
  EXPECT_TRUE(refs(body, std::nullopt, QSet<QString>{"lib"}).isEmpty());
  const auto other = refs(body, std::nullopt, QSet<QString>{"other"});
  ASSERT_EQ(other.size(), 1);
  EXPECT_EQ(
      other[0].message(),
      "Button references missing command id \"lib\" on \"b1\". (Checked against layout commands + device library.)");
  // An empty library names nothing.
  const auto empty = refs(body, std::nullopt, QSet<QString>{});
  ASSERT_EQ(empty.size(), 1);
  EXPECT_EQ(empty[0].message(),
            "Button references missing command id \"lib\" on \"b1\". (Checked against layout commands.)");
}

TEST(ReferenceRules, IdsCompareInTheirTextForm) {
  struct Case {
    const char* name;
    std::string body;
    size_t findings;
  };
  const Case cases[] = {
      {"number reference, text id",
       R"("commands":[{"id":"7"}],"pages":[)" + page(R"([{"id":"b","type":"button","commandId":7}])") + "]", 0},
      {"text reference, number id",
       R"("commands":[{"id":7}],"pages":[)" + page(R"([{"id":"b","type":"button","commandId":"7"}])") + "]", 0},
      {"real prints with its fraction",
       R"("commands":[{"id":"7"}],"pages":[)" + page(R"([{"id":"b","type":"button","commandId":7.0}])") + "]", 1},
      {"empty references",
       R"("pages":[)" + page(R"([{"id":"b","type":"button","commandId":"","macroId":"","variableId":null}])") + "]", 0},
      {"commands not a list",
       R"("commands":{"c":{}},"pages":[)" + page(R"([{"id":"b","type":"button","commandId":"c"}])") + "]", 1},
      {"empty layout ids never match",
       R"("commands":[{"id":""},{"name":"x"}],"pages":[)" + page(R"([{"id":"b","type":"button","commandId":"x"}])") +
           "]",
       1},
  };
  for (const Case& c : cases) EXPECT_EQ(refs(c.body).size(), c.findings) << c.name;
}

TEST(ReferenceRules, IdsAreFilledInAsWritten) {
  // Ids that look like message placeholders are not filled in again.
  const auto obs = refs(R"("pages":[)" + page(R"([{"id":"%2","type":"button","commandId":"%1"}])") + "]");
  ASSERT_EQ(obs.size(), 1);
  EXPECT_EQ(obs[0].message(), "Button references missing command id \"%1\" on \"%2\". (Checked against layout commands.)");
}

TEST(ReferenceRules, ScanTableLabelsAndClearFields) {
  struct Case {
    const char* component;
    const char* rule;
    const char* message;
    const char* patchKey;  // nullptr: no patch example
  };
  const Case cases[] = {
      {R"({"id":"c","type":"button","overrideCommandId":"x"})", "missingCommand",
       "Button overrideCommandId references missing command id \"x\" on \"c\". (Checked against layout commands.)",
       "overrideCommandId"},
      {R"({"id":"c","type":"button","macroId":"x"})", "missingMacro",
       "Button references missing macro id \"x\" on \"c\".", "macroId"},
      {R"({"id":"c","type":"dropdown","variableId":"x"})", "missingVariable",
       "Dropdown references missing variable id \"x\" on \"c\".", "variableId"},
      {R"({"id":"c","type":"dropdownWithLabel","macroId":"x"})", "missingMacro",
       "DropdownWithLabel references missing macro id \"x\" on \"c\".", "macroId"},
      {R"({"id":"c","type":"radioGroup","commandId":"x"})", "missingCommand",
       "RadioGroup references missing command id \"x\" on \"c\". (Checked against layout commands.)", "commandId"},
      {R"({"id":"c","type":"toggleButton","commandIdsOnEdge":["c1","x"]})", "missingCommand",
       "ToggleButton edge 1 references missing command id \"x\" on \"c\". (Checked against layout commands.)", nullptr},
      {R"({"id":"c","type":"toggleGroup","selectCommandIds":[null,"x"]})", "missingCommand",
       "ToggleGroup select 1 references missing command id \"x\" on \"c\". (Checked against layout commands.)",
       nullptr},
      {R"({"id":"c","type":"text","variableId":"x"})", "missingVariable",
       "Text references missing variable id \"x\" on \"c\".", "variableId"},
      {R"({"id":"c","type":"pageJumpButton","targetPageId":"x"})", "missingPage",
       "PageJumpButton references missing page id \"x\" on \"c\".", "targetPageId"},
      {R"({"id":"c","type":"pageJumpDropdown","macroId":"x"})", "missingMacro",
       "PageJumpDropdown references missing macro id \"x\" on \"c\".", "macroId"},
      {R"({"id":"c","type":"rtsp","variableId":"x"})", "missingVariable",
       "RTSP references missing variable id \"x\" on \"c\".", "variableId"},
      {R"({"id":"c","type":"slider","variableId":"x"})", "missingVariable",
       "Slider references missing variable id \"x\" on \"c\".", "variableId"},
  };
  for (const Case& c : cases) {
    const auto obs = refs(R"("commands":[{"id":"c1"}],"pages":[)" + page(std::string("[") + c.component + "]") + "]");
    ASSERT_EQ(obs.size(), 1) << c.component;
    EXPECT_EQ(obs[0].rule(), c.rule) << c.component;
    EXPECT_EQ(obs[0].message(), c.message) << c.component;
    const Json* patch = obs[0].fix()->contains("patchExample") ? &(*obs[0].fix())["patchExample"]["patch"] : nullptr;
    if (c.patchKey) {
      ASSERT_NE(patch, nullptr) << c.component;
      EXPECT_EQ(compact(*patch), std::string(R"({")") + c.patchKey + R"(":null})") << c.component;
    } else {
      EXPECT_EQ(patch, nullptr) << c.component;
    }
  }
}

TEST(ReferenceRules, TypesWithoutReferencesAndForeignKeys) {
  // Image and placeholder carry no references; a dropdown's macro is not read;
  // a list key that is not a list is ignored.
  const auto obs = refs(R"("pages":[)" + page(R"([
      {"id":"i","type":"image","variableId":"x","commandId":"x"},
      {"id":"ph","type":"placeholder","commandId":"x"},
      {"id":"d","type":"dropdown","macroId":"x"},
      {"id":"t","type":"toggleButton","commandIdsOnEdge":"x"},
      {"id":"u","type":"mystery","commandId":"x"}])") +
                        "]");
  EXPECT_TRUE(obs.isEmpty()) << messages({obs.begin(), obs.end()})[0];
}

TEST(ReferenceRules, ActionItemsAreNumberedFromOne) {
  const auto obs = refs(R"("macros":[{"id":"m1"}],"pages":[)" + page(R"([
      {"id":"pm","type":"popupMenu","items":[{"macroId":"m1"},"not an item",{"macroId":"m2","commandId":"c2"}]},
      {"id":"cam","type":"rtsp","tapActions":[{"setVariableId":"v","targetPageId":"p1"},{"targetPageId":"gone"}]}])") +
                        "]");
  EXPECT_EQ(messages({obs.begin(), obs.end()}),
            (std::vector<std::string>{
                "PopupMenu action 3 references missing command id \"c2\" on \"pm\". (Checked against layout commands.)",
                "PopupMenu action 3 references missing macro id \"m2\" on \"pm\".",
                "RTSP tap action 1 references missing variable id \"v\" on \"cam\".",
                "RTSP tap action 2 references missing page id \"gone\" on \"cam\".",
            }));
  for (const auto& o : obs) EXPECT_FALSE(o.fix()->contains("patchExample")) << o.message().toStdString();
}

TEST(ReferenceRules, ComponentWithoutIdHasNoOnPartNorPatch) {
  const auto obs = refs(R"("pages":[)" + page(R"([{"type":"button","macroId":"m"}])") + "]");
  ASSERT_EQ(obs.size(), 1);
  EXPECT_EQ(compact(obs[0].toJson()),
            R"({"rule":"missingMacro","severity":"concern","message":"Button references missing macro id \"m\".",)"
            R"("pageId":"p1","fix":{"macroId":"m","suggestion":"Add the macro or clear the reference."}})");
}

TEST(ReferenceRules, PageJumpAllowListReportsEachMissingPage) {
  const auto obs =
      refs(R"("pages":[)" + page(R"([{"id":"pj","type":"pageJumpDropdown","pageIds":["p1","old","p2","older"]}])") +
           "," + page("[]", "p2") + "]");
  EXPECT_EQ(messages({obs.begin(), obs.end()}),
            (std::vector<std::string>{"PageJumpDropdown allow-list references missing page id \"old\" on \"pj\".",
                                      "PageJumpDropdown allow-list references missing page id \"older\" on \"pj\"."}));
  EXPECT_EQ(fixOf(obs[0]), R"({"targetPageId":"old","suggestion":"Point at an existing page_id or add the page."})");
}

TEST(ReferenceRules, PageFilterLimitsComponentsNotIds) {
  const std::string body = R"("pages":[)" + page(R"([{"id":"j","type":"pageJumpButton","targetPageId":"p2"}])") + "," +
                           page(R"([{"id":"b","type":"button","commandId":"nope"}])", "p2") + "]," +
                           R"("buttonGroups":[{"id":"g","componentIds":["b","ghost"]}])";
  // On p1 the jump target p2 exists even though p2 is not scanned; groups are always checked.
  EXPECT_EQ(rules(refs(body, QString("p1"))), std::vector<std::string>{"buttonGroupStaleComponentIds"});
  EXPECT_EQ(rules(refs(body, QString("p2"))),
            (std::vector<std::string>{"missingCommand", "buttonGroupStaleComponentIds"}));
}

TEST(ReferenceRules, OrphanGroupMembership) {
  const std::string members = R"([
      {"id":"in","type":"button","groupIndexValues":{"i":1}},
      {"id":"out","type":"button","groupIndexValues":{"i":2}},
      {"id":"empty","type":"button","groupIndexValues":{}},
      {"type":"button","groupIndexValues":{"i":3}}])";
  const auto obs =
      refs(R"("pages":[)" + page(members) + R"(],"buttonGroups":[{"id":"g","componentIds":["in",7]},"x"])");
  // The member search compares the id values themselves, so the group's
  // number 7 is not found among the components.
  ASSERT_EQ(rules(obs), (std::vector<std::string>{"orphanGroupMembership", "buttonGroupStaleComponentIds"}));
  EXPECT_EQ(obs[1].message(), "Button group \"g\" lists missing component id(s): 7.");
  EXPECT_EQ(
      compact(obs[0].toJson()),
      R"({"rule":"orphanGroupMembership","severity":"info","message":"Component \"out\" has groupIndexValues but )"
      R"(is not in any button group.","pageId":"p1","componentId":"out","fix":{"suggestion":"Add it to a group or )"
      R"(clear groupIndexValues via kx7_update_component.","patchExample":{"component_id":"out","patch":)"
      R"({"groupIndexValues":null}}}})");
}

TEST(ReferenceRules, GroupChecks) {
  const std::string pages = R"("pages":[)" + page(R"([{"id":"a"}])") + "," + page(R"([{"id":"b"}])", "p2") + "]";
  struct Case {
    const char* name;
    std::string groups;
    std::vector<std::string> json;
  };
  const Case cases[] = {
      {"members on other pages are not stale", R"([{"id":"g","name":"G","componentIds":["a","b"]}])", {}},
      {"stale members in list order",
       R"([{"id":"g","name":"G","componentIds":["x","a","",null,"y"]}])",
       {R"({"rule":"buttonGroupStaleComponentIds","severity":"concern","message":"Button group \"G\" lists missing )"
        R"(component id(s): x, y.","fix":{"groupId":"g","missingComponentIds":["x","y"],"suggestion":"kx7_update_group )"
        R"(to drop stale ids, or restore components."}})"}},
      {"shared references; a missing macro is a missingMacro",
       R"([{"id":"g","name":"G","sharedCommandId":"c","sharedMacroId":"m","sharedVariableId":"v"}])",
       {R"({"rule":"buttonGroupMissingSharedCommand","severity":"concern","message":"Button group \"G\" sharedCommandId )"
        R"(\"c\" is not in the layout command library.","fix":{"groupId":"g","commandId":"c","suggestion":"kx7_add_command )"
        R"(or kx7_update_group to clear sharedCommandId."}})",
        R"({"rule":"missingMacro","severity":"concern","message":"Button group \"G\" sharedMacroId \"m\" is not in the )"
        R"(macro library.","fix":{"groupId":"g","macroId":"m","suggestion":"Add the macro or clear sharedMacroId on the group."}})",
        R"({"rule":"missingVariable","severity":"concern","message":"Button group \"G\" sharedVariableId \"v\" is not )"
        R"(defined.","fix":{"groupId":"g","variableId":"v","suggestion":"Seed/create the variable or clear sharedVariableId."}})"}},
      {"name falls back to the id",
       R"([{"id":"g","sharedMacroId":"m"}])",
       {R"({"rule":"missingMacro","severity":"concern","message":"Button group \"g\" sharedMacroId \"m\" is not in the )"
        R"(macro library.","fix":{"groupId":"g","macroId":"m","suggestion":"Add the macro or clear sharedMacroId on the group."}})"}},
      {"no name nor id",
       R"([{"sharedVariableId":"v"}])",
       {R"({"rule":"missingVariable","severity":"concern","message":"Button group \"?\" sharedVariableId \"v\" is not )"
        R"(defined.","fix":{"variableId":"v","suggestion":"Seed/create the variable or clear sharedVariableId."}})"}},
      {"known shared references",
       R"([{"id":"g","sharedCommandId":"lib","sharedMacroId":"","sharedVariableId":null}])",
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& o : refs(pages + R"(,"buttonGroups":)" + c.groups, std::nullopt, QSet<QString>{"lib"}))
      got.push_back(compact(o.toJson()));
    EXPECT_EQ(got, c.json) << c.name;
  }
  // Without a pages list every member is stale.
  const auto obs = refs(R"("buttonGroups":[{"id":"g","componentIds":["a"]}])");
  ASSERT_EQ(obs.size(), 1);
  EXPECT_EQ(obs[0].rule(), "buttonGroupStaleComponentIds");
}

}  // namespace
}  // namespace reference_rules_test
}  // namespace brelo::kx7
