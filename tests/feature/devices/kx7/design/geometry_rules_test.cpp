#include <gtest/gtest.h>

#include "design_test_util.h"

namespace brelo::kx7 {
namespace geometry_rules_test {

namespace {

using namespace design_test;

// One rule's findings for the components on a 1920 × 1080 page, reviewed
// against the given target.
std::vector<DesignReviewObservation> ruleOn(const char* rule, const std::string& components,
                                            const char* target = "pc_1080", const std::string& extra = "",
                                            double w = 1920, double h = 1080) {
  DesignReviewOptions options;
  options.target = *designTargetById(target);
  return ofRule(review(onePage(components, w, h, extra), std::nullopt, options), rule);
}

std::vector<std::string> jsonOf(const std::vector<DesignReviewObservation>& obs) {
  std::vector<std::string> out;
  for (const auto& o : obs) out.push_back(compact(o.toJson()));
  return out;
}

std::string overflowJson(const char* issues, const char* suggestion, const char* patch, const char* id = "a") {
  return std::string(R"({"rule":"canvasOverflow","severity":"concern","message":"Component )") + issues +
         R"( (canvas 1920.0x1080.0). Scrolling UX may handle overflow; clamp patch available via )"
         R"(kx7_apply_review_fixes include_geometry.","pageId":"p1","componentId":")" +
         id + R"(","fix":{"suggestion":"Clamp into canvas: )" + suggestion + R"(","patchExample":{"component_id":")" +
         id + R"(","patch":)" + patch + "}}}";
}

TEST(GeometryRules, CanvasOverflowClampsOrMoves) {
  struct Case {
    const char* name;
    const char* component;
    std::string json;
  };
  const Case cases[] = {
      {"shrunk at the right edge", R"({"id":"a","type":"text","x":1900,"y":500,"width":100,"height":40})",
       overflowJson("extends 80px past right edge", "x=1900, y=500, width=20, height=40", R"({"width":20.0})")},
      {"moved back when wholly outside", R"({"id":"a","type":"text","x":1950,"y":500,"width":100,"height":40})",
       overflowJson("extends 130px past right edge", "x=1820, y=500, width=100, height=40", R"({"x":1820.0})")},
      {"negative origin", R"({"id":"a","type":"text","x":-10,"y":5,"width":100,"height":40})",
       overflowJson("negative origin (x=-10.0, y=5.0)", "x=0, y=5, width=100, height=40", R"({"x":0.0})")},
      {"rounded patch, whole suggestion", R"({"id":"a","type":"text","x":1907.655,"y":500,"width":100,"height":40})",
       overflowJson("extends 88px past right edge", "x=1908, y=500, width=12, height=40", R"({"width":12.3})")},
      {"issues in order", R"({"id":"a","type":"text","x":-10,"y":1070,"width":50,"height":20})",
       overflowJson("negative origin (x=-10.0, y=1070.0); extends 10px past bottom edge",
                    "x=0, y=1070, width=50, height=10", R"({"x":0.0,"height":10.0})")},
      {"wider than the canvas", R"({"id":"a","type":"text","x":0,"y":0,"width":3000,"height":"40"})",
       overflowJson("extends 1080px past right edge", "x=0, y=0, width=1920, height=40", R"({"width":1920.0})")},
  };
  for (const Case& c : cases) {
    const auto obs = ruleOn("canvasOverflow", std::string("[") + c.component + "]");
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_EQ(compact(obs[0].toJson()), c.json) << c.name;
  }
  // A component without an id gets no patch; one without a usable size is not judged.
  const auto noId = ruleOn("canvasOverflow", R"([{"type":"text","x":1950,"y":0,"width":100,"height":40}])");
  ASSERT_EQ(noId.size(), 1u);
  EXPECT_EQ(noId[0].componentId(), std::nullopt);
  EXPECT_EQ(fixOf(noId[0]), R"({"suggestion":"Clamp into canvas: x=1820, y=0, width=100, height=40"})");
  for (const char* c :
       {R"([{"id":"a","x":-10,"y":5,"width":0,"height":40}])", R"([{"id":"a","x":-10,"y":5,"height":40}])",
        R"([{"id":"a","x":100,"y":100,"width":100,"height":40}])"})
    EXPECT_TRUE(ruleOn("canvasOverflow", c).empty()) << c;
}

TEST(GeometryRules, Overlap) {
  struct Case {
    const char* name;
    const char* components;
    std::vector<std::string> json;
  };
  const Case cases[] = {
      {"interactive pair, even 1 × 1",
       R"([{"id":"a","type":"button","x":100,"y":100,"width":100,"height":50},
           {"id":"b","type":"button","x":199,"y":149,"width":100,"height":50}])",
       {R"({"rule":"interactiveCollision","severity":"concern","message":"Components \"a\" (button) and \"b\" (button) )"
        R"(overlap by ~1×1px. Interactive controls should not share the same hit area. Edge-touching (no area overlap) )"
        R"(is OK. image/rtsp/placeholder overlaps are ignored (backgrounds).","pageId":"p1","componentId":"a","fix":)"
        R"({"otherComponentId":"b","overlapPx":{"width":1.0,"height":1.0,"area":1.0},"suggestion":"Move \"b\" to )"
        R"(x>=200 or y>=150 (or shrink/reflow the grid).","patchExample":{"component_id":"b","patch":{"x":200.0}}}})"}},
      {"passive pair of 3 × 3",
       R"([{"id":"a","type":"text","x":0,"y":0,"width":50,"height":50},
           {"id":"b","type":"text","x":47,"y":47,"width":50,"height":50}])",
       {R"({"rule":"componentOverlap","severity":"suggestion","message":"Components \"a\" (text) and \"b\" (text) )"
        R"(overlap by ~3×3px. Edge-touching (no area overlap) is OK. image/rtsp/placeholder overlaps are ignored )"
        R"((backgrounds). Passive componentOverlap is suggestion-only — gate on rule=interactiveCollision / )"
        R"(hasInteractiveCollisions.","pageId":"p1","componentId":"a","fix":{"otherComponentId":"b","overlapPx":)"
        R"({"width":3.0,"height":3.0,"area":9.0},"suggestion":"Separate the bounds, or leave as-is if stacking is )"
        R"(intentional.","patchExample":{"component_id":"b","patch":{"x":50.0}}}})"}},
      {"passive sliver of 1 × 50",
       R"([{"id":"a","type":"text","x":0,"y":0,"width":50,"height":50},{"id":"b","type":"text","x":49,"y":0,"width":50,"height":50}])",
       {}},
      {"backgrounds never overlap",
       R"([{"id":"a","type":"text","x":0,"y":0,"width":50,"height":50},{"id":"i","type":"image","x":0,"y":0,"width":50,"height":50},
           {"id":"r","type":"rtsp","x":0,"y":0,"width":50,"height":50}])",
       {}},
      {"edges that touch",
       R"([{"id":"a","type":"button","x":0,"y":0,"width":50,"height":50},{"id":"b","type":"button","x":50,"y":0,"width":50,"height":50},
           {"id":"c","type":"button","x":0,"y":50,"width":50,"height":50}])",
       {}},
      {"without an id or a size",
       R"([{"type":"button","x":0,"y":0,"width":50,"height":50},{"id":"b","type":"button","x":0,"y":0,"width":50},
           {"id":"c","type":"button","x":10,"y":10,"width":50,"height":50}])",
       {}},
  };
  for (const Case& c : cases) {
    std::vector<DesignReviewObservation> obs = ruleOn("interactiveCollision", c.components);
    for (const auto& o : ruleOn("componentOverlap", c.components)) obs.push_back(o);
    EXPECT_EQ(jsonOf(obs), c.json) << c.name;
  }
  // A button over a text is not an interactive pair; every pair is visited once, earlier first.
  const auto mixed = ruleOn("componentOverlap", R"([{"id":"t","type":"text","x":0,"y":0,"width":100,"height":100},
      {"id":"b1","type":"button","x":10,"y":10,"width":20,"height":20},{"id":"b2","type":"","x":50,"y":50,"width":20,"height":20}])");
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].componentId(), QString("t"));
  EXPECT_EQ((*mixed[0].fix())["otherComponentId"], "b1");
  EXPECT_EQ((*mixed[1].fix())["otherComponentId"], "b2");
  EXPECT_NE(mixed[1].message().indexOf("\"b2\" () overlap"), -1);
}

TEST(GeometryRules, BrokenControls) {
  const char* remove =
      R"({"action":"remove","tool":"kx7_remove_component","args":{"page_id":"p1","component_id":"ph"},)"
      R"("note":"Deletes the orange stub and cleans group membership."})";
  struct Case {
    const char* name;
    const char* component;
    std::string message;
    std::string fix;
  };
  const Case cases[] = {
      {"no raw map: recreate by hand at its geometry",
       R"({"id":"ph","type":"placeholder","x":10,"y":20,"placeholderOriginalType":"slider"})",
       R"(Component "ph" renders as "Broken: slider" (type=placeholder). The control failed to deserialize. Remove it )"
       R"(or recreate a valid component from preserved raw JSON.)",
       std::string(R"({"kind":"existingPlaceholder","originalType":"slider","parseError":null,"actions":[)") + remove +
           R"(,{"action":"recreate","tool":"kx7_add_component","note":"No recoverable originalType — author a new )"
           R"(component at the same x/y/width/height, then kx7_remove_component \"ph\".","geometry":{"x":10,"y":20,)"
           R"("width":null,"height":null}}]})"},
      {"raw map without geometry: defaults",
       R"({"id":"ph","type":"placeholder","placeholderOriginalType":"button","placeholderParseError":"bad colour",
           "placeholderRaw":{"id":"old","type":"weird","text":"Go","placeholderRaw":{}}})",
       R"(Component "ph" renders as "Broken: button" (type=placeholder). The control failed to deserialize: bad colour )"
       R"(Remove it or recreate a valid component from preserved raw JSON.)",
       std::string(R"({"kind":"existingPlaceholder","originalType":"button","parseError":"bad colour","preservedRaw":)"
                   R"({"id":"old","type":"weird","text":"Go","placeholderRaw":{}},"actions":[)") +
           remove +
           R"(,{"action":"recreate","tool":"kx7_add_component","steps":["kx7_remove_component the placeholder",)"
           R"j("kx7_add_component with component below (fix invalid fields first)"],"suggestedComponent":{"id":"ph",)j"
           R"("type":"button","text":"Go","x":0,"y":0,"width":160,"height":48}}]})"},
      {"own geometry before the raw one, as written",
       R"({"id":"ph","type":"placeholder","x":"5","height":null,"placeholderOriginalType":"text",
           "placeholderRaw":{"height":30,"x":7,"y":9}})",
       R"(Component "ph" renders as "Broken: text" (type=placeholder). The control failed to deserialize. Remove it )"
       R"(or recreate a valid component from preserved raw JSON.)",
       std::string(R"({"kind":"existingPlaceholder","originalType":"text","parseError":null,"preservedRaw":)"
                   R"({"height":30,"x":7,"y":9},"actions":[)") +
           remove +
           R"(,{"action":"recreate","tool":"kx7_add_component","steps":["kx7_remove_component the placeholder",)"
           R"j("kx7_add_component with component below (fix invalid fields first)"],"suggestedComponent":{"height":30,)j"
           R"("x":"5","y":9,"type":"text","id":"ph","width":160}}]})"},
  };
  for (const Case& c : cases) {
    const auto obs = ruleOn("brokenControl", std::string("[") + c.component + "]");
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_EQ(obs[0].message().toStdString(), c.message) << c.name;
    EXPECT_EQ(fixOf(obs[0]), c.fix) << c.name;
    EXPECT_EQ(obs[0].componentId(), QString("ph")) << c.name;
  }
  // A placeholder of a placeholder, or without an original type, cannot be rebuilt.
  const auto self =
      ruleOn("brokenControl",
             R"([{"id":"ph","type":"placeholder","placeholderOriginalType":"placeholder","placeholderRaw":{}},
                               {"id":"ph2","type":"placeholder","placeholderOriginalType":"","placeholderRaw":{}},
                               {"id":"","type":"placeholder"},{"type":"placeholder"}])");
  ASSERT_EQ(self.size(), 2u);
  EXPECT_TRUE((*self[0].fix())["actions"][1].contains("geometry"));
  EXPECT_NE(self[1].message().indexOf("renders as \"Broken control\""), -1);
  // A page without an id names none in the remove action.
  DesignReviewOptions options;
  options.target = *designTargetById("pc_1080");
  const auto noPage =
      ofRule(review(J(R"({"pages":[{"components":[{"id":"ph","type":"placeholder"}]}]})"), std::nullopt, options),
             "brokenControl");
  ASSERT_EQ(noPage.size(), 1u);
  EXPECT_EQ(compact((*noPage[0].fix())["actions"][0]["args"]), R"({"component_id":"ph"})");
}

TEST(GeometryRules, MinimumTouchSize) {
  const auto obs = ruleOn("subMinSizeComponent", R"([
      {"id":"b","type":"button","x":100,"y":100,"width":100,"height":40},
      {"id":"tg","type":"toggleGroup","x":300,"y":100,"width":100,"height":40},
      {"id":"s","type":"slider","x":500,"y":100,"width":30,"height":100},
      {"id":"ok","type":"dropdown","x":700,"y":100,"width":48,"height":48},
      {"id":"nosize","type":"button","x":900,"y":100,"width":10}])",
                          "phone_portrait");
  EXPECT_EQ(
      jsonOf(obs),
      (std::vector<std::string>{
          R"({"rule":"subMinSizeComponent","severity":"suggestion","message":"Interactive component is 40px (min )"
          R"(dimension), below recommended 48px for Phone Portrait. May be hard to tap on small screens.","pageId":)"
          R"("p1","componentId":"b","fix":{"suggestion":"Increase width/height to at least 48px"}})",
          R"({"rule":"subMinSizeComponent","severity":"suggestion","message":"Interactive component is 30px (min )"
          R"(dimension), below recommended 48px for Phone Portrait. May be hard to tap on small screens.","pageId":)"
          R"("p1","componentId":"s","fix":{"suggestion":"Increase width/height to at least 48px"}})"}));
}

TEST(GeometryRules, SafeMargin) {
  const auto inset = ruleOn("marginViolation", R"([{"id":"a","x":10,"y":10,"width":1900,"height":1060}])");
  EXPECT_EQ(
      messages(inset),
      (std::vector<std::string>{
          "Component is 10px from left edge, within 32px safe margin. May be hard to reach or see.",
          "Component is 10px from top edge, within 32px safe margin. May be hard to reach or see.",
          "Component right edge is 10px from right canvas edge, within 32px safe margin. May be hard to reach or see.",
          "Component bottom edge is 10px from bottom canvas edge, within 32px safe margin. May be hard to reach or "
          "see.",
      }));
  std::vector<std::string> fixes;
  for (const auto& o : inset) fixes.push_back(fixOf(o));
  EXPECT_EQ(fixes,
            (std::vector<std::string>{R"({"suggestion":"Move to x >= 32"})", R"({"suggestion":"Move to y >= 32"})",
                                      R"({"suggestion":"Move left so right edge <= 1888"})",
                                      R"({"suggestion":"Move up so bottom edge <= 1048"})"}));
  EXPECT_EQ(inset[0].componentId(), QString("a"));

  const auto corner = ruleOn("marginViolation", R"([{"id":"a","x":0,"y":0,"width":1900,"height":1060}])");
  ASSERT_EQ(corner.size(), 4u);
  EXPECT_EQ(corner[0].message().left(24), "Component is 0px from le");
  EXPECT_EQ(corner[1].message().left(24), "Component is 0px from to");
  EXPECT_NE(corner[2].message().indexOf("is 20px from right"), -1);
  EXPECT_NE(corner[3].message().indexOf("is 20px from bottom"), -1);

  // Past an edge is the overflow rule's; well inside is fine.
  EXPECT_TRUE(ruleOn("marginViolation", R"([{"id":"a","x":-5,"y":100,"width":2000,"height":100},
                                           {"id":"b","x":100,"y":100,"width":100,"height":100}])")
                  .empty());
}

TEST(GeometryRules, SparseCanvas) {
  struct Case {
    const char* name;
    const char* components;
    const char* message;  // empty: no finding
  };
  const Case cases[] = {
      {"content reaching the far corner", R"([{"id":"a","x":1820,"y":980,"width":100,"height":100}])", ""},
      {"content in the corner", R"([{"id":"a","x":0,"y":0,"width":100,"height":100}])",
       "Page is 100% blank (content area 100×100 vs canvas 1920×1080). Could be more compact."},
      {"half the canvas", R"([{"id":"a","x":0,"y":0,"width":960,"height":1080}])", ""},
      {"a tenth of it",
       R"([{"id":"a","x":0,"y":0,"width":192,"height":1080},{"id":"b","x":100,"y":0,"width":"92","height":10}])",
       "Page is 90% blank (content area 192×1080 vs canvas 1920×1080). Could be more compact."},
      {"no sizes anywhere", R"([{"id":"a"},{"id":"b","x":5,"y":5}])",
       "Page is 100% blank (content area 0×0 vs canvas 1920×1080). Could be more compact."},
      {"entries that are not maps still make a page non-empty", R"([1,"x"])",
       "Page is 100% blank (content area 0×0 vs canvas 1920×1080). Could be more compact."},
  };
  for (const Case& c : cases) {
    const auto obs = ruleOn("sparseCanvas", c.components);
    if (!*c.message) {
      EXPECT_TRUE(obs.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_EQ(obs[0].message(), c.message) << c.name;
    EXPECT_EQ(obs[0].componentId(), std::nullopt) << c.name;
    EXPECT_EQ(fixOf(obs[0]), R"({"suggestion":"Consider reducing canvas size or adding more components"})") << c.name;
  }
  const auto zero =
      ruleOn("sparseCanvas", R"([{"id":"a","x":0,"y":0,"width":10,"height":10}])", "pc_1080", "", 0, 1080);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].message(), "Page is 100% blank (content area 10×10 vs canvas 0×1080). Could be more compact.");
}

TEST(GeometryRules, OffPaletteColours) {
  struct Case {
    const char* name;
    const char* component;
    const char* message;  // empty: no finding
  };
  const Case cases[] = {
      {"opaque red text", R"({"id":"a","textColor":4294901760})",
       "Component textColor is off-palette (0xFFFF0000). Prefer kDesignRuntimeTheme (dark canvas) colors for live UI."},
      {"transparent, black, a theme colour",
       R"({"id":"a","backgroundColor":0,"textColor":4278190080,"color":3724541952})", ""},
      {"text colours are not judged", R"({"id":"a","textColor":"#FF0000","borderColor":"0xFFFF0000"})", ""},
      {"a real is not an integer colour", R"({"id":"a","textColor":4294901760.0})", ""},
      {"only the first key in order", R"({"id":"a","textColor":4294901760,"backgroundColor":305419896})",
       "Component backgroundColor is off-palette (0x12345678). Prefer kDesignRuntimeTheme (dark canvas) colors for "
       "live UI."},
      {"from the style map, without leading zeros", R"({"id":"a","style":{"tintColor":11259375}})",
       "Component tintColor is off-palette (0xABCDEF). Prefer kDesignRuntimeTheme (dark canvas) colors for live UI."},
      {"the component's own value hides the style's",
       R"({"id":"a","labelColor":"red","style":{"labelColor":11259375}})", ""},
      {"null falls back to the style", R"({"id":"a","valueColor":null,"style":{"valueColor":1}})",
       "Component valueColor is off-palette (0x1). Prefer kDesignRuntimeTheme (dark canvas) colors for live UI."},
      {"negative", R"({"id":"a","activeColor":-1})",
       "Component activeColor is off-palette (0x-1). Prefer kDesignRuntimeTheme (dark canvas) colors for live UI."},
      {"unlisted keys are not colours", R"({"id":"a","shadowColor":1})", ""},
  };
  for (const Case& c : cases) {
    const auto obs = ruleOn("offPaletteColor", std::string("[") + c.component + "]");
    if (!*c.message) {
      EXPECT_TRUE(obs.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_EQ(obs[0].message(), c.message) << c.name;
    EXPECT_EQ(fixOf(obs[0]),
              R"j({"suggestion":"Use a color from kDesignRuntimeTheme (or kDesignColorScale for print/export only)"})j")
        << c.name;
  }
}

TEST(GeometryRules, DropdownVariableIntegrity) {
  const char* kNoLabels =
      "Dropdown has options but no displayLabels (cell) or optionsDisplayLabels (group). The menu will show raw wire "
      "values.";
  struct Case {
    const char* name;
    std::string components;
    std::string extra;
    std::vector<std::string> messages;
  };
  const std::string numberVar = R"(,"variables":[{"id":"v","type":"number","value":2.0}])";
  const std::string stringVar = R"(,"variables":[{"id":"v","type":"string","value":2.0}])";
  const Case cases[] = {
      {"number value matches numerically",
       R"([{"id":"d","type":"dropdown","options":[1,2],"variableId":"v"}])",
       numberVar,
       {kNoLabels}},
      {"string value must match exactly",
       R"([{"id":"d","type":"dropdown","options":[1,2],"displayLabels":["One","Two"],"variableId":"v"}])",
       stringVar,
       {"Variable \"v\" value \"2.0\" does not match any option in [1, 2]."}},
      {"label count differs",
       R"([{"id":"d","type":"dropdownWithLabel","options":["1","2"],"displayLabels":["One"],"variableId":"v"}])",
       numberVar,
       {"Dropdown display labels length (1) does not match options (2)."}},
      {"no options: nothing, not even the variable",
       R"([{"id":"d","type":"dropdown","options":[],"variableId":"gone"}])",
       "",
       {}},
      {"missing variable",
       R"([{"id":"d","type":"dropdown","options":["a"],"displayLabels":["A"],"variableId":"gone"}])",
       "",
       {"Dropdown binds variableId \"gone\" but that variable is missing from the layout."}},
      {"up to three findings",
       R"([{"id":"d","type":"dropdown","options":["1","two"],"variableId":"v"}])",
       R"(,"variables":[{"id":"v","type":"number","value":" "}])",
       {kNoLabels, "Variable \"v\" is type number but options are not all numeric ([1, two]).",
        "Variable \"v\" value is empty — no option is selected."}},
      {"null value is empty",
       R"([{"id":"d","type":"dropdown","options":["a"],"displayLabels":["A"],"variableId":"v"}])",
       R"(,"variables":[{"id":"v","type":"string","value":null}])",
       {"Variable \"v\" value is empty — no option is selected."}},
      {"unknown type matches text only",
       R"([{"id":"d","type":"dropdown","options":["2"],"displayLabels":["Two"],"variableId":"v"}])",
       R"(,"variables":[{"id":"v","type":"colour","value":2.0}])",
       {"Variable \"v\" value \"2.0\" does not match any option in [2]."}},
      {"a later variable of the same id wins",
       R"([{"id":"d","type":"dropdown","options":["a"],"displayLabels":["A"],"variableId":"v"}])",
       R"(,"variables":[{"id":"v","value":"x"},{"id":"v","value":"a"}])",
       {}},
      {"group options and labels for a dropdown group",
       R"([{"id":"d","type":"dropdownWithLabel","options":["z"],"variableId":"v"}])",
       R"(,"variables":[{"id":"v","value":"b"}],"buttonGroups":[{"id":"g","childType":"dropdownWithLabel",)"
       R"("componentIds":["d"],"optionsList":["a","b"],"optionsDisplayLabels":["A","B"]}])",
       {}},
      {"a button group's list is not the dropdown's",
       R"([{"id":"d","type":"dropdown","options":["z"],"displayLabels":["Z"],"variableId":"v"}])",
       R"(,"variables":[{"id":"v","value":"b"}],"buttonGroups":[{"id":"g","childType":"button",)"
       R"("componentIds":["d"],"optionsList":["a","b"]}])",
       {"Variable \"v\" value \"b\" does not match any option in [z]."}},
      {"not a dropdown", R"([{"id":"d","type":"radioGroup","options":["a"],"variableId":"gone"}])", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    DesignReviewOptions options;
    options.target = *designTargetById("pc_1080");
    for (const auto& o : review(onePage(c.components, 1920, 1080, c.extra), std::nullopt, options))
      if (o.rule() == QLatin1String("missingDisplayLabels") || o.rule() == QLatin1String("variableOptionMismatch"))
        got.push_back(o.message().toStdString());
    EXPECT_EQ(got, c.messages) << c.name;
  }
}

TEST(GeometryRules, DropdownFindingsCarryTheirRuleAndFix) {
  const auto all = review(onePage(R"([{"id":"d","type":"dropdown","options":["1","two"],"variableId":"v"}])", 1920,
                                  1080, R"(,"variables":[{"id":"v","type":"number","value":"x"}])"));
  std::vector<std::string> got;
  for (const auto& o : all)
    if (o.rule() == QLatin1String("missingDisplayLabels") || o.rule() == QLatin1String("variableOptionMismatch"))
      got.push_back(o.rule().toStdString() + " " + designReviewSeverityName(o.severity()).toStdString() + " " +
                    fixOf(o));
  EXPECT_EQ(
      got,
      (std::vector<std::string>{
          R"(missingDisplayLabels suggestion {"suggestion":"Set displayLabels on the component or optionsDisplayLabels on the group (same length as options)."})",
          R"(variableOptionMismatch concern {"suggestion":"Set variable type to string or use numeric options.","variableId":"v"})",
          R"(variableOptionMismatch concern {"suggestion":"Call kx7_seed_dropdown_selection with a valid option or option_index.","variableId":"v"})",
      }));
  const auto missing = ofRule(
      review(onePage(R"([{"id":"d","type":"dropdown","options":["a"],"displayLabels":["A","B"],"variableId":"q"}])")),
      "variableOptionMismatch");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(fixOf(missing[0]), R"({"suggestion":"Create the variable or use kx7_seed_dropdown_selection."})");
}

}  // namespace
}  // namespace geometry_rules_test
}  // namespace brelo::kx7
