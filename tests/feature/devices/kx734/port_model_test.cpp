// KX-734 parsing and the port model without traffic: membership tokens, reply
// texts, the start-up placeholder data, ports from the cached replies and back,
// labels, and routing on a demo device.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/parser.h"

namespace brelo::kx734 {
namespace port_model_test {

namespace {

Json portsBlock(const Json& list) { return Json{{"data", {{"ports", list}}}}; }

// A device over hand-made switch data (nothing read, nothing sent).
std::unique_ptr<Device> deviceWith(const Json& settings, const QString& address = QStringLiteral("127.0.160.1")) {
  auto device = std::make_unique<Device>();
  device->item.ipaddr = address;
  device->item.portnamelist = jsonEncode(settings);
  device->init();
  return device;
}

Json memberships(std::initializer_list<const char*> tokens) {
  Json list = Json::array();
  for (const char* t : tokens) list.push_back(Json{{"mode", 2}, {"adminVlans", t}, {"operVlans", t}});
  return list;
}

Json modes(std::initializer_list<Json> values) {
  Json list = Json::array();
  for (const Json& v : values) list.push_back(Json{{"mode", v}, {"pvid", 1}});
  return list;
}

TEST(Kx734Parser, VlanTokensReplyTextsAndPortSettings) {
  struct Case {
    const char* text;
    int vlan;
    bool tagged, pvid;
  };
  for (const Case& c : {Case{"12T", 12, true, false}, Case{"5UP", 5, false, true}, Case{"T", 1, true, false},
                        Case{"", 1, false, false}, Case{"30UP", 30, false, true}}) {
    const VlanToken t = parseVlanString(QString::fromLatin1(c.text));
    EXPECT_EQ(t.vlanId, c.vlan) << c.text;
    EXPECT_EQ(t.tagged, c.tagged) << c.text;
    EXPECT_EQ(t.pvid, c.pvid) << c.text;
  }
  EXPECT_EQ(formatVlanString(30), "30UP");
  EXPECT_EQ(safeJsonDecode(QStringLiteral("{\"data\":{\"a\":1}")), Json::parse(R"({"data":{"a":1}})"));
  EXPECT_EQ(safeJsonDecode(QStringLiteral("<html>{\"data\":{}}")), Json::object());
  EXPECT_EQ(safeJsonDecode(QStringLiteral("not json")), Json::object());
  EXPECT_EQ(extractPortSetting(Json(), QStringLiteral("auto")), "auto");
  EXPECT_EQ(extractPortSetting(Json(false), QStringLiteral("auto")), "off");
  EXPECT_EQ(extractPortSetting(Json(3), QStringLiteral("auto")), "auto");
  EXPECT_EQ(extractPortSetting(Json("lang('port','lblAuto')"), QStringLiteral("x")), "auto");
  EXPECT_EQ(extractPortSetting(Json("lang('common','txtDisabled')"), QStringLiteral("x")), "disable");
  EXPECT_EQ(extractPortSetting(Json("lang('port','txtEnabled')"), QStringLiteral("x")), "enable");
  EXPECT_EQ(extractPortSetting(Json("100M"), QStringLiteral("x")), "100M");
  EXPECT_EQ(adminStatusWord(Json(false)), "off");
  EXPECT_EQ(adminStatusWord(Json("lang on")), "on");
}

TEST(Kx734Device, ANewRecordOpensWithOnePlaceholderSwitch) {
  Device device;
  device.item.ipaddr = QStringLiteral("127.0.160.1");
  device.init();
  const Json& sw = device.settings()["options"]["switches"];
  ASSERT_EQ(sw.size(), 1U);
  EXPECT_EQ(sw[0], Json::parse(R"({"switchId":1,"ipaddr":"127.0.160.1","alias":"","model":"KX-734","portCount":48})"));
  EXPECT_EQ(device.inputList.size(), 23U);
  EXPECT_EQ(device.outputList.size(), 23U);
  EXPECT_EQ(device.ports().size(), 48U);
  EXPECT_EQ(device.ports()["22"]["vlanId"], 230);
  EXPECT_EQ(device.ports()["47"]["portType"], "Switch");
  EXPECT_FALSE(device.ports()["30"].contains("input"));
  EXPECT_EQ(device.refresh.value(), 0);

  auto small = deviceWith(Json{{"options", {{"switches", Json::parse(R"([{"switchId":1,"ipaddr":"127.0.160.1","portCount":24}])")}}}});
  EXPECT_EQ(small->inputList.size(), 23U);
  EXPECT_EQ(small->outputList.size(), 1U);
  EXPECT_EQ(small->settings()["options"]["switchCount"], 1);
}

TEST(Kx734Device, RestoredDataStaysAndUnreadableSettingsFallBack) {
  Json saved = Json{{"options", {{"switches", Json::parse(R"([{"switchId":3,"ipaddr":"127.0.160.1","portCount":48}])")}}},
                    {"3", {{paths::kVlanMembership, portsBlock(memberships({"10UP", "1UP"}))}}}};
  auto device = deviceWith(saved);
  EXPECT_EQ(device->settings()["3"][paths::kVlanMembership]["data"]["ports"].size(), 2U);
  // No placeholder was written over it: its other lists cover only its two ports.
  EXPECT_EQ(device->settings()["3"][paths::kPortPort]["data"]["ports"].size(), 2U);
  EXPECT_EQ(device->settings()["options"]["switchCount"], 1);

  Device broken;
  broken.item.ipaddr = QStringLiteral("127.0.160.1");
  broken.item.portnamelist = QStringLiteral("{not json");
  broken.init();
  EXPECT_EQ(broken.settings()["options"]["privilege"], "admin");  // the status read's operation mode
  EXPECT_EQ(broken.settings()["options"]["modeNames"][0], "mode1");
  EXPECT_EQ(broken.ports().size(), 48U);
  EXPECT_EQ(Device::switchIdFrom(Json("7")), 7);
  EXPECT_EQ(Device::switchIdFrom(Json(7.0)), std::nullopt);
  EXPECT_TRUE(broken.switchSettingsFor(9).is_object());
  EXPECT_TRUE(broken.settings().contains("9"));
  EXPECT_EQ(&broken.switchSettingsFor(std::nullopt), &broken.settings());
}

TEST(Kx734Device, PortsNumberAcrossSwitchesAndRoutesFollowMembership) {
  Json list = Json::array();
  for (int i = 0; i < 48; ++i) list.push_back(Json{{"mode", i < 10 ? 0 : 1}, {"pvid", 1}});
  Json m1 = Json::array();
  for (int i = 0; i < 48; ++i) m1.push_back(Json{{"adminVlans", i < 10 ? std::to_string(100 + i) + "UP" : "1UP"}});
  m1[30]["adminVlans"] = "105UP";  // routed to port 5
  m1[31]["adminVlans"] = "999UP";  // no input has it
  Json panel28 = Json::array();
  for (int i = 0; i < 28; ++i) panel28.push_back(Json{{"linkup", i % 2 == 0}});
  Json settings = Json{
      {"options", {{"switches", Json::parse(R"([{"switchId":1,"ipaddr":"127.0.160.1"},{"switchId":2,"ipaddr":"127.0.160.2"},
                                               {"switchId":4,"ipaddr":"127.0.160.4"}])")}}},
      {"1", {{paths::kVlanMembership, portsBlock(m1)}, {paths::kVlanPort, portsBlock(list)},
             {paths::kPortPort, portsBlock(Json::parse(R"([{"descp":"Cam"}])"))}}},
      {"2", {{paths::kVlanMembership, portsBlock(Json::array())}, {paths::kPanelInfo, portsBlock(panel28)},
             {paths::kVlanPort, portsBlock(modes({Json("1"), Json(), Json("x"), Json(0)}))}}}};
  auto device = deviceWith(settings);
  // Start-up gave switch 4 placeholder data; without any it adds no ports.
  EXPECT_EQ(device->ports().size(), 124U);
  device->settings().erase("4");
  device->parsePorts(device->settings());
  EXPECT_EQ(device->ports().size(), 76U);
  EXPECT_EQ(device->settings()["options"]["switches"][1]["portCount"], 28);
  EXPECT_EQ(device->ports()["48"]["portIndex"], 48);
  EXPECT_EQ(device->ports()["48"]["portType"], "Output");
  EXPECT_EQ(device->ports()["49"]["portType"], "Switch");
  EXPECT_EQ(device->ports()["50"]["portType"], "Switch");
  EXPECT_EQ(device->ports()["51"]["portType"], "Input");
  EXPECT_EQ(device->ports()["52"]["portType"], "Switch");  // beyond its vlan_port list
  EXPECT_EQ(device->getPortName(device->ports()["0"]), "Cam");
  EXPECT_EQ(device->getPortName(device->ports()["48"]), "P1");
  device->settings()["options"]["showSwitchId"] = true;
  EXPECT_EQ(device->getPortName(device->ports()["48"]), "S2|P1");
  EXPECT_EQ(device->ports()["30"]["input"], 5);
  EXPECT_FALSE(device->ports()["31"].contains("input"));
  EXPECT_EQ(device->outputVlans[48], 50);  // beyond its membership list: index + 2
  EXPECT_TRUE(device->linkedPorts.contains(50));
  EXPECT_FALSE(device->linkedPorts.contains(49));
  // A route kept from before stays while its input is still an input.
  device->ports()["31"]["input"] = 7;
  device->settings()["1"][paths::kVlanMembership]["data"]["ports"][31]["adminVlans"] = "999UP";
  device->parsePorts(device->settings());
  EXPECT_EQ(device->ports()["31"]["input"], 7);
  EXPECT_EQ(device->parseConnectedPorts(7), QStringList{"S1|P32"});
}

TEST(Kx734Device, DemoRoutingAndConnectedLabels) {
  Device device;
  device.item.ipaddr = QStringLiteral("999.999.999.999");
  device.init();
  ASSERT_TRUE(device.sendRouting({{30, 3}, {31, 3}, {32, 3}}));
  EXPECT_EQ(device.ports()["3"]["vlanId"], 40);
  EXPECT_EQ(device.commandQueue()->waitingCount(), 0);
  EXPECT_EQ(device.settings()["1"][paths::kVlanMembership]["data"]["ports"][30]["adminVlans"], "40UP");
  device.ports()["30"]["descp"] = "Display";
  device.ports()["31"]["descp"] = "Display";
  EXPECT_EQ(device.parseConnectedPorts(3), (QStringList{"Display", "P33"}));
  EXPECT_EQ(device.parseConnectedPorts(30), QStringList{"P4"});
  // A mistyped switch id ends the routing with false instead of raising.
  device.ports()["33"]["switchId"] = Json::array();
  EXPECT_FALSE(device.sendRouting({{33, 3}}));
}

TEST(Kx734Device, SetPortModeOnADemoDeviceChangesTheModelOnly) {
  Device device;
  device.item.ipaddr = QStringLiteral("999.999.999.999");
  device.init();
  const Json ports = [&] {
    auto task = device.setPortMode(QStringLiteral("RX"), 5, QStringLiteral("Output"));
    return QCoro::waitFor(std::move(task));
  }();
  EXPECT_EQ(device.outputVlans[5], 7);
  EXPECT_EQ(ports["5"]["portType"], "Output");
  EXPECT_EQ(device.settings()["1"][paths::kVlanPort]["data"]["ports"][5]["mode"], 1);
  auto mgmt = device.setPortMode(QString(), 6, QStringLiteral("Mgmt"));
  QCoro::waitFor(std::move(mgmt));
  EXPECT_EQ(device.ports()["6"]["portType"], "Switch");
  EXPECT_EQ(device.ports()["6"]["portMode"], 2);
  EXPECT_EQ(device.settings()["1"][paths::kVlanMembership]["data"]["ports"][6]["adminVlans"], "1UP");
}

}  // namespace
}  // namespace port_model_test
}  // namespace brelo::kx734
