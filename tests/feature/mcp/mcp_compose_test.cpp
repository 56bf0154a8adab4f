// The composed server and the answers to whole request bodies.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_payload.h"
#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_compose_test {

namespace {

class FakeAppContext final : public McpAppContext {
 public:
  QCoro::Task<Json> listPrefs() override { co_return Json{{"mcp_enabled", "true"}, {"default_device_id", nullptr}}; }
  QCoro::Task<Json> syncReceiveStatus() override { co_return Json{{"listening", false}}; }
  QCoro::Task<Json> webConfigStatus() override {
    throw McpAppContextException(QStringLiteral("Web config is off"), QStringLiteral("webconfig_off"));
    co_return Json();
  }
};

class McpComposed : public ::testing::Test {
 protected:
  FakeAppContext app;
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge{kits};
  std::unique_ptr<McpServer> server{buildMcpBreloServer(app, bridge)};

  Json read(const char* uri) {
    return Json::parse(*test::answer(*server, std::string(R"J({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{"uri":")J") + uri + "\"}}"));
  }
};

TEST_F(McpComposed, RegistriesInOrder) {
  std::vector<std::string> kx7;
  std::vector<std::string> tools;
  bool otherDomainSeen = false;
  for (const McpTool& t : server->tools()) {
    if (!t.name.startsWith(QLatin1String("kx7_"))) {
      otherDomainSeen = true;
      tools.push_back(t.name.toStdString());
    } else {
      EXPECT_FALSE(otherDomainSeen) << t.name.toStdString();
      kx7.push_back(t.name.toStdString());
    }
  }
  // The ten kx7 families in their order, each family's tools in theirs.
  EXPECT_EQ(kx7, (std::vector<std::string>{
                     "kx7_list_devices", "kx7_get_device",
                     "kx7_get_layout", "kx7_list_pages", "kx7_get_layout_metrics", "kx7_review_layout", "kx7_verify_layout",
                     "kx7_apply_review_fixes", "kx7_add_page", "kx7_add_component", "kx7_batch_add_components",
                     "kx7_update_component", "kx7_batch_update_components", "kx7_remove_component",
                     "kx7_batch_remove_components", "kx7_batch_nudge_components",
                     "kx7_list_commands", "kx7_get_command", "kx7_add_command", "kx7_batch_add_commands",
                     "kx7_update_command", "kx7_delete_command", "kx7_execute_command", "kx7_get_execution_state",
                     "kx7_save_layout", "kx7_update_layout", "kx7_update_page", "kx7_delete_page", "kx7_list_variables",
                     "kx7_get_variable", "kx7_set_variable", "kx7_add_variable", "kx7_delete_variable", "kx7_add_macro",
                     "kx7_batch_upsert_macros", "kx7_update_macro", "kx7_delete_macro", "kx7_add_command_folder",
                     "kx7_delete_command_folder",
                     "kx7_list_products", "kx7_add_device", "kx7_update_device", "kx7_delete_device",
                     "kx7_create_component_grid", "kx7_seed_dropdown_selection", "kx7_list_groups", "kx7_add_group",
                     "kx7_update_group", "kx7_remove_group", "kx7_add_component_to_group",
                     "kx7_remove_component_from_group", "kx7_inspect_components", "kx7_get_group",
                     "kx7_execute_group_command",
                     "kx7_compose_matrix_page",
                     "kx7_list_design_targets", "kx7_scale_layout", "kx7_screenshot",
                     "kx7_list_component_presets", "kx7_insert_component_preset",
                     "kx7_list_layout_kits", "kx7_get_layout_kit", "kx7_import_layout_kit"}));
  EXPECT_EQ(kx7.size(), 63u);
  EXPECT_EQ(tools, (std::vector<std::string>{"dante_list_controllers", "dante_get_routes", "dante_apply_preset",
                                             "dante_set_routes", "dante_save_preset", "app_list_prefs", "app_get_pref", "app_set_pref", "app_get_single_device_mode",
                                             "app_set_single_device_mode", "app_settings_lock_status", "app_verify_settings_lock",
                                             "app_export_raw_config", "sync_scan", "sync_send", "sync_receive_status",
                                             "sync_receive_start", "sync_receive_stop", "scan_subnet", "scan_import_devices", "provision_get_job", "provision_list_jobs",
                                             "provision_run", "provision_abort", "provision_save_to_boot", "webconfig_status", "webconfig_start",
                                             "webconfig_stop", "list_mcp_domains", "mcp_search_tools", "mcp_describe_tool", "mcp_invoke_readonly_tool",
                                             "mcp_invoke_tool"}));
  // tools/list shows the 31 hot tools only.
  const Json listed = Json::parse(*test::answer(*server, R"J({"jsonrpc":"2.0","id":1,"method":"tools/list"})J"));
  EXPECT_EQ(listed["result"]["tools"].size(), 31u);
  std::vector<std::string> uris;
  for (const McpResource& r : server->resources()) uris.push_back(r.uri.toStdString());
  // The domains' own resources first (the kx7 eight), then the shared four.
  EXPECT_EQ(uris, (std::vector<std::string>{"brelo://kx7/devices", "brelo://kx7/device/_/layout", "brelo://kx7/device/_/pages",
                                            "brelo://kx7/design", "brelo://kx7/easy-mode", "brelo://kx7/agent-playbook",
                                            "brelo://kx7/group-template-grammar", "brelo://kx7/layout-fields",
                                            "brelo://domains", "brelo://app/prefs", "brelo://sync/status", "brelo://webconfig/status"}));
  EXPECT_TRUE(server->progressiveDisclosureActive());
  const Json list = Json::parse(*test::answer(*server, R"J({"jsonrpc":"2.0","id":1,"method":"resources/list"})J"));
  EXPECT_EQ(list["result"]["resources"][8].dump(),
            R"J({"uri":"brelo://domains","name":"Domain catalog","description":"Hot-tier tools per domain plus extendedToolCount (no extended names).","mimeType":"application/json"})J");
  EXPECT_EQ(list["result"]["resources"][9].dump(), R"J({"uri":"brelo://app/prefs","name":"App prefs (allowlisted)","mimeType":"application/json"})J");
}

// The placeholders send clients to tools: those must be callable names, and
// the sentences are labelled as text.
TEST_F(McpComposed, PlaceholderResourcesNameRegisteredTools) {
  static const QRegularExpression toolWord(QStringLiteral("the (\\S+) tool"));
  const Json list = Json::parse(*test::answer(*server, R"J({"jsonrpc":"2.0","id":1,"method":"resources/list"})J"));
  for (const char* uri : {"brelo://kx7/device/_/layout", "brelo://kx7/device/_/pages"}) {
    SCOPED_TRACE(uri);
    const Json content = read(uri)["result"]["contents"].at(0);
    EXPECT_EQ(content["mimeType"], "text/plain");
    QString description;
    for (const Json& r : list["result"]["resources"])
      if (r["uri"] == uri) description = QString::fromStdString(r["description"].get<std::string>());
    for (const QString& text : {QString::fromStdString(content["text"].get<std::string>()), description}) {
      const auto named = toolWord.match(text);
      ASSERT_TRUE(named.hasMatch()) << text.toStdString();
      EXPECT_NE(server->findTool(named.captured(1)), nullptr) << named.captured(1).toStdString();
    }
  }
}

TEST_F(McpComposed, DomainModulesAndCatalogue) {
  std::vector<std::string> ids;
  for (const McpDomainModule& m : mcpDomainModules()) {
    ids.push_back(m.id.toStdString());
    EXPECT_EQ(m.toolPrefix, m.id + QLatin1Char('_'));
    EXPECT_FALSE(m.riskNotes.isEmpty());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"kx7", "dante", "app", "sync", "scan", "provision", "webconfig"}));
  const Json domains = Json::parse(read("brelo://domains")["result"]["contents"][0]["text"].get<std::string>());
  ASSERT_EQ(domains["domains"].size(), 8u);
  EXPECT_EQ(domains["domains"][7]["id"], "meta");
  EXPECT_EQ(domains["domains"][7]["tools"].size(), 5u);
  // The meta tools, app_list_prefs and the 25 hot kx7 tools.
  EXPECT_EQ(domains["hotToolCount"], 31);
  EXPECT_EQ(domains["domains"][1]["riskNotes"],
            "Experimental LAN ARC routing (extended tier). mcp_search_tools query=dante then mcp_invoke_tool (confirm_tool=name). execute=true sends UDP; verify in Dante Controller.");
  // The resource and the tool answer alike.
  const Json viaTool = test::callResult(*server, QStringLiteral("list_mcp_domains"), Json::object());
  EXPECT_EQ(viaTool["result"]["structuredContent"], domains);
}

TEST_F(McpComposed, InstructionsAndInitialize) {
  const QStringList lines = server->instructions().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[0].toStdString(), "Brelo Control MCP 0.3.0 — hot catalog + progressive disclosure.");
  EXPECT_EQ(lines[7].toStdString(), "Auth: HTTP Basic — default user brelo; the password is set in App Settings.");
  EXPECT_FALSE(server->instructions().endsWith(QLatin1Char('\n')));
  // No password of any kind is handed to clients.
  EXPECT_FALSE(server->instructions().contains(QStringLiteral("tuvaq")));
  const Json init = Json::parse(*test::answer(*server, R"J({"jsonrpc":"2.0","id":1,"method":"initialize"})J"));
  EXPECT_EQ(init["result"]["instructions"], server->instructions().toStdString());
}

TEST_F(McpComposed, SharedResourcesReadTheAppContext) {
  EXPECT_EQ(read("brelo://app/prefs")["result"]["contents"][0]["text"], R"J({"mcp_enabled":"true","default_device_id":null})J");
  EXPECT_EQ(read("brelo://sync/status")["result"]["contents"][0]["text"], R"J({"listening":false})J");
  EXPECT_EQ(read("brelo://webconfig/status")["error"].dump(),
            R"J({"code":-32603,"message":"Reading brelo://webconfig/status failed: Web config is off"})J");
}

// ---- whole bodies ----

struct BodyCase {
  const char* label;
  QByteArray body;
  int status;
  const char* answer;
};

constexpr const char* kNotAMessage =
    R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Body must be a JSON-RPC message or an array of messages"}})J";

TEST(McpPayload, BodiesToStatusAndAnswer) {
  const auto server = test::makeFixtureServer();
  const QByteArray ping = R"J({"jsonrpc":"2.0","id":1,"method":"ping"})J";
  QByteArray exact = ping;
  exact.append(QByteArray(kMcpMaxBodyBytes - ping.size(), ' '));
  const QByteArray deep = "{\"id\":" + QByteArray(300, '[') + QByteArray(300, ']') + ",\"method\":\"ping\"}";
  const QByteArray shallow = "{\"id\":" + QByteArray(20, '[') + QByteArray(20, ']') + ",\"method\":\"ping\"}";
  const BodyCase cases[] = {
      {"one request", " \n" + ping + "\n ", 200, R"J({"jsonrpc":"2.0","id":1,"result":{}})J"},
      {"exactly the limit", exact, 200, R"J({"jsonrpc":"2.0","id":1,"result":{}})J"},
      {"one byte over", exact + " ", 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Request body exceeds 1048576 bytes"}})J"},
      {"a lone notification", R"J({"jsonrpc":"2.0","method":"notifications/initialized"})J", 202, ""},
      {"a request without id", R"J({"jsonrpc":"2.0","method":"ping"})J", 202, ""},
      {"a malformed notification", R"J({"method":"tools/list"})J", 202, ""},
      {"a client's response", R"J({"jsonrpc":"2.0","id":3,"result":{"ok":true}})J", 202, ""},
      {"a client's error response", R"J({"jsonrpc":"2.0","id":3,"error":{"code":-32000,"message":"refused"}})J", 202, ""},
      {"a batch", "[" + ping + "]", 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Batch requests are not supported in protocol version 2025-06-18"}})J"},
      {"a batch of notifications", R"J([{"jsonrpc":"2.0","method":"notifications/initialized"},{"jsonrpc":"2.0","method":"notifications/initialized"}])J", 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Batch requests are not supported in protocol version 2025-06-18"}})J"},
      {"invalid UTF-8", "{\"id\":1,\"method\":\"p\xff\"}", 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Request body is not valid UTF-8"}})J"},
      {"an overlong encoding", "{\"id\":\"\xc0\xaf\",\"method\":\"ping\"}", 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Request body is not valid UTF-8"}})J"},
      {"empty", "", 400, kNotAMessage},
      {"blanks", "  \r\n", 400, kNotAMessage},
      {"truncated", R"J({"jsonrpc":"2.0","id":1,"method":"pi)J", 400, kNotAMessage},
      {"a number", "42", 400, kNotAMessage},
      {"a text", "\"ping\"", 400, kNotAMessage},
      {"null", "null", 400, kNotAMessage},
      {"an empty list", "[]", 400, kNotAMessage},
      {"a list with a number", "[" + ping + ",1]", 400, kNotAMessage},
      {"nesting too deep", deep, 400, kNotAMessage},
      {"nesting within bounds", shallow, 200,
       R"J({"jsonrpc":"2.0","id":[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]],"error":{"code":-32600,"message":"Invalid Request: id must be a string or number"}})J"},
      {"brackets inside texts do not count", "{\"id\":\"" + QByteArray(400, '[') + "\",\"method\":\"ping\"}", 200, nullptr},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.label);
    const McpPayloadAnswer a = test::run(mcpAnswerPayload(*server, c.body));
    EXPECT_EQ(a.status, c.status);
    if (c.answer) {
      EXPECT_EQ(a.body.toStdString(), c.answer);
    }
  }
}

}  // namespace
}  // namespace mcp_compose_test
}  // namespace brelo
