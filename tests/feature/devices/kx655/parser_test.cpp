// The KX-655 port table, presets, routing bitmaps and bodies, offsets and the
// privilege rule, from built switch replies.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx655/parser.h"

using namespace brelo;
using namespace brelo::kx655;

namespace parser_test {

namespace kx655_parser_test {

const char* kIn = "lang('hdmi','txtHdmiInput')";
const char* kOut = "lang('hdmi','txtHdmiOutput')";
const char* kMgmt = "lang('hdmi','txtHdmiMgmt')";

// A switch's status record: `n` ports, inputs 0..n/2-2, outputs up to n-3,
// the last two management; `inputs` replaces the input records when given.
Json statusRecord(int n, Json inputs = Json()) {
  Json portList = Json::array();
  Json ins = Json::array();
  Json outs = Json::array();
  const int h = n / 2;
  for (int k = 0; k < n; ++k) {
    const char* kind = k < h - 1 ? kIn : (k < n - 2 ? kOut : kMgmt);
    portList.push_back(Json{{"descp", ""}, {"modetype", kind}});
    if (kind == kIn) ins.push_back(Json{{"inPort", k}, {"descp", "in"}, {"outmap", 0}, {"outmap2", 0}});
    if (kind == kOut) outs.push_back(Json{{"outPort", k}, {"descp", ""}});
  }
  if (!inputs.is_null()) ins = std::move(inputs);
  Json record = Json::object();
  record["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"] =
      Json{{"data", Json{{"activemode", 1}, {"inputs", ins}, {"outputs", outs}, {"presets", Json::array()}}}};
  record["/cgi/get.cgi?cmd=hdmi_hdmiport"] = Json{{"data", Json{{"ports", portList}}}};
  return record;
}

Json document(std::initializer_list<std::pair<int, Json>> records, int switches) {
  Json doc = Json::object();
  Json list = Json::array();
  for (int id = 1; id <= switches; ++id)
    list.push_back(switchEntry(id, QStringLiteral("127.0.66.%1").arg(id), QString(), 24));
  doc["options"] = Json{{"switches", list}, {"modeNames", defaultModeNames()}};
  for (const auto& [id, record] : records) doc[std::to_string(id)] = record;
  return doc;
}

Json inputRecord(int inPort, std::int64_t outmap, std::int64_t outmap2 = 0) {
  return Json{{"inPort", inPort}, {"descp", ""}, {"outmap", outmap}, {"outmap2", outmap2}};
}

}  // namespace kx655_parser_test
using namespace kx655_parser_test;

TEST(Kx655Parser, TwoSwitchesShareOneGlobalNumbering) {
  const Json doc = document({{1, statusRecord(24)}, {2, statusRecord(24)}}, 2);
  const Json ports = parsePorts(doc, Json::object());
  ASSERT_EQ(ports.size(), 48U);
  EXPECT_EQ(ports["24"]["inPort"], 0);
  EXPECT_EQ(ports["24"]["switchId"], 2);
  EXPECT_EQ(ports["11"]["outPort"], 11);
  EXPECT_EQ(ports["22"]["modetype"], kMgmt);
  EXPECT_FALSE(ports["22"].contains("outPort"));

  // A switch that never answered takes no indexes.
  const Json secondOnly = document({{2, statusRecord(24)}}, 2);
  const Json ports2 = parsePorts(secondOnly, Json::object());
  ASSERT_EQ(ports2.size(), 24U);
  EXPECT_EQ(ports2["0"]["switchId"], 2);
  EXPECT_EQ(ports2["0"]["inPort"], 0);
}

TEST(Kx655Parser, BitmapsFeedTheOutputsOfTheirSwitch) {
  struct Row {
    const char* name;
    int ports;
    Json inputs;
    std::vector<std::pair<int, int>> routed;  // (output, input)
    std::vector<int> unrouted;
  };
  const std::vector<Row> rows = {
      {"outmap 5 feeds 0 and 2", 24, Json::array({inputRecord(0, 5)}), {{0, 0}, {2, 0}}, {1, 3}},
      {"24 ports ignore bits 24-31 and outmap2", 24, Json::array({inputRecord(0, (1LL << 24) | (1LL << 12), 1)}),
       {{12, 0}}, {23}},
      {"48 ports read outmap2 from bit 32", 48, Json::array({inputRecord(0, 1LL << 30, 1)}), {{30, 0}, {32, 0}}, {33}},
      {"the later input wins an output", 24, Json::array({inputRecord(0, 1 << 12), inputRecord(1, 1 << 12)}),
       {{12, 1}}, {}},
  };
  for (const Row& row : rows) {
    const Json doc = document({{1, statusRecord(row.ports, row.inputs)}}, 1);
    const Json ports = parsePorts(doc, Json::object());
    for (const auto& [out, in] : row.routed) EXPECT_EQ(ports[std::to_string(out)]["input"], in) << row.name << " " << out;
    for (int out : row.unrouted) EXPECT_FALSE(ports[std::to_string(out)].contains("input")) << row.name << " " << out;
  }
}

TEST(Kx655Parser, PortKindsNamesFilterFlagsAndStreams) {
  Json record = statusRecord(24);
  record["/cgi/get.cgi?cmd=hdmi_hdmiport"]["data"]["ports"][3] = Json{{"descp", "Rack"}, {"modetype", "something else"}};
  record["/cgi/get.cgi?cmd=hdmi_hdmiport"]["data"]["ports"][1]["descp"] = "Camera";
  Json doc = document({{1, record}}, 1);
  doc["streams"] = Json{{"input_1", "rtsp://127.0.0.1/cam"}, {"input_2", nullptr}};
  Json old = Json::object();
  old["1"] = Json{{"show", false}};
  const Json ports = parsePorts(doc, old);
  // An unknown kind text is a management port, replacing the input entry.
  EXPECT_EQ(ports["3"], (Json{{"descp", "Rack"}, {"modetype", "something else"}, {"show", true}, {"switchId", 1}}));
  EXPECT_EQ(ports["1"]["descp"], "Camera");  // the port list's name, not the input record's
  EXPECT_EQ(ports["1"]["show"], false);
  EXPECT_EQ(ports["0"]["show"], true);
  EXPECT_EQ(ports["1"]["streamUrl"], "rtsp://127.0.0.1/cam");
  EXPECT_FALSE(ports["2"].contains("streamUrl"));

  Json broken = document({{1, Json::object()}}, 1);
  EXPECT_ANY_THROW(parsePorts(broken, Json::object()));
}

TEST(Kx655Parser, PortNames) {
  const Json one = document({}, 1);
  const Json two = document({}, 2);
  struct Row {
    Json entry;
    const Json* doc;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {Json{{"inPort", 3}, {"descp", ""}, {"switchId", 2}}, &one, "P4"},
      {Json{{"inPort", 3}, {"descp", ""}, {"switchId", 2}}, &two, "S2|P4"},
      {Json{{"outPort", 12}, {"switchId", 1}}, &two, "S1|P13"},
      {Json{{"inPort", 3}, {"descp", "Desk"}, {"switchId", 2}}, &two, "Desk"},
      {Json{{"descp", ""}}, &two, "P1"},
  };
  for (const Row& row : rows) EXPECT_EQ(getPortName(row.entry, *row.doc), row.expected) << row.entry.dump();
}

TEST(Kx655Parser, OutmapsAndRoutingBodies) {
  EXPECT_EQ(generateOutmaps({12, 13}, 24).outmap, 12288);
  EXPECT_EQ(generateOutmaps({}, 24).outmap, 0);
  EXPECT_EQ(generateOutmaps({40}, 48).outmap2, 256);
  EXPECT_EQ(generateOutmaps({40}, 24).outmap2, 0);  // no high word to take it

  Json doc = document({{1, statusRecord(24, Json::array({inputRecord(0, 12288)}))}}, 1);
  EXPECT_EQ(setPostStringForSwitch(doc, 9, 1), "_ds=1&mode=9&&outport0_12=on&outport0_13=on&presets=9&_de=1");
  // With the switch's records the body has the pairs' own "&" even when
  // there are none; without them it has one.
  Json none = document({{1, statusRecord(24)}}, 1);
  Json noVlan = none;
  noVlan["1"].erase("/cgi/get.cgi?cmd=hdmi_hdmiportVlan");
  const struct {
    const Json* doc;
    int switchId;
    const char* body;
  } bodies[] = {
      {&none, 1, "_ds=1&mode=2&&presets=2&_de=1"},
      {&none, 5, "_ds=1&mode=2&presets=2&_de=1"},    // no status record
      {&noVlan, 1, "_ds=1&mode=2&presets=2&_de=1"},  // no VLAN record
  };
  for (const auto& row : bodies) EXPECT_EQ(setPostStringForSwitch(*row.doc, 2, row.switchId), row.body) << row.switchId;

  // More than 24 outputs: the high word names port 40.
  Json wide = document({{1, statusRecord(64, Json::array({inputRecord(0, 0, 256)}))}}, 1);
  EXPECT_EQ(setPostStringForSwitch(wide, 1, 1), "_ds=1&mode=1&&outport0_40=on&presets=1&_de=1");
}

TEST(Kx655Parser, BitmapsGoBackIntoTheSwitchOfTheirInput) {
  Json doc = document({{1, statusRecord(24)}, {2, statusRecord(24)}}, 2);
  Json ports = parsePorts(doc, Json::object());
  // Port 6 of the second switch is global 30; its outputs 12 and 14 are 36 and 38.
  ASSERT_EQ(ports["30"]["inPort"], 6);
  ports["36"]["input"] = 6;
  ports["38"]["input"] = 6;
  parseSettings(doc, ports, 24);
  const Json& in2 = doc["2"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["inputs"][6];
  EXPECT_EQ(in2["outmap"], (1 << 12) | (1 << 14));
  EXPECT_EQ(in2["outmap2"], 0);
  EXPECT_EQ(doc["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["inputs"][6]["outmap"], 0);
  EXPECT_EQ(setPostStringForSwitch(doc, 1, 2), "_ds=1&mode=1&&outport6_12=on&outport6_14=on&presets=1&_de=1");
}

TEST(Kx655Parser, OffsetsByListAndByReplies) {
  const Json doc = document({{1, statusRecord(24)}, {3, statusRecord(24)}}, 3);
  const Json ports = parsePorts(doc, Json::object());
  EXPECT_EQ(ports["24"]["switchId"], 3);
  EXPECT_EQ(ports["47"]["switchId"], 3);
  EXPECT_FALSE(ports.contains("48"));
  EXPECT_EQ(getPortOffsetForSwitch(doc, 3), 48);
  EXPECT_EQ(getPortOffsetForSwitch(doc, 7), 0);
  EXPECT_EQ(getLocalPortIndex(doc, 30, 3), 6);
  EXPECT_EQ(getLocalPortIndex(doc, 30, 2), 30);  // no status record: unchanged
  EXPECT_EQ(getLocalPortIndex(doc, 50, 3), 50);  // outside the switch
}

TEST(Kx655Parser, ConnectedPorts) {
  Json doc = document({{1, statusRecord(24, Json::array({inputRecord(0, (1 << 12) | (1 << 13))}))},
                       {2, statusRecord(24, Json::array({inputRecord(0, 1 << 12)}))}},
                      2);
  Json ports = parsePorts(doc, Json::object());
  ports["13"]["show"] = false;
  EXPECT_EQ(connectedPortsText(parseConnectedPorts(ports["0"], ports, doc)), "[S1|P13]");
  EXPECT_EQ(connectedPortsText(parseConnectedPorts(ports["12"], ports, doc)), "[S1|P1]");
  EXPECT_EQ(connectedPortsText(parseConnectedPorts(ports["14"], ports, doc)), "[]");
  EXPECT_EQ(connectedPortsText(parseConnectedPorts(ports["24"], ports, doc)), "[S2|P13]");
}

TEST(Kx655Parser, PresetsFromSwitchOne) {
  Json doc = document({{1, statusRecord(24)}}, 1);
  doc["1"][presetPath(2).toStdString()] = Json{{"data", Json{{"activemode", 2}}}};
  Json& names = doc["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["presets"];
  for (int n = 1; n <= 9; ++n) names.push_back(Json{{"val", n}, {"name", "Scene " + std::to_string(n)}});
  Json modes = constructorModes();
  parsePresets(doc, modes);
  EXPECT_EQ(modes["2"], (Json{{"val", 2}, {"name", "Scene 2"}, {"data", Json{{"activemode", 2}}}}));
  EXPECT_EQ(modes["8"]["name"], "Scene 8");
  EXPECT_EQ(modes["9"]["name"], "Current");  // left alone
  EXPECT_EQ(doc["options"]["modeNames"][7], "Scene 8");

  // A preset the switch does not name stops the parse there.
  names.erase(4);  // val 5
  names[0]["name"] = "Renamed";
  names[5]["name"] = "Never";
  parsePresets(doc, modes);
  EXPECT_EQ(modes["1"]["name"], "Renamed");
  EXPECT_EQ(modes["4"]["name"], "Scene 4");
  EXPECT_EQ(modes["7"]["name"], "Scene 7");  // not "Never": the parse stopped at 5
}

TEST(Kx655Parser, PrivilegeRule) {
  auto users = [](std::initializer_list<std::pair<const char*, int>> list) {
    Json out = Json::array();
    for (const auto& [u, p] : list) out.push_back(Json{{"user", u}, {"priv", p}});
    return out;
  };
  struct Row {
    Json users;
    const char* login;
    const char* privilege;
    const char* scheme;
  };
  const std::vector<Row> rows = {
      {users({{"admin", 15}, {"bob", 1}}), "admin", "admin", "none"},
      {users({{"admin", 15}, {"bob", 1}}), "bob", "user", "none"},
      {users({{"admin", 15}}), "stranger", "user", "none"},
      {users({{"adminSingleAccount", 1}, {"boss", 15}}), "boss", "user", "adminSingleAccount"},
      {users({{"adminSingleAccount", 1}}), "admin", "admin", "adminSingleAccount"},
      {users({{"adminMultiAccount", 1}}), "ops_admin", "admin", "adminMultiAccount"},
      {users({{"adminMultiAccount", 1}}), "admin_ops", "user", "adminMultiAccount"},
      {users({{"adminSingleAccount", 1}, {"adminMultiAccount", 1}}), "ops_admin", "admin", "adminMultiAccount"},
      {users({{"userCustomAccount", 1}, {"boss", 15}}), "boss", "admin", "userCustomAccount"},
      {users({{"userCustomAccount", 1}}), "nobody", "user", "userCustomAccount"},
  };
  for (const Row& row : rows) {
    const PrivilegeDecision d = decidePrivilege(row.users, QString::fromLatin1(row.login));
    EXPECT_EQ(d.privilege, row.privilege) << row.users.dump() << " " << row.login;
    EXPECT_EQ(d.scheme, row.scheme) << row.users.dump() << " " << row.login;
  }
}

TEST(Kx655Parser, DocumentsForNewAndOlderRecords) {
  const Json skeleton = defaultSkeleton(QStringLiteral("127.0.66.9"), 24, [](int) { return 80; });
  EXPECT_EQ(skeleton["options"]["switches"][0]["ipaddr"], "127.0.66.9");
  const Json ports = parsePorts(skeleton, Json::object());
  EXPECT_EQ(ports["10"]["descp"], "");
  EXPECT_EQ(ports["10"]["inPort"], 10);
  EXPECT_EQ(ports["11"]["outPort"], 11);
  EXPECT_EQ(ports["21"]["descp"], "P22");
  EXPECT_EQ(ports["22"]["modetype"], kMgmt);
  EXPECT_EQ(skeleton["1"]["/cgi/get.cgi?cmd=panel_info"]["data"]["ports"][0]["linkup"], false);

  // A single-switch document of an older version becomes switch 1.
  Json old = Json::object();
  old["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"] = Json{{"data", Json{{"activemode", 4}}}};
  old["streams"] = Json{{"input_0", "rtsp://127.0.0.1/a"}};
  const Json migrated = migrateLegacy(old, constructorSettings(), QStringLiteral("127.0.66.9"), 24);
  EXPECT_EQ(migrated["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["activemode"], 4);
  EXPECT_TRUE(migrated["1"]["/cgi/get.cgi?cmd=sys_acct"].is_null());
  EXPECT_EQ(migrated["1"].size(), 13U);
  EXPECT_EQ(migrated["streams"]["input_0"], "rtsp://127.0.0.1/a");
  // Without options of its own the record's address becomes switch 1, not the demo.
  EXPECT_EQ(migrated["options"]["switches"][0]["ipaddr"], "127.0.66.9");
  EXPECT_EQ(migrated["options"]["privilege"], "user");
  Json ownList = old;
  ownList["options"] = Json{{"switches", Json::array({switchEntry(4, "127.0.66.4", "", 24)})}};
  EXPECT_EQ(migrateLegacy(ownList, constructorSettings(), "127.0.66.9", 24)["options"]["switches"][0]["switchId"], 4);
  Json withoutList = old;
  withoutList["options"] = Json{{"showAll", true}};
  const Json built = migrateLegacy(withoutList, constructorSettings(), QStringLiteral("127.0.66.9"), 24);
  EXPECT_EQ(built["options"]["switches"][0]["ipaddr"], "127.0.66.9");
  EXPECT_EQ(built["options"]["showAll"], true);
  // A multi-switch document is taken as it stands.
  const Json multi{{"1", Json::object()}, {"2", Json::object()}};
  EXPECT_EQ(migrateLegacy(multi, constructorSettings(), QString(), 24), multi);
}

}  // namespace parser_test
