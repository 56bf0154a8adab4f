// Calls of device-bound layout tools run one after another per device;
// everything else runs beside them.
#include <gtest/gtest.h>

#include <map>

#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_device_lock_test {

namespace {

// Tools whose calls wait at a gate the test opens, logging start and end.
struct GatedTools {
  std::vector<std::string> log;
  std::map<std::string, std::unique_ptr<test::ManualGate>> gates;

  test::ManualGate& gate(const std::string& tag) {
    auto& g = gates[tag];
    if (!g) g = std::make_unique<test::ManualGate>();
    return *g;
  }
  McpToolHandler handler(bool fail = false) {
    return [this, fail](Json args) -> QCoro::Task<McpToolResult> {
      const std::string tag = args.value("tag", std::string("?"));
      log.push_back("start " + tag);
      co_await gate(tag).wait();
      log.push_back("end " + tag);
      if (fail) throw std::runtime_error("failed " + tag);
      co_return McpToolResult::text(QString::fromStdString(tag));
    };
  }
};

Json callRequest(const char* tool, const Json& arguments) {
  return {{"jsonrpc", "2.0"}, {"id", arguments.value("tag", std::string())}, {"method", "tools/call"},
          {"params", {{"name", tool}, {"arguments", arguments}}}};
}

bool started(const GatedTools& t, const std::string& tag) {
  return std::find(t.log.begin(), t.log.end(), "start " + tag) != t.log.end();
}

class McpDeviceLock : public ::testing::Test {
 protected:
  McpDeviceLock() : server(QStringLiteral("x")) {
    // No hot tool registered: every tool is callable directly.
    server.registerTool(test::makeTool(QStringLiteral("kx7_save_layout"), false, tools.handler()));
    server.registerTool(test::makeTool(QStringLiteral("kx7_add_command"), false, tools.handler(true)));
    server.registerTool(test::makeTool(QStringLiteral("kx7_screenshot"), true, tools.handler()));
  }
  QCoro::Task<std::vector<Json>> send(const char* tool, const Json& args) {
    return server.handle({callRequest(tool, args)});
  }
  GatedTools tools;
  McpServer server;
};

TEST_F(McpDeviceLock, OneDeviceInOrderOthersBeside) {
  auto a1 = send("kx7_save_layout", {{"device_id", "7"}, {"tag", "a1"}});
  auto a2 = send("kx7_save_layout", {{"device_id", "7"}, {"tag", "a2"}});
  auto b1 = send("kx7_save_layout", {{"device_id", "8"}, {"tag", "b1"}});
  auto free1 = send("kx7_screenshot", {{"device_id", "7"}, {"tag", "s1"}});
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "a1") && started(tools, "b1") && started(tools, "s1"); }));
  EXPECT_FALSE(started(tools, "a2"));
  EXPECT_TRUE(server.hasToolLock(QStringLiteral("device:7")));

  tools.gate("a1").open();
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "a2"); }));
  tools.gate("a2").open();
  tools.gate("b1").open();
  tools.gate("s1").open();
  for (auto* t : {&a1, &a2, &b1, &free1}) {
    const auto r = test::run(std::move(*t));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].contains("result")) << r[0].dump();
  }
  const std::vector<std::string> deviceSeven = [&] {
    std::vector<std::string> out;
    for (const auto& e : tools.log)
      if (e.ends_with("a1") || e.ends_with("a2")) out.push_back(e);
    return out;
  }();
  EXPECT_EQ(deviceSeven, (std::vector<std::string>{"start a1", "end a1", "start a2", "end a2"}));
  EXPECT_FALSE(server.hasToolLock(QStringLiteral("device:7")));
  EXPECT_FALSE(server.hasToolLock(QStringLiteral("device:8")));
}

TEST_F(McpDeviceLock, DeviceIdThatIsNoTextSharesOneChain) {
  auto n1 = send("kx7_save_layout", {{"device_id", 7.5}, {"tag", "n1"}});
  auto n2 = send("kx7_save_layout", {{"tag", "n2"}});
  auto n3 = send("kx7_save_layout", {{"device_id", ""}, {"tag", "n3"}});
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "n1"); }));
  EXPECT_TRUE(server.hasToolLock(QStringLiteral("device:_")));
  EXPECT_FALSE(started(tools, "n2"));
  tools.gate("n1").open();
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "n2"); }));
  EXPECT_FALSE(started(tools, "n3"));
  tools.gate("n2").open();
  tools.gate("n3").open();
  for (auto* t : {&n1, &n2, &n3}) test::run(std::move(*t));
  EXPECT_FALSE(server.hasToolLock(QStringLiteral("device:_")));
}

// The tools read the number 7 as the id text 7, so both forms share its chain.
TEST_F(McpDeviceLock, DeviceIdAsAnIntegerJoinsTheChainOfItsText) {
  auto asText = send("kx7_save_layout", {{"device_id", "7"}, {"tag", "t"}});
  auto asNumber = send("kx7_save_layout", {{"device_id", 7}, {"tag", "n"}});
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "t"); }));
  EXPECT_FALSE(started(tools, "n"));
  EXPECT_FALSE(server.hasToolLock(QStringLiteral("device:_")));
  tools.gate("t").open();
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "n"); }));
  tools.gate("n").open();
  test::run(std::move(asText));
  test::run(std::move(asNumber));
  EXPECT_FALSE(server.hasToolLock(QStringLiteral("device:7")));
}

TEST_F(McpDeviceLock, FailedCallDoesNotBlockTheNext) {
  auto bad = send("kx7_add_command", {{"device_id", "7"}, {"tag", "bad"}});
  auto next = send("kx7_save_layout", {{"device_id", "7"}, {"tag", "next"}});
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "bad"); }));
  tools.gate("bad").open();
  tools.gate("next").open();
  const auto failed = test::run(std::move(bad));
  EXPECT_EQ(failed[0]["error"].dump(), R"J({"code":-32603,"message":"Tool kx7_add_command failed: failed bad"})J");
  const auto ok = test::run(std::move(next));
  EXPECT_EQ(ok[0]["result"]["content"][0]["text"], "next");
}

TEST_F(McpDeviceLock, CallToolTakesTheSameChain) {
  auto viaRpc = send("kx7_save_layout", {{"device_id", "7"}, {"tag", "r"}});
  auto direct = server.callTool(QStringLiteral("kx7_save_layout"), Json{{"device_id", "7"}, {"tag", "c"}});
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "r"); }));
  EXPECT_FALSE(started(tools, "c"));
  tools.gate("r").open();
  ASSERT_TRUE(test::waitUntil([&] { return started(tools, "c"); }));
  tools.gate("c").open();
  test::run(std::move(viaRpc));
  EXPECT_EQ(test::run(std::move(direct)).content[0].text(), QStringLiteral("c"));
}

TEST(McpDeviceLockKey, FromTheDeviceIdArgument) {
  EXPECT_EQ(McpServer::deviceLockKey(Json{{"device_id", "12"}}), QStringLiteral("device:12"));
  EXPECT_EQ(McpServer::deviceLockKey(Json{{"device_id", 12}}), QStringLiteral("device:12"));
  EXPECT_EQ(McpServer::deviceLockKey(Json{{"device_id", -3}}), QStringLiteral("device:-3"));
  EXPECT_EQ(McpServer::deviceLockKey(Json{{"device_id", 12.5}}), QStringLiteral("device:_"));
  EXPECT_EQ(McpServer::deviceLockKey(Json{{"device_id", true}}), QStringLiteral("device:_"));
  EXPECT_EQ(McpServer::deviceLockKey(Json{{"device_id", ""}}), QStringLiteral("device:_"));
  EXPECT_EQ(McpServer::deviceLockKey(Json::array()), QStringLiteral("device:_"));
  EXPECT_EQ(McpServer::deviceLockedTools().size(), 66);
  EXPECT_TRUE(McpServer::deviceLockedTools().contains(QStringLiteral("dante_set_routes")));
  EXPECT_FALSE(McpServer::deviceLockedTools().contains(QStringLiteral("kx7_list_products")));
  EXPECT_FALSE(McpServer::deviceLockedTools().contains(QStringLiteral("kx7_screenshot")));
}

}  // namespace
}  // namespace mcp_device_lock_test
}  // namespace brelo
