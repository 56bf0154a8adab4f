// The kx7 resources through the server's resources/list and resources/read,
// and the computed parts of the guides.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/mcp/domains/kx7/component_fields.h"
#include "feature/mcp/domains/kx7/resources.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo::mcp {
namespace resources_test {

// Named, not anonymous: the unity build joins these files.
namespace resources_test {

QCoro::Task<Json> give(Json value) { co_return value; }
QCoro::Task<Json> fail(std::string why) {
  throw std::runtime_error(why);
  co_return Json();
}

struct Fixture {
  Json devices = Json::array();
  Json presets = Json::array();
  bool devicesFail = false;
  McpServer server{QString()};

  Fixture() {
    _registerResources(server, Kx7ResourceSources{
                                   [this]() { return devicesFail ? fail("device store offline") : give(devices); },
                                   [this]() { return give(presets); },
                               });
  }

  Json rpc(const std::string& method, Json params) {
    std::vector<Json> requests{Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", std::move(params)}}};
    auto answers = test::run(server.handle(std::move(requests)));
    return answers.at(0);
  }
  // The text of a read, or the error message when the read failed.
  std::string read(const std::string& uri, const std::string& mimeType = "application/json") {
    const Json answer = rpc("resources/read", Json{{"uri", uri}});
    if (answer.contains("error")) return "error: " + answer["error"]["message"].get<std::string>();
    const Json& content = answer["result"]["contents"].at(0);
    EXPECT_EQ(content["uri"], uri);
    EXPECT_EQ(content["mimeType"], mimeType);
    return content["text"].get<std::string>();
  }
  Json readJson(const std::string& uri) { return Json::parse(read(uri)); }
};

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

using Keys = std::vector<std::string>;

TEST(Kx7Resources, ListShowsTheEightInOrder) {
  Fixture f;
  const Json list = f.rpc("resources/list", Json::object())["result"]["resources"];
  struct Row {
    std::string uri, name, mimeType;
  };
  // The two placeholders hold a sentence, so they are labelled as text.
  const std::vector<Row> expected = {
      {"brelo://kx7/devices", "Device list", "application/json"},
      {"brelo://kx7/device/_/layout", "Layout (documentation placeholder)", "text/plain"},
      {"brelo://kx7/device/_/pages", "Page summary (documentation placeholder)", "text/plain"},
      {"brelo://kx7/design", "Design contract", "application/json"},
      {"brelo://kx7/easy-mode", "Easy mode (ELI5)", "application/json"},
      {"brelo://kx7/agent-playbook", "Agent happy-path playbook", "application/json"},
      {"brelo://kx7/group-template-grammar", "Group template grammar", "application/json"},
      {"brelo://kx7/layout-fields", "Layout field catalog", "application/json"},
  };
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].uri);
    EXPECT_EQ(list[i]["uri"], expected[i].uri);
    EXPECT_EQ(list[i]["name"], expected[i].name);
    EXPECT_EQ(list[i]["mimeType"], expected[i].mimeType);
    EXPECT_EQ(keysOf(list[i]), (Keys{"uri", "name", "description", "mimeType"}));
  }
  EXPECT_EQ(list[0]["description"], "All devices (id, name, host, layout name).");
  EXPECT_EQ(list[2]["description"],
            "Placeholder: per-device page summaries come from the kx7_list_pages tool (brelo://device/<id>/pages is not a "
            "live resource in v1).");
}

TEST(Kx7Resources, DeviceListAndPlaceholderTexts) {
  Fixture f;
  EXPECT_EQ(f.read("brelo://kx7/devices"), "[]");
  f.devices = Json::parse(R"([{"id":"d2","name":"Rack","host":"127.0.0.2","layoutName":null},{"id":"d1","name":"Été"}])");
  EXPECT_EQ(f.read("brelo://kx7/devices"),
            R"([{"id":"d2","name":"Rack","host":"127.0.0.2","layoutName":null},{"id":"d1","name":"Été"}])");
  EXPECT_EQ(f.read("brelo://kx7/device/_/layout", "text/plain"),
            "Use the kx7_get_layout tool with device_id <id> to fetch a layout.");
  EXPECT_EQ(f.read("brelo://kx7/device/_/pages", "text/plain"),
            "Use the kx7_list_pages tool with device_id <id> for a specific device.");
  f.devicesFail = true;
  EXPECT_EQ(f.read("brelo://kx7/devices"), "error: Reading brelo://kx7/devices failed: device store offline");
}

TEST(Kx7Resources, FixedGuidesAreCompactAndStable) {
  Fixture f;
  for (const char* uri : {"brelo://kx7/easy-mode", "brelo://kx7/group-template-grammar", "brelo://kx7/design",
                          "brelo://kx7/layout-fields", "brelo://kx7/agent-playbook"}) {
    SCOPED_TRACE(uri);
    const std::string first = f.read(uri);
    EXPECT_EQ(first, f.read(uri));
    EXPECT_EQ(first, Json::parse(first).dump());  // compact, keys in stored order
  }
  EXPECT_EQ(keysOf(f.readJson("brelo://kx7/easy-mode")),
            (Keys{"readFirst", "do", "never", "fromDeviceSpec", "defaults", "layers", "convention", "thenRead"}));
  EXPECT_EQ(keysOf(f.readJson("brelo://kx7/group-template-grammar")),
            (Keys{"critical", "commandTemplate", "reservedTokens", "customTokens", "indexNames", "indexMappings",
                  "groupIndexValues", "tokens", "preview", "asymmetry"}));
  EXPECT_EQ(f.readJson("brelo://kx7/group-template-grammar")["customTokens"],
            "Any other {{name}} must appear as indexMappings[].placeholderName (or customValueMappings). Custom names "
            "must not collide with reserved tokens above.");
  const Json easy = f.readJson("brelo://kx7/easy-mode");
  EXPECT_EQ(easy["defaults"]["dry_run_most_mutators"], false);
  EXPECT_EQ(easy["thenRead"]["batchShapes"], "brelo://kx7/agent-playbook → batchShapes");
}

TEST(Kx7Resources, PlaybookListsPresetIdsOnly) {
  Fixture f;
  const Json none = f.readJson("brelo://kx7/agent-playbook");
  EXPECT_EQ(none["widgetGroups"]["ids"], Json::array());
  EXPECT_EQ(keysOf(none["widgetGroups"]), (Keys{"note", "list", "insert", "ids"}));
  EXPECT_EQ(none["batchShapes"]["kx7_update_layout"]["not"], "a full layout object under key \"layout\"");

  f.presets = Json::parse(R"([{"id":"dpad5"},{"name":"no id"},{"id":null},{"id":7},{"id":"tv_mosaic_1plus3"}])");
  Json some = f.readJson("brelo://kx7/agent-playbook");
  EXPECT_EQ(some["widgetGroups"]["ids"], Json::parse(R"(["dpad5","7","tv_mosaic_1plus3"])"));
  some["widgetGroups"]["ids"] = Json::array();
  EXPECT_EQ(some, none);
}

TEST(Kx7Resources, DesignContractCarriesTargetsAndPalettes) {
  Fixture f;
  const Json design = f.readJson("brelo://kx7/design");
  EXPECT_EQ(keysOf(design), (Keys{"targets", "runtimeTheme", "colorScale", "colorScaleNote", "typeScale",
                                  "spacingRhythm", "textComponents", "toggleButton", "reactiveLayouts", "guidance"}));
  const auto& targets = kx7::designTargets();
  ASSERT_EQ(design["targets"].size(), static_cast<size_t>(targets.size()));
  for (qsizetype i = 0; i < targets.size(); ++i) {
    const Json& t = design["targets"][i];
    SCOPED_TRACE(targets[i].id.toStdString());
    EXPECT_EQ(keysOf(t), (Keys{"id", "label", "targetClass", "orientation", "width", "height", "dimensions",
                               "safeInsets", "minTouchTarget"}));
    EXPECT_EQ(t["id"], targets[i].id.toStdString());
    EXPECT_EQ(t["dimensions"], std::to_string(static_cast<int>(targets[i].width)) + "×" +
                                   std::to_string(static_cast<int>(targets[i].height)));
  }
  EXPECT_EQ(design["targets"][0]["dimensions"], "1024×768");
  EXPECT_EQ(design["targets"][0]["targetClass"], "tablet");
  EXPECT_EQ(design["targets"][0]["orientation"], "landscape");
  EXPECT_EQ(design["runtimeTheme"]["mode"], "dark");
  EXPECT_EQ(design["runtimeTheme"]["background"], 4278190080u);
  EXPECT_EQ(design["runtimeTheme"]["surface"], 3724541952u);
  EXPECT_EQ(design["colorScale"]["onBackground"], 4280361249u);
  EXPECT_EQ(keysOf(design["colorScale"]).front(), "primary");
  EXPECT_EQ(design["guidance"]["canvasAdaptive"], true);
}

Json honoredEntry(const Json& catalog, const char* type) { return catalog["byType"][type]; }

TEST(Kx7Resources, HonoredFieldsCatalogueFromTheTable) {
  const Json catalog = _honoredFieldsCatalogJson();
  EXPECT_EQ(keysOf(catalog), (Keys{"common", "byType", "aliases", "toggleButton"}));
  EXPECT_EQ(catalog["common"],
            Json::parse(R"(["commandId","customValueMappings","groupIndexValues","height","id","macroId",)"
                        R"("overrideCommandId","style","type","variableId","width","x","y","zIndex"])"));
  EXPECT_EQ(keysOf(catalog["byType"]),
            (Keys{"button", "dropdown", "dropdownWithLabel", "radioGroup", "toggleButton", "toggleGroup", "text", "image",
                  "rtsp", "slider", "pageJumpButton", "pageJumpDropdown", "popupMenu", "devicePanelButton",
                  "placeholder"}));
  EXPECT_EQ(keysOf(honoredEntry(catalog, "toggleButton")), (Keys{"honored", "notHonored", "stateArgbNote"}));
  EXPECT_EQ(keysOf(honoredEntry(catalog, "placeholder")), (Keys{"honored"}));
  EXPECT_EQ(keysOf(honoredEntry(catalog, "toggleGroup")), (Keys{"honored", "notes"}));
  EXPECT_EQ(honoredEntry(catalog, "pageJumpButton")["notes"], honoredEntry(catalog, "devicePanelButton")["notes"]);
  EXPECT_EQ(catalog["aliases"].size(), 42u);

  const Json table = _kHonoredFieldsByType();
  for (auto it = catalog["byType"].begin(); it != catalog["byType"].end(); ++it) {
    SCOPED_TRACE(it.key());
    std::vector<std::string> honored = it.value()["honored"].get<std::vector<std::string>>();
    EXPECT_TRUE(std::is_sorted(honored.begin(), honored.end()));
    std::vector<std::string> fromTable = table[it.key()].get<std::vector<std::string>>();
    std::sort(fromTable.begin(), fromTable.end());
    EXPECT_EQ(honored, fromTable);
  }
  const auto button = honoredEntry(catalog, "button")["honored"].get<std::vector<std::string>>();
  EXPECT_LT(std::find(button.begin(), button.end(), "backgroundColor"), std::find(button.begin(), button.end(), "bold"));
}

TEST(Kx7Resources, HonoredFieldsCatalogueFollowsAGivenTable) {
  // A table without a type leaves it out; common is what every type keeps.
  const Json catalog = _honoredFieldsCatalogFrom(Json::parse(
      R"({"placeholder":["type","id","x"],"toggleButton":["x","stateLabels","id","type","Zed"],"mystery":["id","type","x"]})"));
  EXPECT_EQ(catalog["common"], Json::parse(R"(["id","type","x"])"));
  EXPECT_EQ(keysOf(catalog["byType"]), (Keys{"toggleButton", "placeholder"}));
  EXPECT_EQ(catalog["byType"]["toggleButton"]["honored"], Json::parse(R"(["Zed","id","stateLabels","type","x"])"));
  EXPECT_EQ(catalog["byType"]["placeholder"], Json::parse(R"({"honored":["id","type","x"]})"));
}

TEST(Kx7Resources, LayoutFieldCatalogue) {
  Fixture f;
  const Json fields = f.readJson("brelo://kx7/layout-fields");
  EXPECT_EQ(keysOf(fields),
            (Keys{"convention", "related", "layout", "page", "command", "component", "variable", "buttonGroup", "macro"}));
  const Json& component = fields["component"];
  EXPECT_EQ(component["common"].size(), 13u);
  EXPECT_EQ(component["common"][0], "id");
  EXPECT_EQ(std::count(component["common"].begin(), component["common"].end(), Json("style")), 0);
  EXPECT_EQ(component["types"].size(), 15u);
  EXPECT_EQ(component["honoredFields"], _honoredFieldsCatalogJson());
  EXPECT_EQ(keysOf(component).at(3), "honoredFields");

  // The two alias tables differ in three values and one dropped entry.
  const Json& full = component["honoredFields"]["aliases"];
  const Json& mine = component["aliases"];
  EXPECT_EQ(mine.size(), 41u);
  EXPECT_FALSE(mine.contains("curveType(log|sqrt|…)"));
  std::vector<std::string> changed;
  for (auto it = mine.begin(); it != mine.end(); ++it)
    if (it.value() != full[it.key()]) changed.push_back(it.key() + " = " + it.value().get<std::string>());
  EXPECT_EQ(changed, (Keys{"stateLabels = labels (toggleGroup)", "labels = stateLabels (toggleButton)",
                           "alignment(left|right|top|bottom) = centerLeft|centerRight|topCenter|bottomCenter (image)"}));
  Keys fullWithout = keysOf(full);
  fullWithout.erase(std::find(fullWithout.begin(), fullWithout.end(), "curveType(log|sqrt|…)"));
  EXPECT_EQ(keysOf(mine), fullWithout);
}

}  // namespace resources_test
}  // namespace resources_test
}  // namespace brelo::mcp
