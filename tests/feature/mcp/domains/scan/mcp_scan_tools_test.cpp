// The scan tools through the composed server and the application context as
// the startup binds it, sweeping the loopback /24 with listeners on single
// addresses.
#include <gtest/gtest.h>

#include <memory>

#include <QHostAddress>

#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "data/stored_secrets.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/tls_http_fake.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "startup/mcp_app_features.h"
#include "support/test_support.h"

namespace brelo::test {
namespace mcp_scan_tools_test {

namespace {

McpAppEnvironment boundEnvironment() {
  McpAppEnvironment e = McpAppEnvironment::standard();
  bindMcpAppFeatures(e);
  return e;
}

class McpScanTools : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(ProductData::loadNow());
  }
  void TearDown() override { DeviceData::resetForTests(); }

  // The tools are extended: a client reaches them through the invoke meta
  // tools, in one tools/call request to the server's JSON-RPC entry. The
  // result of the JSON-RPC answer.
  Json call(const char* tool, const Json& args) {
    const bool readOnly = server->findTool(QString::fromLatin1(tool))->readOnlyHint;
    Json invoke = {{"name", tool}, {"arguments", args}};
    if (!readOnly) invoke["confirm_tool"] = tool;
    const char* meta = readOnly ? "mcp_invoke_readonly_tool" : "mcp_invoke_tool";
    std::vector<Json> requests{
        Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", meta}, {"arguments", invoke}}}}};
    const std::vector<Json> answers = run(server->handle(std::move(requests)));
    if (answers.size() != 1u || !answers.front().contains("result")) {
      ADD_FAILURE() << (answers.empty() ? std::string("no answer") : answers.front().dump());
      return Json::object();
    }
    return answers.front().at("result");
  }
  // The tool's own structured answer.
  Json ok(const char* tool, const Json& args) {
    const Json r = call(tool, args);
    EXPECT_FALSE(r.value("isError", false)) << tool << " " << r.dump();
    return r.value("structuredContent", Json::object()).value("result", Json());
  }
  static Json host(const char* ip, const char* kx) { return Json{{"ip", ip}, {"kx_id", kx}}; }

  TempAppDirs dirs;
  AppMcpAppContext context{boundEnvironment()};
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge{kits};
  std::unique_ptr<McpServer> server{buildMcpBreloServer(context, bridge)};
};

TEST_F(McpScanTools, RegisteredInTheScanDomain) {
  const McpTool* scan = server->findTool(QStringLiteral("scan_subnet"));
  const McpTool* import = server->findTool(QStringLiteral("scan_import_devices"));
  ASSERT_TRUE(scan && import);
  EXPECT_EQ(scan->domain, QStringLiteral("scan"));
  EXPECT_TRUE(scan->readOnlyHint);
  EXPECT_FALSE(scan->destructiveHint);
  EXPECT_EQ(scan->description, QStringLiteral("Probe a /24 (or host IP → local /24) for reachable hosts. Does not import devices."));
  EXPECT_FALSE(import->readOnlyHint);
  EXPECT_TRUE(import->destructiveHint);
}

TEST_F(McpScanTools, ScanSubnetFindsTheLoopbackListeners) {
  HttpFake web1(QHostAddress(QStringLiteral("127.0.0.11")), 80), web2(QHostAddress(QStringLiteral("127.0.0.12")), 80),
      web3(QHostAddress(QStringLiteral("127.0.0.13")), 8080);
  ASSERT_TRUE(web1.listen() && web2.listen() && web3.listen());
  TlsHttpFake tls;
  ASSERT_TRUE(tls.listen(QHostAddress(QStringLiteral("127.0.0.14")), 443));
  TcpLineFake telnet(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(telnet.listen(QHostAddress(QStringLiteral("127.0.0.15")), 23));
  // Port 22 is not probed: an SSH-only host stays out.
  TcpLineFake ssh(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(ssh.listen(QHostAddress(QStringLiteral("127.0.0.16")), 22));

  for (const char* text : {"127.0.0.77", "127.0.0", "127.0.0.0/24", "  127.0.0.0/24  ", "127.000.000.9"}) {
    SCOPED_TRACE(text);
    const Json r = ok("scan_subnet", {{"cidr_or_base", text}, {"timeout_ms", 300}});
    EXPECT_EQ(r["scanned"], 254);
    EXPECT_EQ(r["alive_count"], 5);
    EXPECT_EQ(r["prefix"], "/24");
    EXPECT_EQ(r["timeout_ms"], 300);
    std::vector<std::string> ips;
    for (const Json& h : r["hosts"]) {
      ips.push_back(h["ip"].get<std::string>());
      EXPECT_TRUE(h["latency_ms"].is_number_integer());
      EXPECT_EQ(h["tag"], "");
      EXPECT_EQ(h["discovery"], "tcp");
    }
    EXPECT_EQ(ips, (std::vector<std::string>{"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"}));
    std::vector<std::string> keys;
    for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"scanned", "alive_count", "prefix", "timeout_ms", "hosts"}));
  }
  EXPECT_EQ(network_scanner::HostProbe::liveSocketCount(), 0);
}

TEST_F(McpScanTools, BadRangesAreRefusedWithTheirCode) {
  struct Case {
    Json text;
    std::string error;
  };
  const Case cases[] = {
      {"127.0.0.0/16", "Invalid subnet/base (only /24 supported): 127.0.0.0/16"},
      {"127.0.0.0/24/1", "Invalid subnet/base (only /24 supported): 127.0.0.0/24/1"},
      {" word ", "Invalid subnet/base (only /24 supported):  word "},
      {"127.0.0.256", "Invalid subnet/base (only /24 supported): 127.0.0.256"},
      {"", "Invalid subnet/base (only /24 supported): "},
      {"300.1.1", "Range too large or invalid"},
  };
  for (const Case& c : cases) {
    const Json r = call("scan_subnet", {{"cidr_or_base", c.text}});
    EXPECT_TRUE(r.value("isError", false)) << c.text.dump();
    EXPECT_EQ(r["structuredContent"]["result"], (Json{{"code", "scan_bad_range"}, {"error", c.error}})) << c.text.dump();
  }
}

TEST_F(McpScanTools, TimeoutIsAnIntegerClampedToItsBounds) {
  struct Case {
    Json given;
    int used;
  };
  // The probe time-out decides nothing on loopback (refusals come at once),
  // so every case sweeps quickly.
  // A fraction or a text is no time-out: it is left out, the scan runs its
  // 900 ms and the answer says so (clients such as an SDK's "fast" got an
  // answer, not an error).
  const Case cases[] = {{Json(), 900},          {50, 100},      {-3, 100},         {250, 250},
                        {250.0, 250},           {360000000, 10000}, {500.5, 900}, {"fast", 900},
                        {"250", 900},           {Json::array({250}), 900}};
  for (const Case& c : cases) {
    Json args = {{"cidr_or_base", "127.0.1.0/24"}};
    if (!c.given.is_null()) args["timeout_ms"] = c.given;
    const Json r = ok("scan_subnet", args);
    EXPECT_EQ(r["timeout_ms"], c.used) << c.given.dump();
    EXPECT_EQ(r["alive_count"], 0);
  }
}

TEST_F(McpScanTools, ImportDryRunListsDraftsAndWritesNothing) {
  const Json hosts = Json::array({host("127.0.0.21", "709"), Json{{"kx_id", "709"}}, host("127.0.0.22", "nope"),
                                  Json{{"ip", " 127.0.0.23 "}, {"kxId", "834"}, {"tag", ""}}, Json{{"ip", "127.0.0.24"}},
                                  "not a map", Json{{"ip", "127.0.0.25"}, {"kx_id", 709}, {"tag", "Rack"}}});
  const Json r = ok("scan_import_devices", {{"hosts", hosts}});
  EXPECT_EQ(r["domain"], "scan");
  EXPECT_EQ(r["dry_run"], true);
  EXPECT_EQ(r["would_import"], 3);
  EXPECT_EQ(r["errors"], Json::parse(R"(["host missing ip","127.0.0.22: kx_id required / no product match",
                                           "127.0.0.24: kx_id required / no product match"])"));
  EXPECT_EQ(r["drafts"], Json::parse(R"([
      {"ip":"127.0.0.21","tag":"127.0.0.21","kx_id":"709","display_name":"AV-over-IP transmitter/receiver"},
      {"ip":"127.0.0.23","tag":"KX-834-23","kx_id":"834","display_name":"AV-over-IP transmitter/receiver"},
      {"ip":"127.0.0.25","tag":"Rack","kx_id":"709","display_name":"AV-over-IP transmitter/receiver"}])"));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
  // Only the JSON true executes.
  EXPECT_EQ(ok("scan_import_devices", {{"hosts", hosts}, {"execute", "true"}})["dry_run"], true);
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

TEST_F(McpScanTools, ImportExecutedStoresWithTheDefaultPasswordSetting) {
  StoredSecrets::writePreference(QString::fromLatin1(AppDataKeys::kDefaultDevicePassword), QStringLiteral("from-setting"));
  DeviceItem stored;
  stored.tag = QStringLiteral("Existing");
  stored.ipaddr = QStringLiteral("127.0.0.31");
  stored.modelid = 5;
  stored.kxId = QStringLiteral("709");
  ASSERT_TRUE(run(DeviceData::insertDevice(stored)));
  const Json hosts = Json::array({host("127.0.0.30", "709"), host("127.0.0.31", "709"),
                                  Json{{"ip", "127.0.0.32"}, {"kx_id", "709"}, {"username", "op"}, {"password", "given"}},
                                  Json{{"ip", "127.0.0.33"}}});
  const Json r = ok("scan_import_devices", {{"hosts", hosts}, {"execute", true}});
  std::vector<std::string> keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"domain", "executed", "imported", "skipped", "failed", "errors"}));
  EXPECT_EQ(r["imported"], 2);
  EXPECT_EQ(r["skipped"], 0);
  EXPECT_EQ(r["failed"], 1);
  EXPECT_EQ(r["errors"], Json::parse(R"J(["127.0.0.33: kx_id required / no product match",
      "127.0.0.31: IP 127.0.0.31 is already in your device list (Existing)"])J"));
  QMap<QString, DeviceItem> byIp;
  for (const DeviceItem& d : DeviceData::allDevices()) byIp[d.ipaddr] = d;
  ASSERT_EQ(byIp.size(), 3);
  EXPECT_EQ(byIp[QStringLiteral("127.0.0.30")].password, QStringLiteral("from-setting"));
  EXPECT_EQ(byIp[QStringLiteral("127.0.0.30")].username, QStringLiteral("admin"));
  EXPECT_EQ(byIp[QStringLiteral("127.0.0.30")].tag, QStringLiteral("127.0.0.30"));
  EXPECT_EQ(byIp[QStringLiteral("127.0.0.32")].password, QStringLiteral("given"));
  EXPECT_EQ(byIp[QStringLiteral("127.0.0.32")].username, QStringLiteral("op"));
}

// An address the add-device page refuses is refused here too, with its text.
TEST_F(McpScanTools, ImportRefusesAddressesThatAreNoAddresses) {
  const Json hosts = Json::array({host("not ip", "709"), host("127.0.0.256", "709"), host("127.0.0", "709"),
                                  host("127.0.0.41 x", "709"), Json{{"ip", 127}, {"kx_id", "709"}},
                                  host(" 127.0.0.42 ", "709")});
  const Json expected = Json::parse(R"(["not ip: Invalid IP address.","127.0.0.256: Invalid IP address.",
      "127.0.0: Invalid IP address.","127.0.0.41 x: Invalid IP address.","127: Invalid IP address."])");
  const Json dry = ok("scan_import_devices", {{"hosts", hosts}});
  EXPECT_EQ(dry["would_import"], 1);
  EXPECT_EQ(dry["errors"], expected);
  const Json done = ok("scan_import_devices", {{"hosts", hosts}, {"execute", true}});
  EXPECT_EQ(done["imported"], 1);
  EXPECT_EQ(done["errors"], expected);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices().first().ipaddr, QStringLiteral("127.0.0.42"));
}

TEST_F(McpScanTools, HostsThatAreNoListImportNothing) {
  for (const Json& hosts : {Json("127.0.0.40"), Json{{"ip", "127.0.0.40"}}, Json(7)}) {
    const Json dry = ok("scan_import_devices", {{"hosts", hosts}});
    EXPECT_EQ(dry["would_import"], 0) << hosts.dump();
    const Json done = ok("scan_import_devices", {{"hosts", hosts}, {"execute", true}});
    EXPECT_EQ(done["imported"], 0);
    EXPECT_EQ(done["failed"], 0);
    EXPECT_EQ(done["errors"], Json::array());
  }
  EXPECT_EQ(ok("scan_import_devices", Json::object())["would_import"], 0);
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

}  // namespace
}  // namespace mcp_scan_tools_test
}  // namespace brelo::test
