// KX-734 login, status read and logout against loopback VLAN switches: the
// form's encoding, a re-login on "notAuth", which replies replace the cache,
// and the logout results.
#include <functional>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx734/kx734_switches.h"
#include "feature/devices/kx734/parser.h"

namespace brelo::kx734 {
namespace status_read_test {

namespace {

using test::HttpFakeResponse;
using test::run;
using testing::Switches;
using testing::readDevice;

TEST(Kx734StatusRead, TwoSwitchesLogInReadAndNumberTheirPorts) {
  Switches sw(QStringLiteral("127.0.160.1"), 2);
  ASSERT_TRUE(sw.listen());
  sw[1].vlanPorts[30].membership = QStringLiteral("12UP");  // switch 2's output 31 shows switch 1's input 3
  sw[0].vlanPorts[2].descp = QStringLiteral("Cam3");
  DebugLog::clearRecent();
  auto device = readDevice(sw);
  EXPECT_EQ(sw[0].logins, 1);
  EXPECT_EQ(sw[1].logins, 1);
  ASSERT_EQ(device->ports().size(), 96U);
  EXPECT_TRUE(device->settingsLoaded);
  EXPECT_EQ(device->ports()["48"]["vlanId"], 110);
  EXPECT_EQ(device->ports()["78"]["input"], 2);
  EXPECT_EQ(device->item.portnamelist, jsonEncode(device->settings()));
  EXPECT_EQ(device->getPortName(device->ports()["2"]), "P3");  // names come with the port-name read
  EXPECT_TRUE(run(device->fetchPortNames()));
  EXPECT_EQ(device->getPortName(device->ports()["2"]), "Cam3");
  EXPECT_EQ(device->inputList.size(), 46U);
  EXPECT_FALSE(DebugLog::contains(QString::fromLatin1(sw[0].password)));
}

TEST(Kx734StatusRead, TheLoginFormEncodesTheUserAndAPlainPasswordIsNotLogged) {
  Switches sw(QStringLiteral("127.0.160.11"), 1);
  ASSERT_TRUE(sw.listen());
  sw[0].user = QStringLiteral("ad min&1");
  sw[0].password = "p&ss w%rd";
  sw[0].modulusData = "{\"modulus\":\"\"}";
  DebugLog::clearRecent();
  auto device = readDevice(sw);
  EXPECT_EQ(sw[0].lastForm["username"], "ad%20min%261");
  EXPECT_EQ(sw[0].lastForm["password"], "p%26ss%20w%25rd");
  EXPECT_TRUE(sw[0].loggedIn);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("the password is sent unencrypted")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("p&ss")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("p%26ss")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("_ds=1&username")));
  EXPECT_EQ(device->ports().size(), 48U);
}

TEST(Kx734StatusRead, NotAuthMidReadStoresNothingLogsInOnceAndTheNextTickStores) {
  Switches sw(QStringLiteral("127.0.160.21"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  const Json before = device->settings()["2"];
  sw[1].loggedIn = false;  // the session of switch 2 ran out
  sw[1].vlanPorts[0].descp = QStringLiteral("New");
  sw[0].vlanPorts[0].descp = QStringLiteral("One");
  DebugLog::clearRecent();
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->settings()["2"], before);
  EXPECT_EQ(sw[1].logins, 2);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("notAuth detected for switch 2 in /cgi/get.cgi?cmd=sys_acct, triggering login")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Login result for switch 2: ConnResult.success")));
  EXPECT_EQ(device->settings()["1"][paths::kPortPort]["data"]["ports"].size(), 48U);
  run(device->getAllSettings(*device));
  EXPECT_EQ(sw[1].logins, 2);
  EXPECT_EQ(device->settings()["2"][paths::kPanelInfo]["data"]["ports"].size(), 48U);
}

TEST(Kx734StatusRead, OnlyA200ReplyWithDataReplacesTheCachedOne) {
  Switches sw(QStringLiteral("127.0.160.31"), 1);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  const Json cached = device->settings()["1"];
  struct Case {
    const char* command;
    const char* path;
    HttpFakeResponse answer;
  };
  const std::vector<Case> cases{
      {"panel_info", paths::kPanelInfo, HttpFakeResponse::text(404, "{\"data\":{\"ports\":[]}}", "application/json")},
      {"vlan_membership", paths::kVlanMembership, HttpFakeResponse::text(200, "garbage", "text/plain")},
      {"vlan_port", paths::kVlanPort, HttpFakeResponse::text(200, "<html><body>login</body></html>", "text/html")},
      {"sys_acct", paths::kSysAcct, HttpFakeResponse::text(200, "[1,2]", "application/json")},
      {"vlan_port", paths::kVlanPort, HttpFakeResponse::text(200, "{\"ports\":{\"mode\":0}}", "application/json")},
  };
  for (const Case& c : cases) {
    sw[0].overrides.clear();
    sw[0].overrides[QString::fromLatin1(c.command)] = c.answer;
    sw[0].vlanPorts[0].linkup = !sw[0].vlanPorts[0].linkup;  // a change the other replies bring
    run(device->getAllSettings(*device));
    EXPECT_EQ(device->settings()["1"][c.path], cached[c.path]) << c.command;
    EXPECT_EQ(device->ports().size(), 48U) << c.command;
  }
  // A reply of 500 is an error of the whole switch: everything stays.
  const Json last = device->settings()["1"];
  sw[0].overrides.clear();
  sw[0].overrides[QStringLiteral("vlan_port")] = HttpFakeResponse::text(500, "{}");
  sw[0].vlanPorts[0].linkup = !sw[0].vlanPorts[0].linkup;
  DebugLog::clearRecent();
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->settings()["1"], last);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Error fetching settings for switch 1: ")));
  // Port entries without "linkup" are read as linked.
  sw[0].overrides.clear();
  sw[0].overrides[QStringLiteral("panel_info")] =
      HttpFakeResponse::text(200, "{\"data\":{\"ports\":[{\"autoNego\":true},{\"linkup\":null}]}}", "application/json");
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->settings()["1"][paths::kPanelInfo]["data"]["ports"][1]["linkup"], true);
}

// Switches that answer as before: every path holds the switch's answer again
// after the poll, also where it was edited here since the last one (a number
// of the same value as another type included), and the record follows.
TEST(Kx734StatusRead, RepliesAsBeforeReplaceLocalEditsOfTheirPaths) {
  Switches sw(QStringLiteral("127.0.160.41"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  run(device->getAllSettings(*device));
  const Json answered = device->settings();
  const Json ports = device->ports();
  Json& doc = device->settings();
  doc["1"][paths::kVlanPort]["data"]["ports"][0]["mode"] = 1;
  doc["1"][paths::kVlanMembership]["data"]["ports"][5]["mode"] = 2.0;
  doc["1"][paths::kSysAcct] = Json::object();
  doc["2"][paths::kPanelInfo]["data"].erase("ports");
  doc["2"].erase(paths::kVlanMembership);
  device->ports()["3"]["descp"] = "Edited here";
  device->item.portnamelist = QStringLiteral("{}");
  run(device->getAllSettings(*device));
  for (const char* id : {"1", "2"})
    for (const char* path : kStatusPaths)
      EXPECT_EQ(jsonEncode(device->settings()[id][path]), jsonEncode(answered[id][path])) << id << path;
  EXPECT_EQ(device->ports(), ports);
  EXPECT_EQ(device->item.portnamelist, jsonEncode(device->settings()));
  // A reply that changed is read as it is now.
  ASSERT_NE(device->ports()["78"]["input"], 2);
  sw[1].vlanPorts[30].membership = QStringLiteral("12UP");
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->ports()["78"]["input"], 2);
  EXPECT_EQ(device->item.portnamelist, jsonEncode(device->settings()));
}

// A poll whose replies are all as before, after a local edit of one kind:
// the ports, lists, VLAN map and record texts come out as a whole poll makes
// them. The checks read through a const driver, as a write would count.
TEST(Kx734StatusRead, ASteadyPollAfterOneEditStillRebuildsWhatTheEditTouched) {
  Switches sw(QStringLiteral("127.0.160.51"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  run(device->getAllSettings(*device));
  const Json steadyPorts = device->ports();
  const Json steadyInputs = device->inputList;
  const std::map<int, int> steadyVlans = device->outputVlans;
  ASSERT_FALSE(steadyVlans.empty());
  const int someOutput = steadyVlans.begin()->first;
  struct Case {
    const char* what;
    std::function<void(Device&)> edit;
    std::function<void(const Device&)> check;
  };
  const auto asSteady = [&](const Device& d) {
    EXPECT_EQ(d.ports(), steadyPorts);
    EXPECT_EQ(d.inputList, steadyInputs);
    EXPECT_EQ(d.outputVlans, steadyVlans);
  };
  const Case cases[] = {
      {"nothing", [](Device&) {}, asSteady},
      {"a port's name", [](Device& d) { d.ports()["3"]["descp"] = "Edited here"; }, asSteady},
      {"a dropped port", [](Device& d) { d.ports().erase("5"); }, asSteady},
      {"an output's VLAN", [&](Device& d) { d.outputVlans.erase(someOutput); }, asSteady},
      {"a port hidden",
       [](Device& d) { d.ports()["3"]["show"] = false; },
       [](const Device& d) {
         EXPECT_EQ(d.ports()["3"]["show"], false);
         bool listed = false;
         for (const Json& entry : d.inputList)
           if (entry.value("portIndex", -1) == 3) listed = entry.value("show", true) == false;
         EXPECT_TRUE(listed) << "the input list is made again";
       }},
      {"the settings text replaced", [](Device& d) { d.item.portnamelist = QStringLiteral("{}"); },
       [](const Device& d) { EXPECT_EQ(d.item.portnamelist, jsonEncode(d.settings())); }},
      {"a preset named",
       [](Device& d) { d.modes()["1"] = Json{{"name", "Stage"}}; },
       [](const Device& d) { EXPECT_EQ(d.item.modenamelist, jsonEncode(d.modes())); }},
      {"the presets text replaced", [](Device& d) { d.item.modenamelist = QStringLiteral("[]"); },
       [](const Device& d) { EXPECT_EQ(d.item.modenamelist, jsonEncode(d.modes())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit(*device);
    run(device->getAllSettings(*device));
    c.check(*device);
    run(device->getAllSettings(*device));
    EXPECT_EQ(device->item.portnamelist, jsonEncode(std::as_const(*device).settings()));
  }
}

TEST(Kx734StatusRead, DemoAndBadAddressesSendNothingAndLogoutReportsTheLastFailure) {
  Device demo;
  demo.item.ipaddr = QStringLiteral("999.999.999.999");
  demo.init();
  demo.pauseTimer = true;
  run(demo.getAllSettings(demo));
  EXPECT_TRUE(demo.settingsLoaded);
  EXPECT_FALSE(demo.pauseTimer);
  EXPECT_EQ(run(demo.logout()), 1);

  Switches sw(QStringLiteral("127.0.160.41"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  // Nothing listens on the third address of the block: that switch cannot be reached.
  Json& list = device->settings()["options"]["switches"];
  const Json reachable = list[1]["ipaddr"];
  sw[0].logoutStatus = 404;
  list[1]["ipaddr"] = "127.0.160.49";
  EXPECT_EQ(run(device->logout()), -1);
  list[1]["ipaddr"] = reachable;
  list[0]["ipaddr"] = "127.0.160.49";
  sw[1].logoutStatus = 404;
  EXPECT_EQ(run(device->logout()), 0);
}

}  // namespace
}  // namespace status_read_test
}  // namespace brelo::kx734
