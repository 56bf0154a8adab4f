// KX-270 page data: VLAN tokens, the VLAN table's membership strings, the
// two scraped pages, and the port table built from them and written back.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "support/test_support.h"

namespace brelo::kx270 {
namespace parser_test {

namespace {

bool routeOnce(Device& device, int output, int input) { return test::run(device.sendRouting({{output, input}})); }

TEST(Kx270Parser, VlanTokens) {
  struct Case {
    const char* token;
    int id;
    bool tagged;
    bool pvid;
  };
  const Case cases[] = {{"", 1, false, false}, {"12T", 12, true, false}, {"5UP", 5, false, true}, {"UP", 1, false, true}};
  for (const Case& c : cases) {
    const VlanToken t = parseVlanString(QLatin1String(c.token));
    EXPECT_EQ(t.vlanId, c.id) << c.token;
    EXPECT_EQ(t.tagged, c.tagged) << c.token;
    EXPECT_EQ(t.pvid, c.pvid) << c.token;
  }
  EXPECT_EQ(formatVlanString(1), "1UP");
  EXPECT_EQ(switchIdFrom(Json("7")), 7);
  EXPECT_EQ(switchIdFrom(Json(3)), 3);
  EXPECT_FALSE(switchIdFrom(Json("x")).has_value());
  EXPECT_FALSE(switchIdFrom(Json(1.5)).has_value());
}

TEST(Kx270Parser, MembershipTokensPutPvidsFirstInVlanOrder) {
  const Json vlans = Json::array({Json{{"vid", 10}, {"M", "01100"}, {"U", "01000"}}, Json{{"vid", 20}, {"M", "00110"}, {"U", "00010"}},
                                  Json{{"vid", 30}, {"M", "00011"}, {"U", "00011"}}});
  const Json e = vlanMembershipEntries(vlans, 4);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0]["adminVlans"], "10UP");
  EXPECT_EQ(e[1]["adminVlans"], "10T 20T");
  EXPECT_EQ(e[2]["adminVlans"], "20UP 30UP");
  EXPECT_EQ(e[3]["adminVlans"], "30UP");
  EXPECT_EQ(e[3]["operVlans"], "30UP");
  // A port untagged in 30 and 10 and tagged in 20: 10UP 30UP 20T.
  const Json mixed = Json::array({Json{{"vid", 10}, {"M", "01"}, {"U", "01"}}, Json{{"vid", 20}, {"M", "01"}, {"U", "00"}},
                                  Json{{"vid", 30}, {"M", "01"}, {"U", "01"}}});
  EXPECT_EQ(vlanMembershipEntries(mixed, 1)[0]["adminVlans"], "10UP 30UP 20T");
}

TEST(Kx270Parser, ScrapedPagesFillDefaultsForPortsTheyDoNotList) {
  const QString vlanPage = QStringLiteral(
      "portVlan[0] = new portVlanItem(1, 10, 2, 0);\nportVlan[1]=new portVlanItem(3,1,0,\n"
      "portVlan[2] = new portVlanItem(0, 5, 2, 0);\nportVlan[3] = new portVlanItem(3, 40, 0, 0);");
  const ScrapedVlanPage scraped = scrapePortVlanPage(vlanPage);
  EXPECT_EQ(scraped.matches, 4);
  const Json entries = vlanPortEntries(scraped);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]["mode"], 2);
  EXPECT_EQ(entries[1]["mode"], 1);  // not listed: a switch port on VLAN 1
  EXPECT_EQ(entries[2]["pvid"], 40);  // the later match wins
  EXPECT_EQ(entries[2]["untaggedVlans"], Json{40});
  EXPECT_EQ(vlanPortEntries(scrapePortVlanPage(QStringLiteral("<html>none</html>"))).size(), 24u);

  const QString portPage = QStringLiteral(
      "new portConfigItem(2, 0, 1, 1, 2, 1, 1, 0, 'Stage left')\nnew portStatusItem(2, 0, 1, 2, 1)\n"
      "new portConfigItem(4, 0, 0, 1, 2, 1, 0, 0, '')");
  const Json ports = scrapePortConfigPage(portPage);
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_EQ(ports[1]["descp"], "Stage left");
  EXPECT_EQ(ports[1]["adminStatus"], "off");
  EXPECT_EQ(ports[1]["adminFlowCtrl"], "enable");
  EXPECT_EQ(ports[1]["linkup"], true);
  EXPECT_EQ(ports[1]["operSpeed"], 2);
  EXPECT_EQ(ports[0]["adminStatus"], "on");
  EXPECT_EQ(ports[0]["linkup"], false);
  const Json none = scrapePortConfigPage(QString());
  ASSERT_EQ(none.size(), 28u);
  EXPECT_EQ(none[27]["adminFlowCtrl"], "disable");
}

TEST(Kx270Parser, PortNumbersBeyondAnySwitchAreNotPorts) {
  // One garbled line must not make the table millions of ports long: a port
  // number above kMaxPortNumber is ignored like one below 1.
  const struct {
    int port;
    size_t vlanEntries;
    size_t configEntries;
  } rows[] = {{kMaxPortNumber, size_t(kMaxPortNumber), size_t(kMaxPortNumber)},
              {kMaxPortNumber + 1, 3, 3},
              {910446, 3, 3},
              {2147483647, 3, 3}};
  for (const auto& row : rows) {
    const QString n = QString::number(row.port);
    const QString vlanPage = QStringLiteral("portVlan[0] = new portVlanItem(3, 10, 2, 0);\nportVlan[1] = new portVlanItem(") +
                             n + QStringLiteral(", 5, 2, 0);");
    EXPECT_EQ(vlanPortEntries(scrapePortVlanPage(vlanPage)).size(), row.vlanEntries) << row.port;
    const QString portPage = QStringLiteral("new portConfigItem(3, 0, 1, 1, 2, 1, 1, 0, 'a')\nnew portConfigItem(") + n +
                             QStringLiteral(", 0, 1, 1, 2, 1, 1, 0, 'b')\nnew portStatusItem(") + n + QStringLiteral(", 0, 1, 2, 1)");
    EXPECT_EQ(scrapePortConfigPage(portPage).size(), row.configEntries) << row.port;
  }
}

TEST(Kx270Parser, TheSwitchesObjectTextDecodes) {
  struct Case {
    const char* text;
    const char* json;  // the decoded value, "{}" for text that does not decode
  };
  const Case cases[] = {
      {"{data:[{vid:10,name:'VLAN10',M:'0110',U:'0100'},]}",
       R"({"data":[{"vid":10,"name":"VLAN10","M":"0110","U":"0100"}]})"},
      {"  {reason : 'notAuth'}\n", R"({"reason":"notAuth"})"},
      {"{ \"a\":1,\tb_2\r\n:2}", R"({"a":1,"b_2":2})"},
      // Closing braces the switch left out are added.
      {"{data:{ports:[1,2]", R"({"data":{"ports":[1,2]}})"},
      // A key pattern inside a string is quoted too, which spoils the text.
      {"{x:'a,b:c'}", "{}"},
      {"{x:'caf\xc3\xa9 {'}", "{}"},
      {"{x:'caf\xc3\xa9'}", "{\"x\":\"caf\xc3\xa9\"}"},
      {"{,x:1}", "{}"},
      {"not json", "{}"},
      {"<html><body>{a:1}</body></html>", "{}"},
      {"", "\"\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Device::safeJsonDecode(QString::fromUtf8(c.text)), Json::parse(c.json)) << c.text;
}

TEST(Kx270Parser, OnlyALoggedInAnswerPassesTheSessionCheck) {
  struct Case {
    int status;
    const char* body;
    bool authed;
  };
  const Case cases[] = {
      {200, "{data:[]}", true},
      {200, "{reason:'notAuth'}", false},
      {200, "{reason:'other', note:'notAuth'}", true},
      {302, "", false},
      {200, "<script>location='login.asp'</script>", false},
      {200, "<!DOCTYPE html><form><input name=userName>", false},
      {200, "<!DOCTYPE html><title>Vlan Port Configuration</title>", true},
  };
  for (const Case& c : cases) {
    HttpResponse response;
    response.statusCode = c.status;
    response.text = QString::fromUtf8(c.body);
    EXPECT_EQ(Device::checkAuth(response), c.authed) << c.body;
  }
}

DeviceItem record(const QString& address, const QString& portnamelist = {}) {
  DeviceItem item;
  item.ipaddr = address;
  item.username = QStringLiteral("admin");
  item.password = QStringLiteral("pw");
  item.portnamelist = portnamelist;
  return item;
}

TEST(Kx270PortTable, AFreshRecordGetsOnePlaceholderSwitch) {
  Device device;
  device.item = record(QStringLiteral("10.0.0.5"));
  device.init();
  const Json& options = device.settings()["options"];
  ASSERT_EQ(options["switches"].size(), 1u);
  EXPECT_EQ(options["switches"][0]["ipaddr"], "10.0.0.5");
  EXPECT_EQ(options["switchCount"], 1);
  ASSERT_EQ(device.ports().size(), 24u);
  EXPECT_EQ(device.inputPorts.size(), 11u);
  EXPECT_EQ(device.outputPorts.size(), 11u);
  EXPECT_EQ(device.ports()["10"]["vlanId"], 110);
  EXPECT_FALSE(device.ports()["11"].contains("input"));
  EXPECT_EQ(device.ports()["23"]["portType"], "Switch");
}

TEST(Kx270PortTable, TheTableFollowsThePageDataAcrossSwitches) {
  Device device;
  device.item = record(QStringLiteral("10.0.0.5"));
  device.settings()["options"]["switches"] = Json::array(
      {Json{{"switchId", 1}, {"ipaddr", "10.0.0.5"}, {"portCount", 24}}, Json{{"switchId", 2}, {"ipaddr", "10.0.0.6"}, {"portCount", 24}}});
  device.init();
  // The first switch reports 28 ports: the second moves up by 4.
  Json list = Json::array();
  for (int i = 0; i < 28; ++i)
    list.push_back(Json{{"mode", i == 0 || i == 1 ? 2 : i == 2 || i == 3 ? 0 : 1}, {"pvid", i == 0 || i == 2 ? 30 : i == 1 ? 30 : 1}});
  device.settings()["1"]["save/ethernet_vlan_portCfg.asp"] = portsBlock(list);
  device.ports() = device.parsePorts(device.settings());
  EXPECT_EQ(device.settings()["options"]["switches"][0]["portCount"], 28);
  ASSERT_TRUE(device.ports().contains("28"));
  EXPECT_EQ(device.ports()["28"]["switchId"], 2);
  // Two inputs on VLAN 30: the output takes the lower one; PVID 1 carries none.
  EXPECT_EQ(device.ports()["2"]["input"], 0);
  EXPECT_FALSE(device.ports()["3"].contains("input"));
  // A remembered input stays while that port is an input.
  device.ports()["2"]["input"] = 1;
  device.ports() = device.parsePorts(device.settings());
  EXPECT_EQ(device.ports()["2"]["input"], 1);
  // ... and goes when it has become a switch port.
  device.settings()["1"]["save/ethernet_vlan_portCfg.asp"]["data"]["ports"][1]["mode"] = 1;
  device.ports() = device.parsePorts(device.settings());
  EXPECT_EQ(device.ports()["2"]["input"], 0);
  device.updateLists();
  EXPECT_EQ(device.inputPorts.front()["portIndex"], 0);
  EXPECT_EQ(device.outputPorts.back()["switchId"], 2);
}

TEST(Kx270PortTable, WritingBackOnTheDemoGivesInputsTheirOwnVlans) {
  Device device;
  device.item = record(QStringLiteral("999.999.999.999"), QStringLiteral("{\"options\":{\"switches\":[]}}"));
  device.init();
  device.ports()["3"].erase("vlanId");
  device.settings()["1"]["save/ethernet_vlan_portCfg.asp"]["data"]["ports"][3]["pvid"] = 1;
  device.ports()["12"]["input"] = 3;
  device.parseSettings();
  const Json& l = device.settings()["1"]["save/ethernet_vlan_portCfg.asp"]["data"]["ports"];
  EXPECT_EQ(device.ports()["3"]["vlanId"], 40);
  EXPECT_EQ(l[12]["pvid"], 40);
  EXPECT_EQ(l[12]["adminVlans"], "40UP");
  EXPECT_EQ(l[3]["untaggedVlans"], Json{40});
}

TEST(Kx270PortTable, LabelsAndConnectedPortsOnTheSecondSwitch) {
  Device device;
  device.item = record(QStringLiteral("999.999.999.999"));
  device.init();
  device.settings()["options"]["switches"].push_back(Json{{"switchId", 2}, {"ipaddr", "999.999.999.999"}, {"portCount", 24}});
  device.init();
  ASSERT_TRUE(device.ports().contains("24"));
  EXPECT_EQ(device.getPortName(device.ports()["24"]), "P1");
  device.settings()["options"]["showSwitchId"] = true;
  EXPECT_EQ(device.getPortName(device.ports()["24"]), "S2|P1");
  device.ports()["24"]["descp"] = "Lectern";
  EXPECT_EQ(device.getPortName(device.ports()["24"]), "S2|Lectern");
  device.settings()["options"]["showSwitchId"] = false;
  // A demo route: the output carries the input, both list each other.
  ASSERT_TRUE(routeOnce(device, 35, 24));
  EXPECT_EQ(device.parseConnectedPorts(24), QStringList{"P12"});
  EXPECT_EQ(device.parseConnectedPorts(35), QStringList{"Lectern"});
  EXPECT_TRUE(device.commandQueue()->waitingCount() == 0 && !device.commandQueue()->isProcessing());
}

}  // namespace
}  // namespace parser_test
}  // namespace brelo::kx270
