#include <functional>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/kx7/blunder_pack.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/helpers_overview.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {
namespace layout_bad_input_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_bad_input_test {

// Every kind of key the seeding, overview and lint read, with dangling ids.
const char* kRichLayout = R"({
  "canvasWidth": 1280, "canvasHeight": 720,
  "commands": [
    {"id": "c1", "name": "Route", "protocol": "tcp", "target": "box", "port": null, "connectionStrategy": "telnetOneshot",
     "tcpPreset": "telnetCli", "payloadString": "R {{o}} {{selectedValue}} {{k}} {{var:x}}"},
    {"id": "c2", "protocol": "http", "target": "", "httpAdvancedRequest": "", "payload": "41 42"}],
  "pages": [{"id": "p1", "name": "Main", "canvasWidth": 1280, "canvasHeight": 720, "components": [
    {"id": "d1", "type": "dropdown", "variableId": "v1", "options": ["1", "2"], "displayLabels": ["One", "Two"],
     "optionValues": ["10", "20"], "x": 10, "y": 10, "width": 100, "height": 30, "zIndex": 1, "color": "#FF000000",
     "backgroundColor": "#FFFFFFFF", "customValueMappings": {"k": "K"}, "groupIndexValues": {"o": 0}},
    {"id": "b1", "type": "button", "commandId": "c9", "overrideCommandId": null, "text": "Go", "label": "L",
     "x": 1270, "y": 700, "width": 40, "height": 40, "stateLabels": ["A"], "stateValues": ["0"]},
    {"id": "t1", "type": "toggleButton", "variableId": "v9", "stateLabels": ["Off", "On"], "stateValues": ["0", "1"]},
    {"id": "ph", "type": "placeholder", "placeholderOriginalType": "slider", "placeholderParseError": "bad",
     "placeholderRaw": {"id": "ph", "type": "slider", "min": 1}}]}],
  "variables": [{"id": "v1", "name": "V", "type": "number", "value": 2}],
  "buttonGroups": [
    {"id": "g1", "componentIds": ["d1", "b1", "gone"], "childType": "dropdown", "optionsList": ["1", "2"],
     "optionsDisplayLabels": ["One", "Two"], "gridColumns": 2, "sharedCommandId": "c1", "commandTemplate": "X",
     "sharedVariableId": "v1", "customValueMappings": {"z": 1},
     "indexMappings": [{"placeholderName": "o", "indexName": "o", "indexValue": 0, "operationType": "offset",
                        "offset": 1, "multiplier": null}, {"placeholderName": "p", "indexName": "q"}]},
    {"id": "g2", "componentIds": ["b1"], "sharedVariableId": "v1", "sharedCommandId": "c2"}]
})";

void collectPaths(const Json& value, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
  if (!at.empty()) out.push_back(at);
  if (value.is_object())
    for (auto it = value.begin(); it != value.end(); ++it) collectPaths(it.value(), at / it.key(), out);
  else if (value.is_array())
    for (std::size_t i = 0; i < value.size(); ++i) collectPaths(value[i], at / i, out);
}

// Runs one helper; a tool failure must name its tool (the lint refuses only
// with its own code), anything else may only be an ordinary exception the
// server reports as an unexpected error.
void expectNoCrash(const std::string& where, const QString& tool, const std::function<void()>& run) {
  try {
    run();
  } catch (const McpToolException& e) {
    if (tool == QLatin1String("lint"))
      EXPECT_EQ(e.code, QString::fromLatin1(kBindingBlundersCode)) << where;
    else
      EXPECT_TRUE(e.error.startsWith(tool + ": ")) << where << ": " << e.error.toStdString();
  } catch (const std::exception&) {
  }
}

TEST(McpKx7LayoutBadInput, EveryFieldOfTheWrongKind) {
  const Json rich = Json::parse(kRichLayout);
  std::vector<Json::json_pointer> paths;
  collectPaths(rich, Json::json_pointer(), paths);
  const Json replacements[] = {Json("x"), Json(7),  Json(-2.5),       Json::array(), Json::object(),
                               Json(),    Json(true), Json(-1e300), Json::array({Json::array({1})})};
  const LiveVariableValue live = [](const QString& id) {
    return id == QLatin1String("v1") ? std::optional<Json>(Json::array()) : std::nullopt;
  };
  for (const auto& path : paths) {
    for (const Json& bad : replacements) {
      Json base = rich;
      base[path] = bad;
      const std::string where = path.to_string() + " = " + bad.dump();
      expectNoCrash(where, "lint", [&] {
        _collectBlunders(base, std::nullopt);
        _collectBlunders(base, QStringLiteral("p1"), {kBlunderGhostCommandId});
        _attachBlunders(Json::object(), base, "1", QString());
        _refuseBlockingBlunders(base, "1", false, {kBlunderTcpMissingPort});
      });
      expectNoCrash(where, "overview", [&] {
        Json layout = base;
        _layoutOverviewBundle(layout, live, std::nullopt);
      });
      expectNoCrash(where, "seed", [&] {
        Json layout = base;
        _seedDropdownSelectionOnLayout(layout, QStringLiteral("g1"), std::nullopt, "seed");
      });
      expectNoCrash(where, "seed", [&] {
        Json layout = base;
        SeedDropdownSelection named;
        named.variableIds = {"v1"};
        named.option = QStringLiteral("2.0");
        _seedDropdownSelectionOnLayout(layout, std::nullopt, std::nullopt, "seed", named);
      });
      expectNoCrash(where, "groups", [&] {
        Json layout = base;
        if (layout.is_object() && layout.contains("buttonGroups") && layout["buttonGroups"].is_array())
          for (const Json& g : Json(layout["buttonGroups"])) {
            _groupMemberDetails(layout, g);
            _rebakeGroupMemberIndexes(layout, g);
            Json fields = g;
            _validateGroupFields(fields, "groups");
            _requireDropdownGroupOptions(g, "groups");
          }
        _removeComponentFromAnyGroup(layout, "b1");
        _removeComponentFromAnyGroup(layout, "d1");
      });
      expectNoCrash(where, "report", [&] {
        if (!base.is_object() || !base.contains("pages") || !base["pages"].is_array()) return;
        for (const Json& page : base["pages"])
          if (page.is_object() && page.contains("components") && page["components"].is_array())
            for (const Json& c : page["components"]) {
              _brokenControlReport(c, kBrokenExistingPlaceholder, QStringLiteral("p1"));
              _brokenControlReport(c, kBrokenWouldBecomeBroken, std::nullopt, QStringLiteral("why"));
              _resolvedComponentDisplayLabel(c, &bad);
            }
      });
    }
  }
}

TEST(McpKx7LayoutBadInput, FarOffBoxesStayOnTheMap) {
  Json layout = Json::parse(R"({"pages": [{"id": "p", "components": [
    {"id": "far", "type": "text", "x": 1e300, "y": -1e300, "width": 1e300, "height": 5, "zIndex": 1e300}]}]})");
  const Json page = _layoutOverviewBundle(layout, nullptr, std::nullopt)["pages"][0];
  const QString line = QString::fromStdString(page["components"][0].get<std::string>());
  EXPECT_TRUE(line.startsWith(QLatin1String("far text [1"))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(QLatin1String(" CLIP")));
  EXPECT_EQ(page["ascii"][0].get<std::string>().back(), '!');
}

}  // namespace layout_bad_input_test
}  // namespace layout_bad_input_test
}  // namespace brelo::mcp
