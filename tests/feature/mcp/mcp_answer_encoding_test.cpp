// The answer the endpoint sends is the answer handle() gives, byte for byte,
// although a tool result's structured content is written from its text.
#include <gtest/gtest.h>

#include "feature/mcp/mcp_meta_tools.h"
#include "feature/mcp/mcp_payload.h"
#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_answer_encoding_test {

namespace {

// Keys in no sorted order, texts that need escaping, non-ASCII text, numbers
// of every kind and nesting: what a second encoding could write differently.
Json awkwardValue() {
  return Json::parse(R"J({"zeta":1,"alpha":"quote \" backslash \\ tab \t line \n end","név":"ünïcödé ✓","ctl":"\u0001\u001f\b\f\r\u007f/",
    "nested":{"list":[1,2.5,-3e-7,true,null,{"b":[],"a":{}}],"empty":""},"big":18446744073709551615,"neg":-42})J");
}

Json addedMembers() { return Json{{"hasLayout", true}, {"note", "é \"x\"\n"}, {"list", Json::array({1, Json::object()})}}; }

Json withAddedMembers(Json base) {
  const Json members = addedMembers();
  for (const auto& [key, value] : members.items()) base[key] = value;
  return base;
}

std::unique_ptr<McpServer> makeEncodingServer() {
  auto s = std::make_unique<McpServer>(QStringLiteral("x"));
  auto tool = [&s](const char* name, McpToolHandler handler) {
    s->registerTool(test::makeTool(QString::fromLatin1(name), true, std::move(handler)));
  };
  tool("kx7_get_layout", [](Json) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(awkwardValue()); });
  tool("kx7_list_pages", [](Json) -> QCoro::Task<McpToolResult> {
    co_return McpToolResult::json(Json::array({awkwardValue(), 7, "x"}));
  });
  tool("kx7_verify_layout", [](Json) -> QCoro::Task<McpToolResult> {
    co_return McpToolResult::json(Json("a \"text\" value"));
  });
  tool("kx7_set_variable", [](Json) -> QCoro::Task<McpToolResult> {
    throw McpToolException(QStringLiteral("set_variable: no such variable"), QStringLiteral("variable_not_found"),
                           std::make_shared<Json>(awkwardValue()));
    co_return McpToolResult();
  });
  // Reached through the invoke meta tool.
  tool("kx7_get_device", [](Json args) -> QCoro::Task<McpToolResult> {
    Json value = awkwardValue();
    value["args"] = std::move(args);
    co_return McpToolResult::json(std::move(value));
  });
  tool("kx7_list_devices", [](Json) -> QCoro::Task<McpToolResult> { co_return McpToolResult::text(QStringLiteral("plain \"text\"")); });
  tool("kx7_get_command", [](Json) -> QCoro::Task<McpToolResult> {
    throw McpToolException(QStringLiteral("get_command: gone"), QStringLiteral("not_found"));
    co_return McpToolResult();
  });
  // A shared map with members added last, over a full and an empty map.
  tool("kx7_list_variables", [](Json) -> QCoro::Task<McpToolResult> {
    co_return McpToolResult::jsonWithMembers(std::make_shared<const Json>(awkwardValue()), addedMembers());
  });
  tool("kx7_list_groups", [](Json) -> QCoro::Task<McpToolResult> {
    co_return McpToolResult::jsonWithMembers(std::make_shared<const Json>(Json::object()), addedMembers());
  });
  registerMcpMetaTools(*s, {{QStringLiteral("kx7"), QStringLiteral("kx7_"), QStringLiteral("notes"), {}}});
  return s;
}

std::string callText(const char* tool, const Json& arguments) {
  return Json{{"jsonrpc", "2.0"}, {"id", 5}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", arguments}}}}
      .dump();
}

std::string invokeText(const char* tool) {
  return callText("mcp_invoke_readonly_tool", Json{{"name", tool}, {"arguments", {{"device_id", "7"}}}});
}

std::string sentAnswer(McpServer& server, const std::string& request) {
  const McpPayloadAnswer a = test::run(mcpAnswerPayload(server, QByteArray::fromStdString(request)));
  EXPECT_EQ(a.status, 200);
  return a.body.toStdString();
}

class McpAnswerEncoding : public ::testing::Test {
 protected:
  // The sent answer, checked against handle()'s for the same request.
  Json answerOf(const std::string& request) {
    const std::string wire = sentAnswer(*server, request);
    const auto expected = test::answer(*server, request);
    EXPECT_TRUE(expected.has_value());
    EXPECT_EQ(wire, expected.value_or(""));
    return Json::parse(wire);
  }
  std::unique_ptr<McpServer> server = makeEncodingServer();
};

TEST_F(McpAnswerEncoding, AMapResultIsSentAsHandleGivesIt) {
  const Json r = answerOf(callText("kx7_get_layout", Json::object()))["result"];
  ASSERT_EQ(r["content"].size(), 1u);
  EXPECT_EQ(r["structuredContent"], Json::parse(r["content"][0]["text"].get<std::string>()));
  EXPECT_EQ(r["structuredContent"], awkwardValue());
  EXPECT_FALSE(r.contains("isError"));
}

TEST_F(McpAnswerEncoding, ListAndScalarResultsKeepTheirWrappers) {
  const Json list = answerOf(callText("kx7_list_pages", Json::object()))["result"];
  EXPECT_EQ(list["structuredContent"], (Json{{"items", Json::parse(list["content"][0]["text"].get<std::string>())}}));
  EXPECT_EQ(list["structuredContent"]["items"][0], awkwardValue());
  const Json scalar = answerOf(callText("kx7_verify_layout", Json::object()))["result"];
  EXPECT_EQ(scalar["content"][0]["text"], "\"a \\\"text\\\" value\"");
  EXPECT_EQ(scalar["structuredContent"], (Json{{"value", "a \"text\" value"}}));
}

TEST_F(McpAnswerEncoding, AToolFailureWithDetailsIsSentAsHandleGivesIt) {
  const Json r = answerOf(callText("kx7_set_variable", Json::object()))["result"];
  EXPECT_EQ(r["isError"], true);
  EXPECT_EQ(r["structuredContent"], Json::parse(r["content"][0]["text"].get<std::string>()));
  EXPECT_EQ(r["structuredContent"]["code"], "variable_not_found");
  EXPECT_EQ(r["structuredContent"]["nested"], awkwardValue()["nested"]);
}

TEST_F(McpAnswerEncoding, TheInvokeWrapperHoldsTheToolsOwnResult) {
  const Json r = answerOf(invokeText("kx7_get_device"))["result"];
  const Json& wrapper = r["structuredContent"];
  EXPECT_EQ(wrapper["invoked_tool"], "kx7_get_device");
  EXPECT_EQ(wrapper["tier"], "extended");
  // The text is the tool's own answer; the wrapper's result is that answer.
  EXPECT_EQ(wrapper["result"], Json::parse(r["content"][0]["text"].get<std::string>()));
  EXPECT_EQ(wrapper["result"]["args"], (Json{{"device_id", "7"}}));
  EXPECT_EQ(wrapper["result"]["alpha"], awkwardValue()["alpha"]);
}

TEST_F(McpAnswerEncoding, InvokedTextAndFailingToolsAreSentAsHandleGivesThem) {
  const Json text = answerOf(invokeText("kx7_list_devices"))["result"];
  EXPECT_EQ(text["content"][0]["text"], "plain \"text\"");
  // A text-only answer reaches clients that read structured content too.
  EXPECT_EQ(text["structuredContent"]["result"], "plain \"text\"");
  const Json failed = answerOf(invokeText("kx7_get_command"))["result"];
  EXPECT_EQ(failed["isError"], true);
  EXPECT_EQ(failed["structuredContent"]["result"], (Json{{"error", "get_command: gone"}, {"code", "not_found"}}));
}

TEST_F(McpAnswerEncoding, ASharedMapWithAddedMembersReadsTheSameEverywhere) {
  const std::pair<const char*, Json> cases[] = {{"kx7_list_variables", withAddedMembers(awkwardValue())},
                                                {"kx7_list_groups", withAddedMembers(Json::object())}};
  for (const auto& [name, expected] : cases) {
    const Json r = answerOf(callText(name, Json::object()))["result"];
    // Members come last, in their order, in the text and the structured content.
    EXPECT_EQ(r["content"][0]["text"].get<std::string>(), expected.dump()) << name;
    EXPECT_EQ(r["structuredContent"].dump(), expected.dump()) << name;
    const Json invokedAnswer = answerOf(invokeText(name));
    ASSERT_TRUE(invokedAnswer.contains("result")) << invokedAnswer.dump();
    const Json invoked = invokedAnswer["result"];
    EXPECT_EQ(invoked["structuredContent"]["result"], expected) << name;
    // In-process callers get the structured content built.
    const McpToolResult direct = test::run(server->callTool(QString::fromLatin1(name), Json::object()));
    ASSERT_TRUE(direct.structuredContent) << name;
    EXPECT_EQ(direct.structuredContent->dump(), expected.dump()) << name;
  }
}

TEST_F(McpAnswerEncoding, OtherMethodsAreSentAsHandleGivesThem) {
  answerOf(R"J({"jsonrpc":"2.0","id":"p","method":"ping"})J");
  answerOf(R"J({"jsonrpc":"2.0","id":1,"method":"tools/list"})J");
  answerOf(R"J({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"nope"}})J");
  const McpPayloadAnswer note =
      test::run(mcpAnswerPayload(*server, QByteArrayLiteral(R"J({"jsonrpc":"2.0","method":"notifications/initialized"})J")));
  EXPECT_EQ(note.status, 202);
  EXPECT_TRUE(note.body.isEmpty());
}

}  // namespace
}  // namespace mcp_answer_encoding_test
}  // namespace brelo
