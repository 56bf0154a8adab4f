#include "feature/mcp/domains/kx7/helpers_overview.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace overview_test {

// Named, not anonymous: the unity build joins these files.
namespace overview_test {

const LiveVariableValue kNoLiveValues = [](const QString&) { return std::optional<Json>(); };

Json overviewOf(const char* layoutText, const LiveVariableValue& live = kNoLiveValues) {
  Json layout = Json::parse(layoutText);
  return _layoutOverviewBundle(layout, live, std::nullopt);
}

int countCells(const Json& ascii, char mark) {
  int n = 0;
  for (const Json& row : ascii)
    for (char ch : row.get<std::string>()) n += ch == mark;
  return n;
}

TEST(McpLayoutOverview, PageOverviewHasTheLinesMapAndLegend) {
  const Json bundle = overviewOf(R"({"canvasWidth": 400, "canvasHeight": 200, "pages": [{"id": "p1", "name": "Main",
    "components": [
      {"id": "t1", "type": "text", "text": "Hello", "x": 0, "y": 0, "width": 100, "height": 20, "zIndex": 2,
       "color": "#FFFFFFFF", "textColor": "#FF00FF00", "backgroundColor": "#FF000000"},
      {"id": "b1", "type": "button", "label": "Go", "x": 10.5, "y": -0.5, "width": 50, "height": 30.4}]}]})");
  ASSERT_EQ(bundle["pages"].size(), 1u);
  const Json& page = bundle["pages"][0];
  const Json expectedComponents = Json::parse(R"([
    "b1 button [11,-1,50,30] \"Go\" CLIP",
    "t1 text [0,0,100,20] \"Hello\" fg=#FFFFFFFF bg=#FF000000"])");
  EXPECT_EQ(page["components"], expectedComponents);
  std::vector<std::string> expectedAscii(20, std::string(40, '.'));
  // b1 is clipped; t1 (drawn last, highest zIndex) covers columns 0..9 of rows 0..1.
  for (int r = 0; r < 3; ++r)
    for (int c = 1; c < 7; ++c) expectedAscii[r][c] = '!';
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 10; ++c) expectedAscii[r][c] = 'T';
  EXPECT_EQ(page["ascii"], Json(expectedAscii));
  std::vector<std::string> keys;
  for (auto it = page.begin(); it != page.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"pageId", "pageName", "canvasWidth", "canvasHeight", "components",
                                            "ascii", "asciiLegend"}));
  EXPECT_TRUE(page["canvasWidth"].is_number_float());
  EXPECT_EQ(page["canvasWidth"], 400.0);
  EXPECT_EQ(page["asciiLegend"], "First letter of type (T=text, B=button, …); .=empty; !=clipped");
}

TEST(McpLayoutOverview, ClippingAtTheCanvasEdge) {
  struct Case {
    double x;
    double width;
    bool clipped;
  };
  const Case cases[] = {{1900, 40, true}, {1880.4, 40, false}, {1880.6, 40, true}, {-1, 10, true}, {0, 1920, false}};
  for (const Case& c : cases) {
    Json layout = Json::object();
    layout["pages"] = Json::array({Json::object({{"id", "p"},
                                                 {"components", Json::array({Json::object({{"id", "c"},
                                                                                           {"type", "button"},
                                                                                           {"x", c.x},
                                                                                           {"y", 0},
                                                                                           {"width", c.width},
                                                                                           {"height", 10}})})}})});
    const Json page = _layoutOverviewBundle(layout, kNoLiveValues, std::nullopt)["pages"][0];
    const QString line = QString::fromStdString(page["components"][0].get<std::string>());
    EXPECT_EQ(line.endsWith(QLatin1String(" CLIP")), c.clipped) << c.x;
    EXPECT_EQ(countCells(page["ascii"], '!') > 0, c.clipped) << c.x;
  }
}

TEST(McpLayoutOverview, MapCoverage) {
  const Json full = overviewOf(R"({"pages": [{"id": "p", "components": [
    {"id": "s", "type": "slider", "x": 0, "y": 0, "width": 1920, "height": 1080},
    {"id": "z", "type": "text", "x": 5, "y": 5, "width": 0, "height": 50},
    {"id": "e", "type": "", "x": 0, "y": 0, "width": 1920, "height": 1080, "zIndex": -1}]}]})");
  const Json& page = full["pages"][0];
  EXPECT_EQ(countCells(page["ascii"], 'S'), 800);
  EXPECT_EQ(page["components"].size(), 3u);
  EXPECT_EQ(page["components"][0], "e  [0,0,1920,1080] \"\"");

  const Json untyped = overviewOf(R"({"pages": [{"components": [{"x": 0, "y": 0, "width": 96, "height": 108}]}]})");
  EXPECT_EQ(untyped["pages"][0]["components"][0], "? ? [0,0,96,108] \"\"");
  EXPECT_EQ(countCells(untyped["pages"][0]["ascii"], '?'), 4);
}

TEST(McpLayoutOverview, PageFilterAndCanvasFallbacks) {
  Json layout = Json::parse(R"({"canvasWidth": 0, "pages": [
    {"id": "p1", "canvasHeight": 500}, "junk", {"id": "p2", "canvasWidth": 800}]})");
  const Json all = _layoutOverviewBundle(layout, kNoLiveValues, std::nullopt);
  ASSERT_EQ(all["pages"].size(), 2u);
  EXPECT_EQ(all["pages"][0]["canvasWidth"], 0.0);
  EXPECT_EQ(all["pages"][0]["canvasHeight"], 500.0);
  EXPECT_EQ(all["pages"][1]["canvasWidth"], 800.0);
  EXPECT_EQ(all["pages"][1]["canvasHeight"], 1080.0);
  EXPECT_EQ(_layoutOverviewBundle(layout, kNoLiveValues, QStringLiteral("p2"))["pages"][0]["pageId"], "p2");
  EXPECT_EQ(_layoutOverviewBundle(layout, kNoLiveValues, QStringLiteral("nope")), Json::parse(R"({"pages": []})"));
}

TEST(McpLayoutOverview, LabelsFollowLiveThenStoredValues) {
  const char* layoutText = R"({"pages": [{"id": "p", "components": [
    {"id": "d1", "type": "dropdown", "variableId": "own", "options": ["a", "b", "c"],
     "displayLabels": ["Alpha", "Beta", "Gamma"], "x": 0, "y": 0, "width": 10, "height": 10}]}],
    "variables": [{"id": "shared", "value": "b"}, {"id": "own", "value": "a"}],
    "buttonGroups": [{"id": "g", "componentIds": ["d1"], "sharedVariableId": "shared"}]})";
  const Json stored = overviewOf(layoutText);
  EXPECT_EQ(stored["pages"][0]["components"][0], "d1 dropdown [0,0,10,10] \"Beta\"");
  const Json live = overviewOf(layoutText, [](const QString& id) {
    return id == QLatin1String("shared") ? std::optional<Json>("c") : std::nullopt;
  });
  EXPECT_EQ(live["pages"][0]["components"][0], "d1 dropdown [0,0,10,10] \"Gamma\"");
}

TEST(McpDisplayLabel, ByComponentType) {
  struct Case {
    const char* component;
    std::optional<Json> value;
    const char* label;
  };
  const Case cases[] = {
      {R"({"type": "toggleButton"})", std::nullopt, "A"},
      {R"({"type": "toggleButton", "stateLabels": ["Off", "On"], "stateValues": ["0", "1"]})", Json("1"), "On"},
      {R"({"type": "toggleButton", "stateLabels": ["Off", "On"], "stateValues": ["0", "1"]})", Json(1), "On"},
      {R"({"type": "toggleButton", "stateLabels": ["Off"], "stateValues": ["0", "1"]})", Json("1"), "Off"},
      {R"({"type": "toggleButton", "stateLabels": ["Off", "On"], "stateValues": ["0", "1"]})", Json("9"), "Off"},
      {R"({"type": "toggleGroup", "stateValues": ["x", "y"]})", Json("y"), "2"},
      {R"({"type": "popupMenu", "text": "T"})", std::nullopt, "T"},
      {R"({"type": "popupMenu", "label": "L", "text": "T"})", std::nullopt, "L"},
      {R"({"type": "button", "label": "L", "text": "T"})", std::nullopt, "T"},
      {R"({"type": "pageJumpButton", "label": "L"})", std::nullopt, "L"},
      {R"({"type": "image"})", std::nullopt, ""},
      {R"({"type": "dropdown", "options": ["x", "y"]})", std::nullopt, "x"},
      {R"({"type": "dropdown", "options": ["x", "y"], "displayLabels": ["X"]})", Json("y"), "y"},
      {R"({"type": "radioGroup", "options": ["1", "2"], "displayLabels": ["One", "Two"]})", Json(2), "Two"},
      {R"({"type": "dropdown", "options": ["a", "b"], "optionValues": ["10", "20"], "displayLabels": ["A"]})",
       Json("20"), "b"},
      {R"({"type": "dropdown", "options": ["a", "b"], "optionValues": ["10", "20"], "displayLabels": ["A", "B"]})",
       Json("20"), "B"},
      {R"({"type": "pageJumpDropdown", "label": "Pages"})", std::nullopt, "Pages"},
      {R"({"type": "dropdown", "options": ["a"], "displayLabels": ["First"]})", Json("zz"), "First"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(_resolvedComponentDisplayLabel(Json::parse(c.component), c.value ? &*c.value : nullptr),
              QString::fromUtf8(c.label))
        << c.component;
}

TEST(McpBrokenControl, ExistingPlaceholderWithRawGetsASuggestion) {
  const Json component = Json::parse(R"({"id": "c9", "type": "placeholder", "x": 1, "y": 2, "width": 3, "height": 4,
    "placeholderOriginalType": "slider", "placeholderParseError": "bad min",
    "placeholderRaw": {"id": "old", "type": "slider", "min": "x", "placeholderParseError": "stale"}})");
  const Json report = _brokenControlReport(component, kBrokenExistingPlaceholder, QStringLiteral("p1"));
  const Json expected = Json::parse(R"J({"kind": "existingPlaceholder", "page_id": "p1", "component_id": "c9",
    "type": "placeholder", "originalType": "slider", "parseError": "bad min", "onscreenLabel": "Broken: slider",
    "preservedRaw": {"id": "old", "type": "slider", "min": "x", "placeholderParseError": "stale"},
    "actions": [
      {"action": "remove", "tool": "kx7_remove_component", "args": {"page_id": "p1", "component_id": "c9"}},
      {"action": "recreate", "tool": "kx7_add_component", "steps": ["kx7_remove_component the placeholder",
        "Fix invalid fields on suggestedComponent", "kx7_add_component (or patch the cell before save_layout)"],
       "suggestedComponent": {"id": "c9", "type": "slider", "min": "x"}}]})J");
  EXPECT_EQ(report, expected);
}

TEST(McpBrokenControl, ReportVariants) {
  // No raw map: recreate by geometry, no suggestion.
  Json r = _brokenControlReport(Json::parse(R"({"id": "c1", "type": "placeholder", "x": 5, "y": 6,
    "placeholderOriginalType": "button"})"),
                                kBrokenExistingPlaceholder, std::nullopt);
  EXPECT_FALSE(r.contains("preservedRaw"));
  EXPECT_EQ(r["actions"][0]["args"], Json::parse(R"({"component_id": "c1"})"));
  EXPECT_EQ(r["actions"][1], Json::parse(R"({"action": "recreate", "tool": "kx7_add_component",
    "note": "Author a valid component at the same geometry, then remove the stub if it already exists.",
    "geometry": {"x": 5, "y": 6, "width": null, "height": null}})"));

  // An unknown original type keeps the raw map but suggests nothing.
  r = _brokenControlReport(Json::parse(R"({"id": "c2", "type": "placeholder", "placeholderOriginalType": "hologram",
    "placeholderRaw": {"type": "hologram"}})"),
                           kBrokenExistingPlaceholder, QStringLiteral("p"));
  EXPECT_EQ(r["preservedRaw"], Json::parse(R"({"type": "hologram"})"));
  EXPECT_EQ(r["onscreenLabel"], "Broken: hologram");
  EXPECT_FALSE(r["actions"][1].contains("suggestedComponent"));
  EXPECT_TRUE(r["actions"][1].contains("geometry"));

  // No original type at all.
  r = _brokenControlReport(Json::parse(R"({"type": "placeholder"})"), kBrokenExistingPlaceholder, std::nullopt);
  EXPECT_EQ(r["onscreenLabel"], "Broken control");
  EXPECT_EQ(r["component_id"], "");

  // A component about to be written: itself is the suggestion, without the removal step.
  const Json slider = Json::parse(R"({"id": "s1", "type": "slider", "min": 10, "max": 0})");
  r = _brokenControlReport(slider, kBrokenWouldBecomeBroken, QStringLiteral("p"), QStringLiteral("min > max"));
  EXPECT_EQ(r["originalType"], "slider");
  EXPECT_EQ(r["parseError"], "min > max");
  EXPECT_EQ(r["preservedRaw"], slider);
  EXPECT_EQ(r["actions"][1]["steps"], Json::parse(R"J(["Fix invalid fields on suggestedComponent",
    "kx7_add_component (or patch the cell before save_layout)"])J"));
  EXPECT_EQ(r["actions"][1]["suggestedComponent"], slider);
}

TEST(McpLayoutOverviewBadInput, MistypedGeometryIsAnUnexpectedError) {
  const char* bad[] = {
      R"({"pages": [{"id": "p", "canvasWidth": "wide"}]})",
      R"({"canvasHeight": [1], "pages": [{"id": "p"}]})",
      R"({"pages": [{"id": "p", "components": [{"id": "c", "x": "1"}]}]})",
      R"({"pages": [{"id": "p", "components": [{"id": "c", "zIndex": true}]}]})",
      R"({"pages": [{"id": "p", "components": [{"id": "c", "variableId": 3}]}]})",
      R"({"pages": [{"id": "p", "components": [{"id": "c"}]}], "buttonGroups": [
        {"componentIds": ["c"], "sharedVariableId": {}}]})",
  };
  for (const char* text : bad) {
    Json layout = Json::parse(text);
    bool toolFailure = false, unexpected = false;
    try {
      _layoutOverviewBundle(layout, kNoLiveValues, std::nullopt);
    } catch (const McpToolException&) {
      toolFailure = true;
    } catch (const std::exception&) {
      unexpected = true;
    }
    EXPECT_FALSE(toolFailure) << text;
    EXPECT_TRUE(unexpected) << text;
  }
  // Lists of the wrong kind are read as absent.
  EXPECT_EQ(overviewOf(R"({"pages": {"id": "p"}})"), Json::parse(R"({"pages": []})"));
  EXPECT_EQ(overviewOf(R"({"pages": [{"id": "p", "components": "x"}]})")["pages"][0]["components"], Json::array());
}

}  // namespace overview_test
}  // namespace overview_test
}  // namespace brelo::mcp
