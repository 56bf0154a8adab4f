#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/parser.h"

using namespace brelo::kx325;
using brelo::Json;

namespace parser_test {

namespace {

QString poePage(const QString& body) {
  return QStringLiteral("<html><script language=\"javascript\">\n") + body +
         QStringLiteral("\nfunction init() {}</script></html>");
}

Json portRecord(const char* sw, int port, const Json& position, const Json& type, const char* name) {
  return Json::object({{"switchId", sw},
                       {"portNumber", port},
                       {"position", position},
                       {"type", type},
                       {"name", name},
                       {"inputs", Json::array()},
                       {"outputs", Json::array()},
                       {"poeEnabled", false},
                       {"powerDraw", false}});
}

}  // namespace

TEST(Kx325Parser, ReadsTheDeclarationsOfTheScriptBlock) {
  const QString page = poePage(QStringLiteral(
      "var port_poe_state = new Array(1,2,1);\nvar MaxPortNo = 24;\nvar SoftwareVersion = \"01.00.07\";\n"
      "var rate = 1.5;\nvar on = true;\nvar hex = 0x1f;\nvar MaxPortNo = 48;\nvar names = new Array(\"a\", \"b\");"));
  const Json d = parseData(page, QString::fromLatin1(pages::kPoePattern));
  EXPECT_EQ(d["port_poe_state"], Json::array({"1", "2", "1"}));
  EXPECT_EQ(d["MaxPortNo"], 48);  // the later declaration wins
  EXPECT_EQ(d["SoftwareVersion"], "01.00.07");
  EXPECT_DOUBLE_EQ(d["rate"].get<double>(), 1.5);
  EXPECT_EQ(d["on"], true);
  EXPECT_EQ(d["hex"], 31);
  EXPECT_EQ(d["names"], Json::array({"\"a\"", " \"b\""}));
}

TEST(Kx325Parser, APageWithoutItsScriptBlockGivesNothing) {
  EXPECT_TRUE(parseData(QStringLiteral("<html>var a = 1;</html>"), QString::fromLatin1(pages::kPoePattern)).empty());
  // The other page's block does not count (the patterns are case-sensitive).
  EXPECT_TRUE(parseData(poePage(QStringLiteral("var a = 1;")), QString::fromLatin1(pages::kVlanPattern)).empty());
}

TEST(Kx325Parser, NormalisesThePoeSummary) {
  Json c = Json::object({{"port_poe_state", Json::array({"1", "2", "x"})},
                         {"port_poe_power_info", Json::array({"30000", "1", "0", true})},
                         {"device_power_info", Json::array({0, 600000, false, "0"})},
                         {"InitportArray", 1},
                         {"agg_idx", 2},
                         {"port_poe_power_mode", 3},
                         {"MaxPortNo", 24}});
  normalizePoeSummary(c);
  EXPECT_EQ(c["port_poe_state"], Json::array({1, 2, "x"}));
  EXPECT_EQ(c["port_poe_power_info"], Json::array({true, false, true}));
  EXPECT_EQ(c["device_power_info"], Json::array({false, true, true, true}));
  EXPECT_FALSE(c.contains("InitportArray"));
  EXPECT_FALSE(c.contains("agg_idx"));
  EXPECT_FALSE(c.contains("port_poe_power_mode"));
  EXPECT_EQ(c["MaxPortNo"], 24);
}

TEST(Kx325Parser, MasksBothWays) {
  struct Case {
    const char* lo;
    const char* hi;
    QList<int> ports;
  };
  QList<int> first48;
  for (int i = 1; i <= 48; ++i) first48 << i;
  const std::vector<Case> cases = {
      {"5", "1", {1, 3, 33}},
      {"ff", "0", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"4294967295", "65535", first48},
      {"0x80000000", "0", {32}},
      {"zz", "1", {}},
      {"0", "0", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandMsk(QString::fromLatin1(c.lo), QString::fromLatin1(c.hi)), c.ports) << c.lo << " " << c.hi;
  EXPECT_EQ(createMask({1, 2, 40}), Json::object({{"mskLo", "00000003"}, {"mskHi", "00000080"}}));
  EXPECT_EQ(createMask({}), Json::object({{"mskLo", "00000000"}, {"mskHi", "00000000"}}));
  EXPECT_EQ(createMask({0, 65, 32, 64}), Json::object({{"mskLo", "80000000"}, {"mskHi", "80000000"}}));
  // A mask read back gives the same ports.
  const Json m = createMask({3, 17, 33, 48});
  EXPECT_EQ(expandMsk(QStringLiteral("0x") + m["mskLo"].get<QString>(), QStringLiteral("0x") + m["mskHi"].get<QString>()),
            (QList<int>{3, 17, 33, 48}));
}

TEST(Kx325Parser, PoeFlagsComeFromEachPortsOwnSwitch) {
  Json settings = Json::object();
  settings["settings"] = Json::object({{"routingEnabled", false}, {"switchCount", 2}});
  settings["1"] = Json::object({{pages::kPoeSummary, Json::object({{"port_poe_state", Json::array({1, 0})},
                                                                   {"port_poe_power_info", Json::array({true, false})}})}});
  settings["2"] = Json::object({{pages::kPoeSummary, Json::object({{"port_poe_state", Json::array({0, 1})},
                                                                   {"port_poe_power_info", Json::array({false})}})}});
  Json ports = Json::object({{"1", portRecord("1", 1, nullptr, nullptr, "101")},
                             {"2", portRecord("1", 2, nullptr, nullptr, "102")},
                             {"3", portRecord("2", 1, nullptr, nullptr, "201")},
                             {"4", portRecord("2", 2, nullptr, nullptr, "202")},
                             {"5", portRecord("3", 1, nullptr, nullptr, "301")}});
  ports["5"]["poeEnabled"] = true;
  derivePorts(settings, ports);
  EXPECT_EQ(ports["1"]["poeEnabled"], true);
  EXPECT_EQ(ports["1"]["powerDraw"], true);
  EXPECT_EQ(ports["2"]["poeEnabled"], false);
  EXPECT_EQ(ports["3"]["poeEnabled"], false);
  EXPECT_EQ(ports["4"]["poeEnabled"], true);
  EXPECT_EQ(ports["4"]["powerDraw"], false);  // past the end of a shortened power list
  EXPECT_EQ(ports["5"]["poeEnabled"], true);  // no block for its switch: kept
}

TEST(Kx325Parser, RoutingComesFromTheVlanMasks) {
  Json settings = Json::object();
  const Json input = Json::object({{"portNumber", 1}, {"position", 0}, {"vid", 101}, {"switchId", "1"}, {"type", "Tx"},
                                   {"inputs", Json::array()}, {"outputs", Json::array({7})}});
  settings["settings"] = Json::object({{"routingEnabled", true}, {"switchCount", 2}, {"inputs", Json::array({input})},
                                       {"outputs", Json::array()}});
  const std::string vlan = std::string(pages::kVlanPrefix) + "101";
  // Switch 1: ports 1, 5 and 6; switch 2: port 3 (the high half is empty).
  settings["1"] = Json::object({{vlan, Json::object({{"PortMask", Json::array({"49", "0"})}})}});
  settings["2"] = Json::object({{vlan, Json::object({{"PortMask", Json::array({"4", "0"})}})}});
  Json ports = Json::object({{"1", portRecord("1", 1, 0, "Tx", "Camera")},
                             {"2", portRecord("1", 5, 0, "Rx", "TV 1")},
                             {"3", portRecord("1", 6, 1, "Rx", "TV 2")},
                             {"4", portRecord("2", 3, 2, "Rx", "TV 3")},
                             {"5", portRecord("2", 5, nullptr, "Rx", "Unplaced")}});
  derivePorts(settings, ports);
  EXPECT_EQ(ports["1"]["outputs"], Json::array({0, 1, 2}));
  EXPECT_EQ(ports["1"]["vid"], 101);
  EXPECT_EQ(ports["2"]["inputs"], Json::array({0}));
  EXPECT_EQ(ports["4"]["inputs"], Json::array({0}));
  EXPECT_EQ(ports["5"]["inputs"], Json::array());
  EXPECT_EQ(parseConnectedPorts(ports["1"], ports), (QStringList{"TV 1", "TV 2", "TV 3"}));
  EXPECT_EQ(parseConnectedPorts(ports["3"], ports), QStringList{"Camera"});
  EXPECT_EQ(portKeysFor(settings["settings"]["inputs"], ports, kTypeTx), QStringList{"1"});
  EXPECT_EQ(portKeysFor(Json::array({Json::object({{"portNumber", 9}, {"switchId", "1"}})}), ports, kTypeRx),
            QStringList{QString()});
}

TEST(Kx325Parser, ConnectedNamesSkipThePlaceholderNames) {
  Json ports = Json::object({{"1", portRecord("1", 1, 0, "Tx", "B cam")},
                             {"2", portRecord("1", 2, 0, "Rx", "No outputs")},
                             {"3", portRecord("1", 3, 1, "Rx", "A tv")}});
  ports["1"]["outputs"] = Json::array({1, 0, 5});
  EXPECT_EQ(parseConnectedPorts(ports["1"], ports), QStringList{"A tv"});
  EXPECT_TRUE(parseConnectedPorts(portRecord("1", 9, nullptr, "Link", "x"), ports).isEmpty());
}

TEST(Kx325Parser, AReceiverInNoInputsVlanPlaysNothing) {
  Json settings = Json::object();
  const Json input = Json::object({{"portNumber", 1}, {"position", 0}, {"vid", 101}, {"switchId", "1"}, {"type", "Tx"}});
  settings["settings"] = Json::object({{"routingEnabled", true}, {"switchCount", 1}, {"inputs", Json::array({input})}});
  // Another client took port 5 out of VLAN 101; only port 6 is left.
  settings["1"] = Json::object({{std::string(pages::kVlanPrefix) + "101", Json::object({{"PortMask", Json::array({"33", "0"})}})}});
  Json ports = Json::object({{"1", portRecord("1", 1, 0, "Tx", "Camera")},
                             {"2", portRecord("1", 5, 0, "Rx", "TV 1")},
                             {"3", portRecord("1", 6, 1, "Rx", "TV 2")}});
  ports["2"]["inputs"] = Json::array({0});
  ports["1"]["outputs"] = Json::array({0});
  derivePorts(settings, ports);
  EXPECT_EQ(ports["2"]["inputs"], Json::array());
  EXPECT_EQ(ports["3"]["inputs"], Json::array({0}));
  EXPECT_EQ(ports["1"]["outputs"], Json::array({1}));
}

TEST(Kx325Parser, AReadEmptiesTheRouterEntriesOwnRoutingLists) {
  Json settings = Json::object();
  const Json input = Json::object({{"portNumber", 1}, {"position", 0}, {"vid", 101}, {"switchId", "1"}, {"type", "Tx"},
                                   {"inputs", Json::array()}, {"outputs", Json::array({0, 7})}});
  // As the routing page leaves them: the receivers' entries name the input.
  const Json tv1 = Json::object({{"portNumber", 5}, {"position", 0}, {"switchId", "1"}, {"type", "Rx"},
                                 {"inputs", Json::array({0})}, {"outputs", Json::array()}});
  const Json tv2 = Json::object({{"portNumber", 6}, {"position", 1}, {"switchId", "1"}, {"type", "Rx"},
                                 {"inputs", Json::array({0})}});
  settings["settings"] = Json::object({{"routingEnabled", true}, {"switchCount", 1}, {"inputs", Json::array({input})},
                                       {"outputs", Json::array({tv1, tv2})}});
  settings["1"] = Json::object({{std::string(pages::kVlanPrefix) + "101", Json::object({{"PortMask", Json::array({"17", "0"})}})}});
  Json ports = Json::object({{"1", portRecord("1", 1, 0, "Tx", "Camera")},
                             {"2", portRecord("1", 5, 0, "Rx", "TV 1")},
                             {"3", portRecord("1", 6, 1, "Rx", "TV 2")}});
  Json offSettings = settings;
  offSettings["settings"]["routingEnabled"] = false;
  Json offPorts = ports;

  derivePorts(settings, ports);
  const Json& router = settings["settings"];
  EXPECT_EQ(router["inputs"][0]["outputs"], Json::array());
  EXPECT_EQ(router["outputs"][0]["inputs"], Json::array());
  EXPECT_EQ(router["outputs"][1]["inputs"], Json::array());
  EXPECT_EQ(router["outputs"][0]["portNumber"], 5);  // the rest of an entry stays
  // The routing is in the port records.
  EXPECT_EQ(ports["1"]["outputs"], Json::array({0}));
  EXPECT_EQ(ports["2"]["inputs"], Json::array({0}));
  EXPECT_EQ(ports["3"]["inputs"], Json::array());

  // With routing off a read leaves the router's entries alone.
  derivePorts(offSettings, offPorts);
  EXPECT_EQ(offSettings["settings"]["outputs"][0]["inputs"], Json::array({0}));
  EXPECT_EQ(offSettings["settings"]["inputs"][0]["outputs"], Json::array({0, 7}));
}

}  // namespace parser_test
