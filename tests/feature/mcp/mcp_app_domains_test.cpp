// The app, sync and web-config tools over the application context, with the
// sync services replaced by recording stand-ins and the web configuration
// server on loopback.
#include <gtest/gtest.h>

#include <QHostAddress>

#include "common/async/cancel_token.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/app_settings/settings_lock.h"
#include "feature/mcp/domains/app_domain/mcp_app_tools.h"
#include "feature/mcp/domains/sync/mcp_sync_tools.h"
#include "feature/mcp/domains/webconfig/mcp_webconfig_tools.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/mcp_server.h"
#include "feature/mcp/mcp_test_server.h"
#include "feature/web_config/web_config_server.h"
#include "services/sync_server_io.h"
#include "services/sync_service.h"
#include "startup/mcp_app_features.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "support/unread_layout_cases.h"

namespace brelo::test {
namespace mcp_app_domains_test {

namespace {

// The sync services as the context sees them, recording what it asked.
struct FakeSync {
  bool running = false;
  std::optional<int> port;
  std::optional<QString> owner;
  bool startResult = true;
  SyncPayloadHandler handler;
  QList<std::chrono::milliseconds> scans;
  QList<SyncRecipient> found;
  struct Sent {
    QString host;
    int port;
    Json devices;
    SyncReceiveOperation op;
  };
  QList<Sent> sent;
  QStringList responderStarts;
  int responderStops = 0;
  std::optional<bool> confirmAnswer;  // none: no confirmer installed
  QList<McpIncomingSync> asked;
  ManualGate* gate = nullptr;  // holds the answer until opened
  std::chrono::milliseconds answerDelay{0};
  int homeReloads = 0;
  std::chrono::steady_clock::time_point clock{};

  McpAppEnvironment env() {
    McpAppEnvironment e;
    // The real settings lock and web configuration server; the rest is faked below.
    bindMcpAppFeatures(e);
    e.scan = [this](std::chrono::milliseconds d) -> QCoro::Task<QList<SyncRecipient>> {
      scans << d;
      co_return found;
    };
    e.send = [this](QString h, int p, Json devices, SyncReceiveOperation op) -> QCoro::Task<void> {
      sent << Sent{h, p, devices, op};
      co_return;
    };
    e.startServer = [this](int p, SyncPayloadHandler h, QString o) {
      if (!startResult) return false;
      running = true;
      port = p;
      owner = o;
      handler = std::move(h);
      return true;
    };
    e.stopServer = [this](QString o) {
      if (running && owner != o) return false;
      running = false;
      port.reset();
      owner.reset();
      return true;
    };
    e.serverRunning = [this] { return running; };
    e.serverPort = [this] { return port; };
    e.serverOwner = [this] { return owner; };
    e.startResponder = [this](QString ip, int p) {
      responderStarts << ip + QLatin1Char(':') + QString::number(p);
      return true;
    };
    e.stopResponder = [this] { ++responderStops; };
    e.resolve = [] {
      LocalSyncNetworkInfo i;
      i.primaryIp = QStringLiteral("127.0.0.7");
      return i;
    };
    e.confirmIncoming = nullptr;
    if (confirmAnswer)
      e.confirmIncoming = [this](McpIncomingSync ask) -> QCoro::Task<bool> {
        asked << ask;
        if (gate) co_await gate->wait();
        clock += answerDelay;
        co_return *confirmAnswer;
      };
    e.now = [this] { return clock; };
    e.reloadHomeList = [this]() -> QCoro::Task<void> {
      ++homeReloads;
      co_return;
    };
    return e;
  }
};

class McpAppDomains : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    SecretStore::resetCache();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    run(SettingsLock::load());
    web().resetForTests();
    web().setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
    web().setAddressProvider([] { return QStringList(); });
    rebuild();
  }
  void TearDown() override {
    stopSyncReceiveServer(QStringLiteral("mcp"));
    web().resetForTests();
    AppData::removeNow(SettingsLock::kEnabledKey);
    AppData::removeNow(SettingsLock::kPasswordKey);
    run(SettingsLock::load());
    server.reset();
    context.reset();
    resetProcessWide();
  }
  // A context over the fakes as they are now, and a server with the three domains.
  void rebuild() {
    server.reset();
    context = std::make_unique<AppMcpAppContext>(fake.env());
    server = std::make_unique<McpServer>(QString());
    registerMcpAppTools(*server, *context);
    registerMcpSyncTools(*server, *context);
    registerMcpWebConfigTools(*server, *context);
  }
  static web_config::WebConfigServer& web() { return web_config::WebConfigServer::instance(); }

  Json call(const char* tool, const Json& args = Json::object()) {
    return run(server->callTool(QString::fromLatin1(tool), args)).toJson();
  }
  // The structured answer of a tool that succeeded.
  Json ok(const char* tool, const Json& args = Json::object()) {
    const Json r = call(tool, args);
    EXPECT_FALSE(r.value("isError", false)) << tool << " " << r.dump();
    return r.value("structuredContent", Json());
  }
  static DeviceItem device(const QString& tag, std::optional<QString> password, const QString& data = QString()) {
    DeviceItem d;
    d.tag = tag;
    d.ipaddr = QStringLiteral("10.0.0.5");
    d.modelid = 1;
    d.kxId = QStringLiteral("-7");
    d.displayName = tag;
    d.password = std::move(password);
    d.data = data;
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }
  static Json refusal(const char* code, const std::string& error) { return Json{{"code", code}, {"error", error}}; }

  TempAppDirs dirs;
  FakeSync fake;
  std::unique_ptr<AppMcpAppContext> context;
  std::unique_ptr<McpServer> server;
};

// ---- app ----

TEST_F(McpAppDomains, RegisteredInOrderWithTheirHints) {
  std::vector<std::string> names;
  for (const McpTool& t : server->tools()) names.push_back(t.name.toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"app_list_prefs", "app_get_pref", "app_set_pref", "app_get_single_device_mode",
                                             "app_set_single_device_mode", "app_settings_lock_status", "app_verify_settings_lock",
                                             "app_export_raw_config", "sync_scan", "sync_send", "sync_receive_status",
                                             "sync_receive_start", "sync_receive_stop", "webconfig_status", "webconfig_start",
                                             "webconfig_stop"}));
  const McpTool* list = server->findTool(QStringLiteral("app_list_prefs"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isHot());
  EXPECT_EQ(list->title, QStringLiteral("List app prefs"));
  const McpTool* send = server->findTool(QStringLiteral("sync_send"));
  EXPECT_TRUE(send->destructiveHint);
  EXPECT_FALSE(send->readOnlyHint);
  EXPECT_EQ(send->inputSchema->dump(),
            R"J({"type":"object","properties":{"host":{"type":"string"},"port":{"type":"integer"},"replace_all":{"type":"boolean","default":false},"confirm":{"type":"boolean","default":false},"execute":{"type":"boolean","default":false}},"required":["host","port"]})J");
  EXPECT_FALSE(server->findTool(QStringLiteral("app_get_pref"))->isHot());
  EXPECT_EQ(server->findTool(QStringLiteral("webconfig_stop"))->domain, QStringLiteral("webconfig"));
}

TEST_F(McpAppDomains, ListPrefsGivesEveryReadableKeyWithNullWhenUnset) {
  AppData::setNow(QStringLiteral("mcp_enabled"), QStringLiteral("true"));
  EXPECT_EQ(ok("app_list_prefs").dump(),
            R"J({"prefs":{"settings_lock_enabled":null,"single_device_mode_enabled":null,"default_device_id":null,"home_layout_mode":null,"remote_hub_connect_timeout_sec":null,"remote_hub_send_timeout_sec":null,"remote_hub_probe_timeout_ms":null,"remote_hub_probe_failure_threshold":null,"mcp_enabled":"true"}})J");
}

TEST_F(McpAppDomains, GetPrefReadsOnlyTheAllowlist) {
  AppData::setNow(QStringLiteral("mcp_basic_password"), QStringLiteral("hunter2"));
  AppData::setNow(QStringLiteral("mcp_enabled"), QStringLiteral("false"));
  struct Case {
    Json args;
    std::string answer;
  } cases[] = {
      {Json::object(), refusal("pref_forbidden", "Pref not allowlisted: ").dump()},
      {{{"key", "settings_lock_password"}}, refusal("pref_forbidden", "Pref not allowlisted: settings_lock_password").dump()},
      {{{"key", "mcp_basic_password"}}, refusal("pref_forbidden", "Pref not allowlisted: mcp_basic_password").dump()},
      {{{"key", "mcp_enabled"}}, R"J({"key":"mcp_enabled","value":"false"})J"},
      {{{"key", "home_layout_mode"}}, R"J({"key":"home_layout_mode","value":null})J"},
  };
  for (const Case& c : cases) {
    const Json r = call("app_get_pref", c.args);
    EXPECT_EQ(r["structuredContent"].dump(), c.answer) << c.args.dump();
    EXPECT_EQ(r.value("isError", false), c.answer.find("pref_forbidden") != std::string::npos) << c.args.dump();
  }
}

TEST_F(McpAppDomains, SetPrefRefusesOnExecuteOnlyAndStoresTextUnchanged) {
  struct Case {
    const char* key;
    std::string refused;  // empty: stored
  } cases[] = {
      {"mcp_port", "Pref is not writable via MCP: mcp_port"},
      {"mcp_enabled", "Pref is not writable via MCP: mcp_enabled"},
      {"settings_lock_password", "Pref is not writable via MCP: settings_lock_password"},
      {"settings_lock_enabled", "Pref not writable: settings_lock_enabled"},
      {"", "Pref not writable: "},
      {"remote_hub_probe_timeout_ms", ""},
  };
  for (const Case& c : cases) {
    const Json dry = ok("app_set_pref", {{"key", c.key}, {"value", "not a number"}});
    EXPECT_EQ(dry.dump(), std::string(R"J({"domain":"app","dry_run":true,"would_set":{"key":")J") + c.key +
                              R"J(","value":"not a number"}})J");
    const Json r = call("app_set_pref", {{"key", c.key}, {"value", "not a number"}, {"execute", true}});
    if (c.refused.empty()) {
      EXPECT_EQ(r["structuredContent"].dump(),
                std::string(R"J({"domain":"app","executed":true,"key":")J") + c.key + R"J(","value":"not a number"})J");
      EXPECT_EQ(AppData::getNow(QString::fromLatin1(c.key)), QStringLiteral("not a number"));
    } else {
      EXPECT_EQ(r["structuredContent"], refusal("pref_forbidden", c.refused)) << c.key;
      EXPECT_FALSE(AppData::getNow(QString::fromLatin1(c.key))) << c.key;
    }
  }
}

// A key, a value or a password given as a number is read by its text form,
// not refused for its JSON type.
TEST_F(McpAppDomains, TextArgumentsAreReadByTheirTextForm) {
  EXPECT_EQ(call("app_get_pref", {{"key", 5}})["structuredContent"], refusal("pref_forbidden", "Pref not allowlisted: 5"));
  EXPECT_EQ(ok("app_set_pref", {{"key", "remote_hub_probe_timeout_ms"}, {"value", 900}, {"execute", true}}).dump(),
            R"J({"domain":"app","executed":true,"key":"remote_hub_probe_timeout_ms","value":"900"})J");
  EXPECT_EQ(AppData::getNow(QStringLiteral("remote_hub_probe_timeout_ms")), QStringLiteral("900"));
  run(SettingsLock::enable(QStringLiteral("1234")));
  EXPECT_EQ(ok("app_verify_settings_lock", {{"password", 1234}}).dump(), R"J({"ok":true})J");
  EXPECT_EQ(ok("sync_send", {{"host", 127}}).value("host", Json()), "127");
}

TEST_F(McpAppDomains, SingleDeviceModeTakesOnlyTheBooleanTrueAndKeepsAnAbsentId) {
  AppData::setNow(QStringLiteral("default_device_id"), QStringLiteral("3"));
  EXPECT_EQ(ok("app_set_single_device_mode", {{"enabled", "true"}, {"execute", true}}).dump(),
            R"J({"domain":"app","executed":true,"enabled":false,"device_id":null})J");
  EXPECT_EQ(ok("app_get_single_device_mode").dump(), R"J({"enabled":false,"device_id":"3"})J");
  EXPECT_EQ(ok("app_set_single_device_mode", {{"enabled", true}, {"device_id", 7}}).dump(),
            R"J({"domain":"app","dry_run":true,"would_set":{"enabled":true,"device_id":"7"}})J");
  EXPECT_EQ(AppData::getNow(QStringLiteral("default_device_id")), QStringLiteral("3"));
  ok("app_set_single_device_mode", {{"enabled", true}, {"device_id", 7}, {"execute", true}});
  EXPECT_EQ(ok("app_get_single_device_mode").dump(), R"J({"enabled":true,"device_id":"7"})J");
}

TEST_F(McpAppDomains, SettingsLockNeverShowsThePasswordAndBacksOffWrongGuesses) {
  EXPECT_EQ(ok("app_settings_lock_status").dump(), R"J({"enabled":false})J");
  for (const char* guess : {"", "anything"}) EXPECT_EQ(ok("app_verify_settings_lock", {{"password", guess}}).dump(), R"J({"ok":true})J");

  run(SettingsLock::enable(QStringLiteral("s3cret")));
  const Json status = call("app_settings_lock_status");
  EXPECT_EQ(status["structuredContent"].dump(), R"J({"enabled":true})J");
  EXPECT_EQ(status.dump().find("s3cret"), std::string::npos);
  // The first wrong guesses are answered at once.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ok("app_verify_settings_lock", {{"password", "guess"}}).dump(), R"J({"ok":false})J");
  EXPECT_EQ(ok("app_verify_settings_lock", {{"password", "s3cret"}}).dump(), R"J({"ok":true})J");
  // A right one resets the count, so three more wrong ones pass; the fourth starts the wait.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ok("app_verify_settings_lock", {{"password", "guess"}}).dump(), R"J({"ok":false})J");
  const Json waiting = call("app_verify_settings_lock", {{"password", "s3cret"}});
  EXPECT_EQ(waiting["structuredContent"], refusal("settings_lock_backoff", "Too many wrong settings lock passwords; try again in 1 s"));
  fake.clock += std::chrono::milliseconds(1000);
  EXPECT_EQ(ok("app_verify_settings_lock", {{"password", "guess"}}).dump(), R"J({"ok":false})J");
  // Each further wrong guess doubles the wait.
  fake.clock += std::chrono::milliseconds(1999);
  EXPECT_EQ(call("app_verify_settings_lock", {{"password", "s3cret"}})["structuredContent"]["code"], "settings_lock_backoff");
  fake.clock += std::chrono::milliseconds(1);
  EXPECT_EQ(ok("app_verify_settings_lock", {{"password", "s3cret"}}).dump(), R"J({"ok":true})J");
}

TEST_F(McpAppDomains, RedactionMasksPasswordsAndTheUserLockPassword) {
  struct Case {
    Json stored;
    std::string redacted;
  } cases[] = {
      {{{"id", 1}, {"password", "pw"}, {"tag", "A"}}, R"J({"id":1,"password":"***","tag":"A","has_password":true})J"},
      {{{"id", 1}, {"password", ""}}, R"J({"id":1,"password":"","has_password":false})J"},
      {{{"id", 1}, {"password", nullptr}}, R"J({"id":1,"password":"","has_password":false})J"},
      {{{"id", 1}, {"password", 1234}}, R"J({"id":1,"password":"***","has_password":true})J"},
      {{{"id", 1}}, R"J({"id":1})J"},
      {{{"data", R"J({"installer":{"userLockPassword":"0000","x":1},"y":2})J"}},
       R"J({"data":"{\"installer\":{\"userLockPassword\":\"***\",\"x\":1},\"y\":2}"})J"},
      {{{"data", R"J({"installer":{"userLockPassword":""}})J"}}, R"J({"data":"{\"installer\":{\"userLockPassword\":\"\"}}"})J"},
      {{{"data", "not json {"}}, R"J({"data":"not json {"})J"},
      {{{"data", R"J({"installer":"flat"})J"}}, R"J({"data":"{\"installer\":\"flat\"}"})J"},
      {{{"data", ""}}, R"J({"data":""})J"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppMcpAppContext::redactDeviceMap(c.stored).dump(), c.redacted) << c.stored.dump();
}

TEST_F(McpAppDomains, RawExportIsTextAndRedacted) {
  const Json empty = call("app_export_raw_config");
  EXPECT_FALSE(empty.contains("structuredContent"));
  const Json emptyBody = Json::parse(empty["content"][0]["text"].get<std::string>());
  EXPECT_TRUE(emptyBody["exportedAt"].get<std::string>().ends_with("Z")) << emptyBody.dump();
  EXPECT_EQ(emptyBody["redacted"], true);
  EXPECT_EQ(emptyBody["devices"], Json::array());

  device(QStringLiteral("Hall"), QStringLiteral("topsecret"), QStringLiteral(R"J({"installer":{"userLockPassword":"4321"}})J"));
  device(QStringLiteral("Bar"), QString());
  const std::string text = call("app_export_raw_config")["content"][0]["text"].get<std::string>();
  EXPECT_EQ(text.find("topsecret"), std::string::npos);
  EXPECT_EQ(text.find("4321"), std::string::npos);
  const Json devices = Json::parse(text)["devices"];
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]["password"], "***");
  EXPECT_EQ(devices[0]["has_password"], true);
  EXPECT_EQ(devices[1]["password"], "");
  EXPECT_EQ(devices[1]["has_password"], false);
}

// ---- sync ----

TEST_F(McpAppDomains, ScanListensForTheGivenIntegerElse2500Ms) {
  fake.found = {SyncRecipient{QStringLiteral("127.0.0.2"), 8081, {}, false}, SyncRecipient{QStringLiteral("127.0.0.3"), 9000, {}, false}};
  EXPECT_EQ(ok("sync_scan", {{"timeout_ms", 300}}).dump(),
            R"J({"recipients":[{"host":"127.0.0.2","port":8081},{"host":"127.0.0.3","port":9000}]})J");
  fake.found.clear();
  // A listen time that is no integer is left out: the scan listens its 2500 ms.
  EXPECT_EQ(ok("sync_scan", {{"timeout_ms", "300"}}).dump(), R"J({"recipients":[]})J");
  EXPECT_EQ(ok("sync_scan").dump(), R"J({"recipients":[]})J");
  EXPECT_EQ(ok("sync_scan", {{"timeout_ms", 4294967596LL}}).dump(), R"J({"recipients":[]})J");
  // A number too large for a duration is held at 10 s, not 300 after wrapping.
  EXPECT_EQ(fake.scans, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(300), std::chrono::milliseconds(2500),
                                                            std::chrono::milliseconds(2500),
                                                            std::chrono::milliseconds(10000)}));
}

TEST_F(McpAppDomains, SendWithoutExecuteOnlySummarises) {
  device(QStringLiteral("Hall"), QStringLiteral("topsecret"));
  device(QStringLiteral("Bar"), QString());
  struct Case {
    Json port;
    int used;
  } cases[] = {{9000, 9000}, {9000.0, 9000}, {nullptr, 8081}, {"9000", 9000}, {" 9000 ", 9000}, {"abc", 8081}};
  for (const Case& c : cases) {
    Json args = {{"host", "127.0.0.2"}, {"replace_all", true}};
    if (!c.port.is_null()) args["port"] = c.port;
    const Json r = call("sync_send", args);
    const Json s = r["structuredContent"];
    EXPECT_EQ(s["dry_run"], true);
    EXPECT_EQ(s["port"], c.used) << c.port.dump();
    EXPECT_EQ(s["device_count"], 2);
    EXPECT_EQ(s["operation"], "replace_all");
    EXPECT_EQ(s["passwords_redacted_in_summary"], true);
    EXPECT_GT(s["approx_bytes"].get<int>(), 0);
    EXPECT_EQ(r.dump().find("topsecret"), std::string::npos);
  }
  // A text is read by its number (or, holding none, goes to 8081); a
  // fraction, a number outside 1..65535 or a boolean is refused, never sent
  // to another port.
  for (const Json& port : {Json(9000.5), Json("9000.5"), Json("70000"), Json(true)}) {
    const Json r = call("sync_send", {{"host", "127.0.0.2"}, {"port", port}});
    EXPECT_EQ(r.value("isError", false), true) << port.dump();
  }
  EXPECT_TRUE(fake.sent.isEmpty());
}

TEST_F(McpAppDomains, LiveSendNeedsConfirmAndAScannedRecipient) {
  device(QStringLiteral("Hall"), QStringLiteral("topsecret"));
  const Json noConfirm = call("sync_send", {{"host", "127.0.0.2"}, {"port", 9000}, {"execute", true}});
  EXPECT_EQ(noConfirm.dump(),
            R"J({"content":[{"type":"text","text":"sync_send requires confirm:true (sends every device record, passwords included, to the peer)"}],"isError":true})J");
  const Json wipe = call("sync_send", {{"host", "127.0.0.2"}, {"port", 9000}, {"replace_all", true}, {"execute", true}});
  EXPECT_EQ(wipe["content"][0]["text"], "replace_all requires confirm:true (destructive wipe on peer)");
  EXPECT_EQ(wipe["isError"], true);
  // Not announced by any scan: the records never leave.
  const Json unknown = call("sync_send", {{"host", "127.0.0.2"}, {"port", 9000}, {"confirm", true}, {"execute", true}});
  EXPECT_EQ(unknown["structuredContent"],
            refusal("sync_recipient_unknown", "127.0.0.2:9000 was not found by sync_scan; scan for receivers first"));
  EXPECT_TRUE(fake.sent.isEmpty());

  fake.found = {SyncRecipient{QStringLiteral("127.0.0.2"), 9000, {}, false}};
  ok("sync_scan", {{"timeout_ms", 10}});
  // Another port of the scanned host is still unknown.
  EXPECT_EQ(call("sync_send", {{"host", "127.0.0.2"}, {"confirm", true}, {"execute", true}})["structuredContent"]["code"],
            "sync_recipient_unknown");
  EXPECT_EQ(ok("sync_send", {{"host", "127.0.0.2"}, {"port", 9000.0}, {"confirm", true}, {"execute", true}}).dump(),
            R"J({"domain":"sync","executed":true,"sent":true,"device_count":1,"host":"127.0.0.2","port":9000,"operation":"upsert_keep_others"})J");
  EXPECT_EQ(ok("sync_send", {{"host", "127.0.0.2"}, {"port", 9000}, {"replace_all", true}, {"confirm", true}, {"execute", true}})["operation"],
            "replace_all");
  ASSERT_EQ(fake.sent.size(), 2);
  // The peer stores the records as they are.
  EXPECT_EQ(fake.sent[0].devices[0]["password"], "topsecret");
  EXPECT_EQ(fake.sent[0].op, SyncReceiveOperation::upsertKeepOthers);
  EXPECT_EQ(fake.sent[1].op, SyncReceiveOperation::replaceAll);
  EXPECT_TRUE(context->lastSyncNote()->startsWith(QStringLiteral("sent 1 devices (replace_all) to 127.0.0.2:9000 at ")));
  // A later scan that no longer finds the peer withdraws it.
  fake.found.clear();
  ok("sync_scan", {{"timeout_ms", 10}});
  EXPECT_EQ(call("sync_send", {{"host", "127.0.0.2"}, {"port", 9000}, {"confirm", true}, {"execute", true}})["structuredContent"]["code"],
            "sync_recipient_unknown");
}

// Both start tools read their port by one rule: a JSON integer, or a
// refusal that says so; never another port than the one asked for.
TEST_F(McpAppDomains, StartToolsRefuseAPortThatIsNoInteger) {
  for (const char* tool : {"sync_receive_start", "webconfig_start"}) {
    for (const bool execute : {false, true}) {
      SCOPED_TRACE(std::string(tool) + (execute ? " executed" : " dry run"));
      const Json r = call(tool, {{"port", "9090"}, {"execute", execute}});
      EXPECT_EQ(r.value("isError", false), true) << r.dump();
      EXPECT_EQ(r["content"][0]["text"], std::string(tool) + ": \"port\" must be an integer (got: string)");
    }
  }
  EXPECT_FALSE(fake.running);
  EXPECT_FALSE(web().isRunning());
}

// A port written with a fraction is refused by the same message, and one
// beyond int range as such, never bound or sent to as another port; a whole
// number written as 9090.0 is 9090.
TEST_F(McpAppDomains, PortsWithAFractionAreRefusedAndWholeOnesRead) {
  struct Case {
    Json port;
    const char* refusal;
  };
  const Case cases[] = {
      {9090.5, "\"port\" must be an integer (got: number)"},
      {9090.000001, "\"port\" must be an integer (got: number)"},
      {-1.5, "\"port\" must be an integer (got: number)"},
      {4294976386LL, "\"port\" is out of range (got: 4294976386)"},  // 2^32 + 9090
      {-4294967296.0, "\"port\" is out of range (got: -4294967296.0)"},
  };
  for (const char* tool : {"sync_receive_start", "webconfig_start", "sync_send"}) {
    for (const Case& c : cases) {
      for (const bool execute : {false, true}) {
        SCOPED_TRACE(std::string(tool) + " " + c.port.dump() + (execute ? " executed" : " dry run"));
        const Json r = call(tool, {{"host", "127.0.0.2"}, {"port", c.port}, {"execute", execute}, {"confirm", true}});
        EXPECT_EQ(r.value("isError", false), true) << r.dump();
        EXPECT_EQ(r["content"][0]["text"], std::string(tool) + ": " + c.refusal);
      }
    }
  }
  EXPECT_FALSE(fake.running);
  EXPECT_FALSE(web().isRunning());
  EXPECT_TRUE(fake.sent.isEmpty());

  EXPECT_EQ(ok("sync_receive_start", {{"port", 9090.0}})["port"], 9090);
  EXPECT_EQ(ok("webconfig_start", {{"port", 18090.0}})["port"], 18090);
  EXPECT_EQ(ok("sync_send", {{"host", "127.0.0.2"}, {"port", 9000.0}})["port"], 9000);
  EXPECT_EQ(ok("sync_receive_start", {{"port", 9090.0}, {"execute", true}})["port"], 9090);
  EXPECT_EQ(fake.port, 9090);
  const Json started = ok("webconfig_start", {{"port", 18090.0}, {"execute", true}});
  EXPECT_EQ(started["port"], 18090) << started.dump();
  EXPECT_EQ(web().port(), 18090);
}

TEST_F(McpAppDomains, ReceiveStartAdoptsItsOwnServerAndRefusesOthers) {
  EXPECT_EQ(ok("sync_receive_start").dump(),
            R"J({"domain":"sync","dry_run":true,"would_start":true,"port":8081,"allow_replace_all":false})J");
  EXPECT_FALSE(fake.running);
  EXPECT_EQ(ok("sync_receive_start", {{"execute", true}}).dump(),
            R"J({"domain":"sync","executed":true,"running":true,"port":8081,"mcp_owned":true,"allow_replace_all":false,"discovery_responder":true})J");
  EXPECT_EQ(fake.owner, QStringLiteral("mcp"));
  EXPECT_EQ(fake.responderStarts, QStringList{QStringLiteral("127.0.0.7:8081")});
  EXPECT_EQ(ok("sync_receive_start", {{"allow_replace_all", true}, {"execute", true}}).dump(),
            R"J({"domain":"sync","executed":true,"running":true,"port":8081,"already":true,"mcp_owned":true,"allow_replace_all":true,"discovery_responder":true})J");
  EXPECT_EQ(call("sync_receive_start", {{"port", 9000}, {"execute", true}})["structuredContent"],
            refusal("sync_port_mismatch", "Sync receive already on 8081; stop it before binding 9000"));
  EXPECT_EQ(ok("sync_receive_status").dump(),
            R"J({"running":true,"port":8081,"owner":"mcp","mcp_owned":true,"allow_replace_all":true,"last_sync":null,"can_run":true})J");
  EXPECT_EQ(ok("sync_receive_stop", {{"execute", true}}).dump(), R"J({"domain":"sync","executed":true,"stopped":true})J");
  EXPECT_FALSE(fake.running);
  EXPECT_EQ(fake.responderStops, 1);

  fake.startResult = false;
  EXPECT_EQ(call("sync_receive_start", {{"port", 9001}, {"execute", true}})["structuredContent"],
            refusal("sync_bind_failed", "Failed to start sync receive on 9001"));
}

TEST_F(McpAppDomains, TheLocalSyncPagesReceiverIsNeitherAdoptedNorStopped) {
  fake.running = true;
  fake.port = 8081;
  fake.owner = QStringLiteral("ui");
  EXPECT_EQ(call("sync_receive_start", {{"execute", true}})["structuredContent"],
            refusal("sync_already_running", "Sync receive already running (owned by ui). Stop it there before starting via MCP."));
  EXPECT_EQ(call("sync_receive_stop", {{"execute", true}})["structuredContent"],
            refusal("sync_not_owned", "MCP does not own the sync receive server; stop it from Local Sync UI."));
  EXPECT_EQ(ok("sync_receive_stop").dump(), R"J({"domain":"sync","dry_run":true,"would_stop":true})J");
  run(context->releaseMcpOwnedResources());
  EXPECT_TRUE(fake.running);
  EXPECT_EQ(fake.responderStops, 0);
}

TEST_F(McpAppDomains, StopAndStatusClearTheFlagsWhenTheServerIsGone) {
  EXPECT_EQ(ok("sync_receive_stop", {{"execute", true}}).dump(), R"J({"domain":"sync","executed":true,"stopped":true})J");
  EXPECT_EQ(fake.responderStops, 0);
  ok("sync_receive_start", {{"allow_replace_all", true}, {"execute", true}});
  fake.running = false;  // closed under MCP
  EXPECT_EQ(ok("sync_receive_status").dump(),
            R"J({"running":false,"port":null,"owner":null,"mcp_owned":false,"allow_replace_all":false,"last_sync":null,"can_run":true})J");
  EXPECT_EQ(fake.responderStops, 1);
  EXPECT_FALSE(context->mcpSyncServing());
}

TEST_F(McpAppDomains, IncomingSyncsNeedAHumanAndReplaceAllIsCoerced) {
  device(QStringLiteral("Kept"), QString());
  auto payload = [] {
    SyncRequestPayload p;
    p.operation = SyncReceiveOperation::replaceAll;
    DeviceItem d;
    d.tag = QStringLiteral("New");
    d.modelid = 1;
    d.kxId = QStringLiteral("-7");
    p.devices.push_back(d.toMap());
    return p;
  };
  // Without a confirmer nothing is applied.
  ok("sync_receive_start", {{"execute", true}});
  EXPECT_THROW(run(fake.handler(payload(), QStringLiteral("127.0.0.2"))), std::runtime_error);
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_FALSE(context->lastSyncNote());

  // Each context gets a receiver of its own.
  ok("sync_receive_stop", {{"execute", true}});
  fake.confirmAnswer = false;
  rebuild();
  ok("sync_receive_start", {{"execute", true}});
  EXPECT_THROW(run(fake.handler(payload(), QStringLiteral("127.0.0.2"))), std::runtime_error);
  EXPECT_EQ(DeviceData::allDevices().size(), 1);

  ok("sync_receive_stop", {{"execute", true}});
  fake.confirmAnswer = true;
  rebuild();
  ok("sync_receive_start", {{"execute", true}});
  run(fake.handler(payload(), QStringLiteral("127.0.0.2")));
  ASSERT_EQ(fake.asked.size(), 2);
  EXPECT_EQ(fake.asked.first().senderIp, QStringLiteral("127.0.0.2"));
  EXPECT_EQ(fake.asked.last().operation, SyncReceiveOperation::upsertKeepOthers);
  EXPECT_EQ(fake.asked.last().deviceCount, 1);
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(fake.homeReloads, 1);
  EXPECT_EQ(ok("sync_receive_status")["last_sync"], "received 1 devices (coerced replace_all\u2192upsert_keep_others)");

  ok("sync_receive_start", {{"allow_replace_all", true}, {"execute", true}});
  run(fake.handler(payload(), QStringLiteral("127.0.0.2")));
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(context->lastSyncNote(), QStringLiteral("received 1 devices (replace_all)"));
}

// The question goes with its sender: the confirmer is told what ends it, and
// a sender already gone is not asked about at all. An empty replace the user
// accepted is refused, since the store keeps its list whole.
TEST_F(McpAppDomains, AnIncomingSyncEndsWithItsSenderAndAnEmptyReplaceIsRefused) {
  DeviceItem d;
  d.tag = QStringLiteral("Kept");
  d.modelid = 1;
  d.kxId = QStringLiteral("-7");
  run(DeviceData::insertDevice(d));
  fake.confirmAnswer = true;
  rebuild();
  ok("sync_receive_start", {{"allow_replace_all", true}, {"execute", true}});
  SyncRequestPayload one;
  one.devices.push_back(d.toMap());
  auto gone = std::make_shared<CancelToken>();
  run(fake.handler(one, SyncSender(QStringLiteral("127.0.0.2"), gone)));
  ASSERT_EQ(fake.asked.size(), 1);
  EXPECT_EQ(fake.asked[0].senderGone, gone);

  gone->cancel();
  EXPECT_THROW(run(fake.handler(one, SyncSender(QStringLiteral("127.0.0.2"), gone))), std::runtime_error);
  EXPECT_EQ(fake.asked.size(), 1);

  SyncRequestPayload empty;
  empty.operation = SyncReceiveOperation::replaceAll;
  std::string refusal;
  try {
    run(fake.handler(empty, QStringLiteral("127.0.0.3")));
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  EXPECT_EQ(refusal, sync_receive_text::kEmptyReplaceRefused);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Kept"));

  // A replace of devices this build cannot read is refused the same way,
  // with the reason, and is not noted as received.
  const std::optional<QString> noteBefore = context->lastSyncNote();
  SyncRequestPayload unreadable;
  unreadable.operation = SyncReceiveOperation::replaceAll;
  Json noId = d.toMap();
  noId.erase("id");
  noId["tag"] = "Other";
  unreadable.devices.push_back(noId);
  refusal.clear();
  try {
    run(fake.handler(unreadable, QStringLiteral("127.0.0.3")));
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  EXPECT_TRUE(QString::fromStdString(refusal).startsWith(QStringLiteral("Sync refused: 1 of 1 devices sent cannot be read here (")))
      << refusal;
  EXPECT_EQ(context->lastSyncNote(), noteBefore);
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Kept"));
}

// Whatever the operation, a sync of which no device could be stored is
// refused with the reason (a replace coerced to an upsert too) and is not
// noted as received; one that stored some is answered with its counts, and
// devices skipped as already present are no failure.
TEST_F(McpAppDomains, AnIncomingSyncThatStoresNothingIsRefusedOnEveryPath) {
  DeviceItem d;
  d.tag = QStringLiteral("Kept");
  d.modelid = 1;
  d.kxId = QStringLiteral("-7");
  run(DeviceData::insertDevice(d));
  fake.confirmAnswer = true;
  rebuild();
  ok("sync_receive_start", {{"execute", true}});
  const Json present = DeviceData::allDevices()[0].toMap();
  Json noId = present;
  noId.erase("id");
  noId["tag"] = "Other";
  Json fresh = present;
  fresh["tag"] = "New";
  // A layout aiming a command at port 70536, which 16 bits would send to 5000.
  Json far = present;
  far["tag"] = "Far";
  far["layoutData"] = Json{{"version", "1.0.0"},
                           {"pages", Json::array()},
                           {"commands", Json::array({Json{{"id", "c1"},
                                                          {"name", "Route"},
                                                          {"type", "custom"},
                                                          {"protocol", "udp"},
                                                          {"port", 70536},
                                                          {"payload", ""}}})}}
                          .dump();
  // A page width the strict layout reader refuses: stored as sent, the layout
  // would read back as one empty default page.
  Json unread = present;
  unread["tag"] = "Unread";
  unread["layoutData"] = wholeLayout("1280").dump();
  struct Case {
    const char* name;
    SyncReceiveOperation op;
    Json devices;
    const char* refusal;  // how the refusal begins; nullptr: applied
    const char* answer;   // the success answer when it is not "Config applied"
  };
  const Case cases[] = {
      {"a replace coerced to an upsert", SyncReceiveOperation::replaceAll, Json::array({noId}),
       "Sync refused: 1 of 1 devices sent cannot be read here (", nullptr},
      {"an upsert", SyncReceiveOperation::upsertKeepOthers, Json::array({noId, noId}),
       "Sync refused: 2 of 2 devices sent cannot be read here (", nullptr},
      {"an insert-only", SyncReceiveOperation::insertOnly, Json::array({noId}),
       "Sync refused: 1 of 1 devices sent cannot be read here (", nullptr},
      {"an upsert of a layout aiming at no port", SyncReceiveOperation::upsertKeepOthers, Json::array({far}),
       "Sync refused: none of the 1 devices sent was applied. 1 device(s) hold a layout that cannot be stored here: "
       "|far|1: command \"c1\": \"port\" is out of range (got: 70536)",
       nullptr},
      {"a replace with a layout aiming at no port", SyncReceiveOperation::replaceAll, Json::array({far}),
       "Sync refused: none of the 1 devices sent was applied. 1 device(s) hold a layout", nullptr},
      {"an upsert of a layout the store cannot read whole", SyncReceiveOperation::upsertKeepOthers,
       Json::array({unread}),
       "Sync refused: none of the 1 devices sent was applied. 1 device(s) hold a layout that cannot be stored here: "
       "|unread|1: \"layoutData\" is not a layout the app reads whole (OperationPage: \"canvasWidth\" must be a "
       "number or null)",
       nullptr},
      {"a replace coerced to an upsert with a layout the store cannot read whole", SyncReceiveOperation::replaceAll,
       Json::array({unread}), "Sync refused: none of the 1 devices sent was applied. 1 device(s) hold a layout", nullptr},
      {"an insert-only of a device held already", SyncReceiveOperation::insertOnly, Json::array({present}), nullptr,
       nullptr},
      {"an upsert that stores one of two", SyncReceiveOperation::upsertKeepOthers, Json::array({fresh, noId}), nullptr,
       "Config applied in part (upsert_keep_others): inserted=1, updated=0, skipped=0, failed=1. Not applied: 1 cannot "
       "be read here ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QString> noteBefore = context->lastSyncNote();
    SyncRequestPayload p;
    p.operation = c.op;
    for (const Json& row : c.devices) p.devices.push_back(row);
    SyncSender sender(QStringLiteral("127.0.0.3"));
    sender.answered = std::make_shared<QString>();
    std::string refusal;
    try {
      run(fake.handler(p, sender));
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    if (c.refusal) {
      EXPECT_TRUE(QString::fromStdString(refusal).startsWith(QString::fromUtf8(c.refusal))) << refusal;
      EXPECT_EQ(context->lastSyncNote(), noteBefore);
    } else {
      EXPECT_EQ(refusal, "");
      EXPECT_NE(context->lastSyncNote(), noteBefore);
      // A partial apply names the device that failed.
      const QString answer = QString::fromUtf8(c.answer ? c.answer : sync_receive_text::kConfigApplied);
      EXPECT_EQ(*sender.answered, answer.endsWith(QLatin1Char('('))
                                      ? answer + DeviceIdentity::syncIdentityKey(noId) + QLatin1Char(')')
                                      : answer);
    }
  }
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
}

TEST_F(McpAppDomains, AnIncomingSyncAnsweredLateOrWhileAnotherWaitsIsDeclined) {
  SyncRequestPayload p;
  DeviceItem d;
  d.tag = QStringLiteral("New");
  d.modelid = 1;
  d.kxId = QStringLiteral("-7");
  p.devices.push_back(d.toMap());
  fake.confirmAnswer = true;
  fake.answerDelay = std::chrono::milliseconds(100001);
  rebuild();
  ok("sync_receive_start", {{"execute", true}});
  EXPECT_THROW(run(fake.handler(p, QStringLiteral("127.0.0.2"))), std::runtime_error);
  EXPECT_EQ(fake.asked.last().timeoutSeconds, 100);
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());

  fake.answerDelay = std::chrono::milliseconds(0);
  ManualGate gate;
  fake.gate = &gate;
  std::optional<std::string> first;
  auto firstDone = [](QCoro::Task<void> t, std::optional<std::string>& out) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
      out = "applied";
    } catch (const std::exception& e) {
      out = e.what();
    }
  }(fake.handler(p, QStringLiteral("127.0.0.2")), first);
  std::string second;
  try {
    run(fake.handler(p, QStringLiteral("127.0.0.3")));
  } catch (const std::exception& e) {
    second = e.what();
  }
  EXPECT_EQ(second, "busy");
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
  EXPECT_EQ(*first, "applied");
  EXPECT_EQ(DeviceData::allDevices().size(), 1);
}

// ---- web configuration ----

TEST_F(McpAppDomains, WebConfigStartsOn8080AndHidesTheAccessToken) {
  EXPECT_EQ(ok("webconfig_start").dump(), R"J({"domain":"webconfig","dry_run":true,"would_start":true,"port":8080})J");
  EXPECT_FALSE(web().isRunning());
  const Json started = call("webconfig_start", {{"execute", true}});
  ASSERT_FALSE(started.value("isError", false)) << started.dump();
  EXPECT_EQ(started["structuredContent"]["port"], 8080);
  EXPECT_EQ(started["structuredContent"]["clients"], Json::array({"mcp"}));
  EXPECT_EQ(started.dump().find(web().accessToken().toStdString()), std::string::npos);
  const Json status = ok("webconfig_status");
  EXPECT_TRUE(status["url"].get<std::string>().ends_with("?token=***")) << status.dump();
  EXPECT_EQ(call("webconfig_start", {{"port", 9090}, {"execute", true}})["structuredContent"],
            refusal("webconfig_port_mismatch", "Web config already running on 8080; stop it before binding 9090"));
}

TEST_F(McpAppDomains, WebConfigStopSaysWhenThePageStillHoldsTheServer) {
  ASSERT_TRUE(run(web().start(QStringLiteral("ui"), 18080)));
  ok("webconfig_start", {{"port", 18080}, {"execute", true}});
  EXPECT_EQ(ok("webconfig_stop").dump(), R"J({"domain":"webconfig","dry_run":true,"would_stop":true})J");
  EXPECT_EQ(ok("webconfig_stop", {{"execute", true}}).dump(),
            R"J({"domain":"webconfig","executed":true,"stopped":false,"released":true,"still_running":true})J");
  EXPECT_TRUE(web().isRunning());
  EXPECT_EQ(web().clients(), QStringList{QStringLiteral("ui")});
  run(web().stop(QStringLiteral("ui")));
  ASSERT_FALSE(web().isRunning());
  ok("webconfig_start", {{"port", 18080}, {"execute", true}});
  EXPECT_EQ(ok("webconfig_stop", {{"execute", true}}).dump(),
            R"J({"domain":"webconfig","executed":true,"stopped":true,"released":true,"still_running":false})J");
}

TEST_F(McpAppDomains, ReleaseStopsOnlyWhatMcpStarted) {
  ok("sync_receive_start", {{"allow_replace_all", true}, {"execute", true}});
  ASSERT_TRUE(run(web().start(QStringLiteral("ui"), 18081)));
  ok("webconfig_start", {{"port", 18081}, {"execute", true}});
  run(context->releaseMcpOwnedResources());
  EXPECT_FALSE(fake.running);
  EXPECT_EQ(fake.responderStops, 1);
  EXPECT_FALSE(context->mcpSyncServing());
  EXPECT_TRUE(web().isRunning());
  EXPECT_EQ(web().clients(), QStringList{QStringLiteral("ui")});
}

// ---- the receive path on loopback ----

// A peer's replace_all posted over HTTP to a receiver started through the
// tools is applied as an upsert once confirmed.
TEST_F(McpAppDomains, AReceiverOnLoopbackCoercesAPeersReplaceAll) {
  fake.confirmAnswer = true;
  McpAppEnvironment env = fake.env();
  env.startServer = [](int port, SyncPayloadHandler h, QString owner) {
    SyncReceiveServerOptions o;
    o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    return startSyncReceiveServer(port, std::move(h), owner, o);
  };
  env.stopServer = [](QString owner) { return stopSyncReceiveServer(owner); };
  env.serverRunning = [] { return syncReceiveRunning(); };
  env.serverPort = [] { return syncReceivePort(); };
  env.serverOwner = [] { return syncReceiveOwner(); };
  server.reset();
  context = std::make_unique<AppMcpAppContext>(env);
  server = std::make_unique<McpServer>(QString());
  registerMcpSyncTools(*server, *context);

  device(QStringLiteral("Kept"), QString());
  ok("sync_receive_start", {{"port", 18082}, {"execute", true}});
  DeviceItem d;
  d.tag = QStringLiteral("FromPeer");
  d.modelid = 1;
  d.kxId = QStringLiteral("-7");
  const Json devices = Json::array({d.toMap()});
  run(sendConfigTo(QStringLiteral("127.0.0.1"), 18082, devices, SyncPayloadFormat::modern, SyncReceiveOperation::replaceAll));
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
  EXPECT_EQ(context->lastSyncNote(), QStringLiteral("received 1 devices (coerced replace_all\u2192upsert_keep_others)"));
  ok("sync_receive_stop", {{"execute", true}});
  EXPECT_FALSE(syncReceiveRunning());
}

}  // namespace
}  // namespace mcp_app_domains_test
}  // namespace brelo::test

namespace brelo::test {
namespace mcp_app_domains_test {

namespace {

// The app's own confirmer asks in the standard dialog and has it close when
// the sender stops waiting, so an unanswered question does not leave the
// receiver busy; the sender's address stands beside its chosen name.
// The dialog closes at once when the sender hangs up: the shell is handed
// the sender's token.
TEST(McpAppFeaturesConfirm, TheQuestionClosesWhenTheSenderHangsUp) {
  FakeAppShell shell;
  McpAppEnvironment e;
  bindMcpAppFeatures(e);
  ASSERT_TRUE(e.confirmIncoming);
  const McpIncomingSync ask{QStringLiteral("127.0.0.2"), 1, SyncReceiveOperation::upsertKeepOthers, std::nullopt, 100,
                            std::make_shared<CancelToken>()};
  run(e.confirmIncoming(ask));
  ASSERT_EQ(shell.confirmationsClosingWhen.size(), 1);
  EXPECT_EQ(shell.confirmationsClosingWhen[0], ask.senderGone);
}

TEST(McpAppFeaturesConfirm, TheQuestionClosesWhenTheSenderStopsWaiting) {
  FakeAppShell shell;
  shell.confirmAnswer = false;
  McpAppEnvironment e;
  bindMcpAppFeatures(e);
  ASSERT_TRUE(e.confirmIncoming);
  const McpIncomingSync ask{QStringLiteral("127.0.0.2"), 3, SyncReceiveOperation::upsertKeepOthers,
                            QStringLiteral("Hall desk"), 100, nullptr};
  EXPECT_FALSE(run(e.confirmIncoming(ask)));
  ASSERT_EQ(shell.confirmationsClosingAfter.size(), 1);
  EXPECT_EQ(shell.confirmationsClosingAfter[0], std::chrono::milliseconds(100000));
  ASSERT_EQ(shell.confirmations.size(), 1);
  EXPECT_TRUE(shell.confirmations[0].contains(QStringLiteral("Sender name: Hall desk (sent from 127.0.0.2)")));
}

}  // namespace
}  // namespace mcp_app_domains_test
}  // namespace brelo::test
