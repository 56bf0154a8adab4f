#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "feature/mcp/domains/kx7/support/forwarding_kx7_bridge.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_meta_tools.h"

namespace brelo::test {
namespace layout_review_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_review_tools_test {

// kx7_review_layout is not in tools/list: a client reaches it through the
// meta tools, and so do these tests.
class Kx7ReviewTools : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    registerMcpMetaTools(*server, {});
  }
};

Json button(const char* id, double x, double y, double w = 120, double h = 60) {
  return Json{{"id", id}, {"type", "button"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"text", "Go"}};
}

Json label(const char* id, double x, double y, double w = 200, double h = 60) {
  return Json{{"id", id}, {"type", "text"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"text", "Hi"}};
}

Json args(std::initializer_list<std::pair<const char*, Json>> extra = {}) {
  Json a{{"device_id", "7"}};
  for (const auto& [k, v] : extra) a[k] = v;
  return a;
}

bool hasRule(const Json& answer, const char* rule) {
  for (const Json& o : answer["observations"])
    if (o["rule"] == rule) return true;
  return false;
}

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The answer of ReviewAnswerOnTheWireIsPinned below.
const std::string kPinnedReview =
    R"J({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"{\"device_id\":\"7\",\"target\":)J"
    R"J({\"id\":\"pc_1080\",\"label\":\"PC 1080p\",\"dimensions\":\"1920×1080\",\"source\":\"parameter\"},\")J"
    R"J(observationCount\":3,\"summary\":{\"bySeverity\":{\"suggestion\":2,\"concern\":1},\"byRule\":{\"comp)J"
    R"J(onentOverlap\":1,\"interactiveCollision\":1,\"subMinSizeComponent\":1},\"overlapCount\":2,\"interact)J"
    R"J(iveCollisionCount\":1,\"passiveOverlapCount\":1,\"brokenControlCount\":0,\"textMayClipCount\":0,\"in)J"
    R"J(tegrityIssueCount\":0,\"concernCount\":1,\"hasOverlaps\":true,\"hasInteractiveCollisions\":true,\"ha)J"
    R"J(sPassiveOverlaps\":true,\"hasBrokenControls\":false,\"hasTextMayClip\":false,\"hasIntegrityIssues\":)J"
    R"J(false,\"checkFirst\":\"hasInteractiveCollisions / rule=interactiveCollision (tappable hit-area colli)J"
    R"J(sions). Ignore byRule.componentOverlap unless you care about decorative stacking.\",\"commandIdSourc)J"
    R"J(e\":\"layout_only\",\"deviceLibraryCommandCount\":0},\"observations\":[{\"rule\":\"componentOverlap\)J"
    R"J(",\"severity\":\"suggestion\",\"message\":\"Components \\\"i\\\"1\\\" (text) and \\\"i2\\\" (text) o)J"
    R"J(verlap by ~150×10px. Edge-touching (no area overlap) is OK. image/rtsp/placeholder overlaps are igno)J"
    R"J(red (backgrounds). Passive componentOverlap is suggestion-only — gate on rule=interactiveCollision /)J"
    R"J( hasInteractiveCollisions.\",\"pageId\":\"p1\",\"componentId\":\"i\\\"1\",\"fix\":{\"otherComponentI)J"
    R"J(d\":\"i2\",\"overlapPx\":{\"width\":150.0,\"height\":10.0,\"area\":1500.0},\"suggestion\":\"Separate)J"
    R"J( the bounds, or leave as-is if stacking is intentional.\",\"patchExample\":{\"component_id\":\"i2\",)J"
    R"J(\"patch\":{\"x\":300.0}}}},{\"rule\":\"interactiveCollision\",\"severity\":\"concern\",\"message\":\)J"
    R"J("Components \\\"bé\\\" (button) and \\\"b2\\\" (button) overlap by ~110×50px. Interactive controls s)J"
    R"J(hould not share the same hit area. Edge-touching (no area overlap) is OK. image/rtsp/placeholder ove)J"
    R"J(rlaps are ignored (backgrounds).\",\"pageId\":\"p1\",\"componentId\":\"bé\",\"fix\":{\"otherComponen)J"
    R"J(tId\":\"b2\",\"overlapPx\":{\"width\":110.0,\"height\":50.0,\"area\":5500.0},\"suggestion\":\"Move \)J"
    R"J(\\"b2\\\" to x>=1120 or y>=560 (or shrink/reflow the grid).\",\"patchExample\":{\"component_id\":\"b)J"
    R"J(2\",\"patch\":{\"x\":1120.0}}}},{\"rule\":\"subMinSizeComponent\",\"severity\":\"suggestion\",\"mess)J"
    R"J(age\":\"Interactive component is 20px (min dimension), below recommended 44px for PC 1080p. May be h)J"
    R"J(ard to tap on small screens.\",\"pageId\":\"p1\",\"componentId\":\"tiny\",\"fix\":{\"suggestion\":\")J"
    R"J(Increase width/height to at least 44px\"}}]}"}],"structuredContent":{"invoked_tool":"kx7_review_layo)J"
    R"J(ut","domain":"kx7","readOnlyHint":true,"destructiveHint":false,"hot":false,"tier":"extended","result)J"
    R"J(":{"device_id":"7","target":{"id":"pc_1080","label":"PC 1080p","dimensions":"1920×1080","source":"pa)J"
    R"J(rameter"},"observationCount":3,"summary":{"bySeverity":{"suggestion":2,"concern":1},"byRule":{"compo)J"
    R"J(nentOverlap":1,"interactiveCollision":1,"subMinSizeComponent":1},"overlapCount":2,"interactiveCollis)J"
    R"J(ionCount":1,"passiveOverlapCount":1,"brokenControlCount":0,"textMayClipCount":0,"integrityIssueCount)J"
    R"J(":0,"concernCount":1,"hasOverlaps":true,"hasInteractiveCollisions":true,"hasPassiveOverlaps":true,"h)J"
    R"J(asBrokenControls":false,"hasTextMayClip":false,"hasIntegrityIssues":false,"checkFirst":"hasInteracti)J"
    R"J(veCollisions / rule=interactiveCollision (tappable hit-area collisions). Ignore byRule.componentOver)J"
    R"J(lap unless you care about decorative stacking.","commandIdSource":"layout_only","deviceLibraryComman)J"
    R"J(dCount":0},"observations":[{"rule":"componentOverlap","severity":"suggestion","message":"Components )J"
    R"J(\"i\"1\" (text) and \"i2\" (text) overlap by ~150×10px. Edge-touching (no area overlap) is OK. image)J"
    R"J(/rtsp/placeholder overlaps are ignored (backgrounds). Passive componentOverlap is suggestion-only — )J"
    R"J(gate on rule=interactiveCollision / hasInteractiveCollisions.","pageId":"p1","componentId":"i\"1","f)J"
    R"J(ix":{"otherComponentId":"i2","overlapPx":{"width":150.0,"height":10.0,"area":1500.0},"suggestion":"S)J"
    R"J(eparate the bounds, or leave as-is if stacking is intentional.","patchExample":{"component_id":"i2",)J"
    R"J("patch":{"x":300.0}}}},{"rule":"interactiveCollision","severity":"concern","message":"Components \"b)J"
    R"J(é\" (button) and \"b2\" (button) overlap by ~110×50px. Interactive controls should not share the sam)J"
    R"J(e hit area. Edge-touching (no area overlap) is OK. image/rtsp/placeholder overlaps are ignored (back)J"
    R"J(grounds).","pageId":"p1","componentId":"bé","fix":{"otherComponentId":"b2","overlapPx":{"width":110.)J"
    R"J(0,"height":50.0,"area":5500.0},"suggestion":"Move \"b2\" to x>=1120 or y>=560 (or shrink/reflow the )J"
    R"J(grid).","patchExample":{"component_id":"b2","patch":{"x":1120.0}}}},{"rule":"subMinSizeComponent","s)J"
    R"J(everity":"suggestion","message":"Interactive component is 20px (min dimension), below recommended 44)J"
    R"J(px for PC 1080p. May be hard to tap on small screens.","pageId":"p1","componentId":"tiny","fix":{"su)J"
    R"J(ggestion":"Increase width/height to at least 44px"}}]}}}})J";

// Every tool of the review, design and preset families as the server lists it.
TEST_F(Kx7ReviewTools, ToolShapes) {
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
  const std::vector<Shape> shapes{
      {"kx7_review_layout", "kx7_review_layout", true, false, false, {"device_id"},
       {"device_id", "page_id", "target_id", "include_overview"}, "Post-edit layout validator."},
      {"kx7_verify_layout", "Verify layout", true, false, true, {"device_id"},
       {"device_id", "page_id", "target_id", "include_overview", "codes"}, "Done-check after edits: review counts"},
      {"kx7_list_design_targets", "kx7_list_design_targets", true, false, true, {}, {"target_class"},
       "Lists available design targets"},
      {"kx7_scale_layout", "Scale layout", false, false, true, {"device_id"},
       {"device_id", "target_id", "target_width", "target_height", "scale", "scale_x", "scale_y", "mode", "origin",
        "page_id", "scale_fonts", "min_font_size", "update_metadata_target", "dry_run", "force", "expected_version"},
       "Scales layout geometry to a design target"},
      {"kx7_screenshot", "kx7_screenshot", true, false, false, {"device_id"}, {"device_id", "page_id"},
       "SPIKE (not capturing yet)"},
      {"kx7_list_component_presets", "kx7_list_component_presets", false, false, true, {}, {"kind"},
       "Lists geometry-first widget-group"},
      {"kx7_insert_component_preset", "kx7_insert_component_preset", false, true, true,
       {"device_id", "page_id", "preset_id"},
       {"device_id", "page_id", "preset_id", "origin_x", "origin_y", "shared_command_id", "rows", "columns", "options",
        "dry_run", "force", "expected_version"},
       "Drops a widget-group / scene preset"},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const Json listed = toolListing(QString::fromLatin1(s.name));
    ASSERT_TRUE(listed.is_object());
    EXPECT_EQ(listed["title"], s.title);
    EXPECT_EQ(listed["annotations"]["readOnlyHint"], s.readOnly);
    EXPECT_EQ(listed["annotations"]["destructiveHint"], s.destructive);
    EXPECT_EQ(listed["annotations"]["hot"], s.hot);
    EXPECT_EQ(listed["annotations"]["domain"], "kx7");
    const Json& schema = listed["inputSchema"];
    EXPECT_EQ(schema.value("required", Json::array()).get<std::vector<std::string>>(), s.required);
    EXPECT_EQ(keysOf(schema["properties"]), s.properties);
    EXPECT_EQ(listed["description"].get<std::string>().rfind(s.descriptionStart, 0), 0u);
  }
  // Search blurbs, tags and the experimental flag, as the tool search reads them.
  struct Search {
    const char* name;
    const char* blurb;  // nullptr: none
    bool experimental;
    QStringList tags;
  };
  const std::vector<Search> searches{
      {"kx7_review_layout", nullptr, false, {}},
      {"kx7_verify_layout", "Done-check after edits: gates, counts, observations.", false, {}},
      {"kx7_list_design_targets", nullptr, false, {}},
      {"kx7_scale_layout", "Scale geometry to a design target (fit/fill/stretch).", false, {}},
      {"kx7_screenshot", "EXPERIMENTAL spike — not capturing; prefer verify_layout.", true,
       {"screenshot", "png", "visual", "capture"}},
      {"kx7_list_component_presets", nullptr, false, {}},
      {"kx7_insert_component_preset", nullptr, false, {}},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.name);
    const McpTool* tool = server->findTool(QString::fromLatin1(s.name));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->searchBlurb.has_value(), s.blurb != nullptr);
    if (s.blurb) {
      EXPECT_EQ(tool->searchBlurb->toStdString(), s.blurb);
    }
    EXPECT_EQ(tool->experimental, s.experimental);
    EXPECT_EQ(tool->searchTags, s.tags);
  }
  EXPECT_EQ(toolListing("kx7_screenshot")["annotations"]["experimental"], true);
  // Shared definitions resolve.
  const Json review = toolListing("kx7_review_layout")["inputSchema"];
  EXPECT_EQ(review["properties"]["page_id"]["description"], "Optional: review this page only.");
  EXPECT_TRUE(review["$defs"].contains("targetId"));
  EXPECT_TRUE(toolListing("kx7_scale_layout")["inputSchema"]["$defs"].contains("expectedVersion"));
}

TEST_F(Kx7ReviewTools, TargetSourceFollowsParameterMetadataOrCanvas) {
  putLayout(7, kx7TestLayout(Json::array({button("b1", 100, 100)})));
  const Kx7Call inferred = callThroughMetaTools("kx7_review_layout", args());
  ASSERT_FALSE(inferred.isError) << inferred.text.toStdString();
  EXPECT_EQ(inferred.value["target"],
            (Json{{"id", "pc_1080"}, {"label", "PC 1080p"}, {"dimensions", "1920×1080"}, {"source", "inferred"}}));
  EXPECT_TRUE(hasRule(inferred.value, "targetMismatch"));

  const Kx7Call given = callThroughMetaTools("kx7_review_layout", args({{"target_id", "pc_1080"}}));
  EXPECT_EQ(given.value["target"]["source"], "parameter");
  EXPECT_FALSE(hasRule(given.value, "targetMismatch"));

  struct MetaCase {
    Json designTarget;
    const char* id;
    const char* source;
  };
  const std::vector<MetaCase> cases{
      {"ipad_air", "ipad_air", "metadata"},
      {Json{{"id", "ipad_air"}, {"label", "x"}}, "ipad_air", "metadata"},
      {"no_such_screen", "pc_1080", "inferred"},
  };
  for (const MetaCase& c : cases) {
    SCOPED_TRACE(c.designTarget.dump());
    Json layout = kx7TestLayout(Json::array({button("b1", 100, 100)}));
    layout["metadata"] = Json{{"designTarget", c.designTarget}};
    putLayout(7, layout);
    const Kx7Call r = callThroughMetaTools("kx7_review_layout", args());
    EXPECT_EQ(r.value["target"]["id"], c.id);
    EXPECT_EQ(r.value["target"]["source"], c.source);
  }
}

TEST_F(Kx7ReviewTools, PassiveOverlapIsCountedButDoesNotFailVerify) {
  putLayout(7, kx7TestLayout(Json::array({label("i1", 100, 100), button("b1", 150, 120)})));
  const Kx7Call r = callThroughMetaTools("kx7_review_layout", args({{"target_id", "pc_1080"}}));
  ASSERT_FALSE(r.isError) << r.text.toStdString();
  const Json& s = r.value["summary"];
  EXPECT_GT(s["passiveOverlapCount"].get<int>(), 0);
  EXPECT_EQ(s["overlapCount"], s["passiveOverlapCount"]);
  EXPECT_EQ(s["hasOverlaps"], false);
  EXPECT_EQ(s["hasInteractiveCollisions"], false);
  EXPECT_EQ(s["hasPassiveOverlaps"], true);
  EXPECT_EQ(s["commandIdSource"], "layout_only");
  EXPECT_EQ(s["deviceLibraryCommandCount"], 0);

  const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  EXPECT_EQ(v.value["ok"], true) << v.text.toStdString();
  EXPECT_EQ(v.value["next"], "Layout looks coherent.");
  EXPECT_FALSE(v.value.contains("blunders"));
}

TEST_F(Kx7ReviewTools, InteractiveCollisionIsAConcernThatFailsVerify) {
  putLayout(7, kx7TestLayout(Json::array({button("b1", 100, 100), button("b2", 130, 110)})));
  const Kx7Call r = callThroughMetaTools("kx7_review_layout", args({{"target_id", "pc_1080"}}));
  const Json& s = r.value["summary"];
  EXPECT_GT(s["interactiveCollisionCount"].get<int>(), 0);
  EXPECT_EQ(s["hasOverlaps"], true);
  EXPECT_GE(s["concernCount"].get<int>(), s["interactiveCollisionCount"].get<int>());
  const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  EXPECT_EQ(v.value["ok"], false);
  EXPECT_EQ(v.value["next"].get<std::string>().rfind("Concerns remain", 0), 0u);
}

TEST_F(Kx7ReviewTools, OrphanGroupMembershipAloneFailsVerify) {
  Json orphan = button("b1", 100, 100);
  orphan["groupIndexValues"] = Json{{"index", 0}};
  putLayout(7, kx7TestLayout(Json::array({orphan})));
  const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  ASSERT_FALSE(v.isError) << v.text.toStdString();
  EXPECT_EQ(v.value["summary"]["byRule"].value("orphanGroupMembership", 0), 1);
  EXPECT_EQ(v.value["summary"]["concernCount"], 0);
  EXPECT_EQ(v.value["summary"]["hasIntegrityIssues"], true);
  EXPECT_EQ(v.value["ok"], false);
  EXPECT_EQ(v.value["next"].get<std::string>().rfind("Concerns remain", 0), 0u);
}

// A button fed a {{selectedValue}} payload: a blocking lint finding, no
// analyzer finding.
Json blunderLayout() {
  Json layout = kx7TestLayout(Json::array({
      [] {
        Json b = button("bt", 100, 100);
        b["commandId"] = "cmd1";
        return b;
      }(),
  }));
  layout["commands"] = Json::array({Json{{"id", "cmd1"},
                                         {"name", "Route"},
                                         {"type", "custom"},
                                         {"protocol", "tcp"},
                                         {"target", "127.0.0.1"},
                                         {"port", 23},
                                         {"payloadString", "SET {{selectedValue}}"}}});
  return layout;
}

TEST_F(Kx7ReviewTools, BlockingBlunderAloneFailsVerifyAndCodesExpand) {
  putLayout(7, blunderLayout());
  const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  ASSERT_FALSE(v.isError) << v.text.toStdString();
  EXPECT_EQ(v.value["summary"]["concernCount"], 0) << v.text.toStdString();
  EXPECT_EQ(v.value["summary"]["integrityIssueCount"], 0);
  EXPECT_EQ(v.value["summary"]["hasBindingBlunders"], true);
  EXPECT_EQ(v.value["ok"], false);
  EXPECT_TRUE(v.value["blunders"].contains("blocking"));
  EXPECT_TRUE(v.value.contains("before_done"));
  EXPECT_EQ(v.value["next"].get<std::string>().rfind("Binding blunders remain", 0), 0u);
  EXPECT_FALSE(v.value.contains("blundersExpanded"));
  const std::vector<std::string> tail{"observations", "blunders", "before_done", "next"};
  const std::vector<std::string> keys = keysOf(v.value);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()), tail);

  const Kx7Call expanded = callThroughMetaTools(
      "kx7_verify_layout",
      args({{"codes", Json::array({"selected_value_on_button", " selected_value_on_button ", "", 5})}}));
  ASSERT_TRUE(expanded.value["blundersExpanded"].is_array()) << expanded.text.toStdString();
  ASSERT_EQ(expanded.value["blundersExpanded"].size(), 1u);
  EXPECT_EQ(expanded.value["blundersExpanded"][0]["code"], "selected_value_on_button");
  EXPECT_EQ(expanded.value["blundersExpanded"][0]["ids"], Json::array({"bt"}));

  const Kx7Call other = callThroughMetaTools("kx7_verify_layout", args({{"codes", Json::array({"tcp_missing_port"})}}));
  EXPECT_EQ(other.value["blundersExpanded"], Json::array());
  for (const Json& codes : {Json::array(), Json("selected_value_on_button")}) {
    const Kx7Call none = callThroughMetaTools("kx7_verify_layout", args({{"codes", codes}}));
    EXPECT_FALSE(none.value.contains("blundersExpanded")) << codes.dump();
  }
}

TEST_F(Kx7ReviewTools, UnknownPageIsNoErrorAndCountsCoverEveryPage) {
  Json layout = kx7TestLayout(Json::array({label("i1", 100, 100), label("i2", 500, 100)}));
  layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Empty"}, {"components", Json::array()}});
  putLayout(7, layout);
  const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"page_id", "nope"}, {"target_id", "pc_1080"}}));
  ASSERT_FALSE(v.isError) << v.text.toStdString();
  EXPECT_EQ(v.value["page_id"], "nope");
  EXPECT_EQ(v.value["counts"], (Json{{"pages", 2},
                                     {"components", 2},
                                     {"emptyPages", 1},
                                     {"commands", 0},
                                     {"variables", 0},
                                     {"groups", 0},
                                     {"macros", 0}}));
  EXPECT_EQ(v.value["hasLayout"], true);
  EXPECT_EQ(v.value["bootstrap"], false);
  for (const Json& o : v.value["observations"]) EXPECT_FALSE(o.contains("componentId")) << o.dump();
  const Kx7Call whole = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  EXPECT_FALSE(whole.value.contains("page_id"));
  EXPECT_EQ(whole.value["counts"], v.value["counts"]);
}

TEST_F(Kx7ReviewTools, RecordWithoutLayoutText) {
  // Device 7 stores no layout text: the bridge answers the one-page empty document.
  const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  ASSERT_FALSE(v.isError) << v.text.toStdString();
  EXPECT_EQ(v.value["hasLayout"], false);
  EXPECT_EQ(v.value["counts"]["pages"], 1);
  EXPECT_EQ(v.value["bootstrap"], false);
  EXPECT_EQ(v.value["ok"], true);

  const Kx7Call r = callThroughMetaTools("kx7_review_layout", args({{"target_id", "pc_1080"}}));
  EXPECT_EQ(keysOf(r.value), (std::vector<std::string>{"device_id", "target", "observationCount", "summary",
                                                       "observations"}));
}

TEST_F(Kx7ReviewTools, TalliesKeepFirstSeenOrder) {
  putLayout(7, kx7TestLayout(Json::array({label("i1", 100, 100), label("i2", 150, 150), button("b1", 1000, 500),
                                          button("b2", 1010, 510)})));
  const Kx7Call r = callThroughMetaTools("kx7_review_layout", args());
  std::vector<std::string> expectedRules;
  std::vector<std::string> expectedSeverities;
  for (const Json& o : r.value["observations"]) {
    const std::string rule = o["rule"], severity = o["severity"];
    if (std::find(expectedRules.begin(), expectedRules.end(), rule) == expectedRules.end())
      expectedRules.push_back(rule);
    if (std::find(expectedSeverities.begin(), expectedSeverities.end(), severity) == expectedSeverities.end())
      expectedSeverities.push_back(severity);
  }
  EXPECT_GT(expectedRules.size(), 1u);
  EXPECT_EQ(keysOf(r.value["summary"]["byRule"]), expectedRules);
  EXPECT_EQ(keysOf(r.value["summary"]["bySeverity"]), expectedSeverities);
  EXPECT_EQ(r.value["observationCount"], r.value["observations"].size());
}

// The whole answer on the wire, byte for byte, for a small layout whose
// observations carry ids to escape, a fix map and none: the encoder writes
// the review straight from the analyzer's findings. An in-process caller
// gets the same structured content.
TEST_F(Kx7ReviewTools, ReviewAnswerOnTheWireIsPinned) {
  putLayout(7, kx7TestLayout(Json::array({label("i\"1", 100, 100), label("i2", 150, 150),
                                          button("b\xC3\xA9", 1000, 500), button("b2", 1010, 510),
                                          button("tiny", 1500, 900, 20, 20)})));
  const Json request = {{"jsonrpc", "2.0"},
                        {"id", 3},
                        {"method", "tools/call"},
                        {"params",
                         {{"name", "mcp_invoke_readonly_tool"},
                          {"arguments", {{"name", "kx7_review_layout"}, {"arguments", args({{"target_id", "pc_1080"}})}}}}}};
  const std::vector<std::string> wire = run(server->handleEncoded({request}));
  ASSERT_EQ(wire.size(), 1u);
  EXPECT_EQ(wire[0], kPinnedReview);
  const McpToolResult direct = run(server->callTool(QStringLiteral("kx7_review_layout"), args({{"target_id", "pc_1080"}})));
  ASSERT_TRUE(direct.structuredContent);
  EXPECT_EQ(*direct.structuredContent, Json::parse(wire[0])["result"]["structuredContent"]["result"]);
}

TEST_F(Kx7ReviewTools, OverviewOnlyWhenAskedWithTheBooleanTrue) {
  putLayout(7, kx7TestLayout(Json::array({button("b1", 100, 100)})));
  for (const char* tool : {"kx7_review_layout", "kx7_verify_layout"}) {
    SCOPED_TRACE(tool);
    EXPECT_FALSE(callThroughMetaTools(tool, args({{"include_overview", "true"}})).value.contains("overview"));
    const Kx7Call with = callThroughMetaTools(tool, args({{"include_overview", true}}));
    ASSERT_TRUE(with.value.contains("overview"));
    EXPECT_EQ(with.value["overview"]["pages"][0]["pageId"], "p1");
  }
}

TEST_F(Kx7ReviewTools, BadArgumentsAndUnknownTargets) {
  putLayout(7, kx7TestLayout(Json::array({button("b1", 100, 100)})));
  const Json before = storedLayout();
  for (const char* tool : {"kx7_review_layout", "kx7_verify_layout"}) {
    SCOPED_TRACE(tool);
    for (const Json& bad : {Json::object(), Json{{"device_id", 7.5}}, Json{{"device_id", ""}}}) {
      const Kx7Call c = callThroughMetaTools(tool, bad);
      EXPECT_TRUE(c.isError) << bad.dump();
      EXPECT_EQ(c.text.toStdString(), "Missing or invalid required parameter: device_id");
    }
    EXPECT_EQ(callThroughMetaTools(tool, Json{{"device_id", "99"}}).text.toStdString(), "Unknown device: 99");
    EXPECT_EQ(callThroughMetaTools(tool, Json{{"device_id", "x7"}}).text.toStdString(), "device_id must be numeric (got: x7)");

    for (const char* target : {"pc_9000", ""}) {
      const Kx7Call c = callThroughMetaTools(tool, args({{"target_id", target}}));
      ASSERT_TRUE(c.isError);
      // The plain message: no code and no details.
      EXPECT_EQ(c.text.toStdString(), std::string("Unknown design target: ") + target);
      EXPECT_TRUE(c.value.is_null()) << c.text.toStdString();
    }
    for (const auto& [key, value, message] : std::vector<std::tuple<const char*, Json, const char*>>{
             {"page_id", 3, "page_id must be a string (got: integer)"},
             {"target_id", Json::array({"pc_1080"}), "target_id must be a string (got: array)"}}) {
      const Kx7Call c = callThroughMetaTools(tool, args({{key, value}}));
      EXPECT_FALSE(c.rpcError) << key;
      EXPECT_EQ(c.value, Json({{"error", message}, {"code", "bad_args"}})) << key;
    }
    // A hostile page id is only compared, never interpreted.
    const Kx7Call huge = callThroughMetaTools(tool, args({{"page_id", std::string(100000, 'p') + "'; DROP"}}));
    EXPECT_FALSE(huge.isError);
  }
  EXPECT_EQ(storedLayout(), before);
}

}  // namespace layout_review_tools_test
}  // namespace layout_review_tools_test
}  // namespace brelo::test

namespace brelo::test {
namespace layout_review_tools_test {

namespace layout_review_tools_test {

// The bridge keeps the decoded layout between reviews: every change of the
// stored text, by a tool or from elsewhere, must show in the next review.
TEST_F(Kx7ReviewTools, ReviewsFollowEveryStoredChange) {
  putLayout(7, kx7TestLayout(Json::array({button("b1", 100, 100)})));
  EXPECT_EQ(callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}})).value["counts"]["components"], 1);
  putLayout(7, kx7TestLayout(Json::array({button("b1", 100, 100), button("b2", 130, 110)})));
  const Kx7Call two = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
  EXPECT_EQ(two.value["counts"]["components"], 2);
  EXPECT_GT(two.value["summary"]["interactiveCollisionCount"].get<int>(), 0);
  const auto overlapWidth = [](const Kx7Call& c) { return c.value["observations"][0]["fix"]["overlapPx"]["width"]; };
  ASSERT_EQ(two.value["observations"][0]["rule"], "interactiveCollision");
  EXPECT_EQ(overlapWidth(two), 90.0);
  // A tool's own write stretches the overlap tenfold.
  const Kx7Call scaled = callThroughMetaTools("kx7_scale_layout", Json{{"device_id", "7"}, {"scale_x", 10}, {"scale_y", 1}});
  ASSERT_FALSE(scaled.isError) << scaled.text.toStdString();
  const Kx7Call after = callThroughMetaTools("kx7_review_layout", args({{"target_id", "pc_1080"}}));
  ASSERT_EQ(after.value["observations"][0]["rule"], "interactiveCollision");
  EXPECT_EQ(overlapWidth(after), 900.0);
}

}  // namespace layout_review_tools_test
}  // namespace layout_review_tools_test
}  // namespace brelo::test

namespace brelo::test {
namespace layout_review_tools_test {

namespace layout_review_tools_test {

// The app bridge with a device command library the test chooses: the
// panels of the fixture have none.
class LibraryBridge final : public ForwardingKx7Bridge {
 public:
  explicit LibraryBridge(Kx7McpBridge& inner) : ForwardingKx7Bridge(inner) {}
  QStringList libraryIds;
  bool libraryFails = false;

  QCoro::Task<QStringList> deviceLibraryCommandIds(QString) override {
    if (libraryFails) throw std::runtime_error("library unavailable");
    // A copy: co_return of a member lvalue would move out of it.
    QStringList ids = libraryIds;
    co_return ids;
  }
};

class Kx7ReviewLibrary : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    library = std::make_unique<LibraryBridge>(*bridge);
    server = std::make_unique<McpServer>(QStringLiteral("Test"));
    mcp::_registerLayoutReviewTools(*server, *library);
    // A button wired to a command only the device library holds.
    Json wired = button("b1", 100, 100);
    wired["commandId"] = "tcp_power";
    putLayout(7, kx7TestLayout(Json::array({wired})));
  }
  void TearDown() override {
    server.reset();
    Kx7ToolsTest::TearDown();
  }
  std::unique_ptr<LibraryBridge> library;
};

TEST_F(Kx7ReviewLibrary, DeviceLibraryWidensKnownCommands) {
  struct LibraryCase {
    const char* name;
    QStringList ids;
    bool fails;
    const char* source;
    int count;
    bool missingCommand;
  };
  const std::vector<LibraryCase> cases{
      {"library with the command, one id twice", {"tcp_power", "tcp_power", "rs232_mute"}, false,
       "layout_plus_device_library", 2, false},
      {"empty library", {}, false, "layout_only", 0, true},
      {"library lookup fails", {"tcp_power"}, true, "layout_only", 0, true},
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.name);
    library->libraryIds = c.ids;
    library->libraryFails = c.fails;
    const Kx7Call r = callThroughMetaTools("kx7_review_layout", args({{"target_id", "pc_1080"}}));
    ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
    EXPECT_EQ(r.value["summary"]["commandIdSource"], c.source);
    EXPECT_EQ(r.value["summary"]["deviceLibraryCommandCount"], c.count);
    EXPECT_EQ(hasRule(r.value, "missingCommand"), c.missingCommand) << r.text.toStdString();
    EXPECT_EQ(r.value["summary"]["hasIntegrityIssues"], c.missingCommand);
    const Kx7Call v = callThroughMetaTools("kx7_verify_layout", args({{"target_id", "pc_1080"}}));
    ASSERT_FALSE(v.isError || v.rpcError) << v.text.toStdString();
    EXPECT_EQ(v.value["summary"]["hasIntegrityIssues"], c.missingCommand) << v.text.toStdString();
  }
}

}  // namespace layout_review_tools_test
}  // namespace layout_review_tools_test
}  // namespace brelo::test
