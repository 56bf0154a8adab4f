// The switch's replies to the driver's cache and views, and the cache back
// to the form bodies the switch takes: tables of reply texts, no traffic.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx519/constants.h"
#include "feature/devices/kx519/parser.h"

using namespace brelo;
using namespace brelo::kx519;

namespace parser_test {

namespace kx519_parser_test {

// A cache whose active routing, roles and link states come from the texts.
Json cacheOf(const char* vlanData, const char* rolePorts, const char* panelPorts = "[]") {
  Json s = initialSettings();
  s[paths::kRoutingVlan] = jsonDecode(QString::fromLatin1("{\"data\":%1}").arg(QLatin1String(vlanData)));
  s[paths::kPortRoles] = jsonDecode(QString::fromLatin1("{\"data\":{\"ports\":%1}}").arg(QLatin1String(rolePorts)));
  s[paths::kPanelInfo] = jsonDecode(QString::fromLatin1("{\"data\":{\"ports\":%1}}").arg(QLatin1String(panelPorts)));
  return s;
}

// n role entries: inputs below `outputsFrom`, outputs up to n-2, then management.
std::string roleListText(int n, int outputsFrom) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    const char* type = i < outputsFrom ? roles::kInputText : (i < n - 2 ? roles::kOutputText : roles::kMgmtText);
    out += std::string(i ? "," : "") + "{\"descp\":\"\",\"modetype\":\"" + type + "\"}";
  }
  return out + "]";
}

}  // namespace kx519_parser_test
using namespace kx519_parser_test;

TEST(Kx519Parser, OddRepliesAreCachedAndReadWithoutHarm) {
  // Whatever a switch answers is cached as it came; the readers take what
  // they understand from it and skip the rest.
  struct Row {
    const char* path;
    const char* reply;
  };
  const std::string vlan = paths::kRoutingVlan;
  const Row rows[] = {
      {paths::kAccounts, R"({"data":{"users":{"user":"admin"}}})"},
      {paths::kAccounts, R"({"data":{"users":[{"priv":15},7,{"user":"a","priv":"high"}]}})"},
      {paths::kAccounts, R"([1,2])"},
      {paths::kAccounts, R"({"reason":"x"})"},
      {paths::kPanelInfo, R"({"data":{"ports":[{"linkup":"yes"},3,null]}})"},
      {paths::kPanelInfo, R"({"data":{"ports":"none"}})"},
      {paths::kPortRoles, R"({"data":{"ports":[{"descp":7,"modetype":[]},"x"]}})"},
      {paths::kPortRoles, R"({"data":{}})"},
      {vlan.c_str(), R"({"data":{"activemode":"x","inputs":[{"inPort":"3","outmap":"6"}],"outputs":[]}})"},
      {vlan.c_str(), R"({"data":{"activemode":9,"inputs":[{"inPort":99,"outmap":1}],"outputs":[{"outPort":-4}]}})"},
      {vlan.c_str(), R"({"data":{"activemode":1,"inputs":[{"inPort":1,"outmap":-1},{"inPort":2}],"outputs":[]}})"},
      {vlan.c_str(), R"({"data":{"activemode":1,"inputs":{"inPort":1},"outputs":"none"}})"},
      {vlan.c_str(), R"({"data":{"activemode":1,"inputs":[],"outputs":[{"outPort":"x"},{"outPort":5,"input":30}]}})"},
      {vlan.c_str(), R"("text")"},
  };
  for (const Row& row : rows) {
    Json s = defaultSettings(24, [](int) { return 0; });
    s[row.path] = jsonDecode(QString::fromLatin1(row.reply));
    Json ports = Json::object();
    EXPECT_NO_THROW({
      parsePorts(s, ports, 24);
      for (int port = 0; port < 26; ++port) parseConnectedPorts(port, s, ports);
      setLinkupGraphic(s, ports, 24, false);
      for (const char* filter : {"All", "Input", "Output", "Mgmt"}) filterDevice(QLatin1String(filter), s, 24);
      linkupIndexes(s);
      decidePrivilege(cachedUsers(s), QStringLiteral("admin"));
      activeMode(s);
      setPostString(1, ports);
      parseSettings(s, ports, 24);
    }) << row.path << " " << row.reply;
    EXPECT_GE(activeMode(s), 1) << row.reply;
    EXPECT_LE(activeMode(s), kModeCount) << row.reply;
  }
  // A text port index is read as its number; one out of range is skipped.
  Json s = defaultSettings(24, [](int) { return 0; });
  s[paths::kRoutingVlan] = jsonDecode(QStringLiteral(R"({"data":{"activemode":1,"inputs":[{"inPort":"3","outmap":"6"},{"inPort":99,"outmap":1}],"outputs":[]}})"));
  Json ports = Json::object();
  parsePorts(s, ports, 24);
  EXPECT_EQ(ports["1"]["input"], 3);
  EXPECT_FALSE(ports.contains("99"));
}

TEST(Kx519Parser, BodiesAreRepairedAndNotAuthIsFound) {
  struct Row {
    const char* body;
    const char* repaired;
    bool notAuth;
  };
  const Row rows[] = {
      {"  {\"data\":{\"ports\":[]}  \n", "{\"data\":{\"ports\":[]}}", false},
      {"{\"data\":{}}", "{\"data\":{}}", false},
      {"{\"reason\":\"notAuth\"}", "{\"reason\":\"notAuth\"}", true},
      {"{\"data\":{},\"reason\":\"notAuth\"", "{\"data\":{},\"reason\":\"notAuth\"}", true},
      // Only the word without spaces counts.
      {"{\"reason\": \"notAuth\"}", "{\"reason\": \"notAuth\"}", false},
      {"<html>", "<html>", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(repairReplyBody(QString::fromLatin1(row.body)), QString::fromLatin1(row.repaired)) << row.body;
    EXPECT_EQ(replyIsNotAuth(QString::fromLatin1(row.body)), row.notAuth) << row.body;
  }
}

TEST(Kx519Parser, RolesLabelsAndDefaultLayout) {
  EXPECT_EQ(portCountForModel("519"), 24);
  EXPECT_EQ(portCountForModel("765"), 48);
  EXPECT_EQ(portCountForModel("1"), 48);
  struct RoleRow {
    const char* entry;
    const char* role;
  };
  const RoleRow roleRows[] = {
      {R"x({"modetype":"lang('hdmi','txtHdmiInput')"})x", "Input"},
      {R"x({"modetype":"lang('hdmi','txtHdmiOutput')"})x", "Output"},
      {R"x({"modetype":"lang('hdmi','txtHdmiMgmt')"})x", "Mgmt"},
      {R"({"modetype":"other"})", "Mgmt"},
      {R"({})", "Mgmt"},
  };
  for (const RoleRow& row : roleRows) EXPECT_EQ(parsePortMode(jsonDecode(QString::fromLatin1(row.entry))), row.role) << row.entry;
  EXPECT_EQ(portLabel(0), "P1");
  EXPECT_EQ(portDisplayName("", 12), "P13");
  EXPECT_EQ(portDisplayName("Stage", 12), "Stage");

  struct LayoutRow {
    int ports;
    int lastInput, lastOutput;  // 0-based
  };
  for (const LayoutRow& row : {LayoutRow{24, 10, 21}, LayoutRow{48, 22, 45}}) {
    const Json s = defaultSettings(row.ports, [](int) { return 0; });
    const Json& roleList = s[paths::kPortRoles]["data"]["ports"];
    ASSERT_EQ(static_cast<int>(roleList.size()), row.ports);
    for (int i = 0; i < row.ports; ++i) {
      const char* want = i <= row.lastInput ? "Input" : (i <= row.lastOutput ? "Output" : "Mgmt");
      EXPECT_EQ(parsePortMode(roleList[i]), want) << row.ports << " port " << i;
    }
    const Json& vlan = s[paths::kRoutingVlan];
    EXPECT_EQ(vlan["data"]["inputs"].size(), static_cast<size_t>(row.lastInput + 1));
    EXPECT_EQ(vlan["data"]["inputs"][0]["descp"], "P1");
    EXPECT_EQ(vlan["data"]["outputs"][0]["descp"], portLabel(row.lastInput + 1).toStdString());
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(s[modePath(m).toStdString()], vlan) << m;
  }
  // Link states: up when the random draw is below 75.
  const Json draws = defaultSettings(24, [](int bound) { return bound - 26; })[paths::kPanelInfo]["data"]["ports"];
  EXPECT_EQ(draws[0]["linkup"], true);
  const Json down = defaultSettings(24, [](int bound) { return bound - 25; })[paths::kPanelInfo]["data"]["ports"];
  EXPECT_EQ(down[0]["linkup"], false);
}

TEST(Kx519Parser, PortsFollowTheRoutingBits) {
  // 24 ports: input 3 with outmap 6 feeds indexes 1 and 2; input 0 feeds 12.
  const std::string roles24 = roleListText(24, 11);
  Json s = cacheOf(R"({"activemode":1,"inputs":[{"inPort":0,"descp":"x","outmap":4096},{"inPort":3,"outmap":6}],
                       "outputs":[{"outPort":12,"descp":"Screen"},{"outPort":13,"descp":""}]})",
                   roles24.c_str());
  s[paths::kPortRoles]["data"]["ports"][0]["descp"] = "Camera";
  Json ports = Json::object();
  parsePorts(s, ports, 24);
  EXPECT_EQ(ports["1"]["input"], 3);
  EXPECT_EQ(ports["2"]["input"], 3);
  EXPECT_EQ(ports["12"]["input"], 0);
  EXPECT_EQ(ports["12"]["outPort"], 12);
  EXPECT_EQ(ports["12"]["descp"], "Screen");
  EXPECT_FALSE(ports["13"].contains("input"));
  // Input names come from the role reply, not from the routing entry.
  EXPECT_EQ(ports["0"]["descp"], "Camera");
  EXPECT_EQ(ports["0"]["inPort"], 0);
  EXPECT_EQ(ports["23"], Json({{"descp", ""}}));
  EXPECT_EQ(generateOutmaps(ports, 3, 24).outmap, 6);
  EXPECT_EQ(generateOutmaps(ports, 0, 24).outmap, 4096);

  EXPECT_EQ(parseConnectedPorts(12, s, ports), QStringList{"Camera"});
  EXPECT_EQ(parseConnectedPorts(3, s, ports), (QStringList{"P2", "P3"}));
  EXPECT_EQ(parseConnectedPorts(0, s, ports), QStringList{"Screen"});
  EXPECT_TRUE(parseConnectedPorts(23, s, ports).isEmpty());
  EXPECT_TRUE(parseConnectedPorts(13, s, ports).isEmpty());

  // A bit past the 24 ports still names its port: the entry holds only "input".
  Json beyond = s;
  beyond[paths::kRoutingVlan]["data"]["inputs"][1]["outmap"] = 6 + (1 << 26);
  Json portsBeyond = Json::object();
  parsePorts(beyond, portsBeyond, 24);
  EXPECT_EQ(portsBeyond["26"], Json({{"input", 3}}));
  EXPECT_EQ(portsBeyond["2"]["input"], 3);

  // 48 ports: the high word feeds index 32 and up; 24 ports never use it.
  const std::string roles48 = roleListText(48, 23);
  const Json s48 = cacheOf(R"({"activemode":1,"inputs":[{"inPort":2,"outmap":0,"outmap2":1}],"outputs":[{"outPort":32}]})",
                           roles48.c_str());
  Json ports48 = Json::object();
  parsePorts(s48, ports48, 48);
  EXPECT_EQ(ports48["32"]["input"], 2);
  EXPECT_EQ(generateOutmaps(ports48, 2, 48).outmap2, 1);
  ports48["25"]["input"] = 2;
  EXPECT_EQ(generateOutmaps(ports48, 2, 48).outmap, 1 << 25);
  Json ports24 = ports48;
  EXPECT_EQ(generateOutmaps(ports24, 2, 24).outmap2, 0);
}

TEST(Kx519Parser, EditedPortsGoBackIntoTheCacheAndTheForm) {
  const std::string roles24 = roleListText(24, 11);
  Json s = cacheOf(R"({"activemode":2,"inputs":[{"inPort":2,"outmap":0},{"inPort":3,"outmap":8192}],
                       "outputs":[{"outPort":12},{"outPort":13},{"outPort":4}]})",
                   roles24.c_str());
  Json ports = Json::object();
  parsePorts(s, ports, 24);
  EXPECT_EQ(setPostString(1, ports), "_ds=1&mode=1&outport3_13=on&_de=1");
  // Route P3 to P5 and P6 as the operation page does, disconnect P14.
  ports["4"]["input"] = 2;
  ports["5"]["input"] = 2;
  ports["5"]["outPort"] = 5;
  ports["13"].erase("input");
  parseSettings(s, ports, 24);
  EXPECT_EQ(s[paths::kRoutingVlan]["data"]["inputs"][0]["outmap"], 48);
  EXPECT_EQ(s[paths::kRoutingVlan]["data"]["inputs"][1]["outmap"], 0);
  EXPECT_EQ(setPostString(2, ports), "_ds=1&mode=2&outport2_4=on&outport2_5=on&_de=1");
  // Rebuilt from the cache, the disconnected route stays gone.
  Json rebuilt = Json::object();
  parsePorts(s, rebuilt, 24);
  EXPECT_FALSE(rebuilt["13"].contains("input"));
  EXPECT_EQ(rebuilt["4"]["input"], 2);
  // An output whose input is null contributes nothing.
  ports["4"]["input"] = nullptr;
  ports["5"].erase("input");
  EXPECT_EQ(setPostString(1, ports), "_ds=1&mode=1&_de=1");
}

TEST(Kx519Parser, ViewsOfLinksAndRoles) {
  const std::string roles = roleListText(6, 2);  // 0-1 inputs, 2-3 outputs, 4-5 management
  Json s = cacheOf(R"({"activemode":1,"inputs":[{"inPort":0,"outmap":4}],"outputs":[{"outPort":2},{"outPort":3}]})",
                   roles.c_str(), R"([{"linkup":true},{"linkup":false},{"linkup":true},{},{"linkup":false},{"linkup":true}])");
  EXPECT_EQ(linkupIndexes(s), (QList<int>{0, 2, 5}));
  Json ports = Json::object();
  parsePorts(s, ports, 6);
  // One state per entry that has one; the entry without a state adds nothing.
  EXPECT_EQ(setLinkupGraphic(s, ports, 6, false), (QList<bool>{true, false, true, false, true}));
  // Demo: routed ports and their inputs count as up.
  EXPECT_EQ(setLinkupGraphic(s, ports, 6, true), (QList<bool>{true, false, true, false, false, false}));
  struct Row {
    const char* filter;
    bool showAll;
    QList<int> shown;
  };
  const Row rows[] = {
      {"All", false, {0, 2, 5}},       {"All", true, {0, 1, 2, 3, 4, 5}}, {"Input", false, {0}},
      {"Input", true, {0, 1}},         {"Output", false, {2}},            {"Mgmt", true, {4, 5}},
      {"Inputs", true, {}},
  };
  for (const Row& row : rows) {
    s[keys::kOptions][keys::kShowAll] = row.showAll;
    EXPECT_EQ(filterDevice(QString::fromLatin1(row.filter), s, 6), row.shown) << row.filter << row.showAll;
  }
  EXPECT_EQ(sortedPortIndexes(ports, keys::kInPort), QList<int>{0});
  EXPECT_EQ(sortedPortIndexes(ports, keys::kOutPort), (QList<int>{2, 3}));
}

TEST(Kx519Parser, PrivilegeFromTheAccountScheme) {
  struct Row {
    const char* users;
    const char* user;
    const char* privilege;
    const char* scheme;
  };
  const Row rows[] = {
      {R"([{"user":"admin","priv":15},{"user":"bob","priv":1}])", "admin", "admin", "none"},
      {R"([{"user":"admin","priv":15},{"user":"bob","priv":1}])", "bob", "user", "none"},
      {R"([{"user":"admin","priv":15}])", "nobody", "user", "none"},
      {R"([{"user":"bob","priv":15},{"user":"bob","priv":1}])", "bob", "admin", "none"},
      {R"([{"user":"adminSingleAccount"},{"user":"bob","priv":15}])", "bob", "user", "adminSingleAccount"},
      {R"([{"user":"adminSingleAccount"}])", "admin", "admin", "adminSingleAccount"},
      {R"([{"user":"adminMultiAccount"}])", "ops_admin", "admin", "adminMultiAccount"},
      {R"([{"user":"adminMultiAccount"}])", "ops", "user", "adminMultiAccount"},
      {R"([{"user":"adminMultiAccount"},{"user":"userCustomAccount"},{"user":"x","priv":15}])", "x", "admin",
       "userCustomAccount"},
      {R"([{"user":"userCustomAccount"}])", "x", "user", "userCustomAccount"},
  };
  for (const Row& row : rows) {
    const PrivilegeDecision d = decidePrivilege(jsonDecode(QString::fromLatin1(row.users)), QString::fromLatin1(row.user));
    EXPECT_EQ(d.privilege, row.privilege) << row.users << " " << row.user;
    EXPECT_EQ(d.scheme, row.scheme) << row.users;
  }
}

TEST(Kx519Parser, FormBodiesEncodeEveryValue) {
  struct Row {
    QString body;
    const char* expected;
  };
  const Row rows[] = {
      {portEditBody(4, "Main Stage", "Input"), "_ds=1&portList=P5&descp=Main%20Stage&modetype=Input&_de=1"},
      {portEditBody(0, "a&b=c", "Mgmt"), "_ds=1&portList=P1&descp=a%26b%3Dc&modetype=Mgmt&_de=1"},
      {portEditBody(1, QString::fromUtf8("Büro"), "Output"), "_ds=1&portList=P2&descp=B%C3%BCro&modetype=Output&_de=1"},
      {accountBody("ops&priv=15", "Zm9v%2B", "1"), "_ds=1&userName=ops%26priv%3D15&password=Zm9v%2B&confirmPassword=&priv=1&_de=1"},
      {accountDeleteBody("a b"), "_ds=1&user=a%20b&_de=1"},
      {rebootBody(), R"({"_ds=1&empty=1&_de=1":{}})"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.body, QString::fromUtf8(row.expected));
  EXPECT_EQ(resetBodies(24), (QStringList{"_ds=1&portList=P1-P11&descp=&modetype=Input&_de=1",
                                          "_ds=1&portList=P12-P22&descp=&modetype=Output&_de=1",
                                          "_ds=1&portList=P23-P24&descp=&modetype=Mgmt&_de=1"}));
  EXPECT_EQ(resetBodies(48), (QStringList{"_ds=1&portList=P1-P23&descp=&modetype=Input&_de=1",
                                          "_ds=1&portList=P24-P46&descp=&modetype=Output&_de=1",
                                          "_ds=1&portList=P47-P48&descp=&modetype=Mgmt&_de=1"}));
  EXPECT_EQ(redactFormForLog("_ds=1&userName=a&password=Zm9v%2B&confirmPassword=&priv=1&_de=1"),
            "_ds=1&userName=a&password=***&confirmPassword=&priv=1&_de=1");
  EXPECT_EQ(pollPaths().first(), paths::kAccounts);
  EXPECT_EQ(pollPaths().last(), "/cgi/get.cgi?cmd=port_hdmiportVlan&mode=4");
  EXPECT_EQ(pollPaths().size(), 8);
}

TEST(Kx519Parser, OptionsAreCompletedForThePages) {
  Json options = Json{{keys::kShowAll, "yes"}, {keys::kModeNames, Json::array({"A", 3})}};
  normalizeOptions(options);
  EXPECT_EQ(options[keys::kShowAll], false);
  EXPECT_EQ(options[keys::kModeNames], Json::array({"A", "mode2", "mode3", "mode4"}));
  EXPECT_EQ(options[keys::kFilterMode], "All");
}

}  // namespace parser_test
