#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/groups_vars_tools_fixture.h"

namespace brelo::test {
namespace group_tools_test {

namespace group_tools_test {

Json button(const char* id, double x) {
  return Json{{"id", id}, {"type", "button"}, {"text", id}, {"x", x}, {"y", 10}, {"width", 80}, {"height", 40}};
}

// Buttons b1..b4, dropdowns d1 and d2, one command, and the row group g1
// over b1 and b2 with its index values baked.
Json groupLayout() {
  Json components = Json::array({button("b1", 0), button("b2", 100), button("b3", 200), button("b4", 300)});
  components[0]["groupIndexValues"] = {{"index", 0}};
  components[1]["groupIndexValues"] = {{"index", 1}};
  components.push_back(Json{{"id", "d1"}, {"type", "dropdown"}, {"x", 0}, {"y", 100}, {"width", 200}, {"height", 48},
                            {"options", {"x"}}, {"displayLabels", {"X"}}});
  components.push_back(Json{{"id", "d2"}, {"type", "dropdown"}, {"x", 0}, {"y", 200}, {"width", 200}, {"height", 48},
                            {"options", {"x"}}});
  Json layout = kx7TestLayout(components);
  layout["commands"] = Json::array({Json{{"id", "c1"},
                                         {"name", "Route"},
                                         {"type", "custom"},
                                         {"protocol", "tcp"},
                                         {"target", "127.0.0.1"},
                                         {"port", 23},
                                         {"payloadString", "ROUTE {{in}}"}}});
  layout["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                             {"name", "Row"},
                                             {"componentIds", {"b1", "b2"}},
                                             {"childType", "button"},
                                             {"commandTemplate", "ROUTE {{in}}"},
                                             {"indexMappings", Json::array({Json{{"placeholderName", "in"},
                                                                                  {"indexName", "index"},
                                                                                  {"indexValue", 0},
                                                                                  {"operationType", "direct"}}})},
                                             {"sharedCommandId", "c1"}}});
  return layout;
}

const Json* componentIn(const Json& layout, const std::string& id) {
  for (const Json& c : layout["pages"][0]["components"])
    if (c.value("id", std::string()) == id) return &c;
  return nullptr;
}

Json indexValuesOf(const Json& layout, const std::string& id) {
  const Json* c = componentIn(layout, id);
  return c ? c->value("groupIndexValues", Json()) : Json("no component");
}

const Json* groupIn(const Json& layout, const std::string& id) {
  for (const Json& g : layout["buttonGroups"])
    if (g.value("id", std::string()) == id) return &g;
  return nullptr;
}

class GroupTools : public GroupsVarsToolsTest {
 protected:
  void SetUp() override {
    GroupsVarsToolsTest::SetUp();
    putLayout(7, groupLayout());
  }
  // A refused call: an error result with the message, nothing stored changed.
  void expectRefused(const char* tool, const Json& args, const std::string& message,
                     const char* code = nullptr) {
    const Json before = storedLayout();
    const Kx7Call c = callThroughMetaTools(QString::fromLatin1(tool), args);
    EXPECT_TRUE(c.isError) << tool << " " << args.dump() << " -> " << c.text.toStdString();
    if (code) {
      EXPECT_EQ(c.value.value("code", std::string()), code) << c.text.toStdString();
      EXPECT_EQ(c.value.value("error", std::string()).rfind(message, 0), 0u) << c.text.toStdString();
    } else {
      EXPECT_EQ(c.text.toStdString(), message) << tool << " " << args.dump();
    }
    EXPECT_EQ(storedLayout(), before) << tool << " " << args.dump();
  }
};

// How each tool of the family is listed.
TEST_F(GroupTools, ToolShapes) {
  struct Shape {
    const char* name;
    const char* title;
    bool readOnly;
    bool destructive;
    bool hot;
    std::vector<std::string> required;
    std::vector<std::string> properties;
    const char* descriptionStart;
  };
  const std::vector<std::string> ids{"device_id", "group_id"};
  const Shape shapes[] = {
      {"kx7_list_groups", "List groups", true, false, true, {"device_id"}, {"device_id"}, "Lists button groups (id,"},
      {"kx7_get_group", "kx7_get_group", true, false, false, ids, ids, "Returns full details of a button group"},
      {"kx7_add_group", "kx7_add_group", false, false, false, {"device_id", "group"},
       {"device_id", "group", "force", "dry_run", "expected_version"}, "Creates a button group over existing"},
      {"kx7_update_group", "kx7_update_group", false, false, true, {"device_id", "group_id", "patch"},
       {"device_id", "group_id", "patch", "force", "expected_version"}, "Updates fields on an existing button group."},
      {"kx7_remove_group", "kx7_remove_group", false, true, false, ids,
       {"device_id", "group_id", "force", "expected_version"}, "Removes a button group from the layout."},
      {"kx7_add_component_to_group", "kx7_add_component_to_group", false, false, false,
       {"device_id", "group_id", "component_id"}, {"device_id", "group_id", "component_id", "force", "expected_version"},
       "Adds an existing component to an existing group."},
      {"kx7_remove_component_from_group", "kx7_remove_component_from_group", false, true, false,
       {"device_id", "component_id"}, {"device_id", "component_id", "force", "expected_version"},
       "Removes a component from its group."},
      {"kx7_execute_group_command", "Execute group command", false, false, true,
       {"device_id", "group_id", "component_id"},
       {"device_id", "group_id", "component_id", "execute", "expected_pattern"}, "Resolves a group member command like"},
      {"kx7_list_variables", "List variables", true, false, true, {"device_id"}, {"device_id", "page_id"},
       "Lists layout variables (id, name, type, value)."},
      {"kx7_get_variable", "kx7_get_variable", true, false, false, {"device_id", "variable_id"},
       {"device_id", "variable_id"}, "Returns one layout variable by id"},
      {"kx7_set_variable", "Set variable", false, false, true, {"device_id", "variable"},
       {"device_id", "variable", "force", "expected_version"}, "Upserts a layout variable {id?, name, type, value?}."},
      {"kx7_add_variable", "kx7_add_variable", false, false, false, {"device_id", "variable"},
       {"device_id", "variable", "force", "expected_version"}, "Alias of kx7_set_variable"},
      {"kx7_delete_variable", "kx7_delete_variable", false, true, false, {"device_id", "variable_id"},
       {"device_id", "variable_id", "force", "expected_version"}, "Removes a layout variable."},
  };
  for (const Shape& s : shapes) {
    const Json t = toolListing(QString::fromLatin1(s.name));
    ASSERT_TRUE(t.is_object()) << s.name;
    EXPECT_EQ(t["title"], s.title) << s.name;
    EXPECT_EQ(t["annotations"]["readOnlyHint"], s.readOnly) << s.name;
    EXPECT_EQ(t["annotations"]["destructiveHint"], s.destructive) << s.name;
    EXPECT_EQ(t["annotations"]["hot"], s.hot) << s.name;
    EXPECT_EQ(t["annotations"]["domain"], "kx7") << s.name;
    EXPECT_EQ(t["inputSchema"]["required"].get<std::vector<std::string>>(), s.required) << s.name;
    std::vector<std::string> names;
    for (auto it = t["inputSchema"]["properties"].begin(); it != t["inputSchema"]["properties"].end(); ++it)
      names.push_back(it.key());
    EXPECT_EQ(names, s.properties) << s.name;
    EXPECT_EQ(t["description"].get<std::string>().rfind(s.descriptionStart, 0), 0u) << s.name;
  }
  // Shared definitions come with the schemas that reach them, and only there.
  const Json add = toolListing("kx7_add_group")["inputSchema"];
  EXPECT_TRUE(add["$defs"].contains("indexMapping"));
  EXPECT_TRUE(add["$defs"].contains("deviceId"));
  EXPECT_FALSE(toolListing("kx7_list_groups")["inputSchema"].contains("$defs"));
  EXPECT_EQ(add["properties"]["group"]["allOf"][0]["then"]["required"], Json::array({"optionsList"}));
  EXPECT_EQ(toolListing("kx7_add_variable")["inputSchema"], toolListing("kx7_set_variable")["inputSchema"]);
}

TEST_F(GroupTools, ListsGroupSummaries) {
  Json layout = groupLayout();
  layout["buttonGroups"].push_back(Json{{"id", "g2"},
                                        {"name", "Second"},
                                        {"commandTemplate", "P{{p}}"},
                                        {"componentIds", {"b3"}},
                                        {"indexMappings", Json::array({Json{{"placeholderName", "p"}, {"indexName", "index"}, {"indexValue", 0}}})}});
  putLayout(7, layout);
  const Kx7Call c = callThroughMetaTools("kx7_list_groups", {{"device_id", "7"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["count"], 2);
  const Json& g1 = c.value["groups"][0];
  std::vector<std::string> keys;
  for (auto it = g1.begin(); it != g1.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "componentCount", "childType", "gridColumns",
                                            "sharedCommandId", "sharedVariableId", "commandTemplate", "indexMappings",
                                            "customValueMappings", "protocol", "target", "port"}));
  EXPECT_EQ(g1["componentCount"], 2);
  EXPECT_EQ(g1["indexMappings"],
            Json::parse(R"([{"placeholderName": "in", "indexName": "index", "operationType": "direct"}])"));
  EXPECT_EQ(c.value["groups"][1]["componentCount"], 1);

  Json none = kx7TestLayout();
  none.erase("buttonGroups");
  putLayout(7, none);
  const Kx7Call empty = callThroughMetaTools("kx7_list_groups", {{"device_id", "7"}});
  EXPECT_EQ(empty.value["count"], 0);
  EXPECT_EQ(empty.value["groups"], Json::array());
}

TEST_F(GroupTools, AddGroupMovesMembersAndBakesThem) {
  const Kx7Call c = callThroughMetaTools("kx7_add_group", {{"device_id", "7"},
                                           {"group",
                                            {{"name", "Pair"},
                                             {"id", "ignored"},
                                             {"componentIds", {"b2", "b3"}},
                                             {"sharedCommandId", "c1"},
                                             {"unknownKey", 1},
                                             {"indexMappings", Json::array({Json{{"placeholderName", "out"},
                                                                                  {"indexName", "index"},
                                                                                  {"operationType", " ListLookup "},
                                                                                  {"listValues", "A|B"}}})}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  const std::string id = c.value["group_id"];
  EXPECT_EQ(id.rfind("grp-", 0), 0u);
  EXPECT_EQ(c.value["saved"], true);
  EXPECT_FALSE(c.value.contains("next"));
  const Json& g = c.value["group"];
  EXPECT_EQ(g["childType"], "button");
  EXPECT_EQ(g["commandTemplate"], "ROUTE {{in}}");
  EXPECT_EQ(g["protocol"], "tcp");
  EXPECT_FALSE(g.contains("unknownKey"));
  EXPECT_EQ(g["indexMappings"][0]["operationType"], "listLookup");
  EXPECT_EQ(g["originalLayouts"]["b3"], Json::parse(R"({"x": 200, "y": 10, "width": 80, "height": 40})"));
  std::vector<std::string> groupKeys;
  for (auto it = g.begin(); it != g.end(); ++it) groupKeys.push_back(it.key());
  EXPECT_EQ(groupKeys, (std::vector<std::string>{"id", "name", "componentIds", "childType", "commandTemplate",
                                                 "indexMappings", "labelIndexMappings", "sharedCommandId",
                                                 "sharedMacroId", "sharedVariableId", "sharedVariableShowSelected",
                                                 "gridColumns", "originalLayouts", "customValueMappings",
                                                 "labelTemplate", "customLabelIds", "optionsList",
                                                 "optionsDisplayLabels", "protocol", "connectionStrategy",
                                                 "httpMethod", "target", "port"}));
  EXPECT_EQ(g["name"], "Pair");
  EXPECT_EQ(g["sharedVariableShowSelected"], true);
  EXPECT_EQ(g["customValueMappings"], Json::object());
  EXPECT_EQ(g["labelTemplate"], "");
  EXPECT_EQ(c.value.items().begin().key(), "device_id");
  EXPECT_EQ((--c.value.end()).key(), "lastModifiedEpochMs");

  const Json stored = storedLayout();
  EXPECT_EQ(stored["lastModifiedEpochMs"], c.value["lastModifiedEpochMs"]);
  ASSERT_NE(groupIn(stored, id), nullptr);
  EXPECT_EQ(groupIn(stored, id)->at("indexMappings")[0]["operationType"], "listLookup");
  // g1 lost b2 and re-baked b1; the new group baked its members.
  EXPECT_EQ(groupIn(stored, "g1")->at("componentIds"), Json::array({"b1"}));
  EXPECT_EQ(indexValuesOf(stored, "b1")["index"], 0);
  EXPECT_EQ(indexValuesOf(stored, "b2")["index"], 0);
  EXPECT_EQ(indexValuesOf(stored, "b3")["index"], 1);
}

TEST_F(GroupTools, AddGroupDryRunAndDropdownOptions) {
  const Json before = storedLayout();
  const Json group = {{"name", "Pick"}, {"componentIds", {"d1", "d2"}}, {"optionsList", {"1", "2"}}};
  const Kx7Call preview = callThroughMetaTools("kx7_add_group", {{"device_id", "7"}, {"group", group}, {"dry_run", true}});
  ASSERT_FALSE(preview.isError) << preview.text.toStdString();
  EXPECT_EQ(preview.value["dry_run"], true);
  EXPECT_EQ(preview.value["saved"], false);
  EXPECT_EQ(preview.value["next"], "Re-run with dry_run:false (or omit dry_run) to persist this group.");
  EXPECT_EQ(preview.value["group"]["childType"], "dropdown");
  EXPECT_EQ(preview.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
  EXPECT_EQ(storedLayout(), before);

  // The text "true" is no switch: refused; false saves.
  const Kx7Call unreadable =
      callThroughMetaTools("kx7_add_group", {{"device_id", "7"}, {"group", group}, {"dry_run", "true"}});
  EXPECT_EQ(unreadable.value["error"], "kx7_add_group: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(storedLayout(), before);
  const Kx7Call saved = callThroughMetaTools("kx7_add_group", {{"device_id", "7"}, {"group", group}, {"dry_run", false}});
  ASSERT_FALSE(saved.isError) << saved.text.toStdString();
  EXPECT_EQ(saved.value["saved"], true);
  const Json stored = storedLayout();
  EXPECT_EQ(componentIn(stored, "d1")->at("options"), Json::array({"1", "2"}));
  EXPECT_FALSE(componentIn(stored, "d1")->contains("displayLabels"));
  EXPECT_EQ(componentIn(stored, "d2")->at("options"), Json::array({"1", "2"}));
  // Dropdown members got a variable bound.
  EXPECT_TRUE(componentIn(stored, "d2")->contains("variableId"));
}

TEST_F(GroupTools, AddGroupRefusalsWriteNothing) {
  const auto add = [](Json group) { return Json{{"device_id", "7"}, {"group", std::move(group)}}; };
  expectRefused("kx7_add_group", {{"device_id", "7"}, {"group", "x"}}, "add_group: \"group\" must be an object");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", Json::array()}}),
                "add_group: \"componentIds\" must be a non-empty array");
  expectRefused("kx7_add_group", add({{"name", "N"}}), "add_group: \"componentIds\" must be a non-empty array");
  // The other listed members stay in their old group.
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b2", "ghost"}}}),
                "add_group: component \"ghost\" not found in any page");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b3", 5}}}),
                "kx7_add_group: \"componentIds\" must be a list of strings");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b3"}}, {"sharedCommandId", "nope"}}),
                "add_group: unknown sharedCommandId \"nope\"");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"d1"}}}),
                "kx7_add_group: dropdown / dropdownWithLabel groups require a non-empty \"optionsList\" (wire/command "
                "values). Prefer \"optionsDisplayLabels\" of the same length for friendly UI text.");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b3"}}, {"gridColumns", 0}}),
                "kx7_add_group: \"gridColumns\" must be > 0 (got: 0)");
  expectRefused("kx7_add_group", add({{"name", 5}, {"componentIds", {"b3"}}}),
                "add_group: \"name\" must be a string (got: integer)");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b3"}}, {"customValueMappings", "x"}}),
                "add_group: \"customValueMappings\" must be an object (got: string)");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b3"}}, {"port", 2.5}}),
                "add_group: \"port\" must be a whole number (got: 2.5)");
  expectRefused("kx7_add_group", add({{"name", "N"}, {"componentIds", {"b3"}}, {"indexMappings", {{{"indexName", "i"}}}}}),
                "kx7_add_group: indexMapping #0 needs a non-empty \"placeholderName\" (the {{token}} in "
                "commandTemplate that this index feeds)");
  Json stale = add({{"name", "N"}, {"componentIds", {"b3"}}});
  stale["expected_version"] = 999;
  expectRefused("kx7_add_group", stale, "", "layout_conflict");
}

TEST_F(GroupTools, UpdateGroupPatches) {
  // Only "name": no member's values change, the id stays.
  Json layout = groupLayout();
  layout["pages"][0]["components"][1]["groupIndexValues"] = {{"index", 9}};
  putLayout(7, layout);
  Kx7Call c = callThroughMetaTools("kx7_update_group",
                   {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"name", "Renamed"}, {"id", "other"}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["updatedGroup"]["id"], "g1");
  EXPECT_EQ(c.value["updatedGroup"]["name"], "Renamed");
  Json stored = storedLayout();
  EXPECT_EQ(groupIn(stored, "g1")->at("name"), "Renamed");
  EXPECT_EQ(indexValuesOf(stored, "b2")["index"], 9);

  // "gridColumns" re-bakes every member.
  c = callThroughMetaTools("kx7_update_group", {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"gridColumns", 1.0}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["updatedGroup"]["gridColumns"], 1);
  EXPECT_EQ(indexValuesOf(storedLayout(), "b2")["index"], 1);
}

TEST_F(GroupTools, UpdateGroupOptionsReachDropdownMembers) {
  Json layout = groupLayout();
  layout["buttonGroups"].push_back(Json{{"id", "gd"},
                                        {"name", "Pick"},
                                        {"commandTemplate", "P"},
                                        {"componentIds", {"d1", "b3"}},
                                        {"childType", "dropdown"},
                                        {"optionsList", {"x"}},
                                        {"optionsDisplayLabels", {"X"}}});
  putLayout(7, layout);
  const Kx7Call c = callThroughMetaTools("kx7_update_group",
                         {{"device_id", "7"},
                          {"group_id", "gd"},
                          {"patch", {{"optionsList", {"a", 2}}, {"optionsDisplayLabels", nullptr}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  const Json stored = storedLayout();
  EXPECT_EQ(componentIn(stored, "d1")->at("options"), Json::array({"a", "2"}));
  EXPECT_FALSE(componentIn(stored, "d1")->contains("displayLabels"));
  EXPECT_FALSE(componentIn(stored, "b3")->contains("options"));

  expectRefused("kx7_update_group", {{"device_id", "7"}, {"group_id", "gd"}, {"patch", {{"optionsList", Json::array()}}}},
                "kx7_update_group: dropdown / dropdownWithLabel groups require a non-empty \"optionsList\" "
                "(wire/command values). Prefer \"optionsDisplayLabels\" of the same length for friendly UI text.");
  expectRefused("kx7_update_group",
                {{"device_id", "7"}, {"group_id", "gd"}, {"patch", {{"optionsDisplayLabels", {"A", "B", "C"}}}}},
                "kx7_update_group: \"optionsDisplayLabels\" length (3) must match optionsList (2)");
}

// Replacing the member list moves new members out of their old groups and
// leaves no stale index values on the members it drops.
TEST_F(GroupTools, UpdateGroupReplacesMembers) {
  Json layout = groupLayout();
  layout["buttonGroups"].push_back(Json{{"id", "g2"}, {"name", "Two"}, {"commandTemplate", ""}, {"componentIds", {"b3", "b4"}}});
  layout["pages"][0]["components"][2]["groupIndexValues"] = {{"index", 0}};
  layout["pages"][0]["components"][3]["groupIndexValues"] = {{"index", 1}};
  putLayout(7, layout);
  const Kx7Call c = callThroughMetaTools("kx7_update_group",
                         {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"componentIds", {"b3", "b2"}}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  const Json stored = storedLayout();
  EXPECT_EQ(groupIn(stored, "g1")->at("componentIds"), Json::array({"b3", "b2"}));
  EXPECT_EQ(groupIn(stored, "g2")->at("componentIds"), Json::array({"b4"}));
  EXPECT_EQ(indexValuesOf(stored, "b3")["index"], 0);
  EXPECT_EQ(indexValuesOf(stored, "b2")["index"], 1);
  EXPECT_EQ(indexValuesOf(stored, "b4")["index"], 0);  // g2 re-baked
  EXPECT_TRUE(indexValuesOf(stored, "b1").is_null());   // dropped

  expectRefused("kx7_update_group",
                {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"componentIds", {"b1", "ghost"}}}}},
                "update_group: component \"ghost\" not found in any page");
  expectRefused("kx7_update_group", {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"componentIds", "b1"}}}},
                "kx7_update_group: \"componentIds\" must be a list of strings");
}

// An index mapping whose optional list text is a list keeps its group: the
// reader takes it as no list instead of refusing the group.
TEST_F(GroupTools, UpdateGroupKeepsAMappingWithAListAsListValues) {
  const Json mapping = {{"placeholderName", "in"}, {"indexName", "index"}, {"operationType", "listLookup"},
                        {"listValues", {"a", "b"}}};
  const Kx7Call c = callThroughMetaTools(
      "kx7_update_group", {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"indexMappings", {mapping}}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_FALSE(c.value.contains("saveWarning")) << c.text.toStdString();
  const Json stored = storedLayout();
  const Json* group = groupIn(stored, "g1");
  ASSERT_NE(group, nullptr) << stored["buttonGroups"].dump();
  EXPECT_EQ(group->at("indexMappings")[0]["operationType"], "listLookup");
  EXPECT_TRUE(group->at("indexMappings")[0]["listValues"].is_null());
}

// A patch the reader could only take by dropping the group is refused before
// anything is saved: the group stays and the answer says why.
TEST_F(GroupTools, APatchThatWouldDropTheGroupIsRefusedAndTheGroupStays) {
  const Kx7Call c = callThroughMetaTools(
      "kx7_update_group",
      {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"customValueMappings", Json::array()}}}});
  EXPECT_TRUE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.text.toStdString(), "update_group: \"customValueMappings\" must be an object (got: array)");
  EXPECT_NE(groupIn(storedLayout(), "g1"), nullptr);
}

TEST_F(GroupTools, UpdateGroupRefusalsWriteNothing) {
  const auto patch = [](Json p) { return Json{{"device_id", "7"}, {"group_id", "g1"}, {"patch", std::move(p)}}; };
  expectRefused("kx7_update_group", patch(Json::object()), "update_group: \"patch\" must be a non-empty object");
  expectRefused("kx7_update_group", patch(Json::array({1})), "update_group: \"patch\" must be a non-empty object");
  expectRefused("kx7_update_group", {{"device_id", "7"}, {"group_id", "nope"}, {"patch", {{"name", "x"}}}},
                "Group \"nope\" not found on device 7");
  expectRefused("kx7_update_group", patch({{"commandTemplate", Json::array()}}),
                "update_group: \"commandTemplate\" must be a string (got: array)");
  expectRefused("kx7_update_group", patch({{"childType", 3}}), "update_group: \"childType\" must be a string (got: integer)");
  expectRefused("kx7_update_group", patch({{"port", "web"}}), "update_group: \"port\" must be an integer (got: web)");
  expectRefused("kx7_update_group", patch({{"gridColumns", "2"}}),
                "kx7_update_group: \"gridColumns\" must be an integer or null (got: 2)");
  Json stale = patch({{"name", "x"}});
  stale["expected_version"] = 5;
  expectRefused("kx7_update_group", stale, "", "layout_conflict");
}

TEST_F(GroupTools, RemoveGroup) {
  Json layout = groupLayout();
  layout["buttonGroups"].push_back(Json{{"id", "g1"}, {"name", "Twin"}, {"commandTemplate", ""}, {"componentIds", {"b3", "b4", "b1"}}});
  putLayout(7, layout);
  const Kx7Call c = callThroughMetaTools("kx7_remove_group", {{"device_id", "7"}, {"group_id", "g1"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["removed_group_id"], "g1");
  EXPECT_EQ(c.value["removedComponentCount"], 3);
  const Json stored = storedLayout();
  EXPECT_TRUE(stored["buttonGroups"].empty());
  EXPECT_TRUE(indexValuesOf(stored, "b3").is_null());
  EXPECT_TRUE(indexValuesOf(stored, "b1").is_null());
  // b2 was only in the earlier of the two: its values stay.
  EXPECT_EQ(indexValuesOf(stored, "b2")["index"], 1);
  EXPECT_EQ(stored["commands"].size(), 1u);

  expectRefused("kx7_remove_group", {{"device_id", "7"}, {"group_id", "g1"}}, "Group \"g1\" not found on device 7");
}

TEST_F(GroupTools, AddAndRemoveSingleMembers) {
  Json layout = groupLayout();
  layout["buttonGroups"].push_back(Json{{"id", "g2"}, {"name", "Two"}, {"commandTemplate", ""}, {"componentIds", {"b3", "b4"}}});
  putLayout(7, layout);
  Kx7Call c = callThroughMetaTools("kx7_add_component_to_group", {{"device_id", "7"}, {"group_id", "g1"}, {"component_id", "b3"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["groupIndexValues"], Json::parse(R"({"index": 2})"));
  Json stored = storedLayout();
  EXPECT_EQ(groupIn(stored, "g1")->at("componentIds"), Json::array({"b1", "b2", "b3"}));
  EXPECT_EQ(groupIn(stored, "g2")->at("componentIds"), Json::array({"b4"}));
  EXPECT_EQ(indexValuesOf(stored, "b4")["index"], 0);
  EXPECT_EQ(indexValuesOf(stored, "b3")["index"], 2);
  EXPECT_TRUE(componentIn(stored, "b3")->contains("variableId"));

  expectRefused("kx7_add_component_to_group", {{"device_id", "7"}, {"group_id", "g1"}, {"component_id", "b1"}},
                "Component \"b1\" is already in group \"g1\"");
  expectRefused("kx7_add_component_to_group", {{"device_id", "7"}, {"group_id", "g1"}, {"component_id", "zz"}},
                "Component \"zz\" not found in any page");
  expectRefused("kx7_add_component_to_group", {{"device_id", "7"}, {"group_id", "g9"}, {"component_id", "b4"}},
                "Group \"g9\" not found on device 7");

  c = callThroughMetaTools("kx7_remove_component_from_group", {{"device_id", "7"}, {"component_id", "b1"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["removed_from_group_id"], "g1");
  stored = storedLayout();
  EXPECT_TRUE(indexValuesOf(stored, "b1").is_null());
  EXPECT_EQ(indexValuesOf(stored, "b2")["index"], 0);
  EXPECT_EQ(indexValuesOf(stored, "b3")["index"], 1);
  expectRefused("kx7_remove_component_from_group", {{"device_id", "7"}, {"component_id", "b1"}},
                "Component \"b1\" is not in any group");
}

TEST_F(GroupTools, RemovingTheFirstCellOfAGridRebakesTheRest) {
  Json layout = groupLayout();
  layout["buttonGroups"] = Json::array({Json{{"id", "grid"},
                                             {"name", "Grid"},
                                             {"commandTemplate", "R{{r}}C{{c}}"},
                                             {"componentIds", {"b1", "b2", "b3"}},
                                             {"gridColumns", 2},
                                             {"indexMappings", Json::parse(R"([
        {"placeholderName": "r", "indexName": "row", "indexValue": 0, "operationType": "direct"},
        {"placeholderName": "c", "indexName": "col", "indexValue": 0, "operationType": "direct"}])")}}});
  putLayout(7, layout);
  ASSERT_FALSE(callThroughMetaTools("kx7_remove_component_from_group", {{"device_id", "7"}, {"component_id", "b1"}}).isError);
  const Json stored = storedLayout();
  EXPECT_EQ(indexValuesOf(stored, "b2"), Json::parse(R"({"row": 0, "col": 0, "rowIndex": 0, "colIndex": 0, "index": 0})"));
  EXPECT_EQ(indexValuesOf(stored, "b3"), Json::parse(R"({"row": 0, "col": 1, "rowIndex": 0, "colIndex": 1, "index": 1})"));
}

TEST_F(GroupTools, BadArgumentsAndStaleVersions) {
  const std::string huge(200000, 'g');
  struct Case {
    const char* tool;
    Json args;
    std::string message;
  };
  const Case cases[] = {
      {"kx7_list_groups", Json::object(), "Missing or invalid required parameter: device_id"},
      {"kx7_list_groups", {{"device_id", 7.5}}, "Missing or invalid required parameter: device_id"},
      {"kx7_remove_group", {{"device_id", "7"}, {"group_id", ""}}, "Missing or invalid required parameter: group_id"},
      {"kx7_remove_group", {{"device_id", "7"}, {"group_id", huge}}, "Group \"" + huge + "\" not found on device 7"},
      {"kx7_add_component_to_group", {{"device_id", "7"}, {"group_id", "g1"}},
       "Missing or invalid required parameter: component_id"},
      {"kx7_remove_component_from_group", {{"device_id", "7"}, {"component_id", Json::array()}},
       "Missing or invalid required parameter: component_id"},
      {"kx7_get_group", {{"device_id", "x7"}, {"group_id", "g1"}}, "device_id must be numeric (got: x7)"},
      {"kx7_get_group", {{"device_id", "99"}, {"group_id", "g1"}}, "Unknown device: 99"},
  };
  for (const Case& c : cases) expectRefused(c.tool, c.args, c.message);
  for (const char* tool : {"kx7_remove_group", "kx7_add_component_to_group", "kx7_remove_component_from_group"}) {
    const Json args = {{"device_id", "7"}, {"group_id", "g1"}, {"component_id", std::string(tool) == "kx7_remove_component_from_group" ? "b1" : "b3"},
                       {"expected_version", 1}};
    expectRefused(tool, args, "", "layout_conflict");
  }
}

TEST_F(GroupTools, GetGroupShowsMembers) {
  const Kx7Call c = callThroughMetaTools("kx7_get_group", {{"device_id", "7"}, {"group_id", "g1"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["group"]["id"], "g1");
  ASSERT_EQ(c.value["members"].size(), 2u);
  EXPECT_EQ(c.value["members"][1]["componentId"], "b2");
  EXPECT_EQ(c.value["members"][1]["indexInGroup"], 1);
  EXPECT_EQ(c.value["componentDetails"], c.value["members"]);
}

}  // namespace group_tools_test
}  // namespace group_tools_test
}  // namespace brelo::test
