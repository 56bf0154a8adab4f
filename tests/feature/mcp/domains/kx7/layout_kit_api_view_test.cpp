#include "feature/mcp/domains/kx7/layout_kit_api_view.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

namespace brelo::mcp {
namespace layout_kit_api_view_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_kit_api_view_test {

using kx7::IndexMapping;
using kx7::IndexOperationType;
using kx7::LayoutKitCommand;
using kx7::LayoutKitDefinition;
using kx7::LayoutKitSlice;

LayoutKitCommand command(const char* id, const char* name) {
  LayoutKitCommand c;
  c.id = QString::fromUtf8(id);
  c.name = QString::fromUtf8(name);
  return c;
}

LayoutKitDefinition sampleKit() {
  LayoutKitDefinition kit;
  kit.id = QStringLiteral("demo");
  kit.title = QStringLiteral("Demo matrix");
  LayoutKitCommand route = command("route", "Route HDMI");
  route.kind = QStringLiteral("tcp_line");
  route.line = QStringLiteral("  OUT{{ out }} IN{{in}} {{out}} {{}}  ");
  route.hex = QStringLiteral("01 02");
  LayoutKitCommand status = command("status", "Status");
  status.kind = QStringLiteral("http_get");
  status.path = QStringLiteral(" /api/status ");
  LayoutKitCommand save = command("save", "Save preset");
  save.kind = QStringLiteral("http_post_json");
  save.path = QStringLiteral("/api/save");
  save.body = QStringLiteral("{\"slot\":1}");
  LayoutKitCommand power = command("power", "Power");
  power.hex = QStringLiteral(" AA 01 ");
  LayoutKitCommand orphan = command("orphan", "Unused");
  kit.commands = {route, status, save, power, orphan};

  LayoutKitSlice grid;
  grid.id = QStringLiteral("matrix");
  grid.cell = kx7::LayoutKitCellType::dropdownWithLabel;
  grid.commandIds = {QStringLiteral("route")};
  grid.expandSingleCommandToGrid = true;
  grid.labelTemplate = QStringLiteral("Out {{index}}");
  grid.dropdownOptions = QStringList{QStringLiteral("1"), QStringLiteral("2")};
  grid.groupCustomValueMappings = std::make_shared<Json>(Json::parse(R"({"k": "v"})"));
  auto offset = std::make_shared<IndexMapping>(QStringLiteral("out"), QStringLiteral("index"), 0, IndexOperationType::offset);
  offset->offset = 1;
  auto list = std::make_shared<IndexMapping>(QStringLiteral("in"), QStringLiteral("row"), 0, IndexOperationType::listLookup);
  list->listValues = QStringLiteral("a,b");
  grid.indexMappings = {offset, list};

  LayoutKitSlice toggle;
  toggle.id = QStringLiteral("edges");
  toggle.cell = kx7::LayoutKitCellType::toggle;
  toggle.commandIds = {QStringLiteral("power"), std::nullopt, QStringLiteral("power")};
  toggle.stateLabels = {QStringLiteral("Off"), QStringLiteral("On")};
  toggle.buttonLabelTemplate = QStringLiteral("Pwr");
  toggle.initialValue = QStringLiteral("0");
  toggle.groupCustomValueMappings = std::make_shared<Json>(Json::parse(R"({"d": 1})"));
  kit.slices = {grid, toggle};
  return kit;
}

TEST(LayoutKitApiView, WholeViewWithoutQuery) {
  const Json view = layoutKitApiSurface(sampleKit());
  const Json expected = Json::parse(R"({
    "id": "demo", "title": "Demo matrix", "view": "api", "commandCount": 5, "matched": 5,
    "commands": [
      {"id": "route", "name": "Route HDMI", "kind": "tcp_line", "payload": "OUT{{ out }} IN{{in}} {{out}} {{}}",
       "tokens": ["out", "in"],
       "placements": [{"sliceId": "matrix", "cell": "dropdownWithLabel", "placement": "grid", "label": "Out {{index}}",
                       "options": ["1", "2"],
                       "axes": [{"token": "out", "axis": "index", "operation": "offset", "offset": 1.0},
                                {"token": "in", "axis": "row", "operation": "listLookup", "values": "a,b"}]}]},
      {"id": "status", "name": "Status", "kind": "http_get", "payload": "GET /api/status", "placements": []},
      {"id": "save", "name": "Save preset", "kind": "http_post_json", "payload": "POST /api/save",
       "body": "{\"slot\":1}", "placements": []},
      {"id": "power", "name": "Power", "payload": "AA 01",
       "placements": [
         {"sliceId": "edges", "cell": "toggle", "placement": "single", "edge": 0, "stateLabels": ["Off", "On"],
          "label": "Pwr", "initialValue": "0", "defaults": {"d": 1}},
         {"sliceId": "edges", "cell": "toggle", "placement": "single", "edge": 2, "stateLabels": ["Off", "On"],
          "label": "Pwr", "initialValue": "0", "defaults": {"d": 1}}]},
      {"id": "orphan", "name": "Unused", "placements": []}
    ]})");
  EXPECT_EQ(view, expected) << view.dump(2);
}

TEST(LayoutKitApiView, Queries) {
  struct Case {
    std::optional<QString> query;
    std::vector<std::string> ids;
    std::optional<std::string> shown;
  } cases[] = {
      {QStringLiteral("  HDMI "), {"route"}, "HDMI"},
      {QStringLiteral("GET"), {"status"}, "GET"},
      {QStringLiteral("in"), {"route"}, "in"},  // a token
      {QStringLiteral("unused"), {"orphan"}, "unused"},
      {QStringLiteral("nothing-like-this"), {}, "nothing-like-this"},
      {QStringLiteral("   "), {"route", "status", "save", "power", "orphan"}, std::nullopt},
      {std::nullopt, {"route", "status", "save", "power", "orphan"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const Json view = layoutKitApiSurface(sampleKit(), c.query);
    std::vector<std::string> ids;
    for (const Json& e : view["commands"]) ids.push_back(e["id"]);
    const QString label = c.query.value_or(QStringLiteral("<none>"));
    EXPECT_EQ(ids, c.ids) << label.toStdString();
    EXPECT_EQ(view["matched"], c.ids.size()) << label.toStdString();
    EXPECT_EQ(view["commandCount"], 5) << label.toStdString();
    if (c.shown) EXPECT_EQ(view.value("query", Json()), *c.shown);
    else EXPECT_FALSE(view.contains("query")) << label.toStdString();
  }
}

}  // namespace layout_kit_api_view_test
}  // namespace layout_kit_api_view_test
}  // namespace brelo::mcp
