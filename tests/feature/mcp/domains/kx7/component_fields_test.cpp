// The component field normaliser: aliases, type rules, the honoured-field
// filter, toggle-button repairs, patch mode, the stream allow-lists and the
// note de-duplication, each case with its exact output and notes.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_fields.h"

namespace brelo::mcp {
namespace component_fields_test {

// Named, not anonymous: the unity build joins these files.
namespace component_fields_test {

Json parse(const char* text) { return Json::parse(text); }

Json notesOf(const char* pairs) {
  Json out = Json::array();
  for (const Json& p : parse(pairs)) out.push_back(Json{{"key", p[0]}, {"reason", p[1]}});
  return out;
}

struct Case {
  const char* name;
  const char* input;
  const char* output;
  const char* notes;                     // [[key, reason], ...]
  const char* knownType = nullptr;       // patch mode when onlyKeys is set
  std::vector<const char*> onlyKeys = {};
  bool patch = false;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json component = parse(c.input);
    std::optional<QString> type;
    if (c.knownType) type = QString::fromLatin1(c.knownType);
    std::optional<QStringList> keys;
    if (c.patch) {
      keys = QStringList();
      for (const char* k : c.onlyKeys) keys->push_back(QString::fromLatin1(k));
    }
    const Json notes = _prepareComponentFields(component, type, keys);
    EXPECT_EQ(component.dump(), parse(c.output).dump());
    EXPECT_EQ(notes.dump(), notesOf(c.notes).dump());
  }
}

TEST(Kx7ComponentFields, ButtonFromALooseClient) {
  runCases({{"button", R"({"type": "button", "name": "Power", "foregroundColor": "#fff", "fontWeight": 700,
                          "style": {"fontSize": 18, "elevation": 2}})",
             R"({"type": "button", "style": {"elevation": 2}, "fontSize": 18, "bold": true, "textColor": 4294967295,
                 "text": "Power"})",
             R"j([["style.fontSize", "hoisted to top-level fontSize (MCP colors/style are top-level)"],
                 ["fontWeight", "aliased to bold (true)"],
                 ["foregroundColor", "aliased to textColor (button has no foregroundColor)"],
                 ["name", "aliased to text"],
                 ["textColor", "coerced color string to ARGB int"]])j"}});
}

TEST(Kx7ComponentFields, StyleAndWeightRules) {
  runCases({
      {"style key already on top, style emptied", R"({"type": "text", "text": "", "color": 5, "style": {"color": 6}})",
       R"({"type": "text", "text": "", "color": 5})",
       R"([["style.color", "dropped from style — top-level color already set"]])"},
      {"style without hoistable keys stays", R"({"style": {"elevation": 1}})", R"({"style": {"elevation": 1}})", "[]"},
      {"unreadable weight", R"({"fontWeight": "semibold"})", "{}",
       R"j([["fontWeight", "dropped — use bold bool (got semibold)"]])j"},
      {"weight of another kind", R"({"fontWeight": [700]})", "{}",
       R"j([["fontWeight", "dropped — use bold bool (got array)"]])j"},
      {"weight with bold set", R"({"bold": false, "fontWeight": "bold"})", R"({"bold": false})",
       R"j([["fontWeight", "dropped — use bold (already set)"]])j"},
  });
}

TEST(Kx7ComponentFields, MoveRulesAndAliases) {
  runCases({
      {"text colour sources", R"({"type": "text", "text": "t", "textColor": "#000000", "foregroundColor": 1})",
       R"({"type": "text", "text": "t", "color": 4278190080})",
       R"j([["textColor", "aliased to color (text foreground field)"],
           ["foregroundColor", "dropped — use color (already set)"],
           ["color", "coerced color string to ARGB int"]])j"},
      {"toggle group segments", R"({"type": "toggleGroup", "stateLabels": "A|B", "commandIdsOnEdge": ["c1", "c2"]})",
       R"({"type": "toggleGroup", "labels": ["A", "B"], "selectCommandIds": ["c1", "c2"]})",
       R"j([["stateLabels", "coerced string to list (comma/pipe-separated or single value)"],
           ["commandIdsOnEdge", "aliased to selectCommandIds (toggleGroup)"]])j"},
      {"label-titled text", R"({"type": "slider", "text": "Vol", "label": "Volume", "suffix": " dB"})",
       R"({"type": "slider", "label": "Volume", "valueSuffix": " dB"})",
       R"j([["text", "dropped — slider uses label (already set)"], ["suffix", "aliased to valueSuffix"]])j"},
      {"display label wrapped", R"({"type": "dropdown", "options": ["1"], "displayLabel": "One"})",
       R"({"type": "dropdown", "options": ["1"], "displayLabels": ["One"]})",
       R"([["displayLabel", "aliased to displayLabels"]])"},
      {"background aliases in order", R"({"bg": "#ff0000", "background": 3})", R"({"backgroundColor": 4294901760})",
       R"j([["bg", "aliased to backgroundColor"], ["background", "dropped — use backgroundColor (already set)"],
           ["backgroundColor", "coerced color string to ARGB int"]])j"},
      {"label colour", R"({"type": "dropdownWithLabel", "options": ["a"], "color": 7})",
       R"({"type": "dropdownWithLabel", "options": ["a"], "labelColor": 7})",
       R"j([["color", "aliased to labelColor (dropdownWithLabel)"]])j"},
      {"page and device targets", R"({"type": "pageJumpButton", "pageId": "p2", "text": "Go"})",
       R"({"type": "pageJumpButton", "text": "Go", "targetPageId": "p2"})",
       R"j([["pageId", "aliased to targetPageId (pageJumpButton)"]])j"},
      {"device target", R"({"type": "devicePanelButton", "deviceId": "4", "targetDeviceId": 5, "text": "D"})",
       R"({"type": "devicePanelButton", "targetDeviceId": 5, "text": "D"})",
       R"j([["deviceId", "dropped — use targetDeviceId (already set)"]])j"},
  });
}

TEST(Kx7ComponentFields, TitleAlignmentOrientationAndGrey) {
  runCases({
      {"title without type", R"({"title": "Hi", "name": "n", "textAlign": "left"})", "{}",
       R"j([["textAlign", "dropped — set type before textAlign (aliases to alignment on text)"],
           ["title", "dropped — set type before title (aliases to text/label)"],
           ["name", "dropped — set type before name"]])j"},
      {"unknown type is not filtered", R"({"type": "knob", "title": "Hi", "spin": 3})", R"({"type": "knob", "spin": 3})",
       R"([["title", "not honored for type \"knob\""]])"},
      {"text alignment alias", R"({"type": "text", "text": "x", "textAlign": "Start"})",
       R"({"type": "text", "text": "x", "alignment": "left"})",
       R"j([["textAlign", "aliased to alignment (left|center|right)"],
           ["alignment", "normalized \"Start\" → \"left\""]])j"},
      {"alignment alias on a button", R"({"type": "button", "text": "x", "textAlign": "left"})",
       R"({"type": "button", "text": "x"})",
       R"([["textAlign", "not honored for type \"button\" — alignment alias is text-only"]])"},
      {"caption with target set", R"({"type": "text", "text": "a", "caption": "b"})", R"({"type": "text", "text": "a"})",
       R"j([["caption", "dropped — use text (already set)"]])j"},
      {"orientation on a button", R"({"type": "button", "orientation": "vertical"})", R"({"type": "button"})",
       R"j([["orientation", "dropped — use vertical (slider) or horizontal (radioGroup)"]])j"},
      {"orientation on a set radio group", R"({"type": "radioGroup", "horizontal": false, "orientation": "row"})",
       R"({"type": "radioGroup", "horizontal": false})",
       R"j([["orientation", "dropped — use vertical (slider) or horizontal (radioGroup)"]])j"},
      {"orientation on a slider", R"({"type": "slider", "orientation": "Portrait"})",
       R"({"type": "slider", "vertical": true})", R"([["orientation", "aliased to vertical:true"]])"},
      {"orientation on a radio group", R"({"type": "radioGroup", "orientation": "landscape"})",
       R"({"type": "radioGroup", "horizontal": true})", R"([["orientation", "aliased to horizontal:true"]])"},
      {"grey on an image", R"({"type": "image", "gray": "yes", "grey": false})",
       R"({"type": "image", "grayscale": true})",
       R"([["gray", "aliased to grayscale"], ["grey", "dropped — use grayscale"]])"},
      {"grey elsewhere", R"({"grey": 1})", "{}", R"([["grey", "dropped — use grayscale"]])"},
  });
}

TEST(Kx7ComponentFields, ImageAndStreamAliases) {
  runCases({
      {"image paths", R"({"type": "image", "src": "http://127.0.0.1/a.png", "path": "b.png", "href": ""})",
       R"({"type": "image", "imagePath": "http://127.0.0.1/a.png", "imageSource": "online"})",
       R"j([["src", "aliased to imagePath (image)"], ["href", "dropped — empty href"],
           ["path", "dropped — use imagePath (already set)"]])j"},
      {"asset path", R"({"type": "image", "assetPath": "a.png", "imageSource": "file"})",
       R"({"type": "image", "imageSource": "asset", "imagePath": "a.png"})",
       R"j([["assetPath", "aliased to imagePath (image)"], ["imageSource", "normalized \"file\" → \"asset\""]])j"},
      {"stream url aliases", R"({"type": "rtsp", "url": "", "streamUrl": "rtsp://127.0.0.1/a", "rtspUrl": "rtsp://127.0.0.1/b"})",
       R"({"type": "rtsp", "streamUrlByValue": {"0": "rtsp://127.0.0.1/a"}})",
       R"([["url", "aliased to streamUrlByValue{\"0\": url}"], ["streamUrl", "aliased to streamUrlByValue{\"0\": url}"],
           ["rtspUrl", "aliased to streamUrlByValue{\"0\": url}"]])"},
      {"stream map already set", R"({"type": "rtsp", "streamUrlByValue": {"1": "rtsp://127.0.0.1/x"}, "url": "rtsp://127.0.0.1/y"})",
       R"({"type": "rtsp", "streamUrlByValue": {"1": "rtsp://127.0.0.1/x"}})",
       R"j([["url", "dropped — use streamUrlByValue (already set)"]])j"},
      {"full area from text true", R"({"type": "rtsp", "fullArea": "true", "actions": {"commandId": 4}})",
       R"({"type": "rtsp", "tapActions": [{"commandId": "4"}], "tapTrigger": "corner"})",
       R"j([["actions", "aliased to tapActions (rtsp)"], ["fullArea", "aliased to tapTrigger (corner)"],
           ["tapActions", "coerced single action map to list"]])j"},
      {"full area with trigger set", R"({"type": "rtsp", "fullArea": true, "tapTrigger": "whole"})",
       R"({"type": "rtsp", "tapTrigger": "fullArea"})",
       R"j([["fullArea", "dropped — use tapTrigger (fullArea|corner)"],
           ["tapTrigger", "normalized \"whole\" → \"fullArea\""]])j"},
      {"stream url text", R"({"type": "rtsp", "streamUrlByValue": "  rtsp://127.0.0.1/s "})",
       R"({"type": "rtsp", "streamUrlByValue": {"0": "rtsp://127.0.0.1/s"}})",
       R"([["streamUrlByValue", "coerced URL string to streamUrlByValue{\"0\": url}"]])"},
      {"stream url list", R"({"type": "rtsp", "streamUrls": ["rtsp://127.0.0.1/a", "", null, "rtsp://127.0.0.1/d"]})",
       R"({"type": "rtsp", "streamUrlByValue": {"0": "rtsp://127.0.0.1/a", "3": "rtsp://127.0.0.1/d"}})",
       R"([["streamUrls", "aliased to streamUrlByValue"]])"},
      {"stream map given as list", R"({"type": "rtsp", "streamUrlByValue": ["", "udp://127.0.0.1:5000"]})",
       R"({"type": "rtsp", "streamUrlByValue": {"1": "udp://127.0.0.1:5000"}})",
       R"([["streamUrlByValue", "coerced URL list to streamUrlByValue map"]])"},
  });
}

// Options and URLs the stream player would drop at play time are refused
// here and named, each under its own note key so de-duplication keeps all.
TEST(Kx7ComponentFields, StreamAllowListsRefuseAndNameEntries) {
  runCases({
      {"player options", R"({"type": "rtsp", "mpvOptions": "hwdec=auto script=/tmp/x.lua\n--include=/etc/mpv.conf\ncache-secs=\"2 0\" buffer-size=1048576 no-config"})",
       R"({"type": "rtsp", "mpvOptions": "hwdec=auto\ncache-secs=2\" \"0\nbuffer-size=1048576"})",
       R"([["mpvOptions.script", "dropped — not an allowed stream player option"],
           ["mpvOptions.include", "dropped — not an allowed stream player option"],
           ["mpvOptions.config", "dropped — not an allowed stream player option"]])"},
      {"allowed options untouched", R"({"type": "rtsp", "mpvOptions": "hwdec=auto  # fast\nframedrop=decoder"})",
       R"({"type": "rtsp", "mpvOptions": "hwdec=auto  # fast\nframedrop=decoder"})", "[]"},
      {"options map", R"({"type": "rtsp", "mpvOptions": {"input-ipc-server": "/tmp/sock", "hwdec": "no"}})",
       R"({"type": "rtsp", "mpvOptions": "hwdec=no"})",
       R"([["mpvOptions", "coerced map to mpv options string"],
           ["mpvOptions.input-ipc-server", "dropped — not an allowed stream player option"]])"},
      {"stream schemes", R"({"type": "rtsp", "streamUrlByValue": {"0": "rtsp://127.0.0.1/a", "1": "file:///etc/passwd",
                                                                  "2": "/dev/video0", "3": " HTTPS://127.0.0.1/h ", "4": 5}})",
       R"({"type": "rtsp", "streamUrlByValue": {"0": "rtsp://127.0.0.1/a", "3": " HTTPS://127.0.0.1/h ", "4": 5}})",
       R"j([["streamUrlByValue.1", "dropped — stream URL scheme not allowed: file"],
           ["streamUrlByValue.2", "dropped — stream URL scheme not allowed: (none)"]])j"},
      {"alias to a refused scheme", R"({"type": "rtsp", "url": "edl://a;b"})", R"({"type": "rtsp", "streamUrlByValue": {}})",
       R"([["url", "aliased to streamUrlByValue{\"0\": url}"],
           ["streamUrlByValue.0", "dropped — stream URL scheme not allowed: edl"]])"},
      {"patch alias is screened too", R"({"url": "memory://x"})", R"({"streamUrlByValue": {}})",
       R"([["url", "aliased to streamUrlByValue{\"0\": url}"],
           ["streamUrlByValue.0", "dropped — stream URL scheme not allowed: memory"]])",
       "rtsp", {"url"}, true},
  });
}

TEST(Kx7ComponentFields, HonoredFieldFilter) {
  runCases({
      {"unknown keys on a slider", R"({"type": "slider", "min": 0, "elevation": 3, "options": ["a"]})",
       R"({"type": "slider", "min": 0})",
       R"j([["elevation", "not honored for type \"slider\" (see brelo://kx7/layout-fields)"],
           ["options", "not honored for type \"slider\" (see brelo://kx7/layout-fields)"]])j"},
      {"text gets its text", R"({"type": "text"})", R"({"type": "text", "text": ""})",
       R"j([["text", "defaulted to empty string (text requires text)"]])j"},
      {"colour alias left to the filter on a dropdown", R"({"type": "dropdown", "options": ["a"], "textColor": 1})",
       R"({"type": "dropdown", "options": ["a"]})",
       R"j([["textColor", "not honored for type \"dropdown\" (see brelo://kx7/layout-fields)"]])j"},
  });
}

TEST(Kx7ComponentFields, ToggleButtonRepairs) {
  runCases({
      {"press and hold with three labels", R"({"type": "toggleButton", "text": "T", "pressAndHold": true,
                                               "stateLabels": "A|B|C"})",
       R"({"type": "toggleButton", "pressAndHold": true, "stateLabels": ["A", "B"], "stateValues": ["0", "1"],
           "commandIdsOnEdge": [null, null]})",
       R"j([["stateLabels", "coerced string to list (comma/pipe-separated or single value)"],
           ["text", "toggleButton has no text — set stateLabels (default A/B/C)"]])j"},
      {"toggle colours", R"({"type": "toggleButton", "textColor": "#fff", "color": 2, "pressAndHold": "true"})",
       R"({"type": "toggleButton", "pressAndHold": "true"})",
       R"j([["textColor", "coerced color string to ARGB int"],
           ["color", "not honored for type \"toggleButton\" (see brelo://kx7/layout-fields)"]])j"},
  });

  Json held = parse(R"({"type": "toggleButton", "pressAndHold": true, "stateLabels": ["Up"],
                        "stateValues": ["u", "d", "x"], "stateBackgroundArgb": [1, 2, 3], "text": "a"})");
  const Json notes = _stripKnownComponentFootguns(held);
  EXPECT_EQ(held.dump(), parse(R"({"type": "toggleButton", "pressAndHold": true, "stateLabels": ["Up", "Moving"],
                                    "stateValues": ["u", "d"], "stateBackgroundArgb": [1, 2],
                                    "commandIdsOnEdge": [null, null]})").dump());
  EXPECT_EQ(notes, notesOf(R"j([["text", "toggleButton has no text — set stateLabels (default A/B/C)"]])j"));

  Json empty = parse(R"({"stateLabels": 5})");
  _clampTogglePressAndHoldJson(empty);
  EXPECT_EQ(empty, parse(R"({"stateLabels": ["Idle", "Moving"], "stateValues": ["0", "1"],
                            "commandIdsOnEdge": [null, null]})"));
}

TEST(Kx7ComponentFields, PatchModeLooksOnlyAtThePatchKeys) {
  runCases({
      {"bg moved but not coerced", R"({"bg": "#ff0000"})", R"({"backgroundColor": "#ff0000"})",
       R"([["bg", "aliased to backgroundColor"]])", "button", {"bg"}, true},
      {"weight on text", R"({"fontWeight": "bold"})", R"({"bold": true})", R"j([["fontWeight", "aliased to bold (true)"]])j",
       "text", {"fontWeight"}, true},
      {"filter sees patch keys only", R"({"min": "5", "elevation": 1})", R"({"min": 5})",
       R"j([["min", "coerced string to number"],
           ["elevation", "not honored for type \"slider\" (see brelo://kx7/layout-fields)"]])j",
       "slider", {"min", "elevation"}, true},
      {"no text default in a patch", R"({"fontSize": 12})", R"({"fontSize": 12})", "[]", "text", {"fontSize"}, true},
  });
}

TEST(Kx7ComponentFields, DedupeKeepsFirstNotePerKeyAndComponent) {
  const Json notes = parse(R"([
    {"key": "bg", "reason": "r1", "componentId": "c1"},
    {"key": "bg", "reason": "r2", "componentId": "c2"},
    {"key": "bg", "reason": "r3", "componentId": "c1"},
    {"key": "x", "reason": "r4"}, {"key": "x", "reason": "r5"},
    {"key": "", "reason": "r6"}, {"reason": "r7"},
    {"key": "x", "reason": "r8", "componentId": ""}])");
  EXPECT_EQ(_dedupeIgnoredKeys(notes), parse(R"([
    {"key": "bg", "reason": "r1", "componentId": "c1"},
    {"key": "bg", "reason": "r2", "componentId": "c2"},
    {"key": "x", "reason": "r4"}])"));
}

TEST(Kx7ComponentFields, HonoredTableCoversEveryType) {
  const Json table = _kHonoredFieldsByType();
  ASSERT_TRUE(table.is_object());
  EXPECT_EQ(table.size(), 15u);
  EXPECT_EQ(table["rtsp"].front(), "id");
  EXPECT_NE(std::find(table["rtsp"].begin(), table["rtsp"].end(), Json("mpvOptions")), table["rtsp"].end());
  EXPECT_EQ(std::find(table["dropdown"].begin(), table["dropdown"].end(), Json("label")), table["dropdown"].end());
  Json copy = _kHonoredFieldsByType();
  copy.erase("rtsp");
  EXPECT_TRUE(_kHonoredFieldsByType().contains("rtsp"));  // every read is a fresh copy
}

// Whatever a client sends, the normaliser finishes and leaves an object.
TEST(Kx7ComponentFields, HugeDeepAndOddInputsNeverBreakIt) {
  Json component = parse(R"({"type": "dropdown", "options": ["a", "b"], "stateValues": [], "crop": null})");
  Json* cur = &component["crop"];
  for (int i = 0; i < 100000; ++i) cur = &(*cur = Json::array()).emplace_back();
  Json* shallow = &component["options"];
  for (int i = 0; i < 30; ++i) shallow = &shallow->emplace_back(Json::array());
  const Json notes = _prepareComponentFields(component);
  EXPECT_EQ(component.dump(), R"({"type":"dropdown","options":["a","b","[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"]})");
  EXPECT_EQ(notes, notesOf(R"j([["crop", "dropped — nested deeper than 32 levels"],
                                 ["options", "coerced list elements to strings"],
                                 ["stateValues", "not honored for type \"dropdown\" (see brelo://kx7/layout-fields)"]])j"));

  Json big = parse(R"({"type": "text"})");
  big["text"] = std::string(2 * 1024 * 1024, 'x');
  big["options"] = std::string(200000, '|');
  _prepareComponentFields(big);
  EXPECT_EQ(big["text"].get_ref<const std::string&>().size(), 2u * 1024 * 1024);
  EXPECT_FALSE(big.contains("options"));

  for (const char* odd : {"null", "[1, 2]", "\"button\"", "5"}) {
    Json v = parse(odd);
    EXPECT_EQ(_prepareComponentFields(v), Json::array()) << odd;
    EXPECT_EQ(v, parse(odd));
  }
}

}  // namespace component_fields_test
}  // namespace component_fields_test
}  // namespace brelo::mcp
