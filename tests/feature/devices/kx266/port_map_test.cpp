// The fabric's port map: roles by mode and PVID across switches, the write
// back into the raw lists, and routing by PVID.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx266/device.h"

using namespace brelo;
using namespace brelo::kx266;

namespace port_map_test {

namespace kx266_port_map_test {

Json rawPort(Json number, Json mode, Json pvid, const char* alias = "") {
  return Json{{"portNumber", number}, {"portAlias", alias}, {"mode", mode}, {"pvid", pvid}};
}

// Two switches: "1" with inputs on 2 and 3 (listed out of order), an output,
// a PVID-1 access port and an odd mode; "2" with inputs on 102 and 5 and a
// trunk; outputs showing 5 on both.
void twoSwitches(Device& d) {
  d.settings() = Json{{"options", {{"switches", Json::array({Json{{"switchId", 1}, {"ipaddr", "10.1.0.1"}}, Json{{"switchId", "2"}, {"ipaddr", "10.1.0.2"}}})}}}};
  d.settings()["1"][kPortsPath]["ports"] = Json::array({rawPort(2, "access", 3), rawPort(1, "access", 2, "Cam"), rawPort(3, " Hybrid ", "5"),
                                                       rawPort(4, "access", 1), rawPort(5, "", 7), rawPort(6, "access", 5, "Local5")});
  d.settings()["2"][kPortsPath]["ports"] = Json::array({rawPort(1, "access", 102), rawPort(2, "access", 5, "Far5"), rawPort(3, "trunk", 1),
                                                       rawPort(4, "hybrid", 5)});
  d.parsePorts(d.settings());
}

}  // namespace kx266_port_map_test
using namespace kx266_port_map_test;

TEST(Kx266PortMap, RolesFollowModeAndPvidAcrossSwitchesInPortOrder) {
  Device d;
  twoSwitches(d);
  const Json& inputs = d.ports()["inputs"];
  ASSERT_EQ(inputs.size(), 5U);
  EXPECT_EQ(inputs["1"]["portAlias"], "Cam");
  EXPECT_EQ(inputs["2"]["pvid"], 3);
  EXPECT_EQ(inputs["4"]["switchId"], 2);
  EXPECT_EQ(inputs["4"]["inputIndex"], 4);
  const Json& output = d.ports()["outputs"]["1"];
  EXPECT_EQ(output["mode"], "hybrid");
  EXPECT_EQ(output["pvid"], 5);
  EXPECT_EQ(output["input"], 5);
  EXPECT_EQ(d.ports()["switch"].size(), 2U);  // PVID 1 and the empty mode
  EXPECT_EQ(d.ports()["trunk"]["1"]["trunkIndex"], 1);

  // A hidden port stays hidden after the next rebuild.
  d.ports()["inputs"]["2"]["show"] = false;
  d.parsePorts(d.settings());
  EXPECT_EQ(d.ports()["inputs"]["2"]["show"], false);
  EXPECT_EQ(d.ports()["inputs"]["1"]["show"], true);
}

TEST(Kx266PortMap, RoutingPrefersTheOutputsOwnSwitchAndLabelsFollowTheVlan) {
  Device d;
  twoSwitches(d);
  Json& local = d.ports()["outputs"]["1"];  // switch 1, VLAN 5
  Json& remote = d.ports()["outputs"]["2"];  // switch 2, VLAN 5
  EXPECT_EQ(d.routedInputIndex(local), 3);   // Local5 on switch 1
  EXPECT_EQ(d.routedInputIndex(remote), 5);  // Far5 on switch 2
  EXPECT_EQ(d.parseConnectedPorts(*d.findPort("inputs", "inputIndex", 3), d), (QStringList{"Output1", "Output2"}));
  EXPECT_EQ(d.parseConnectedPorts(local, d), QStringList{"Local5"});

  d.applyOutputRoute(local, 102);
  EXPECT_EQ(d.routedInputIndex(local), 4);
  EXPECT_EQ(d.settings()["1"][kPortsPath]["ports"][2]["pvid"], 102);
  d.disconnectOutput(local);
  EXPECT_FALSE(d.routedInputIndex(local));
  EXPECT_FALSE(d.writeRawPortFields(1, 99, Json{{"pvid", 3}}));
  EXPECT_EQ(d.switchIpForPort(remote), "10.1.0.2");
  EXPECT_EQ(d.switchIpForId(3), "");
}

TEST(Kx266PortMap, WritingBackKeepsRawRecordsAndAddsMissingPortsWithDefaults) {
  Device d;
  twoSwitches(d);
  d.ports()["inputs"]["1"]["portAlias"] = "Camera";
  d.ports()["inputs"]["1"]["taggedVlanIds"] = Json::array({"7", 8, "x"});
  Json extra = Json{{"portNumber", 9}, {"switchId", 2}, {"mode", "hybrid"}};
  d.ports()["outputs"]["9"] = extra;
  d.parseSettings(d.ports());
  const Json& first = d.settings()["1"][kPortsPath]["ports"][0];
  EXPECT_EQ(first["portAlias"], "Camera");
  EXPECT_EQ(first["taggedVlanIds"], Json::array({7, 8, 0}));
  const Json& added = d.settings()["2"][kPortsPath]["ports"].back();
  EXPECT_EQ(added, (Json{{"portNumber", 9}, {"portAlias", "Port 9"}, {"mode", "hybrid"}, {"pvid", 1}, {"jumboFrameSize", 9000}, {"taggedVlanIds", Json::array()}}));
  EXPECT_EQ(d.settings()["2"][kPortsPath]["ports"].size(), 5U);
}

}  // namespace port_map_test
