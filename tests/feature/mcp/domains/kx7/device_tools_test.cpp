#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/mcp/domains/kx7/support/devices_tools_fixture.h"

namespace brelo::test {
namespace device_tools_test {

namespace device_tools_test {

using DeviceTools = devices_support::DevicesToolsTest;

struct ToolShape {
  const char* name;
  const char* title;  // as listed: the title, or the name when there is none
  bool readOnly;
  bool destructive;
  bool hot;
  std::vector<std::string> required;
  std::vector<std::string> properties;
  const char* descriptionStart;
};

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The device, device management and kit tools as the server lists them.
TEST_F(DeviceTools, ListedShapes) {
  const std::vector<ToolShape> shapes = {
      {"kx7_list_devices", "List devices", true, false, true, {}, {}, "Lists app devices (id, tag, host"},
      {"kx7_get_device", "kx7_get_device", true, false, false, {"device_id"}, {"device_id"}, "Full device row for one"},
      {"kx7_list_products", "kx7_list_products", true, false, false, {}, {}, "The app’s product catalog: modelId"},
      {"kx7_add_device",
       "kx7_add_device",
       false,
       false,
       false,
       {"product_kx_id", "name", "ip"},
       {"product_kx_id", "product_model_id", "name", "ip", "tag", "username", "password"},
       "Creates a device from a catalog product"},
      {"kx7_update_device",
       "kx7_update_device",
       false,
       false,
       false,
       {"device_id", "patch"},
       {"device_id", "patch"},
       "Updates a stored device with the provided keys only"},
      {"kx7_delete_device", "kx7_delete_device", false, true, false, {"device_id"}, {"device_id"}, "Removes the device (and"},
      {"kx7_list_layout_kits", "kx7_list_layout_kits", false, false, true, {}, {"query", "tag", "category"},
       "Lists layout kits (vendor/device command packs)."},
      {"kx7_get_layout_kit", "kx7_get_layout_kit", true, false, false, {"kit_id"}, {"kit_id", "view", "query"},
       "Reads one layout kit. view=catalog (default)"},
      {"kx7_import_layout_kit",
       "kx7_import_layout_kit",
       false,
       true,
       true,
       {"device_id", "kit_id", "page_id"},
       {"device_id", "kit_id", "page_id", "mode", "destination", "slice_ids", "dry_run", "include_overview", "force",
        "expected_version"},
       "Imports a layout kit (command pack + optional canvas slices). dry_run DEFAULTS TRUE."},
  };
  for (const ToolShape& s : shapes) {
    SCOPED_TRACE(s.name);
    const Json t = toolListing(QString::fromLatin1(s.name));
    ASSERT_TRUE(t.is_object());
    EXPECT_EQ(t["title"], s.title);
    EXPECT_EQ(t["annotations"]["readOnlyHint"], s.readOnly);
    EXPECT_EQ(t["annotations"]["destructiveHint"], s.destructive);
    EXPECT_EQ(t["annotations"]["hot"], s.hot);
    EXPECT_EQ(t["annotations"]["domain"], "kx7");
    const McpTool* tool = server->findTool(QString::fromLatin1(s.name));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->isHot(), s.hot);
    const Json& schema = t["inputSchema"];
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(keysOf(schema["properties"]), s.properties);
    if (s.required.empty()) {
      EXPECT_FALSE(schema.contains("required"));
    } else {
      EXPECT_EQ(schema["required"].get<std::vector<std::string>>(), s.required);
    }
    EXPECT_EQ(t["description"].get<std::string>().rfind(s.descriptionStart, 0), 0u) << t["description"];
  }
  // Only the import reaches shared definitions.
  EXPECT_FALSE(toolListing("kx7_get_device")["inputSchema"].contains("$defs"));
  EXPECT_FALSE(toolListing("kx7_list_layout_kits")["inputSchema"].contains("$defs"));
  const Json importSchema = toolListing("kx7_import_layout_kit")["inputSchema"];
  EXPECT_EQ(keysOf(importSchema["$defs"]), (std::vector<std::string>{"deviceId", "pageId", "expectedVersion"}));
  EXPECT_EQ(toolListing("kx7_list_devices")["inputSchema"].dump(), R"({"type":"object","properties":{}})");
}

TEST_F(DeviceTools, ListsRowsInOrderWithoutPorts) {
  DeviceData::allDevices().front().portnamelist = R"({"outputs": {"1": {"name": "A"}}})";
  DeviceItem& other = putDevice(9, R"({"name": "Hall"})");
  other.kxId = "zz";
  other.modelid = 999;
  other.tag = "Hall DEMO";

  const Kx7Call c = call("kx7_list_devices", Json{{"ignored", 1}});
  ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
  ASSERT_TRUE(c.value.is_array());
  ASSERT_EQ(c.value.size(), 2u);
  EXPECT_EQ(c.rpc["result"]["structuredContent"]["items"], c.value);
  const Json& first = c.value[0];
  EXPECT_EQ(keysOf(first), (std::vector<std::string>{"id", "name", "displayName", "tag", "host", "modelid", "kxId",
                                                      "kxIdAlt", "layoutName", "hasLayout", "listorder", "mainActivity",
                                                      "layoutMode", "isKx7LayoutSurface"}));
  EXPECT_EQ(first["id"], "7");
  EXPECT_EQ(first["hasLayout"], false);
  EXPECT_TRUE(first["layoutName"].is_null());
  EXPECT_EQ(first["isKx7LayoutSurface"], true);
  const Json& second = c.value[1];
  EXPECT_EQ(second["id"], "9");
  EXPECT_EQ(second["layoutName"], "Hall");
  EXPECT_EQ(second["hasLayout"], true);
  EXPECT_FALSE(second.contains("ports"));
  EXPECT_FALSE(second.contains("mainActivity"));  // no catalogue product
  EXPECT_EQ(second["layoutMode"], "premade");
  EXPECT_EQ(second["isKx7LayoutSurface"], false);

  DeviceData::allDevices().clear();
  const Kx7Call empty = call("kx7_list_devices", Json::object());
  ASSERT_FALSE(empty.isError || empty.rpcError);
  EXPECT_EQ(empty.text, "[]");
  EXPECT_EQ(empty.rpc["result"]["structuredContent"].dump(), R"({"items":[]})");
}

TEST_F(DeviceTools, DetailedRowCarriesPortsAndSurface) {
  // A control panel no product matches is still a layout surface by its kxId.
  ProductData::allProducts().clear();
  struct PortCase {
    const char* portnamelist;
    const char* ports;
  };
  const std::vector<PortCase> cases = {
      {R"({"outputs": {"1": {"name": "A"}, "2": {}}})", R"({"outputs":{"count":1,"names":["A"]},"inputs":null})"},
      {R"({"outputs": [], "inputs": {"x": {"name": 5}, "y": {"name": null}}})",
       R"({"outputs":null,"inputs":{"count":1,"names":["5"]}})"},
      {"", "null"},
      {"{broken", "null"},
      {"[1, 2]", "null"},
      {R"({"outputs": {"1": {}}})", "null"},
  };
  for (const PortCase& pc : cases) {
    SCOPED_TRACE(pc.portnamelist);
    DeviceData::allDevices().front().portnamelist = QString::fromUtf8(pc.portnamelist);
    const Kx7Call c = callThroughMetaTools("kx7_get_device", Json{{"device_id", "7"}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_EQ(c.value["ports"].dump(), pc.ports);
    EXPECT_EQ(c.rpc["result"]["structuredContent"]["result"], c.value);  // the row itself, under the invoke wrapper
    EXPECT_EQ(c.value["layoutMode"], "kx-7");
    EXPECT_EQ(c.value["isKx7LayoutSurface"], true);
    EXPECT_FALSE(c.value.contains("mainActivity"));
    EXPECT_EQ(c.value["hasLayout"], false);
    EXPECT_TRUE(c.value["layoutName"].is_null());
    // "ports" sits after the list row's own keys, before the surface keys.
    EXPECT_EQ(keysOf(c.value), (std::vector<std::string>{"id", "name", "displayName", "tag", "host", "modelid", "kxId",
                                                          "kxIdAlt", "layoutName", "hasLayout", "listorder", "ports",
                                                          "layoutMode", "isKx7LayoutSurface"}));
  }
}

// The layout name is read from the stored text; a text that is no layout map
// names nothing but still counts as a layout.
TEST_F(DeviceTools, LayoutNameFromTheStoredText) {
  struct NameCase {
    const char* layoutData;
    const char* layoutName;  // as JSON
    bool hasLayout;
  };
  const std::vector<NameCase> cases = {
      {R"({"name": "Hall"})", R"("Hall")", true},
      {R"({"name": 5})", R"("5")", true},
      {R"({"pages": []})", "null", true},
      {R"(["name"])", "null", true},
      {"{broken", "null", true},
      {"", "null", false},
  };
  for (const NameCase& nc : cases) {
    SCOPED_TRACE(nc.layoutData);
    DeviceData::allDevices().front().layoutData = QString::fromUtf8(nc.layoutData);
    const Kx7Call c = callThroughMetaTools("kx7_get_device", Json{{"device_id", "7"}});
    ASSERT_FALSE(c.isError || c.rpcError) << c.text.toStdString();
    EXPECT_EQ(c.value["layoutName"].dump(), nc.layoutName);
    EXPECT_EQ(c.value["hasLayout"], nc.hasLayout);
    const Kx7Call listed = call("kx7_list_devices", Json::object());
    ASSERT_FALSE(listed.isError || listed.rpcError) << listed.text.toStdString();
    EXPECT_EQ(listed.value[0]["layoutName"], c.value["layoutName"]);
  }
}

TEST_F(DeviceTools, GetDeviceRefusals) {
  const std::string huge(100000, '9');
  struct Refusal {
    Json args;
    std::string message;
  };
  const std::vector<Refusal> cases = {
      {Json::object(), "Missing or invalid required parameter: device_id"},
      {Json{{"device_id", 7.5}}, "Missing or invalid required parameter: device_id"},
      {Json{{"device_id", ""}}, "Missing or invalid required parameter: device_id"},
      {Json{{"device_id", nullptr}}, "Missing or invalid required parameter: device_id"},
      {Json{{"device_id", Json::array({"7"})}}, "Missing or invalid required parameter: device_id"},
      {Json{{"device_id", "abc"}}, "device_id must be numeric (got: abc)"},
      {Json{{"device_id", "7 OR 1=1"}}, "device_id must be numeric (got: 7 OR 1=1)"},
      {Json{{"device_id", "7.0"}}, "device_id must be numeric (got: 7.0)"},
      {Json{{"device_id", huge}}, "device_id must be numeric (got: " + huge + ")"},
      {Json{{"device_id", "42"}}, "Unknown device: 42"},
      {Json{{"device_id", "-7"}}, "Unknown device: -7"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.args.dump().substr(0, 80));
    const Kx7Call c = callThroughMetaTools("kx7_get_device", r.args);
    EXPECT_FALSE(c.rpcError);
    EXPECT_TRUE(c.isError);
    EXPECT_EQ(c.text.toStdString(), r.message);
  }
  // Clients coerce the id text 7 to the number 7: it names the same record.
  for (const Json& id : {Json(7), Json(7u)}) {
    const Kx7Call numeric = callThroughMetaTools("kx7_get_device", Json{{"device_id", id}});
    ASSERT_FALSE(numeric.isError) << numeric.text.toStdString();
    EXPECT_EQ(numeric.value["id"], "7");
  }
  EXPECT_EQ(callThroughMetaTools("kx7_get_device", Json{{"device_id", 42}}).text.toStdString(), "Unknown device: 42");
  // Blanks around the digits name the same record; the answer keeps its own id text.
  const Kx7Call spaced = callThroughMetaTools("kx7_get_device", Json{{"device_id", " 7 "}});
  ASSERT_FALSE(spaced.isError) << spaced.text.toStdString();
  EXPECT_EQ(spaced.value["id"], "7");
}

}  // namespace device_tools_test
}  // namespace device_tools_test
}  // namespace brelo::test
