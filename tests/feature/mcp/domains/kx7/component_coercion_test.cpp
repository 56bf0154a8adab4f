// The loose-value parsers and the coercion steps of the component field
// normaliser. Step cases run through the whole normaliser on components
// without a type, so only the value steps act (no type rules, no filter).
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_coercion.h"
#include "feature/mcp/domains/kx7/component_fields.h"

namespace brelo::mcp {
namespace component_coercion_test {

// Named, not anonymous: the unity build joins these files.
namespace component_coercion_test {

Json parse(const char* text) { return Json::parse(text); }

TEST(Kx7Coercion, ArgbIntFromTextsAndOtherKinds) {
  struct Case {
    const char* value;
    std::optional<qint64> argb;
  } cases[] = {
      {R"("#1E88E5")", 0xFF1E88E5LL},
      {R"("  0x801E88E5 ")", 0x801E88E5LL},
      {R"("#fff")", 0xFFFFFFFFLL},
      {R"("fff")", 0xFFFFFFFFLL},
      {R"("#8f00")", 0x88FF0000LL},
      {R"("123")", 123},
      {R"("#123")", 0xFF112233LL},
      {R"("123456")", 0xFF123456LL},
      {R"("1234567")", 1234567},
      {R"("4278190080")", 4278190080LL},
      {R"("-16777216")", -16777216},
      {R"("#12345")", std::nullopt},
      {R"("0x")", std::nullopt},
      {R"("#")", std::nullopt},
      {R"("red")", std::nullopt},
      {R"("abcde")", std::nullopt},
      {R"("   ")", std::nullopt},
      {"4.0E9", 4000000000LL},
      {"-7", -7},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(_coerceArgbInt(parse(c.value)), c.argb);
  }
}

TEST(Kx7Coercion, BoolishAndFontWeight) {
  struct Case {
    const char* value;
    std::optional<bool> boolish;
    std::optional<bool> bold;
  } cases[] = {
      {R"("  YES ")", true, std::nullopt},
      {"1", true, false},
      {"0.0", false, false},
      {"2", std::nullopt, false},
      {R"("off")", std::nullopt, std::nullopt},
      {R"("no")", false, std::nullopt},
      {"true", true, true},
      {"600", std::nullopt, true},
      {"599.9", std::nullopt, false},
      {R"("W700")", std::nullopt, true},
      {R"("650")", std::nullopt, true},
      {R"(" light ")", std::nullopt, false},
      {R"("semibold")", std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt},
      {"[600]", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(_coerceBoolish(parse(c.value)), c.boolish);
    EXPECT_EQ(_fontWeightToBold(parse(c.value)), c.bold);
  }
}

TEST(Kx7Coercion, SplitAgentStringList) {
  struct Case {
    const char* text;
    bool dropEmpty, nullable;
    const char* list;
  } cases[] = {
      {"a, b ,,c", true, false, R"(["a", "b", "c"])"},
      {"a, b ,,c", false, false, R"(["a", "b", "", "c"])"},
      {"c1||none", false, true, R"(["c1", null, null])"},
      {" NULL |x", false, true, R"([null, "x"])"},
      {"a,b|c", true, false, R"(["a,b", "c"])"},
      {"  single ", true, false, R"(["single"])"},
      {"   ", true, false, "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(_splitAgentStringList(QString::fromLatin1(c.text), c.dropEmpty, c.nullable), parse(c.list));
  }
}

TEST(Kx7Coercion, NumberAndRealReaders) {
  EXPECT_EQ(_numOr(parse(R"(" 0.25 ")"), 1), 0.25);
  EXPECT_EQ(_numOr(parse(R"("x")"), 1), 1);
  EXPECT_EQ(_numOr(parse("[0.5]"), 0.75), 0.75);
  EXPECT_EQ(_numOr(parse("3"), 0), 3);
  EXPECT_EQ(_parseNumberText(QStringLiteral("0x10")), Json(16));
  EXPECT_TRUE(_parseNumberText(QStringLiteral(".5"))->is_number_float());
  EXPECT_EQ(_parseNumberText(QStringLiteral("1e3")), Json(1000.0));
  EXPECT_EQ(_parseNumberText(QStringLiteral("inf")), std::nullopt);
  EXPECT_EQ(_parseNumberText(QStringLiteral("1e999")), std::nullopt);
}

struct StepCase {
  const char* name;
  const char* input;
  const char* output;
  const char* notes;  // [[key, reason], ...]
};

Json notesOf(const char* pairs) {
  Json out = Json::array();
  for (const Json& p : parse(pairs)) out.push_back(Json{{"key", p[0]}, {"reason", p[1]}});
  return out;
}

void runStepCases(const std::vector<StepCase>& cases) {
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json component = parse(c.input);
    const Json notes = _prepareComponentFields(component);
    EXPECT_EQ(component.dump(), parse(c.output).dump());
    EXPECT_EQ(notes.dump(), notesOf(c.notes).dump());
  }
}

TEST(Kx7Coercion, TextAndListSteps) {
  runStepCases({
      {"scalars to text", R"({"commandId": 12, "label": true, "text": null, "variableId": ["v"]})",
       R"({"commandId": "12", "label": "true", "text": null, "variableId": ["v"]})",
       R"([["commandId", "coerced to string"], ["label", "coerced to string"]])"},
      {"player options map", R"({"mpvOptions": {"hwdec": "auto", "cache": false, "cache-secs": 2.0}})",
       R"({"mpvOptions": "hwdec=auto\ncache=false\ncache-secs=2.0"})",
       R"([["mpvOptions", "coerced map to mpv options string"]])"},
      {"player options list", R"({"mpvOptions": ["hwdec=auto", 5]})", R"({"mpvOptions": "hwdec=auto"})",
       R"([["mpvOptions", "coerced list to mpv options string"],
           ["mpvOptions.5", "dropped — not an allowed stream player option"]])"},
      {"text lists", R"({"options": "a|b", "labels": ["x", 2, null], "levels": ["1", "2"]})",
       R"({"options": ["a", "b"], "labels": ["x", "2", null], "levels": ["1", "2"]})",
       R"j([["options", "coerced string to list (comma/pipe-separated or single value)"],
           ["labels", "coerced list elements to strings"]])j"},
      {"nullable ids unchanged", R"({"commandIdsOnEdge": ["a", ""]})", R"({"commandIdsOnEdge": ["a", ""]})", "[]"},
      {"nullable ids trimmed", R"({"commandIdsOnEdge": ["a ", ""], "selectCommandIds": "c1||none"})",
       R"({"commandIdsOnEdge": ["a", null], "selectCommandIds": ["c1", null, null]})",
       R"([["commandIdsOnEdge", "coerced list elements to nullable id strings"],
           ["selectCommandIds", "coerced string to nullable id list"]])"},
      {"nullable ids words and kinds", R"({"selectCommandIds": ["NONE", 7, null]})",
       R"({"selectCommandIds": [null, "7", null]})",
       R"([["selectCommandIds", "coerced list elements to nullable id strings"]])"},
  });
}

TEST(Kx7Coercion, NumberSteps) {
  runStepCases({
      {"percent", R"({"opacity": "50%"})", R"({"opacity": 0.5})", R"([["opacity", "coerced percent string to 0–1"]])"},
      {"percent clamped", R"({"opacity": " 150 % "})", R"({"opacity": 1.0})",
       R"([["opacity", "coerced percent string to 0–1"]])"},
      {"hundred scale", R"({"opacity": 50})", R"({"opacity": 0.5})", R"([["opacity", "coerced 0–100 scale to 0–1"]])"},
      {"unit and large stay", R"({"opacity": 0.5, "scale": 150})", R"({"opacity": 0.5, "scale": 150})", "[]"},
      {"opacity text without percent", R"({"opacity": "50"})", R"({"opacity": 50})",
       R"([["opacity", "coerced string to number"]])"},
      {"bad percent left to the number step", R"({"opacity": "x%"})", "{}",
       R"([["opacity", "dropped — opacity must be a number"]])"},
      {"integer key from real text", R"({"zIndex": "3.9"})", R"({"zIndex": 3})",
       R"([["zIndex", "coerced string to number"]])"},
      {"integer key from real", R"({"valueDecimals": 2.7, "liveCommandDebounceMs": -2.7})",
       R"({"valueDecimals": 2, "liveCommandDebounceMs": -2})",
       R"([["liveCommandDebounceMs", "coerced to int"], ["valueDecimals", "coerced to int"]])"},
      {"unreadable text dropped, other kinds stay", R"({"width": "abc", "height": true, "x": null, "y": " 0x10 "})",
       R"({"height": true, "x": null, "y": 16})",
       R"([["y", "coerced string to number"], ["width", "dropped — width must be a number"]])"},
  });
}

TEST(Kx7Coercion, ColourSteps) {
  runStepCases({
      {"colours", R"({"backgroundColor": "#1E88E5", "color": false, "textColor": null, "thumbColor": 12.9,
                      "labelColor": 5, "tintColor": "red"})",
       R"({"backgroundColor": 4280191205, "textColor": null, "thumbColor": 12, "labelColor": 5})",
       R"j([["backgroundColor", "coerced color string to ARGB int"],
           ["color", "dropped — color must be ARGB int (or #RRGGBB / 0xAARRGGBB string)"],
           ["tintColor", "dropped — tintColor must be ARGB int (or #RRGGBB / 0xAARRGGBB string)"],
           ["thumbColor", "coerced to int ARGB"]])j"},
      {"state colours wrapped", R"({"stateForegroundArgb": "#FF0000"})", R"({"stateForegroundArgb": [4294901760]})",
       R"j([["stateForegroundArgb", "coerced to List<int?> ARGB (hex strings / single value wrapped)"]])j"},
      {"state colours untouched", R"({"stateBackgroundArgb": [null, 4278190080]})",
       R"({"stateBackgroundArgb": [null, 4278190080]})", "[]"},
      {"state colour items", R"({"stateBackgroundArgb": [" none ", 1.5, "red", true, "#000"], "stateForegroundArgb": null})",
       R"({"stateBackgroundArgb": [null, 1, null, null, 4278190080], "stateForegroundArgb": null})",
       R"j([["stateBackgroundArgb", "coerced to List<int?> ARGB (hex strings / single value wrapped)"]])j"},
  });
}

TEST(Kx7Coercion, ActionGroupDeviceAndBooleanSteps) {
  runStepCases({
      {"single action", R"({"tapActions": {"commandId": 5, "openDeviceId": "12"}})",
       R"({"tapActions": [{"commandId": "5", "openDeviceId": 12}]})",
       R"([["tapActions", "coerced single action map to list"]])"},
      {"action lists", R"({"items": [{"label": "A", "openDeviceId": 3.8}, "x"], "actions": [{"macroId": "m"}]})",
       R"({"items": [{"label": "A", "openDeviceId": 3}, "x"], "actions": [{"macroId": "m"}]})",
       R"([["items", "coerced action id fields to strings / openDeviceId to int"]])"},
      {"group index values", R"({"groupIndexValues": {"row": "2", "col": "x"}})", R"({"groupIndexValues": {"row": 2}})",
       R"([["groupIndexValues", "coerced map values to int"]])"},
      {"group index nulls alone", R"({"groupIndexValues": {"row": 2, "col": null}})",
       R"({"groupIndexValues": {"row": 2, "col": null}})", "[]"},
      {"target device", R"({"targetDeviceId": " 7 "})", R"({"targetDeviceId": 7})",
       R"([["targetDeviceId", "coerced string to int"]])"},
      {"target device real", R"({"targetDeviceId": 7.9})", R"({"targetDeviceId": 7})", "[]"},
      {"target device other text", R"({"targetDeviceId": "dev"})", R"({"targetDeviceId": "dev"})", "[]"},
      {"booleans", R"({"bold": "yes", "italic": 0, "locked": null, "vertical": "sideways", "horizontal": false})",
       R"({"bold": true, "italic": false, "locked": null, "horizontal": false})",
       R"([["bold", "coerced to bool"], ["italic", "coerced to bool"],
           ["vertical", "dropped — vertical must be a boolean"]])"},
  });
}

TEST(Kx7Coercion, IconCropAndNormalisationByType) {
  struct Case {
    const char* name;
    const char* input;
    const char* output;
    const char* notes;
  } cases[] = {
      {"icon from text", R"({"type": "button", "icon": "0xe8ac"})", R"({"type": "button", "icon": 59564})",
       R"([["icon", "coerced string codePoint to int"]])"},
      {"icon real", R"({"type": "pageJumpButton", "icon": 59564.7})", R"({"type": "pageJumpButton", "icon": 59564})",
       R"([["icon", "coerced to int codePoint"]])"},
      {"icon name", R"({"type": "button", "icon": "power"})", R"({"type": "button"})",
       R"j([["icon", "dropped — icon must be int codePoint (not a Material name)"]])j"},
      {"icon kind", R"({"type": "devicePanelButton", "icon": [1]})", R"({"type": "devicePanelButton"})",
       R"j([["icon", "dropped — icon must be int codePoint (got array)"]])j"},
      {"crop from one flat key", R"({"type": "image", "cropX": 0.5})",
       R"({"type": "image", "crop": {"x": 0.5, "y": 0.0, "width": 0.5, "height": 1.0}})",
       R"([["cropX", "aliased to crop.x"]])"},
      {"crop flat text over object", R"({"type": "image", "crop": {"x": 0.1, "y": 0.2, "width": 0.5, "height": 0.5},
                                         "cropWidth": "0.25", "cropHeight": "abc"})",
       R"({"type": "image", "crop": {"x": 0.1, "y": 0.2, "width": 0.25, "height": 0.5}})",
       R"([["cropWidth", "aliased to crop.width"], ["cropHeight", "aliased to crop.height"]])"},
      {"full frame crop", R"({"type": "image", "crop": {"x": 0, "y": 0, "width": 1, "height": 1}})",
       R"({"type": "image"})", R"([["crop", "omitted — full-frame crop is default"]])"},
      {"empty crop", R"({"type": "image", "crop": {"x": 1}})", R"({"type": "image"})",
       R"([["crop", "dropped — empty crop rect"]])"},
      {"crop not a map", R"({"type": "image", "crop": "0,0,1,1"})", R"({"type": "image"})",
       R"([["crop", "dropped — crop must be {x,y,width,height}"]])"},
      {"crop clamped", R"({"type": "image", "crop": {"x": -1, "y": 0.5, "width": "0.5", "height": 9}})",
       R"({"type": "image", "crop": {"x": 0.0, "y": 0.5, "width": 0.5, "height": 0.5}})", "[]"},
      {"image fit exact only", R"({"type": "image", "fit": "Stretch", "alignment": "left", "imageSource": "url"})",
       R"({"type": "image", "fit": "Stretch", "alignment": "centerLeft", "imageSource": "online"})",
       R"j([["alignment", "normalized \"left\" → \"centerLeft\" (image alignment; not text left|center|right)"],
           ["imageSource", "normalized \"url\" → \"online\""]])j"},
      {"image fit", R"({"type": "image", "fit": "aspect_fill"})", R"({"type": "image", "fit": "cover"})",
       R"j([["fit", "normalized \"aspect_fill\" → \"cover\" (image fit)"]])j"},
      {"slider modes lower-cased", R"({"type": "slider", "valueMode": "Steps", "curveType": "SQRT"})",
       R"({"type": "slider", "valueMode": "discrete", "curveType": "squareRoot"})",
       R"([["valueMode", "normalized \"Steps\" → \"discrete\""], ["curveType", "normalized \"SQRT\" → \"squareRoot\""]])"},
      {"text alignment", R"({"type": "text", "alignment": "START", "text": ""})",
       R"({"type": "text", "alignment": "left", "text": ""})", R"([["alignment", "normalized \"START\" → \"left\""]])"},
      {"shape and button type", R"({"type": "button", "shape": "round", "buttonType": "Flat"})",
       R"({"type": "button", "shape": "circle", "buttonType": "Flat"})",
       R"([["shape", "normalized \"round\" → \"circle\""]])"},
      {"shape on a radio group", R"({"type": "radioGroup", "shape": "rect"})",
       R"({"type": "radioGroup", "shape": "rectangle"})", R"([["shape", "normalized \"rect\" → \"rectangle\""]])"},
      {"tap trigger", R"({"type": "rtsp", "tapTrigger": "FullScreen"})", R"({"type": "rtsp", "tapTrigger": "fullArea"})",
       R"([["tapTrigger", "normalized \"FullScreen\" → \"fullArea\""]])"},
      {"tap trigger mixed case entry", R"({"type": "rtsp", "tapTrigger": "CornerOnly"})",
       R"({"type": "rtsp", "tapTrigger": "CornerOnly"})", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json component = parse(c.input);
    const Json notes = _prepareComponentFields(component);
    EXPECT_EQ(component.dump(), parse(c.output).dump());
    EXPECT_EQ(notes.dump(), notesOf(c.notes).dump());
  }
}

}  // namespace component_coercion_test
}  // namespace component_coercion_test
}  // namespace brelo::mcp
