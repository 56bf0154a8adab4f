// The Dante tools through the composed server, with controllers in the
// device store and, for the live apply, a loopback ARC device entered as a
// manual device of the controller.
#include <gtest/gtest.h>

#include <memory>

#include "common/json.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/arc_device_fake.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "support/test_support.h"

namespace brelo::test {
namespace mcp_dante_tools_test {

namespace {

constexpr const char* kArcAddress = "127.0.121.1";

class McpDanteTools : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override { DeviceData::resetForTests(); }

  int addRecord(const char* kxId, const char* tag, const QString& data = QString()) {
    DeviceItem d;
    d.tag = QString::fromLatin1(tag);
    d.displayName = QStringLiteral("Dante Controller");
    d.kxId = QString::fromLatin1(kxId);
    d.data = data;
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d.id;
  }
  Json storedData(int id) {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) return d.data.isEmpty() ? Json::object() : jsonDecode(d.data);
    return Json();
  }

  // Through the invoke meta tools, as a client reaches extended tools.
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
  Json ok(const char* tool, const Json& args) {
    const Json r = call(tool, args);
    EXPECT_FALSE(r.value("isError", false)) << tool << " " << r.dump();
    return r.value("structuredContent", Json::object()).value("result", Json());
  }
  // {"code", "error"} of a refusal.
  Json refused(const char* tool, const Json& args) {
    const Json r = call(tool, args);
    EXPECT_TRUE(r.value("isError", false)) << tool << " " << r.dump();
    return r.value("structuredContent", Json::object()).value("result", Json());
  }

  TempAppDirs dirs;
  AppMcpAppContext context{McpAppEnvironment::standard()};
  kx7::LayoutKitCatalogRepository kits;
  AppKx7McpBridge bridge{kits};
  std::unique_ptr<McpServer> server{buildMcpBreloServer(context, bridge)};
};

const Json kRoutes = Json::parse(R"J([
  {"rxDevice":"Amp","rxChannelId":2,"txDevice":"Mic","txChannel":"01"},
  {"rxDevice":"Amp","rxChannelId":0,"txDevice":"Mic","txChannel":"01"},
  {"rxDevice":"Gone","rxChannelId":1,"txDevice":"Mic","txChannel":"02"}])J");

TEST_F(McpDanteTools, RegisteredInTheirDomainAndListed) {
  for (const char* name : {"dante_list_controllers", "dante_get_routes", "dante_apply_preset", "dante_set_routes",
                           "dante_save_preset"}) {
    const McpTool* t = server->findTool(QString::fromLatin1(name));
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->domain, QStringLiteral("dante"));
    EXPECT_TRUE(McpServer::deviceLockedTools().contains(t->name));
  }
  EXPECT_EQ(ok("dante_list_controllers", Json::object()), Json::parse(R"({"controllers":[]})"));
  const int id = addRecord("-15", "", QStringLiteral(R"({"routePresets":[{"name":"b","routes":[]},{"name":"A","routes":[]}]})"));
  addRecord("-2", "Panel");
  const Json list = ok("dante_list_controllers", Json::object());
  ASSERT_EQ(list["controllers"].size(), 1u);
  EXPECT_EQ(list["controllers"][0].dump(),
            Json({{"device_id", std::to_string(id)}, {"name", "Dante Controller"}, {"presets", Json::array({"A", "b"})}, {"route_count", 0}}).dump());
}

TEST_F(McpDanteTools, RefusalsCarryTheirCodes) {
  const int panel = addRecord("-2", "Panel");
  const int dante = addRecord("-15", "Rack");
  EXPECT_EQ(refused("dante_get_routes", {{"device_id", "x"}})["code"], "bad_args");
  EXPECT_EQ(refused("dante_get_routes", {{"device_id", std::to_string(panel)}})["error"],
            "Device " + std::to_string(panel) + " is not a Dante controller (kxId -15)");
  EXPECT_EQ(refused("dante_get_routes", {{"device_id", "999"}})["error"], "Unknown device_id: 999");
  const std::string id = std::to_string(dante);
  EXPECT_EQ(refused("dante_set_routes", {{"device_id", id}})["error"], "Provide routes[] or sheet_json");
  // Routes that are no list count as none; a preset name is read by its text form.
  EXPECT_EQ(refused("dante_set_routes", {{"device_id", id}, {"routes", "all"}})["error"], "Provide routes[] or sheet_json");
  EXPECT_EQ(refused("dante_apply_preset", {{"device_id", id}, {"preset_name", 7}})["error"], "Unknown preset: 7");
  EXPECT_EQ(refused("dante_save_preset", {{"device_id", id}, {"preset_name", "  "}})["error"], "preset_name required");
  EXPECT_EQ(refused("dante_apply_preset", {{"device_id", id}, {"preset_name", "main"}})["code"], "not_found");
  // A sheet the reader refuses is the caller's mistake, with the reader's text.
  const Json bad = refused("dante_set_routes", {{"device_id", id}, {"sheet_json", R"({"formatVersion":2})"}});
  EXPECT_EQ(bad["code"], "bad_args");
  EXPECT_EQ(bad["error"], "Unsupported formatVersion 2 (max 1)");
  EXPECT_EQ(refused("dante_set_routes", {{"device_id", id}, {"routes", Json::parse(R"([{"rxDevice":1}])")}})["code"],
            "bad_args");
}

TEST_F(McpDanteTools, SetRoutesDryRunSavePresetAndGetRoutes) {
  const int dante = addRecord("-15", "Rack", QStringLiteral(R"({"own":1})"));
  const std::string id = std::to_string(dante);
  const Json r = ok("dante_set_routes", {{"device_id", id}, {"routes", kRoutes}, {"sheet_json", "  "}});
  EXPECT_EQ(r.dump(), R"({"domain":"dante","dry_run":true,"loaded":true,"applied":false,"route_count":2})");
  EXPECT_EQ(storedData(dante)["optimisticSubs"].size(), 2u);
  EXPECT_EQ(storedData(dante)["own"], 1);

  const Json saved = ok("dante_save_preset", {{"device_id", id}, {"preset_name", " Main "}, {"notes", ""}});
  EXPECT_EQ(saved["executed"], true);
  EXPECT_EQ(saved["preset"]["name"], "Main");
  EXPECT_FALSE(saved["preset"].contains("notes"));
  EXPECT_EQ(saved["preset"]["routes"][0]["rxDevice"], "Amp");  // sorted by route key
  ok("dante_save_preset", {{"device_id", id}, {"preset_name", "Main"}, {"notes", "second"}});

  const Json routes = ok("dante_get_routes", {{"device_id", id}});
  EXPECT_EQ(routes["device_id"], id);
  EXPECT_EQ(routes["sheet"]["name"], "Rack");
  EXPECT_EQ(routes["sheet"]["routes"].size(), 2u);
  ASSERT_EQ(routes["presets"].size(), 1u);  // the same name replaced
  EXPECT_EQ(routes["presets"][0]["notes"], "second");
  EXPECT_FALSE(routes["last_known"].contains("name"));

  const Json csv = ok("dante_set_routes",
                      {{"device_id", id}, {"routes", kRoutes}, {"sheet_json", "Amp,1,Mic,01\nAmp,70000,Mic,01\n"}});
  EXPECT_EQ(csv["route_count"], 1);  // the sheet wins over the list
  const Json loaded = ok("dante_apply_preset", {{"device_id", id}, {"preset_name", "Main"}});
  EXPECT_EQ(loaded.dump(), R"({"domain":"dante","dry_run":true,"applied":false,"loaded":true,"preset":"Main","route_count":2})");
  EXPECT_EQ(storedData(dante)["optimisticSubs"].size(), 2u);
}

// A list whose every entry is dropped would replace the routes (and, with
// execute, the network's) by nothing; only an empty list clears them.
TEST_F(McpDanteTools, SetRoutesRefusesAListWithNoValidRoute) {
  const int dante = addRecord("-15", "Rack");
  const std::string id = std::to_string(dante);
  ok("dante_set_routes", {{"device_id", id}, {"routes", kRoutes}});
  ASSERT_EQ(storedData(dante)["optimisticSubs"].size(), 2u);
  const std::string prefix =
      "routes[] holds no valid route (each needs rxDevice, rxChannelId from 1 to 65535, txDevice and txChannel); "
      "nothing was changed. Dropped: ";
  struct Case {
    const char* routes;
    bool execute;
    const char* dropped;
  };
  const Case cases[] = {
      {R"([{"bogus":1}])", false, R"(#0 {"bogus":1})"},
      {R"([1,"x",null])", true, R"(#0 1, #1 "x", #2 null)"},
      {R"([{"rxDevice":"Amp","rxChannelId":0,"txDevice":"Mic","txChannel":"01"}])", true,
       R"(#0 {"rxDevice":"Amp","rxChannelId":0,"txDevice":"Mic","txChannel":"01"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routes);
    const Json r = refused("dante_set_routes", {{"device_id", id}, {"routes", Json::parse(c.routes)}, {"execute", c.execute}});
    EXPECT_EQ(r["code"], "bad_args");
    EXPECT_EQ(r["error"], prefix + c.dropped);
    EXPECT_EQ(storedData(dante)["optimisticSubs"].size(), 2u);
  }
  // Many dropped entries: the first ten are named, the rest counted.
  Json many = Json::array();
  for (int i = 0; i < 12; ++i) many.push_back(i);
  EXPECT_EQ(refused("dante_set_routes", {{"device_id", id}, {"routes", many}})["error"],
            prefix + "#0 0, #1 1, #2 2, #3 3, #4 4, #5 5, #6 6, #7 7, #8 8, #9 9 and 2 more");

  const Json cleared = ok("dante_set_routes", {{"device_id", id}, {"routes", Json::array()}});
  EXPECT_EQ(cleared["route_count"], 0);
  EXPECT_EQ(storedData(dante)["optimisticSubs"].size(), 0u);
}

// The same for a route sheet: a sheet without one valid route leaves the
// saved and the last-known routes as they were, dry run or live; only a sheet
// whose route list is empty on purpose clears them.
TEST_F(McpDanteTools, SetRoutesRefusesASheetWithNoValidRoute) {
  const QString data = QStringLiteral(
      R"({"optimisticSubs":[{"rxDevice":"Amp","rxChannelId":2,"txDevice":"Mic","txChannel":"01","confidence":"verified"}],)"
      R"("lastKnownSubs":[{"rxDevice":"Amp","rxChannelId":2,"txDevice":"Mic","txChannel":"01","confidence":"verified"}]})");
  const int dante = addRecord("-15", "Rack", data);
  const std::string id = std::to_string(dante);
  const Json before = storedData(dante);
  const std::string prefix =
      "sheet_json holds no valid route (each needs rxDevice, rxChannelId from 1 to 65535, txDevice and txChannel); "
      "nothing was changed. ";
  struct Case {
    const char* sheet;
    const char* tail;
  };
  const Case cases[] = {
      {"{}", "It lists no route."},
      {R"({"format":"brelo-dante-routes","formatVersion":1,"name":"Rack"})", "It lists no route."},
      {R"({"routes":[{"bogus":1}]})", R"(Dropped: #0 {"bogus":1})"},
      {"rxDevice,rxChannelId,rxChannelName,txDevice,txChannel\n", "It lists no route."},
      {"RX,0,TX,1", "Dropped: line 1 RX,0,TX,1"},
      {"rxDevice,rxChannelId,txDevice,txChannel\nAmp,0,Mic,01\n,3,Mic,02\n", "Dropped: line 2 Amp,0,Mic,01, line 3 ,3,Mic,02"},
  };
  for (const Case& c : cases) {
    for (const bool execute : {false, true}) {
      SCOPED_TRACE(std::string(c.sheet) + (execute ? " executed" : " dry run"));
      const Json r = refused("dante_set_routes", {{"device_id", id}, {"sheet_json", c.sheet}, {"execute", execute}});
      EXPECT_EQ(r["code"], "bad_args");
      EXPECT_EQ(r["error"], prefix + c.tail);
      EXPECT_EQ(storedData(dante), before);
    }
  }
  // The sheet text wins over a valid list, so its refusal stands.
  EXPECT_EQ(refused("dante_set_routes", {{"device_id", id}, {"routes", kRoutes}, {"sheet_json", "{}"}})["code"], "bad_args");
  EXPECT_EQ(storedData(dante), before);

  // What dante_get_routes answers for a controller without routes clears them.
  const Json cleared = ok("dante_set_routes", {{"device_id", id}, {"sheet_json", R"({"format":"brelo-dante-routes","routes":[]})"}});
  EXPECT_EQ(cleared["route_count"], 0);
  EXPECT_EQ(storedData(dante)["optimisticSubs"].size(), 0u);
}

TEST_F(McpDanteTools, LiveApplyReachesManualDevicesOnly) {
  ArcDeviceFake fake({QString::fromLatin1(kArcAddress)}, {QStringLiteral("Amp")}, 4);
  ASSERT_TRUE(fake.listenArc());
  const QString data = QStringLiteral(R"({"protocolVersion":"4.2.1.3","manualDevices":[{"name":"Amp","ip":"%1"}]})")
                           .arg(QString::fromLatin1(kArcAddress));
  const int dante = addRecord("-15", "Rack", data);
  const std::string id = std::to_string(dante);
  const Json r = ok("dante_set_routes", {{"device_id", id}, {"routes", kRoutes}, {"execute", true}});
  EXPECT_EQ(r.dump(), R"({"domain":"dante","executed":true,"loaded":true,"applied":true,"ok":1,"failed":1})");
  EXPECT_EQ(fake.unit(0).subscriptions.value(2), (ArcDeviceFake::Subscription{"01", "Mic"}));
  EXPECT_EQ(fake.unit(0).requests.first().bytes.mid(6, 2), QByteArray("\x30\x10", 2));  // the stored dialect
  const Json d = storedData(dante);
  QMap<std::string, std::string> confidence;
  for (const Json& s : d["optimisticSubs"])
    confidence[s["rxDevice"].get<std::string>()] = s["confidence"].get<std::string>();
  EXPECT_EQ(confidence["Amp"], "verified");
  EXPECT_EQ(confidence["Gone"], "unknown");
  ASSERT_EQ(d["lastKnownSubs"].size(), 1u);
  EXPECT_EQ(d["lastKnownSubs"][0]["rxDevice"], "Amp");
  EXPECT_EQ(d["manualDevices"].size(), 1u);
}

TEST_F(McpDanteTools, UnreadableStoreRefusesWritesAndReportsNothingSaved) {
  const int dante = addRecord("-15", "Rack", QStringLiteral("[1,2]"));
  const std::string id = std::to_string(dante);
  EXPECT_EQ(refused("dante_set_routes", {{"device_id", id}, {"routes", kRoutes}})["code"], "dante_store_corrupt");
  EXPECT_EQ(refused("dante_save_preset", {{"device_id", id}, {"preset_name", "Main"}})["code"], "dante_store_corrupt");
  EXPECT_EQ(ok("dante_get_routes", {{"device_id", id}})["sheet"]["routes"].size(), 0u);
  for (const DeviceItem& d : DeviceData::allDevices()) {
    if (d.id != dante) continue;
    EXPECT_EQ(d.data, QStringLiteral("[1,2]"));
  }
}

}  // namespace
}  // namespace mcp_dante_tools_test
}  // namespace brelo::test
