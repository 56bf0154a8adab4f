// The canvas sides that kx7_add_page, kx7_update_layout and kx7_update_page
// take: refused in each tool's own words (a side that is no number, or not
// above 0), any positive number taken as given, and a side past the largest
// one a screen can use refused as every layout tool refuses it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_canvas_arguments_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_canvas_arguments_test {

struct Case {
  const char* tool;
  Json args;
  const char* error;  // the whole refusal; nullptr: the call is accepted
  const char* code;   // the refusal's code, or nullptr for none
  // For an accepted call: where the side shows in the answer, and its value.
  Json::json_pointer where = Json::json_pointer();
  Json value = nullptr;
};

Json with(Json args, const Json& extra) {
  for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
  return args;
}

Json twoPages() {
  Json layout = kx7TestLayout();
  layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Second"}, {"canvasWidth", 1920}, {"canvasHeight", 1080},
                                 {"components", Json::array()}});
  return layout;
}

class Kx7LayoutCanvasArguments : public Kx7ToolsTest {
 protected:
  // Each refusal leaves the stored layout as it was; each accepted call is
  // undone before the next row.
  void runCases(const Json& layout, const std::vector<Case>& cases);
};

void Kx7LayoutCanvasArguments::runCases(const Json& layout, const std::vector<Case>& cases) {
  putLayout(7, layout);
  const Json stored = storedLayout();
  for (const Case& c : cases) {
    const std::string where = std::string(c.tool) + " " + c.args.dump();
    const Kx7Call r = call(QString::fromLatin1(c.tool), c.args);
    EXPECT_FALSE(r.rpcError) << where << ": " << r.rpc.dump();
    if (!c.error) {
      EXPECT_FALSE(r.isError) << where << ": " << r.text.toStdString();
      if (!r.isError) {
        EXPECT_TRUE(r.value.contains(c.where)) << where << ": " << r.text.toStdString();
        if (r.value.contains(c.where)) {
          EXPECT_EQ(r.value.at(c.where), c.value) << where;
        }
      }
      putLayout(7, layout);
      continue;
    }
    if (!r.isError) {
      ADD_FAILURE() << where << " was accepted: " << r.text.left(200).toStdString();
      putLayout(7, layout);
      continue;
    }
    const bool coded = r.value.is_object() && r.value.contains("code");
    const std::string error = coded ? r.value.value("error", std::string()) : r.text.toStdString();
    EXPECT_EQ(error, c.error) << where;
    EXPECT_EQ(coded ? r.value.value("code", std::string()) : std::string(), c.code ? c.code : "") << where;
    EXPECT_EQ(storedLayout(), stored) << where;
  }
}

TEST_F(Kx7LayoutCanvasArguments, AddPageReadsItsSidesInItsOwnWords) {
  const Json page = {{"device_id", "7"}, {"name", "New"}, {"response_format", "detailed"}};
  const Json::json_pointer width("/addedPage/canvasWidth");
  const Json::json_pointer height("/addedPage/canvasHeight");
  const std::vector<Case> cases = {
      {"kx7_add_page", with(page, {{"canvas_width", "wide"}}), "add_page: canvas_width must be a number", nullptr},
      {"kx7_add_page", with(page, {{"canvas_height", true}}), "add_page: canvas_height must be a number", nullptr},
      {"kx7_add_page", with(page, {{"canvas_width", Json::array({800})}}), "add_page: canvas_width must be a number",
       nullptr},
      // Width before height, and the kinds before the sizes.
      {"kx7_add_page", with(page, {{"canvas_width", "wide"}, {"canvas_height", "tall"}}),
       "add_page: canvas_width must be a number", nullptr},
      {"kx7_add_page", with(page, {{"canvas_width", 0}, {"canvas_height", "tall"}}),
       "add_page: canvas_height must be a number", nullptr},
      {"kx7_add_page", with(page, {{"canvas_width", 0}}), "add_page: canvas dimensions must be > 0", nullptr},
      {"kx7_add_page", with(page, {{"canvas_height", -5}}), "add_page: canvas dimensions must be > 0", nullptr},
      {"kx7_add_page", with(page, {{"canvas_width", -1e308}}), "add_page: canvas dimensions must be > 0", nullptr},
      // Any side above 0 is taken as given.
      {"kx7_add_page", with(page, {{"canvas_width", 0.5}}), nullptr, nullptr, width, 0.5},
      {"kx7_add_page", with(page, {{"canvas_height", 1080.5}}), nullptr, nullptr, height, 1080.5},
      // Absent or null: the layout's side.
      {"kx7_add_page", with(page, {{"canvas_width", nullptr}}), nullptr, nullptr, width, 1920},
      // Past the largest side a screen can use.
      {"kx7_add_page", with(page, {{"canvas_width", 1e308}}),
       "kx7_add_page: \"canvas_width\" is out of range (got: 1e+308)", "bad_args"},
      {"kx7_add_page", with(page, {{"canvas_height", 100001}, {"dry_run", true}}),
       "kx7_add_page: \"canvas_height\" is out of range (got: 100001)", "bad_args"},
  };
  runCases(twoPages(), cases);
}

TEST_F(Kx7LayoutCanvasArguments, PagePatchesReadTheirSidesInTheirOwnWords) {
  const Json device = {{"device_id", "7"}};
  const Json page = {{"device_id", "7"}, {"page_id", "p1"}};
  const auto patch = [](Json args, const Json& p) { return with(std::move(args), {{"patch", p}}); };
  const Json::json_pointer synced("/pagesCanvasSynced");
  const Json::json_pointer pageWidth("/page/canvasWidth");
  const Json::json_pointer pageHeight("/page/canvasHeight");
  const std::vector<Case> cases = {
      {"kx7_update_layout", patch(device, {{"canvas_width", 0}}), "update_layout: canvas_width must be a number > 0",
       nullptr},
      {"kx7_update_layout", patch(device, {{"canvas_height", -5}}),
       "update_layout: canvas_height must be a number > 0", nullptr},
      {"kx7_update_layout", patch(device, {{"canvas_height", -1e308}}),
       "update_layout: canvas_height must be a number > 0", nullptr},
      {"kx7_update_layout", patch(device, {{"canvas_width", "800"}}),
       "update_layout: canvas_width must be a number > 0", nullptr},
      // A good key does not carry a bad one.
      {"kx7_update_layout", patch(device, {{"name", "ok"}, {"canvas_height", true}}),
       "update_layout: canvas_height must be a number > 0", nullptr},
      {"kx7_update_layout", patch(device, {{"canvas_width", 1e308}}),
       "kx7_update_layout: \"canvas_width\" is out of range (got: 1e+308)", "bad_args"},
      // Any side above 0 is taken as given (both pages take it).
      {"kx7_update_layout", patch(device, {{"canvas_width", 0.25}}), nullptr, nullptr, synced, 2},
      {"kx7_update_page", patch(page, {{"canvas_width", -1}}), "update_page: canvas_width must be a number > 0",
       nullptr},
      {"kx7_update_page", patch(page, {{"name", "ok"}, {"canvas_height", "tall"}}),
       "update_page: canvas_height must be a number > 0", nullptr},
      {"kx7_update_page", patch(page, {{"canvas_width", 0}}), "update_page: canvas_width must be a number > 0",
       nullptr},
      {"kx7_update_page", patch(page, {{"canvas_height", 100001}}),
       "kx7_update_page: \"canvas_height\" is out of range (got: 100001)", "bad_args"},
      {"kx7_update_page", patch(page, {{"canvas_width", 0.5}}), nullptr, nullptr, pageWidth, 0.5},
      {"kx7_update_page", patch(page, {{"canvas_height", 1280.5}}), nullptr, nullptr, pageHeight, 1280.5},
  };
  runCases(twoPages(), cases);
}

}  // namespace layout_canvas_arguments_test
}  // namespace layout_canvas_arguments_test
}  // namespace brelo::test
