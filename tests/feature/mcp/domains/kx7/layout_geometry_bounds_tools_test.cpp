// Canvas sides, positions and sizes beyond what a screen can use are refused
// with "bad_args" by every tool that takes them in or computes them, in a
// preview as in a save; a layout stored beyond the bounds reads bounded.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_geometry_bounds_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_geometry_bounds_tools_test {

using LayoutGeometryBoundsTools = Kx7ToolsTest;

Json boxed(const char* id, double x, double y, double w, double h) {
  return Json{{"id", id}, {"type", "button"}, {"text", id}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

TEST_F(LayoutGeometryBoundsTools, GeometryBeyondTheBoundsIsRefusedAsBadArgs) {
  // "off" lies past the canvas edge: scaled by 50 it leaves the bounds while the canvas does not.
  putLayout(7, kx7TestLayout(Json::array({boxed("b1", 10, 10, 100, 50), boxed("off", 2100, 0, 10, 10)})));
  const Json stored = storedLayout();
  Json farLayout = stored;
  farLayout["pages"][0]["components"][0]["x"] = 1e308;
  const Json grid = {{"device_id", "7"}, {"page_id", "p1"}, {"rows", 1}, {"columns", 2}, {"cell_type", "button"}};
  const auto with = [](Json args, const Json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    return args;
  };
  struct Case {
    const char* tool;
    Json args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"kx7_add_page", {{"device_id", "7"}, {"name", "Wide"}, {"canvas_width", 1e308}},
       "kx7_add_page: \"canvas_width\" is out of range (got: 1e+308)"},
      {"kx7_add_page", {{"device_id", "7"}, {"name", "Tall"}, {"canvas_height", 1e9}, {"dry_run", true}},
       "kx7_add_page: \"canvas_height\" is out of range (got: 1000000000.0)"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"canvas_width", 1e308}}}},
       "kx7_update_page: \"canvas_width\" is out of range (got: 1e+308)"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"canvas_height", 100001}}}},
       "kx7_update_layout: \"canvas_height\" is out of range (got: 100001)"},
      {"kx7_add_component", {{"device_id", "7"}, {"page_id", "p1"}, {"component", boxed("c1", 1e308, 0, 10, 10)}},
       "component \"c1\" x must be within \u00b1100000, the positions a screen can use (got: 1e+308)"},
      {"kx7_batch_add_components",
       {{"device_id", "7"},
        {"dry_run", true},
        {"components", Json::array({Json{{"page_id", "p1"}, {"component", boxed("c2", 0, 0, 1e9, 10)}}})}},
       "component \"c2\" width must be within \u00b1100000, the sizes a screen can use (got: 1e+09)"},
      {"kx7_update_component",
       {{"device_id", "7"}, {"page_id", "p1"}, {"component_id", "b1"}, {"patch", {{"y", -2e5}}}},
       "component \"b1\" y must be within \u00b1100000, the positions a screen can use (got: -200000)"},
      {"kx7_batch_nudge_components", {{"device_id", "7"}, {"component_ids", Json::array({"b1"})}, {"dx", 1e308}, {"dy", 1e308}},
       "batch_nudge_components: moving \"b1\" by dx/dy gives a position out of range (1e+308, 1e+308); positions "
       "lie within \u00b1100000; use smaller offsets"},
      {"kx7_batch_nudge_components",
       {{"device_id", "7"}, {"component_ids", Json::array({"b1"})}, {"dy", 200000}, {"dry_run", true}},
       "batch_nudge_components: moving \"b1\" by dx/dy gives a position out of range (10, 200010); positions lie "
       "within \u00b1100000; use smaller offsets"},
      {"kx7_scale_layout", {{"device_id", "7"}, {"scale", 1e308}}, "kx7_scale_layout: \"scale\" is out of range (got: 1e+308)"},
      {"kx7_scale_layout", {{"device_id", "7"}, {"scale", 1e308}, {"dry_run", true}},
       "kx7_scale_layout: \"scale\" is out of range (got: 1e+308)"},
      {"kx7_scale_layout", {{"device_id", "7"}, {"scale", 50}, {"dry_run", true}},
       "scale_layout: component \"off\" x must be within \u00b1100000, the positions a screen can use (got: 105000)"},
      {"kx7_scale_layout", {{"device_id", "7"}, {"target_width", 1e308}, {"target_height", 1e308}, {"dry_run", true}},
       "kx7_scale_layout: \"target_width\" is out of range (got: 1e+308)"},
      {"kx7_create_component_grid", with(grid, {{"cell_width", 1e308}}),
       "kx7_create_component_grid: \"cell_width\" is out of range (got: 1e+308)"},
      {"kx7_create_component_grid", with(grid, {{"origin_x", -1e6}, {"dry_run", true}}),
       "kx7_create_component_grid: \"origin_x\" is out of range (got: -1000000.0)"},
      {"kx7_save_layout", {{"device_id", "7"}, {"layout", farLayout}},
       "component \"b1\" x must be within \u00b1100000, the positions a screen can use (got: 1e+308)"},
      {"kx7_save_layout", {{"device_id", "7"}, {"layout", farLayout}, {"dry_run", true}},
       "component \"b1\" x must be within \u00b1100000, the positions a screen can use (got: 1e+308)"},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call(QString::fromLatin1(c.tool), c.args);
    const std::string where = std::string(c.tool) + " " + c.args.dump();
    ASSERT_TRUE(r.isError && !r.rpcError) << where << ": " << r.rpc.dump();
    EXPECT_EQ(r.value["code"], "bad_args") << where << ": " << r.text.toStdString();
    const std::string error = r.value.value("error", std::string());
    EXPECT_EQ(error, c.error) << where;
    EXPECT_EQ(error.find("9223372036854775808"), std::string::npos) << where;
    EXPECT_EQ(storedLayout(), stored) << where;
  }
}

TEST_F(LayoutGeometryBoundsTools, TheBoundsThemselvesAreAccepted) {
  putLayout(7, kx7TestLayout(Json::array({boxed("b1", 10, 10, 100, 50)})));
  const Kx7Call page = call("kx7_add_page", {{"device_id", "7"}, {"name", "Big"}, {"canvas_width", 100000},
                                             {"canvas_height", 100000}});
  ASSERT_FALSE(page.isError || page.rpcError) << page.text.toStdString();
  const Kx7Call far = call("kx7_add_component", {{"device_id", "7"},
                                                 {"page_id", "p1"},
                                                 {"component", boxed("c1", -100000, 100000, 100000, 100000)}});
  ASSERT_FALSE(far.isError || far.rpcError) << far.text.toStdString();
  const Kx7Call nudged = call("kx7_batch_nudge_components",
                              {{"device_id", "7"}, {"component_ids", Json::array({"b1"})}, {"dx", 99990}, {"dy", -100010}});
  ASSERT_FALSE(nudged.isError || nudged.rpcError) << nudged.text.toStdString();
  const Json after = storedLayout();
  EXPECT_EQ(after["pages"][0]["components"][0]["x"], 100000.0);
  EXPECT_EQ(after["pages"][0]["components"][0]["y"], -100000.0);
}

// A layout stored (or received) beyond the bounds reads bounded, so the
// tools keep working on it and a save stores the bounded values.
TEST_F(LayoutGeometryBoundsTools, ALayoutStoredBeyondTheBoundsReadsBounded) {
  Json far = kx7TestLayout(Json::array({boxed("b1", 1e308, 5, 100, 1e300)}));
  far["canvasWidth"] = 1e308;
  far["pages"][0]["canvasWidth"] = 1e308;
  putLayout(7, far);
  const Json read = storedLayout();
  EXPECT_EQ(read["canvasWidth"], 100000.0);
  EXPECT_EQ(read["pages"][0]["canvasWidth"], 100000.0);
  EXPECT_EQ(read["pages"][0]["components"][0]["x"], 100000.0);
  EXPECT_EQ(read["pages"][0]["components"][0]["height"], 100000.0);
  const Kx7Call renamed = call("kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "Main"}}}});
  ASSERT_FALSE(renamed.isError || renamed.rpcError) << renamed.text.toStdString();
  const Kx7Call scaled = call("kx7_scale_layout", {{"device_id", "7"}, {"scale", 0.5}, {"dry_run", true}});
  ASSERT_FALSE(scaled.isError || scaled.rpcError) << scaled.text.toStdString();
  EXPECT_EQ(scaled.value["canvas"]["after"]["width"], 50000.0);
}

}  // namespace layout_geometry_bounds_tools_test
}  // namespace layout_geometry_bounds_tools_test
}  // namespace brelo::test
