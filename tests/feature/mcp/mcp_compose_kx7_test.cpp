// The kx7 domain as the composed server offers it.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_test_server.h"

namespace brelo {
namespace mcp_compose_kx7_test {

namespace {

class QuietAppContext final : public McpAppContext {
 public:
  QCoro::Task<Json> listPrefs() override { co_return Json::object(); }
  QCoro::Task<Json> syncReceiveStatus() override { co_return Json::object(); }
  QCoro::Task<Json> webConfigStatus() override { co_return Json::object(); }
};

TEST(McpComposedKx7, PromptsListedAndAnswered) {
  QuietAppContext app;
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge{kits};
  std::unique_ptr<McpServer> server{buildMcpBreloServer(app, bridge)};

  const Json list = Json::parse(*test::answer(*server, R"J({"jsonrpc":"2.0","id":1,"method":"prompts/list"})J"));
  std::vector<std::string> names;
  for (const Json& p : list["result"]["prompts"]) names.push_back(p["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"kx7_matrix_dropdown", "kx7_button_grid_radio", "kx7_insert_preset",
                                             "kx7_import_kit", "kx7_fix_and_verify"}));

  const Json got = Json::parse(*test::answer(
      *server, R"J({"jsonrpc":"2.0","id":2,"method":"prompts/get","params":{"name":"kx7_fix_and_verify","arguments":{"device_id":"d5"}}})J"));
  EXPECT_EQ(got["result"]["description"], "ELI5: after layout edits, verify concerns and apply safe fixes.");
  const std::string text = got["result"]["messages"][0]["content"]["text"];
  EXPECT_EQ(text.rfind("Done-check for device_id=d5:\n", 0), 0u) << text;

  // The server, not the builder, refuses a missing required argument.
  const Json missing =
      Json::parse(*test::answer(*server, R"J({"jsonrpc":"2.0","id":3,"method":"prompts/get","params":{"name":"kx7_import_kit"}})J"));
  EXPECT_TRUE(missing.contains("error")) << missing.dump();
}

}  // namespace
}  // namespace mcp_compose_kx7_test
}  // namespace brelo
