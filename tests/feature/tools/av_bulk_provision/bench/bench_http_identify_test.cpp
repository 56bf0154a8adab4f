// Root page identification of the hosts a bench sweep found: the markers,
// the settings read from the pages or the line's own protocol, and the
// hosts identified a chunk at a time against fakes on loopback.
#include <gtest/gtest.h>

#include <memory>

#include "bench_pages.h"
#include "common/async/async_latch.h"
#include "fakes/http_fake.h"
#include "fakes/iptv_unit_fake.h"
#include "feature/devices/kx709/ip755_telnet_client.h"
#include "feature/tools/av_bulk_provision/bench/bench_http_root_probe.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace bench_http_identify_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::HttpFake;
using brelo::test::HttpFakeResponse;
using brelo::test::IptvUnitFake;
using brelo::test::run;
using K = BenchHttpDeviceKind;

QString ipOf(int n) { return QStringLiteral("127.0.190.%1").arg(n); }

BenchHttpRootReadResult kindOnly(K kind) {
  BenchHttpRootReadResult r;
  r.kind = kind;
  return r;
}

IpPoolSweepEntry aliveEntry(const QString& ip, IpPoolSweepZone zone = IpPoolSweepZone::encoderPool, bool alive = true) {
  IpPoolSweepEntry e;
  e.ip = ip;
  e.zone = zone;
  e.alive = alive;
  return e;
}

TEST(BenchRootClassify, MarkersDecideInTheirOrderWhateverTheCase) {
  struct Case {
    QByteArray page;
    K kind;
  };
  const Case cases[] = {
      // A decoder's page wins over lanset fields on it.
      {"<TITLE>IPTV RX INFORMATION</TITLE>" + test::lansetPage("127.0.190.2", "00:0b:78:01:02:03"), K::ip755Decoder},
      {"<h1>IPTV TX</h1><p>welcome</p>", K::foreign},
      {"<h1>Iptv Tx</h1><form name=UserLogin>", K::ip755Encoder},
      {test::ip755EncoderPage(), K::ip755Encoder},
      {"<b>IPTV RX</b><span id=cfg_macaddr>", K::ip755Decoder},
      {"<b>IPTV RX</b> only", K::foreign},
      {"H.264 HDMI Encoder <form name=userLogin>", K::ip755Encoder},
      {"H.264 HDMI Encoder", K::foreign},
      {"H.264 HDMI Decoder <span id=cfg_macaddr>", K::ip755Decoder},
      {test::lansetPage("127.0.190.2", "00:0b:78:01:02:03"), K::va861},
      {test::lansetMenuPage(), K::va861},
      {"<script src=menu.js></script><script src=frame.js></script><a href=lanset.htm>", K::va861},
      {"<script src=menu.js></script><script src=frame.js></script>", K::foreign},
      {test::foreignPage(), K::foreign},
      {"  \r\n\t \n", K::unknown},
      {"", K::unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(BenchHttpRootProbe::classify(QString::fromUtf8(c.page)), c.kind) << c.page.constData();
}

TEST(BenchRootClassify, SettingsComeFromTheDecoderAndLansetPagesOnly) {
  const QString decoder = QString::fromUtf8(test::ip755DecoderPage(ipOf(7), QStringLiteral("46-58-4E-0A-0B-0C")));
  EXPECT_EQ(BenchHttpRootProbe::parseBody(decoder, K::ip755Decoder),
            (BenchHttpRootReadResult{K::ip755Decoder, ipOf(7), QStringLiteral("255.255.255.0"),
                                     QStringLiteral("46:58:4e:0a:0b:0c")}));
  // The encoder's page is read for its kind alone, even with fields on it.
  EXPECT_EQ(BenchHttpRootProbe::parseBody(decoder, K::ip755Encoder), kindOnly(K::ip755Encoder));
  EXPECT_EQ(BenchHttpRootProbe::parseBody(QString::fromUtf8(test::lansetMenuPage()), K::va861),
            kindOnly(K::va861));
  EXPECT_FALSE(BenchHttpRootProbe::parseBody(QStringLiteral("<b>IPTV RX Information</b>"), K::ip755Decoder)
                   .hasNetworkSettings());
}

TEST(BenchRootClassify, IdentityOfAReadDependsOnTheJobsLine) {
  const BenchHttpRootReadResult lanset{K::va861, ipOf(3), QStringLiteral("255.255.255.0"),
                                       QStringLiteral("00:0b:78:aa:bb:cc")};
  // A KX-861 unit on a KX-755 job: an unrecognised host at the swept address.
  const auto other = BenchHttpRootProbe::identityFromRead(EndpointProductLine::kx755, lanset, ipOf(9),
                                                          IpPoolSweepZone::decoderPool);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->lanSettings, (kx515::Va861LanSettings{ipOf(9), "255.255.255.0", "00:00:00:00:00:00"}));
  EXPECT_FALSE(other->isRecognizedUnit);
  EXPECT_EQ(other->role, DeviceRole::decoder);

  const auto own = BenchHttpRootProbe::identityFromRead(EndpointProductLine::kx861, lanset, ipOf(9),
                                                        IpPoolSweepZone::decoderPool);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->lanSettings.ip, ipOf(3));  // the address the unit reports
  EXPECT_TRUE(own->isRecognizedUnit);
  EXPECT_EQ(own->model, EndpointModel::kx590);

  // A decoder page on an encoder-pool address keeps the decoder role.
  const BenchHttpRootReadResult decoder{K::ip755Decoder, ipOf(4), QStringLiteral("255.255.255.0"),
                                        QStringLiteral("46:58:4e:00:00:01")};
  const auto rx = BenchHttpRootProbe::identityFromRead(EndpointProductLine::kx755, decoder, ipOf(4),
                                                       IpPoolSweepZone::encoderPool);
  ASSERT_TRUE(rx);
  EXPECT_EQ(rx->role, DeviceRole::decoder);
  EXPECT_EQ(rx->model, EndpointModel::kx834);

  EXPECT_FALSE(BenchHttpRootProbe::identityFromRead(EndpointProductLine::kx861, kindOnly(K::va861), ipOf(3),
                                                    IpPoolSweepZone::encoderPool));
  EXPECT_FALSE(BenchHttpRootProbe::identityFromRead(EndpointProductLine::kx861, kindOnly(K::foreign), ipOf(3),
                                                    IpPoolSweepZone::encoderPool));
  EXPECT_FALSE(BenchHttpRootProbe::identityFromRead(EndpointProductLine::kx344, lanset, ipOf(3),
                                                    IpPoolSweepZone::encoderPool)
                   ->isRecognizedUnit);
  EXPECT_TRUE(BenchHttpRootProbe::kindMatchesJob(K::ip755Encoder, EndpointProductLine::kx755));
  EXPECT_FALSE(BenchHttpRootProbe::kindMatchesJob(K::va861, EndpointProductLine::kx552tr));
}

class BenchIdentifyTest : public ::testing::Test {
 protected:
  void SetUp() override { kx709::Ip755TelnetPacer::gap = 0ms; }
  void TearDown() override {
    kx709::Ip755TelnetPacer::gap = 1000ms;
    kx709::Ip755TelnetPacer::resetForTests();
  }
  HttpFake& host(int n, int status, const QByteArray& page) {
    auto& fake = m_hosts.emplace_back(std::make_unique<HttpFake>(QHostAddress(ipOf(n)), 80));
    fake->onText("GET", QStringLiteral("/"), status, page, "text/html");
    EXPECT_TRUE(fake->listen()) << n;
    return *fake;
  }
  std::vector<std::unique_ptr<HttpFake>> m_hosts;
};

TEST_F(BenchIdentifyTest, Kx861HostsAreReadFromTheirPagesAndOnlyAnswersOf200Count) {
  host(2, 200, test::lansetPage(ipOf(2), QStringLiteral("00:0B:78:10:20:30")));
  host(3, 200, test::lansetMenuPage());  // no fields, and the lanset read fails
  host(4, 200, test::lansetMenuPage());  // no fields, the lanset read answers
  HttpFake& moved = host(5, 200, "");
  moved.on("GET", QStringLiteral("/"), [](const auto&) { return HttpFakeResponse::redirect("http://127.0.190.2/"); });
  host(6, 401, test::lansetPage(ipOf(6), QStringLiteral("00:0b:78:10:20:36")));
  host(7, 200, test::foreignPage());
  host(8, 200, test::ip755EncoderPage());
  QStringList lansetAsked;
  BenchHttpSweepIdentifier identifier;
  identifier.lansetReader = [&](QString ip) -> QCoro::Task<std::optional<kx515::Va861LanSettings>> {
    lansetAsked << ip;
    if (ip != ipOf(4)) co_return std::nullopt;
    co_return kx515::Va861LanSettings{ip, QStringLiteral("255.255.255.0"), QStringLiteral("00:0b:78:10:20:34")};
  };
  QList<IpPoolSweepEntry> entries;
  for (int n = 2; n <= 9; ++n) entries << aliveEntry(ipOf(n), IpPoolSweepZone::decoderPool);
  entries << aliveEntry(ipOf(10), IpPoolSweepZone::decoderPool, false);

  const auto ids = run(identifier.identifyAliveHosts(entries, EndpointProductLine::kx861));
  ASSERT_EQ(ids.size(), 8u);  // the dead entry has no key; 9 has no listener at all
  EXPECT_FALSE(ids.count(ipOf(10)));
  ASSERT_TRUE(ids.at(ipOf(2)));
  EXPECT_EQ(ids.at(ipOf(2))->lanSettings.mac, QStringLiteral("00:0b:78:10:20:30"));
  EXPECT_TRUE(ids.at(ipOf(2))->isRecognizedUnit);
  EXPECT_FALSE(ids.at(ipOf(3)));
  ASSERT_TRUE(ids.at(ipOf(4)));
  EXPECT_EQ(ids.at(ipOf(4))->lanSettings.mac, QStringLiteral("00:0b:78:10:20:34"));
  EXPECT_FALSE(ids.at(ipOf(5)));
  EXPECT_FALSE(ids.at(ipOf(6)));
  EXPECT_FALSE(ids.at(ipOf(7)));
  ASSERT_TRUE(ids.at(ipOf(8)));  // a unit of the other line
  EXPECT_FALSE(ids.at(ipOf(8))->isRecognizedUnit);
  EXPECT_EQ(ids.at(ipOf(8))->lanSettings.mac, QStringLiteral("00:00:00:00:00:00"));
  EXPECT_FALSE(ids.at(ipOf(9)));
  // Only the frame pages without fields needed the lanset read.
  EXPECT_EQ(lansetAsked, (QStringList{ipOf(3), ipOf(4)}));
  EXPECT_EQ(m_hosts[0]->requests().at(0).target, QByteArray("/"));
}

TEST_F(BenchIdentifyTest, Kx755EncodersAreReadOverTelnetAndDecodersFromTheirPage) {
  host(21, 200, test::ip755EncoderPage());
  host(22, 200, test::ip755DecoderPage(ipOf(22), QStringLiteral("46:58:4E:00:00:22")));
  host(23, 200, test::ip755EncoderPage());  // no Telnet answer
  IptvUnitFake units({ipOf(21)});
  units.unit(0).transmitter = true;
  units.unit(0).mac = QStringLiteral("46:58:4E:00:00:21");
  ASSERT_TRUE(units.listen());

  BenchHttpSweepIdentifier identifier;
  // The unit's Telnet port with short reply windows.
  identifier.ip755SettingsReader = [](QString ip) -> QCoro::Task<std::optional<kx709::Ip755NetworkSettings>> {
    kx709::Ip755TelnetClient client;
    client.connectTimeout = 1000ms;
    client.settleAfterConnect = 10ms;
    client.readWindow = 150ms;
    client.followUpDelay = 10ms;
    const auto settings = co_await client.readNetworkSettings(ip);
    co_return settings;
  };
  const auto ids = run(identifier.identifyAliveHosts(
      {aliveEntry(ipOf(21), IpPoolSweepZone::decoderPool), aliveEntry(ipOf(22)), aliveEntry(ipOf(23))},
      EndpointProductLine::kx755));
  ASSERT_TRUE(ids.at(ipOf(21)));
  EXPECT_EQ(ids.at(ipOf(21))->lanSettings, (kx515::Va861LanSettings{ipOf(21), "255.255.255.0", "46:58:4e:00:00:21"}));
  EXPECT_EQ(ids.at(ipOf(21))->role, DeviceRole::encoder);  // the page's role, not the zone's
  EXPECT_TRUE(ids.at(ipOf(21))->isRecognizedUnit);
  EXPECT_EQ(units.unit(0).telnetLines, (QStringList{"get_static_ip", "get_mac_address"}));
  ASSERT_TRUE(ids.at(ipOf(22)));
  EXPECT_EQ(ids.at(ipOf(22))->role, DeviceRole::decoder);
  EXPECT_EQ(ids.at(ipOf(22))->lanSettings.mac, QStringLiteral("46:58:4e:00:00:22"));
  EXPECT_FALSE(ids.at(ipOf(23)));
}

TEST_F(BenchIdentifyTest, LinesWithoutWebPagesAreNotRead) {
  HttpFake& h = host(30, 200, test::lansetPage(ipOf(30), QStringLiteral("00:0b:78:00:00:30")));
  BenchHttpSweepIdentifier identifier;
  for (EndpointProductLine line : {EndpointProductLine::kx552tr, EndpointProductLine::kx344})
    EXPECT_TRUE(run(identifier.identifyAliveHosts({aliveEntry(ipOf(30))}, line)).empty());
  EXPECT_EQ(h.requestCount(), 0);
}

TEST(BenchIdentifyChunks, NineHostsGoAsEightAtOnceThenOne) {
  int inFlight = 0;
  int most = 0;
  QStringList started;
  auto gate = std::make_shared<AsyncLatch>();
  BenchHttpSweepIdentifier identifier;
  identifier.fetcher = [&, gate](QString ip, std::chrono::milliseconds) -> QCoro::Task<std::optional<QString>> {
    started << ip;
    most = std::max(most, ++inFlight);
    co_await gate->wait();
    --inFlight;
    co_return QString::fromUtf8(test::lansetPage(ip, QStringLiteral("00:0b:78:00:00:01")));
  };
  QList<IpPoolSweepEntry> entries;
  for (int n = 1; n <= 9; ++n) entries << aliveEntry(ipOf(n));
  auto task = identifier.identifyAliveHosts(entries, EndpointProductLine::kx861);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return started.size() == 8; }));
  EXPECT_EQ(started.size(), 8);  // the ninth waits for the whole first chunk
  gate->open();
  const auto ids = run(std::move(task));
  EXPECT_EQ(most, 8);
  EXPECT_EQ(started.size(), 9);
  EXPECT_EQ(started.last(), ipOf(9));
  EXPECT_EQ(ids.size(), 9u);
}

TEST(BenchIdentifyChunks, AHostThatNeverAnswersIsDroppedAtTheHostLimit) {
  auto never = std::make_shared<AsyncLatch>();
  auto released = std::make_shared<bool>(false);
  BenchHttpSweepIdentifier identifier;
  identifier.hostLimit = 50ms;
  identifier.fetcher = [never, released](QString ip, std::chrono::milliseconds) -> QCoro::Task<std::optional<QString>> {
    if (ip == ipOf(2)) {
      auto latch = never;
      auto flag = released;
      co_await latch->wait();
      *flag = true;
    }
    co_return QString::fromUtf8(test::lansetPage(ip, QStringLiteral("00:0b:78:00:00:01")));
  };
  const auto ids = run(identifier.identifyAliveHosts({aliveEntry(ipOf(1)), aliveEntry(ipOf(2))},
                                                     EndpointProductLine::kx861));
  EXPECT_TRUE(ids.at(ipOf(1)));
  ASSERT_TRUE(ids.count(ipOf(2)));
  EXPECT_FALSE(ids.at(ipOf(2)));
  // The late host finishes on its own; its answer is dropped.
  never->open();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return *released; }));
}

}  // namespace
}  // namespace bench_http_identify_test
}  // namespace brelo::avbp
