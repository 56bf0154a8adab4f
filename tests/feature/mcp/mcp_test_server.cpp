#include "feature/mcp/mcp_test_server.h"

#include <stdexcept>

#include "feature/mcp/mcp_app_context.h"
#include "support/test_support.h"

namespace brelo::test {

McpTool makeTool(const QString& name, bool readOnly, McpToolHandler handler, const QString& domain) {
  McpTool t;
  t.name = name;
  t.description = QStringLiteral("Test tool ") + name;
  t.inputSchema = std::make_shared<const Json>(Json{{"type", "object"}});
  t.handler = std::move(handler);
  t.readOnlyHint = readOnly;
  t.destructiveHint = !readOnly;
  t.domain = domain;
  return t;
}

std::unique_ptr<McpServer> makeFixtureServer() {
  auto s = std::make_unique<McpServer>(QStringLiteral("Test instructions"));
  auto echo = [](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(args); };
  s->registerTool(makeTool(QStringLiteral("kx7_get_layout"), true, echo));
  s->registerTool(makeTool(QStringLiteral("kx7_get_device"), true, echo));
  s->registerTool(makeTool(QStringLiteral("kx7_delete_page"), false, echo));
  s->registerTool(makeTool(QStringLiteral("kx7_set_variable"), false, [](Json) -> QCoro::Task<McpToolResult> {
    throw McpToolException(QStringLiteral("set_variable: no such variable"), QStringLiteral("variable_not_found"),
                           std::make_shared<Json>(Json{{"hint", "kx7_list_variables first"}}));
    co_return McpToolResult();
  }));
  s->registerTool(makeTool(QStringLiteral("kx7_verify_layout"), true, [](Json) -> QCoro::Task<McpToolResult> {
    throw McpToolException(QStringLiteral("verify_layout: nothing to verify"));
    co_return McpToolResult();
  }));
  s->registerTool(makeTool(QStringLiteral("app_list_prefs"), true, [](Json) -> QCoro::Task<McpToolResult> {
    throw McpAppContextException(QStringLiteral("Prefs unavailable"), QStringLiteral("prefs_unavailable"));
    co_return McpToolResult();
  }, QStringLiteral("app")));
  s->registerTool(makeTool(QStringLiteral("kx7_list_pages"), true, [](Json) -> QCoro::Task<McpToolResult> {
    throw std::runtime_error("boom");
    co_return McpToolResult();
  }));

  McpResource ok;
  ok.uri = QStringLiteral("brelo://test/ok");
  ok.name = QStringLiteral("Ok");
  ok.description = QStringLiteral("Fine");
  ok.reader = []() -> QCoro::Task<QString> { co_return QStringLiteral("{\"a\":1}"); };
  s->registerResource(ok);
  McpResource bad;
  bad.uri = QStringLiteral("brelo://test/bad");
  bad.name = QStringLiteral("Bad");
  bad.reader = []() -> QCoro::Task<QString> {
    throw std::runtime_error("disk gone");
    co_return QString();
  };
  s->registerResource(bad);

  McpPrompt p1;
  p1.name = QStringLiteral("p1");
  p1.description = QStringLiteral("First");
  p1.arguments = std::make_shared<const Json>(Json::parse(
      R"J([{"name":"device_id","description":"Device","required":true},{"name":"style","description":"Style","required":false}])J"));
  p1.builder = [](const Json& args) {
    return Json::array({{{"role", "user"}, {"content", {{"type", "text"}, {"text", "device " + jsonValueText(args.at("device_id")).toStdString()}}}}});
  };
  s->registerPrompt(p1);
  McpPrompt p2;
  p2.name = QStringLiteral("p2");
  p2.description = QStringLiteral("Second");
  p2.builder = [](const Json&) -> Json { throw std::runtime_error("no template"); };
  s->registerPrompt(p2);
  return s;
}

std::optional<std::string> answer(McpServer& server, const std::string& request) {
  std::vector<Json> requests{Json::parse(request)};
  const std::vector<Json> responses = run(server.handle(std::move(requests)));
  if (responses.empty()) return std::nullopt;
  EXPECT_EQ(responses.size(), 1u);
  return jsonEncodeUtf8(responses.front());
}

Json callResult(McpServer& server, const QString& tool, const Json& arguments) {
  const Json request = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", tool.toStdString()}, {"arguments", arguments}}}};
  const auto text = answer(server, request.dump());
  if (!text) return Json();
  return Json::parse(*text);
}

}  // namespace brelo::test
