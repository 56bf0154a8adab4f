#include "feature/devices/kx7/models/components/slider_component.h"

#include <gtest/gtest.h>

#include "component_test_util.h"

using namespace brelo;
using namespace brelo::test;

namespace slider_component_test {

namespace {

const std::string kSl = commonOut("slider");
const std::string kSlHead = kSl + R"(,"min":0.0,"max":100.0,"step":1.0)";
const std::string kSlIds = R"(,"variableId":null,"commandId":null,"macroId":null,"customValueMappings":{},)"
                           R"("showValue":true,"commandOnDragEnd":true)";
const std::string kSlModes = R"(,"vertical":false,"valueMode":"linear")";
const std::string kSlCurve = R"(,"curveType":"logarithmic")";
const std::string kSlDefault = kSlHead + kSlIds + kSlModes + kSlCurve + "}";

class SliderGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(SliderGolden, ReadThenWrite) { checkGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Slider, SliderGolden,
    ::testing::Values(
        GoldenCase{"minimal", box("slider"), kSlDefault},
        GoldenCase{"debounceLow", box("slider", R"("liveCommandDebounceMs":20)"),
                   kSlHead + kSlIds + R"(,"liveCommandDebounceMs":100)" + kSlModes + kSlCurve + "}"},
        GoldenCase{"debounceHigh", box("slider", R"("liveCommandDebounceMs":99999)"),
                   kSlHead + kSlIds + R"(,"liveCommandDebounceMs":5000)" + kSlModes + kSlCurve + "}"},
        GoldenCase{"debounceReal", box("slider", R"("liveCommandDebounceMs":250.9)"),
                   kSlHead + kSlIds + R"(,"liveCommandDebounceMs":250)" + kSlModes + kSlCurve + "}"},
        GoldenCase{"debounceDefaultNotWritten", box("slider", R"("liveCommandDebounceMs":500)"), kSlDefault},
        GoldenCase{"debounceTextFails", box("slider", R"("liveCommandDebounceMs":"500")"), "FAIL"},
        GoldenCase{"levels", box("slider", R"("levels":["lo","",3,2.0,null])"),
                   kSlHead + kSlIds + kSlModes + R"(,"levels":["lo","3","2.0","null"])" + kSlCurve + "}"},
        GoldenCase{"levelsText", box("slider", R"("levels":"lo")"), kSlDefault},
        GoldenCase{"mappingsList", box("slider", R"("customValueMappings":[1,2])"), kSlDefault},
        GoldenCase{"modesByExactName", box("slider", R"("valueMode":"Discrete","curveType":"sqrt")"), kSlDefault},
        GoldenCase{"modes", box("slider", R"("valueMode":"curved","curveType":"squareRoot","vertical":true)"),
                   kSlHead + kSlIds + R"(,"vertical":true,"valueMode":"curved","curveType":"squareRoot"})"},
        GoldenCase{"emptyLabelAndSuffix", box("slider", R"("label":"","valueSuffix":"")"), kSlDefault},
        GoldenCase{"decimalsTruncated", box("slider", R"("valueDecimals":2.9)"),
                   kSlHead + kSlIds + kSlModes + kSlCurve + R"(,"valueDecimals":2})"},
        GoldenCase{"minTextFails", box("slider", R"("min":"0")"), "FAIL"},
        GoldenCase{"showValueTextFails", box("slider", R"("showValue":"no")"), "FAIL"},
        GoldenCase{"colorBadFails", box("slider", R"("thumbColor":"blue")"), "FAIL"},
        GoldenCase{"everything",
                   box("slider", R"("min":-60,"max":12,"step":0.5,"label":"Vol","variableId":"v","commandId":"c",)"
                                 R"("macroId":"m","customValueMappings":{"ch":1},"showValue":false,)"
                                 R"("commandOnDragEnd":false,"valueSuffix":" dB","valueDecimals":1,)"
                                 R"("backgroundColor":1,"activeTrackColor":"2","inactiveTrackColor":3,)"
                                 R"("thumbColor":4,"labelColor":5,"valueColor":-1,"borderRadius":0)"),
                   kSl + R"(,"min":-60.0,"max":12.0,"step":0.5,"label":"Vol","variableId":"v","commandId":"c",)"
                         R"("macroId":"m","customValueMappings":{"ch":1},"showValue":false,"commandOnDragEnd":false,)"
                         R"("vertical":false,"valueMode":"linear","curveType":"logarithmic","valueSuffix":" dB",)"
                         R"("valueDecimals":1,"backgroundColor":1,"activeTrackColor":2,"inactiveTrackColor":3,)"
                         R"("thumbColor":4,"labelColor":5,"valueColor":4294967295,"borderRadius":0.0})"}),
    goldenName);

TEST(SliderComponent, DebounceStoredAsGivenClampedWhenUsed) {
  SliderComponent s("s", 1, 2, 30, 40);
  s.liveCommandDebounceMs = 50;
  EXPECT_EQ(s.liveCommandDebounce(), std::chrono::milliseconds(100));
  const std::string written = jsonEncodeUtf8(s.toJson());
  EXPECT_NE(written.find(R"("liveCommandDebounceMs":50)"), std::string::npos);
  auto back = std::dynamic_pointer_cast<SliderComponent>(createComponentFromJson(s.toJson()));
  EXPECT_EQ(back->liveCommandDebounceMs, 100);
  EXPECT_EQ(back->liveCommandDebounce(), std::chrono::milliseconds(100));
  EXPECT_EQ(clampSliderLiveCommandDebounceMs(7000), 5000);
  EXPECT_EQ(clampSliderLiveCommandDebounceMs(300), 300);
  EXPECT_EQ(sliderValueModeText(SliderValueMode::linear), "SliderValueMode.linear");
}

TEST(SliderComponent, CopyWithLayoutOwnsItsData) {
  auto s = readAs<SliderComponent>(box("slider", R"("levels":["a"],"customValueMappings":{"k":1},"label":"L")"));
  auto copy = s->copyWithLayout({.x = 7.0});
  EXPECT_EQ(copy->x, 7.0);
  EXPECT_EQ(copy->y, s->y);
  EXPECT_EQ(copy->label, QString("L"));
  copy->levels.push_back("b");
  (*copy->customValueMappings)["n"] = 2;
  EXPECT_EQ(s->levels, QStringList({"a"}));
  EXPECT_EQ(jsonEncodeUtf8(*s->customValueMappings), R"({"k":1})");
}

}  // namespace

}  // namespace slider_component_test
