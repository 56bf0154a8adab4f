#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace grid_tools_test {

namespace grid_tools_test {

using GridTools = Kx7ToolsTest;

const QString kGrid = QStringLiteral("kx7_create_component_grid");
const QString kSeed = QStringLiteral("kx7_seed_dropdown_selection");

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

// The listing of the compose family's four tools as a client sees it.
TEST_F(GridTools, ListingShapeOfTheComposeTools) {
  struct Case {
    const char* name;
    const char* title;
    bool readOnly;
    std::vector<std::string> required;
    std::vector<std::string> properties;
    const char* descriptionStart;
  } cases[] = {
      {"kx7_create_component_grid", "Create component grid", false, {"device_id", "page_id"},
       {"device_id", "page_id", "rows", "columns", "count", "cell_type", "shared_command_id", "shared_variable_id",
        "options", "options_display_labels", "default_option", "default_option_index", "label_template",
        "index_start_at_one", "origin_x", "origin_y", "cell_width", "cell_height", "width", "height", "h_gap", "v_gap",
        "group_name", "custom_value_mappings", "member_overrides", "response_format", "dry_run", "force",
        "expected_version"},
       "ButtonGroup grid of buttons/dropdowns. options required for dropdowns"},
      {"kx7_seed_dropdown_selection", "Seed dropdown selection", false, {"device_id"},
       {"device_id", "group_id", "component_ids", "variable_ids", "option", "option_index", "force",
        "expected_version"},
       "Sets dropdown-bound variable(s) to a valid option"},
      {"kx7_inspect_components", "Inspect components", true, {"device_id"},
       {"device_id", "page_id", "component_ids", "group_id"},
       "Binding summary for dropdowns and reactive controls (options, variable match, live values)."},
      {"kx7_compose_matrix_page", "Compose matrix page", false, {"device_id"},
       {"device_id", "page_id", "page_name", "eyebrow", "subtitle", "style", "target_id", "rows", "columns", "options",
        "options_display_labels", "label_template", "group_name", "cell_type", "target", "port", "payload",
        "command_name", "add_title", "seed", "origin_x", "origin_y", "response_format", "dry_run", "force",
        "expected_version"},
       "Oneshot matrix page (default style=polished): pc_1080 page"},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    const McpTool* tool = server->findTool(name);
    ASSERT_NE(tool, nullptr) << c.name;
    EXPECT_TRUE(tool->isHot()) << c.name;
    const Json listed = toolListing(name);
    EXPECT_EQ(listed["title"], c.title) << c.name;
    EXPECT_EQ(listed["annotations"]["readOnlyHint"], c.readOnly) << c.name;
    EXPECT_EQ(listed["annotations"]["destructiveHint"], false) << c.name;
    EXPECT_EQ(listed["annotations"]["domain"], "kx7") << c.name;
    EXPECT_EQ(listed["inputSchema"]["required"], Json(c.required)) << c.name;
    EXPECT_EQ(keysOf(listed["inputSchema"]["properties"]), c.properties) << c.name;
    EXPECT_EQ(listed["description"].get<std::string>().rfind(c.descriptionStart, 0), 0u) << c.name;
  }
  // Shared definitions travel with the schemas that reference them.
  const Json grid = toolListing(kGrid)["inputSchema"];
  EXPECT_EQ(keysOf(grid["$defs"]), (std::vector<std::string>{"deviceId", "pageId", "expectedVersion"}));
  EXPECT_FALSE(toolListing(QStringLiteral("kx7_inspect_components"))["inputSchema"].contains("$defs"));
}

Json routeCommand() {
  return Json{{"id", "cmd-route"}, {"name", "route"}, {"type", "custom"}, {"protocol", "tcp"},
              {"target", "127.0.0.1"}, {"port", 5000}, {"payloadString", "OUT={{selectedValue}}"},
              {"payloadFormat", "string"}};
}

Json layoutWithCommand(const Json& components = Json::array()) {
  Json layout = kx7TestLayout(components);
  layout["commands"].push_back(routeCommand());
  return layout;
}

Json dropdownArgs(Json extra = Json::object()) {
  Json args = {{"device_id", "7"},   {"page_id", "p1"},
               {"rows", 2},          {"columns", 2},
               {"cell_type", "dropdown"}, {"options", {"a", "b", "c"}},
               {"shared_command_id", "cmd-route"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
  return args;
}

TEST_F(GridTools, BuildsAndStoresAGridWithConciseAnswer) {
  putLayout(7, layoutWithCommand());
  const Json before = storedLayout();
  const Kx7Call c = call(kGrid, dropdownArgs());
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  const Json& a = c.value;
  EXPECT_EQ(keysOf(a), (std::vector<std::string>{"device_id", "page_id", "dry_run", "saved", "group_id",
                                                   "insertedCount", "rows", "columns", "cellType", "cellWidth",
                                                   "cellHeight", "cellSizeAuto", "bounds", "componentIds",
                                                   "componentCount", "first_component_id", "next",
                                                   "how_to_customize", "response_format", "steer",
                                                   "lastModifiedEpochMs"}));
  EXPECT_EQ(a["saved"], true);
  EXPECT_EQ(a["componentCount"], 4);
  EXPECT_EQ(a["first_component_id"], a["componentIds"][0]);
  EXPECT_EQ(a["next"], "Seed dropdowns if needed, then kx7_verify_layout. Preview wires with kx7_execute_group_command execute:false.");
  EXPECT_EQ(a["how_to_customize"].size(), 4u);
  EXPECT_EQ(a["how_to_customize"].back(), "Pass response_format:detailed for members[] / group.");

  const Json stored = storedLayout();
  EXPECT_EQ(stored["lastModifiedEpochMs"], a["lastModifiedEpochMs"]);
  EXPECT_NE(stored["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
  ASSERT_EQ(stored["buttonGroups"].size(), 1u);
  EXPECT_EQ(stored["buttonGroups"][0]["id"], a["group_id"]);
  EXPECT_EQ(stored["buttonGroups"][0]["sharedCommandId"], "cmd-route");
  EXPECT_EQ(stored["pages"][0]["components"].size(), 4u);
}

TEST_F(GridTools, DetailedAnswerAndDryRun) {
  putLayout(7, layoutWithCommand());
  const Json before = storedLayout();
  const Kx7Call dry = call(kGrid, dropdownArgs({{"dry_run", true}, {"response_format", " DETAILED "}}));
  ASSERT_FALSE(dry.isError || dry.rpcError) << dry.text.toStdString();
  EXPECT_EQ(storedLayout(), before);
  EXPECT_EQ(dry.value["dry_run"], true);
  EXPECT_EQ(dry.value["saved"], false);
  EXPECT_EQ(dry.value["next"], "Re-run with dry_run:false (or omit dry_run) to persist this grid.");
  EXPECT_EQ(dry.value["lastModifiedEpochMs"], before["lastModifiedEpochMs"]);
  EXPECT_TRUE(dry.value.contains("group"));
  EXPECT_EQ(dry.value["members"].size(), 4u);
  EXPECT_EQ(dry.value["response_format"], "detailed");
  EXPECT_FALSE(dry.value.contains("steer"));
  EXPECT_EQ(dry.value["how_to_customize"].size(), 3u);
  // The text "true" is no switch: refused; false writes.
  const Json beforeText = storedLayout();
  const Kx7Call unreadable = call(kGrid, dropdownArgs({{"dry_run", "true"}}));
  EXPECT_EQ(unreadable.value["error"], "kx7_create_component_grid: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(storedLayout(), beforeText);
  const Kx7Call written = call(kGrid, dropdownArgs({{"dry_run", false}}));
  ASSERT_FALSE(written.isError) << written.text.toStdString();
  EXPECT_EQ(written.value["saved"], true);
  EXPECT_FALSE(written.value.contains("group"));
  EXPECT_FALSE(written.value.contains("members"));
  EXPECT_EQ(storedLayout()["buttonGroups"].size(), 1u);
}

TEST_F(GridTools, WarnsWithoutASharedCommand) {
  putLayout(7, kx7TestLayout());
  const std::string warning =
      "No shared_command_id — cells will not share one templated wire. Prefer kx7_batch_add_commands (one "
      "{{selectedValue}}/{{index}} command) then kx7_update_group {sharedCommandId}, not one command per cell.";
  const Kx7Call two = call(kGrid, {{"device_id", "7"}, {"page_id", "p1"}, {"count", 2}, {"cell_type", "button"}});
  ASSERT_FALSE(two.isError || two.rpcError) << two.text.toStdString();
  EXPECT_EQ(two.value["warning"], warning);
  EXPECT_EQ(two.value["next"], warning);
  EXPECT_EQ(two.value["how_to_customize"][0], warning);
  EXPECT_EQ(two.value["how_to_customize"].size(), 5u);

  const Kx7Call one = call(kGrid, {{"device_id", "7"}, {"page_id", "p1"}, {"count", 1}, {"cell_type", "button"}});
  ASSERT_FALSE(one.isError || one.rpcError) << one.text.toStdString();
  EXPECT_FALSE(one.value.contains("warning"));
}

TEST_F(GridTools, BlockingBlundersRefuseTheWriteNotThePreview) {
  // A plain button bound to a command that sends the selected value: it has
  // no selection to send.
  putLayout(7, layoutWithCommand(Json::array({Json{{"id", "lone-btn"}, {"type", "button"}, {"x", 1000}, {"y", 900},
                                                   {"width", 100}, {"height", 60}, {"text", "Route"},
                                                   {"commandId", "cmd-route"}}})));
  const Json before = storedLayout();
  const Kx7Call dry = call(kGrid, dropdownArgs({{"dry_run", true}}));
  ASSERT_FALSE(dry.isError || dry.rpcError) << dry.text.toStdString();
  EXPECT_EQ(dry.value["next"],
            "Fix blunders.blocking before persist — dry_run:false will refuse this layout (expand via "
            "kx7_verify_layout codes).");
  EXPECT_TRUE(dry.value["blunders"].contains("blocking"));
  EXPECT_EQ(storedLayout(), before);

  const Kx7Call refused = call(kGrid, dropdownArgs());
  ASSERT_TRUE(refused.isError) << refused.text.toStdString();
  EXPECT_EQ(refused.value["code"], "binding_blunders");
  EXPECT_EQ(storedLayout(), before);
}

// Every refusal is a tool error that leaves the stored layout as it was.
TEST_F(GridTools, RefusalsChangeNothing) {
  putLayout(7, layoutWithCommand());
  const Json before = storedLayout();
  const qint64 version = before["lastModifiedEpochMs"].get<qint64>();
  struct Case {
    Json args;
    std::string message;  // the start of the error text
    std::string code;
  } cases[] = {
      {dropdownArgs({{"rows", 16}, {"columns", 17}}), "create_component_grid: refusing 272 cells (max 256)", ""},
      {dropdownArgs({{"rows", 3000000000LL}, {"columns", 3000000000LL}}), "create_component_grid: refusing ", ""},
      {dropdownArgs({{"cell_width", 1000}}),
       "create_component_grid: grid 2008×104 at (0,0) exceeds canvas 1920×1080. width/height (aliases "
       "cell_width/cell_height) are PER CELL, not the full grid.", ""},
      {dropdownArgs({{"page_id", "nope"}}), "Unknown page \"nope\" on device 7", ""},
      {dropdownArgs({{"device_id", 7.5}}), "Missing or invalid required parameter: device_id", ""},
      {dropdownArgs({{"page_id", ""}}), "Missing or invalid required parameter: page_id", ""},
      {dropdownArgs({{"rows", "2"}}), "rows must be a positive integer (got: 2)", ""},
      {dropdownArgs({{"options", Json::array()}}),
       "create_component_grid: \"options\" must be a non-empty array for dropdown cell types", ""},
      {dropdownArgs({{"shared_command_id", "cmd-x"}}), "create_component_grid: unknown shared_command_id \"cmd-x\"", ""},
      {dropdownArgs({{"member_overrides", Json::array({Json{{"index", 99}}})}}),
       "create_component_grid: member_overrides entry needs index (0..3) or row+col", ""},
      {dropdownArgs({{"response_format", "verbose"}}),
       "response_format must be \"concise\" or \"detailed\" (got: verbose)", ""},
      {dropdownArgs({{"expected_version", version - 1}}), "layout_conflict: layout changed since this mutation started",
       "layout_conflict"},
      {dropdownArgs({{"expected_version", "soon"}}), "expected_version must be a number (lastModifiedEpochMs)",
       "invalid_expected_version"},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call(kGrid, c.args);
    ASSERT_TRUE(r.isError) << c.args.dump() << " -> " << r.text.toStdString();
    const QString error = r.value.is_object() ? QString::fromStdString(r.value["error"].get<std::string>()) : r.text;
    EXPECT_TRUE(error.startsWith(QString::fromStdString(c.message))) << error.toStdString();
    if (!c.code.empty()) {
      EXPECT_EQ(r.value["code"], c.code) << c.args.dump();
    }
    EXPECT_EQ(storedLayout(), before) << c.args.dump();
  }
  // A text of another kind is refused naming it, also without a write.
  const Kx7Call wrongKind = call(kGrid, dropdownArgs({{"cell_type", 5}}));
  EXPECT_FALSE(wrongKind.rpcError) << wrongKind.text.toStdString();
  EXPECT_EQ(wrongKind.value,
            Json({{"error", "create_component_grid: \"cell_type\" must be a string (got: integer)"}, {"code", "bad_args"}}));
  EXPECT_EQ(storedLayout(), before);
}

TEST_F(GridTools, FullSixteenBySixteenGridFitsWhenSmall) {
  putLayout(7, layoutWithCommand());
  const Kx7Call c = call(kGrid, dropdownArgs({{"rows", 16}, {"columns", 16}, {"cell_width", 100}, {"cell_height", 40},
                                              {"h_gap", 4}, {"v_gap", 4}}));
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["insertedCount"], 256);
  EXPECT_EQ(storedLayout()["pages"][0]["components"].size(), 256u);
}

Json twoDropdownLayout() {
  Json layout = layoutWithCommand(Json::array(
      {Json{{"id", "d1"}, {"type", "dropdown"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 48},
            {"options", {"x", "y", "z"}}, {"variableId", "shared"}},
       Json{{"id", "d2"}, {"type", "dropdown"}, {"x", 0}, {"y", 100}, {"width", 200}, {"height", 48},
            {"options", {"x", "y", "z"}}, {"variableId", "shared"}},
       Json{{"id", "b1"}, {"type", "button"}, {"x", 300}, {"y", 0}, {"width", 100}, {"height", 60}, {"text", "B"}}}));
  layout["variables"].push_back(Json{{"id", "shared"}, {"name", "shared"}, {"type", "string"}, {"value", "z"}});
  return layout;
}

TEST_F(GridTools, SeedsEachVariableOnce) {
  putLayout(7, twoDropdownLayout());
  const Kx7Call first = call(kSeed, {{"device_id", "7"}, {"component_ids", {"d1", "d2"}}});
  ASSERT_FALSE(first.isError || first.rpcError) << first.text.toStdString();
  EXPECT_EQ(keysOf(first.value),
            (std::vector<std::string>{"device_id", "seededCount", "seeded", "lastModifiedEpochMs"}));
  EXPECT_EQ(first.value["seededCount"], 1);
  EXPECT_EQ(first.value["seeded"][0]["value"], "x");
  Json stored = storedLayout();
  EXPECT_EQ(stored["variables"][0]["value"], "x");
  EXPECT_EQ(stored["lastModifiedEpochMs"], first.value["lastModifiedEpochMs"]);

  const Kx7Call byOption = call(kSeed, {{"device_id", "7"}, {"variable_ids", {"shared"}}, {"option", "y"}});
  ASSERT_FALSE(byOption.isError || byOption.rpcError) << byOption.text.toStdString();
  EXPECT_EQ(storedLayout()["variables"][0]["value"], "y");
  const Kx7Call byIndex = call(kSeed, {{"device_id", "7"}, {"component_ids", {"d2"}}, {"option_index", 2}});
  ASSERT_FALSE(byIndex.isError || byIndex.rpcError) << byIndex.text.toStdString();
  EXPECT_EQ(storedLayout()["variables"][0]["value"], "z");
  // An index as text, blanks around it too, is that index.
  for (const auto& [index, value] : {std::pair{Json(" 1 "), "y"}, std::pair{Json("2"), "z"}, std::pair{Json(0.0), "x"}}) {
    const Kx7Call byText = call(kSeed, {{"device_id", "7"}, {"component_ids", {"d2"}}, {"option_index", index}});
    ASSERT_FALSE(byText.isError || byText.rpcError) << index.dump() << ": " << byText.text.toStdString();
    EXPECT_EQ(storedLayout()["variables"][0]["value"], value) << index.dump();
  }
}

TEST_F(GridTools, SeedRefusalsChangeNothing) {
  putLayout(7, twoDropdownLayout());
  const Json before = storedLayout();
  struct Case {
    Json args;
    std::string message;
  } cases[] = {
      {{{"device_id", "7"}, {"component_ids", "d1"}}, "seed_dropdown_selection: component_ids must be a string array"},
      {{{"device_id", "7"}, {"component_ids", {"d1", 2}}}, "seed_dropdown_selection: component_ids must be a string array"},
      {{{"device_id", "7"}, {"variable_ids", {{"id", "shared"}}}}, "seed_dropdown_selection: variable_ids must be a string array"},
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"option", "x"}, {"option_index", 0}},
       "seed_dropdown_selection: pass only one of \"option\" or \"option_index\""},
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"option_index", 3}},
       "seed_dropdown_selection: option_index 3 out of range 0..2"},
      // The option index's refusals name the tool as its other refusals do.
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"option_index", 1.5}},
       "seed_dropdown_selection: \"option_index\" must be a whole number (got: 1.5)"},
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"option_index", nullptr}},
       "seed_dropdown_selection: \"option_index\" must be an integer (got: null)"},
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"option_index", "x"}},
       "seed_dropdown_selection: \"option_index\" must be an integer (got: x)"},
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"option", "w"}},
       "seed_dropdown_selection: option \"w\" is not in options [x, y, z]"},
      {{{"device_id", "7"}, {"component_ids", {"b1"}}}, "seed_dropdown_selection: component \"b1\" is button, not a dropdown"},
      {{{"device_id", "7"}, {"component_ids", {"nope"}}}, "seed_dropdown_selection: component \"nope\" not found"},
      {{{"device_id", "7"}, {"group_id", "grp-none"}}, "seed_dropdown_selection: group \"grp-none\" not found"},
      {{{"device_id", "7"}}, "seed_dropdown_selection: provide group_id, component_ids, or variable_ids"},
      {{{"device_id", "7"}, {"group_id", 12}}, "seed_dropdown_selection: group_id must be a string"},
      {{{"device_id", "7"}, {"component_ids", {"d1"}}, {"expected_version", 1}}, "layout_conflict: "},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call(kSeed, c.args);
    ASSERT_TRUE(r.isError) << c.args.dump() << " -> " << r.text.toStdString();
    const QString error = r.value.is_object() ? QString::fromStdString(r.value["error"].get<std::string>()) : r.text;
    EXPECT_TRUE(error.startsWith(QString::fromStdString(c.message))) << error.toStdString();
    EXPECT_EQ(storedLayout(), before) << c.args.dump();
  }
}

TEST_F(GridTools, GridThenSeedThroughTheGroup) {
  putLayout(7, layoutWithCommand());
  const Kx7Call grid = call(kGrid, dropdownArgs({{"count", 3}, {"cell_type", "dropdownWithLabel"}}));
  ASSERT_FALSE(grid.isError || grid.rpcError) << grid.text.toStdString();
  const Kx7Call seed = call(kSeed, {{"device_id", "7"}, {"group_id", grid.value["group_id"]}, {"option", "b"}});
  ASSERT_FALSE(seed.isError || seed.rpcError) << seed.text.toStdString();
  // Each cell has a variable of its own.
  EXPECT_EQ(seed.value["seededCount"], 3);
  const Json stored = storedLayout();
  for (const Json& v : stored["variables"]) EXPECT_EQ(v["value"], "b") << v.dump();
}

}  // namespace grid_tools_test
}  // namespace grid_tools_test
}  // namespace brelo::test
