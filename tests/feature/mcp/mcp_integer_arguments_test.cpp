// Every integer argument of the app-side tools read by one reader: a whole
// number written as 9090.0 is 9090; a value out of range is refused with the
// same message whichever tool it is given to, in a dry run as in the live
// call; time-outs are held within their bounds. What else a tool takes is its
// own rule passed to the reader: a scan's time-out that is no integer is left
// out (the scan's own then), a text port to sync_send is read by its number
// (8081 when it holds none); everywhere else a fraction or a text is refused.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/mcp/domains/app_domain/mcp_app_tools.h"
#include "feature/mcp/domains/dante/mcp_dante_tools.h"
#include "feature/mcp/domains/scan/mcp_scan_tools.h"
#include "feature/mcp/domains/sync/mcp_sync_tools.h"
#include "feature/mcp/domains/webconfig/mcp_webconfig_tools.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo::test {
namespace mcp_integer_arguments_test {

namespace {

// Answers every call and keeps what the tools handed over, by member name.
class RecordingContext : public McpAppContext {
 public:
  QCoro::Task<Json> listPrefs() override { co_return Json::object(); }
  QCoro::Task<Json> syncReceiveStatus() override { co_return Json::object(); }
  QCoro::Task<Json> webConfigStatus() override { co_return Json::object(); }
  QCoro::Task<Json> syncScanRecipients(std::optional<int> listenMs) override {
    seen["syncScanRecipients"] = optional(listenMs);
    co_return Json::array();
  }
  QCoro::Task<Json> syncSendSummary(QString, int port, bool) override {
    seen["syncSendSummary"] = port;
    co_return Json::object();
  }
  QCoro::Task<Json> syncReceiveStart(bool, std::optional<int> port) override {
    seen["syncReceiveStart"] = optional(port);
    co_return Json::object();
  }
  QCoro::Task<Json> webConfigStart(std::optional<int> port) override {
    seen["webConfigStart"] = optional(port);
    co_return Json::object();
  }
  QCoro::Task<Json> scanSubnet(QString, std::optional<int> timeoutMs) override {
    seen["scanSubnet"] = optional(timeoutMs);
    co_return Json::object();
  }
  QCoro::Task<Json> getDanteRoutes(QString deviceId) override {
    seen["getDanteRoutes"] = deviceId.toStdString();
    co_return Json::object();
  }
  QCoro::Task<void> setSingleDeviceMode(std::optional<QString> deviceId, bool) override {
    seen["setSingleDeviceMode"] = deviceId ? Json(deviceId->toStdString()) : Json(nullptr);
    co_return;
  }
  static Json optional(std::optional<int> v) { return v ? Json(*v) : Json(nullptr); }

  Json seen = Json::object();
};

class McpIntegerArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    registerMcpSyncTools(server, context);
    registerMcpWebConfigTools(server, context);
    registerMcpScanTools(server, context);
    registerMcpDanteTools(server, context);
    registerMcpAppTools(server, context);
  }
  Json call(const std::string& tool, const Json& args) {
    return run(server.callTool(QString::fromStdString(tool), args)).toJson();
  }

  RecordingContext context;
  McpServer server{QString()};
};

TEST_F(McpIntegerArguments, OneReadingForEveryTool) {
  struct Case {
    const char* tool;
    Json args;
    const char* member;    // what the context was handed, or nullptr
    Json handed;           // the value it was handed
    const char* refusal;   // the refusal after "<tool>: ", or nullptr
    const char* dryPort;   // a dry run's "port" answer, checked when handed is absent
  };
  const Json none;
  const Case cases[] = {
      // Time-outs: whole numbers are read and held from 100 ms to 10 s.
      {"sync_scan", {{"timeout_ms", 300}}, "syncScanRecipients", 300, nullptr, nullptr},
      {"sync_scan", {{"timeout_ms", 300.0}}, "syncScanRecipients", 300, nullptr, nullptr},
      {"sync_scan", {{"timeout_ms", 2147483647}}, "syncScanRecipients", 10000, nullptr, nullptr},
      {"sync_scan", {{"timeout_ms", -5}}, "syncScanRecipients", 100, nullptr, nullptr},
      {"sync_scan", {{"timeout_ms", 1e300}}, "syncScanRecipients", 10000, nullptr, nullptr},
      {"sync_scan", Json::object(), "syncScanRecipients", nullptr, nullptr, nullptr},
      // A time-out that is no integer is left out: the scan listens its own.
      {"sync_scan", {{"timeout_ms", 300.5}}, "syncScanRecipients", nullptr, nullptr, nullptr},
      {"sync_scan", {{"timeout_ms", "300"}}, "syncScanRecipients", nullptr, nullptr, nullptr},
      {"scan_subnet", {{"cidr_or_base", "127.0.0"}, {"timeout_ms", 2147483647}}, "scanSubnet", 10000, nullptr, nullptr},
      {"scan_subnet", {{"cidr_or_base", "127.0.0"}, {"timeout_ms", -5}}, "scanSubnet", 100, nullptr, nullptr},
      {"scan_subnet", {{"cidr_or_base", "127.0.0"}, {"timeout_ms", 500.5}}, "scanSubnet", nullptr, nullptr, nullptr},
      {"scan_subnet", {{"cidr_or_base", "127.0.0"}, {"timeout_ms", "fast"}}, "scanSubnet", nullptr, nullptr, nullptr},
      {"scan_subnet", {{"cidr_or_base", "127.0.0"}, {"timeout_ms", "250"}}, "scanSubnet", nullptr, nullptr, nullptr},
      // Ports: from 1 to 65535, or refused, whichever tool and whether it runs.
      {"sync_send", {{"host", "127.0.0.2"}, {"port", 9090.0}}, "syncSendSummary", 9090, nullptr, nullptr},
      // sync_send reads a text port by its number, else the receivers' 8081.
      {"sync_send", {{"host", "127.0.0.2"}, {"port", "9090"}}, "syncSendSummary", 9090, nullptr, nullptr},
      {"sync_send", {{"host", "127.0.0.2"}, {"port", "x"}}, "syncSendSummary", 8081, nullptr, nullptr},
      {"sync_send", {{"host", "127.0.0.2"}, {"port", "9090.5"}}, nullptr, none,
       "\"port\" must be an integer (got: string)", nullptr},
      {"sync_send", {{"host", "127.0.0.2"}, {"port", 9090.5}}, nullptr, none,
       "\"port\" must be an integer (got: number)", nullptr},
      {"sync_send", {{"host", "127.0.0.2"}, {"port", "70000"}}, nullptr, none,
       "\"port\" is out of range (got: \"70000\")", nullptr},
      {"sync_send", {{"host", "127.0.0.2"}, {"port", 70000}}, nullptr, none, "\"port\" is out of range (got: 70000)", nullptr},
      {"sync_send", {{"host", "127.0.0.2"}, {"port", 0}}, nullptr, none, "\"port\" is out of range (got: 0)", nullptr},
      {"sync_receive_start", {{"port", -1}}, nullptr, none, "\"port\" is out of range (got: -1)", nullptr},
      {"sync_receive_start", {{"port", 70000}}, nullptr, none, "\"port\" is out of range (got: 70000)", nullptr},
      {"sync_receive_start", {{"port", 65536}}, nullptr, none, "\"port\" is out of range (got: 65536)", nullptr},
      {"sync_receive_start", {{"port", 65536}, {"execute", true}}, nullptr, none, "\"port\" is out of range (got: 65536)", nullptr},
      {"sync_receive_start", {{"port", 0}, {"execute", true}}, nullptr, none, "\"port\" is out of range (got: 0)", nullptr},
      {"sync_receive_start", {{"port", 65535.0}}, nullptr, none, nullptr, "65535"},
      {"sync_receive_start", {{"port", 9090.0}, {"execute", true}}, "syncReceiveStart", 9090, nullptr, nullptr},
      {"webconfig_start", {{"port", 0}}, nullptr, none, "\"port\" is out of range (got: 0)", nullptr},
      {"webconfig_start", {{"port", 0}, {"execute", true}}, nullptr, none, "\"port\" is out of range (got: 0)", nullptr},
      {"webconfig_start", {{"port", -1}}, nullptr, none, "\"port\" is out of range (got: -1)", nullptr},
      {"webconfig_start", {{"port", 1.0}}, nullptr, none, nullptr, "1"},
      {"webconfig_start", {{"port", 18080.0}, {"execute", true}}, "webConfigStart", 18080, nullptr, nullptr},
      // A device id written as 3.0 names device 3.
      {"dante_get_routes", {{"device_id", 3.0}}, "getDanteRoutes", "3", nullptr, nullptr},
      {"dante_get_routes", {{"device_id", 3}}, "getDanteRoutes", "3", nullptr, nullptr},
      {"dante_get_routes", {{"device_id", "3"}}, "getDanteRoutes", "3", nullptr, nullptr},
      // The default device of single-device mode is a device id or nothing.
      {"app_set_single_device_mode", {{"enabled", true}, {"device_id", 5.5}}, nullptr, none,
       "\"device_id\" must be a string or integer (got: number)", nullptr},
      {"app_set_single_device_mode", {{"enabled", true}, {"device_id", true}, {"execute", true}}, nullptr, none,
       "\"device_id\" must be a string or integer (got: boolean)", nullptr},
      {"app_set_single_device_mode", {{"enabled", true}, {"device_id", 1e308}, {"execute", true}}, nullptr, none,
       "\"device_id\" is out of range (got: 1e+308)", nullptr},
      {"app_set_single_device_mode", {{"enabled", true}, {"device_id", 5.0}, {"execute", true}}, "setSingleDeviceMode",
       "5", nullptr, nullptr},
      {"app_set_single_device_mode", {{"enabled", true}, {"device_id", "12"}, {"execute", true}}, "setSingleDeviceMode",
       "12", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.dump());
    context.seen = Json::object();
    const Json r = call(c.tool, c.args);
    if (c.refusal) {
      EXPECT_EQ(r.value("isError", false), true) << r.dump();
      EXPECT_EQ(r["content"][0]["text"], std::string(c.tool) + ": " + c.refusal);
      EXPECT_TRUE(context.seen.empty()) << context.seen.dump();
      continue;
    }
    EXPECT_FALSE(r.value("isError", false)) << r.dump();
    if (c.member) {
      EXPECT_TRUE(context.seen.contains(c.member)) << context.seen.dump();
      EXPECT_EQ(context.seen.value(c.member, Json("(not handed)")), c.handed);
    }
    if (c.dryPort) {
      EXPECT_EQ(r["structuredContent"]["port"], std::stoi(c.dryPort));
    }
  }
}

}  // namespace
}  // namespace mcp_integer_arguments_test
}  // namespace brelo::test
