#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design_test_util.h"
#include "feature/devices/kx7/design/layout_design_readers.h"

namespace brelo::kx7 {
namespace design_review_frame_test {

namespace {

using namespace design_test;

const char* kTargetMismatchPc1080 =
    R"({"rule":"targetMismatch","severity":"info","message":"No design target specified. Using inferred target )"
    R"(pc_1080 (1920×1080). Consider setting a design target for better guidance.",)"
    R"("fix":{"suggestion":"Set metadata['designTarget'] = {'id': 'pc_1080'}"}})";

// A page with one well-placed button, so only the frame's own finding shows.
const char* kQuietPage =
    R"({"id":"p1","components":[{"id":"b","type":"button","x":100,"y":100,"width":200,"height":60,"text":"OK"}]})";

TEST(DesignReviewFrame, InferredTargetIsReportedLast) {
  const auto obs = review(J(std::string(R"({"canvasWidth":1920,"canvasHeight":1080,"pages":[)") + kQuietPage + "]}"));
  ASSERT_FALSE(obs.isEmpty());
  EXPECT_EQ(compact(obs.last().toJson()), kTargetMismatchPc1080);
}

TEST(DesignReviewFrame, TargetMismatchOnlyForAnInferredTarget) {
  struct Case {
    const char* name;
    std::string metadata;
    bool giveTarget;
    bool expectMismatch;
  };
  const Case cases[] = {
      {"no metadata", "", false, true},
      {"id text", R"(,"metadata":{"designTarget":"pc_1080"})", false, false},
      {"id map", R"(,"metadata":{"designTarget":{"id":"pc_1080"}})", false, false},
      {"unknown id", R"(,"metadata":{"designTarget":"tv_4k"})", false, true},
      {"empty id in a map", R"(,"metadata":{"designTarget":{"id":""}})", false, true},
      {"map id not a text", R"(,"metadata":{"designTarget":{"id":7}})", false, true},
      {"metadata not a map", R"(,"metadata":"pc_1080")", false, true},
      {"given target beats metadata", R"(,"metadata":{"designTarget":"phone_portrait"})", true, false},
      {"given target without metadata", "", true, false},
  };
  for (const Case& c : cases) {
    std::string text = R"({"pages":[)";
    text.append(kQuietPage).append("]").append(c.metadata).append("}");
    const Json layout = J(text);
    DesignReviewOptions options;
    if (c.giveTarget) options.target = *designTargetById("pc_720");
    const auto obs = review(layout, std::nullopt, options);
    EXPECT_EQ(ofRule(obs, "targetMismatch").size(), c.expectMismatch ? 1u : 0u) << c.name;
  }
}

TEST(DesignReviewFrame, ReviewTargetDrivesTouchAndMarginRules) {
  // 46 high: enough for a PC screen (44), too small for a phone (48).
  const std::string button = R"([{"id":"b","type":"button","x":100,"y":100,"width":100,"height":46,"text":"OK"}])";
  const Json layout = J(R"({"metadata":{"designTarget":"pc_1080"},"pages":[{"id":"p","components":)" + button + "}]}");
  EXPECT_TRUE(ofRule(review(layout), "subMinSizeComponent").empty());
  DesignReviewOptions phone;
  phone.target = *designTargetById("phone_portrait");
  const auto obs = ofRule(review(layout, std::nullopt, phone), "subMinSizeComponent");
  ASSERT_EQ(obs.size(), 1u);
  EXPECT_EQ(obs[0].message(),
            "Interactive component is 46px (min dimension), below recommended 48px for Phone Portrait. May be hard to "
            "tap on small screens.");
}

TEST(DesignReviewFrame, CanvasSizeFallsBackFromPageToLayoutToDefault) {
  // A component wider than every canvas: the overflow message names the canvas used.
  const std::string wide = R"("components":[{"id":"w","type":"text","x":0,"y":0,"width":5000,"height":10}])";
  struct Case {
    const char* name;
    std::string layout;
    const char* canvas;
  };
  const Case cases[] = {
      {"page's own",
       R"({"canvasWidth":800,"canvasHeight":600,"pages":[{"id":"p","canvasWidth":1024,"canvasHeight":768,)" + wide +
           "}]}",
       "(canvas 1024.0x768.0)"},
      {"layout's", R"({"canvasWidth":800,"canvasHeight":600,"pages":[{"id":"p",)" + wide + "}]}",
       "(canvas 800.0x600.0)"},
      {"default", R"({"pages":[{"id":"p",)" + wide + "}]}", "(canvas 1920.0x1080.0)"},
      {"null counts as absent", R"({"canvasWidth":null,"pages":[{"id":"p","canvasWidth":null,)" + wide + "}]}",
       "(canvas 1920.0x1080.0)"},
  };
  for (const Case& c : cases) {
    const auto obs = ofRule(review(J(c.layout)), "canvasOverflow");
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_NE(obs[0].message().toStdString().find(c.canvas), std::string::npos) << c.name << ": " << messages(obs)[0];
  }
  // Without canvas sizes the target is inferred from 1920 × 1080.
  const auto obs = review(J(R"({"pages":[]})"));
  ASSERT_EQ(obs.size(), 1u);
  EXPECT_EQ(compact(obs[0].toJson()), kTargetMismatchPc1080);
  // Page sizes take no part in the inference.
  const auto paged = review(J(R"({"pages":[{"id":"p","canvasWidth":390,"canvasHeight":844,"components":[]}]})"));
  EXPECT_NE(paged.last().message().indexOf("pc_1080"), -1);
}

TEST(DesignReviewFrame, PageWithoutComponentsIsOnlyBlank) {
  const auto obs = review(J(R"({"metadata":{"designTarget":"pc_1080"},"pages":[{"id":"p"}]})"));
  ASSERT_EQ(obs.size(), 1u);
  EXPECT_EQ(compact(obs[0].toJson()),
            R"({"rule":"sparseCanvas","severity":"info","message":"Page has no components. Canvas is 100% blank.",)"
            R"("pageId":"p","fix":{"suggestion":"Add components to the page"}})");
}

TEST(DesignReviewFrame, PageFilter) {
  // p1 has a bad reference and an empty sibling page; the group lists a missing member.
  const Json layout = J(R"({"metadata":{"designTarget":"pc_1080"},"pages":[
      {"id":"p1","components":[{"id":"b","type":"button","x":100,"y":100,"width":200,"height":60,"text":"OK","commandId":"nope"}]},
      {"id":"","components":[]},
      {"id":"p3"}],
    "buttonGroups":[{"id":"g","name":"G","componentIds":["gone"]}]})");
  struct Case {
    const char* name;
    std::optional<QString> filter;
    std::vector<std::string> rules;
  };
  const Case cases[] = {
      {"no filter",
       std::nullopt,
       {"sparseCanvas", "sparseCanvas", "sparseCanvas", "missingCommand", "buttonGroupStaleComponentIds"}},
      {"p1", QString("p1"), {"sparseCanvas", "missingCommand", "buttonGroupStaleComponentIds"}},
      // No page has that id: no per-page findings, no component references, groups still checked.
      {"unknown page", QString("zz"), {"buttonGroupStaleComponentIds"}},
      // The empty filter picks the page whose id is empty, yet references scan every page.
      {"empty filter", QString(""), {"sparseCanvas", "missingCommand", "buttonGroupStaleComponentIds"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rules(review(layout, c.filter)), c.rules) << c.name;
  // The empty filter's blank page is the page with the empty id.
  const auto blank = ofRule(review(layout, QString("")), "sparseCanvas");
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_EQ(blank[0].pageId(), QString(""));
  // With an unknown page the inferred-target finding is still decided.
  const Json noMeta = J(R"({"pages":[{"id":"p1"}]})");
  EXPECT_EQ(rules(review(noMeta, QString("zz"))), std::vector<std::string>{"targetMismatch"});
}

TEST(DesignReviewFrame, RulesRunPageByPageInTheirOrder) {
  // A page that trips each per-page rule family, an empty page, then a
  // reference finding; the slider's macro is not one of its references.
  const Json layout = J(R"({"metadata":{"designTarget":"pc_1080"},
    "variables":[{"id":"v","type":"string","value":"x"}],
    "pages":[{"id":"p","components":[
      {"id":"over","type":"text","x":1900,"y":500,"width":100,"height":40,"text":"Hi"},
      {"id":"a","type":"button","x":100,"y":100,"width":100,"height":30,"text":"OK","backgroundColor":4294901760},
      {"id":"b","type":"button","x":150,"y":100,"width":100,"height":30,"text":"OK"},
      {"id":"ph","type":"placeholder","x":300,"y":300,"width":160,"height":48},
      {"id":"dd","type":"dropdown","x":400,"y":400,"width":200,"height":40,"options":["1","2"],"variableId":"v"},
      {"id":"m","type":"slider","x":10,"y":600,"width":300,"height":50,"macroId":"mm","variableId":"gone"}]},
      {"id":"q","components":[]}]})");
  EXPECT_EQ(
      rules(review(layout)),
      (std::vector<std::string>{"canvasOverflow", "interactiveCollision", "brokenControl", "subMinSizeComponent",
                                "subMinSizeComponent", "subMinSizeComponent", "marginViolation", "offPaletteColor",
                                "missingDisplayLabels", "variableOptionMismatch", "sparseCanvas", "missingVariable"}));
}

TEST(DesignReviewObservation, JsonKeysInOrderAndOnlyWhenPresent) {
  Json fix = Json::object();
  fix["suggestion"] = "s";
  const DesignReviewObservation full("r", DesignReviewSeverity::concern, "m", QString("p"), QString("c"), fix);
  EXPECT_EQ(
      compact(full.toJson()),
      R"({"rule":"r","severity":"concern","message":"m","pageId":"p","componentId":"c","fix":{"suggestion":"s"}})");
  const DesignReviewObservation bare("r", DesignReviewSeverity::info, "m", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(compact(bare.toJson()), R"({"rule":"r","severity":"info","message":"m","fix":null})");
  EXPECT_EQ(designReviewSeverityText(DesignReviewSeverity::suggestion), "DesignReviewSeverity.suggestion");
}

TEST(DesignReviewReaders, GeomNumReadsNumbersAndNumericTexts) {
  struct Case {
    const char* json;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"12", 12},          {"12.5", 12.5},  {R"(" 12 ")", 12},   {R"("0x10")", 16},
      {R"("-0x10")", -16}, {R"("+7")", 7},  {R"("1.5e2")", 150}, {R"("-.5")", -0.5},
      {R"("12px")", {}},   {"true", {}},    {"[12]", {}},        {"null", {}},
      {R"("")", {}},       {R"("0x")", {}}, {R"("1 2")", {}},    {R"({"v":1})", {}},
  };
  for (const Case& c : cases) {
    const Json v = J(c.json);
    EXPECT_EQ(design_review::geomNum(&v), c.expected) << c.json;
  }
  const Json nan = J(R"(" NaN ")");
  const Json inf = J(R"("-Infinity")");
  EXPECT_TRUE(std::isnan(*design_review::geomNum(&nan)));
  EXPECT_EQ(*design_review::geomNum(&inf), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(design_review::geomNum(nullptr), std::nullopt);
}

TEST(DesignReviewFrame, OddInputNeverStopsTheReview) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<const char*, Json>> layouts = {
      {"array", J("[1,2]")},
      {"null", J("null")},
      {"text", J(R"("layout")")},
      {"pages not a list", J(R"({"pages":{"id":"p"},"buttonGroups":"g","variables":7,"commands":{},"macros":"m"})")},
      {"entries not maps", J(R"({"pages":[1,"p",null,[]],"buttonGroups":[1,null],"variables":[true]})")},
      {"components not a list", J(R"({"pages":[{"id":"p","components":"none"}]})")},
      {"components not maps", J(R"({"pages":[{"id":"p","components":[1,"x",null,[{}]]}]})")},
      {"other kinds where no text is needed", J(R"({"pages":[{"id":"p","components":[
          {"id":"b","type":"dropdown","options":[1,null,{"a":[]}],"width":5,"height":5,"label":7},
          {"id":null,"type":null,"groupIndexValues":{"a":1}}]}],
         "variables":[{"id":"v","type":9,"value":[1]},{"id":null}],
         "buttonGroups":[{"id":[],"name":{},"componentIds":[7,null,""],"sharedCommandId":0,"sharedMacroId":false,
                          "sharedVariableId":1.5}],
         "metadata":{"designTarget":[1]}})")},
      {"huge numbers", J(R"({"canvasWidth":1e308,"canvasHeight":1e308,"pages":[{"id":"p","components":[
          {"id":"a","type":"text","x":-1e308,"y":1e308,"width":1e308,"height":1e-308,"text":"x","fontSize":1e308},
          {"id":"b","type":"radioGroup","x":0,"y":0,"width":1e308,"height":1e308,"options":["aaaaaaaa"]},
          {"id":"c","type":"button","x":1,"y":1,"width":"1e307","height":"0x7fffffffffffffff","text":"abcdef"},
          {"id":"d","type":"text","width":99999.5,"height":5,"text":"long long long long","fontSize":3},
          {"id":"e","type":"button","x":0,"y":0,"width":2,"height":2,"text":"abc","textColor":-1},
          {"id":"f","type":"toggleGroup","x":0,"y":0,"width":1e-300,"height":1,"labels":["abcd","efgh"],
           "color":18446744073709551615}]}]})")},
      {"non-finite texts", J(R"({"pages":[{"id":"p","components":[
          {"id":"a","type":"text","x":"NaN","y":"Infinity","width":"Infinity","height":"NaN","fontSize":"NaN"},
          {"id":"b","type":"dropdownWithLabel","x":0,"y":0,"width":"Infinity","height":"Infinity","label":"L"},
          {"id":"c","type":"text","x":0,"y":0,"width":50,"height":10,"text":"words words","fontSize":"-Infinity"}]}]})")},
  };
  // Non-finite numbers only a program can put into a map.
  Json programmatic = J(R"({"pages":[{"id":"p","components":[{"id":"a","type":"button","text":"abc"}]}]})");
  Json& comp = programmatic["pages"][0]["components"][0];
  comp["x"] = nan;
  comp["y"] = inf;
  comp["width"] = -inf;
  comp["height"] = nan;
  programmatic["canvasWidth"] = nan;
  programmatic["pages"][0]["canvasHeight"] = inf;
  layouts.push_back({"non-finite numbers", programmatic});

  for (const auto& [name, layout] : layouts) {
    EXPECT_NO_THROW({
      DesignReviewOptions options;
      options.knownCommandIds = QSet<QString>{"x"};
      for (const auto& o : review(layout, QString("p"), options)) (void)jsonEncodeUtf8(o.toJson());
      for (const auto& o : review(layout)) (void)jsonEncodeUtf8(o.toJson());
    }) << name;
  }
}

// An id, a type, a dropdown's variable or a canvas size of the wrong kind
// is not a layout the review can judge: the call ends with a type error.
TEST(DesignReviewFrame, AnIdTypeOrCanvasSizeOfTheWrongKindEndsTheReview) {
  const std::pair<const char*, const char*> cases[] = {
      {"page id", R"({"pages":[{"id":5,"components":[]}]})"},
      {"variable id", R"({"pages":[{"id":"p"}],"variables":[{"id":9,"type":"number"}]})"},
      {"component id", R"({"pages":[{"id":"p","components":[{"id":7,"type":"button","x":0,"y":0,"width":10,"height":10}]}]})"},
      {"component type", R"({"pages":[{"id":"p","components":[{"id":"b","type":["button"],"x":0,"y":0,"width":10,"height":10}]}]})"},
      {"dropdown variableId", R"({"pages":[{"id":"p","components":[{"id":"d","type":"dropdown","variableId":9,"options":["a"],"x":0,"y":0,"width":90,"height":40}]}]})"},
      {"page canvas width as a numeric text", R"({"pages":[{"id":"p","canvasWidth":"800","components":[]}]})"},
      {"layout canvas height", R"({"canvasHeight":true,"pages":[{"id":"p","components":[]}]})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(review(J(text)), design_review::DesignReviewTypeError);
  }
}

}  // namespace
}  // namespace design_review_frame_test
}  // namespace brelo::kx7
