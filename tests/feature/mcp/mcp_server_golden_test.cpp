// Requests and the exact answers the server gives them.
#include <gtest/gtest.h>

#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_server_golden_test {

namespace {

struct GoldenCase {
  const char* label;
  const char* request;
  const char* answer;  // nullptr: no answer at all
};

const GoldenCase kGolden[] = {
    {"initialize", R"J({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"1999-01-01"}})J",
     R"J({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{"listChanged":false},"resources":{"listChanged":false},"prompts":{"listChanged":false}},"serverInfo":{"name":"brelo-control","version":"0.3.0"},"instructions":"Test instructions"}})J"},
    {"ping with a text id", R"J({"jsonrpc":"2.0","id":"a","method":"ping"})J", R"J({"jsonrpc":"2.0","id":"a","result":{}})J"},
    {"ping with a real id", R"J({"jsonrpc":"2.0","id":2.5,"method":"ping"})J", R"J({"jsonrpc":"2.0","id":2.5,"result":{}})J"},
    {"ping with params that are no object", R"J({"jsonrpc":"2.0","id":3,"method":"ping","params":[1]})J", R"J({"jsonrpc":"2.0","id":3,"result":{}})J"},
    // A message without an id is a notification: never answered, not even with an error.
    {"ping without id is a notification", R"J({"jsonrpc":"2.0","method":"ping"})J", nullptr},
    {"id true", R"J({"jsonrpc":"2.0","id":true,"method":"ping"})J",
     R"J({"jsonrpc":"2.0","id":true,"error":{"code":-32600,"message":"Invalid Request: id must be a string or number"}})J"},
    {"id object", R"J({"jsonrpc":"2.0","id":{"x":1},"method":"ping"})J",
     R"J({"jsonrpc":"2.0","id":{"x":1},"error":{"code":-32600,"message":"Invalid Request: id must be a string or number"}})J"},
    {"id list", R"J({"jsonrpc":"2.0","id":[1],"method":"ping"})J",
     R"J({"jsonrpc":"2.0","id":[1],"error":{"code":-32600,"message":"Invalid Request: id must be a string or number"}})J"},
    {"no jsonrpc member", R"J({"id":40,"method":"ping"})J",
     R"J({"jsonrpc":"2.0","id":40,"error":{"code":-32600,"message":"Invalid Request: jsonrpc must be \"2.0\""}})J"},
    {"jsonrpc 1.0", R"J({"jsonrpc":"1.0","id":41,"method":"tools/list"})J",
     R"J({"jsonrpc":"2.0","id":41,"error":{"code":-32600,"message":"Invalid Request: jsonrpc must be \"2.0\""}})J"},
    {"jsonrpc a number", R"J({"jsonrpc":2.0,"id":42,"method":"ping"})J",
     R"J({"jsonrpc":"2.0","id":42,"error":{"code":-32600,"message":"Invalid Request: jsonrpc must be \"2.0\""}})J"},
    {"no jsonrpc member, no id", R"J({"method":"notifications/initialized"})J", nullptr},
    {"no method", R"J({"jsonrpc":"2.0","id":4})J",
     R"J({"jsonrpc":"2.0","id":4,"error":{"code":-32600,"message":"Invalid Request: method must be a non-empty string"}})J"},
    {"empty method, no id", R"J({"jsonrpc":"2.0","method":""})J", nullptr},
    {"neither method nor id nor result", R"J({"jsonrpc":"2.0"})J",
     R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: method must be a non-empty string"}})J"},
    // Responses a client sends back: this server asks nothing, so they are taken silently.
    {"a client's result", R"J({"jsonrpc":"2.0","id":5,"result":{}})J", nullptr},
    {"a client's error", R"J({"jsonrpc":"2.0","id":"s1","error":{"code":-32601,"message":"no"}})J", nullptr},
    {"a client's error without id", R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"bad"}})J", nullptr},
    {"method a number", R"J({"jsonrpc":"2.0","id":"m","method":5})J",
     R"J({"jsonrpc":"2.0","id":"m","error":{"code":-32600,"message":"Invalid Request: method must be a non-empty string"}})J"},
    {"tools/list with a cursor", R"J({"jsonrpc":"2.0","id":5,"method":"tools/list","params":{"cursor":"abc"}})J",
     R"J({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"cursor pagination is not supported"}})J"},
    {"initialized notification with an id", R"J({"jsonrpc":"2.0","id":7,"method":"notifications/initialized"})J", nullptr},
    {"cancelled notification", R"J({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})J", nullptr},
    {"progress notification", R"J({"jsonrpc":"2.0","method":"notifications/progress"})J", nullptr},
    {"unknown method", R"J({"jsonrpc":"2.0","id":8,"method":"foo/bar"})J",
     R"J({"jsonrpc":"2.0","id":8,"error":{"code":-32601,"message":"Method not found: foo/bar"}})J"},
    {"unknown method without id", R"J({"jsonrpc":"2.0","method":"foo/bar"})J", nullptr},
    {"method names are case-sensitive", R"J({"jsonrpc":"2.0","id":9,"method":"Ping"})J",
     R"J({"jsonrpc":"2.0","id":9,"error":{"code":-32601,"message":"Method not found: Ping"}})J"},
    {"subscribe without id", R"J({"jsonrpc":"2.0","method":"resources/subscribe"})J", nullptr},
    {"completion", R"J({"jsonrpc":"2.0","id":10,"method":"completion/complete"})J",
     R"J({"jsonrpc":"2.0","id":10,"error":{"code":-32601,"message":"completion/complete is not supported by this server"}})J"},
    {"tool name a number", R"J({"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":5}})J",
     R"J({"jsonrpc":"2.0","id":11,"error":{"code":-32602,"message":"tools/call: \"name\" must be a string"}})J"},
    {"tool name missing", R"J({"jsonrpc":"2.0","id":12,"method":"tools/call"})J",
     R"J({"jsonrpc":"2.0","id":12,"error":{"code":-32602,"message":"tools/call: \"name\" must be a string"}})J"},
    {"unknown tool", R"J({"jsonrpc":"2.0","id":13,"method":"tools/call","params":{"name":"nope"}})J",
     R"J({"jsonrpc":"2.0","id":13,"error":{"code":-32602,"message":"Unknown tool: nope (unknown or unavailable; use mcp_search_tools)"}})J"},
    {"extended read-only tool", R"J({"jsonrpc":"2.0","id":14,"method":"tools/call","params":{"name":"kx7_get_device"}})J",
     R"J({"jsonrpc":"2.0","id":14,"error":{"code":-32602,"message":"Extended tool \"kx7_get_device\" is omitted from tools/list — call via mcp_invoke_readonly_tool. Discover with mcp_search_tools → mcp_describe_tool."}})J"},
    {"extended mutating tool", R"J({"jsonrpc":"2.0","id":15,"method":"tools/call","params":{"name":"kx7_delete_page","arguments":{"device_id":"d1"}}})J",
     R"J({"jsonrpc":"2.0","id":15,"error":{"code":-32602,"message":"Extended tool \"kx7_delete_page\" is omitted from tools/list — call via mcp_invoke_tool (confirm_tool must equal name). Discover with mcp_search_tools → mcp_describe_tool."}})J"},
    {"arguments a list", R"J({"jsonrpc":"2.0","id":16,"method":"tools/call","params":{"name":"kx7_get_layout","arguments":[]}})J",
     R"J({"jsonrpc":"2.0","id":16,"error":{"code":-32602,"message":"tools/call: \"arguments\" must be an object when present"}})J"},
    {"arguments a text", R"J({"jsonrpc":"2.0","id":17,"method":"tools/call","params":{"name":"kx7_get_layout","arguments":"{}"}})J",
     R"J({"jsonrpc":"2.0","id":17,"error":{"code":-32602,"message":"tools/call: \"arguments\" must be an object when present"}})J"},
    {"hot tool", R"J({"jsonrpc":"2.0","id":18,"method":"tools/call","params":{"name":"kx7_get_layout","arguments":{"device_id":"d1","n":80}}})J",
     R"J({"jsonrpc":"2.0","id":18,"result":{"content":[{"type":"text","text":"{\"device_id\":\"d1\",\"n\":80}"}],"structuredContent":{"device_id":"d1","n":80}}})J"},
    {"hot tool, null arguments", R"J({"jsonrpc":"2.0","id":44,"method":"tools/call","params":{"name":"kx7_get_layout","arguments":null}})J",
     R"J({"jsonrpc":"2.0","id":44,"result":{"content":[{"type":"text","text":"{}"}],"structuredContent":{}}})J"},
    {"hot tool without id", R"J({"jsonrpc":"2.0","method":"tools/call","params":{"name":"kx7_get_layout"}})J", nullptr},
    {"tool failure with code and details", R"J({"jsonrpc":"2.0","id":19,"method":"tools/call","params":{"name":"kx7_set_variable"}})J",
     R"J({"jsonrpc":"2.0","id":19,"result":{"content":[{"type":"text","text":"{\"error\":\"set_variable: no such variable\",\"code\":\"variable_not_found\",\"hint\":\"kx7_list_variables first\"}"}],"isError":true,"structuredContent":{"error":"set_variable: no such variable","code":"variable_not_found","hint":"kx7_list_variables first"}}})J"},
    {"tool failure with text only", R"J({"jsonrpc":"2.0","id":20,"method":"tools/call","params":{"name":"kx7_verify_layout"}})J",
     R"J({"jsonrpc":"2.0","id":20,"result":{"content":[{"type":"text","text":"verify_layout: nothing to verify"}],"isError":true}})J"},
    {"app context refusal", R"J({"jsonrpc":"2.0","id":21,"method":"tools/call","params":{"name":"app_list_prefs"}})J",
     R"J({"jsonrpc":"2.0","id":21,"result":{"content":[{"type":"text","text":"{\"code\":\"prefs_unavailable\",\"error\":\"Prefs unavailable\"}"}],"isError":true,"structuredContent":{"code":"prefs_unavailable","error":"Prefs unavailable"}}})J"},
    {"unexpected handler failure", R"J({"jsonrpc":"2.0","id":22,"method":"tools/call","params":{"name":"kx7_list_pages","arguments":{"device_id":"d1"}}})J",
     R"J({"jsonrpc":"2.0","id":22,"error":{"code":-32603,"message":"Tool kx7_list_pages failed: boom"}})J"},
    {"resources/list", R"J({"jsonrpc":"2.0","id":23,"method":"resources/list"})J",
     R"J({"jsonrpc":"2.0","id":23,"result":{"resources":[{"uri":"brelo://test/ok","name":"Ok","description":"Fine","mimeType":"application/json"},{"uri":"brelo://test/bad","name":"Bad","mimeType":"application/json"}]}})J"},
    {"resource templates", R"J({"jsonrpc":"2.0","id":43,"method":"resources/templates/list"})J",
     R"J({"jsonrpc":"2.0","id":43,"result":{"resourceTemplates":[]}})J"},
    {"resource uri a number", R"J({"jsonrpc":"2.0","id":24,"method":"resources/read","params":{"uri":1}})J",
     R"J({"jsonrpc":"2.0","id":24,"error":{"code":-32602,"message":"resources/read: \"uri\" must be a string"}})J"},
    {"unknown resource", R"J({"jsonrpc":"2.0","id":25,"method":"resources/read","params":{"uri":"brelo://nope"}})J",
     R"J({"jsonrpc":"2.0","id":25,"error":{"code":-32602,"message":"Unknown resource: brelo://nope"}})J"},
    {"resource read", R"J({"jsonrpc":"2.0","id":26,"method":"resources/read","params":{"uri":"brelo://test/ok"}})J",
     R"J({"jsonrpc":"2.0","id":26,"result":{"contents":[{"uri":"brelo://test/ok","mimeType":"application/json","text":"{\"a\":1}"}]}})J"},
    {"resource reader failure", R"J({"jsonrpc":"2.0","id":27,"method":"resources/read","params":{"uri":"brelo://test/bad"}})J",
     R"J({"jsonrpc":"2.0","id":27,"error":{"code":-32603,"message":"Reading brelo://test/bad failed: disk gone"}})J"},
    {"prompts/list", R"J({"jsonrpc":"2.0","id":28,"method":"prompts/list"})J",
     R"J({"jsonrpc":"2.0","id":28,"result":{"prompts":[{"name":"p1","description":"First","arguments":[{"name":"device_id","description":"Device","required":true},{"name":"style","description":"Style","required":false}]},{"name":"p2","description":"Second"}]}})J"},
    {"prompt name empty", R"J({"jsonrpc":"2.0","id":29,"method":"prompts/get","params":{"name":""}})J",
     R"J({"jsonrpc":"2.0","id":29,"error":{"code":-32602,"message":"prompts/get: \"name\" must be a non-empty string"}})J"},
    {"unknown prompt", R"J({"jsonrpc":"2.0","id":30,"method":"prompts/get","params":{"name":"zz"}})J",
     R"J({"jsonrpc":"2.0","id":30,"error":{"code":-32602,"message":"Unknown prompt: zz (known: p1, p2)"}})J"},
    {"prompt arguments a text", R"J({"jsonrpc":"2.0","id":31,"method":"prompts/get","params":{"name":"p1","arguments":"x"}})J",
     R"J({"jsonrpc":"2.0","id":31,"error":{"code":-32602,"message":"prompts/get: \"arguments\" must be an object when present"}})J"},
    {"prompt required argument missing", R"J({"jsonrpc":"2.0","id":32,"method":"prompts/get","params":{"name":"p1"}})J",
     R"J({"jsonrpc":"2.0","id":32,"error":{"code":-32602,"message":"prompts/get: missing required argument \"device_id\""}})J"},
    {"prompt required argument empty", R"J({"jsonrpc":"2.0","id":33,"method":"prompts/get","params":{"name":"p1","arguments":{"device_id":""}}})J",
     R"J({"jsonrpc":"2.0","id":33,"error":{"code":-32602,"message":"prompts/get: missing required argument \"device_id\""}})J"},
    {"prompt required argument 0", R"J({"jsonrpc":"2.0","id":34,"method":"prompts/get","params":{"name":"p1","arguments":{"device_id":0}}})J",
     R"J({"jsonrpc":"2.0","id":34,"result":{"description":"First","messages":[{"role":"user","content":{"type":"text","text":"device 0"}}]}})J"},
    {"prompt required argument false", R"J({"jsonrpc":"2.0","id":35,"method":"prompts/get","params":{"name":"p1","arguments":{"device_id":false}}})J",
     R"J({"jsonrpc":"2.0","id":35,"result":{"description":"First","messages":[{"role":"user","content":{"type":"text","text":"device false"}}]}})J"},
    {"prompt builder failure", R"J({"jsonrpc":"2.0","id":36,"method":"prompts/get","params":{"name":"p2"}})J",
     R"J({"jsonrpc":"2.0","id":36,"error":{"code":-32603,"message":"Prompt p2 failed: no template"}})J"},
};

TEST(McpServerGolden, EachRequestGetsItsExactAnswer) {
  const auto server = test::makeFixtureServer();
  for (const GoldenCase& c : kGolden) {
    SCOPED_TRACE(c.label);
    const auto got = test::answer(*server, c.request);
    if (c.answer == nullptr) {
      EXPECT_FALSE(got.has_value()) << *got;
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.answer);
    }
  }
}

TEST(McpServerGolden, ToolsListShowsTheHotToolsByName) {
  const auto server = test::makeFixtureServer();
  for (const char* request : {R"J({"jsonrpc":"2.0","id":1,"method":"tools/list"})J", R"J({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"cursor":null}})J"}) {
    const Json tools = Json::parse(*test::answer(*server, request))["result"]["tools"];
    std::vector<std::string> names;
    for (const Json& t : tools) names.push_back(t["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"app_list_prefs", "kx7_get_layout", "kx7_list_pages", "kx7_set_variable",
                                               "kx7_verify_layout"}));
    EXPECT_EQ(tools[1].dump(),
              R"J({"name":"kx7_get_layout","title":"kx7_get_layout","description":"Test tool kx7_get_layout","inputSchema":{"type":"object"},"annotations":{"readOnlyHint":true,"destructiveHint":false,"tier":"hot","hot":true,"domain":"kx7"}})J");
  }
}

TEST(McpServerGolden, WithoutHotToolsEveryToolIsListedAndCallable) {
  McpServer server(QStringLiteral("x"));
  auto echo = [](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(args); };
  server.registerTool(test::makeTool(QStringLiteral("zeta_tool"), true, echo));
  McpTool extended = test::makeTool(QStringLiteral("alpha_tool"), false, echo);
  extended.experimental = true;
  extended.title = QStringLiteral("  Alpha  ");
  server.registerTool(extended);
  const Json tools = Json::parse(*test::answer(server, R"J({"jsonrpc":"2.0","id":1,"method":"tools/list"})J"))["result"]["tools"];
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0]["name"], "zeta_tool");  // registration order, not name order
  EXPECT_EQ(tools[1]["title"], "Alpha");
  EXPECT_EQ(tools[1]["annotations"].dump(),
            R"J({"readOnlyHint":false,"destructiveHint":true,"tier":"extended","hot":false,"experimental":true,"domain":"kx7"})J");
  const Json called = test::callResult(server, QStringLiteral("alpha_tool"), Json{{"a", 1}});
  EXPECT_EQ(called["result"]["structuredContent"], (Json{{"a", 1}}));
}

// A call sent as a notification still runs; only its answer is left out.
TEST(McpServerGolden, NotificationsAreServedWithoutAnAnswer) {
  McpServer server(QStringLiteral("x"));
  int calls = 0;
  auto count = [&calls](Json) -> QCoro::Task<McpToolResult> {
    ++calls;
    co_return McpToolResult::text(QStringLiteral("done"));
  };
  server.registerTool(test::makeTool(QStringLiteral("count_tool"), false, count));
  std::vector<Json> requests = {
      Json::parse(R"J({"jsonrpc":"2.0","method":"tools/call","params":{"name":"count_tool"}})J"),
      Json::parse(R"J({"jsonrpc":"2.0","method":"tools/call","params":{"name":"no_such_tool"}})J")};
  EXPECT_TRUE(test::run(server.handle(std::move(requests))).empty());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(test::run(server.handleEncoded({Json::parse(R"J({"jsonrpc":"2.0","method":"tools/call","params":{"name":"count_tool"}})J")})).empty());
  EXPECT_EQ(calls, 2);
}

TEST(McpServerGolden, NotificationsInABatchAreSkippedAndOrderKept) {
  const auto server = test::makeFixtureServer();
  std::vector<Json> requests = {Json::parse(R"J({"jsonrpc":"2.0","id":1,"method":"ping"})J"), Json::parse(R"J({"jsonrpc":"2.0","method":"notifications/initialized"})J"),
                                Json::parse(R"J({"jsonrpc":"2.0","id":2,"method":"nope"})J")};
  const auto responses = test::run(server->handle(std::move(requests)));
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[0]["id"], 1);
  EXPECT_EQ(responses[1]["id"], 2);
}

}  // namespace
}  // namespace mcp_server_golden_test
}  // namespace brelo
