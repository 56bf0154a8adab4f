#include <gtest/gtest.h>

#include <QRegularExpression>

#include "feature/mcp/domains/kx7/collection_macro_refs.h"
#include "feature/mcp/domains/kx7/command_tools_support.h"

namespace brelo::test {
namespace macro_folder_tools_test {

namespace macro_folder_tools_test {

using MacroFolderTools = command_tools_support::ExtendedToolsTest;

Json keysOf(const Json& object) {
  Json keys = Json::array();
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

Json findById(const Json& list, const char* id) {
  for (const Json& e : list)
    if (e.is_object() && e.value("id", Json()) == id) return e;
  return nullptr;
}

// One command, one variable, one stored macro "m1", a folder with a command
// in it and a button that runs m1.
Json macroLayout() {
  Json layout = kx7TestLayout(Json::array({Json{{"id", "b1"},
                                                {"type", "button"},
                                                {"x", 0},
                                                {"y", 0},
                                                {"width", 100},
                                                {"height", 50},
                                                {"macroId", "m1"}}}));
  layout["commands"] = Json::array({Json{{"id", "c1"}, {"name", "On"}, {"type", "custom"}, {"protocol", "http"}, {"folderId", "f1"}},
                                    Json{{"id", "c2"}, {"name", "Off"}, {"type", "custom"}, {"protocol", "http"}}});
  layout["variables"] = Json::array({Json{{"id", "v1"}, {"name", "Source"}, {"type", "string"}, {"value", "a"}}});
  layout["macros"] = Json::array({Json{{"id", "m1"},
                                       {"name", "Start"},
                                       {"trigger", "manual"},
                                       {"intervalSeconds", 30},
                                       {"steps", Json::array({Json{{"commandId", "c1"}}})}}});
  layout["commandFolders"] = Json::array({Json{{"id", "f1"}, {"name", "Power"}}, Json{{"id", "f2"}, {"name", "Other"}}});
  layout["commandOrder"] = Json::array({"f:f1", "c:c1", "f:f2", "c:c2"});
  return layout;
}

TEST(MacroRefs, StepsLoopsAndDestinations) {
  const Json layout = macroLayout();
  const Json macro = {
      {"variables", Json::array({Json{{"id", "own"}}})},
      {"steps", Json::array({
                    Json{{"commandId", "c1"}},
                    Json{{"commandId", "ghost"}},
                    Json{{"setVariableOperation", "copy"}, {"setVariableSourceId", "later"}},
                    Json{{"setVariableSourceId", "own"}},
                    Json{{"setVariableSourceId", "v1"}},
                    Json{{"setVariableSourceId", "nowhere"}},
                    "not a step",
                    Json{{"loopType", "count"},
                         {"bodySteps", Json::array({Json{{"bodySteps", Json::array({Json{{"commandId", "deep"}},
                                                                                    Json{{"setVariableId", "later"}},
                                                                                    Json{{"commandId", "ghost"}}})}}})}},
                    Json{{"macroId", "anything"}, {"setVariableId", "fresh"}},
                })}};
  const mcp::MacroDanglingRefs refs = mcp::_macroStepDanglingRefs(layout, macro);
  EXPECT_EQ(refs.danglingCommands, (QStringList{"deep", "ghost"}));
  EXPECT_EQ(refs.danglingVariableRefs, QStringList{"nowhere"});

  EXPECT_TRUE(mcp::_macroStepDanglingRefs(layout, Json{{"steps", "x"}}).danglingCommands.isEmpty());
}

TEST(MacroRefs, DeepLoopsNeedNoRecursion) {
  // Built in place: a client can nest loops far deeper than a call stack.
  Json macro = Json::object();
  Json* steps = &macro["steps"];
  for (int i = 0; i < 100000; ++i) {
    *steps = Json::array({Json::object()});
    steps = &(*steps)[0]["bodySteps"];
  }
  *steps = Json::array({Json{{"commandId", "bottom"}}});
  const mcp::MacroDanglingRefs refs = mcp::_macroStepDanglingRefs(macroLayout(), macro);
  EXPECT_EQ(refs.danglingCommands, QStringList{"bottom"});
}

TEST_F(MacroFolderTools, AddMacro) {
  putLayout(7, macroLayout());
  Kx7Call r = call("kx7_add_macro", {{"device_id", "7"},
                                           {"macro",
                                            {{"name", "Evening"},
                                             {"trigger", nullptr},
                                             {"overlayMessage", "Wait"},
                                             {"steps", Json::array({Json{{"commandId", "c9"}}, Json{{"commandId", "c9"}}})}}}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value),
            Json::array({"device_id", "addedMacro", "danglingCommands", "danglingVariableRefs", "lastModifiedEpochMs"}));
  const std::string id = r.value["addedMacro"]["id"].get<std::string>();
  EXPECT_TRUE(QRegularExpression("^macro-[0-9a-f]{12}$").match(QString::fromStdString(id)).hasMatch()) << id;
  EXPECT_EQ(r.value["addedMacro"]["name"], "Evening");
  EXPECT_EQ(r.value["danglingCommands"], Json::array({"c9"}));
  const Json stored = findById(storedLayout()["macros"], id.c_str());
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["overlayMessage"], "Wait");
  EXPECT_EQ(storedLayout()["lastModifiedEpochMs"], r.value["lastModifiedEpochMs"]);
}

TEST_F(MacroFolderTools, AddMacroRefusals) {
  putLayout(7, macroLayout());
  const Json before = storedLayout();
  struct Case {
    const char* what;
    Json macro;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"not an object", "m", "add_macro: \"macro\" must be an object"},
      {"no name", Json{{"steps", Json::array()}}, "add_macro: \"macro.name\" is required"},
      {"name not a text", Json{{"name", 5}}, "add_macro: \"macro.name\" is required"},
      {"trigger case", Json{{"name", "A"}, {"trigger", "Timer"}}, "add_macro: trigger must be \"manual\" or \"timer\""},
      {"steps not a list", Json{{"name", "A"}, {"steps", Json::object()}}, "add_macro: \"steps\" must be an array"},
      {"taken id", Json{{"id", "m1"}, {"name", "A"}}, "A macro with id \"m1\" already exists on device 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_add_macro", {{"device_id", "7"}, {"macro", c.macro}});
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    EXPECT_EQ(storedLayout(), before);
  }
  Kx7Call stale =
      call("kx7_add_macro", {{"device_id", "7"}, {"macro", {{"name", "A"}}}, {"expected_version", 1}});
  EXPECT_EQ(stale.value.value("code", Json()), "layout_conflict") << stale.text.toStdString();
  EXPECT_EQ(storedLayout(), before);
}

Json namedMacros(int n) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(Json{{"name", "M" + std::to_string(i)}});
  return out;
}

TEST_F(MacroFolderTools, BatchUpsert) {
  putLayout(7, macroLayout());
  const Json macros = Json::array({Json{{"id", "m1"}, {"name", "Start again"}, {"steps", Json::array({Json{{"commandId", "x"}}})}},
                                   Json{{"id", "new"}, {"name", "One"}},
                                   Json{{"id", "new"}, {"name", "Two"}, {"trigger", "timer"}},
                                   Json{{"name", "Gen"}, {"steps", Json::array({Json{{"setVariableSourceId", "zz"}}})}}});
  Kx7Call r = call("kx7_batch_upsert_macros", {{"device_id", "7"}, {"macros", macros}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value), Json::array({"device_id", "dry_run", "saved", "count", "macros", "danglingCommands",
                                          "danglingVariableRefs", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["count"], 4);
  EXPECT_EQ(r.value["macros"][0], (Json{{"id", "m1"}, {"name", "Start again"}, {"action", "replaced"}}));
  EXPECT_EQ(r.value["macros"][1]["action"], "created");
  EXPECT_EQ(r.value["macros"][2]["action"], "replaced");
  EXPECT_EQ(r.value["macros"][3]["action"], "created");
  EXPECT_EQ(r.value["danglingCommands"], Json::array({"x"}));
  EXPECT_EQ(r.value["danglingVariableRefs"], Json::array({"zz"}));

  const Json stored = storedLayout()["macros"];
  EXPECT_EQ(stored.size(), 3u);
  // Replaced whole: the interval the entry did not give is gone.
  const Json m1 = findById(stored, "m1");
  EXPECT_EQ(m1["name"], "Start again");
  EXPECT_TRUE(!m1.contains("intervalSeconds") || m1["intervalSeconds"] != 30) << m1.dump();
  EXPECT_EQ(findById(stored, "new")["name"], "Two");
}

TEST_F(MacroFolderTools, BatchUpsertDryRunAndRefusals) {
  putLayout(7, macroLayout());
  const Json before = storedLayout();
  Kx7Call dry = call("kx7_batch_upsert_macros",
                           {{"device_id", "7"}, {"macros", Json::array({Json{{"id", "m1"}, {"name", "X"}}})}, {"dry_run", true}});
  ASSERT_FALSE(dry.isError) << dry.text.toStdString();
  EXPECT_EQ(dry.value["dry_run"], true);
  EXPECT_EQ(dry.value["saved"], false);
  EXPECT_EQ(dry.value["macros"][0]["action"], "replaced");
  EXPECT_EQ(dry.value["next"], "Re-run with dry_run:false (or omit dry_run) to persist these macros.");
  EXPECT_EQ(dry.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
  EXPECT_EQ(storedLayout(), before);

  Kx7Call over = call("kx7_batch_upsert_macros", {{"device_id", "99"}, {"macros", namedMacros(129)}});
  EXPECT_EQ(over.text, "batch_upsert_macros: refusing 129 macros (max 128)");

  Json thirdNameless = namedMacros(3);
  thirdNameless[2].erase("name");
  Json badTrigger = namedMacros(2);
  badTrigger[1]["trigger"] = "daily";
  Json badSteps = namedMacros(2);
  badSteps[0]["steps"] = "x";
  struct Case {
    const char* what;
    Json macros;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", Json::array(), "batch_upsert_macros: \"macros\" must be a non-empty array"},
      {"not an object", Json::array({1}), "batch_upsert_macros: macros[0] must be an object"},
      {"third has no name", thirdNameless, "batch_upsert_macros: macros[2].name is required"},
      {"trigger", badTrigger, "batch_upsert_macros: macros[1].trigger must be \"manual\" or \"timer\""},
      {"steps", badSteps, "batch_upsert_macros: macros[0].steps must be an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kx7Call r = call("kx7_batch_upsert_macros", {{"device_id", "7"}, {"macros", c.macros}});
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    EXPECT_EQ(storedLayout(), before);
  }

  Kx7Call full = call("kx7_batch_upsert_macros", {{"device_id", "7"}, {"macros", namedMacros(128)}});
  ASSERT_FALSE(full.isError) << full.text.toStdString();
  EXPECT_EQ(storedLayout()["macros"].size(), 129u);

  // The text "true" is no switch: refused, nothing saved.
  Kx7Call textTrue = call("kx7_batch_upsert_macros", {{"device_id", "7"}, {"macros", namedMacros(1)}, {"dry_run", "true"}});
  EXPECT_TRUE(textTrue.isError) << textTrue.text.toStdString();
  EXPECT_EQ(textTrue.value["error"], "kx7_batch_upsert_macros: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(storedLayout()["macros"].size(), 129u);
}

TEST_F(MacroFolderTools, UpdateMacro) {
  putLayout(7, macroLayout());
  Kx7Call r = call("kx7_update_macro", {{"device_id", "7"},
                                              {"macro_id", "m1"},
                                              {"patch", {{"name", "Begin"}, {"id", "m9"}, {"steps", Json::array({Json{{"commandId", "q"}}})}}}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value),
            Json::array({"device_id", "updatedMacro", "danglingCommands", "danglingVariableRefs", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["updatedMacro"], (Json{{"id", "m1"}, {"name", "Start"}}));
  EXPECT_EQ(r.value["danglingCommands"], Json::array({"q"}));
  const Json stored = storedLayout()["macros"];
  EXPECT_TRUE(findById(stored, "m1").is_null());
  EXPECT_EQ(findById(stored, "m9")["name"], "Begin");
  EXPECT_EQ(findById(stored, "m9")["intervalSeconds"], 30);
}

TEST_F(MacroFolderTools, SaveNotesReachTheAnswer) {
  putLayout(7, macroLayout());
  // Only the lenient reader takes a step delay that is not a number.
  const Json odd = Json::array({Json{{"commandId", "c1"}, {"delayMs", "soon"}}});
  const Kx7Call update =
      call("kx7_update_macro", {{"device_id", "7"}, {"macro_id", "m1"}, {"patch", {{"steps", odd}}}});
  ASSERT_FALSE(update.isError) << update.text.toStdString();
  EXPECT_TRUE(update.value.value("saveWarning", std::string()).starts_with("Recovered via lenient path")) << update.text.toStdString();
  const Kx7Call batch = call("kx7_batch_upsert_macros",
                             {{"device_id", "7"}, {"macros", Json::array({Json{{"name", "B"}, {"steps", odd}}})}});
  EXPECT_TRUE(batch.value.value("saveWarning", std::string()).starts_with("Recovered via lenient path")) << batch.text.toStdString();
  const Kx7Call add = call("kx7_add_macro", {{"device_id", "7"}, {"macro", {{"name", "C"}, {"steps", odd}}}});
  ASSERT_FALSE(add.isError) << add.text.toStdString();
  // An added macro saved through the lenient reader says so too.
  EXPECT_TRUE(add.value.value("saveWarning", std::string()).starts_with("Recovered via lenient path")) << add.text.toStdString();
}

TEST_F(MacroFolderTools, UpdateMacroRefusals) {
  Json layout = macroLayout();
  layout["macros"].push_back(Json{{"id", "m2"}, {"name", "Other"}});
  putLayout(7, layout);
  const Json before = storedLayout();
  struct Case {
    const char* what;
    Json args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no patch", {{"macro_id", "m1"}}, "update_macro: \"patch\" must be a non-empty object"},
      {"empty patch", {{"macro_id", "m1"}, {"patch", Json::object()}}, "update_macro: \"patch\" must be a non-empty object"},
      {"unknown", {{"macro_id", "zz"}, {"patch", {{"name", "A"}}}}, "Unknown macro \"zz\" on device 7"},
      {"steps", {{"macro_id", "m1"}, {"patch", {{"steps", 3}}}}, "update_macro: \"steps\" must be an array"},
      {"empty name", {{"macro_id", "m1"}, {"patch", {{"name", ""}}}}, "update_macro: \"name\" must be non-empty"},
      {"numeric name", {{"macro_id", "m1"}, {"patch", {{"name", 4}}}}, "update_macro: \"name\" must be non-empty"},
      {"trigger", {{"macro_id", "m1"}, {"patch", {{"trigger", "TIMER"}}}}, "update_macro: trigger must be \"manual\" or \"timer\""},
      {"empty id", {{"macro_id", "m1"}, {"patch", {{"id", ""}}}}, "update_macro: \"id\" must be a non-empty string"},
      {"id of another", {{"macro_id", "m1"}, {"patch", {{"id", "m2"}}}}, "A macro with id \"m2\" already exists on device 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json args = c.args;
    args["device_id"] = "7";
    Kx7Call r = call("kx7_update_macro", args);
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    EXPECT_EQ(storedLayout(), before);
  }
}

TEST_F(MacroFolderTools, DeleteMacro) {
  Json layout = macroLayout();
  layout["macros"].push_back(Json{{"id", "m2"}, {"name", "Lone"}});
  putLayout(7, layout);
  Kx7Call used = call("kx7_delete_macro", {{"device_id", "7"}, {"macro_id", "m1"}});
  ASSERT_FALSE(used.isError) << used.text.toStdString();
  EXPECT_EQ(keysOf(used.value), Json::array({"device_id", "deletedMacro", "dangling", "lastModifiedEpochMs"}));
  EXPECT_EQ(used.value["dangling"], true);
  EXPECT_TRUE(findById(storedLayout()["macros"], "m1").is_null());
  EXPECT_EQ(storedLayout()["pages"][0]["components"][0]["macroId"], "m1");

  Kx7Call lone = call("kx7_delete_macro", {{"device_id", "7"}, {"macro_id", "m2"}});
  EXPECT_EQ(lone.value["dangling"], false);

  const Json before = storedLayout();
  EXPECT_EQ(call("kx7_delete_macro", {{"device_id", "7"}, {"macro_id", "m2"}}).text, "Unknown macro \"m2\" on device 7");
  EXPECT_EQ(call("kx7_delete_macro", {{"device_id", "7"}}).text, "Missing or invalid required parameter: macro_id");
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(MacroFolderTools, DeleteMacroSeesReferencesLeftElsewhere) {
  struct Case {
    const char* what;
    const char* listKey;
    Json entry;
    bool dangling;
  };
  const std::vector<Case> cases = {
      {"a step two loops deep in another macro", "macros",
       Json{{"id", "m3"},
            {"name", "Outer"},
            {"steps", Json::array({Json{{"bodySteps", Json::array({Json{{"bodySteps", Json::array({Json{{"macroId", "m2"}}})}}})}}})}},
       true},
      {"a group's shared macro", "buttonGroups",
       Json{{"id", "g1"}, {"name", "Row"}, {"componentIds", Json::array({"b1"})},
            {"childType", "button"},
            {"commandTemplate", ""},
            {"sharedMacroId", "m2"}},
       true},
      {"a command with the same id", "commands",
       Json{{"id", "m2"}, {"name", "Same"}, {"type", "custom"}, {"protocol", "http"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json layout = macroLayout();
    // m2 calls itself; that reference goes with it.
    layout["macros"].push_back(Json{{"id", "m2"}, {"name", "Inner"}, {"steps", Json::array({Json{{"macroId", "m2"}}})}});
    if (!layout[c.listKey].is_array()) layout[c.listKey] = Json::array();
    layout[c.listKey].push_back(c.entry);
    putLayout(7, layout);
    Kx7Call r = call("kx7_delete_macro", {{"device_id", "7"}, {"macro_id", "m2"}});
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(r.value["dangling"], c.dangling);
    EXPECT_TRUE(findById(storedLayout()["macros"], "m2").is_null());
  }
}

TEST_F(MacroFolderTools, BatchUpsertReplacesTheLaterOfTwoStoredTwins) {
  Json layout = macroLayout();
  layout["macros"].push_back(Json{{"id", "m1"}, {"name", "Twin"}});
  putLayout(7, layout);
  Kx7Call r = call("kx7_batch_upsert_macros",
                   {{"device_id", "7"}, {"macros", Json::array({Json{{"id", "m1"}, {"name", "New"}}})}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(r.value["macros"][0]["action"], "replaced");
  const Json stored = storedLayout()["macros"];
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  EXPECT_EQ(stored[0]["name"], "Start");
  EXPECT_EQ(stored[1]["name"], "New");
}

TEST_F(MacroFolderTools, AddFolder) {
  Json layout = macroLayout();
  layout["commandOrder"].push_back("f:f3");
  putLayout(7, layout);
  Kx7Call r = call("kx7_add_command_folder", {{"device_id", "7"}, {"name", "Inputs"}, {"id", "f3"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value), Json::array({"device_id", "addedFolder", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["addedFolder"], (Json{{"id", "f3"}, {"name", "Inputs"}}));
  const Json stored = storedLayout();
  EXPECT_EQ(stored["commandOrder"], Json::array({"f:f1", "c:c1", "f:f2", "c:c2", "f:f3"}));
  EXPECT_EQ(findById(stored["commandFolders"], "f3")["name"], "Inputs");

  Kx7Call generated = call("kx7_add_command_folder", {{"device_id", "7"}, {"name", "Auto"}, {"id", 12}});
  ASSERT_FALSE(generated.isError) << generated.text.toStdString();
  const std::string id = generated.value["addedFolder"]["id"].get<std::string>();
  EXPECT_TRUE(id.starts_with("folder-")) << id;
  EXPECT_EQ(storedLayout()["commandOrder"].back(), "f:" + id);

  const Json before = storedLayout();
  EXPECT_EQ(call("kx7_add_command_folder", {{"device_id", "7"}, {"name", "Again"}, {"id", "f1"}}).text,
            "A folder with id \"f1\" already exists on device 7");
  EXPECT_EQ(call("kx7_add_command_folder", {{"device_id", "7"}, {"name", ""}}).text,
            "Missing or invalid required parameter: name");
  EXPECT_EQ(storedLayout(), before);
}

// Deleting a folder moves its commands to the top level and says how many:
// a "folderId" left naming the deleted folder would refuse every later
// whole-layout save and every update of those commands.
TEST_F(MacroFolderTools, DeleteFolderMovesItsCommandsToTheTopLevel) {
  Json layout = macroLayout();
  layout["commands"].push_back(
      Json{{"id", "c3"}, {"name", "Standby"}, {"type", "custom"}, {"protocol", "http"}, {"folderId", "f1"}});
  layout["commands"][1]["folderId"] = "f2";
  layout["commandOrder"] = Json::array({"f:f1", "c:c1", "c:c3", "f:f2", "c:c2"});
  putLayout(7, layout);
  Kx7Call r = call("kx7_delete_command_folder", {{"device_id", "7"}, {"folder_id", "f1"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value), Json::array({"device_id", "deletedFolder", "commandsMovedToTopLevel", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["deletedFolder"], "f1");
  EXPECT_EQ(r.value["commandsMovedToTopLevel"], 2);
  const Json stored = storedLayout();
  EXPECT_TRUE(findById(stored["commandFolders"], "f1").is_null());
  EXPECT_EQ(stored["commandOrder"], Json::array({"c:c1", "c:c3", "f:f2", "c:c2"}));
  // The commands stay whole, now at the top level; the other folder's keeps it.
  for (const char* id : {"c1", "c3"}) {
    const Json c = findById(stored["commands"], id);
    ASSERT_TRUE(c.is_object()) << id;
    EXPECT_TRUE(c.value("folderId", Json()).is_null()) << c.dump();
  }
  EXPECT_EQ(findById(stored["commands"], "c1").value("name", Json()), "On");
  EXPECT_EQ(findById(stored["commands"], "c2").value("folderId", Json()), "f2");

  // What the delete left is a layout the other writes take.
  Kx7Call saved = call("kx7_save_layout", {{"device_id", "7"}, {"layout", stored}});
  EXPECT_FALSE(saved.isError) << saved.text.toStdString();
  Kx7Call updated = call("kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"name", "On!"}}}});
  EXPECT_FALSE(updated.isError) << updated.text.toStdString();
  EXPECT_EQ(findById(storedLayout()["commands"], "c1").value("name", Json()), "On!");

  // A folder without commands moves none.
  Kx7Call empty = call("kx7_add_command_folder", {{"device_id", "7"}, {"name", "Spare"}, {"id", "f9"}});
  ASSERT_FALSE(empty.isError) << empty.text.toStdString();
  Kx7Call none = call("kx7_delete_command_folder", {{"device_id", "7"}, {"folder_id", "f9"}});
  ASSERT_FALSE(none.isError) << none.text.toStdString();
  EXPECT_EQ(none.value["commandsMovedToTopLevel"], 0);

  const Json before = storedLayout();
  EXPECT_EQ(call("kx7_delete_command_folder", {{"device_id", "7"}, {"folder_id", "f1"}}).text,
            "Unknown folder \"f1\" on device 7");
  EXPECT_EQ(storedLayout(), before);
}

}  // namespace macro_folder_tools_test
}  // namespace macro_folder_tools_test
}  // namespace brelo::test
