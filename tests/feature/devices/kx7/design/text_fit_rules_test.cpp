#include <gtest/gtest.h>

#include "design_test_util.h"

namespace brelo::kx7 {
namespace text_fit_rules_test {

namespace {

using namespace design_test;

constexpr const char* kHeuristic = " Heuristic (Latin metrics); not exact layout.";

// The text-fit findings for one component.
std::vector<DesignReviewObservation> fit(const std::string& component, const std::string& extra = "") {
  return ofRule(review(onePage("[" + component + "]", 1920, 1080, extra)), "textMayClip");
}

struct FitCase {
  const char* name;
  std::string component;
  std::string message;  // the heuristic sentence is added
  std::string fix;
};

void expectFits(const std::vector<FitCase>& cases) {
  for (const FitCase& c : cases) {
    const auto obs = fit(c.component);
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_EQ(obs[0].message().toStdString(), c.message + kHeuristic) << c.name;
    EXPECT_EQ(fixOf(obs[0]), c.fix) << c.name;
    EXPECT_EQ(obs[0].severity(), DesignReviewSeverity::suggestion) << c.name;
    EXPECT_EQ(obs[0].pageId(), QString("p1")) << c.name;
  }
}

TEST(TextFitRules, GateNeedsIdAndPositiveSize) {
  // Each would be reported as a 50-wide "Power on" button if it passed the gate.
  const char* skipped[] = {
      R"({"type":"button","width":50,"height":40,"text":"Power on"})",
      R"({"id":"","type":"button","width":50,"height":40,"text":"Power on"})",
      R"({"id":"b","type":"button","height":40,"text":"Power on"})",
      R"({"id":"b","type":"button","width":"wide","height":40,"text":"Power on"})",
      R"({"id":"b","type":"button","width":0,"height":40,"text":"Power on"})",
      R"({"id":"b","type":"button","width":-5,"height":40,"text":"Power on"})",
      R"({"id":"b","type":"button","width":50,"height":true,"text":"Power on"})",
      R"({"id":"b","type":"button","width":"Infinity","height":40,"text":"Power on"})",
      R"({"id":"b","type":"button","width":"NaN","height":40,"text":"Power on"})",
  };
  for (const char* c : skipped) EXPECT_TRUE(fit(c).empty()) << c;
  EXPECT_EQ(fit(R"({"id":"b","type":"button","width":50,"height":40,"text":"Power on"})").size(), 1u);
}

TEST(TextFitRules, ShortLabelsAreNeverJudged) {
  const char* cases[] = {
      R"({"id":"b","type":"button","width":5,"height":5,"text":"OK"})",
      R"({"id":"b","type":"button","width":5,"height":5,"text":" OK "})",
      R"({"id":"b","type":"button","width":5,"height":5,"text":"👍👍"})",
      R"({"id":"s","type":"slider","width":5,"height":5,"label":"OK"})",
      R"({"id":"r","type":"radioGroup","width":5,"height":5,"options":["On","👍👍"]})",
      R"({"id":"b","type":"button","width":5,"height":5,"icon":"home","text":"  "})",
      R"({"id":"i","type":"image","width":1,"height":1,"text":"Very long caption"})",
  };
  for (const char* c : cases) EXPECT_TRUE(fit(c).empty()) << c;
}

TEST(TextFitRules, ButtonSurfaces) {
  const std::string longText = "abcdefghijabcdefghijabcdefghijabcdefghijKLMNO";
  expectFits({
      {"too narrow", R"({"id":"b","type":"button","width":50,"height":40,"text":"Power on"})",
       R"(Button "b" label "Power on" may ellipsis/clip in 50×40 (single-line ~14px).)",
       R"({"kind":"buttonLabel","fontSize":14.0,"suggestion":"Widen/heighten or shorten the label.",)"
       R"("patchExample":{"component_id":"b","patch":{"width":73.6}}})"},
      {"too short, width as a padded text",
       R"({"id":"b","type":"pageJumpButton","width":" 120 ","height":10,"text":"Power on"})",
       R"(Button "b" label "Power on" may ellipsis/clip in 120×10 (single-line ~14px).)",
       R"({"kind":"buttonLabel","fontSize":14.0,"suggestion":"Widen/heighten or shorten the label.",)"
       R"("patchExample":{"component_id":"b","patch":{"height":23.4}}})"},
      {"both, bound, with an icon",
       R"({"id":"b","type":"devicePanelButton","width":50,"height":20,"text":"Power on","icon":"x","variableId":"v"})",
       R"(Button "b" label "Power on" may ellipsis/clip in 50×20 (single-line ~14px). Bound variable may change the visible label.)",
       R"({"kind":"buttonLabel","fontSize":14.0,"suggestion":"Widen/heighten or shorten the label.",)"
       R"("patchExample":{"component_id":"b","patch":{"width":73.6,"height":23.4}}})"},
      {"long label previewed, measured whole",
       R"({"id":"b","type":"button","width":100,"height":40,"text":")" + longText + R"("})",
       R"(Button "b" label "abcdefghijabcdefghijabcdefghijabcdefghij…" may ellipsis/clip in 100×40 (single-line ~14px).)",
       R"({"kind":"buttonLabel","fontSize":14.0,"suggestion":"Widen/heighten or shorten the label.",)"
       R"("patchExample":{"component_id":"b","patch":{"width":358.5}}})"},
  });
}

TEST(TextFitRules, SliderLabel) {
  expectFits({
      {"plain", R"({"id":"s","type":"slider","width":60,"height":40,"label":"Volume level"})",
       R"(Slider "s" label "Volume level" may ellipsis at width 60.)",
       R"({"kind":"sliderLabel","fontSize":12.0,"suggestion":"Widen the slider or shorten the label.",)"
       R"("patchExample":{"component_id":"s","patch":{"width":95.2}}})"},
      {"bound", R"({"id":"s","type":"slider","width":60,"height":40,"label":"Volume level","variableId":"v"})",
       R"(Slider "s" label "Volume level" may ellipsis at width 60. Bound value text may also overflow when showValue is set.)",
       R"({"kind":"sliderLabel","fontSize":12.0,"suggestion":"Widen the slider or shorten the label.",)"
       R"("patchExample":{"component_id":"s","patch":{"width":95.2}}})"},
  });
  EXPECT_TRUE(fit(R"({"id":"s","type":"slider","width":200,"height":40,"label":"Volume level"})").empty());
}

TEST(TextFitRules, RadioGroupCells) {
  expectFits({
      {"horizontal by default",
       R"({"id":"r","type":"radioGroup","width":120,"height":30,"options":["Low","Medium","High",""]})",
       R"(Radio group "r" option label(s) may ellipsis in each 40×30 cell (e.g. "Medium").)",
       R"({"kind":"radioGroupOption","horizontal":true,"optionCount":3,"cellWidth":40.0,"offendingOptions":["Medium","High"],)"
       R"("suggestion":"Widen the group, use fewer options, or shorten option labels.",)"
       R"("patchExample":{"component_id":"r","patch":{"width":174.6}}})"},
      {"vertical measures the full width",
       R"({"id":"r","type":"radioGroup","width":40,"height":90,"horizontal":false,"options":["Low","Medium","High"]})",
       R"(Radio group "r" option label(s) may ellipsis in each 40×30 cell (e.g. "Medium").)",
       R"({"kind":"radioGroupOption","horizontal":false,"optionCount":3,"cellWidth":40.0,"offendingOptions":["Medium","High"],)"
       R"("suggestion":"Widen the group, use fewer options, or shorten option labels.",)"
       R"("patchExample":{"component_id":"r","patch":{"width":58.2}}})"},
  });
}

TEST(TextFitRules, TogglesReportShrinkNotEllipsis) {
  expectFits({
      {"group at 1.5 times its width",
       R"({"id":"tg","type":"toggleGroup","width":47,"height":30,"labels":["Off","On"]})",
       R"(Toggle group "tg" labels (Off, On) would scale to ~67% in width 47 (scale-down row). May become hard to read.)",
       R"({"kind":"toggleGroupShrink","fontSize":14.0,"estimatedScale":0.67,"labels":["Off","On"],)"
       R"("suggestion":"Widen the group or shorten segment labels so text stays readable.",)"
       R"("patchExample":{"component_id":"tg","patch":{"width":70.5}}})"},
      {"button", R"({"id":"tb","type":"toggleButton","width":50,"height":30,"stateLabels":["Standby","On",""]})",
       R"(Toggle button "tb" state "Standby" would scale to ~64% in width 50 (scale-down row). May become hard to read.)",
       R"({"kind":"toggleButtonShrink","fontSize":14.0,"estimatedScale":0.64,"longestStateLabel":"Standby",)"
       R"("suggestion":"Widen the toggle or shorten stateLabels so text stays readable.",)"
       R"("patchExample":{"component_id":"tb","patch":{"width":77.9}}})"},
  });
  // 1.2 times the width still scales to above 70%.
  EXPECT_TRUE(fit(R"({"id":"tg","type":"toggleGroup","width":58.75,"height":30,"labels":["Off","On"]})").empty());
  EXPECT_TRUE(fit(R"({"id":"tg","type":"toggleGroup","width":10,"height":30,"labels":[""]})").empty());
}

TEST(TextFitRules, DropdownValue) {
  const std::string grouped =
      R"(,"buttonGroups":[{"id":"g","childType":"dropdown","componentIds":["d"],"optionsList":["1","2"],)"
      R"("optionsDisplayLabels":["Projector input"]}])";
  const auto obs = fit(R"({"id":"d","type":"dropdown","width":100,"height":20,"options":["x"]})", grouped);
  ASSERT_EQ(obs.size(), 1u);
  EXPECT_EQ(obs[0].message().toStdString(),
            std::string(R"(Dropdown "d" value (e.g. "Projector input") may ellipsis in 100×20.)") + kHeuristic);
  EXPECT_EQ(fixOf(obs[0]),
            R"({"kind":"dropdownValue","fontSize":14.0,"suggestion":"Widen the dropdown or shorten )"
            R"(display labels.","patchExample":{"component_id":"d","patch":{"width":147.5,"height":25.5}}})");
  expectFits({
      {"no options: the dash is measured", R"({"id":"d","type":"dropdown","width":39,"height":40})",
       R"(Dropdown "d" value (e.g. "—") may ellipsis in 39×40.)",
       R"({"kind":"dropdownValue","fontSize":14.0,"suggestion":"Widen the dropdown or shorten display labels.",)"
       R"("patchExample":{"component_id":"d","patch":{"width":40.0}}})"},
  });
  EXPECT_TRUE(fit(R"({"id":"d","type":"dropdown","width":39.7,"height":40})").empty());
}

TEST(TextFitRules, PopupMenuHint) {
  expectFits({
      {"one item: its label, no arrow",
       R"({"id":"m","type":"popupMenu","width":50,"height":40,"label":"Ignored","items":[{"label":"Scenes"}]})",
       R"(Popup menu "m" hint "Scenes" may ellipsis in 50×40.)",
       R"({"kind":"popupMenuLabel","fontSize":13.0,"suggestion":"Widen the control or shorten the menu label.",)"
       R"("patchExample":{"component_id":"m","patch":{"width":58.9}}})"},
      {"two items: own label and an arrow",
       R"({"id":"m","type":"popupMenu","width":50,"height":40,"label":"Scenes","items":[{},{}]})",
       R"(Popup menu "m" hint "Scenes" may ellipsis in 50×40.)",
       R"({"kind":"popupMenuLabel","fontSize":13.0,"suggestion":"Widen the control or shorten the menu label.",)"
       R"("patchExample":{"component_id":"m","patch":{"width":82.9}}})"},
      {"no label: Menu; too short", R"({"id":"m","type":"popupMenu","width":40,"height":20,"label":""})",
       R"(Popup menu "m" hint "Menu" may ellipsis in 40×20.)",
       R"({"kind":"popupMenuLabel","fontSize":13.0,"suggestion":"Widen the control or shorten the menu label.",)"
       R"("patchExample":{"component_id":"m","patch":{"width":44.6,"height":24.3}}})"},
  });
}

TEST(TextFitRules, DropdownWithLabelTwoRows) {
  const std::string fixHead =
      R"({"kind":"dropdownWithLabelTwoRow","rows":2,"labelFontSize":11.0,"valueFontSize":12.0,"minHeightForTwoRows":28.75,)"
      R"("comfortableSize":{"width":100.0,"height":50.0},"suggestion":"Use at least ~100×50 (factory default), or )"
      R"(widen/heighten so both rows fit without ellipsis.",)";
  expectFits({
      {"29 high is too short",
       R"({"id":"dl","type":"dropdownWithLabel","width":100,"height":29,"label":"Input","options":["HDMI 1"]})",
       R"(Dropdown button "dl" shows two rows (label + current value). height 29px is too short for two rows )"
       R"((label ~11px + value ~12px; need ≥29px, default 50).)",
       fixHead + R"("patchExample":{"component_id":"dl","patch":{"height":50.0}}})"},
      {"every problem, height first",
       R"({"id":"dl","type":"dropdownWithLabel","width":60,"height":29,"label":"Source select","options":["Blu-ray player"]})",
       R"(Dropdown button "dl" shows two rows (label + current value). height 29px is too short for two rows )"
       R"((label ~11px + value ~12px; need ≥29px, default 50); label "Source select" may ellipsis at width 60; )"
       R"(value row (e.g. "Blu-ray player") may ellipsis at width 60.)",
       fixHead + R"("patchExample":{"component_id":"dl","patch":{"height":50.0,"width":104.4}}})"},
      {"blank label reads Label; width at least 100",
       R"({"id":"dl","type":"dropdownWithLabel","width":20,"height":50,"label":" "})",
       R"(Dropdown button "dl" shows two rows (label + current value). label "Label" may ellipsis at width 20.)",
       fixHead + R"("patchExample":{"component_id":"dl","patch":{"width":100.0}}})"},
  });
  EXPECT_TRUE(
      fit(R"({"id":"dl","type":"dropdownWithLabel","width":100,"height":30,"label":"Input","options":["HDMI 1"]})")
          .empty());
}

TEST(TextFitRules, PlainText) {
  expectFits({
      {"wraps past its height", R"({"id":"t","type":"text","width":50,"height":20,"text":"Hello world"})",
       R"(Text "t" (~3 line(s) at fontSize=14.0) may be clipped by 50×20 (fits ~0 line(s)). Preview: "Hello world".)",
       R"({"kind":"textMayClip","estimatedLinesNeeded":3,"estimatedLinesFit":0,"fontSize":14.0,"charsPerLineEstimate":5,)"
       R"("suggestion":"Widen, heighten, shorten the copy, or reduce fontSize.","patchExample":{"component_id":"t",)"
       R"("patch":{"height":56.5}},"alternatePatches":[{"component_id":"t","patch":{"width":88.7}},)"
       R"({"component_id":"t","patch":{"fontSize":11.9}}]})"},
      {"an empty line still takes a line",
       R"({"id":"t","type":"text","width":400,"height":40,"text":"Line one\n\nLine two","variableId":"v"})",
       R"(Text "t" (~3 line(s) at fontSize=14.0) may be clipped by 400×40 (fits ~2 line(s)). Preview: "Line one)"
       "\n\n"
       R"(Line two". Bound to a variable — live values may differ.)",
       R"({"kind":"textMayClip","estimatedLinesNeeded":3,"estimatedLinesFit":2,"fontSize":14.0,"charsPerLineEstimate":51,)"
       R"("suggestion":"Widen, heighten, shorten the copy, or reduce fontSize.","patchExample":{"component_id":"t",)"
       R"("patch":{"height":56.5}},"alternatePatches":[{"component_id":"t","patch":{"width":401.0}},)"
       R"({"component_id":"t","patch":{"fontSize":11.9}}]})"},
  });
  // A box inside its padding: no line count and no heuristic sentence.
  const auto padded = fit(R"({"id":"t","type":"text","width":3,"height":40,"text":"Hi"})");
  ASSERT_EQ(padded.size(), 1u);
  EXPECT_EQ(padded[0].message(),
            "Text \"t\" box is too small for padding (width=3.0, height=40.0). Content will be clipped.");
  EXPECT_EQ(fixOf(padded[0]), R"({"suggestion":"Increase width and height (at least ~fontSize+4).",)"
                              R"("patchExample":{"component_id":"t","patch":{"width":26.0,"height":21.5}}})");
}

TEST(TextFitRules, PlainTextMeasures) {
  struct Case {
    const char* name;
    std::string component;
    const char* inMessage;  // empty: not reported
  };
  const std::string fortyFive = "abcdefghijabcdefghijabcdefghijabcdefghijKLMNO";
  const Case cases[] = {
      {"size capped at 500", R"({"id":"t","type":"text","width":100,"height":100,"text":"Big","fontSize":600})",
       "at fontSize=500.0)"},
      {"size as written", R"({"id":"t","type":"text","width":50,"height":20,"text":"Hello world","fontSize":12.25})",
       "at fontSize=12.25)"},
      {"size from a numeric text",
       R"({"id":"t","type":"text","width":50,"height":20,"text":"Hello world","fontSize":" 16 "})",
       "at fontSize=16.0)"},
      {"size at least 1", R"({"id":"t","type":"text","width":5,"height":5,"text":"Hello world","fontSize":0.2})",
       "at fontSize=1.0)"},
      {"regular fits", R"({"id":"t","type":"text","width":70,"height":30,"text":"abcdefgh"})", ""},
      {"bold is wider", R"({"id":"t","type":"text","width":70,"height":30,"text":"abcdefgh","bold":true})",
       "(~2 line(s)"},
      {"blank text reads Text", R"({"id":"t","type":"text","width":10,"height":10,"text":"  "})", "Preview: \"Text\"."},
      {"long text previewed", R"({"id":"t","type":"text","width":10,"height":10,"text":")" + fortyFive + R"("})",
       "Preview: \"abcdefghijabcdefghijabcdefghijabcdefghij…\"."},
  };
  for (const Case& c : cases) {
    const auto obs = fit(c.component);
    if (!*c.inMessage) {
      EXPECT_TRUE(obs.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(obs.size(), 1u) << c.name;
    EXPECT_NE(obs[0].message().toStdString().find(c.inMessage), std::string::npos)
        << c.name << ": " << messages(obs)[0];
  }
  // The suggested width still comes from the whole text.
  const auto longObs = fit(R"({"id":"t","type":"text","width":10,"height":10,"text":")" + fortyFive + R"("})");
  ASSERT_EQ(longObs.size(), 1u);
  EXPECT_EQ(compact((*longObs[0].fix())["alternatePatches"][0]["patch"]), R"({"width":350.5})");
  // A size below 8 is not made smaller still.
  const auto tiny = fit(R"({"id":"t","type":"text","width":6,"height":6,"text":"Hello world","fontSize":5})");
  ASSERT_EQ(tiny.size(), 1u);
  EXPECT_EQ(compact((*tiny[0].fix())["alternatePatches"][1]["patch"]), R"({"fontSize":5.0})");
}

TEST(TextFitRules, PageJumpDropdown) {
  expectFits({
      {"no label: value row only", R"({"id":"pj","type":"pageJumpDropdown","width":100,"height":30})",
       R"(Page-jump dropdown "pj" shows a page value. Size 100×30 may ellipsis/clip.)",
       R"({"kind":"pageJumpDropdown","rows":1,"suggestion":"Widen/heighten so label and page name fit.",)"
       R"("patchExample":{"component_id":"pj","patch":{"width":108.6}}})"},
      {"label row too short", R"({"id":"pj","type":"pageJumpDropdown","width":200,"height":30,"label":"Go to page"})",
       R"(Page-jump dropdown "pj" uses a label row + page value row. Size 200×30 may ellipsis/clip.)",
       R"({"kind":"pageJumpDropdown","rows":2,"suggestion":"Widen/heighten so label and page name fit.",)"
       R"("patchExample":{"component_id":"pj","patch":{"height":50.0}}})"},
      {"long label, height first",
       R"({"id":"pj","type":"pageJumpDropdown","width":100,"height":20,"label":"Choose the room to show"})",
       R"(Page-jump dropdown "pj" uses a label row + page value row. Size 100×20 may ellipsis/clip.)",
       R"({"kind":"pageJumpDropdown","rows":2,"suggestion":"Widen/heighten so label and page name fit.",)"
       R"("patchExample":{"component_id":"pj","patch":{"height":50.0,"width":138.5}}})"},
  });
  EXPECT_TRUE(fit(R"({"id":"pj","type":"pageJumpDropdown","width":120,"height":50,"label":"Room"})").empty());
}

}  // namespace
}  // namespace text_fit_rules_test
}  // namespace brelo::kx7
