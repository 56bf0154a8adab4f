// Finding, describing and running the tools tools/list leaves out.
#include <gtest/gtest.h>

#include "feature/mcp/mcp_meta_tools.h"
#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_meta_tools_test {

namespace {

McpToolHandler echo() {
  return [](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(args); };
}

std::vector<McpDomainModule> twoModules() {
  return {{QStringLiteral("kx7"), QStringLiteral("kx7_"), QStringLiteral("kx7 notes"), {}},
          {QStringLiteral("dante"), QStringLiteral("dante_"), QStringLiteral("dante notes"), {}}};
}

// Hot and extended kx7 tools, two dante tools, an experimental spike and
// thirty filler tools so that pages fill up.
std::unique_ptr<McpServer> makeMetaServer() {
  auto s = std::make_unique<McpServer>(QStringLiteral("x"));
  s->registerTool(test::makeTool(QStringLiteral("kx7_get_layout"), true, echo()));
  s->registerTool(test::makeTool(QStringLiteral("kx7_get_device"), true, echo()));
  s->registerTool(test::makeTool(QStringLiteral("kx7_save_layout"), false, echo()));
  s->registerTool(test::makeTool(QStringLiteral("kx7_update_page"), false, [](Json) -> QCoro::Task<McpToolResult> {
    throw McpToolException(QStringLiteral("update_page: layout changed"), QStringLiteral("layout_conflict"));
    co_return McpToolResult();
  }));
  s->registerTool(test::makeTool(QStringLiteral("kx7_delete_page"), false, [](Json) -> QCoro::Task<McpToolResult> {
    throw McpToolException(QStringLiteral("delete_page: no such page"));
    co_return McpToolResult();
  }));
  McpTool shot = test::makeTool(QStringLiteral("kx7_screenshot"), true, echo());
  shot.experimental = true;
  shot.searchBlurb = QStringLiteral("Capture the canvas.");
  s->registerTool(shot);
  McpTool routes = test::makeTool(QStringLiteral("dante_get_routes"), true, echo(), QStringLiteral("dante"));
  routes.searchTags = {QStringLiteral(" patch "), QString()};
  s->registerTool(routes);
  s->registerTool(test::makeTool(QStringLiteral("dante_set_routes"), false, echo(), QStringLiteral("dante")));
  for (int i = 0; i < 30; ++i)
    s->registerTool(test::makeTool(QStringLiteral("filler_%1").arg(i, 2, 10, QLatin1Char('0')), true, echo(), QStringLiteral("filler")));
  registerMcpMetaTools(*s, twoModules());
  return s;
}

class McpMetaTools : public ::testing::Test {
 protected:
  Json call(const char* tool, const Json& args) {
    const Json r = test::callResult(*server, QString::fromLatin1(tool), args);
    EXPECT_TRUE(r.contains("result")) << r.dump();
    return r.value("result", Json());
  }
  // The text of an error result, or "" when the call did not fail.
  std::string refusal(const char* tool, const Json& args) {
    const Json r = call(tool, args);
    if (!r.value("isError", false)) return "";
    EXPECT_FALSE(r.contains("structuredContent"));
    return r["content"][0]["text"];
  }
  std::unique_ptr<McpServer> server = makeMetaServer();
};

TEST_F(McpMetaTools, SearchPagingAndLimits) {
  struct Case {
    const char* label;
    Json args;
    int limit, offset, total, count;
    bool hasMore;
  };
  const Case cases[] = {
      {"limit 0 gives pages of one", {{"query", "filler"}, {"limit", 0}}, 1, 0, 30, 1, true},
      {"limit 100 gives pages of 25", {{"query", "filler"}, {"limit", 100}}, 25, 0, 30, 25, true},
      {"limit as text falls back to 10", {{"query", "filler"}, {"limit", "5"}}, 10, 0, 30, 10, true},
      {"a whole limit written as a real", {{"query", "filler"}, {"limit", 2.0}}, 2, 0, 30, 2, true},
      // A number is cut to an integer, as clients writing 2.9 were answered.
      {"a fractional limit is cut", {{"query", "filler"}, {"limit", 2.9}}, 2, 0, 30, 2, true},
      {"a fraction below 1 gives pages of one", {{"query", "filler"}, {"limit", 0.5}}, 1, 0, 30, 1, true},
      {"a fractional offset is cut", {{"query", "filler"}, {"limit", 25}, {"offset", 25.7}}, 25, 25, 30, 5, false},
      {"an offset just below 1 is 0", {{"query", "filler"}, {"offset", 0.5}}, 10, 0, 30, 10, true},
      {"limit as a list falls back to 10", {{"query", "filler"}, {"limit", Json::array({5})}}, 10, 0, 30, 10, true},
      {"last page", {{"query", "filler"}, {"limit", 25}, {"offset", 25}}, 25, 25, 30, 5, false},
      {"offset beyond the last hit", {{"query", "filler"}, {"offset", 99}}, 10, 99, 30, 0, false},
      {"offset as text counts as 0", {{"query", "filler"}, {"offset", "3"}}, 10, 0, 30, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Json r = call("mcp_search_tools", c.args)["structuredContent"];
    EXPECT_EQ(r["limit"], c.limit);
    EXPECT_EQ(r["offset"], c.offset);
    EXPECT_EQ(r["total"], c.total);
    EXPECT_EQ(r["count"], c.count);
    EXPECT_EQ(r["tools"].size(), size_t(c.count));
    EXPECT_EQ(r["hasMore"], c.hasMore);
    EXPECT_EQ(r.contains("nextOffset"), c.hasMore);
    if (c.hasMore) {
      EXPECT_EQ(r["nextOffset"], c.offset + c.count);
      EXPECT_EQ(r["next"], "More hits: mcp_search_tools with offset:" + std::to_string(c.offset + c.count) +
                               ". Then mcp_describe_tool / invoke wrappers for extended.");
    } else if (c.count > 0) {
      EXPECT_EQ(r["next"], "mcp_describe_tool for schema; then mcp_invoke_readonly_tool or mcp_invoke_tool.");
    } else {
      EXPECT_EQ(r["next"], "Try fewer/broader tokens, or include_experimental:true for spikes.");
    }
  }
}

TEST_F(McpMetaTools, SearchRefusals) {
  const std::string eighty(80, 'x');
  EXPECT_EQ(refusal("mcp_search_tools", {{"query", eighty}}), "");
  EXPECT_EQ(refusal("mcp_search_tools", {{"query", eighty + "x"}}), "mcp_search_tools: query must be ≤ 80 characters");
  EXPECT_EQ(refusal("mcp_search_tools", {{"query", "   \t "}}), "mcp_search_tools: query must contain at least one token");
  EXPECT_EQ(refusal("mcp_search_tools", Json::object()), "mcp_search_tools: query must contain at least one token");
  for (const Json& below : {Json(-1), Json(-1.5), Json(-1e300)})
    EXPECT_EQ(refusal("mcp_search_tools", {{"query", "kx7"}, {"offset", below}}), "mcp_search_tools: offset must be ≥ 0")
        << below.dump();
}

// An offset past every hit, however large, is an empty last page.
TEST_F(McpMetaTools, SearchOffsetBeyondAnyCount) {
  for (const Json& huge : {Json(1e300), Json(9.3e18), Json(18446744073709551615ull), Json(9223372036854775807ll)}) {
    SCOPED_TRACE(huge.dump());
    EXPECT_EQ(refusal("mcp_search_tools", {{"query", "filler"}, {"offset", huge}}), "");
    const Json r = call("mcp_search_tools", {{"query", "filler"}, {"offset", huge}})["structuredContent"];
    EXPECT_EQ(r["total"], 30);
    EXPECT_EQ(r["count"], 0);
    EXPECT_EQ(r["hasMore"], false);
    EXPECT_FALSE(r.contains("nextOffset"));
    EXPECT_EQ(r["next"], "Try fewer/broader tokens, or include_experimental:true for spikes.");
  }
}

std::vector<std::string> hitNames(const Json& result) {
  std::vector<std::string> out;
  for (const Json& h : result["structuredContent"]["tools"]) out.push_back(h["name"]);
  return out;
}

TEST_F(McpMetaTools, SearchMatchesEveryTokenInNameBlurbDomainAndTags) {
  EXPECT_EQ(hitNames(call("mcp_search_tools", {{"query", "ROUTING dante"}})),
            (std::vector<std::string>{"dante_get_routes", "dante_set_routes"}));
  // Own tags are trimmed and count as well.
  EXPECT_EQ(hitNames(call("mcp_search_tools", {{"query", "patch"}})), (std::vector<std::string>{"dante_get_routes"}));
  EXPECT_EQ(hitNames(call("mcp_search_tools", {{"query", "screenshot"}})), std::vector<std::string>{});
  const Json withSpikes = call("mcp_search_tools", {{"query", "screenshot"}, {"include_experimental", true}});
  ASSERT_EQ(hitNames(withSpikes), (std::vector<std::string>{"kx7_screenshot"}));
  const Json hit = withSpikes["structuredContent"]["tools"][0];
  EXPECT_EQ(hit["experimental"], true);
  EXPECT_NE(std::find(hit["tags"].begin(), hit["tags"].end(), "spike"), hit["tags"].end());
}

TEST_F(McpMetaTools, SearchAnswerShape) {
  const Json r = call("mcp_search_tools", {{"query", "Describe"}});
  EXPECT_EQ(r["structuredContent"].dump(),
            R"J({"query":"Describe","limit":10,"offset":0,"total":1,"count":1,"hasMore":false,"include_experimental":false,"tools":[{"name":"mcp_describe_tool","title":"Describe tool","blurb":"Full inputSchema + annotations for one tool name.","domain":"meta","tags":["discovery","meta","search"],"hot":true,"tier":"hot","readOnly":true,"destructive":false,"invoke":"mcp_invoke_readonly_tool"}],"next":"mcp_describe_tool for schema; then mcp_invoke_readonly_tool or mcp_invoke_tool."})J");
  EXPECT_EQ(r["content"][0]["text"], r["structuredContent"].dump());
}

TEST_F(McpMetaTools, DescribeGivesTheWholeDefinition) {
  const Json r = call("mcp_describe_tool", {{"name", "kx7_screenshot"}})["structuredContent"];
  EXPECT_EQ(r.dump(),
            R"J({"name":"kx7_screenshot","title":"kx7_screenshot","description":"Test tool kx7_screenshot","searchBlurb":"Capture the canvas.","tags":["capture","experimental","kx7","layout","panel","screenshot","spike","visual"],"domain":"kx7","hot":false,"tier":"extended","readOnly":true,"destructive":false,"experimental":true,"inputSchema":{"type":"object"},"annotations":{"readOnlyHint":true,"destructiveHint":false,"tier":"extended","hot":false,"experimental":true,"domain":"kx7"},"invoke":"Extended read-only — mcp_invoke_readonly_tool."})J");
  EXPECT_EQ(call("mcp_describe_tool", {{"name", "kx7_get_layout"}})["structuredContent"]["invoke"], "Listed on tools/list — call directly.");
  EXPECT_EQ(call("mcp_describe_tool", {{"name", "kx7_save_layout"}})["structuredContent"]["invoke"],
            "Extended mutating — mcp_invoke_tool with confirm_tool equal to name.");
  EXPECT_EQ(refusal("mcp_describe_tool", Json::object()), "mcp_describe_tool: name is required");
  EXPECT_EQ(refusal("mcp_describe_tool", {{"name", "nope"}}), "mcp_describe_tool: nope (unknown or unavailable; use mcp_search_tools)");
}

TEST_F(McpMetaTools, InvokeRefusals) {
  struct Case {
    const char* tool;
    Json args;
    const char* message;
  };
  const Case cases[] = {
      {"mcp_invoke_readonly_tool", Json::object(), "mcp_invoke_readonly_tool: name is required"},
      {"mcp_invoke_readonly_tool", {{"name", "mcp_search_tools"}}, "mcp_invoke_readonly_tool: cannot invoke meta tool \"mcp_search_tools\""},
      {"mcp_invoke_tool", {{"name", "list_mcp_domains"}, {"confirm_tool", "list_mcp_domains"}}, "mcp_invoke_tool: cannot invoke meta tool \"list_mcp_domains\""},
      {"mcp_invoke_tool", {{"name", "nope"}}, "mcp_invoke_tool: nope (unknown or unavailable; use mcp_search_tools)"},
      {"mcp_invoke_readonly_tool", {{"name", "kx7_save_layout"}},
       "mcp_invoke_readonly_tool: \"kx7_save_layout\" is not read-only — use mcp_invoke_tool with confirm_tool:\"kx7_save_layout\""},
      {"mcp_invoke_tool", {{"name", "kx7_get_device"}, {"confirm_tool", "kx7_get_device"}},
       "mcp_invoke_tool: \"kx7_get_device\" is read-only — use mcp_invoke_readonly_tool"},
      {"mcp_invoke_tool", {{"name", "kx7_save_layout"}},
       "mcp_invoke_tool: confirm_tool must exactly equal name (\"kx7_save_layout\") so hosts can see which tool is being approved"},
      {"mcp_invoke_tool", {{"name", "kx7_save_layout"}, {"confirm_tool", "KX7_save_layout"}},
       "mcp_invoke_tool: confirm_tool must exactly equal name (\"kx7_save_layout\") so hosts can see which tool is being approved"},
      {"mcp_invoke_tool", {{"name", "kx7_save_layout"}, {"confirm_tool", "kx7_save_layout"}, {"arguments", "{}"}},
       "mcp_invoke_tool: arguments must be an object"},
      // A name or a confirmation of another kind is read by its text form.
      {"mcp_invoke_readonly_tool", {{"name", 12}}, "mcp_invoke_readonly_tool: 12 (unknown or unavailable; use mcp_search_tools)"},
      {"mcp_invoke_tool", {{"name", "kx7_save_layout"}, {"confirm_tool", true}},
       "mcp_invoke_tool: confirm_tool must exactly equal name (\"kx7_save_layout\") so hosts can see which tool is being approved"},
      {"mcp_describe_tool", {{"name", 12}}, "mcp_describe_tool: 12 (unknown or unavailable; use mcp_search_tools)"},
      {"mcp_search_tools", {{"query", Json::array({"a", "b"})}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(refusal(c.tool, c.args), c.message);
  }
  // A query given as a number searches for its digits.
  EXPECT_EQ(call("mcp_search_tools", {{"query", 7}})["structuredContent"]["query"], "7");
}

TEST_F(McpMetaTools, InvokeWrapsTheTargetsAnswer) {
  const Json ok = call("mcp_invoke_tool", {{"name", "kx7_save_layout"}, {"confirm_tool", "kx7_save_layout"}, {"arguments", {{"device_id", "3"}}}});
  EXPECT_EQ(ok.dump(),
            R"J({"content":[{"type":"text","text":"{\"device_id\":\"3\"}"}],"structuredContent":{"invoked_tool":"kx7_save_layout","domain":"kx7","readOnlyHint":false,"destructiveHint":true,"hot":false,"tier":"extended","result":{"device_id":"3"}}})J");
  // Hot targets may be invoked too; null arguments are an empty object.
  const Json hot = call("mcp_invoke_readonly_tool", {{"name", "kx7_get_layout"}, {"arguments", nullptr}});
  EXPECT_EQ(hot["structuredContent"]["result"], Json::object());
  EXPECT_EQ(hot["structuredContent"]["tier"], "hot");

  const Json coded = call("mcp_invoke_tool", {{"name", "kx7_update_page"}, {"confirm_tool", "kx7_update_page"}});
  EXPECT_EQ(coded.dump(),
            R"J({"content":[{"type":"text","text":"{\"error\":\"update_page: layout changed\",\"code\":\"layout_conflict\"}"}],"isError":true,"structuredContent":{"invoked_tool":"kx7_update_page","domain":"kx7","readOnlyHint":false,"destructiveHint":true,"hot":false,"tier":"extended","result":{"error":"update_page: layout changed","code":"layout_conflict"}}})J");
  const Json plain = call("mcp_invoke_tool", {{"name", "kx7_delete_page"}, {"confirm_tool", "kx7_delete_page"}});
  EXPECT_EQ(plain.dump(),
            R"J({"content":[{"type":"text","text":"delete_page: no such page"}],"isError":true,"structuredContent":{"invoked_tool":"kx7_delete_page","domain":"kx7","readOnlyHint":false,"destructiveHint":true,"hot":false,"tier":"extended"}})J");
  const Json spike = call("mcp_invoke_readonly_tool", {{"name", "kx7_screenshot"}});
  EXPECT_EQ(spike["structuredContent"]["experimental"], true);
}

TEST_F(McpMetaTools, InvokeCarriesATextOnlyAnswerInTheResult) {
  const QString exported = QStringLiteral("{\"devices\": []}\n");
  server->registerTool(test::makeTool(QStringLiteral("app_export_raw_config"), true, [exported](Json) -> QCoro::Task<McpToolResult> {
    co_return McpToolResult::text(exported);
  }, QStringLiteral("app")));
  const Json r = call("mcp_invoke_readonly_tool", {{"name", "app_export_raw_config"}});
  EXPECT_FALSE(r.value("isError", false));
  EXPECT_EQ(r["content"], Json::array({{{"type", "text"}, {"text", exported.toStdString()}}}));
  EXPECT_EQ(r["structuredContent"]["invoked_tool"], "app_export_raw_config");
  EXPECT_EQ(r["structuredContent"]["result"], exported.toStdString());
}

TEST_F(McpMetaTools, DomainCatalogue) {
  const Json r = call("list_mcp_domains", Json::object())["structuredContent"];
  // Hot: kx7_get_layout and the five meta tools.
  EXPECT_EQ(r["hotToolCount"], 6);
  EXPECT_EQ(r["extendedToolCount"], 32 + 5);
  EXPECT_EQ(r["discovery"], "mcp_search_tools → mcp_describe_tool → mcp_invoke_readonly_tool | mcp_invoke_tool");
  const Json& domains = r["domains"];
  ASSERT_EQ(domains.size(), 3u);
  EXPECT_EQ(domains[0].dump(),
            R"J({"id":"kx7","toolPrefix":"kx7_","riskNotes":"kx7 notes","tools":[{"name":"kx7_get_layout","readOnly":true,"destructive":false}],"extendedToolCount":5,"extendedDiscovery":"mcp_search_tools → mcp_describe_tool → mcp_invoke_readonly_tool | mcp_invoke_tool"})J");
  EXPECT_EQ(domains[1]["tools"], Json::array());
  EXPECT_EQ(domains[1]["extendedToolCount"], 2);
  EXPECT_EQ(domains[2]["id"], "meta");
  EXPECT_EQ(domains[2]["toolPrefix"], "");
  EXPECT_EQ(domains[2]["extendedToolCount"], 0);
  EXPECT_FALSE(domains[2].contains("extendedDiscovery"));
  std::vector<std::string> meta;
  for (const Json& t : domains[2]["tools"]) meta.push_back(t["name"]);
  EXPECT_EQ(meta, (std::vector<std::string>{"list_mcp_domains", "mcp_describe_tool", "mcp_invoke_readonly_tool", "mcp_invoke_tool",
                                            "mcp_search_tools"}));
}

TEST_F(McpMetaTools, ExtendedToolsAreRefusedOnPlainCallsButReachedThroughInvoke) {
  const Json direct = test::callResult(*server, QStringLiteral("kx7_save_layout"), {{"device_id", "3"}});
  EXPECT_EQ(direct["error"]["code"], -32602);
  const Json viaMeta = call("mcp_invoke_tool", {{"name", "kx7_save_layout"}, {"confirm_tool", "kx7_save_layout"}});
  EXPECT_FALSE(viaMeta.value("isError", false));
}

}  // namespace
}  // namespace mcp_meta_tools_test
}  // namespace brelo
