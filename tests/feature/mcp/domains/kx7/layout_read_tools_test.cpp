#include <stdexcept>

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/kx7/persistence/received_layouts.h"
#include "feature/mcp/domains/kx7/layout_tools_summary.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::test {
namespace layout_read_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace layout_read_tools_test {

using mcp::_layoutConciseSummary;
using mcp::_layoutMetricsEntries;
using mcp::_layoutPageListing;

using LayoutReadTools = Kx7ToolsTest;

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// --- the tool records ---

struct ShapeCase {
  const char* name;
  const char* title;  // as listed: the name when there is none
  bool readOnly;
  bool hot;
  std::vector<std::string> required;
  std::vector<std::string> properties;
  const char* descriptionStart;
};

TEST_F(LayoutReadTools, ShapesAsListedInFamilyOrder) {
  const ShapeCase cases[] = {
      {"kx7_get_layout", "Get layout", true, true, {"device_id"}, {"device_id", "page_id", "response_format"},
       "Returns layout summary by default (response_format=concise)"},
      {"kx7_list_pages", "kx7_list_pages", true, true, {"device_id"}, {"device_id"}, "Summarizes the layout pages:"},
      {"kx7_get_layout_metrics", "kx7_get_layout_metrics", true, false, {"device_id"},
       {"device_id", "page_id", "include_overview"}, "Returns computed layout metrics:"},
      {"kx7_add_page", "Add page", false, true, {"device_id", "name"},
       {"device_id", "name", "canvas_width", "canvas_height", "target_id", "expected_version", "force", "dry_run"},
       "Adds a page (generated id). Replaces empty default \"Page 1\""},
      {"kx7_add_component", "kx7_add_component", false, false, {"device_id", "page_id", "component"},
       {"device_id", "page_id", "component", "force", "expected_version"},
       "Adds one component to a page (omit id to auto-generate). Types: button, dropdown, dropdownWithLabel, "
       "radioGroup, toggleButton, toggleGroup, text, image, rtsp, slider, pageJumpButton, pageJumpDropdown, "
       "popupMenu, devicePanelButton, placeholder. Prefer kx7_batch_add_components"},
      {"kx7_batch_add_components", "kx7_batch_add_components", false, true, {"device_id", "components"},
       {"device_id", "components", "force", "dry_run", "expected_version"}, "Adds many components in one save (fail-all)."},
  };
  qsizetype lastIndex = -1;
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Json listed = toolListing(QString::fromLatin1(c.name));
    ASSERT_TRUE(listed.is_object());
    EXPECT_EQ(listed["title"], c.title);
    EXPECT_EQ(listed["annotations"]["readOnlyHint"], c.readOnly);
    EXPECT_EQ(listed["annotations"]["destructiveHint"], false);
    EXPECT_EQ(listed["annotations"]["hot"], c.hot);
    EXPECT_EQ(listed["annotations"]["domain"], "kx7");
    EXPECT_EQ(listed["inputSchema"]["required"].get<std::vector<std::string>>(), c.required);
    EXPECT_EQ(keysOf(listed["inputSchema"]["properties"]), c.properties);
    EXPECT_TRUE(QString::fromStdString(listed["description"].get<std::string>()).startsWith(QString::fromUtf8(c.descriptionStart)))
        << listed["description"];
    const auto& tools = server->tools();
    qsizetype index = -1;
    for (std::size_t i = 0; i < tools.size(); ++i)
      if (tools[i].name == QLatin1String(c.name)) index = qsizetype(i);
    EXPECT_GT(index, lastIndex);
    lastIndex = index;
  }
  // Shared definitions travel with the schemas that reference them.
  const Json add = toolListing(QStringLiteral("kx7_batch_add_components"));
  EXPECT_TRUE(add["inputSchema"]["$defs"].contains("componentPartial"));
  EXPECT_EQ(add["inputSchema"]["properties"]["components"]["items"]["required"], Json::array({"page_id", "component"}));
  EXPECT_FALSE(toolListing(QStringLiteral("kx7_get_layout_metrics"))["inputSchema"].contains("$defs"));
}

// --- the views over raw layout maps (entries the app's writer never emits) ---

// Pages with entries of every odd kind: a non-object page, a numeric page
// id, a page without canvas size, components without type, width or id.
const char* kOddLayout = R"({
  "name": "Odd", "canvasWidth": 800, "canvasHeight": 600, "lastModifiedEpochMs": 42,
  "pages": [
    5,
    {"id": 3, "name": "Three", "components": [
      "junk",
      {"id": "b", "type": "button", "x": -10, "y": 5, "width": 100, "height": 50},
      {"x": 20, "y": 0, "height": 70},
      {"id": 9, "type": "text", "x": 1, "y": 2, "width": 3, "height": 4}]},
    {"id": "p2", "canvasWidth": 1024, "canvasHeight": null, "components": []}],
  "commands": [{"id": "c1", "name": "Power"}, 7, {"name": "nameless"}],
  "variables": "not a list",
  "buttonGroups": [{"id": "g1"}]
})";

TEST(LayoutReadViews, ConciseSummaryOfAnOddLayout) {
  const Json layout = Json::parse(kOddLayout);
  const Json expected = Json::parse(R"({
    "response_format": "concise",
    "steer": "Concise response. Pass response_format:\"detailed\" for full payloads. Pass page_id + response_format:detailed for one page.",
    "name": "Odd", "version": null, "canvasWidth": 800, "canvasHeight": 600, "lastModifiedEpochMs": 42,
    "hasLayout": true, "bootstrap": false, "pageCount": 3,
    "pages": [
      {"id": "3", "name": "Three", "canvasWidth": 800, "canvasHeight": 600, "componentCount": 4,
       "componentsByType": {"button": 1, "unknown": 1, "text": 1},
       "bounds": {"minX": -10.0, "minY": 0.0, "maxX": 90.0, "maxY": 70.0},
       "componentIds": ["b", "9"]},
      {"id": "p2", "name": null, "canvasWidth": 1024, "canvasHeight": 600, "componentCount": 0,
       "componentsByType": {}, "componentIds": []}],
    "commands": {"count": 3, "items": [{"id": "c1", "name": "Power"}, {"id": null, "name": "nameless"}]},
    "variables": {"count": 0, "items": []},
    "buttonGroups": {"count": 1, "items": [{"id": "g1", "name": null}]}
  })");
  EXPECT_EQ(_layoutConciseSummary(layout, false, true, std::nullopt).dump(1), expected.dump(1));
}

TEST(LayoutReadViews, PageFilterKeepsCountsAndDropsIdLists) {
  const Json layout = Json::parse(kOddLayout);
  for (const char* filter : {"3", "nowhere"}) {
    SCOPED_TRACE(filter);
    const Json s = _layoutConciseSummary(layout, true, false, QString::fromLatin1(filter));
    EXPECT_EQ(s["pageCount"], 3);
    EXPECT_EQ(s["bootstrap"], true);
    EXPECT_EQ(s["pages"].size(), filter == std::string("3") ? 1u : 0u);
    for (const char* key : {"commands", "variables", "buttonGroups"}) EXPECT_FALSE(s.contains(key)) << key;
  }
}

TEST(LayoutReadViews, PagesThatAreNoListReadAsNone) {
  for (const Json& pages : {Json(), Json("x"), Json::object(), Json(3)}) {
    SCOPED_TRACE(pages.dump());
    Json layout = {{"name", "L"}};
    if (!pages.is_null()) layout["pages"] = pages;
    const Json s = _layoutConciseSummary(layout, false, false, std::nullopt);
    EXPECT_EQ(s["pageCount"], 0);
    EXPECT_EQ(s["pages"], Json::array());
    EXPECT_EQ(_layoutPageListing(layout), Json::array());
    EXPECT_EQ(_layoutMetricsEntries(layout, Json()), Json::array());
  }
}

TEST(LayoutReadViews, PageListingCountsTextTypesOnly) {
  const Json listing = _layoutPageListing(Json::parse(kOddLayout));
  const Json expected = Json::parse(R"([
    {"id": 3, "name": "Three", "canvasWidth": null, "canvasHeight": null, "componentCount": 4,
     "componentsByType": {"button": 1, "text": 1}},
    {"id": "p2", "name": null, "canvasWidth": 1024, "canvasHeight": null, "componentCount": 0, "componentsByType": {}}
  ])");
  EXPECT_EQ(listing.dump(1), expected.dump(1));
  const Json numeric = _layoutPageListing(
      Json{{"pages", {{{"id", "p"}, {"components", {{{"type", 5}}, {{"type", "slider"}}, {{"type", "slider"}}}}}}}});
  EXPECT_EQ(numeric[0]["componentsByType"], (Json{{"slider", 2}}));
}

struct MetricsCase {
  const char* what;
  Json page;
  Json rootCanvas;  // [w, h] or null
  Json expected;    // the entry from "canvasWidth" on
};

TEST(LayoutReadViews, MetricsPerPage) {
  const auto comp = [](double x, double y, double w, double h) {
    return Json{{"type", "button"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
  };
  const MetricsCase cases[] = {
      {"empty page", Json{{"id", "p"}, {"components", Json::array()}}, Json(),
       Json::parse(R"({"canvasWidth":1920.0,"canvasHeight":1080.0,
         "contentBounds":{"maxRight":0.0,"maxBottom":0.0,"minLeft":1920.0,"minTop":1080.0},
         "overflow":{"rightPx":0.0,"bottomPx":0.0,"negativeOrigin":false},"blankRatio":1.0,"componentCount":0})")},
      {"past the right edge", Json{{"id", "p"}, {"components", {comp(1900, 0, 100, 1080)}}}, Json(),
       Json::parse(R"({"canvasWidth":1920.0,"canvasHeight":1080.0,
         "contentBounds":{"maxRight":2000.0,"maxBottom":1080.0,"minLeft":1900.0,"minTop":0.0},
         "overflow":{"rightPx":80.0,"bottomPx":0.0,"negativeOrigin":false},"blankRatio":0.0,"componentCount":1})")},
      {"past both edges, negative origin", Json{{"id", "p"}, {"canvasWidth", 100}, {"canvasHeight", 100},
                                                 {"components", {comp(-10, 20, 300, 300)}}}, Json(),
       Json::parse(R"({"canvasWidth":100.0,"canvasHeight":100.0,
         "contentBounds":{"maxRight":290.0,"maxBottom":320.0,"minLeft":-10.0,"minTop":20.0},
         "overflow":{"rightPx":190.0,"bottomPx":220.0,"negativeOrigin":true},"blankRatio":0.0,"componentCount":1})")},
      {"root canvas, a component without width left out",
       Json{{"id", "p"}, {"components", {comp(0, 0, 50, 50), Json{{"x", 500}, {"y", 500}, {"height", 9}}, Json("x")}}},
       Json::array({200, 100}),
       Json::parse(R"({"canvasWidth":200.0,"canvasHeight":100.0,
         "contentBounds":{"maxRight":50.0,"maxBottom":50.0,"minLeft":0.0,"minTop":0.0},
         "overflow":{"rightPx":0.0,"bottomPx":0.0,"negativeOrigin":false},"blankRatio":0.875,"componentCount":1})")},
      {"zero canvas", Json{{"id", "p"}, {"canvasWidth", 0}, {"canvasHeight", 0}, {"components", Json::array()}}, Json(),
       Json::parse(R"({"canvasWidth":0.0,"canvasHeight":0.0,
         "contentBounds":{"maxRight":0.0,"maxBottom":0.0,"minLeft":0.0,"minTop":0.0},
         "overflow":{"rightPx":0.0,"bottomPx":0.0,"negativeOrigin":false},"blankRatio":1.0,"componentCount":0})")},
  };
  for (const MetricsCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json layout = {{"pages", Json::array({c.page})}};
    if (c.rootCanvas.is_array()) {
      layout["canvasWidth"] = c.rootCanvas[0];
      layout["canvasHeight"] = c.rootCanvas[1];
    }
    const Json entries = _layoutMetricsEntries(layout, Json());
    ASSERT_EQ(entries.size(), 1u);
    Json expected = Json{{"pageId", "p"}, {"pageName", nullptr}};
    expected.update(c.expected);
    EXPECT_EQ(entries[0].dump(), expected.dump());
  }
}

TEST(LayoutReadViews, MetricsPageFilterMatchesStoredIdExactly) {
  const Json layout = Json::parse(kOddLayout);
  EXPECT_EQ(_layoutMetricsEntries(layout, Json()).size(), 2u);
  EXPECT_EQ(_layoutMetricsEntries(layout, Json(3)).size(), 1u);
  EXPECT_EQ(_layoutMetricsEntries(layout, Json("3")).size(), 0u);
  EXPECT_EQ(_layoutMetricsEntries(layout, Json("p2"))[0]["canvasHeight"], 600.0);
}

TEST(LayoutReadViews, GeometryOfTheWrongKindIsAnError) {
  for (const char* key : {"x", "y", "width", "height"}) {
    SCOPED_TRACE(key);
    Json component = {{"type", "button"}, {"x", 1}, {"y", 1}, {"width", 1}, {"height", 1}};
    component[key] = "wide";
    const Json layout = {{"pages", {{{"id", "p"}, {"components", {component}}}}}};
    EXPECT_THROW(_layoutConciseSummary(layout, false, true, std::nullopt), std::runtime_error);
    EXPECT_THROW(_layoutMetricsEntries(layout, Json()), std::runtime_error);
  }
  const Json badCanvas = {{"canvasWidth", "big"}, {"pages", {{{"id", "p"}, {"components", Json::array()}}}}};
  EXPECT_THROW(_layoutMetricsEntries(badCanvas, Json()), std::runtime_error);
}

// --- the tools over the app bridge ---

Json twoPageLayout() {
  Json layout = kx7TestLayout(Json::array(
      {Json{{"id", "b1"}, {"type", "button"}, {"x", -10}, {"y", 5}, {"width", 100}, {"height", 50}, {"text", "Go"}},
       Json{{"id", "s1"}, {"type", "slider"}, {"x", 200}, {"y", 300}, {"width", 300}, {"height", 40}}}));
  layout["pages"].push_back(Json{{"id", "p2"}, {"name", "Second"}, {"canvasWidth", 1280}, {"canvasHeight", 800},
                                 {"components", Json::array()}});
  layout["commands"] = Json::array({Json{{"id", "c1"}, {"name", "Power"}, {"protocol", "tcp"}, {"target", "127.0.0.1"},
                                         {"port", 23}, {"type", "custom"}, {"payloadString", "PWR"}}});
  return layout;
}

// A layout received (a sync, a raw import) with components of a type this
// app does not know and no ids: every read names them by the ids they were
// given when received.
TEST_F(LayoutReadTools, UnknownComponentsReceivedWithoutIdsKeepTheirIdsAcrossReads) {
  Json layout = twoPageLayout();
  layout["pages"][1]["components"] = Json::array(
      {Json{{"type", "futureWidget"}, {"x", 0}, {"y", 0}}, Json{{"type", "futureWidget"}, {"x", 50}, {"y", 0}}});
  DeviceItem row;
  row.id = 7;
  row.layoutData = QString::fromStdString(layout.dump());
  const kx7::ReceivedRowsScreen screen = kx7::screenReceivedRows(Json::array({row.toMap()}));
  ASSERT_EQ(screen.accepted.items.size(), 1) << screen.refusals.join(", ").toStdString();
  const QString text = screen.accepted.items[0].layoutData;
  const Json received = Json::parse(text.toStdString());
  putLayout(7, received);
  const Json& given = received["pages"][1]["components"];
  const Json ids = Json::array({given[0].value("id", Json()), given[1].value("id", Json())});
  ASSERT_TRUE(ids[0].is_string() && ids[1].is_string()) << text.toStdString();
  EXPECT_NE(ids[0], ids[1]);
  for (int read = 0; read < 2; ++read) {
    const Kx7Call c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_EQ(c.value["pages"][1]["componentIds"], ids) << "read " << read;
  }
}

TEST_F(LayoutReadTools, GetLayoutConciseByDefault) {
  // A record without layout text reads as the empty document (one page).
  Kx7Call c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(c.value["hasLayout"], false);
  EXPECT_EQ(c.value["bootstrap"], false);
  EXPECT_EQ(c.value["pageCount"], 1);

  putLayout(7, twoPageLayout());
  c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}});
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"response_format", "steer", "name", "version", "canvasWidth",
                                                        "canvasHeight", "lastModifiedEpochMs", "hasLayout", "bootstrap",
                                                        "pageCount", "pages", "commands", "variables", "buttonGroups"}));
  EXPECT_EQ(c.value["hasLayout"], true);
  EXPECT_EQ(c.value["lastModifiedEpochMs"], 1000);
  EXPECT_EQ(c.value["pages"][0]["componentIds"], Json::array({"b1", "s1"}));
  EXPECT_EQ(c.value["pages"][0]["bounds"], (Json{{"minX", -10.0}, {"minY", 5.0}, {"maxX", 500.0}, {"maxY", 340.0}}));
  EXPECT_EQ(c.value["pages"][1]["canvasWidth"], 1280.0);
  EXPECT_EQ(c.value["commands"]["items"], Json::array({Json{{"id", "c1"}, {"name", "Power"}}}));
  // The result's structured content is the answer itself.
  EXPECT_EQ(c.rpc["result"]["structuredContent"], c.value);

  // A page id of another kind is no filter in the concise form.
  c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"page_id", 5}});
  EXPECT_EQ(c.value["pages"].size(), 2u);
  EXPECT_TRUE(c.value.contains("commands"));
  c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"page_id", "p2"}, {"response_format", "concise"}});
  EXPECT_EQ(c.value["pages"].size(), 1u);
  EXPECT_FALSE(c.value.contains("commands"));
}

TEST_F(LayoutReadTools, GetLayoutDetailedWholeOrOnePage) {
  putLayout(7, twoPageLayout());
  const Json stored = storedLayout();
  for (const char* format : {"detailed", "  DETAILED "}) {
    SCOPED_TRACE(format);
    const Kx7Call c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"response_format", format}});
    Json expected = stored;
    expected["hasLayout"] = true;
    expected["bootstrap"] = false;
    expected["response_format"] = "detailed";
    EXPECT_EQ(c.value.dump(), expected.dump());
  }
  const Kx7Call page =
      call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"page_id", "p2"}, {"response_format", "detailed"}});
  Json expectedPage = stored["pages"][1];
  expectedPage["response_format"] = "detailed";
  EXPECT_EQ(page.value.dump(), expectedPage.dump());
}

TEST_F(LayoutReadTools, GetLayoutRefusals) {
  putLayout(7, twoPageLayout());
  // A plain message, no code.
  Kx7Call c =
      call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"page_id", "nope"}, {"response_format", "detailed"}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text.toStdString(), "Unknown page \"nope\" on device 7");

  c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"response_format", "full"}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text.toStdString(), "response_format must be \"concise\" or \"detailed\" (got: full)");

  // The read fails first.
  c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "99"}, {"response_format", "full"}});
  EXPECT_TRUE(c.isError);
  EXPECT_EQ(c.text.toStdString(), "Unknown device: 99");

  // A page id of another kind: refused naming it, not an internal error.
  c = call(QStringLiteral("kx7_get_layout"), {{"device_id", "7"}, {"page_id", 2}, {"response_format", "detailed"}});
  EXPECT_FALSE(c.rpcError);
  EXPECT_EQ(c.value, Json({{"error", "page_id must be a string (got: integer)"}, {"code", "bad_args"}}));
}

TEST_F(LayoutReadTools, DeviceIdMustBeTextOrInteger) {
  for (const char* tool : {"kx7_get_layout", "kx7_list_pages", "kx7_get_layout_metrics"}) {
    for (const Json& id : {Json(), Json(7.5), Json(""), Json::array({"7"})}) {
      SCOPED_TRACE(std::string(tool) + " " + id.dump());
      Json args = Json::object();
      if (!id.is_null()) args["device_id"] = id;
      const Kx7Call c = call(QString::fromLatin1(tool), args);
      EXPECT_TRUE(c.isError);
      EXPECT_EQ(c.text.toStdString(), "Missing or invalid required parameter: device_id");
    }
  }
  const Kx7Call c = call(QStringLiteral("kx7_list_pages"), {{"device_id", "abc"}});
  EXPECT_EQ(c.text.toStdString(), "device_id must be numeric (got: abc)");
}

TEST_F(LayoutReadTools, ListPages) {
  putLayout(7, twoPageLayout());
  const Kx7Call c = call(QStringLiteral("kx7_list_pages"), {{"device_id", "7"}});
  const Json expected = Json::parse(R"({"device_id":"7","layoutName":"Test layout","canvasWidth":1920.0,
    "canvasHeight":1080.0,"pageCount":2,"pages":[
    {"id":"p1","name":"Main","canvasWidth":1920.0,"canvasHeight":1080.0,"componentCount":2,
     "componentsByType":{"button":1,"slider":1}},
    {"id":"p2","name":"Second","canvasWidth":1280.0,"canvasHeight":800.0,"componentCount":0,"componentsByType":{}}]})");
  EXPECT_EQ(c.value.dump(), expected.dump());
}

TEST_F(LayoutReadTools, MetricsWithAndWithoutOverview) {
  putLayout(7, twoPageLayout());
  Kx7Call c = call(QStringLiteral("kx7_get_layout_metrics"), {{"device_id", "7"}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "metrics"}));
  ASSERT_EQ(c.value["metrics"].size(), 2u);
  EXPECT_EQ(c.value["metrics"][0]["overflow"]["negativeOrigin"], true);
  EXPECT_EQ(c.value["metrics"][0]["componentCount"], 2);
  EXPECT_EQ(c.value["metrics"][1]["canvasWidth"], 1280.0);

  c = call(QStringLiteral("kx7_get_layout_metrics"), {{"device_id", "7"}, {"page_id", "zz"}});
  EXPECT_EQ(c.value["metrics"], Json::array());

  // Only the JSON value true asks for the overview.
  c = call(QStringLiteral("kx7_get_layout_metrics"), {{"device_id", "7"}, {"include_overview", "true"}});
  EXPECT_FALSE(c.value.contains("overview"));
  c = call(QStringLiteral("kx7_get_layout_metrics"),
             {{"device_id", "7"}, {"page_id", "p2"}, {"include_overview", true}});
  EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"device_id", "metrics", "overview"}));
  ASSERT_EQ(c.value["overview"]["pages"].size(), 1u);
  EXPECT_EQ(c.value["overview"]["pages"][0]["pageId"], "p2");
}

}  // namespace layout_read_tools_test
}  // namespace layout_read_tools_test
}  // namespace brelo::test
