// KX-734 writes against loopback VLAN switches: routes through the keyed
// queue to the output's own switch, a route and an unroute of one output in
// the order given, the port mode, name and VLAN forms with their encoding,
// the port-name read, the configuration save and the reboot.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx734/kx734_switches.h"

namespace brelo::kx734 {
namespace writes_test {

namespace {

using test::HttpFakeResponse;
using test::run;
using test::waitUntil;
using testing::Switches;
using testing::readDevice;

QStringList formsOf(const test::CgiSwitchFake& fake, const char* command) {
  QStringList out;
  for (const auto& w : fake.writesOf(QString::fromLatin1(command))) out << w.form;
  return out;
}

bool drained(Device& device) {
  return waitUntil([&] { return !device.commandQueue()->isProcessing() && device.commandQueue()->waitingCount() == 0; });
}

TEST(Kx734Writes, RoutesGoToTheOutputsSwitchAndRouteAndUnrouteKeepTheirOrder) {
  Switches sw(QStringLiteral("127.0.160.51"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  // A slow first write keeps the queue busy while the rest is given.
  sw[0].delays[QStringLiteral("vlan_membershipEdit")] = std::chrono::milliseconds(200);
  EXPECT_TRUE(device->sendRouting({{30, 2}}));        // output 31 of switch 1 <- input 3 (VLAN 12): runs at once
  EXPECT_TRUE(device->sendRouting({{31, 50}}));       // <- switch 2's input 3 (VLAN 112): waits
  EXPECT_TRUE(device->sendRouting({{78, 4}}));        // switch 2's output 31 <- switch 1's input 5
  EXPECT_TRUE(device->unrouteOutput(31));             // its own key: queued after the waiting route
  EXPECT_TRUE(device->sendRouting({{32, 1}, {33, 1}}));
  EXPECT_FALSE(device->ports()["31"].contains("input"));
  EXPECT_EQ(device->ports()["78"]["input"], 4);
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(formsOf(sw[0], "vlan_membershipEdit"),
            (QStringList{"_ds=1&port=30&A=12UP&_de=1", "_ds=1&port=31&A=112UP&_de=1", "_ds=1&port=31&A=1UP&_de=1",
                         "_ds=1&port=32&A=11UP&_de=1", "_ds=1&port=33&A=11UP&_de=1"}));
  EXPECT_EQ(formsOf(sw[1], "vlan_membershipEdit"), QStringList{"_ds=1&port=30&A=14UP&_de=1"});
  EXPECT_EQ(sw[1].vlanOf(30), 14);
  // The next read shows what the switches now hold.
  run(device->getAllSettings(*device));
  EXPECT_EQ(device->ports()["30"]["input"], 2);
  EXPECT_FALSE(device->ports()["31"].contains("input"));
  EXPECT_EQ(device->ports()["78"]["input"], 4);
}

TEST(Kx734Writes, ARouteTakesTheInputsCachedVlanAndAPortWithoutASwitchQueuesNothing) {
  Switches sw(QStringLiteral("127.0.160.56"), 1);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  // Input 2 lost its VLAN in the model; its switch's cached membership still says 12.
  device->ports()["2"].erase("vlanId");
  device->settings()["1"][paths::kVlanMembership]["data"]["ports"][2]["adminVlans"] = "12UP";
  sw[0].delays[QStringLiteral("vlan_membershipEdit")] = std::chrono::milliseconds(100);
  ASSERT_TRUE(device->sendRouting({{29, 0}}));  // runs at once and holds the queue
  ASSERT_TRUE(device->sendRouting({{30, 2}}));
  EXPECT_EQ(device->ports()["2"]["vlanId"], 12);
  EXPECT_EQ(device->ports()["30"]["input"], 2);
  EXPECT_EQ(device->commandQueue()->waitingCount(), 1);
  // An output whose record has no switch id changes the model only.
  device->ports()["31"].erase("switchId");
  ASSERT_TRUE(device->sendRouting({{31, 2}}));
  EXPECT_EQ(device->ports()["31"]["input"], 2);
  EXPECT_EQ(device->commandQueue()->waitingCount(), 1);
  ASSERT_TRUE(drained(*device));
  EXPECT_EQ(formsOf(sw[0], "vlan_membershipEdit"),
            (QStringList{"_ds=1&port=29&A=10UP&_de=1", "_ds=1&port=30&A=12UP&_de=1"}));
  EXPECT_EQ(Device::routingKey(1, 30), "updatePortVlanMembership_1_30");
  EXPECT_EQ(Device::unrouteKey(30), "updatePortVlanMembership_30_remove");
}

TEST(Kx734Writes, PortModeNameAndVlanFormsNameTheirPortsOnTheirSwitch) {
  Switches sw(QStringLiteral("127.0.160.61"), 2, 28);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw, 28);
  // Global port 33 is port 6 of switch 2.
  const Json after = run(device->setPortMode(QStringLiteral("RX"), 33, QStringLiteral("Output")));
  EXPECT_EQ(after["33"]["portType"], "Output");
  EXPECT_EQ(device->outputVlans[33], 35);
  ASSERT_EQ(sw[1].writes.size(), 2U);
  EXPECT_EQ(sw[1].writes[0].form, "_ds=1&port=5&A=35UP&_de=1");
  EXPECT_EQ(sw[1].writes[1].form, "_ds=1&portList=GE6&mode=1&pvid=35&accFrameType=0&ingressFilter=on&_de=1");
  EXPECT_FALSE(sw[1].writes[1].dummy.isEmpty());
  EXPECT_TRUE(sw[0].writes.empty());
  run(device->setPortMode(QString(), 30, QStringLiteral("Mgmt")));
  EXPECT_EQ(sw[1].writes[2].form, "_ds=1&port=2&A=1UP&_de=1");
  EXPECT_EQ(sw[1].writes[3].form, "_ds=1&portList=GE3&mode=2&pvid=1&accFrameType=0&ingressFilter=on&_de=1");
  // A rename keeps the port's cached settings; the name and the words are encoded.
  Json& cached = device->settings()["2"]["/cgi/get.cgi?cmd=port_port"]["data"]["ports"][0];
  cached["adminStatus"] = false;
  cached["adminSpeed"] = "lang('port','lblAuto')";
  cached["adminFlowCtrl"] = "on&off";
  EXPECT_TRUE(run(device->updatePortName(28, QStringLiteral("Lobby TX&1"), std::nullopt)));
  EXPECT_EQ(sw[1].writes.back().form,
            "_ds=1&portList=GE1&descp=Lobby%20TX%261&adminStatus=off&adminSpeed=auto&adminDuplex=auto&adminFlowCtrl=on%26off&_de=1");
  EXPECT_EQ(sw[1].vlanPorts[0].descp, "Lobby TX&1");
  EXPECT_TRUE(run(device->createVlan({20, 10, 20}, sw[0].address(0))));
  EXPECT_EQ(sw[0].writes.back().form, "_ds=1&vlanList=1%2C10%2C20&_de=1");
  EXPECT_EQ(sw[0].vlans, (std::vector<int>{1, 10, 20}));
  sw[0].overrides[QStringLiteral("vlan_create")] = HttpFakeResponse::text(404, "{}");
  EXPECT_FALSE(run(device->createVlan({30}, sw[0].address(0))));
}

TEST(Kx734Writes, PortNamesLandOnTheirOwnSwitchEvenWhenAnEarlierOneFails) {
  Switches sw(QStringLiteral("127.0.160.71"), 2);
  ASSERT_TRUE(sw.listen());
  auto device = readDevice(sw);
  sw[0].vlanPorts[0].descp = QStringLiteral("Gone");
  sw[1].vlanPorts[0].descp = QStringLiteral("Stage");
  sw[0].overrides[QStringLiteral("port_port")] = HttpFakeResponse::text(404, "{}");
  EXPECT_FALSE(run(device->fetchPortNames()));
  EXPECT_EQ(device->ports()["0"]["descp"], "");
  EXPECT_EQ(device->ports()["48"]["descp"], "Stage");
  // A reply short of its last brace is mended.
  sw[0].overrides[QStringLiteral("port_port")] =
      HttpFakeResponse::text(200, "{\"data\":{\"ports\":[{\"descp\":\"Fixed\"}]}", "application/json");
  EXPECT_TRUE(run(device->fetchPortNames()));
  EXPECT_EQ(device->ports()["0"]["descp"], "Fixed");
}

TEST(Kx734Writes, SaveAndReboot) {
  Switches sw(QStringLiteral("127.0.160.81"), 2);
  ASSERT_TRUE(sw.listen());
  // Before the first read nothing is saved or rebooted.
  Device fresh;
  fresh.item.ipaddr = sw[0].address(0);
  fresh.item.portnamelist = jsonEncode(Json{{"options", {{"switches", Json::array({Json{{"switchId", 1}, {"ipaddr", sw[0].address(0)}}})}}}});
  fresh.init();
  EXPECT_TRUE(run(fresh.saveConfiguration()));
  EXPECT_FALSE(fresh.reboot());
  EXPECT_TRUE(sw[0].writes.empty());

  auto device = readDevice(sw);
  EXPECT_TRUE(run(device->saveConfiguration()));
  EXPECT_EQ(sw[0].saves, 1);
  EXPECT_EQ(sw[1].saves, 1);
  EXPECT_EQ(sw[0].writesOf("home_save")[0].body, "{}");
  sw[0].overrides[QStringLiteral("home_save")] = HttpFakeResponse::text(500, "{}");
  EXPECT_FALSE(run(device->saveConfiguration()));
  EXPECT_EQ(sw[1].saves, 2);  // the next switch is still saved

  // One demo switch and one real one: the real one is rebooted.
  device->settings()["options"]["switches"][0]["ipaddr"] = "999.999.999.999";
  DebugLog::clearRecent();
  EXPECT_TRUE(device->reboot());
  EXPECT_TRUE(waitUntil([&] { return sw[1].reboots == 1; }));
  EXPECT_EQ(sw[0].reboots, 0);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Skipping reboot for switch 1 (demo mode or invalid IP)")));
  // No switch with an address: nothing started, so no reboot.
  device->settings()["options"]["switches"][1]["ipaddr"] = "";
  EXPECT_FALSE(device->reboot());

  Device demo;
  demo.item.ipaddr = QStringLiteral("999.999.999.999");
  demo.init();
  EXPECT_TRUE(demo.reboot());
}

}  // namespace
}  // namespace writes_test
}  // namespace brelo::kx734
