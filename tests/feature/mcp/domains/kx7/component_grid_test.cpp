#include "feature/mcp/domains/kx7/component_grid.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace component_grid_test {

// Named, not anonymous: the unity build joins these files.
namespace component_grid_test {

Json baseLayout() {
  return Json::parse(R"({
    "pages": [{"id": "p1", "components": [
      {"id": "old1", "type": "button", "zIndex": 7.9},
      {"id": "old2", "type": "text", "zIndex": 3}
    ]}],
    "commands": [{"id": "c1", "name": "route", "protocol": "http", "target": "10.0.0.5", "port": 80,
                  "httpMethod": "post", "payloadString": "OUT{{index}}"}],
    "macros": [{"id": "m1", "name": "All off"}],
    "variables": [{"id": "existing", "name": "existing", "type": "string", "value": "b"}]
  })");
}

struct Grid {
  Json layout = baseLayout();
  Json result;
  Json& page() { return layout["pages"][0]; }
  Json newCells() {
    Json out = Json::array();
    for (const Json& c : page()["components"])
      if (c["id"] != "old1" && c["id"] != "old2") out.push_back(c);
    return out;
  }
  Json run(const char* args) {
    result = _createComponentGridOnLayout(Json::parse(args), layout, page(), QStringLiteral("p1"));
    return result;
  }
};

QString failureOf(const char* args) {
  Grid g;
  const Json before = g.layout;
  try {
    g.run(args);
  } catch (const McpToolException& e) {
    EXPECT_EQ(g.layout, before) << "a refused grid left changes behind: " << args;
    return e.error;
  }
  return QStringLiteral("<no failure>");
}

TEST(ComponentGrid, SizesFromCountRowsAndColumns) {
  struct Case {
    const char* args;
    int cells, rows, columns;
    bool hasColumnsKey;
  } cases[] = {
      {R"({"count": 10, "columns": 4, "cell_type": "button"})", 10, 3, 4, true},
      {R"({"count": 5, "cell_type": "button"})", 5, 1, 5, false},
      {R"({"count": 7, "rows": 2, "cell_type": "button"})", 7, 2, 4, true},
      {R"({"rows": 16, "columns": 16, "cell_type": "button", "cell_width": 1, "cell_height": 1, "h_gap": 0, "v_gap": 0})",
       256, 16, 16, true},
  };
  for (const Case& c : cases) {
    Grid g;
    const Json r = g.run(c.args);
    EXPECT_EQ(r["insertedCount"], c.cells) << c.args;
    EXPECT_EQ(r["rows"], c.rows) << c.args;
    EXPECT_EQ(r["columns"], c.columns) << c.args;
    EXPECT_EQ(g.newCells().size(), std::size_t(c.cells)) << c.args;
    if (c.rows > 1) {
      EXPECT_EQ(r["group"]["gridColumns"], c.columns) << c.args;
      EXPECT_EQ(r["group"]["indexMappings"].size(), 3u) << c.args;
    } else {
      EXPECT_TRUE(r["group"]["gridColumns"].is_null()) << c.args;
      EXPECT_EQ(r["group"]["indexMappings"], Json::parse(R"([{"placeholderName": "index", "indexName": "index",
          "indexValue": 0, "operationType": "direct"}])")) << c.args;
    }
  }
  // 10 cells over 4 columns: the last row is short.
  Grid g;
  g.run(R"({"count": 10, "columns": 4, "cell_type": "button"})");
  const Json cells = g.newCells();
  EXPECT_EQ(cells[9]["groupIndexValues"], Json::parse(R"({"rowIndex": 2, "colIndex": 1, "index": 9})"));
}

TEST(ComponentGrid, RefusesBadArgumentsAndLeavesTheLayoutAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string args;
    QString error;
  } cases[] = {
      {R"({"rows": 17, "columns": 16})", "create_component_grid: refusing 272 cells (max 256)"},
      {R"({"rows": 4294967296, "columns": 4294967296})",
       "create_component_grid: refusing 18446744073709551616 cells (max 256)"},
      {R"({"count": 300, "columns": 4})", "create_component_grid: refusing 300 cells (max 256)"},
      {R"({"count": 9223372036854775807, "columns": 9223372036854775807})",
       "create_component_grid: refusing 9223372036854775807 cells (max 256)"},
      {R"({"count": 4, "columns": null})", "columns must be a positive integer (got: null)"},
      {R"({"rows": 0, "columns": 2})", "rows must be a positive integer (got: 0)"},
      {R"({"rows": 2})", "columns must be a positive integer (got: null)"},
      {R"({"count": 2.5})", "count must be a positive integer (got: 2.5)"},
      {R"({"count": 4, "rows": "2"})", "rows must be a positive integer (got: 2)"},
      {R"({"rows": 1, "columns": 2, "cell_type": "slider"})",
       "create_component_grid: cell_type must be one of button|dropdown|dropdownWithLabel|toggleButton (got: slider)"},
      {R"({"rows": 1, "columns": 2})",
       "create_component_grid: \"options\" must be a non-empty array for dropdown cell types"},
      {R"({"rows": 1, "columns": 2, "options": []})",
       "create_component_grid: \"options\" must be a non-empty array for dropdown cell types"},
      {R"({"rows": 1, "columns": 2, "options": ["a"], "options_display_labels": "A"})",
       "create_component_grid: options_display_labels must be an array"},
      {R"({"rows": 1, "columns": 2, "options": ["a", "b"], "options_display_labels": ["A"]})",
       "create_component_grid: options_display_labels length (1) must match options (2)"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "shared_command_id": "nope"})",
       "create_component_grid: unknown shared_command_id \"nope\""},
      {R"({"rows": 1, "columns": 3, "cell_type": "button", "cell_width": 900})",
       "create_component_grid: grid 2716\u00d760 at (0,0) exceeds canvas 1920\u00d71080. width/height (aliases "
       "cell_width/cell_height) are PER CELL, not the full grid. Omit them to auto-fit, or try cell_width\u2248618 "
       "cell_height\u22481032 for 1\u00d73 on this page."},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "cell_width": -5})",
       "create_component_grid: cell width/height must be > 0"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "cell_width": 0})",
       "create_component_grid: cell width/height must be > 0"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "width": 40, "cell_height": 0})",
       "create_component_grid: cell width/height must be > 0"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "h_gap": "wide"})", "h_gap must be a number (got: string)"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "origin_x": [1]})", "origin_x must be a number (got: array)"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "cell_width": "80"})",
       "cell_width must be a number (got: string)"},
      {R"({"rows": 1, "columns": 2, "options": ["a", "b"], "default_option_index": 1.5})",
       "create_component_grid: \"default_option_index\" must be a whole number (got: 1.5)"},
      {R"({"rows": 1, "columns": 2, "options": ["a", "b"], "default_option_index": null})",
       "create_component_grid: \"default_option_index\" must be an integer (got: null)"},
      {R"({"rows": 1, "columns": 2, "options": ["a", "b"], "default_option_index": "x"})",
       "create_component_grid: \"default_option_index\" must be an integer (got: x)"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "member_overrides": {}})",
       "create_component_grid: member_overrides must be an array"},
      {R"({"rows": 1, "columns": 2, "cell_type": "button", "member_overrides": [3]})",
       "create_component_grid: each member_overrides entry must be an object"},
      {R"({"count": 6, "cell_type": "button", "member_overrides": [{"index": 7}]})",
       "create_component_grid: member_overrides entry needs index (0..5) or row+col (got: {index: 7})"},
      {R"({"count": 6, "cell_type": "button", "member_overrides": [{"row": 1}]})",
       "create_component_grid: member_overrides entry needs index (0..5) or row+col (got: {row: 1})"},
      {R"({"count": 2, "cell_type": "button", "member_overrides": [{"index": 0, "customValueMappings": 1}]})",
       "create_component_grid: customValueMappings must be an object"},
      {R"({"count": 2, "cell_type": "button", "member_overrides": [{"index": 0, "overrideCommandId": ""}]})",
       "create_component_grid: overrideCommandId must be a non-empty string"},
      {R"({"count": 2, "cell_type": "button", "member_overrides": [{"index": 0, "overrideCommandId": "zz"}]})",
       "create_component_grid: unknown overrideCommandId \"zz\""},
      {R"({"count": 2, "cell_type": "button", "member_overrides": [{"index": 1, "macroId": 4}]})",
       "create_component_grid: macroId must be a non-empty string"},
      {R"({"count": 2, "cell_type": "button", "member_overrides": [{"index": 1, "macroId": "m9"}]})",
       "create_component_grid: unknown macroId \"m9\""},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.args.c_str()), c.error) << c.args;

  // NaN cannot come through JSON text, but an argument map built in code can hold it.
  for (const char* key : {"h_gap", "origin_y"}) {
    Grid g;
    const Json before = g.layout;
    Json args = Json::parse(R"({"count": 2, "cell_type": "button", "shared_variable_id": "fresh"})");
    args[key] = nan;
    try {
      _createComponentGridOnLayout(args, g.layout, g.page(), QStringLiteral("p1"));
      ADD_FAILURE() << key << " NaN accepted";
    } catch (const McpToolException& e) {
      EXPECT_EQ(e.error, QStringLiteral("kx7_create_component_grid: \"%1\" is out of range (got: null)").arg(QLatin1String(key)));
    }
    EXPECT_EQ(g.layout, before);
  }
  // A text argument of another kind is refused naming it.
  const std::pair<const char*, const char*> wrongText[] = {
      {R"({"count": 2, "cell_type": 5})", "create_component_grid: \"cell_type\" must be a string (got: integer)"},
      {R"({"count": 2, "cell_type": "button", "group_name": []})",
       "create_component_grid: \"group_name\" must be a string (got: array)"},
      {R"({"count": 2, "cell_type": "button", "shared_command_id": {}})",
       "create_component_grid: \"shared_command_id\" must be a string (got: object)"},
  };
  for (const auto& [args, message] : wrongText) {
    Grid g;
    const Json before = g.layout;
    try {
      g.run(args);
      ADD_FAILURE() << args << " accepted";
    } catch (const McpToolException& e) {
      EXPECT_EQ(e.error, QString::fromUtf8(message)) << args;
      EXPECT_EQ(e.code, QStringLiteral("bad_args")) << args;
    }
    EXPECT_EQ(g.layout, before) << args;
  }
  // A map argument of another kind fails as an unexpected error.
  for (const char* args : {R"({"count": 2, "cell_type": "button", "custom_value_mappings": "x"})"}) {
    Grid g;
    const Json before = g.layout;
    EXPECT_THROW(g.run(args), std::invalid_argument) << args;
    EXPECT_EQ(g.layout, before) << args;
  }
  {
    Grid g;
    Json args = Json::parse(R"({"count": 2, "cell_type": "button"})");
    args["cell_width"] = nan;
    EXPECT_THROW(_createComponentGridOnLayout(args, g.layout, g.page(), QStringLiteral("p1")), McpToolException);
  }
}

TEST(ComponentGrid, CellSizeAutoFitsOrTakesTheGivenSides) {
  struct Case {
    const char* args;
    QString type;
    bool dropdown;
    qint64 rows, columns;
    double w, h;
    bool autoFit;
  } cases[] = {
      // fitW (1920 - 48 - 8) / 2 = 932 and fitH (1080 - 48 - 24) / 4 = 252, both capped by the defaults.
      {"{}", "dropdown", true, 4, 2, 200, 48, true},
      // fitW (1920 - 48 - 9 * 8) / 10 = 180, above the 100 of a button.
      {"{}", "button", false, 1, 10, 100, 60, true},
      // 20 columns: fitW (1872 - 152) / 20 = 86.
      {"{}", "toggleButton", false, 1, 20, 86, 60, true},
      {R"({"width": 50})", "button", false, 2, 2, 50, 60, false},
      {R"({"cell_height": 20, "height": 99})", "dropdownWithLabel", true, 1, 1, 200, 20, false},
  };
  const Json page = Json::object();
  const Json layout = Json::object();
  for (const Case& c : cases) {
    const GridCellSize s =
        _resolveGridCellSize(Json::parse(c.args), c.type, c.dropdown, c.rows, c.columns, 0, 0, 8, 8, page, layout);
    EXPECT_EQ(s.width, c.w) << c.args << " " << c.columns;
    EXPECT_EQ(s.height, c.h) << c.args;
    EXPECT_EQ(s.autoFit, c.autoFit) << c.args;
  }
  // 30 columns auto-fit to 54.7, held at the 72 minimum: 2392 wide, more than the canvas.
  EXPECT_THROW(_resolveGridCellSize(Json::object(), "button", false, 1, 30, 0, 0, 8, 8, page, layout), McpToolException);
  // The page's own canvas wins over the default.
  const Json small = Json::parse(R"({"canvasWidth": 400, "canvasHeight": 300})");
  const GridCellSize s = _resolveGridCellSize(Json::object(), "dropdown", true, 1, 2, 0, 0, 8, 8, small, layout);
  EXPECT_EQ(s.width, (400.0 - 48 - 8) / 2);
}

TEST(ComponentGrid, LabelTemplates) {
  struct Case {
    const char* tmpl;
    const char* values;
    bool startAtOne;
    const char* out;
  } cases[] = {
      {"R{{rowIndex}} C{{colIndex}}", R"({"rowIndex": 0, "colIndex": 1, "index": 1})", true, "R0 C1"},
      {"Output {{index}}", R"({"index": 0})", true, "Output 1"},
      {"Output {{index}}/{{index}}", R"({"index": 2})", false, "Output 2/2"},
      {"{{rowIndex}}-{{index}}", R"({"index": 3})", false, "{{rowIndex}}-3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(_resolveSimpleLabelTemplate(QString::fromUtf8(c.tmpl), Json::parse(c.values), c.startAtOne),
              QString::fromUtf8(c.out))
        << c.tmpl;
}

TEST(ComponentGrid, ButtonGridWithSharedCommandAndVariable) {
  Grid g;
  const Json r = g.run(R"({"rows": 2, "columns": 3, "cell_type": "button", "shared_command_id": "c1",
      "shared_variable_id": "sel", "origin_x": 10, "origin_y": 20, "options": ["ignored"],
      "options_display_labels": ["L1"], "member_overrides": [{"row": 1, "col": 2, "text": "Last",
      "overrideCommandId": "c1", "macroId": "m1"}]})");
  const Json cells = g.newCells();
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0]["text"], "R0 C0");
  EXPECT_EQ(cells[4]["text"], "R1 C1");
  EXPECT_EQ(cells[5]["text"], "Last");
  EXPECT_EQ(cells[5]["overrideCommandId"], "c1");
  EXPECT_EQ(cells[5]["macroId"], "m1");
  EXPECT_EQ(cells[4]["selectionValue"], "4");
  EXPECT_EQ(cells[4]["variableId"], "sel");
  EXPECT_EQ(cells[4]["variableShowSelected"], true);
  EXPECT_FALSE(cells[4].contains("options"));
  // Above the page's largest zIndex (7.9 counts as 7); rows laid out with gaps.
  EXPECT_EQ(cells[0]["zIndex"], 8);
  EXPECT_EQ(cells[0]["x"], 10.0);
  EXPECT_EQ(cells[4]["x"], 10.0 + 1 * (100 + 8));
  EXPECT_EQ(cells[4]["y"], 20.0 + 1 * (60 + 8));

  const Json& group = r["group"];
  EXPECT_EQ(g.layout["buttonGroups"].back(), group);
  EXPECT_EQ(group["name"], "Button Grid");
  EXPECT_EQ(group["commandTemplate"], "OUT{{index}}");
  EXPECT_EQ(group["labelTemplate"], "R{{rowLabelIndex}} C{{colLabelIndex}}");
  EXPECT_EQ(group["protocol"], "http");
  EXPECT_EQ(group["target"], "10.0.0.5");
  EXPECT_EQ(group["httpMethod"], "post");
  EXPECT_TRUE(group["connectionStrategy"].is_null());
  EXPECT_FALSE(group.contains("optionsList"));
  EXPECT_EQ(group["optionsDisplayLabels"], Json::parse(R"(["L1"])"));
  EXPECT_EQ(group["sharedVariableId"], "sel");
  EXPECT_EQ(group["componentIds"].size(), 6u);
  EXPECT_EQ(group["componentIds"][0], cells[0]["id"]);
  EXPECT_EQ(group["labelIndexMappings"][2]["placeholderName"], "linearLabelIndex");
  std::vector<std::string> keys;
  for (auto it = group.begin(); it != group.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {
      "id", "name", "componentIds", "childType", "commandTemplate", "indexMappings", "labelIndexMappings",
      "sharedCommandId", "sharedVariableId", "sharedVariableShowSelected", "gridColumns", "originalLayouts",
      "customValueMappings", "labelTemplate", "customLabelIds", "optionsDisplayLabels", "protocol",
      "connectionStrategy", "httpMethod", "target", "port"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(r["bounds"], Json::parse(R"({"x": 10.0, "y": 20.0, "width": 316.0, "height": 128.0})"));
  EXPECT_EQ(r["members"].size(), 6u);

  // The shared variable of a button grid starts at "0"; nothing else got a variable.
  int sel = 0;
  for (const Json& v : g.layout["variables"]) {
    if (v["id"] == "sel") {
      ++sel;
      EXPECT_EQ(v, Json::parse(R"({"id": "sel", "name": "sel", "type": "string", "value": "0", "pageId": "p1"})"));
    }
  }
  EXPECT_EQ(sel, 1);
  EXPECT_EQ(g.layout["variables"].size(), 2u);
}

TEST(ComponentGrid, DropdownVariables) {
  {  // A missing shared variable is created once, typed by numeric options.
    Grid g;
    const Json r = g.run(R"({"count": 3, "options": ["1", "2"], "shared_variable_id": "lvl"})");
    EXPECT_EQ(g.layout["variables"].back(),
              Json::parse(R"({"id": "lvl", "name": "lvl", "type": "number", "value": 1, "pageId": "p1"})"));
    EXPECT_EQ(g.layout["variables"].size(), 2u);
    EXPECT_EQ(r["group"]["name"], "Dropdown Row");
    EXPECT_EQ(r["group"]["optionsList"], Json::parse(R"(["1", "2"])"));
    for (const Json& c : g.newCells()) EXPECT_EQ(c["variableId"], "lvl");
  }
  {  // An existing one is left alone without a default option...
    Grid g;
    g.run(R"({"count": 2, "options": ["a", "b", "c"], "shared_variable_id": "existing"})");
    EXPECT_EQ(g.layout["variables"][0]["value"], "b");
  }
  {  // ...and reseeded with one.
    Grid g;
    g.run(R"({"count": 2, "options": ["a", "b", "c"], "shared_variable_id": "existing", "default_option_index": 2})");
    EXPECT_EQ(g.layout["variables"][0]["value"], "c");
    EXPECT_EQ(g.layout["variables"][0]["pageId"], "p1");
  }
  {  // Without a shared variable every cell gets one of its own, named after the cell.
    Grid g;
    g.run(R"({"count": 2, "cell_type": "dropdownWithLabel", "options": ["x", "y"], "index_start_at_one": true})");
    const Json cells = g.newCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]["label"], "Output 1");
    for (const Json& c : cells) {
      ASSERT_TRUE(c.contains("variableId"));
      EXPECT_EQ(c["variableId"], c["id"]);
      EXPECT_NE(_findVariableById(g.layout, jsonString(c["id"])), nullptr);
    }
  }
}

TEST(ComponentGrid, ToggleCellsAndLabelOverrides) {
  Grid g;
  const Json r = g.run(R"({"count": 3, "cell_type": "toggleButton", "shared_command_id": "c1",
      "member_overrides": [{"index": 0, "labels": ["Off", "On"]},
                           {"index": 1, "labels": ["x", "y"], "stateLabels": ["S1", "S2"]}]})");
  const Json cells = g.newCells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2]["commandIdsOnEdge"], Json::parse(R"(["c1", null])"));
  EXPECT_EQ(cells[2]["stateValues"], Json::parse(R"(["0", "1"])"));
  EXPECT_EQ(r["group"]["name"], "Toggle Row");
  EXPECT_EQ(r["group"]["labelIndexMappings"], Json::array());
  // The normaliser moves a toggle's "labels" into "stateLabels" when those were cleared.
  EXPECT_EQ(cells[0]["stateLabels"], Json::parse(R"(["Off", "On"])"));
  EXPECT_EQ(cells[1]["stateLabels"], Json::parse(R"(["S1", "S2"])"));
}

}  // namespace component_grid_test
}  // namespace component_grid_test
}  // namespace brelo::mcp
