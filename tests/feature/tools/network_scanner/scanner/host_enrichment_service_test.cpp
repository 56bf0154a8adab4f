#include "feature/tools/network_scanner/scanner/host_enrichment_service.h"

#include <map>
#include <stdexcept>

#include <QHostAddress>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/tls_http_fake.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace host_enrichment_service_test {

namespace {

using brelo::test::run;
using std::chrono::milliseconds;

// Every read answered from tables, recording what was asked.
struct ScriptedIo {
  std::map<QString, QList<int>> open;
  std::map<int, HttpMeta> web;  // by port
  std::map<int, QString> tls;
  std::map<int, QString> banners;
  std::optional<QString> name = QStringLiteral("host.lan");
  std::optional<QString> mac = QStringLiteral("aa:bb:cc:dd:ee:ff");
  QStringList asked;
  std::function<void()> onPorts;

  EnrichmentIo io() {
    EnrichmentIo io;
    io.portOpen = [this](QString a, int p, milliseconds) -> QCoro::Task<bool> {
      asked << QStringLiteral("port %1").arg(p);
      if (onPorts) onPorts();
      co_await preciseSleep(milliseconds(0));
      co_return open[a].contains(p);
    };
    io.reverseLookup = [this](QString) -> QCoro::Task<std::optional<QString>> {
      asked << QStringLiteral("name");
      co_return name;
    };
    io.lookupMac = [this](QString) -> QCoro::Task<std::optional<QString>> {
      asked << QStringLiteral("mac");
      co_return mac;
    };
    io.httpMetadata = [this](QString, ScanRunOptions, bool https, std::optional<int> port) -> QCoro::Task<HttpMeta> {
      const int p = port.value_or(https ? 443 : 80);
      asked << QStringLiteral("web %1").arg(p);
      co_return web[p];
    };
    io.tlsSubject = [this](QString, int p, ScanRunOptions) -> QCoro::Task<std::optional<QString>> {
      asked << QStringLiteral("tls %1").arg(p);
      if (!tls.count(p)) co_return std::nullopt;
      co_return tls[p];
    };
    io.serviceBanner = [this](QString, int p, ScanRunOptions) -> QCoro::Task<std::optional<QString>> {
      asked << QStringLiteral("banner %1").arg(p);
      if (!banners.count(p)) co_return std::nullopt;
      co_return banners[p];
    };
    return io;
  }
};

ScannedHostPtr alive(const QString& ip) {
  ScannedHostInit init;
  init.state = ScannedHostState::alive;
  return std::make_shared<ScannedHost>(ip, init);
}

TEST(HostEnrichmentServiceTest, HostsNotAliveAreLeftUntouched) {
  ScriptedIo s;
  HostEnrichmentService service(s.io());
  for (ScannedHostState st : {ScannedHostState::pending, ScannedHostState::probing, ScannedHostState::unreachable}) {
    ScannedHostInit init;
    init.state = st;
    auto h = std::make_shared<ScannedHost>(QStringLiteral("192.168.168.254"), init);
    int updates = 0;
    run(service.enrichHost(h, [&](const ScannedHostPtr&) { ++updates; }, ScanRunOptions::thorough()));
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(h->enrichmentAttempted);
    EXPECT_TRUE(h->catalogMatches.isEmpty());
  }
  EXPECT_TRUE(s.asked.isEmpty());
}

TEST(HostEnrichmentServiceTest, StepsInOrderWithFirstWebAnswersWinning) {
  ScriptedIo s;
  const QString ip = QStringLiteral("192.168.168.254");
  s.open[ip] = {8443, 443, 80, 23, 22, 8080};
  s.web[80] = HttpMeta{std::nullopt, QStringLiteral("httpd-80")};
  s.web[8080] = HttpMeta{QStringLiteral("Panel 8080"), QStringLiteral("httpd-8080")};
  s.web[443] = HttpMeta{QStringLiteral("Panel 443"), std::nullopt};
  s.tls[443] = QStringLiteral("/CN=first");
  s.tls[8443] = QStringLiteral("/CN=second");
  s.banners[23] = QString(200, QLatin1Char('t'));
  s.banners[22] = QStringLiteral("SSH-2.0-x");
  HostEnrichmentService service(s.io());
  auto h = alive(ip);
  QList<bool> enrichingSeen;
  run(service.enrichHost(h, [&](const ScannedHostPtr& x) { enrichingSeen << x->enriching; }, ScanRunOptions::thorough()));
  EXPECT_EQ(enrichingSeen, (QList<bool>{true, true, true}));
  EXPECT_FALSE(h->enriching);
  EXPECT_TRUE(h->enrichmentAttempted);
  EXPECT_EQ(h->catalogMatches.size(), 3);
  EXPECT_EQ(h->suggestedKxId, QStringLiteral("266"));
  EXPECT_EQ(h->openPorts, (QList<int>{22, 23, 80, 443, 8080, 8443}));
  EXPECT_EQ(h->openPortsSummary(), QStringLiteral("ssh, telnet, http, https, http-alt, https-alt"));
  EXPECT_EQ(h->reverseHostname, QStringLiteral("host.lan"));
  EXPECT_EQ(h->macAddress, QStringLiteral("aa:bb:cc:dd:ee:ff"));
  EXPECT_EQ(h->httpServer, QStringLiteral("httpd-80"));
  EXPECT_EQ(h->httpTitle, QStringLiteral("Panel 8080"));
  EXPECT_EQ(h->tlsSubject, QStringLiteral("/CN=first"));
  EXPECT_EQ(h->telnetBanner, QString(120, QLatin1Char('t')) + QChar(0x2026));
  EXPECT_EQ(h->sshBanner, QStringLiteral("SSH-2.0-x"));
  const QStringList after = s.asked.mid(6);
  EXPECT_EQ(after, (QStringList{"name", "mac", "web 80", "web 8080", "web 443", "tls 443", "web 8443", "banner 23", "banner 22"}));
}

TEST(HostEnrichmentServiceTest, AgainRefreshesPortsNameAndMacButKeepsFirstDetails) {
  ScriptedIo s;
  const QString ip = QStringLiteral("127.0.0.5");
  s.open[ip] = {80, 23};
  s.web[80] = HttpMeta{QStringLiteral("Old"), QStringLiteral("srv")};
  s.banners[23] = QStringLiteral("hello");
  HostEnrichmentService service(s.io());
  auto h = alive(ip);
  run(service.enrichHost(h, {}, ScanRunOptions::fast()));
  s.open[ip] = {80};
  s.web[80] = HttpMeta{QStringLiteral("New"), QStringLiteral("other")};
  s.name.reset();
  s.mac.reset();
  run(service.enrichHost(h, {}, ScanRunOptions::fast()));
  EXPECT_EQ(h->openPorts, QList<int>{80});
  EXPECT_EQ(h->httpTitle, QStringLiteral("Old"));
  EXPECT_EQ(h->httpServer, QStringLiteral("srv"));
  EXPECT_EQ(h->telnetBanner, QStringLiteral("hello"));
  EXPECT_EQ(h->reverseHostname, std::nullopt);
  EXPECT_EQ(h->macAddress, std::nullopt);
}

TEST(HostEnrichmentServiceTest, FastNeverChecks8443) {
  ScriptedIo s;
  s.open[QStringLiteral("127.0.0.6")] = {8443};
  HostEnrichmentService service(s.io());
  auto h = alive(QStringLiteral("127.0.0.6"));
  run(service.enrichHost(h, {}, ScanRunOptions::fast()));
  EXPECT_FALSE(s.asked.contains(QStringLiteral("port 8443")));
  EXPECT_TRUE(h->openPorts.isEmpty());
  EXPECT_FALSE(s.asked.contains(QStringLiteral("web 8443")));
}

TEST(HostEnrichmentServiceTest, CancelStopsAfterThePortCheck) {
  ScriptedIo s;
  s.open[QStringLiteral("127.0.0.7")] = {80};
  HostEnrichmentService service(s.io());
  s.onPorts = [&] { service.cancel(); };
  auto h = alive(QStringLiteral("127.0.0.7"));
  run(service.enrichHost(h, {}, ScanRunOptions::fast()));
  // Only the first port try started before the flag was seen.
  EXPECT_EQ(s.asked, QStringList{QStringLiteral("port 22")});
  EXPECT_FALSE(h->enriching);
  EXPECT_FALSE(h->reverseHostname);
  // A cancelled service starts nothing until the next run begins.
  auto other = alive(QStringLiteral("127.0.0.8"));
  run(service.enrichHost(other, {}, ScanRunOptions::fast()));
  EXPECT_FALSE(other->enrichmentAttempted);
  service.beginRun();
  s.onPorts = nullptr;
  run(service.enrichHost(other, {}, ScanRunOptions::fast()));
  EXPECT_TRUE(other->enrichmentAttempted);
}

TEST(HostEnrichmentServiceTest, ACallbackErrorClearsEnrichingAndLeaves) {
  ScriptedIo s;
  HostEnrichmentService service(s.io());
  auto h = alive(QStringLiteral("127.0.0.9"));
  EXPECT_THROW(run(service.enrichHost(h, [](const ScannedHostPtr&) { throw std::runtime_error("page gone"); },
                                      ScanRunOptions::fast())),
               std::runtime_error);
  EXPECT_FALSE(h->enriching);
}

TEST(HostEnrichmentServiceTest, EnrichAllTakesLiveHostsWithoutDetailsInBatches) {
  ScriptedIo s;
  HostEnrichmentService service(s.io());
  service.cancel();  // cleared by the run
  QList<ScannedHostPtr> hosts;
  for (int i = 1; i <= 5; ++i) hosts << alive(QStringLiteral("127.0.0.%1").arg(i));
  hosts[1]->httpTitle = QStringLiteral("known");  // has details already
  ScannedHostInit dead;
  dead.state = ScannedHostState::unreachable;
  hosts << std::make_shared<ScannedHost>(QStringLiteral("192.168.0.80"), dead);
  std::vector<std::pair<int, int>> progress;
  QStringList done;
  ScanRunOptions o = ScanRunOptions::fast();
  o.enrichConcurrency = 0;  // at least one at a time
  run(service.enrichAll(hosts, [&](const ScannedHostPtr& h) { done << h->ip; }, {},
                        [&](int d, int t) { progress.emplace_back(d, t); }, o));
  EXPECT_EQ(done, (QStringList{"127.0.0.1", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  EXPECT_FALSE(hosts[1]->enrichmentAttempted);
  // The matching ran over every host passed in, the silent one too.
  EXPECT_EQ(hosts[5]->catalogMatches, QStringList{QStringLiteral("KX-990 matrix host reference")});
}

TEST(HostEnrichmentServiceTest, RealReadsAgainstLoopbackFakesWithAnInjectedMacAndTargets) {
  brelo::test::HttpFake web(QHostAddress(QStringLiteral("127.0.0.61")), 80);
  ASSERT_TRUE(web.listen());
  web.on("GET", QStringLiteral("/"), [](const auto&) {
    return brelo::test::HttpFakeResponse::text(200, "<title>Encoder</title>", "text/html").withHeader("Server", "kx");
  });
  brelo::test::TlsHttpFake tls;
  ASSERT_TRUE(tls.listen(QHostAddress(QStringLiteral("127.0.0.61")), 443));
  brelo::test::TcpLineFake ssh(brelo::test::TcpLineFake::Mode::Silent);
  ASSERT_TRUE(ssh.listen(QHostAddress(QStringLiteral("127.0.0.61")), 22));
  ssh.setBanner("SSH-2.0-Bench\r\n");
  EnrichmentIo io;
  io.lookupMac = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("02:00:00:00:00:61"); };
  io.reverseLookup = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  io.targets = QList<TargetSweepProfile>{{QStringLiteral("bench"), QStringLiteral("Bench encoder"), {}, {}, {},
                                          {QStringLiteral("127.0.0.61")}, {QStringLiteral("709")}, {}}};
  HostEnrichmentService service(io);
  auto h = alive(QStringLiteral("127.0.0.61"));
  run(service.enrichHost(h, {}, ScanRunOptions::fast()));
  EXPECT_EQ(h->openPorts, (QList<int>{22, 80, 443}));
  EXPECT_EQ(h->httpTitle, QStringLiteral("Encoder"));
  EXPECT_EQ(h->httpServer, QStringLiteral("kx"));
  EXPECT_EQ(h->tlsSubject, QStringLiteral("/CN=test-device"));
  EXPECT_EQ(h->sshBanner, QStringLiteral("SSH-2.0-Bench"));
  EXPECT_EQ(h->macAddress, QStringLiteral("02:00:00:00:00:61"));
  EXPECT_EQ(h->catalogMatches, QStringList{QStringLiteral("Bench encoder")});
  EXPECT_EQ(h->suggestedKxId, QStringLiteral("709"));
  EXPECT_EQ(HostProbe::liveSocketCount(), 0);
}

}  // namespace
}  // namespace host_enrichment_service_test
}  // namespace brelo::network_scanner
