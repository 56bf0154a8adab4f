#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/collection_layout_checks.h"
#include "feature/mcp/domains/kx7/collection_save_diff.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace layout_save_diff_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_save_diff_test {

Json parsed(const char* text) { return Json::parse(text); }

Json onePage(const Json& components) {
  return Json{{"pages", Json::array({Json{{"id", "p1"}, {"name", "Main"}, {"components", components}}})}};
}

TEST(McpKx7SaveDiff, ComponentsVariablesAndCommandsByCase) {
  struct Case {
    const char* name;
    const char* current;
    const char* incoming;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"added and removed components sort by character code",
       R"({"pages":[{"id":"p","components":[{"id":"b"},{"id":"a"},{"id":"Z"}]}]})",
       R"({"pages":[{"id":"p","components":[{"id":"a"},{"id":"y"},{"id":"B"}]}]})", "componentsAdded", R"(["B","y"])"},
      {"removed", R"({"pages":[{"id":"p","components":[{"id":"b"},{"id":"a"},{"id":"Z"}]}]})",
       R"({"pages":[{"id":"p","components":[{"id":"a"}]}]})", "componentsRemoved", R"(["Z","b"])"},
      {"components on every page, entries without a text id ignored",
       R"({"pages":[{"id":"p","components":[{"id":""},{"id":5},"x"]},{"id":"q","components":[{"id":"c"}]}]})",
       R"({"pages":"none"})", "componentsRemoved", R"(["c"])"},
      {"lost mappings only when the incoming one is absent, not an object or empty",
       R"({"pages":[{"id":"p","components":[
           {"id":"a","customValueMappings":{"k":1}},{"id":"b","customValueMappings":{"k":1}},
           {"id":"c","customValueMappings":{"k":1}},{"id":"d","customValueMappings":{"k":1}},
           {"id":"e","customValueMappings":{}},{"id":"f","customValueMappings":{"k":1}}]}]})",
       R"({"pages":[{"id":"p","components":[
           {"id":"f"},{"id":"a"},{"id":"b","customValueMappings":[1]},{"id":"c","customValueMappings":{}},
           {"id":"d","customValueMappings":{"j":2}},{"id":"e"}]}]})",
       "lostCustomValueMappings", R"(["a","b","c","f"])"},
      {"lost variable ids in current order",
       R"({"pages":[{"id":"p","components":[{"id":"z","variableId":"v"},{"id":"a","variableId":"v"},
           {"id":"m","variableId":"v"},{"id":"k","variableId":""},{"id":"n","variableId":"v"}]}]})",
       R"({"pages":[{"id":"p","components":[{"id":"a","variableId":""},{"id":"z"},{"id":"m","variableId":"w"},
           {"id":"k"},{"id":"n","variableId":null}]}]})",
       "lostVariableId", R"(["z","a","n"])"},
      {"variable value compared in text form, type as it is",
       R"({"variables":[{"id":"a","value":1},{"id":"b","value":1},{"id":"c","value":null},{"id":"d","type":"string"},
           {"id":"e","value":"x","type":"string"},{"id":"f","value":[1]}]})",
       R"({"variables":[{"id":"f","value":[1]},{"id":"e","value":"x","type":"string"},{"id":"d","type":"number"},
           {"id":"c"},{"id":"b","value":2},{"id":"a","value":"1"}]})",
       "variablesValueOrTypeChanged", R"(["b","c","d"])"},
      {"variables added", R"({"variables":[{"id":"a"}]})", R"({"variables":[{"id":"c"},{"id":"a"},{"id":"b"}]})",
       "variablesAdded", R"(["b","c"])"},
      {"commands removed", R"({"commands":[{"id":"c2"},{"id":"c1"},{"id":"c3"}]})", R"({"commands":[{"id":"c3"}]})",
       "commandsRemoved", R"(["c1","c2"])"},
      {"commands added", R"({"commands":[]})", R"({"commands":[{"id":"n"},{"name":"no id"}]})", "commandsAdded",
       R"(["n"])"},
  };
  for (const Case& c : cases) {
    const Json diff = _layoutSaveDiff(parsed(c.current), parsed(c.incoming));
    EXPECT_EQ(diff.at(c.key), parsed(c.expected)) << c.name;
  }
}

TEST(McpKx7SaveDiff, CountsAndKeyOrder) {
  const Json current = parsed(R"({
    "pages":[{"id":"p","components":[{"id":"a"},{"id":"a"},{"id":"b"}]},"not a page"],
    "buttonGroups":[{}, 7],
    "variables":[{"id":"v"},{"id":"v"}],
    "commands":[{"id":"c"},{"id":"d"},{"id":"c"}]})");
  const Json diff = _layoutSaveDiff(current, Json::object());
  EXPECT_EQ(diff.at("counts"), parsed(R"({"pagesBefore":2,"pagesAfter":0,"componentsBefore":2,"componentsAfter":0,
      "groupsBefore":2,"groupsAfter":0,"variablesBefore":1,"variablesAfter":0,"commandsBefore":2,"commandsAfter":0})"));
  std::vector<std::string> keys;
  for (auto it = diff.begin(); it != diff.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"counts", "componentsAdded", "componentsRemoved", "lostCustomValueMappings",
                                            "lostVariableId", "variablesAdded", "variablesRemoved",
                                            "variablesValueOrTypeChanged", "commandsAdded", "commandsRemoved",
                                            "kitCommandsRemoved"}));
}

TEST(McpKx7SaveDiff, RepeatedIdKeepsFirstPositionAndLaterContent) {
  const Json current = onePage(parsed(R"([{"id":"a","variableId":"v"},{"id":"b","variableId":"v"},{"id":"a"}])"));
  const Json incoming = onePage(parsed(R"([{"id":"b"},{"id":"a"}])"));
  // "a" read its later, unbound copy: nothing lost there; "b" lost its binding.
  EXPECT_EQ(_layoutSaveDiff(current, incoming).at("lostVariableId"), parsed(R"(["b"])"));
  const LayoutIdIndex index = _indexComponentsById(current);
  EXPECT_EQ(index.order, (std::vector<QString>{"a", "b"}));
  EXPECT_FALSE(index.byId.value("a")->contains("variableId"));
}

TEST(McpKx7SaveDiff, DroppedKitCommands) {
  const Json current = parsed(R"({"commands":[
    {"id":"k2","name":"Power","layoutKitId":"kit","layoutKitTemplateId":7},
    {"id":"k1","layoutKitId":"kit","layoutKitTemplateId":"t1"},
    {"id":"plain","name":"x"},
    {"id":"empty","name":"x","layoutKitId":""},
    {"id":"kept","name":"x","layoutKitId":"kit"},
    {"id":"k3","name":5,"layoutKitId":"kit","layoutKitTemplateId":null}]})");
  const Json incoming = parsed(R"({"commands":[{"id":"kept"}]})");
  const Json expected = parsed(R"([
    {"id":"k1","name":"k1","layoutKitId":"kit","layoutKitTemplateId":"t1"},
    {"id":"k2","name":"Power","layoutKitId":"kit","layoutKitTemplateId":"7"},
    {"id":"k3","name":"5","layoutKitId":"kit"}])");
  EXPECT_EQ(_droppedKitCommands(current, incoming), expected);
  const Json diff = _layoutSaveDiff(current, incoming);
  EXPECT_EQ(diff.at("kitCommandsRemoved"), parsed(R"(["k1","k2","k3"])"));
  EXPECT_EQ(diff.at("kitCommandsRemovedDetail"), expected);
  // A command without a kit stamp is an ordinary removal.
  EXPECT_EQ(diff.at("commandsRemoved"), parsed(R"(["empty","k1","k2","k3","plain"])"));
  EXPECT_FALSE(_layoutSaveDiff(current, current).contains("kitCommandsRemovedDetail"));
}

// --- structural checks ---

TEST(McpKx7SaveStructure, IssueTextsByCase) {
  struct Case {
    const char* name;
    const char* layout;
    std::vector<QString> issues;
  };
  const std::vector<Case> cases = {
      {"sound layout", R"({"pages":[{"id":"p","name":"","components":[{"id":"c","type":"button"}]}],
         "commands":[{"id":"c","name":"","port":80},{"id":"d","name":"n","port":null}],
         "buttonGroups":[{"id":"g","name":"","commandTemplate":"","indexMappings":[{"indexValue":0},{"indexValue":null}]}],
         "variables":[{"id":"v","name":"","type":""}],"macros":[{"id":"m","name":"","steps":[{"delayMs":null,"loopCount":2},"x"]}],
         "commandFolders":[{"id":"f","name":""}],"commandOrder":["c"]})",
       {}},
      {"page id and name", R"({"pages":[{"name":"x"},{"id":"","name":"x"},{"id":"p"},"skip",{"id":3}]})",
       {R"(page #0: "id" must be a non-empty string (got: null))",
        R"(page #1: "id" must be a non-empty string (got: ))", R"(page "p": "name" must be a string)",
        R"(page #4: "id" must be a non-empty string (got: 3))"}},
      {"components", R"({"pages":[{"id":"p","name":"","components":[{"type":"x"},{"id":"c"},{"id":"d","type":1},7]}]})",
       {R"(page "p": a component is missing its string "id")", R"(page "p" component "c": "type" must be a string)",
        R"(page "p" component "d": "type" must be a string)"}},
      {"commands", R"({"commands":[{"name":"a"},{"id":"c","port":80.0},{"id":"d","name":"n","port":"80"},"skip"]})",
       {R"(command "<missing id>": "id" must be a non-empty string)", R"(command "c": "name" must be a string)",
        R"(command "c": "port" must be an integer (got: 80.0) — send 80, not 80.0)",
        R"(command "d": "port" must be an integer (got: 80) — send 80, not 80.0)"}},
      {"button groups and mappings",
       R"({"buttonGroups":[{"id":"g","name":"n"},7,{"id":"","name":1,"commandTemplate":"","indexMappings":[1,{"indexValue":1.5}]}]})",
       {R"(buttonGroup "g": "commandTemplate" must be a string (got: null))", R"(buttonGroup #1: must be an object)",
        R"(buttonGroup "#2": "id" must be a non-empty string (got: string))",
        R"(buttonGroup "#2": "name" must be a string (got: integer))", R"(buttonGroup #2 indexMapping #0: must be an object)",
        R"(buttonGroup #2 indexMapping #1: "indexValue" must be an integer (got: 1.5))"}},
      {"variables, macros and steps, folders, order",
       R"({"variables":[{"id":"v","name":"x"}],"macros":[{"name":"m","steps":[{"delayMs":1.0,"loopCount":"2","intervalSeconds":3,
           "bodySteps":[{"delayMs":"deep"}]}]}],"commandFolders":[{"id":"f"}],"commandOrder":["a",1,null]})",
       {R"(variable "v": "type" must be a string (got: null))", R"(macro "#0": "id" must be a non-empty string (got: null))",
        R"(macro #0 step #0: "delayMs" must be an integer (got: 1.0))",
        R"(macro #0 step #0: "loopCount" must be an integer (got: 2))",
        R"(commandFolder "f": "name" must be a string (got: null))",
        R"(commandOrder #1: must be a string command id (got: integer))",
        R"(commandOrder #2: must be a string command id (got: null))"}},
      {"list keys holding something else", R"({"pages":{},"commands":"x","buttonGroups":1,"variables":null,"macros":{},
         "commandFolders":true,"commandOrder":"c"})",
       {R"("pages" must be a list (got: object))", R"("commands" must be a list (got: string))",
        R"("buttonGroups" must be a list (got: integer))", R"("macros" must be a list (got: object))",
        R"("commandFolders" must be a list (got: boolean))", R"("commandOrder" must be a list (got: string))"}},
      {"null list keys read as absent",
       R"({"pages":null,"commands":null,"buttonGroups":null,"macros":null,"commandFolders":null,"commandOrder":null})", {}},
      {"ids used twice",
       R"({"pages":[{"id":"p","name":"","components":[{"id":"c","type":"text"}]},{"id":"p","name":""},
                    {"id":"q","name":"","components":[{"id":"c","type":"text"}]}],
           "commands":[{"id":"k","name":""},{"id":"k","name":""}],"variables":[{"id":"v","name":"","type":""},{"id":"v","name":"","type":""}]})",
       {R"(page "p": duplicate "id" (first at page #0))", R"(page "q" component "c": duplicate "id" (first on page "p"))",
        R"(command "k": duplicate "id" (first at #0))", R"(variable "v": duplicate "id" (first at #0))"}},
  };
  for (const Case& c : cases) {
    const QStringList issues = _layoutStructuralIssues(parsed(c.layout));
    EXPECT_EQ(std::vector<QString>(issues.begin(), issues.end()), c.issues) << c.name;
  }
}

TEST(McpKx7SaveStructure, RefusalShowsFiveIssuesAndCountsTheRest) {
  QStringList issues;
  for (int i = 1; i <= 7; ++i) issues << QStringLiteral("i%1").arg(i);
  EXPECT_EQ(_structuralRefusalMessage(issues.mid(0, 5)), QStringLiteral("save_layout: layout rejected — i1; i2; i3; i4; i5"));
  EXPECT_EQ(_structuralRefusalMessage(issues.mid(0, 6)),
            QStringLiteral("save_layout: layout rejected — i1; i2; i3; i4; i5 (+1 more)"));
  EXPECT_EQ(_structuralRefusalMessage(issues), QStringLiteral("save_layout: layout rejected — i1; i2; i3; i4; i5 (+2 more)"));
}

TEST(McpKx7SaveStructure, FolderReferences) {
  EXPECT_FALSE(_unknownCommandFolderRef(parsed(
      R"({"commandFolders":[{"id":"f"},{"id":""}],"commands":[{"id":"a","folderId":"f"},{"id":"b","folderId":""},{"id":"c"}]})")));
  const auto ref = _unknownCommandFolderRef(
      parsed(R"({"commandFolders":"x","commands":[{"id":"a"},{"id":7,"folderId":"nope"},{"id":"c","folderId":"other"}]})"));
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->first, "7");
  EXPECT_EQ(ref->second, "nope");
}

// --- bake and design target ---

TEST(McpKx7SaveBake, MissingIndexValuesOnly) {
  Json layout = parsed(R"({
    "pages":[{"id":"p","components":[{"id":"a","groupIndexValues":{"index":4}},{"id":"b","groupIndexValues":{}},
                                     {"id":"c"},{"id":"d","groupIndexValues":{"x":"text"}}]},
             {"id":"q","components":[{"id":"c","groupIndexValues":{"index":9}}]}],
    "buttonGroups":[
      {"id":"g1","componentIds":["a",7,"b","gone","c"],"indexMappings":[{"indexName":"index"}]},
      {"id":"g2","componentIds":["a"]},
      {"componentIds":["d"],"gridColumns":2,"indexMappings":[{"indexName":"row"},{"indexName":"col"}]},
      {"id":"g4","componentIds":[]}, "skip"]})");
  const Json baked = _bakeMissingGroupIndexValues(layout);
  EXPECT_EQ(baked, parsed(R"([{"groupId":"g1","count":2},{"groupId":null,"count":1}])"));
  const Json& p = layout["pages"][0]["components"];
  EXPECT_EQ(p[0]["groupIndexValues"], parsed(R"({"index":4})"));
  // Positions count text members only: "b" is 1, "c" (first holder, page p) is 3.
  EXPECT_EQ(p[1]["groupIndexValues"], parsed(R"({"index":1})"));
  EXPECT_EQ(p[2]["groupIndexValues"], parsed(R"({"index":3})"));
  EXPECT_EQ(p[3]["groupIndexValues"], parsed(R"({"row":0,"col":0,"rowIndex":0,"colIndex":0,"index":0})"));
  EXPECT_EQ(layout["pages"][1]["components"][0]["groupIndexValues"], parsed(R"({"index":9})"));
}

TEST(McpKx7SaveDesignTarget, NormalisedByCase) {
  struct Case {
    const char* name;
    const char* metadata;
    bool rewritten;
    const char* expectedTarget;  // null: metadata unchanged
  };
  const Case cases[] = {
      {"id text", R"({"designTarget":"ipad_air","keep":1})", true,
       R"({"id":"ipad_air","label":"iPad Air 10.9\"","width":1180.0,"height":820.0})"},
      {"object with id only", R"({"designTarget":{"id":"phone_portrait","width":5}})", true,
       R"({"id":"phone_portrait","label":"Phone Portrait","width":390.0,"height":844.0})"},
      {"object with a null size", R"({"designTarget":{"id":"phone_portrait","width":5,"height":null}})", true,
       R"({"id":"phone_portrait","label":"Phone Portrait","width":390.0,"height":844.0})"},
      {"object with both sizes stays", R"({"designTarget":{"id":"nope","width":1,"height":2}})", false, nullptr},
      {"empty text stays", R"({"designTarget":""})", false, nullptr},
      {"number stays", R"({"designTarget":5})", false, nullptr},
      {"metadata not an object", R"("meta")", false, nullptr},
  };
  for (const Case& c : cases) {
    Json layout = Json{{"metadata", parsed(c.metadata)}};
    const Json before = layout;
    EXPECT_EQ(_normalizeMetadataDesignTarget(layout), c.rewritten) << c.name;
    if (!c.expectedTarget) {
      EXPECT_EQ(layout, before) << c.name;
      continue;
    }
    EXPECT_EQ(layout["metadata"]["designTarget"], parsed(c.expectedTarget)) << c.name;
  }
  Json keep = Json{{"metadata", parsed(R"({"designTarget":"ipad_air","keep":1})")}};
  _normalizeMetadataDesignTarget(keep);
  EXPECT_EQ(keep["metadata"]["keep"], 1);

  Json unknown = Json{{"metadata", parsed(R"({"designTarget":{"id":"no_such_target"}})")}};
  try {
    _normalizeMetadataDesignTarget(unknown);
    ADD_FAILURE() << "unknown target accepted";
  } catch (const McpToolException& e) {
    EXPECT_EQ(e.code, QStringLiteral("unknown_design_target"));
  }
}

// --- page helpers ---

TEST(McpKx7PageHelpers, SyncAllPagesAndDangling) {
  Json layout = parsed(R"({"pages":[{"id":"a","canvasWidth":1},"x",{"id":"b"}]})");
  EXPECT_EQ(_syncAllPagesCanvas(layout, Json(720), Json(1280.5)), 2);
  EXPECT_EQ(layout["pages"], parsed(R"([{"id":"a","canvasWidth":1280.5,"canvasHeight":720},"x",
                                        {"id":"b","canvasWidth":1280.5,"canvasHeight":720}])"));
  Json noPages = parsed(R"({"pages":{}})");
  EXPECT_EQ(_syncAllPagesCanvas(noPages, Json(1), Json(1)), 0);

  const Json withIds = parsed(R"({"commands":[{"id":"b"},{"id":"a"},{"id":"B"},{"id":"a"},{"id":""},{"id":3},"x"],"macros":7})");
  EXPECT_EQ(_dangling(withIds, "commands", {"b"}), (QStringList{"B", "a"}));
  EXPECT_TRUE(_dangling(withIds, "macros", {}).isEmpty());
}

}  // namespace layout_save_diff_test
}  // namespace layout_save_diff_test
}  // namespace brelo::mcp
