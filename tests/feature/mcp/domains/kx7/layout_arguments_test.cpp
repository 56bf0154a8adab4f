// Every number a layout tool takes goes through the one reader of every tool:
// the same refusal for the same fault whichever tool it is given to, a
// preview refusing what its save refuses, every canvas side of a saved
// layout from 1 up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_arguments_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_arguments_test {

using Kx7LayoutArguments = Kx7ToolsTest;

Json dropdown(const char* id, double y) {
  return Json{{"id", id},      {"type", "dropdown"}, {"x", 0},
              {"y", y},        {"width", 200},       {"height", 48},
              {"options", {"x", "y", "z", "u", "v", "w"}}, {"variableId", "shared"}};
}

TEST_F(Kx7LayoutArguments, OneReadingForEveryLayoutTool) {
  Json layout = kx7TestLayout(Json::array(
      {dropdown("d1", 0), Json{{"id", "b1"}, {"type", "button"}, {"text", "B"}, {"x", 300}, {"y", 0}, {"width", 100},
                               {"height", 60}}}));
  layout["variables"] = Json::array({Json{{"id", "shared"}, {"name", "shared"}, {"type", "string"}, {"value", "z"}}});
  putLayout(7, layout);
  const Json stored = storedLayout();
  const auto with = [](Json args, const Json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
    return args;
  };
  const auto canvas = [&stored](const char* key, const Json& value) {
    Json l = stored;
    l[key] = value;
    return l;
  };
  const Json device = {{"device_id", "7"}};
  const Json preset = with(device, {{"page_id", "p1"}, {"preset_id", "dpad5"}});
  const Json grid = with(device, {{"page_id", "p1"}, {"rows", 1}, {"columns", 3}, {"options", {"a", "b", "c", "d", "e", "f"}}});
  const Json group = {{"name", "G"}, {"componentIds", {"b1"}}};

  struct Case {
    const char* tool;
    Json args;
    const char* error;  // the whole refusal; nullptr: the call is accepted
    const char* code;   // the refusal's code, or nullptr for none
  };
  const std::vector<Case> cases = {
      // A preview promises nothing its save refuses: a preset placed beyond
      // the positions a screen can use (dry run is the default).
      {"kx7_insert_component_preset", with(preset, {{"origin_x", 1e9}}),
       "kx7_insert_component_preset: \"origin_x\" is out of range (got: 1000000000.0)", "invalid_origin"},
      {"kx7_insert_component_preset", with(preset, {{"origin_x", 1e308}}),
       "kx7_insert_component_preset: \"origin_x\" is out of range (got: 1e+308)", "invalid_origin"},
      {"kx7_insert_component_preset", with(preset, {{"origin_x", 1e308}, {"dry_run", false}}),
       "kx7_insert_component_preset: \"origin_x\" is out of range (got: 1e+308)", "invalid_origin"},
      {"kx7_insert_component_preset", with(preset, {{"origin_x", 99990}}),
       "component \"", "bad_args"},  // lands past the bound: refused in the preview as in the save
      {"kx7_insert_component_preset", with(preset, {{"origin_x", 500}}), nullptr, nullptr},
      // A canvas given as text, or below 1, is refused by the preview as by the save.
      {"kx7_save_layout", with(device, {{"layout", canvas("canvasWidth", "1e308")}, {"dry_run", true}}),
       "kx7_save_layout: \"layout.canvasWidth\" must be a number (got: string)", "bad_args"},
      {"kx7_save_layout", with(device, {{"layout", canvas("canvasWidth", "1e308")}}),
       "kx7_save_layout: \"layout.canvasWidth\" must be a number (got: string)", "bad_args"},
      {"kx7_save_layout", with(device, {{"layout", canvas("canvasHeight", -1e308)}}),
       "kx7_save_layout: \"layout.canvasHeight\" is out of range (got: -1e+308)", "bad_args"},
      {"kx7_save_layout", with(device, {{"layout", canvas("canvasHeight", 0.5)}, {"dry_run", true}}),
       "kx7_save_layout: \"layout.canvasHeight\" is out of range (got: 0.5)", "bad_args"},
      // A patched side is refused in its tool's own words.
      {"kx7_update_layout", with(device, {{"patch", {{"canvas_height", -1e308}}}}),
       "update_layout: canvas_height must be a number > 0", nullptr},
      // A factor that leaves a canvas below 1 is refused as the factor's
      // fault; one that is no positive number (0, -1, a text) is not given.
      {"kx7_scale_layout", with(device, {{"scale", 1e-308}}),
       "kx7_scale_layout: \"scale\" is out of range (got: 1e-308)", "bad_args"},
      {"kx7_scale_layout", with(device, {{"scale", 1e-308}, {"dry_run", true}}),
       "kx7_scale_layout: \"scale\" is out of range (got: 1e-308)", "bad_args"},
      {"kx7_scale_layout", with(device, {{"scale_x", 1}, {"scale_y", 1e-4}}),
       "kx7_scale_layout: \"scale_y\" is out of range (got: 0.0001)", "bad_args"},
      {"kx7_scale_layout", with(device, {{"scale", -1}}),
       "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y", nullptr},
      {"kx7_scale_layout", with(device, {{"scale", 0}}),
       "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y", nullptr},
      {"kx7_scale_layout", with(device, {{"scale", "NaN"}}),
       "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y", nullptr},
      {"kx7_scale_layout", with(device, {{"scale", 0.5}, {"dry_run", true}}), nullptr, nullptr},
      // A column count no group holds.
      {"kx7_add_group", with(device, {{"group", with(group, {{"gridColumns", 2147483648LL}})}}),
       "kx7_add_group: \"gridColumns\" is out of range (got: 2147483648)", nullptr},
      {"kx7_add_group", with(device, {{"group", with(group, {{"gridColumns", 2}})}, {"dry_run", true}}), nullptr,
       nullptr},
      // An option index or a version given as text is read by its number
      // (six options, so 5 names one; the stored version is 1000).
      {"kx7_create_component_grid", with(grid, {{"default_option_index", " 5 "}, {"dry_run", true}}), nullptr, nullptr},
      {"kx7_create_component_grid", with(grid, {{"default_option_index", "x"}}),
       "create_component_grid: \"default_option_index\" must be an integer (got: x)", nullptr},
      {"kx7_seed_dropdown_selection", with(device, {{"component_ids", {"d1"}}, {"option_index", 1.5}}),
       "seed_dropdown_selection: \"option_index\" must be a whole number (got: 1.5)", nullptr},
      {"kx7_update_layout", with(device, {{"patch", {{"name", "N"}}}, {"expected_version", "5"}}),
       "layout_conflict: layout changed since this mutation started (expected lastModifiedEpochMs=5, current=1000). "
       "Re-run kx7_get_layout and retry.",
       "layout_conflict"},
      {"kx7_update_layout", with(device, {{"patch", {{"name", "N"}}}, {"expected_version", "five"}}),
       "expected_version must be a number (lastModifiedEpochMs)", "invalid_expected_version"},
      {"kx7_create_component_grid", with(grid, {{"default_option_index", 2}, {"dry_run", true}}), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(c.tool) + " " + c.args.dump();
    const Kx7Call r = call(QString::fromLatin1(c.tool), c.args);
    EXPECT_FALSE(r.rpcError) << where << ": " << r.rpc.dump();
    if (!c.error) {
      EXPECT_FALSE(r.isError) << where << ": " << r.text.toStdString();
      EXPECT_EQ(storedLayout(), stored) << where;  // every accepted case is a preview
      continue;
    }
    if (!r.isError) {
      ADD_FAILURE() << where << " was accepted: " << r.text.left(200).toStdString();
      putLayout(7, layout);
      continue;
    }
    const bool coded = r.value.is_object() && r.value.contains("code");
    const std::string error = coded ? r.value.value("error", std::string()) : r.text.toStdString();
    if (std::string(c.error).back() == '"')
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << where << ": " << error;
    else
      EXPECT_EQ(error, c.error) << where;
    EXPECT_EQ(coded ? r.value.value("code", std::string()) : std::string(), c.code ? c.code : "") << where;
    EXPECT_EQ(storedLayout(), stored) << where;
  }
}

}  // namespace layout_arguments_test
}  // namespace layout_arguments_test
}  // namespace brelo::test
