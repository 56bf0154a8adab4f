// The KX-655 driver against loopback switches: start, the thirteen reads of
// every switch, a dropped session, switches that fail, the demo and a bad
// address, the privilege after a poll.
#include <functional>

#include <gtest/gtest.h>

#include "feature/devices/kx655/kx655_fixture.h"

using namespace brelo;
using namespace kx655_test;

namespace device_poll_test {

namespace kx655_poll_test {

int readsOf(const test::Kx655Fake& fake, int unit) { return fake.readCount(unit); }

}  // namespace kx655_poll_test
using namespace kx655_poll_test;

TEST(Kx655Poll, ReadsEverySwitchIntoOneTable) {
  MatrixBench bench;
  bench.fake.unit(1).ports[2].descp = "Camera";
  bench.fake.route(1, 1, 2, 14);
  bench.fake.unit(0).presetNames[2] = "Lecture";
  bench.start();
  EXPECT_EQ(readsOf(bench.fake, 0), 13);
  EXPECT_EQ(readsOf(bench.fake, 1), 13);
  const Json& doc = bench.device->settings();
  ASSERT_TRUE(doc.contains("2"));
  for (const QString& path : kx655::pollPaths()) EXPECT_TRUE(doc["2"].contains(path.toStdString())) << path.toStdString();
  ASSERT_EQ(bench.device->ports().size(), 48U);
  EXPECT_EQ(bench.entry(26)["descp"], "Camera");
  EXPECT_EQ(bench.entry(38)["input"], 2);  // port 14 of switch 2
  EXPECT_EQ(bench.device->modes()["3"]["name"], "Lecture");
  EXPECT_EQ(bench.device->inputList.size(), 22);
  EXPECT_EQ(bench.device->inputList.front(), 0);
  EXPECT_EQ(bench.device->inputList[11], 24);
  EXPECT_EQ(bench.device->refresh.value(), 1);
  // The record texts are the document, the table and the presets.
  EXPECT_EQ(jsonDecode(bench.device->item.savemodelist), doc);
  EXPECT_EQ(jsonDecode(bench.device->item.portnamelist), bench.device->ports());
  EXPECT_EQ(jsonDecode(bench.device->item.modenamelist), bench.device->modes());
  EXPECT_EQ(bench.device->privilege(), "admin");
}

// The texts follow every change, whether a poll or the page made it, and a
// text put into the record from outside is written again.
TEST(Kx655Poll, RecordTextsFollowEveryChange) {
  MatrixBench bench;
  bench.start();
  bench.fake.unit(0).ports[2].descp = "Renamed";
  bench.fake.unit(0).presetNames[4] = "Evening";
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(jsonDecode(bench.device->item.savemodelist), bench.device->settings());
  EXPECT_TRUE(bench.device->item.portnamelist.contains("Renamed"));
  EXPECT_TRUE(bench.device->item.modenamelist.contains("Evening"));

  bench.device->ports()["2"]["descp"] = "Edited here";
  bench.device->modes()["5"]["name"] = "Local";
  bench.device->settings()["options"]["note"] = "kept";
  bench.device->writeStateToRecord();
  EXPECT_EQ(jsonDecode(bench.device->item.portnamelist), bench.device->ports());
  EXPECT_EQ(jsonDecode(bench.device->item.modenamelist), bench.device->modes());
  EXPECT_EQ(jsonDecode(bench.device->item.savemodelist), bench.device->settings());

  bench.device->item.savemodelist = QStringLiteral("{}");
  bench.device->item.portnamelist.clear();
  bench.device->writeStateToRecord();
  EXPECT_EQ(jsonDecode(bench.device->item.savemodelist), bench.device->settings());
  EXPECT_EQ(jsonDecode(bench.device->item.portnamelist), bench.device->ports());
}

// Switches that answer as before: every path holds the switch's answer again
// after the poll, also where the document was edited here since the last one.
TEST(Kx655Poll, RepliesAsBeforeReplaceLocalEditsOfTheirPaths) {
  MatrixBench bench;
  bench.start();
  test::run(bench.device->getAllSettings());
  Json& doc = bench.device->settings();
  doc["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"]["data"]["inputs"][0]["outmap"] = 4095;
  doc["1"]["/cgi/get.cgi?cmd=hdmi_hdmiport"]["data"]["ports"][3]["descp"] = "Edited here";
  doc["1"]["/cgi/get.cgi?cmd=sys_acct"] = Json::object();
  doc["2"]["/cgi/get.cgi?cmd=hdmi_hdmiPresets&selPreset=4"].erase("data");
  doc["2"].erase("/cgi/get.cgi?cmd=panel_info");
  test::run(bench.device->getAllSettings());
  for (int unit : {0, 1})
    for (const QString& path : kx655::pollPaths()) {
      const QByteArray answer = bench.fake.statusReply(unit, path.section(QStringLiteral("cmd="), 1));
      EXPECT_EQ(doc[std::to_string(unit + 1)][path.toStdString()], jsonDecode(QString::fromUtf8(answer))) << path.toStdString();
    }
  EXPECT_EQ(bench.entry(3)["descp"], "");
  EXPECT_EQ(bench.device->privilege(), "admin");
}

// Polls whose replies are as before, after one local edit or outside change
// each: the document, the port table, the presets, the lists and the record
// texts come out as the switches say. The checks read through a const
// driver, as a write would count.
TEST(Kx655Poll, RepliesAsBeforeStillReplaceEveryLocalEdit) {
  MatrixBench bench;
  bench.start();
  kx655::Device& d = *bench.device;
  const kx655::Device& view = d;
  test::run(d.getAllSettings());
  const Json steady = view.settings();
  const Json steadyPorts = view.ports();
  const Json steadyModes = view.modes();
  const QList<int> steadyInputs = d.inputList;
  const QList<int> steadyOutputs = d.outputList;
  const std::string vlan = "/cgi/get.cgi?cmd=hdmi_hdmiportVlan";
  const std::string portList = "/cgi/get.cgi?cmd=hdmi_hdmiport";
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"a cached reply edited", [&] { d.settings()["1"][vlan]["data"]["inputs"][0]["outmap"] = 4095; }},
      {"a cached reply dropped", [&] { d.settings()["2"].erase(portList); }},
      {"a preset name mirrored in the options", [&] { d.settings()["options"]["modeNames"][0] = "Mine"; }},
      {"the privilege", [&] { d.settings()["options"]["privilege"] = "user"; }},
      {"a port renamed here", [&] { d.ports()["3"]["descp"] = "Mine"; }},
      {"a port dropped here", [&] { d.ports().erase("30"); }},
      {"a preset renamed here", [&] { d.modes()["2"]["name"] = "Stage"; }},
      {"the lists emptied", [&] {
         d.inputList.clear();
         d.outputList.clear();
       }},
      {"the document text replaced", [&] { d.item.savemodelist = QStringLiteral("{}"); }},
      {"the port table text cleared", [&] { d.item.portnamelist.clear(); }},
      {"the presets text replaced", [&] { d.item.modenamelist = QStringLiteral("[]"); }},
      {"a reply in another charset, then the UTF-8 one again",
       [&] {
         QByteArray body = bench.fake.statusReply(1, "hdmi_hdmiport");
         body.replace("\"descp\":\"\"", "\"descp\":\"Caf\xe9\"");
         bench.fake.unit(1).overrides["hdmi_hdmiport"] =
             test::HttpFakeResponse::text(200, body, "application/json; charset=ISO-8859-1");
         test::run(d.getAllSettings());
         ASSERT_NE(view.settings()["2"][portList], steady["2"][portList]);
         bench.fake.unit(1).overrides.clear();
       }},
      {"a reply that cannot be read, then the good one again",
       [&] {
         bench.fake.unit(0).overrides["panel_info"] = test::HttpFakeResponse::text(200, "<html>oops</html>");
         test::run(d.getAllSettings());
         bench.fake.unit(0).overrides.clear();
       }},
      {"a cached reply of switch 1 edited while switch 2 answers",
       [&] {
         bool edited = false;
         const QMetaObject::Connection hook = QObject::connect(&bench.fake, &test::DeviceFake::requestLogged, [&](int index) {
           if (edited || bench.fake.log().at(index).unit != 1) return;
           edited = true;
           d.settings()["1"][vlan] = Json::object();
         });
         test::run(d.getAllSettings());
         QObject::disconnect(hook);
         ASSERT_TRUE(edited);
         ASSERT_EQ(view.settings()["1"][vlan], Json::object());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each change comes after a poll that read everything as before.
    test::run(d.getAllSettings());
    c.change();
    test::run(d.getAllSettings());
    // Switch by switch, path by path: a cached reply put back comes last.
    ASSERT_EQ(view.settings().size(), steady.size());
    for (const auto& [key, value] : steady.items()) {
      const Json now = view.settings().value(key, Json());
      if (!value.is_object()) {
        EXPECT_EQ(now, value) << key;
        continue;
      }
      ASSERT_TRUE(now.is_object()) << key;
      EXPECT_EQ(now.size(), value.size()) << key;
      for (const auto& [path, reply] : value.items()) EXPECT_EQ(now.value(path, Json()), reply) << key << " " << path;
    }
    EXPECT_EQ(view.ports(), steadyPorts);
    EXPECT_EQ(view.modes(), steadyModes);
    EXPECT_EQ(d.inputList, steadyInputs);
    EXPECT_EQ(d.outputList, steadyOutputs);
    EXPECT_EQ(d.item.savemodelist, jsonEncode(view.settings()));
    EXPECT_EQ(d.item.portnamelist, jsonEncode(view.ports()));
    EXPECT_EQ(d.item.modenamelist, jsonEncode(view.modes()));
  }
  // A port hidden here stays hidden; a change on a switch comes through.
  d.ports()["3"]["show"] = false;
  bench.fake.unit(1).ports[4].descp = "Changed";
  test::run(d.getAllSettings());
  EXPECT_EQ(view.ports()["3"]["show"], false);
  EXPECT_EQ(view.ports()["28"]["descp"], "Changed");
  EXPECT_EQ(d.item.portnamelist, jsonEncode(view.ports()));
  EXPECT_EQ(d.item.savemodelist, jsonEncode(view.settings()));
}

// Names read the same whatever the reply's charset, and malformed UTF-8
// bytes come out as replacement characters instead of failing the read.
TEST(Kx655Poll, PortNamesReadInTheirCharset) {
  struct Case {
    const char* name;
    QByteArray bytes;        // put where the port name stands
    QByteArray contentType;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"utf8", "Caf\xc3\xa9", "application/json", QStringLiteral("Caf\u00e9")},
      {"utf8 named", "Caf\xc3\xa9", "application/json; charset=UTF-8", QStringLiteral("Caf\u00e9")},
      {"latin1", "Caf\xe9", "application/json; charset=ISO-8859-1", QStringLiteral("Caf\u00e9")},
      {"malformed", "Caf\xff!", "application/json", QStringLiteral("Caf\ufffd!")},
  };
  MatrixBench bench;
  bench.fake.unit(0).ports[2].descp = "PLACEHOLDER";
  bench.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray body = bench.fake.statusReply(0, "hdmi_hdmiport");
    body.replace("PLACEHOLDER", c.bytes);
    bench.fake.unit(0).overrides["hdmi_hdmiport"] = test::HttpFakeResponse::text(200, body, c.contentType);
    test::run(bench.device->getAllSettings());
    EXPECT_EQ(jsonString(bench.entry(2)["descp"]), c.expected);
  }
}

TEST(Kx655Poll, DroppedSessionLogsInOnceAndReadsAgain) {
  MatrixBench bench;
  bench.start();
  bench.fake.clearLog();
  bench.fake.dropSession(1);
  bench.fake.route(1, 1, 0, 12);
  DebugLog::clearRecent();
  test::run(bench.device->getAllSettings());
  EXPECT_TRUE(DebugLog::contains("Authentication required for switch 2, attempting login..."));
  EXPECT_TRUE(DebugLog::contains("Successfully logged into switch 2, retrying getAllSettings..."));
  EXPECT_EQ(bench.fake.unit(1).logins, 2);
  EXPECT_EQ(bench.fake.unit(0).logins, 1);
  EXPECT_EQ(readsOf(bench.fake, 1), 26 + 1);  // two rounds and the login's check read
  EXPECT_EQ(bench.entry(36)["input"], 0);

  // A login that fails leaves the switch's replies as they were.
  bench.fake.dropSession(1);
  bench.fake.route(1, 1, 1, 12);
  bench.device->item.password = QStringLiteral("changed");
  DebugLog::clearRecent();
  test::run(bench.device->getAllSettings());
  EXPECT_TRUE(DebugLog::contains("Failed to login to switch 2"));
  EXPECT_EQ(bench.entry(36)["input"], 0);
  EXPECT_EQ(bench.device->refresh.value(), 3);
}

// The login form is percent-encoded: a name or password with the form's own
// characters reaches the switch as typed, with and without the RSA key.
TEST(Kx655Login, ANameAndPasswordWithFormCharactersReachTheSwitchAsTyped) {
  for (const bool emptyModulus : {false, true}) {
    SCOPED_TRACE(emptyModulus ? "no modulus" : "RSA");
    MatrixBench bench(1);
    bench.fake.emptyModulus = emptyModulus;
    bench.fake.user = QStringLiteral("a&b=c+d%20");
    bench.fake.password = "p&w=d+%41";
    bench.device->item.username = bench.fake.user;
    bench.device->item.password = QString::fromLatin1(bench.fake.password);
    bench.start();
    EXPECT_TRUE(bench.fake.unit(0).loggedIn);
    EXPECT_EQ(bench.fake.unit(0).lastClearPassword, "p&w=d+%41");
  }
}

TEST(Kx655Poll, FailingSwitchesKeepTheirOldReplies) {
  struct Row {
    const char* name;
    std::function<void(MatrixBench&)> fault;
    bool firstPathsNew;  // the reads before the broken one take the new state
  };
  const std::vector<Row> rows = {
      {"stalled", [](MatrixBench& b) { b.fake.faults(1).stalled = true; }, false},
      {"server error", [](MatrixBench& b) { b.fake.unit(1).overrides["panel_info"] = test::HttpFakeResponse::text(500, "{}"); },
       false},
      {"not JSON", [](MatrixBench& b) { b.fake.unit(1).overrides["panel_info"] = test::HttpFakeResponse::text(200, "<html>"); },
       true},
  };
  for (const Row& row : rows) {
    MatrixBench bench;
    bench.start();
    const Json oldPanel = bench.device->settings()["2"]["/cgi/get.cgi?cmd=panel_info"];
    bench.fake.route(0, 1, 0, 12);
    bench.fake.route(1, 1, 0, 12);
    bench.fake.unit(1).ports[0].linkup = false;
    row.fault(bench);
    DebugLog::clearRecent();
    test::run(bench.device->getAllSettings());
    EXPECT_TRUE(DebugLog::contains("Error fetching data for switch 2: ")) << row.name;
    EXPECT_EQ(bench.entry(12)["input"], 0) << row.name;  // switch 1 polled
    EXPECT_EQ(bench.device->settings()["2"]["/cgi/get.cgi?cmd=panel_info"], oldPanel) << row.name;
    EXPECT_EQ(bench.entry(36).contains("input"), row.firstPathsNew) << row.name;
    EXPECT_EQ(bench.device->refresh.value(), 2) << row.name;
  }
}

TEST(Kx655Poll, DemoAndUnusableAddresses) {
  MatrixBench bench;
  ASSERT_TRUE(bench.fake.listen());
  bench.device->item.ipaddr = "999.999.999.999";
  bench.device->init();
  test::run(bench.device->getAllSettings());
  test::run(bench.device->getAllSettings());
  EXPECT_TRUE(bench.device->settingsLoaded);
  EXPECT_EQ(bench.device->refresh.value(), 2);
  EXPECT_EQ(bench.device->inputList.size(), 11);
  EXPECT_TRUE(bench.device->item.savemodelist.isEmpty());  // nothing written to the record

  // A host name is no demo: nothing is sent and the page is told.
  MatrixBench named(2, kOtherAddress);
  ASSERT_TRUE(named.fake.listen());
  named.device->item.ipaddr = "switch.local";
  named.device->init();
  named.device->settings()["options"]["switches"] = named.switchList();
  test::run(named.device->getAllSettings());
  EXPECT_FALSE(named.device->settingsLoaded);
  EXPECT_EQ(named.device->addressError, "Invalid IP address");
  EXPECT_TRUE(named.fake.log().isEmpty());
  EXPECT_TRUE(bench.fake.log().isEmpty());
}

TEST(Kx655Poll, PrivilegeFollowsTheAccountsOfSwitchOne) {
  MatrixBench bench;
  bench.start();
  EXPECT_EQ(bench.device->privilege(), "admin");
  const size_t savedBefore = bench.saved.size();
  bench.fake.unit(0).accounts = {{"adminSingleAccount", 1}, {"admin", 1}};
  bench.device->item.username = QStringLiteral("operator");
  bench.fake.user = "operator";
  DebugLog::clearRecent();
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(bench.device->privilege(), "user");
  EXPECT_TRUE(DebugLog::contains(
      "checkUserOperationMode: Changing privilege level from admin to user on basis of adminSingleAccount"));
  ASSERT_EQ(bench.saved.size(), savedBefore + 1);
  EXPECT_EQ(bench.device->routingMode(), 1);

  // No account list: the privilege stays and the poll ends after the port
  // table: no redraw, the record keeps the last whole poll.
  bench.fake.unit(0).overrides["sys_acct"] = test::HttpFakeResponse::text(200, "{\"data\":{}}", "application/json");
  bench.fake.unit(0).accounts = {{"operator", 15}};
  bench.fake.unit(0).ports[1].descp = "Late";
  const int before = bench.device->refresh.value();
  const QString record = bench.device->item.portnamelist;
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(bench.device->privilege(), "user");
  EXPECT_EQ(bench.device->refresh.value(), before);
  EXPECT_EQ(bench.entry(1)["descp"], "Late");
  EXPECT_EQ(bench.device->item.portnamelist, record);
  EXPECT_FALSE(record.contains("Late"));

  // With the list back, the next poll ends as usual.
  bench.fake.unit(0).overrides.erase("sys_acct");
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(bench.device->refresh.value(), before + 1);
  EXPECT_TRUE(bench.device->item.portnamelist.contains("Late"));
}

TEST(Kx655Poll, BadSwitchEntryEndsTheLoopButNotThePoll) {
  MatrixBench bench;
  bench.start();
  bench.fake.clearLog();
  Json list = bench.switchList();
  list[0]["switchId"] = "1";
  bench.device->settings()["options"]["switches"] = list;
  const int before = bench.device->refresh.value();
  test::run(bench.device->getAllSettings());
  EXPECT_TRUE(bench.fake.log().isEmpty());
  EXPECT_EQ(bench.device->refresh.value(), before + 1);
}

TEST(Kx655Init, RecordTextsDecideTheStart) {
  MatrixBench bench;
  // A new record: the skeleton with the record's address as switch 1.
  bench.device->init();
  EXPECT_EQ(bench.device->settings()["options"]["switches"][0]["ipaddr"], bench.fake.address(0).toStdString());
  EXPECT_EQ(bench.device->ports()["0"]["inPort"], 0);
  EXPECT_EQ(bench.device->outputList.size(), 11);
  EXPECT_EQ(bench.device->portCount, 24);

  // A saved document and port table are taken as stored.
  MatrixBench stored;
  Json doc = kx655::defaultSkeleton("127.0.66.1", 24, [](int) { return 0; });
  doc["options"]["filterMode"] = "Input";
  stored.device->item.savemodelist = jsonEncode(doc);
  stored.device->item.portnamelist = jsonEncode(Json{{"0", Json{{"inPort", 0}, {"descp", "Kept"}, {"switchId", 1}}}});
  stored.device->item.kxId = "656";
  stored.device->init();
  EXPECT_EQ(stored.device->settings()["options"]["filterMode"], "Input");
  EXPECT_EQ(stored.device->ports().size(), 1U);
  EXPECT_EQ(stored.device->getPortName(stored.device->ports()["0"]), "Kept");
  EXPECT_EQ(stored.device->portCount, 48);

  // An older record that kept everything in its port list is migrated.
  MatrixBench older;
  Json legacy = Json::object();
  legacy["/cgi/get.cgi?cmd=hdmi_hdmiport"] = doc["1"]["/cgi/get.cgi?cmd=hdmi_hdmiport"];
  legacy["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"] = doc["1"]["/cgi/get.cgi?cmd=hdmi_hdmiportVlan"];
  older.device->item.portnamelist = jsonEncode(legacy);
  DebugLog::clearRecent();
  older.device->init();
  EXPECT_TRUE(DebugLog::contains("Migrating KX-655 from old portnamelist format to standard format"));
  EXPECT_TRUE(older.device->item.portnamelist.isEmpty());
  EXPECT_FALSE(older.device->item.savemodelist.isEmpty());
  EXPECT_EQ(older.device->ports()["11"]["outPort"], 11);
  EXPECT_EQ(older.device->settings()["options"]["modeNames"].size(), 9U);

  // An unreadable document falls back to the skeleton.
  MatrixBench broken;
  broken.device->item.savemodelist = "{not json";
  DebugLog::clearRecent();
  broken.device->init();
  EXPECT_TRUE(DebugLog::contains("Settings initialization error: "));
  EXPECT_EQ(broken.device->ports()["0"]["inPort"], 0);
}

}  // namespace device_poll_test
