// The driver's login, start-up state and polling against a loopback switch
// that keeps real ports, routing and accounts.
#include <functional>

#include <gtest/gtest.h>

#include "common/page_lifecycle.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx519/constants.h"
#include "kx519_fixture.h"

using namespace brelo;
using namespace brelo::kx519;
using namespace kx519_test;

namespace device_state_test {

TEST(Kx519Login, RefusesWithoutCredentialsOrAHexModulusAndNeverRaises) {
  struct Row {
    const char* name;
    QByteArray modulusData;  // empty: the fake's own key
    bool dropUser;
    bool dropPassword;
    ConnResult expected;
    bool formPosted;
  };
  const Row rows[] = {
      {"good modulus", "", false, false, ConnResult::success, true},
      {"empty modulus: the password would go out in the clear", "{\"modulus\":\"\"}", false, false, ConnResult::failed, false},
      {"no modulus", "{}", false, false, ConnResult::failed, false},
      {"modulus not hex", "{\"modulus\":\"zz-not-hex\"}", false, false, ConnResult::failed, false},
      {"modulus of the wrong type", "{\"modulus\":12}", false, false, ConnResult::failed, false},
      {"no user name", "", true, false, ConnResult::failed, false},
      {"no password", "", false, true, ConnResult::failed, false},
  };
  for (const Row& row : rows) {
    SwitchBench bench;
    if (!row.modulusData.isEmpty()) bench.fake.modulusData = row.modulusData;
    ASSERT_TRUE(bench.listen()) << row.name;
    DeviceItem record = bench.device->item;
    if (row.dropUser) record.username.reset();
    if (row.dropPassword) record.password.reset();
    ConnResult result = ConnResult::exception;
    EXPECT_NO_THROW(result = test::run(bench.device->login(record))) << row.name;
    EXPECT_EQ(result, row.expected) << row.name;
    EXPECT_EQ(bench.fake.logins > 0, row.formPosted) << row.name;
    if (row.dropUser || row.dropPassword) {
      EXPECT_EQ(bench.fake.http.requestCount(), 0) << row.name;
    }
    // A failed login shows the usual network message.
    if (row.expected == ConnResult::failed) {
      EXPECT_EQ(connResultMessage(result), QString(kMsgNetworkError)) << row.name;
    }
  }
}

TEST(Kx519Login, UserNameIsFormEncodedAndPasswordEncrypted) {
  SwitchBench bench;
  bench.fake.user = QStringLiteral("ops&x=1");
  bench.device->item.username = bench.fake.user;
  ASSERT_TRUE(bench.listen());
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(bench.device->login(bench.device->item)), ConnResult::success);
  EXPECT_EQ(bench.fake.lastForm["username"], "ops%26x%3D1");
  EXPECT_EQ(bench.fake.lastClearPassword, "s3cret-pass");
  EXPECT_FALSE(DebugLog::contains("s3cret-pass"));
  struct Outcome {
    const char* name;
    int checkStatus;
    QByteArray checkBody;
    ConnResult expected;
  };
  for (const Outcome& o : {Outcome{"notAuth", 200, "{\"reason\":\"notAuth\"}", ConnResult::nameOrPassError},
                           Outcome{"401", 401, "{}", ConnResult::failed}, Outcome{"500", 500, "{}", ConnResult::failed},
                           Outcome{"not JSON", 200, "<html>", ConnResult::exception}}) {
    bench.fake.overrides["port_hdmiportVlan"] = test::HttpFakeResponse::text(o.checkStatus, o.checkBody);
    EXPECT_EQ(test::run(bench.device->login(bench.device->item)), o.expected) << o.name;
  }
  bench.fake.overrides.clear();
  EXPECT_EQ(test::run(bench.device->logout()), 1);
  bench.fake.logoutStatus = 403;
  EXPECT_EQ(test::run(bench.device->logout()), 0);
}

TEST(Kx519Init, DefaultLayoutPrivilegeAndNames) {
  struct Row {
    const char* kxId;
    const char* user;
    int ports;
    QList<int> firstInputs;
    const char* privilege;
    const char* firstModeName;
    bool saved;
  };
  const Row rows[] = {
      {"519", "admin", 24, {0, 1}, "admin", "mode1", true},
      {"519", "bob", 24, {0, 1}, "user", "Custom", false},
      {"765", "admin", 48, {0, 1}, "admin", "mode1", true},
      {"42", "admin", 48, {0, 1}, "admin", "mode1", true},
  };
  for (const Row& row : rows) {
    SwitchBench bench;
    bench.device->item.kxId = row.kxId;
    bench.device->item.username = QString::fromLatin1(row.user);
    DebugLog::clearRecent();
    bench.device->init();
    Device& d = *bench.device;
    EXPECT_TRUE(DebugLog::contains("No portnamelist")) << row.kxId;
    EXPECT_EQ(d.portCount, row.ports) << row.kxId;
    const int inputs = row.ports / 2 - 1;
    EXPECT_EQ(d.inputList.size(), inputs) << row.kxId;
    EXPECT_EQ(d.inputList.mid(0, 2), row.firstInputs) << row.kxId;
    EXPECT_EQ(d.outputList.size(), row.ports - row.ports / 2 - 1) << row.kxId;
    EXPECT_EQ(d.outputList.first(), inputs) << row.kxId;
    EXPECT_EQ(d.ports()[std::to_string(row.ports - 1)], Json({{"descp", ""}})) << row.kxId;
    EXPECT_EQ(d.privilege(), row.privilege) << row.kxId;
    EXPECT_EQ(d.settings()["options"]["modeNames"][0], row.firstModeName) << row.kxId;
    EXPECT_EQ(d.settings()["options"]["modeNames"][1], "mode2") << row.kxId;
    EXPECT_EQ(!bench.saved.empty(), row.saved) << row.kxId;
    EXPECT_EQ(d.refresh.value(), 0);
    for (int m = 1; m <= 4; ++m)
      EXPECT_EQ(d.settings()[modePath(m).toStdString()], d.settings()[paths::kRoutingVlan]) << row.kxId << m;
    EXPECT_EQ(d.parsePresets(Json::array({1, 2})), d.modes());
  }
}

TEST(Kx519Init, AStoredCacheIsUsedAsStored) {
  SwitchBench bench;
  bench.fake.ports[0].descp = "Stage left";
  bench.fake.route(1, 3, 12);
  bench.start();
  const QString stored = bench.device->item.portnamelist;
  auto edited = [&](const std::function<void(Json&)>& change) {
    return [&stored, change] {
      Json s = jsonDecode(stored);
      change(s);
      return jsonEncode(s);
    };
  };
  struct Row {
    const char* name;
    std::function<QString()> text;
    bool used;
  };
  const Row rows[] = {
      {"as written by the last poll", [&] { return stored; }, true},
      // A driver that never finished a poll leaves its mode entries empty.
      {"the mode entries empty as built", edited([](Json& s) {
         for (int m = 1; m <= kModeCount; ++m) s[modePath(m).toStdString()] = Json::object();
       }), true},
      {"no options", edited([](Json& s) { s.erase("options"); }), true},
      {"a routing reply out of range", edited([](Json& s) { s[paths::kRoutingVlan]["data"]["inputs"].back()["inPort"] = 99; }),
       true},
      {"not JSON", [] { return QStringLiteral("{\"options\":"); }, false},
      {"a list", [] { return QStringLiteral("[1,2]"); }, false},
  };
  for (const Row& row : rows) {
    SwitchBench other;
    other.device->item.portnamelist = row.text();
    other.device->init();
    Device& d = *other.device;
    const bool fromStore = d.settings()[paths::kPortRoles]["data"]["ports"][0]["descp"] == "Stage left";
    EXPECT_EQ(fromStore, row.used) << row.name;
    EXPECT_EQ(d.ports()["0"]["descp"], fromStore ? "Stage left" : "") << row.name;
    // Options a page reads are there whatever was stored.
    EXPECT_TRUE(d.settings()["options"]["modeNames"].is_array()) << row.name;
    EXPECT_TRUE(d.settings()["options"]["showAll"].is_boolean()) << row.name;
  }
  SwitchBench empty;
  empty.device->item.portnamelist = rows[1].text();
  empty.device->init();
  for (int m = 1; m <= kModeCount; ++m)
    EXPECT_EQ(empty.device->settings()[modePath(m).toStdString()], Json::object()) << m;
  EXPECT_EQ(empty.device->ports()["12"]["input"], 3);
}

TEST(Kx519Poll, ReadsTheWholeSwitchIntoTheCacheAndRecord) {
  SwitchBench bench;
  bench.fake.route(1, 3, 12);
  bench.fake.route(1, 3, 13);
  bench.fake.route(2, 0, 20);
  bench.fake.ports[3].descp = "Camera";
  bench.fake.ports[12].descp = "Screen";
  bench.fake.ports[5].linkup = false;
  bench.start();
  Device& d = *bench.device;
  // Eight reads, and only those, besides the login.
  QStringList read;
  for (const auto& r : bench.fake.http.requests())
    if (r.path == "/cgi/get.cgi" && r.query != "cmd=home_login") read << "/cgi/get.cgi?" + r.query;
  read.removeOne(QLatin1String(paths::kRoutingVlan));  // the login's own check
  QStringList expected = pollPaths();
  std::sort(read.begin(), read.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(read, expected);

  EXPECT_EQ(d.ports()["12"]["input"], 3);
  EXPECT_EQ(d.ports()["13"]["input"], 3);
  EXPECT_EQ(d.ports()["3"]["descp"], "Camera");
  EXPECT_EQ(d.parseConnectedPorts(3), (QStringList{"Screen", "P14"}));
  EXPECT_EQ(d.parseConnectedPorts(12), QStringList{"Camera"});
  EXPECT_FALSE(d.linkupList.contains(5));
  EXPECT_EQ(d.linkupList.size(), 23);
  EXPECT_EQ(d.settings()[modePath(2).toStdString()]["data"]["inputs"][0]["outmap"], 1 << 20);
  EXPECT_EQ(d.privilege(), "admin");
  EXPECT_EQ(jsonDecode(d.item.portnamelist), d.settings());
  EXPECT_EQ(jsonDecode(d.item.modenamelist), d.modes());
  const int before = d.refresh.value();
  test::run(d.getAllSettings());
  EXPECT_EQ(d.refresh.value(), before + 1);
}

TEST(Kx519Poll, NotAuthLogsInAgainWithoutTouchingTheCache) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  const Json before = d.settings();
  const int refresh = d.refresh.value();
  bench.fake.loggedIn = false;  // the switch forgot the session
  bench.fake.ports[0].descp = "Renamed";
  const int logins = bench.fake.logins;
  test::run(d.getAllSettings());
  EXPECT_EQ(bench.fake.logins, logins + 1);
  EXPECT_EQ(d.settings(), before);
  EXPECT_EQ(d.refresh.value(), refresh);
  // The next tick reads with the new login.
  test::run(d.getAllSettings());
  EXPECT_EQ(d.ports()["0"]["descp"], "Renamed");
}

TEST(Kx519Poll, RepliesAreStoredInOrderUntilOneCannotBeRead) {
  using Resp = test::HttpFakeResponse;
  auto silent = [] {
    Resp r;
    r.silent = true;
    return r;
  };
  // How many of the eight paths (in poll order) take the switch's new reply.
  enum { kNone = 0, kAll = 8 };
  struct Row {
    const char* name;
    const char* command;
    Resp answer;
    int storedPaths;
    const char* log;
  };
  const Row rows[] = {
      {"not JSON, second of eight", "panel_info", Resp::text(200, "<html>oops</html>"), 1, "Failed to decode JSON"},
      {"cut short by more than a brace", "sys_acct", Resp::text(200, "{\"data\":{\"users\":[{\"user\":"), kNone,
       "decode"},
      {"404 with a page", "sys_acct", Resp::text(404, "Not Found"), kNone, "sys_acct"},
      {"404 with JSON", "sys_acct", Resp::text(404, "{\"data\":{\"users\":[]}}"), kAll, nullptr},
      {"no data", "sys_acct", Resp::text(200, "{\"users\":[]}"), kAll, nullptr},
      {"wrong type", "port_hdmiport", Resp::text(200, "{\"data\":{\"ports\":\"none\"}}"), kAll, nullptr},
      {"port out of range", "port_hdmiportVlan&mode=3",
       Resp::text(200, "{\"data\":{\"inputs\":[{\"inPort\":40,\"outmap\":0}],\"outputs\":[]}}"), kAll, nullptr},
      {"server error", "panel_info", Resp::text(500, "{}"), kNone, "panel_info"},
      {"stops answering mid-poll", "port_hdmiportVlan&mode=4", silent(), kNone, "mode=4"},
  };
  const QStringList paths = pollPaths();
  for (const Row& row : rows) {
    SwitchBench bench;
    bench.start();
    Device& d = *bench.device;
    const Json before = d.settings();
    bench.fake.accounts.push_back({"late", 1, {}});  // changes the first reply
    bench.fake.ports[0].descp = "Changed";           // changes the third
    bench.fake.overrides[row.command] = row.answer;
    const int refresh = d.refresh.value();
    DebugLog::clearRecent();
    test::run(d.getAllSettings());
    for (int i = 0; i < paths.size(); ++i) {
      const std::string path = paths[i].toStdString();
      const bool overridden = paths[i].endsWith(QString::fromLatin1(row.command));
      if (i >= row.storedPaths) {
        EXPECT_EQ(d.settings()[path], before[path]) << row.name << " " << path;
      } else if (overridden) {
        EXPECT_EQ(d.settings()[path], jsonDecode(QString::fromUtf8(row.answer.body))) << row.name << " " << path;
      }
    }
    // The port map follows only a poll whose every reply was stored.
    EXPECT_EQ(d.ports()["0"]["descp"] == "Changed", row.storedPaths == kAll) << row.name;
    EXPECT_EQ(jsonDecode(d.item.portnamelist), d.settings()) << row.name;
    EXPECT_EQ(d.refresh.value(), refresh + 1) << row.name;
    EXPECT_TRUE(d.settingsLoaded) << row.name;
    if (row.log) {
      EXPECT_TRUE(DebugLog::contains(QStringLiteral("KX519 getAllSettings: "))) << row.name;
      EXPECT_TRUE(DebugLog::contains(QString::fromLatin1(row.log))) << row.name;
    }
  }
}

TEST(Kx519Poll, ARoutingBitPastThePortListMakesAnEntryHoldingOnlyItsInput) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  bench.fake.overrides["port_hdmiportVlan"] = test::HttpFakeResponse::text(
      200, "{\"data\":{\"activemode\":1,\"inputs\":[{\"inPort\":1,\"outmap\":2147483652}],\"outputs\":[]}}");
  test::run(d.getAllSettings());
  EXPECT_EQ(d.ports()["31"], Json({{"input", 1}}));
  EXPECT_EQ(d.ports()["2"]["input"], 1);
  // The pages' views read past it safely.
  EXPECT_EQ(d.parseConnectedPorts(1), QStringList{"P3"});
  EXPECT_EQ(d.setPostString(1), "_ds=1&mode=1&_de=1");
}

TEST(Kx519Poll, BodyShortOfItsLastBraceIsStored) {
  SwitchBench bench;
  bench.start();
  bench.fake.ports[0].descp = "Trimmed";
  QByteArray body = bench.fake.statusReply("port_hdmiport");
  body.chop(1);
  bench.fake.overrides["port_hdmiport"] = test::HttpFakeResponse::text(200, body);
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(bench.device->settings()[paths::kPortRoles]["data"]["ports"][0]["descp"], "Trimmed");
}

// Polls whose replies are as before, after one local edit or outside change
// each: the cache, the port map and the record come out as the switch says.
// The checks read through a const driver, as a write would count.
TEST(Kx519Poll, RepliesAsBeforeStillReplaceEveryLocalEdit) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  test::run(d.getAllSettings());
  const Device& view = d;
  const Json steady = view.settings();
  const Json steadyPorts = view.ports();
  const std::string cached = pollPaths()[2].toStdString();
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"a cached reply edited", [&] { d.settings()[cached] = Json::object(); }},
      {"a cached reply dropped", [&] { d.settings().erase(cached); }},
      {"a port renamed here", [&] { d.ports()["3"]["descp"] = "Mine"; }},
      {"the settings text replaced", [&] { d.item.portnamelist = QStringLiteral("{}"); }},
      {"a preset renamed", [&] { d.modes()["1"] = Json{{"name", "Stage"}}; }},
      {"the presets text replaced", [&] { d.item.modenamelist = QStringLiteral("[]"); }},
      {"a reply that cannot be read, then the good one again",
       [&] {
         bench.fake.overrides["panel_info"] = test::HttpFakeResponse::text(200, "<html>oops</html>");
         test::run(d.getAllSettings());
         bench.fake.overrides.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    test::run(d.getAllSettings());
    // Member by member: a cached reply put back comes last.
    EXPECT_EQ(view.settings().size(), steady.size());
    for (const auto& [key, value] : steady.items()) EXPECT_EQ(view.settings().value(key, Json()), value) << key;
    EXPECT_EQ(view.ports(), steadyPorts);
    EXPECT_EQ(d.item.portnamelist, jsonEncode(view.settings()));
    EXPECT_EQ(d.item.modenamelist, jsonEncode(view.modes()));
  }
  // A change on the switch comes through.
  bench.fake.ports[0].descp = "Changed";
  test::run(d.getAllSettings());
  EXPECT_EQ(view.ports()["0"]["descp"], "Changed");
  EXPECT_EQ(d.item.portnamelist, jsonEncode(view.settings()));
}

TEST(Kx519Poll, EveryPollEndsWithTheSettingsLoadedFailedOnesIncluded) {
  SwitchBench bench;
  ASSERT_TRUE(bench.listen());
  ASSERT_EQ(test::run(bench.device->login(bench.device->item)), ConnResult::success);
  bench.device->init();
  bench.fake.overrides["panel_info"] = test::HttpFakeResponse::text(500, "{}");
  test::run(bench.device->getAllSettings());
  EXPECT_TRUE(bench.device->settingsLoaded);
}

TEST(Kx519Poll, PrivilegeChangeIsSavedAndDemoSendsNothing) {
  SwitchBench bench;
  bench.device->item.username = QStringLiteral("ops");
  bench.fake.user = QStringLiteral("ops");
  bench.fake.accounts.push_back({"ops", 1, {}});
  bench.start();
  EXPECT_EQ(bench.device->privilege(), "user");
  const size_t saves = bench.saved.size();
  bench.fake.accounts.back().priv = 15;
  DebugLog::clearRecent();
  test::run(bench.device->getAllSettings());
  EXPECT_EQ(bench.device->privilege(), "admin");
  EXPECT_EQ(bench.saved.size(), saves + 1);
  EXPECT_TRUE(DebugLog::contains("checkUserOperationMode: Changing privilege level from user to admin on basis of none"));

  SwitchBench demo;
  demo.device->item.ipaddr = QString::fromLatin1(kDemoAddress);
  demo.device->pauseTimer = true;
  demo.device->init();
  demo.saved.clear();
  test::run(demo.device->getAllSettings());
  EXPECT_TRUE(demo.device->settingsLoaded);
  EXPECT_FALSE(demo.device->pauseTimer);
  EXPECT_EQ(demo.device->refresh.value(), 1);
  EXPECT_TRUE(demo.saved.empty());
}

TEST(Kx519Poll, TheRefreshTimerPollsThroughTheDriverAndRoutingHoldsItBack) {
  SwitchBench bench;
  bench.start();
  Device& d = *bench.device;
  PageContext page;
  bench.fake.ports[0].descp = "Ticked";
  refreshTimer(QStringLiteral("main"), bench.device, &page, 30ms);
  ASSERT_TRUE(test::waitUntil([&] { return d.ports()["0"]["descp"] == "Ticked"; }, 3s));
  d.routingPause = 300ms;
  EXPECT_TRUE(test::run(d.sendRouting(1)));
  EXPECT_TRUE(d.pauseTimer);  // no poll may overwrite the change yet
  bench.fake.ports[0].descp = "Later";
  EXPECT_TRUE(test::waitUntil([&] { return !d.pauseTimer; }, 3s));
  EXPECT_TRUE(test::waitUntil([&] { return d.ports()["0"]["descp"] == "Later"; }, 3s));
  d.cancelRefreshTimer();
}

}  // namespace device_state_test
