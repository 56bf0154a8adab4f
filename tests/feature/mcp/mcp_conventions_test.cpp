// Shared conventions: tool results, registration, search tags, the execute
// guard and the layout-surface classification.
#include <gtest/gtest.h>

#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_hot_catalog.h"
#include "feature/mcp/mcp_layout_surface.h"
#include "feature/mcp/mcp_search_tags.h"
#include "feature/mcp/mcp_test_server.h"

namespace brelo {
namespace mcp_conventions_test {

namespace {

TEST(McpToolResultShape, JsonOfEachKindOfValue) {
  EXPECT_EQ(McpToolResult::json(Json::array({1, "a"})).toJson().dump(),
            R"J({"content":[{"type":"text","text":"[1,\"a\"]"}],"structuredContent":{"items":[1,"a"]}})J");
  EXPECT_EQ(McpToolResult::json("hi").toJson().dump(), R"J({"content":[{"type":"text","text":"\"hi\""}],"structuredContent":{"value":"hi"}})J");
  EXPECT_EQ(McpToolResult::json(80).toJson().dump(), R"J({"content":[{"type":"text","text":"80"}],"structuredContent":{"value":80}})J");
  EXPECT_EQ(McpToolResult::json(80.0).toJson().dump(), R"J({"content":[{"type":"text","text":"80.0"}],"structuredContent":{"value":80.0}})J");
  EXPECT_EQ(McpToolResult::text(QStringLiteral("t"), true).toJson().dump(), R"J({"content":[{"type":"text","text":"t"}],"isError":true})J");
}

TEST(McpToolResultShape, ExceptionToResult) {
  EXPECT_EQ(McpToolException(QStringLiteral("x: bad")).toToolResult().toJson().dump(),
            R"J({"content":[{"type":"text","text":"x: bad"}],"isError":true})J");
  EXPECT_EQ(McpToolException(QStringLiteral("x: bad"), std::nullopt, std::make_shared<Json>(Json::object())).toToolResult().toJson().dump(),
            R"J({"content":[{"type":"text","text":"x: bad"}],"isError":true})J");
  // A details entry named "code" overwrites the code, in its place.
  const auto details = std::make_shared<Json>(Json{{"hint", "h"}, {"code", "other"}});
  EXPECT_EQ(McpToolException(QStringLiteral("x: bad"), QStringLiteral("c"), details).toToolResult().structuredContent->dump(),
            R"J({"error":"x: bad","code":"other","hint":"h"})J");
  EXPECT_STREQ(McpToolException(QStringLiteral("x: bad")).what(), "McpToolException: x: bad");
}

TEST(McpRegistration, ToolNamesAndReplacement) {
  McpServer server(QStringLiteral("x"));
  auto echo = [](Json a) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(a); };
  for (const QString& bad : {QStringLiteral("a.b"), QStringLiteral("a b"), QString(65, QLatin1Char('a')), QString(), QStringLiteral("é")}) {
    SCOPED_TRACE(bad.toStdString());
    try {
      server.registerTool(test::makeTool(bad, true, echo));
      ADD_FAILURE() << "registered";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("MCP tool name \"") + bad + QStringLiteral("\" must match ^[A-Za-z0-9_-]{1,64}$"));
    }
  }
  EXPECT_TRUE(server.tools().empty());
  const QString longest = QStringLiteral("A-z_9") + QString(59, QLatin1Char('x'));
  server.registerTool(test::makeTool(longest, true, echo));
  server.registerTool(test::makeTool(QStringLiteral("second"), true, echo));
  McpTool replacement = test::makeTool(longest, false, echo);
  replacement.description = QStringLiteral("new");
  server.registerTool(replacement);
  ASSERT_EQ(server.tools().size(), 2u);
  EXPECT_EQ(server.tools()[0].description, QStringLiteral("new"));
  EXPECT_EQ(server.tools()[1].name, QStringLiteral("second"));
}

TEST(McpToolDerived, TitleBlurbAndTags) {
  McpTool t = test::makeTool(QStringLiteral("kx7_add_command"), false, {});
  t.title = QStringLiteral("   ");
  EXPECT_EQ(t.effectiveTitle(), QStringLiteral("kx7_add_command"));
  t.description = QStringLiteral("  ") + QString(121, QLatin1Char('d')) + QStringLiteral("  ");
  EXPECT_EQ(t.effectiveSearchBlurb(), QString(117, QLatin1Char('d')) + QStringLiteral("..."));
  t.description = QString(120, QLatin1Char('d'));
  EXPECT_EQ(t.effectiveSearchBlurb(), QString(120, QLatin1Char('d')));
  t.searchBlurb = QStringLiteral(" short ");
  EXPECT_EQ(t.effectiveSearchBlurb(), QStringLiteral("short"));
  t.searchTags = {QStringLiteral("kx7"), QStringLiteral(" Zed ")};
  EXPECT_EQ(t.effectiveSearchTags().join(','), QStringLiteral("Zed,add,api,command,create,kx7,layout,panel,payload,routing,wire"));
}

TEST(McpSearchTags, RulesAndTheExactNameChain) {
  struct Case {
    const char* name;
    const char* tags;
  };
  const Case cases[] = {
      {"list_mcp_domains", "discovery,meta,search"},
      {"app_list_prefs", "app,prefs,settings"},
      {"dante_get_routes", "aoip,audio,dante,routing"},
      {"kx7_update_command", "api,command,edit,kx7,layout,modify,panel,patch,payload,routing,update,wire"},
      // Only the first exact name of the chain counts; the others add nothing.
      {"kx7_execute_group_command",
       "api,buttonGroup,command,execute,fire,grid,group,kx7,layout,matrix,panel,payload,preview,routing,send,template,wire"},
      {"kx7_save_layout", "escape,full,kx7,layout,panel,save"},
      {"kx7_seed_dropdown_selection", "dropdown,kx7,layout,panel,reactive,selection,variable"},
      {"KX7_Page", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(mcpSearchTagsFor(QString::fromLatin1(c.name)).join(QLatin1Char(',')).toStdString(), c.tags) << c.name;
}

TEST(McpHotCatalog, ThirtyOneNamesSorted) {
  const QStringList names = mcpHotToolNamesSorted();
  EXPECT_EQ(names.size(), 31);
  EXPECT_EQ(names.front(), QStringLiteral("app_list_prefs"));
  EXPECT_EQ(names.back(), QStringLiteral("mcp_search_tools"));
  EXPECT_TRUE(mcpToolIsHot(QStringLiteral("kx7_import_layout_kit")));
  EXPECT_FALSE(mcpToolIsHot(QStringLiteral("kx7_get_layout_kit")));
}

TEST(McpExecuteGuard, OnlyJsonBooleansCount) {
  EXPECT_TRUE(mcpExecuteRequested({{"execute", true}}));
  for (const Json& args : {Json{{"execute", "true"}}, Json{{"execute", 1}}, Json{{"execute", false}}, Json::object()})
    EXPECT_FALSE(mcpExecuteRequested(args)) << args.dump();
}

TEST(McpExecuteGuard, MutationResultOrder) {
  EXPECT_EQ(mcpDryRunResult({{"would", "send"}}, QStringLiteral("sync")).structuredContent->dump(),
            R"J({"domain":"sync","dry_run":true,"would":"send"})J");
  EXPECT_EQ(mcpExecutedResult({{"sent", 2}}, QStringLiteral("sync")).structuredContent->dump(),
            R"J({"domain":"sync","executed":true,"sent":2})J");
  // A body entry of the same name overwrites in place.
  const McpToolResult r = mcpExecutedResult({{"x", 1}, {"domain", "other"}}, QStringLiteral("scan"));
  EXPECT_EQ(r.structuredContent->dump(), R"J({"domain":"other","executed":true,"x":1})J");
  EXPECT_FALSE(r.isError);
}

TEST(McpLayoutSurface, Modes) {
  using O = std::optional<QString>;
  struct Case {
    O mainActivity, kxId;
    const char* mode;
  };
  const Case cases[] = {
      {QStringLiteral("MainPageRemoteRoku"), QStringLiteral("-2"), "kx-7"},
      {QStringLiteral("MainPageKX-7"), QStringLiteral("-40"), "kx-7"},
      {QStringLiteral("MainPageKX519"), std::nullopt, "premade"},
      {std::nullopt, QStringLiteral("17"), "premade"},
      {QString(), std::nullopt, "premade"},
      {QStringLiteral("MainPageRemoteTv"), QStringLiteral("5"), "other"},
      {QStringLiteral("MainPageWebShortcut"), std::nullopt, "other"},
      {QStringLiteral("MainPageinDevelopment"), std::nullopt, "other"},
      {QStringLiteral("SomethingElse"), std::nullopt, "other"},
      {std::nullopt, QStringLiteral("-15"), "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mainActivity.value_or("<none>").toStdString() + " / " + c.kxId.value_or("<none>").toStdString());
    EXPECT_EQ(mcpLayoutMode(c.mainActivity, c.kxId), QString::fromLatin1(c.mode));
    EXPECT_EQ(mcpIsKx7LayoutSurface(c.mainActivity, c.kxId), std::string(c.mode) == "kx-7");
  }
}

TEST(McpLayoutSurface, StampingARow) {
  const Json row = {{"id", 1}, {"kxId", "-2"}};
  EXPECT_EQ(mcpAttachLayoutSurface(row).dump(), R"J({"id":1,"kxId":"-2","layoutMode":"kx-7","isKx7LayoutSurface":true})J");
  EXPECT_EQ(row.size(), 2u);
  EXPECT_EQ(mcpAttachLayoutSurface({{"kxId", 12}, {"mainActivity", "MainPageKX519"}}).dump(),
            R"J({"kxId":12,"mainActivity":"MainPageKX519","layoutMode":"premade","isKx7LayoutSurface":false})J");
  EXPECT_EQ(mcpAttachLayoutSurface({{"kxId", "3"}}, QStringLiteral("MainPageKX-7")).dump(),
            R"J({"kxId":"3","mainActivity":"MainPageKX-7","layoutMode":"kx-7","isKx7LayoutSurface":true})J");
}

}  // namespace
}  // namespace mcp_conventions_test
}  // namespace brelo
