#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_page_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_page_tools_test {

using LayoutPageTools = Kx7ToolsTest;

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

Json page(const char* id, const Json& components = Json::array()) {
  return Json{{"id", id}, {"name", std::string("Page ") + id}, {"canvasWidth", 1920}, {"canvasHeight", 1080},
              {"components", components}};
}

Json twoPages() {
  Json layout = kx7TestLayout();
  layout["pages"].push_back(page("p2"));
  return layout;
}

TEST_F(LayoutPageTools, UpdateLayoutCanvasSyncsPages) {
  putLayout(7, twoPages());
  const Kx7Call c = call("kx7_update_layout", {{"device_id", "7"}, {"patch", {{"canvas_width", 1280.5}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "updated", "pagesCanvasSynced", "lastModifiedEpochMs"}));
  EXPECT_EQ(c.value["updated"], Json::array({"canvas_width"}));
  EXPECT_EQ(c.value["pagesCanvasSynced"], 2);
  const Json after = storedLayout();
  EXPECT_EQ(after["canvasWidth"], 1280.5);
  for (const Json& p : after["pages"]) {
    EXPECT_EQ(p["canvasWidth"], 1280.5);
    EXPECT_EQ(p["canvasHeight"], 1080);
  }
  EXPECT_EQ(c.value["lastModifiedEpochMs"], after["lastModifiedEpochMs"]);
}

TEST_F(LayoutPageTools, UpdateLayoutAllKeysInOrder) {
  Json layout = kx7TestLayout();
  layout["metadata"] = Json{{"owner", "me"}, {"designTarget", Json{{"id", "ipad_air"}}}};
  putLayout(7, layout);
  const Kx7Call c = call("kx7_update_layout", {{"device_id", "7"},
                                               {"patch",
                                                {{"metadata", {{"designTarget", "phone_portrait"}, {"note", nullptr}}},
                                                 {"infiniteCanvasMode", true},
                                                 {"canvas_height", 900},
                                                 {"ignored", 1},
                                                 {"name", "Renamed"}}}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["updated"], Json::array({"name", "canvas_height", "infinite_canvas_mode", "metadata"}));
  const Json after = storedLayout();
  EXPECT_EQ(after["name"], "Renamed");
  EXPECT_EQ(after["canvasHeight"], 900);
  EXPECT_EQ(after["pages"][0]["canvasHeight"], 900);
  EXPECT_EQ(after["infiniteCanvasMode"], true);
  EXPECT_EQ(after["metadata"]["owner"], "me");
  EXPECT_EQ(after["metadata"]["designTarget"],
            Json({{"id", "phone_portrait"}, {"label", "Phone Portrait"}, {"width", 390.0}, {"height", 844.0}}));
}

TEST_F(LayoutPageTools, PatchRefusalsByCase) {
  putLayout(7, twoPages());
  const Json stored = storedLayout();
  struct Case {
    const char* tool;
    Json args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"kx7_update_layout", {{"patch", {{"name", "x"}}}}, "Missing or invalid required parameter: device_id"},
      {"kx7_update_layout", {{"device_id", "7"}}, "update_layout: \"patch\" must be a non-empty object"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", Json::object()}}, "update_layout: \"patch\" must be a non-empty object"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", "name=x"}}, "update_layout: \"patch\" must be a non-empty object"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"colour", "red"}}}},
       "update_layout: no recognized keys in patch (want: name, canvas_width, canvas_height, infinite_canvas_mode, metadata)"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"name", nullptr}}}},
       "update_layout: no recognized keys in patch (want: name, canvas_width, canvas_height, infinite_canvas_mode, metadata)"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"name", ""}}}},
       "update_layout: \"name\" must be a non-empty string (got: string)"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"name", 5}}}},
       "update_layout: \"name\" must be a non-empty string (got: integer)"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"canvas_width", 0}}}},
       "update_layout: canvas_width must be a number > 0"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"canvas_height", -5}}}},
       "update_layout: canvas_height must be a number > 0"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"canvas_width", "800"}}}},
       "update_layout: canvas_width must be a number > 0"},
      // A good key does not carry a bad one: nothing is written.
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"name", "ok"}, {"canvas_height", true}}}},
       "update_layout: canvas_height must be a number > 0"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"infiniteCanvasMode", "true"}}}},
       "update_layout: infinite_canvas_mode must be a boolean"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"name", "ok"}, {"metadata", Json::array()}}}},
       "update_layout: \"metadata\" must be an object"},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"metadata", {{"designTarget", "nowhere"}}}}}},
       "Unknown design target_id \"nowhere\""},
      {"kx7_update_layout", {{"device_id", "7"}, {"patch", {{"name", "x"}}}, {"expected_version", 1}},
       "layout_conflict: layout changed since this mutation started"},
      {"kx7_update_page", {{"device_id", "7"}, {"patch", {{"name", "x"}}}}, "Missing or invalid required parameter: page_id"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", Json::array({1})}},
       "update_page: \"patch\" must be a non-empty object"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "nope"}, {"patch", {{"name", 5}}}},
       "Unknown page \"nope\" on device 7"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", ""}}}},
       "update_page: \"name\" must be a non-empty string (got: string)"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "ok"}, {"canvas_width", -1}}}},
       "update_page: canvas_width must be a number > 0"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"metadata", Json::object()}}}},
       "update_page: no recognized keys in patch (want: name, canvas_width, canvas_height)"},
      {"kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "x"}}}, {"expected_version", "x"}},
       "expected_version must be a number (lastModifiedEpochMs)"},
      {"kx7_delete_page", {{"device_id", "7"}, {"page_id", "nope"}}, "Unknown page \"nope\" on device 7"},
      {"kx7_delete_page", {{"device_id", "7"}, {"page_id", ""}}, "Missing or invalid required parameter: page_id"},
      {"kx7_delete_page", {{"device_id", "7"}, {"page_id", 1}}, "Missing or invalid required parameter: page_id"},
      {"kx7_delete_page", {{"device_id", "seven"}, {"page_id", "p1"}}, "device_id must be numeric (got: seven)"},
      {"kx7_delete_page", {{"device_id", "7"}, {"page_id", "p1"}, {"expected_version", 999}},
       "layout_conflict: layout changed since this mutation started"},
      {"kx7_delete_page", {{"device_id", "404"}, {"page_id", "p1"}}, "Unknown device: 404"},
  };
  for (const Case& c : cases) {
    const Kx7Call r = call(QString::fromLatin1(c.tool), c.args);
    ASSERT_TRUE(r.isError) << c.tool << " " << c.args.dump() << ": " << r.text.toStdString();
    const std::string message = r.value.is_object() ? r.value.value("error", std::string()) : r.text.toStdString();
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.tool << " " << c.args.dump() << ": " << message;
    EXPECT_EQ(storedLayout(), stored) << c.tool << " " << c.args.dump();
  }
}

TEST_F(LayoutPageTools, UpdatePageSyncRules) {
  struct Case {
    const char* name;
    bool twoPageLayout;
    Json patch;
    Json sync;  // null: not given
    bool expectSynced;
  };
  const Case cases[] = {
      {"two pages, not asked", true, {{"canvas_width", 1000}, {"canvas_height", 700}}, nullptr, false},
      {"two pages, asked", true, {{"canvas_width", 1000}, {"canvas_height", 700}}, true, true},
      {"one page, default", false, {{"canvas_width", 1000}}, nullptr, true},
      {"one page, refused", false, {{"canvas_width", 1000}}, false, false},
      {"one page, text switch is no switch", false, {{"canvas_width", 1000}}, "false", true},
  };
  for (const Case& c : cases) {
    putLayout(7, c.twoPageLayout ? twoPages() : kx7TestLayout());
    Json args = {{"device_id", "7"}, {"page_id", "p1"}, {"patch", c.patch}};
    if (!c.sync.is_null()) args["sync_layout_canvas"] = c.sync;
    const Kx7Call r = call("kx7_update_page", args);
    ASSERT_FALSE(r.isError) << c.name << ": " << r.text.toStdString();
    EXPECT_EQ(keysOf(r.value),
              (std::vector<std::string>{"device_id", "updated", "page", "layoutCanvasSynced", "lastModifiedEpochMs"}))
        << c.name;
    EXPECT_EQ(r.value["layoutCanvasSynced"], c.expectSynced) << c.name;
    const Json after = storedLayout();
    EXPECT_EQ(after["pages"][0]["canvasWidth"], 1000) << c.name;
    EXPECT_EQ(r.value["page"], after["pages"][0]) << c.name;
    EXPECT_EQ(after["canvasWidth"], c.expectSynced ? 1000 : 1920) << c.name;
    if (c.twoPageLayout) {
      EXPECT_EQ(after["pages"][1]["canvasWidth"], 1920) << c.name;
    }
  }
}

TEST_F(LayoutPageTools, UpdatePageNameOnly) {
  putLayout(7, kx7TestLayout(Json::array({Json{{"id", "t1"}, {"type", "text"}, {"x", 0}, {"y", 0}, {"width", 10},
                                               {"height", 10}, {"text", "Hi"}}})));
  const Kx7Call r = call("kx7_update_page",
                         {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "Lobby"}, {"canvas_width", nullptr}}}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value), (std::vector<std::string>{"device_id", "updated", "page", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["updated"], Json::array({"name"}));
  EXPECT_EQ(r.value["page"]["name"], "Lobby");
  EXPECT_EQ(r.value["page"]["components"][0]["id"], "t1");
  EXPECT_EQ(storedLayout()["pages"][0]["name"], "Lobby");
}

TEST_F(LayoutPageTools, DeletePageReportsWhatIsLeftUnreferenced) {
  Json layout = kx7TestLayout(Json::array({Json{{"id", "b1"}, {"type", "button"}, {"x", 0}, {"y", 0}, {"width", 10},
                                               {"height", 10}, {"text", "Go"}, {"commandId", "only-p1"}}}));
  layout["pages"].push_back(page("p2", Json::array({Json{{"id", "b2"}, {"type", "button"}, {"x", 0}, {"y", 0},
                                                         {"width", 10}, {"height", 10}, {"text", "Go"},
                                                         {"commandId", "shared"}, {"variableId", "v-used"}}})));
  auto command = [](const char* id) {
    return Json{{"id", id}, {"name", id}, {"type", "custom"}, {"protocol", "http"}, {"target", "127.0.0.1"}};
  };
  layout["commands"] = Json::array({command("shared"), command("only-p1"), command("by-macro"), command("Unused")});
  layout["macros"] = Json::array({Json{{"id", "m-never"}, {"name", "Never"}, {"steps", Json::array()}},
                                  Json{{"id", "m-self"},
                                       {"name", "Self"},
                                       {"steps", Json::array({Json{{"stepType", "command"}, {"commandId", "by-macro"}},
                                                              Json{{"stepType", "macro"}, {"macroId", "m-self"}}})}}});
  layout["variables"] = Json::array({Json{{"id", "v-used"}, {"name", "U"}, {"type", "string"}, {"value", ""}},
                                     Json{{"id", "v-free"}, {"name", "F"}, {"type", "string"}, {"value", ""}}});
  putLayout(7, layout);

  const Kx7Call r = call("kx7_delete_page", {{"device_id", "7"}, {"page_id", "p1"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  EXPECT_EQ(keysOf(r.value), (std::vector<std::string>{"device_id", "deletedPage", "dangling", "lastModifiedEpochMs"}));
  EXPECT_EQ(r.value["deletedPage"], Json({{"id", "p1"}, {"name", "Main"}}));
  EXPECT_EQ(r.value["dangling"], Json::parse(R"({"commands":["Unused","only-p1"],"macros":["m-never"],"variables":["v-free"]})"));
  const Json after = storedLayout();
  ASSERT_EQ(after["pages"].size(), 1u);
  EXPECT_EQ(after["pages"][0]["id"], "p2");
  // Nothing but the page goes.
  EXPECT_EQ(after["commands"].size(), 4u);
  EXPECT_EQ(after["macros"].size(), 2u);
  EXPECT_EQ(after["variables"].size(), 2u);
}

TEST_F(LayoutPageTools, DeleteTheOnlyPage) {
  putLayout(7, kx7TestLayout());
  const Kx7Call r = call("kx7_delete_page", {{"device_id", "7"}, {"page_id", "p1"}});
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  // What was written; reading it back gives the reader's default page.
  const Json written = Json::parse(store->stored(7).toStdString());
  EXPECT_EQ(written["pages"], Json::array());
  EXPECT_EQ(r.value["lastModifiedEpochMs"], written["lastModifiedEpochMs"]);
}

}  // namespace layout_page_tools_test
}  // namespace layout_page_tools_test
}  // namespace brelo::test
