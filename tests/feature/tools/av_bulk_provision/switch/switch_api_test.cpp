// The switch contract and the fabric switch client against fabric switches on
// loopback: the exact CGI traffic of isolation, the Basic header, the reply
// shapes the firmware writes, the request queue, and the log-only models.
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/fabric_switch_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/switch/switch_api.h"
#include "feature/tools/av_bulk_provision/switch/switch_api_266627.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace switch_api_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::run;
using test::errorOf;
using test::RecordedWaits;

const QString kSwitch = QStringLiteral("127.0.187.1");
const QString kSilent = QStringLiteral("127.0.187.9");  // nothing listens here
const QString kPortsTarget = QStringLiteral("/switch.cgi?cmd=get&target=ports&select=all");

QStringList targets(FabricSwitchFake& fake) {
  QStringList out;
  for (const auto& r : fake.server(0).requests()) out << QString::fromLatin1(r.target);
  return out;
}

QStringList actions(const SwitchMutationLog& log) {
  QStringList out;
  for (const SwitchMutationEntry& e : log.entries) {
    QString line = e.action;
    if (e.port) line += QStringLiteral(" p%1").arg(*e.port);
    if (e.vlan) line += QStringLiteral(" v%1").arg(*e.vlan);
    if (e.detail) line += QStringLiteral(" [") + *e.detail + QStringLiteral("]");
    out << line;
  }
  return out;
}

TEST(Kx266SwitchClientReplies, DecodeCgiJsonForgivesTheFirmwareButNotGarbage) {
  const Json one = Kx266SwitchClient::decodeCgiJson(QStringLiteral("{\"ports\":[{\"portNumber\":1,},],}"));
  ASSERT_TRUE(one.is_object());
  EXPECT_EQ(Kx266SwitchClient::portsList(one).size(), 1);
  EXPECT_EQ(Kx266SwitchClient::decodeCgiJson(QStringLiteral(" \n ")), Json::object());
  EXPECT_EQ(Kx266SwitchClient::decodeCgiJson(Json()), Json::object());
  EXPECT_EQ(Kx266SwitchClient::decodeCgiJson(Json::array({1, 2})), Json::array({1, 2}));
  EXPECT_EQ(Kx266SwitchClient::decodeCgiJson(Json("{\"a\":1,}")), Json({{"a", 1}}));
  // A comma inside a text is the switch's data, not a stray one.
  EXPECT_EQ(Kx266SwitchClient::decodeCgiJson(QStringLiteral("{\"alias\":\"a,}\"}"))["alias"], "a,}");
  EXPECT_THROW(Kx266SwitchClient::decodeCgiJson(QStringLiteral("<html>busy</html>")), JsonError);

  const Json table = Json::parse(R"({"ports":[{"portNumber":1},7,"x",{"portNumber":2}],"vlans":{"vlanId":1},"poe":[]})");
  EXPECT_EQ(Kx266SwitchClient::portsList(table).size(), 2);
  EXPECT_TRUE(Kx266SwitchClient::vlansList(table).isEmpty());
  EXPECT_TRUE(Kx266SwitchClient::poeList(table).isEmpty());
  EXPECT_TRUE(Kx266SwitchClient::portsList(Json::array()).isEmpty());
}

class FabricSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_fake.listen()); }

  Kx266SwitchClient client(const QString& user = {}, const QString& password = {}, const QString& host = kSwitch) {
    return Kx266SwitchClient({host, user, password, {}, Kx266SwitchClient::kMinGap, m_waits.delay()});
  }
  std::unique_ptr<SwitchApi266627> connected(int portCount = 28) {
    auto api = std::make_unique<SwitchApi266627>(SwitchApiOptions{&m_log, {}, m_waits.delay()});
    run(api->connect({kSwitch, {}, {}, portCount}));
    m_fake.server(0).clearRequests();
    m_log.entries.clear();
    return api;
  }

  FabricSwitchFake m_fake{kSwitch, 1};
  RecordedWaits m_waits;
  SwitchMutationLog m_log;
};

TEST_F(FabricSwitchTest, EveryRequestCarriesTheBasicHeaderOnlyWithAUser) {
  struct Case {
    QString user, password;
    QByteArray header;  // empty: none sent
  };
  for (const Case& c : {Case{"admin", "s3cret", "Basic YWRtaW46czNjcmV0"}, Case{"admin", "", "Basic YWRtaW46"},
                        Case{"", "s3cret", ""}}) {
    SCOPED_TRACE(c.user.toStdString() + ":" + c.password.toStdString());
    m_fake.server(0).clearRequests();
    Kx266SwitchClient sw = client(c.user, c.password);
    EXPECT_TRUE(run(sw.pingReachable()));
    run(sw.ensureVlan(12));
    run(sw.setPortAccessPvid(3, 12));
    run(sw.saveToBoot());
    EXPECT_EQ(targets(m_fake), (QStringList{kPortsTarget, "/switch.cgi?cmd=set&target=vlan&select=12&vlanAlias=vlan12&enabled=true",
                                            "/switch.cgi?cmd=set&target=ports&select=3&pvid=12&mode=access",
                                            "/protected/enCurrentCfgFile.do?applyChanges=1"}));
    for (const auto& r : m_fake.server(0).requests()) {
      EXPECT_EQ(r.header("Authorization"), c.header);
      EXPECT_EQ(r.hasHeader("Authorization"), !c.header.isEmpty());
    }
  }
  EXPECT_EQ(m_fake.port(0, 3).pvid, 12);
  EXPECT_EQ(m_fake.unit(0).vlans[12].alias, QStringLiteral("vlan12"));
  EXPECT_EQ(m_fake.unit(0).saves, 3);
  // A request that succeeded is followed by the gap; nothing else waits.
  EXPECT_EQ(m_waits.waits, std::vector<std::chrono::milliseconds>(12, 150ms));
}

TEST_F(FabricSwitchTest, RefusedCredentialsAreAFailureNeverAChange) {
  m_fake.unit(0).basicAuth = std::pair{QStringLiteral("admin"), QStringLiteral("right")};
  Kx266SwitchClient wrong = client(QStringLiteral("admin"), QStringLiteral("wrong"));
  EXPECT_FALSE(run(wrong.pingReachable()));  // the 401 page is no table
  EXPECT_EQ(run(errorOf(wrong.setPortAccessPvid(3, 3803))),
            QStringLiteral("Switch refused /switch.cgi?cmd=set&target=ports&select=3&pvid=3803&mode=access: HTTP 401"));
  EXPECT_EQ(run(errorOf(wrong.saveToBoot())),
            QStringLiteral("Switch refused /protected/enCurrentCfgFile.do?applyChanges=1: HTTP 401"));
  EXPECT_TRUE(m_fake.unit(0).sets.isEmpty());
  EXPECT_EQ(m_fake.unit(0).saves, 0);

  Kx266SwitchClient right = client(QStringLiteral("admin"), QStringLiteral("right"));
  EXPECT_TRUE(run(right.pingReachable()));
  run(right.setPortAccessPvid(3, 3803));
  EXPECT_EQ(m_fake.port(0, 3).pvid, 3803);
}

TEST_F(FabricSwitchTest, ReplyShapes) {
  Kx266SwitchClient sw = client();
  m_fake.unit(0).trailingCommas = true;
  EXPECT_EQ(Kx266SwitchClient::portsList(run(sw.getPorts())).size(), 28);
  EXPECT_EQ(Kx266SwitchClient::poeList(run(sw.getPoe())).size(), 28);
  EXPECT_EQ(Kx266SwitchClient::vlansList(run(sw.getVlans())).size(), 13);

  m_fake.unit(0).trailingCommas = false;
  m_fake.unit(0).listBody = true;
  EXPECT_TRUE(run(errorOf(sw.getPorts())).startsWith(QStringLiteral("Unexpected CGI response for ") + kPortsTarget + ": [["));
  EXPECT_FALSE(run(sw.pingReachable()));

  m_fake.unit(0).listBody = false;
  m_fake.unit(0).nonJson = true;
  EXPECT_TRUE(run(errorOf(sw.getVlans())).startsWith(QStringLiteral("Failed to decode JSON")));
  EXPECT_FALSE(run(sw.pingReachable()));

  // An error status below 500 with a JSON body is still read as a table.
  m_fake.unit(0).nonJson = false;
  m_fake.unit(0).status = 404;
  EXPECT_TRUE(run(sw.pingReachable()));
  EXPECT_TRUE(Kx266SwitchClient::portsList(run(sw.getPorts())).isEmpty());
}

TEST_F(FabricSwitchTest, AFailedRequestSkipsTheGapAndDoesNotStopTheQueue) {
  Kx266SwitchClient sw = client();
  m_fake.unit(0).status = 500;
  EXPECT_TRUE(run(errorOf(sw.getPorts())).contains(QStringLiteral("500")));
  EXPECT_TRUE(m_waits.waits.empty());
  m_fake.unit(0).status = 200;
  EXPECT_EQ(Kx266SwitchClient::portsList(run(sw.getPorts())).size(), 28);
  EXPECT_EQ(m_waits.waits, std::vector<std::chrono::milliseconds>{150ms});
}

TEST_F(FabricSwitchTest, RequestsIssuedAtOnceRunInOrderAtLeastTheGapApart) {
  Kx266SwitchClient sw({kSwitch, {}, {}, {}, Kx266SwitchClient::kMinGap, {}});
  QStringList order;
  auto read = [&](QCoro::Task<Json> t, QString name) -> QCoro::Task<void> {
    co_await std::move(t);
    order << name;
  };
  auto all = [&]() -> QCoro::Task<void> {
    auto a = read(sw.getPorts(), QStringLiteral("ports"));
    auto b = read(sw.getVlans(), QStringLiteral("vlan"));
    auto c = read(sw.getPoe(), QStringLiteral("poe"));
    co_await std::move(c);
    co_await std::move(b);
    co_await std::move(a);
  };
  run(all());
  EXPECT_EQ(order, (QStringList{"ports", "vlan", "poe"}));
  const auto& log = m_fake.log();
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(log[0].what.contains(QStringLiteral("target=ports")));
  EXPECT_TRUE(log[1].what.contains(QStringLiteral("target=vlan")));
  EXPECT_TRUE(log[2].what.contains(QStringLiteral("target=poe")));
  EXPECT_GE(log[1].at - log[0].at, 150ms);
  EXPECT_GE(log[2].at - log[0].at, 300ms);
}

TEST_F(FabricSwitchTest, ConnectAsksForThePortTableAndRefusesWhatDoesNotAnswer) {
  struct Case {
    QString host;
    QString error;
    int requests;
  };
  m_fake.unit(0).basicAuth = std::pair{QStringLiteral("admin"), QStringLiteral("right")};
  for (const Case& c : {Case{kSilent, "Switch at 127.0.187.9 did not answer switch.cgi", 0},
                        Case{kSwitch, "Switch at 127.0.187.1 did not answer switch.cgi", 1},  // wrong password
                        Case{"127.0.187.1; reboot", "Invalid switch address: 127.0.187.1; reboot", 0}}) {
    SCOPED_TRACE(c.host.toStdString());
    m_fake.server(0).clearRequests();
    SwitchApi266627 api(SwitchApiOptions{&m_log, {}, m_waits.delay()});
    EXPECT_EQ(run(errorOf(api.connect({c.host, QStringLiteral("admin"), QStringLiteral("wrong"), 28}))), c.error);
    EXPECT_FALSE(api.isConnected());
    EXPECT_EQ(m_fake.server(0).requestCount(), c.requests);
    EXPECT_EQ(run(errorOf(api.getPortSnapshot())), QString::fromLatin1(kSwitchNotConnected));
  }
  EXPECT_TRUE(m_log.entries.isEmpty());

  SwitchApi266627 api(SwitchApiOptions{&m_log, {}, m_waits.delay()});
  run(api.connect({kSwitch, QStringLiteral("admin"), QStringLiteral("right"), 28}));
  EXPECT_EQ(actions(m_log), QStringList{"connect [127.0.187.1]"});
  EXPECT_EQ(targets(m_fake).last(), kPortsTarget);
  run(api.disconnect());
  EXPECT_EQ(run(errorOf(api.enablePort(3))), QString::fromLatin1(kSwitchNotConnected));
  EXPECT_EQ(actions(m_log), (QStringList{"connect [127.0.187.1]", "disconnect"}));
}

TEST_F(FabricSwitchTest, IsolationAndReopeningGiveEachPortBackTheVlanItHad) {
  // Port 3 is an input on VLAN 4, port 9 still on its isolation VLAN from an
  // earlier run, port 20 an output on VLAN 1.
  m_fake.port(0, 9).pvid = 3809;
  const QString aliasBefore = m_fake.unit(0).vlans[4].alias;
  auto api = connected();
  run(api->disablePorts({20, 9, 3}));
  EXPECT_EQ(targets(m_fake), (QStringList{kPortsTarget,
                                          "/switch.cgi?cmd=set&target=vlan&select=3803&vlanAlias=debug3&enabled=true",
                                          "/switch.cgi?cmd=set&target=ports&select=3&pvid=3803&mode=access",
                                          "/switch.cgi?cmd=set&target=vlan&select=3809&vlanAlias=debug9&enabled=true",
                                          "/switch.cgi?cmd=set&target=ports&select=9&pvid=3809&mode=access",
                                          "/switch.cgi?cmd=set&target=vlan&select=3820&vlanAlias=debug20&enabled=true",
                                          "/switch.cgi?cmd=set&target=ports&select=20&pvid=3820&mode=access"}));
  EXPECT_EQ(api->isolatedPorts(), (std::set<int>{3, 9, 20}));
  const SwitchPortSnapshot isolated = run(api->getPortSnapshot());
  ASSERT_EQ(isolated.ports.size(), 28);
  EXPECT_EQ(isolated.ports[2], (SwitchPortState{3, false, 3803}));
  EXPECT_EQ(isolated.ports[3], (SwitchPortState{4, true, 5}));

  m_fake.server(0).clearRequests();
  run(api->enablePorts({9, 3, 20}));
  EXPECT_EQ(targets(m_fake), (QStringList{"/switch.cgi?cmd=set&target=ports&select=3&pvid=4&mode=access",
                                          "/switch.cgi?cmd=set&target=ports&select=9&pvid=1&mode=access",
                                          "/switch.cgi?cmd=set&target=ports&select=20&pvid=1&mode=access"}));
  EXPECT_EQ(m_fake.port(0, 3).pvid, 4);
  EXPECT_EQ(m_fake.unit(0).vlans[4].alias, aliasBefore);  // the installer's VLAN keeps its name
  EXPECT_TRUE(api->isolatedPorts().empty());
  EXPECT_EQ(actions(m_log), (QStringList{"disablePorts [3,9,20]", "enablePorts [3,9,20]"}));

  // Remembered now: isolating again reads nothing.
  m_fake.server(0).clearRequests();
  run(api->setPortEnabled(3, false));
  EXPECT_EQ(targets(m_fake).first(), QStringLiteral("/switch.cgi?cmd=set&target=vlan&select=3803&vlanAlias=debug3&enabled=true"));
  EXPECT_EQ(actions(m_log).last(), QStringLiteral("disablePort p3"));
}

TEST_F(FabricSwitchTest, AVlanSetOnAnIsolatedPortWaitsForItsReopening) {
  auto api = connected();
  run(api->setPortEnabled(7, false));
  m_fake.server(0).clearRequests();
  run(api->setPortVlan(7, 12));
  EXPECT_EQ(m_fake.server(0).requestCount(), 0);
  run(api->enablePorts({7}));
  EXPECT_EQ(targets(m_fake), (QStringList{"/switch.cgi?cmd=set&target=vlan&select=12&vlanAlias=vlan12&enabled=true",
                                          "/switch.cgi?cmd=set&target=ports&select=7&pvid=12&mode=access"}));
  m_fake.server(0).clearRequests();
  run(api->enablePort(7));
  EXPECT_EQ(targets(m_fake), QStringList{"/switch.cgi?cmd=set&target=ports&select=7&pvid=1&mode=access"});
  run(api->setPortVlan(8, 14));  // an open port moves at once
  run(api->ensureVlan(15));
  run(api->saveToBoot());
  EXPECT_EQ(actions(m_log), (QStringList{"disablePort p7", "setPortVlan p7 v12 [deferred]", "enablePorts [7]",
                                         "enablePort p7 v1", "setPortVlan p8 v14", "ensureVlan v15", "saveToBoot"}));
  EXPECT_EQ(m_fake.port(0, 8).pvid, 14);
  EXPECT_EQ(m_fake.unit(0).saves, 1);
}

TEST_F(FabricSwitchTest, APortPast52FailsAfterTheEarlierPortsWereIsolated) {
  auto api = connected();
  const QString error = run(errorOf(api->disablePorts({53, 3})));
  EXPECT_TRUE(error.endsWith(QString::fromUtf8("expected 1–52"))) << error.toStdString();
  EXPECT_EQ(m_fake.port(0, 3).pvid, 3803);
  EXPECT_EQ(api->isolatedPorts(), std::set<int>{3});
  EXPECT_TRUE(m_log.entries.isEmpty());  // a failed operation leaves no entry

  // Nothing to isolate is no operation at all, even disconnected.
  SwitchApi266627 idle(SwitchApiOptions{&m_log, {}, m_waits.delay()});
  m_fake.server(0).clearRequests();
  run(idle.disablePorts({}));
  EXPECT_EQ(m_fake.server(0).requestCount(), 0);
  EXPECT_EQ(actions(m_log), QStringList{"disablePorts []"});
}

TEST_F(FabricSwitchTest, SnapshotsReadLenientRecordsOrFallBackToTheConfig) {
  struct Case {
    const char* body;
    QList<SwitchPortState> ports;
  };
  // Port 2 is isolated by this object; port 9's PVID marks it isolated anyway.
  const QList<SwitchPortState> synthesised{{1, true, 1}, {2, false, 3802}, {3, true, 1}, {4, true, 1}};
  const Case cases[] = {
      {R"({"ports":[{"portNumber":"9","pvid":"3809"},{"portNumber":5},{"pvid":7},{"portNumber":"x"},{"portNumber":2,"pvid":1}]})",
       {{9, false, 3809}, {5, true, 1}, {2, false, 1}}},
      {R"({"ports":[]})", synthesised},
      {R"({"ports":{"portNumber":1}})", synthesised},
      {"", synthesised},
      {R"({"ports":[{"pvid":3}]})", synthesised},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    QString body;
    Kx266HttpGet get = [&body](QString url) -> QCoro::Task<QString> {
      co_return url.contains(QStringLiteral("target=poe")) ? QStringLiteral("<html>") : QString(body);
    };
    SwitchApi266627 api(SwitchApiOptions{&m_log, get, m_waits.delay()});
    body = QStringLiteral("{}");
    run(api.connect({QStringLiteral("127.0.187.77"), {}, {}, 4}));
    run(api.setPortEnabled(2, false));
    body = QString::fromLatin1(c.body);
    EXPECT_EQ(run(api.getPortSnapshot()).ports, c.ports);  // the failed PoE read is ignored
  }
}

TEST_F(FabricSwitchTest, ThePasswordNeverReachesTheLogs) {
  const QString password = QStringLiteral("Pw-9f3kQ");
  const QString basic = QString::fromLatin1((QStringLiteral("admin:") + password).toUtf8().toBase64());
  m_fake.unit(0).basicAuth = std::pair{QStringLiteral("admin"), password};
  DebugLog::clearRecent();
  SwitchApi266627 api(SwitchApiOptions{&m_log, {}, m_waits.delay()});
  run(api.connect({kSwitch, QStringLiteral("admin"), password, 28}));
  run(api.disablePorts({4}));
  run(api.saveToBoot());
  m_fake.unit(0).status = 500;  // a failed request is logged with its URL
  EXPECT_NE(run(errorOf(api.getPortSnapshot())), QStringLiteral("no error"));
  ASSERT_FALSE(DebugLog::recent().isEmpty());
  EXPECT_FALSE(DebugLog::contains(password));
  EXPECT_FALSE(DebugLog::contains(basic));
  EXPECT_EQ(jsonEncode(m_log.toJson()).indexOf(password), -1);
}

TEST(SwitchApiModels, TheFactoryPicksTheFamily) {
  for (SwitchModel m : enumValues<SwitchModel>()) {
    SCOPED_TRACE(enumName(m).toStdString());
    const std::unique_ptr<SwitchApi> api = SwitchApi::forModel(m);
    const bool fabric = m == SwitchModel::kx266 || m == SwitchModel::kx627;
    const bool fiveNineteen = m == SwitchModel::kx519 || m == SwitchModel::kx765;
    EXPECT_EQ(dynamic_cast<SwitchApi266627*>(api.get()) != nullptr, fabric);
    EXPECT_EQ(dynamic_cast<SwitchApi519765*>(api.get()) != nullptr, fiveNineteen);
    EXPECT_EQ(dynamic_cast<SwitchApi325254*>(api.get()) != nullptr, !fabric && !fiveNineteen);
  }
}

TEST(SwitchApiModels, LogOnlyModelsConnectAndReadButRefuseEveryChange) {
  using Call = std::function<QCoro::Task<void>(SwitchApi&)>;
  const std::vector<std::pair<const char*, Call>> changes{
      {"ensureVlan", [](SwitchApi& a) { return a.ensureVlan(12); }},
      {"enablePorts", [](SwitchApi& a) { return a.enablePorts({1}); }},
      {"saveToBoot", [](SwitchApi& a) { return a.saveToBoot(); }},
      {"disablePorts", [](SwitchApi& a) { return a.disablePorts({2, 1}); }},
      {"enablePort", [](SwitchApi& a) { return a.enablePort(1); }},
      {"setPortVlan", [](SwitchApi& a) { return a.setPortVlan(1, 12); }},
      {"setPortEnabled", [](SwitchApi& a) { return a.setPortEnabled(1, false); }},
  };
  for (SwitchModel m : {SwitchModel::kx519, SwitchModel::kx765, SwitchModel::kx325, SwitchModel::kx254}) {
    SCOPED_TRACE(enumName(m).toStdString());
    RecordedWaits waits;
    SwitchMutationLog log;
    const std::unique_ptr<SwitchApi> api = SwitchApi::forModel(m, SwitchApiOptions{&log, {}, waits.delay()});
    EXPECT_EQ(run(errorOf(api->getPortSnapshot())), QString::fromLatin1(kSwitchNotConnected));
    for (const auto& [name, call] : changes) EXPECT_EQ(run(errorOf(call(*api))), QString::fromLatin1(kSwitchNotConnected));

    run(api->connect({QStringLiteral("127.0.187.50"), {}, {}, 3}));
    EXPECT_EQ(waits.waits, std::vector<std::chrono::milliseconds>{300ms});
    EXPECT_EQ(run(api->getPortSnapshot()).ports,
              (QList<SwitchPortState>{{1, true, 1}, {2, true, 1}, {3, true, 1}}));
    for (const auto& [name, call] : changes)
      EXPECT_EQ(run(errorOf(call(*api))), QString::fromLatin1(name) + " is not supported on " + SwitchModelExt::label(m));
    run(api->disconnect());
    run(api->connect({QStringLiteral("127.0.187.50"), {}, {}, 0}));
    EXPECT_TRUE(run(api->getPortSnapshot()).ports.isEmpty());
    EXPECT_EQ(actions(log), (QStringList{"connect [127.0.187.50]", "disconnect", "connect [127.0.187.50]"}));
  }
}

}  // namespace
}  // namespace switch_api_test
}  // namespace brelo::avbp
