// Tool arguments against the declared input schema, and the device id
// reading, alone and on the server's two call paths.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_meta_tools.h"
#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_arguments_test {

// Named, not anonymous: the unity build joins these files.
namespace mcp_arguments_test {

const Json kSchema = Json::parse(R"J({
  "$defs": {"pageId": {"type": "string"}},
  "type": "object",
  "properties": {
    "device_id": {"type": "string"},
    "page_id": {"$ref": "#/$defs/pageId"},
    "name": {"type": "string"},
    "rows": {"type": "integer"},
    "scale": {"type": "number"},
    "dry_run": {"type": "boolean"},
    "patch": {"type": "object"},
    "ids": {"type": "array", "items": {"type": "string"}},
    "either": {"type": ["string", "integer"]},
    "branches": {"anyOf": [{"type": "object"}, {"type": "array"}]},
    "free": {"description": "no type declared"},
    "loose": {"type": "integer"}
  },
  "required": ["device_id", "name"]
})J");

TEST(McpArgumentTypes, DeclaredTypesAreChecked) {
  struct Case {
    const char* label;
    Json args;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"every type right", {{"device_id", "7"}, {"name", "n"}, {"rows", 2}, {"scale", 0.5}, {"patch", Json::object()},
                            {"ids", Json::array()}, {"either", 3}, {"branches", Json::array()}}, nullptr},
      {"a required text given as a number", {{"name", 42}}, "t: \"name\" must be a string (got: integer)"},
      {"a text given as a list", {{"name", Json::array({"a"})}}, "t: \"name\" must be a string (got: array)"},
      {"a text given as true", {{"name", true}}, "t: \"name\" must be a string (got: boolean)"},
      {"through a shared definition", {{"page_id", 5}}, "t: \"page_id\" must be a string (got: integer)"},
      {"an integer given as text", {{"rows", "2"}}, "t: \"rows\" must be an integer (got: string)"},
      {"a number given as an object", {{"scale", Json::object()}}, "t: \"scale\" must be a number (got: object)"},
      {"an object given as text", {{"patch", "{}"}}, "t: \"patch\" must be an object (got: string)"},
      {"a list given as a text", {{"ids", "a,b"}}, "t: \"ids\" must be an array (got: string)"},
      {"none of two types", {{"either", Json::object()}}, "t: \"either\" must be a string or integer (got: object)"},
      {"none of the branches", {{"branches", "x"}}, "t: \"branches\" must be an object or array (got: string)"},
      {"the first refusal in declaration order", {{"rows", "x"}, {"name", 1}}, "t: \"name\" must be a string (got: integer)"},
      // An integer written with a fraction is another number, not the integer below it.
      {"a fraction for an integer", {{"rows", 9090.5}}, "t: \"rows\" must be an integer (got: number)"},
      {"a small fraction for an integer", {{"rows", 2.000001}}, "t: \"rows\" must be an integer (got: number)"},
      {"a negative fraction for an integer", {{"rows", -0.5}}, "t: \"rows\" must be an integer (got: number)"},
      {"a whole number written with a fraction", {{"rows", 9090.0}}, nullptr},
      {"a fraction for a number", {{"scale", 2.5}}, nullptr},
      {"a fraction where a text or an integer goes", {{"either", 1.5}}, "t: \"either\" must be a string or integer (got: number)"},
      // Left to the tools: their readers refuse or default with their own messages.
      {"a fraction for an integer its tool checks itself", {{"loose", 2.5}}, nullptr},
      {"a switch given as text", {{"dry_run", "false"}}, nullptr},
      {"null reads as absent", {{"name", nullptr}, {"rows", nullptr}}, nullptr},
      {"a required one absent", Json::object(), nullptr},
      {"no type declared", {{"free", Json::array()}}, nullptr},
      {"a property its tool checks itself", {{"loose", "5"}}, nullptr},
      {"an undeclared property", {{"extra", 1}}, nullptr},
      {"the device id, read by its one reader", {{"device_id", Json::array()}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto refusal = mcpArgumentTypeRefusal(QStringLiteral("t"), kSchema, c.args, {QStringLiteral("loose")});
    if (c.refusal) {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->toStdString(), c.refusal);
    } else {
      EXPECT_FALSE(refusal.has_value()) << refusal->toStdString();
    }
  }
  // A schema without properties checks nothing.
  EXPECT_FALSE(mcpArgumentTypeRefusal(QStringLiteral("t"), Json{{"type", "object"}}, Json{{"name", 1}}, {}));
}

TEST(McpArgumentTypes, DeviceIdText) {
  EXPECT_EQ(mcpDeviceIdText(Json("12")), QStringLiteral("12"));
  EXPECT_EQ(mcpDeviceIdText(Json(0)), QStringLiteral("0"));
  EXPECT_EQ(mcpDeviceIdText(Json(-4)), QStringLiteral("-4"));
  EXPECT_EQ(mcpDeviceIdText(Json(18446744073709551615u)), QStringLiteral("18446744073709551615"));
  // A whole number written as 7.0 names device 7, as it is 7 for every integer argument.
  EXPECT_EQ(mcpDeviceIdText(Json(7.0)), QStringLiteral("7"));
  for (const Json& refused : {Json(""), Json(7.5), Json(1e300), Json(true), Json(nullptr), Json::array({"7"})}) {
    SCOPED_TRACE(refused.dump());
    EXPECT_FALSE(mcpDeviceIdText(refused).has_value());
  }
}

McpToolHandler echo() {
  return [](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(args); };
}

// A mistyped argument never reaches the handler, on tools/call and on the
// invoke path alike, and the answer is the tool's error result.
TEST(McpArgumentTypes, RefusedBeforeTheHandlerOnBothCallPaths) {
  McpServer server(QStringLiteral("x"));
  int handled = 0;
  McpTool hot = test::makeTool(QStringLiteral("kx7_get_layout"), true, [&handled](Json args) -> QCoro::Task<McpToolResult> {
    ++handled;
    co_return McpToolResult::json(args);
  }, QStringLiteral("app"));
  hot.inputSchema = std::make_shared<const Json>(kSchema);
  server.registerTool(hot);
  McpTool extended = hot;
  extended.name = QStringLiteral("kx7_get_device");
  server.registerTool(extended);
  registerMcpMetaTools(server, {});

  const Json direct = test::callResult(server, QStringLiteral("kx7_get_layout"), {{"device_id", "1"}, {"name", 42}});
  EXPECT_EQ(direct["result"].dump(),
            R"J({"content":[{"type":"text","text":"kx7_get_layout: \"name\" must be a string (got: integer)"}],"isError":true})J");
  const Json invoked = test::callResult(server, QStringLiteral("mcp_invoke_readonly_tool"),
                                        {{"name", "kx7_get_device"}, {"arguments", {{"rows", "3"}}}});
  EXPECT_EQ(invoked["result"]["isError"], true);
  EXPECT_EQ(invoked["result"]["content"][0]["text"], "kx7_get_device: \"rows\" must be an integer (got: string)");
  EXPECT_EQ(invoked["result"]["structuredContent"]["invoked_tool"], "kx7_get_device");
  EXPECT_EQ(handled, 0);

  const Json fine = test::callResult(server, QStringLiteral("kx7_get_layout"), {{"device_id", 3}, {"name", "n"}});
  EXPECT_FALSE(fine["result"].contains("isError"));
  EXPECT_EQ(handled, 1);

  // The control panel's layout tools read their own arguments.
  McpTool layoutTool = hot;
  layoutTool.domain = QStringLiteral("kx7");
  server.registerTool(layoutTool);
  const Json own = test::callResult(server, QStringLiteral("kx7_get_layout"), {{"device_id", "1"}, {"name", 42}});
  EXPECT_FALSE(own["result"].contains("isError")) << own.dump();
  EXPECT_EQ(handled, 2);
}

// The meta tools read the query and a tool name by their text form (a
// number is searched for as "42"); the page size and offset keep their
// lenient reading.
TEST(McpArgumentTypes, SearchQueryAndToolNameAreReadByTheirTextForm) {
  McpServer server(QStringLiteral("x"));
  server.registerTool(test::makeTool(QStringLiteral("kx7_get_layout"), true, echo()));
  registerMcpMetaTools(server, {});
  const Json numeric = test::callResult(server, QStringLiteral("mcp_search_tools"), {{"query", 42}});
  EXPECT_FALSE(numeric["result"].contains("isError")) << numeric.dump();
  EXPECT_EQ(numeric["result"]["structuredContent"]["query"], "42");
  EXPECT_EQ(numeric["result"]["structuredContent"]["total"], 0);
  const Json lenient = test::callResult(server, QStringLiteral("mcp_search_tools"), {{"query", "layout"}, {"limit", "5"}, {"offset", "1"}});
  EXPECT_FALSE(lenient["result"].contains("isError")) << lenient.dump();
  EXPECT_EQ(lenient["result"]["structuredContent"]["limit"], 10);
  EXPECT_EQ(lenient["result"]["structuredContent"]["offset"], 0);
  const Json describe = test::callResult(server, QStringLiteral("mcp_describe_tool"), {{"name", Json::array({"kx7_get_layout"})}});
  EXPECT_EQ(describe["result"]["content"][0]["text"],
            "mcp_describe_tool: [\"kx7_get_layout\"] (unknown or unavailable; use mcp_search_tools)");
}

}  // namespace mcp_arguments_test
}  // namespace mcp_arguments_test
}  // namespace brelo
