#include <gtest/gtest.h>

#include "data/product_data.h"

#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_meta_tools.h"

namespace brelo::test {
namespace design_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace design_tools_test {

// kx7_screenshot is not in tools/list: reached through the meta tools.
class Kx7DesignTools : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    registerMcpMetaTools(*server, {});
  }
  Kx7Call scale(const Json& extra) {
    Json a{{"device_id", "7"}};
    a.update(extra);
    return callThroughMetaTools("kx7_scale_layout", a);
  }
  // A copy, null when the layout has no such component.
  Json component(const Json& layout, std::size_t index, std::size_t page = 0) {
    const Json* p = &layout;
    for (const char* key : {"pages"}) p = p->contains(key) && (*p)[key].size() > page ? &(*p)[key][page] : nullptr;
    if (!p || !p->contains("components") || (*p)["components"].size() <= index) return nullptr;
    return (*p)["components"][index];
  }
};

Json box(const char* id, const char* type, double x, double y, double w, double h) {
  Json c{{"id", id}, {"type", type}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
  if (std::string(type) == "button" || std::string(type) == "text") c["text"] = "Go";
  return c;
}

std::vector<std::string> targetIds(const Json& answer) {
  std::vector<std::string> ids;
  for (const Json& t : answer["targets"]) ids.push_back(t["id"]);
  return ids;
}

TEST_F(Kx7DesignTools, ListsTargetsByExactClass) {
  const Kx7Call all = callThroughMetaTools("kx7_list_design_targets", Json::object());
  ASSERT_FALSE(all.isError) << all.text.toStdString();
  EXPECT_EQ(all.value["count"], 13);
  EXPECT_EQ(targetIds(all.value).front(), "ipad_9_7");
  EXPECT_EQ(all.value["targets"][0],
            (Json{{"id", "ipad_9_7"},
                  {"label", "iPad 9.7\""},
                  {"targetClass", "tablet"},
                  {"orientation", "landscape"},
                  {"width", 1024.0},
                  {"height", 768.0},
                  {"dimensions", "1024×768"},
                  {"safeInsets", 24.0},
                  {"minTouchTarget", 44.0}}));
  const Kx7Call phones = callThroughMetaTools("kx7_list_design_targets", Json{{"target_class", "phone"}});
  EXPECT_EQ(targetIds(phones.value),
            (std::vector<std::string>{"phone_portrait", "phone_portrait_small", "phone_landscape"}));
  EXPECT_EQ(phones.value["count"], 3);
  EXPECT_EQ(callThroughMetaTools("kx7_list_design_targets", Json{{"target_class", "PC"}}).value["count"], 0);
  const Kx7Call wrongKind = callThroughMetaTools("kx7_list_design_targets", Json{{"target_class", 1}});
  EXPECT_FALSE(wrongKind.rpcError);
  EXPECT_EQ(wrongKind.value, Json({{"error", "target_class must be a string (got: integer)"}, {"code", "bad_args"}}));
}

TEST_F(Kx7DesignTools, TargetModesSetFactorsCanvasesAndMetadata) {
  Json layout = kx7TestLayout(Json::array({box("b1", "button", 100, 100, 200, 100)}));
  layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Two"}, {"components", Json::array()}});
  putLayout(7, layout);
  struct ModeCase {
    const char* mode;
    double sx;
    double sy;
  };
  const double rx = 1024.0 / 1920.0;
  const double ry = 768.0 / 1080.0;
  for (const ModeCase& m : {ModeCase{"fit", rx, rx}, ModeCase{"FILL", ry, ry}, ModeCase{" stretch ", rx, ry}}) {
    SCOPED_TRACE(m.mode);
    const Kx7Call c = scale({{"target_id", "ipad_9_7"}, {"mode", m.mode}, {"dry_run", true}});
    ASSERT_FALSE(c.isError) << c.text.toStdString();
    EXPECT_DOUBLE_EQ(c.value["scale"]["x"].get<double>(), m.sx);
    EXPECT_DOUBLE_EQ(c.value["scale"]["y"].get<double>(), m.sy);
    EXPECT_EQ(c.value["scale"]["source"], "target_" + QString::fromLatin1(m.mode).trimmed().toLower().toStdString());
    EXPECT_EQ(c.value["canvas"]["after"], (Json{{"width", 1024.0}, {"height", 768.0}}));
  }

  const Kx7Call saved = scale({{"target_id", "ipad_9_7"}});
  ASSERT_FALSE(saved.isError) << saved.text.toStdString();
  EXPECT_EQ(saved.value["target"], (Json{{"id", "ipad_9_7"}, {"label", "iPad 9.7\""}, {"dimensions", "1024×768"}}));
  EXPECT_EQ(saved.value["summary"]["metadataTargetUpdated"], true);
  EXPECT_EQ(saved.value["summary"]["minTouchTarget"], 44.0);
  Json stored = storedLayout();
  EXPECT_EQ(stored["canvasWidth"], 1024.0);
  for (const Json& page : stored["pages"]) {
    EXPECT_EQ(page["canvasWidth"], 1024.0);
    EXPECT_EQ(page["canvasHeight"], 768.0);
  }
  EXPECT_DOUBLE_EQ(component(stored, 0)["width"].get<double>(), 200 * rx);
  EXPECT_EQ(stored["metadata"]["designTarget"]["id"], "ipad_9_7");
  EXPECT_EQ(stored["metadata"]["designTarget"]["width"], 1024.0);
  EXPECT_EQ(stored["lastModifiedEpochMs"], saved.value["lastModifiedEpochMs"]);

  // Only the boolean false skips the metadata.
  putLayout(7, layout);
  const Kx7Call noMeta = scale({{"target_id", "ipad_9_7"}, {"update_metadata_target", false}});
  EXPECT_EQ(noMeta.value["summary"]["metadataTargetUpdated"], false);
  EXPECT_FALSE(storedLayout().value("metadata", Json::object()).contains("designTarget"));
  // An explicit size equal to the target's is accepted.
  EXPECT_FALSE(scale({{"target_id", "ipad_9_7"}, {"target_width", 1024}, {"target_height", 768}, {"dry_run", true}})
                   .isError);
}

TEST_F(Kx7DesignTools, ContentOriginFontsAndTouchSizes) {
  Json fonty = box("b1", "button", 300, 50, 60, 60);
  fonty["fontSize"] = 12;
  fonty["style"] = Json{{"fontSize", 20}};
  putLayout(7, kx7TestLayout(Json::array({box("t1", "text", 100, 200, 60, 60), fonty})));

  const Kx7Call c = scale({{"scale", 0.5}, {"origin", " Content "}, {"scale_fonts", true}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["scale"]["origin_xy"], Json::array({100.0, 50.0}));
  EXPECT_EQ(c.value["scale"]["source"], "scale");
  EXPECT_EQ(c.value["canvas"]["after"], (Json{{"width", 960.0}, {"height", 540.0}}));
  Json stored = storedLayout();
  const Json& b = component(stored, 1);
  EXPECT_DOUBLE_EQ(b["x"].get<double>(), 200);  // 100 + (300 - 100) × 0.5
  EXPECT_DOUBLE_EQ(b["y"].get<double>(), 50);
  EXPECT_DOUBLE_EQ(b["fontSize"].get<double>(), 8);  // 6, raised to the floor
  EXPECT_DOUBLE_EQ(b["style"]["fontSize"].get<double>(), 10);
  EXPECT_EQ(c.value["summary"]["fontsScaled"], 2);
  EXPECT_TRUE(c.value["summary"].contains("note"));
  // The 30 × 30 button is under 44; the text of the same size is not a control.
  EXPECT_EQ(c.value["summary"]["belowMinTouchAfter"], 1);
  EXPECT_EQ(c.value["samples"][1]["before"]["x"], 300);
  EXPECT_EQ(c.value["samples"][1]["before"]["fontSize"], 12);
  EXPECT_DOUBLE_EQ(c.value["samples"][1]["after"]["x"].get<double>(), 200);

  // Uneven factors scale fonts by their mean; a bad floor means 8.
  for (const Json& floor : {Json(0), Json(-3), Json("12")}) {
    SCOPED_TRACE(floor.dump());
    const Kx7Call uneven =
        scale({{"scale_x", 2}, {"scale_y", 1}, {"scale_fonts", true}, {"min_font_size", floor}, {"dry_run", true}});
    ASSERT_FALSE(uneven.isError) << uneven.text.toStdString();
    EXPECT_DOUBLE_EQ(uneven.value["samples"][1]["after"]["fontSize"].get<double>(), 12);  // 8 × 1.5
    EXPECT_EQ(uneven.value["scale"]["source"], "scale_xy");
  }
}

TEST_F(Kx7DesignTools, FactorsAndSidesNotAboveZeroCountAsNotGiven) {
  putLayout(7, kx7TestLayout(Json::array({box("b1", "button", 100, 100, 200, 100)})));
  struct Case {
    Json args;
    const char* source;
  };
  const std::vector<Case> cases{
      {{{"target_id", "ipad_9_7"}, {"scale", 0}}, "target_fit"},
      {{{"target_id", "ipad_9_7"}, {"scale", "2"}}, "target_fit"},
      {{{"target_id", "ipad_9_7"}, {"scale_x", -1}, {"scale_y", false}}, "target_fit"},
      {{{"scale", 0.5}, {"target_width", 0}, {"target_height", "768"}}, "scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    Json a = c.args;
    a["dry_run"] = true;
    const Kx7Call r = scale(a);
    ASSERT_FALSE(r.isError) << r.text.toStdString();
    EXPECT_EQ(r.value["scale"]["source"], c.source);
  }
}

TEST_F(Kx7DesignTools, RefusalsWriteNothing) {
  struct Refusal {
    Json args;
    const char* message;
  };
  const std::vector<Refusal> refusals{
      {{{"scale", 0.5}, {"target_id", "ipad_9_7"}}, "scale_layout: pass only one of scale, scale_x/y, or target size"},
      {{{"scale", 0.5}, {"scale_x", 1}, {"scale_y", 1}}, "scale_layout: pass only one of scale, scale_x/y, or target size"},
      {{{"scale_x", 1}, {"scale_y", 1}, {"target_width", 800}, {"target_height", 600}},
       "scale_layout: pass only one of scale, scale_x/y, or target size"},
      {{{"target_width", 1024}}, "scale_layout: target_width and target_height must both be set"},
      {{{"scale_x", 2}}, "scale_layout: scale_x and scale_y must both be set"},
      {{{"target_id", "ipad_9_7"}, {"target_width", 1025}, {"target_height", 768}},
       "scale_layout: target_width/height conflict with target_id"},
      // A factor or side of 0, -1 or a text counts as not given.
      {{{"scale", 0}}, "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y"},
      {{{"scale", -1}}, "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y"},
      {{{"scale", "2"}}, "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y"},
      {{{"scale_x", 2}, {"scale_y", 0}}, "scale_layout: scale_x and scale_y must both be set"},
      {{{"scale_x", "2"}, {"scale_y", 2}}, "scale_layout: scale_x and scale_y must both be set"},
      {{{"target_width", 1024}, {"target_height", -768}}, "scale_layout: target_width and target_height must both be set"},
      {{{"target_width", "1024"}, {"target_height", 768}}, "scale_layout: target_width and target_height must both be set"},
      {{{"target_width", 0}, {"target_height", 0}},
       "scale_layout: provide target_id, target_width+height, scale, or scale_x+scale_y"},
      // A positive side still has to make a canvas.
      {{{"target_width", 0.5}, {"target_height", 768}},
       R"J({"error":"kx7_scale_layout: \"target_width\" is out of range (got: 0.5)","code":"bad_args"})J"},
      {{{"scale", 0.5}, {"origin", "center"}}, "scale_layout: origin must be \"canvas\" or \"content\""},
      {{{"scale", 0.5}, {"mode", "zoom"}}, "scale_layout: mode must be fit, fill, or stretch"},
      {{{"scale", 0.5}, {"page_id", "nope"}}, "scale_layout: unknown page \"nope\" on device 7"},
      {{{"scale", 0.5}, {"origin", "content"}, {"page_id", "p2"}},
       "scale_layout: origin=content needs at least one component"},
      {{{"scale", 0.5}, {"expected_version", 5}}, nullptr},
  };
  Json withEmpty = kx7TestLayout(Json::array({box("b1", "button", 100, 100, 60, 60)}));
  withEmpty["pages"].push_back(Json{{"id", "p2"}, {"name", "Two"}, {"components", Json::array()}});
  putLayout(7, withEmpty);
  Json stored = storedLayout();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.args.dump());
    const Kx7Call c = scale(r.args);
    ASSERT_TRUE(c.isError) << c.text.toStdString();
    if (r.message) EXPECT_EQ(c.text.toStdString(), r.message);
    else EXPECT_EQ(c.value["code"], "layout_conflict");
    EXPECT_EQ(storedLayout(), stored);
  }
  const Kx7Call unknown = scale({{"target_id", "pc_9000"}});
  EXPECT_EQ(unknown.value["error"], "scale_layout: unknown design target \"pc_9000\"");
  EXPECT_EQ(unknown.value["code"], "unknown_design_target");
  // A text argument of another kind is refused naming it, nothing written.
  for (const auto& [bad, message] : {std::pair{Json{{"page_id", 1}}, "page_id must be a string (got: integer)"},
                                     std::pair{Json{{"mode", 2}}, "mode must be a string (got: integer)"},
                                     std::pair{Json{{"target_id", true}}, "target_id must be a string (got: boolean)"}}) {
    Json a = bad;
    a["scale"] = 0.5;
    const Kx7Call c = scale(a);
    EXPECT_FALSE(c.rpcError) << bad.dump();
    EXPECT_EQ(c.value, Json({{"error", message}, {"code", "bad_args"}})) << bad.dump();
    EXPECT_EQ(storedLayout(), stored);
  }
  // Geometry that overflows to infinity cannot be stored, nor answered.
  for (const bool dryRun : {true, false}) {
    const Kx7Call huge = scale({{"scale", 1e308}, {"dry_run", dryRun}});
    EXPECT_TRUE(huge.rpcError || huge.isError) << huge.text.toStdString();
  }
  EXPECT_EQ(callThroughMetaTools("kx7_scale_layout", Json{{"device_id", 7.5}, {"scale", 0.5}}).text.toStdString(),
            "Missing or invalid required parameter: device_id");
  EXPECT_EQ(storedLayout(), stored);
}

TEST_F(Kx7DesignTools, OnePageScalesItsGroupsOnly) {
  Json layout = kx7TestLayout(Json::array({box("a1", "button", 100, 100, 80, 80)}));
  layout["pages"].push_back(Json{{"id", "p2"},
                                 {"name", "Two"},
                                 {"canvasWidth", 1000},
                                 {"canvasHeight", 500},
                                 {"components", Json::array({box("z1", "button", 400, 200, 80, 80)})}});
  const auto group = [](const char* id, const char* member, double x) {
    return Json{{"id", id},
                {"name", id},
                {"componentIds", Json::array({member})},
                {"commandTemplate", ""},
                {"originalLayouts", Json{{member, Json{{"x", x}, {"y", 100.0}, {"width", 80.0}, {"height", 80.0}}}}}};
  };
  layout["buttonGroups"] = Json::array({group("g1", "a1", 100), group("g2", "z1", 400)});
  putLayout(7, layout);
  Json stored = storedLayout();
  ASSERT_TRUE(stored["buttonGroups"][1].contains("originalLayouts")) << stored["buttonGroups"].dump();

  const Kx7Call c = scale({{"scale", 0.5}, {"page_id", "p2"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["summary"]["componentsScaled"], 1);
  EXPECT_EQ(c.value["summary"]["originalLayoutsScaled"], 1);
  Json after = storedLayout();
  EXPECT_EQ(component(after, 0), component(stored, 0));  // p1 untouched
  EXPECT_EQ(after["pages"][0]["canvasWidth"], stored["pages"][0]["canvasWidth"]);
  EXPECT_DOUBLE_EQ(component(after, 0, 1)["x"].get<double>(), 200);
  EXPECT_EQ(after["pages"][1]["canvasWidth"], 500.0);
  EXPECT_EQ(after["canvasWidth"], 960.0);  // the root canvas follows the factors
  EXPECT_EQ(after["buttonGroups"][0]["originalLayouts"], stored["buttonGroups"][0]["originalLayouts"]);
  EXPECT_DOUBLE_EQ(after["buttonGroups"][1]["originalLayouts"]["z1"]["x"].get<double>(), 200);

  // The whole layout scales every group.
  const Kx7Call all = scale({{"scale", 2}, {"dry_run", true}});
  EXPECT_EQ(all.value["summary"]["originalLayoutsScaled"], 2);
}

TEST_F(Kx7DesignTools, DryRunAndSamples) {
  Json components = Json::array();
  for (int i = 0; i < 10; ++i) {
    const std::string id = "b" + std::to_string(i);
    components.push_back(box(id.c_str(), "button", 100.0 + i * 150, 100, 120, 60));
  }
  putLayout(7, kx7TestLayout(components));
  Json stored = storedLayout();
  const Kx7Call c = scale({{"scale", 0.5}, {"dry_run", true}, {"expected_version", 1}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();  // a preview checks no version
  EXPECT_EQ(c.value["dry_run"], true);
  EXPECT_EQ(c.value["summary"]["componentsScaled"], 10);
  ASSERT_EQ(c.value["samples"].size(), 8u);
  EXPECT_EQ(c.value["samples"][7]["before"]["id"], "b7");
  EXPECT_EQ(c.value["samples"][0]["page_id"], "p1");
  EXPECT_EQ(c.value["lastModifiedEpochMs"], stored["lastModifiedEpochMs"]);
  EXPECT_EQ(storedLayout(), stored);
  const std::vector<std::string> keys{"device_id", "dry_run", "scale",   "canvas",
                                      "summary",   "samples", "next",    "lastModifiedEpochMs"};
  std::vector<std::string> got;
  for (auto it = c.value.begin(); it != c.value.end(); ++it) got.push_back(it.key());
  EXPECT_EQ(got, keys);
  // The text "true" is not the switch: refused, nothing written.
  const Kx7Call unreadable = scale({{"scale", 0.5}, {"dry_run", "true"}});
  EXPECT_EQ(unreadable.value["error"], "kx7_scale_layout: \"dry_run\" must be a boolean (got: string)");
  EXPECT_EQ(storedLayout(), stored);
  const Kx7Call written = scale({{"scale", 0.5}, {"dry_run", false}});
  EXPECT_EQ(written.value["dry_run"], false);
  EXPECT_NE(storedLayout(), stored);
}

TEST_F(Kx7DesignTools, ScreenshotReportsThatCaptureIsMissing) {
  putLayout(7, kx7TestLayout());
  const Kx7Call c = callThroughMetaTools("kx7_screenshot", Json{{"device_id", "7"}, {"page_id", "p1"}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_EQ(c.value["available"], false);
  EXPECT_EQ(c.value["status"], "not_implemented");
  EXPECT_EQ(c.value["page_id"], "p1");
  EXPECT_EQ(c.value["pageCount"], 1);
  EXPECT_EQ(c.value["feasibility"]["workaround"],
            "Use kx7_review_layout + kx7_verify_layout for structure; open the device in the app UI for visual check.");
  EXPECT_FALSE(callThroughMetaTools("kx7_screenshot", Json{{"device_id", "7"}}).value.contains("page_id"));
  EXPECT_EQ(callThroughMetaTools("kx7_screenshot", Json{{"device_id", "99"}}).text.toStdString(), "Unknown device: 99");
}

// The write checks the layout surface; a preview checks nothing.
TEST_F(Kx7DesignTools, OtherSurfacesNeedForce) {
  ProductItem tv;
  tv.id = 41;
  tv.modelName = "TV";
  tv.kxId = "55";
  tv.displayName = "Television";
  tv.mainActivity = "/TvPage";
  ProductData::allProducts().push_back(tv);
  DeviceItem& other = putDevice(8);
  other.modelid = 41;
  other.kxId = "55";
  Json layout = kx7TestLayout(Json::array({box("b1", "button", 100, 100, 60, 60)}));
  layout["metadata"] = Json{{"author", "lobby"}};
  putLayout(8, layout);
  const Json stored = storedLayout(8);

  for (const Json& force : {Json(), Json("true"), Json(1)}) {
    SCOPED_TRACE(force.dump());
    Json a{{"device_id", "8"}, {"scale", 0.5}};
    if (!force.is_null()) a["force"] = force;
    const Kx7Call c = callThroughMetaTools("kx7_scale_layout", a);
    ASSERT_TRUE(c.isError) << c.text.toStdString();
    EXPECT_EQ(c.value["code"], "non_kx7_surface");
    EXPECT_EQ(storedLayout(8), stored);
  }
  EXPECT_FALSE(callThroughMetaTools("kx7_scale_layout", Json{{"device_id", "8"}, {"scale", 0.5}, {"dry_run", true}}).isError);
  EXPECT_EQ(storedLayout(8), stored);

  const Kx7Call forced =
      callThroughMetaTools("kx7_scale_layout", Json{{"device_id", "8"}, {"target_id", "ipad_9_7"}, {"force", true}});
  ASSERT_FALSE(forced.isError) << forced.text.toStdString();
  const Json after = storedLayout(8);
  EXPECT_EQ(after["canvasWidth"], 1024.0);
  // The target joins the metadata the layout had.
  EXPECT_EQ(after["metadata"]["author"], "lobby");
  EXPECT_EQ(after["metadata"]["designTarget"],
            (Json{{"id", "ipad_9_7"}, {"label", "iPad 9.7\""}, {"width", 1024.0}, {"height", 768.0}}));
}

}  // namespace design_tools_test
}  // namespace design_tools_test
}  // namespace brelo::test
