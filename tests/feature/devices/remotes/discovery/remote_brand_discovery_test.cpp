// "Find on network" per kind: the tables, seeding, every probe and every
// sweep against loopback peers (127.0.41.x): an HTTP Roku and Samsung TV, TCP
// listeners on the control ports, an SSDP group stand-in and mvTp decoders.
// The cache is written and read back through the preferences box.
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QTcpServer>

#include "common/async/precise_timer.h"
#include "common/json.h"
#include "data/app_data.h"
#include "data/store_fixture.h"
#include "fakes/http_fake.h"
#include "fakes/udp_peer_fake.h"
#include "feature/devices/remotes/discovery/remote_brand_discovery.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/roku/roku_device_info.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_brand_discovery_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using test::UdpPeerFake;
using Host = RemoteDiscoveredHost;
using S = RemoteDiscoverySource;
using D = RemoteBrandDiscovery;

Host host(const QString& kxId, const QString& ip, std::optional<QString> name = {}) {
  Host h;
  h.kxId = kxId;
  h.ip = ip;
  h.name = name;
  return h;
}

DeviceItem storedRecord(const QString& kxId, const QString& tag, const QString& ip) {
  DeviceItem d;
  d.kxId = kxId;
  d.tag = tag;
  d.ipaddr = ip;
  return d;
}

QStringList ipsOf(const QList<Host>& hosts) {
  QStringList out;
  for (const Host& h : hosts) out << h.ip;
  return out;
}

const char kRokuInfo[] =
    "<?xml version=\"1.0\"?><device-info><serial-number> YN00AB </serial-number><model-name>Ultra</model-name>"
    "<friendly-model-name>Roku Ultra</friendly-model-name><user-device-name></user-device-name>"
    "<friendly-device-name>Den Roku</friendly-device-name></device-info>";

TEST(RokuDeviceInfo, ReadsTheFirstNonEmptyElementOfEachField) {
  const RokuDeviceInfo info = parseRokuDeviceInfoXml(QString::fromLatin1(kRokuInfo));
  EXPECT_EQ(info.name, QStringLiteral("Den Roku"));
  EXPECT_EQ(info.model, QStringLiteral("Ultra"));
  EXPECT_EQ(info.serial, QStringLiteral("YN00AB"));
  for (const char* bad : {"", "   ", "<device-info><model-name>X", "not xml at all <", "{\"json\":1}"})
    EXPECT_EQ(parseRokuDeviceInfoXml(QString::fromLatin1(bad)), RokuDeviceInfo{}) << bad;
}

TEST(RemoteBrandDiscoveryTables, PortsLabelsAndFind) {
  struct Row {
    const char* kx;
    int defaultPort, controlOf0, controlOf1234;
    const char* label;
    bool find, wol;
  };
  for (const Row& r : {Row{"-10", 8060, 8060, 1234, "Rokus", true, false},
                       Row{"-11", 8001, 8001, 8001, "Samsung TVs", true, false},
                       Row{"-12", 3001, 3001, 3001, "LG TVs", true, false},
                       Row{"-14", 6553, 6553, 6553, "TCL TVs", true, true},
                       Row{"-16", 6466, 6466, 6466, "Google TVs", true, true},
                       Row{"-17", 49152, 49152, 1234, "Apple TVs", true, false},
                       Row{"-18", 13003, 0, 1234, "KX-VI794TR units", true, false},
                       Row{"519", 80, 0, 1234, "devices", false, false}}) {
    EXPECT_EQ(D::defaultPort(r.kx), r.defaultPort) << r.kx;
    EXPECT_EQ(D::controlPort(r.kx, 0), r.controlOf0) << r.kx;
    EXPECT_EQ(D::controlPort(r.kx, 1234), r.controlOf1234) << r.kx;
    EXPECT_EQ(D::brandLabel(r.kx), QLatin1String(r.label));
    EXPECT_EQ(D::supportsFind(r.kx), r.find) << r.kx;
    EXPECT_EQ(D::supportsWakeOnLan(r.kx), r.wol) << r.kx;
  }
  EXPECT_EQ(D::ssdpTargets("-11"), (QStringList{"urn:dial-multiscreen-org:service:dial:1",
                                                "urn:samsung.com:device:RemoteControlReceiver:1", "ssdp:all"}));
  EXPECT_EQ(D::ssdpTargets("-12"), (QStringList{"urn:lge-com:service:webos-second-screen:1",
                                                "urn:dial-multiscreen-org:service:dial:1", "ssdp:all"}));
  EXPECT_EQ(D::ssdpTargets("-10"), QStringList{"roku:ecp"});
  EXPECT_EQ(D::ssdpTargets("-16"), QStringList{"ssdp:all"});
}

TEST(RemoteBrandDiscoveryTables, SamsungLabelsAreDecodedOrShownAsTheyCame) {
  struct Row {
    std::optional<QString> in;
    std::optional<QString> out;
  };
  for (const Row& r : {Row{std::nullopt, std::nullopt}, Row{QStringLiteral("   "), std::nullopt},
                       Row{QStringLiteral(" Living+Room%20TV "), QStringLiteral("Living Room TV")},
                       Row{QStringLiteral("%5BTV%5D+Samsung+Q7"), QStringLiteral("[TV] Samsung Q7")},
                       Row{QStringLiteral(" 100% TV "), QStringLiteral("100% TV")},
                       Row{QStringLiteral("bad%zzname"), QStringLiteral("bad%zzname")},
                       Row{QStringLiteral("bytes%FF"), QStringLiteral("bytes%FF")}})
    EXPECT_EQ(D::decodeSamsungLabel(r.in), r.out) << r.in.value_or("none").toStdString();
}

TEST(RemoteBrandDiscoveryTables, SsdpRepliesAreAcceptedByKind) {
  auto reply = [](const char* server, const char* location = "http://10.0.0.1/") {
    SsdpReply r;
    r.host = QStringLiteral("10.0.0.1");
    r.location = QLatin1String(location);
    r.server = QLatin1String(server);
    return r;
  };
  EXPECT_TRUE(D::acceptSsdp("-10", reply("Roku/9.0")));
  EXPECT_FALSE(D::acceptSsdp("-10", reply("Linux UPnP")));
  EXPECT_TRUE(D::acceptSsdp("-11", reply("x", "http://10.0.0.1/RemoteControlReceiver.xml")));
  EXPECT_TRUE(D::acceptSsdp("-12", reply("WebOS/4.1")));
  EXPECT_FALSE(D::acceptSsdp("-12", reply("Samsung")));
  EXPECT_TRUE(D::acceptSsdp("-16", reply("anything")));
}

TEST(RemoteBrandDiscoveryTables, SortedPutsReachableThenUnprobedNewFirstByLabel) {
  Host a = host("-10", "10.0.0.1", QStringLiteral("b"));
  Host b = host("-10", "10.0.0.2", QStringLiteral("A"));
  b.reachable = true;
  b.existingTag = QStringLiteral("x");
  Host c = host("-10", "10.0.0.3", QStringLiteral("c"));
  c.reachable = true;
  Host d = host("-10", "10.0.0.4", QStringLiteral("a"));
  d.reachable = false;
  Host e = host("-10", "10.0.0.5", QStringLiteral("Z"));
  EXPECT_EQ(ipsOf(D::sorted({a, b, c, d, e})), (QStringList{"10.0.0.3", "10.0.0.2", "10.0.0.1", "10.0.0.5", "10.0.0.4"}));
}

TEST(RemoteMapConcurrent, RunsAtMostSixAtATimeAndKeepsTheOrder) {
  int running = 0, most = 0;
  std::function<QCoro::Task<int>(int)> fn = [&](int i) -> QCoro::Task<int> {
    most = std::max(most, ++running);
    co_await preciseSleep(std::chrono::milliseconds(5 * (i % 3)));
    --running;
    co_return i * 2;
  };
  QList<int> items;
  for (int i = 0; i < 20; ++i) items << i;
  const QList<int> out = run(remoteMapConcurrent<int, int>(items, fn));
  ASSERT_EQ(out.size(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], i * 2);
  EXPECT_EQ(most, 6);
  EXPECT_TRUE(run(remoteMapConcurrent<int, int>({}, fn)).isEmpty());
  std::function<QCoro::Task<int>(int)> failing = [](int i) -> QCoro::Task<int> {
    co_await preciseSleep(1ms);
    if (i == 3) throw std::runtime_error("boom");
    co_return i;
  };
  EXPECT_THROW(run(remoteMapConcurrent<int, int>(items, failing)), std::runtime_error);
}

// ---- against loopback peers ----

class Discovery : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    options.ssdp.group = QHostAddress(QStringLiteral("127.0.41.1"));
    options.ssdp.bindAddress = QHostAddress(QStringLiteral("127.0.41.9"));
    options.ssdp.resendGap = 10ms;
    options.ssdp.afterGap = 5ms;
    options.ssdp.window = 250ms;
    options.httpTimeout = 1000ms;
    options.connectTimeout = 300ms;
    options.shortConnectTimeout = 300ms;
    options.vi794ScanWait = 150ms;
    options.searchWindow = 150ms;
    options.records = [this] { return records; };
  }
  void TearDown() override {
    LocalIpv4Platform::setInterfaceQuery({});
    StoreTest::TearDown();
  }

  static std::unique_ptr<QTcpServer> listener(const char* ip, quint16 port) {
    auto s = std::make_unique<QTcpServer>();
    EXPECT_TRUE(s->listen(QHostAddress(QLatin1String(ip)), port)) << ip << ":" << port;
    return s;
  }
  // The SSDP group stand-in; every M-SEARCH makes `answers` reply from their
  // own addresses (each once per search).
  void answerSsdp(QList<QPair<UdpPeerFake*, QByteArray>> answers) {
    ASSERT_EQ(group.bind(QHostAddress(QStringLiteral("127.0.41.1")), 1900), 1900);
    group.setResponder([answers, first = true](const UdpPeerFake::Datagram& d) mutable {
      if (first)
        for (const auto& [peer, bytes] : answers) peer->sendTo(bytes, d.sender, d.senderPort);
      first = false;
      return QList<UdpPeerFake::Reply>{};
    });
  }
  static QByteArray ssdpAnswer(const QString& location, const char* server) {
    return QStringLiteral("HTTP/1.1 200 OK\r\nLOCATION: %1\r\nSERVER: %2\r\n\r\n").arg(location, QLatin1String(server)).toUtf8();
  }
  static QList<Host> cached(const char* kx) { return run(RemoteDiscoveryCache::load(QString::fromLatin1(kx))); }

  RemoteDiscoveryOptions options;
  QList<DeviceItem> records;
  UdpPeerFake group;
};

TEST_F(Discovery, SeedMergesTheCacheWithStoredRecords) {
  Host c = host("-17", "127.0.41.20", QStringLiteral("Cached name"));
  c.port = 49153;
  c.model = QStringLiteral("AppleTV6,2");
  run(RemoteDiscoveryCache::remember("-17", {c, host("-17", "127.0.41.21")}));
  DeviceItem withPort = storedRecord("-17", "Lounge", "127.0.41.20");
  RemotePairStore::writeAppleTvPort(withPort, 49160);
  records = {withPort, storedRecord("-17", "", "127.0.41.22"), storedRecord("-17", "bad", "tv.local"), storedRecord("-10", "Roku", "127.0.41.23")};
  const QList<Host> seeded = run(D(options).seed("-17"));
  ASSERT_EQ(seeded.size(), 3);
  // Not yet added first, then by label.
  EXPECT_EQ(seeded[0].ip, QStringLiteral("127.0.41.21"));
  EXPECT_FALSE(seeded[0].existingTag);
  EXPECT_EQ(seeded[1].ip, QStringLiteral("127.0.41.22"));
  EXPECT_EQ(seeded[1].existingTag, QStringLiteral("saved"));
  EXPECT_FALSE(seeded[1].name);
  EXPECT_EQ(seeded[1].port, 49152);
  EXPECT_EQ(seeded[1].sources, RemoteDiscoverySources{S::saved});
  const Host& lounge = seeded[2];
  EXPECT_EQ(lounge.port, 49160);  // the record's port before the cached one
  EXPECT_EQ(lounge.name, QStringLiteral("Cached name"));
  EXPECT_EQ(lounge.model, QStringLiteral("AppleTV6,2"));
  EXPECT_EQ(lounge.existingTag, QStringLiteral("Lounge"));
  EXPECT_EQ(lounge.sources, (RemoteDiscoverySources{S::cached, S::saved}));
}

TEST_F(Discovery, SeedKeysDecodersByTheirChannel) {
  run(RemoteDiscoveryCache::remember("-18", {[] {
    Host h = host("-18", "127.0.41.30", QStringLiteral("Rack 1"));
    h.serial = QStringLiteral("aa-bb-cc-dd-ee-ff-00-00");
    return h;
  }()}));
  options.decoderChannelOf = [](const DeviceItem&) { return QStringLiteral("AABBCCDDEEFF"); };
  records = {storedRecord("-18", "Bar decoder", "127.0.41.31")};
  const QList<Host> seeded = run(D(options).seed("-18"));
  ASSERT_EQ(seeded.size(), 1);
  EXPECT_EQ(seeded[0].ip, QStringLiteral("127.0.41.31"));
  EXPECT_EQ(seeded[0].name, QStringLiteral("Rack 1"));
  EXPECT_EQ(seeded[0].serial, QStringLiteral("AABBCCDDEEFF"));
  EXPECT_EQ(seeded[0].port, 13003);
}

TEST_F(Discovery, ProbeKnownOfNothingTouchesNothing) {
  EXPECT_TRUE(run(D(options).probeKnown("-10", {})).isEmpty());
  EXPECT_FALSE(AppData::getNow(QStringLiteral("remote_discovery_cache_-10")));
}

TEST_F(Discovery, RokuProbeReadsDeviceInfoAndA404LeavesTheCache) {
  test::HttpFake roku(QHostAddress(QStringLiteral("127.0.41.2")), 8060);
  ASSERT_TRUE(roku.listen());
  roku.onText("GET", "/query/device-info", 200, kRokuInfo, "text/xml");
  test::HttpFake missing(QHostAddress(QStringLiteral("127.0.41.3")), 0);
  ASSERT_TRUE(missing.listen());
  Host old = host("-10", "127.0.41.3", QStringLiteral("Old"));
  old.port = missing.port();
  run(RemoteDiscoveryCache::remember("-10", {old}));
  Host known = host("-10", "127.0.41.3", QStringLiteral("Old"));
  known.port = missing.port();
  known.sources = {S::cached};
  const QList<Host> probed = run(D(options).probeKnown("-10", {known, host("-10", "127.0.41.2")}));
  ASSERT_EQ(probed.size(), 2);
  EXPECT_EQ(probed[0].ip, QStringLiteral("127.0.41.2"));
  EXPECT_EQ(probed[0].reachable, true);
  EXPECT_EQ(probed[0].name, QStringLiteral("Den Roku"));
  EXPECT_EQ(probed[0].model, QStringLiteral("Ultra"));
  EXPECT_EQ(probed[0].serial, QStringLiteral("YN00AB"));
  EXPECT_EQ(probed[0].sources, RemoteDiscoverySources{S::probed});
  EXPECT_EQ(probed[1].reachable, false);
  EXPECT_EQ(probed[1].sources, RemoteDiscoverySources{S::cached});
  // Named hosts by serial: the old entry has none, so it comes first.
  EXPECT_EQ(ipsOf(cached("-10")), (QStringList{"127.0.41.3", "127.0.41.2"}));
}

TEST_F(Discovery, SamsungProbeNamesTheTvFromItsDeviceObject) {
  struct Row {
    const char* body;
    std::optional<QString> name, model;
  };
  test::HttpFake tv(QHostAddress(QStringLiteral("127.0.41.4")), 8001);
  ASSERT_TRUE(tv.listen());
  for (const Row& r : {Row{R"({"device":{"name":"Living+Room%20TV","modelName":"QN55Q7"}})", QStringLiteral("Living Room TV"), QStringLiteral("QN55Q7")},
                       Row{R"({"device":{"deviceName":"Den","type":"Samsung SmartTV"}})", QStringLiteral("Den"), QStringLiteral("Samsung SmartTV")},
                       Row{R"("{\"device\":{\"name\":\"Quoted\"}}")", QStringLiteral("Quoted"), std::nullopt},
                       Row{"not json", std::nullopt, std::nullopt},
                       Row{R"({"device":"flat"})", std::nullopt, std::nullopt}}) {
    tv.onText("GET", "/api/v2/", 200, r.body, "application/json");
    const Host h = run(D(options).enrich("-11", host("-11", "127.0.41.4")));
    EXPECT_EQ(h.reachable, true) << r.body;
    EXPECT_EQ(h.port, 8001) << r.body;
    EXPECT_EQ(h.name, r.name) << r.body;
    EXPECT_EQ(h.model, r.model) << r.body;
    EXPECT_EQ(h.sources, RemoteDiscoverySources{S::probed});
  }
  tv.onText("GET", "/api/v2/", 503, "busy");
  const Host failed = run(D(options).enrich("-11", host("-11", "127.0.41.4")));
  EXPECT_EQ(failed.reachable, false);
  EXPECT_TRUE(failed.sources.isEmpty());
}

TEST_F(Discovery, ConnectProbesTryTheirPortsInTurn) {
  auto adb = listener("127.0.41.5", 5555);
  auto lg = listener("127.0.41.6", 0);
  // TCL: the control port is closed, the ADB port answers.
  Host tcl = run(D(options).enrich("-14", host("-14", "127.0.41.5")));
  EXPECT_EQ(tcl.reachable, true);
  EXPECT_EQ(tcl.port, 6553);
  EXPECT_EQ(tcl.sources, RemoteDiscoverySources{S::probed});
  // Google TV on the same host also reaches 5555; on another one nothing.
  EXPECT_EQ(run(D(options).enrich("-16", host("-16", "127.0.41.5"))).reachable, true);
  const Host silent = run(D(options).enrich("-16", host("-16", "127.0.41.7")));
  EXPECT_EQ(silent.reachable, false);
  EXPECT_EQ(silent.port, 6466);
  EXPECT_EQ(silent.sources, RemoteDiscoverySources{S::probed});
  // LG: the host's own port; closed leaves the sources alone.
  Host lgHost = host("-12", "127.0.41.6");
  lgHost.port = lg->serverPort();
  const Host lgOpen = run(D(options).enrich("-12", lgHost));
  EXPECT_EQ(lgOpen.reachable, true);
  EXPECT_EQ(lgOpen.port, lg->serverPort());
  const Host lgClosed = run(D(options).enrich("-12", host("-12", "127.0.41.7")));
  EXPECT_EQ(lgClosed.reachable, false);
  EXPECT_TRUE(lgClosed.sources.isEmpty());
  // Apple TV: the stored port.
  Host atv = host("-17", "127.0.41.6");
  atv.port = lg->serverPort();
  EXPECT_EQ(run(D(options).enrich("-17", atv)).reachable, true);
  // No probe for other kinds.
  EXPECT_EQ(run(D(options).enrich("519", host("519", "127.0.41.6"))).reachable, false);
}

TEST_F(Discovery, DecoderProbeTakesTheFirstDecoderChannel) {
  UdpPeerFake unit;
  ASSERT_EQ(unit.bind(QHostAddress(QStringLiteral("127.0.41.8")), 13003), 13003);
  unit.answerMvtp(Json{{"cmd", "scan"},
                       {"devices", Json::array({Json{{"mac", "1122334455660001"}, {"name", "Encoder"}},
                                                Json{{"mac", "112233445566"}, {"name", "Decoder 1"}}})}});
  const Host h = run(D(options).enrich("-18", host("-18", "127.0.41.8")));
  EXPECT_EQ(h.reachable, true);
  EXPECT_EQ(h.name, QStringLiteral("Decoder 1"));
  EXPECT_EQ(h.model, QStringLiteral("KX-VI794TR"));
  EXPECT_EQ(h.serial, QStringLiteral("11-22-33-44-55-66-00-00"));
  EXPECT_EQ(h.port, 13003);
  EXPECT_EQ(h.sources, (RemoteDiscoverySources{S::probed, S::mvtp}));
  // The scan went to each port in turn (only 13003 listens here).
  ASSERT_GE(unit.count(), 1);
  EXPECT_EQ(MvtpCodec::tryDecode(unit.datagrams()[0].data), Json({{"cmd", "scan"}}));
  // Nothing answers at another address; non-mvTp bytes are ignored.
  UdpPeerFake noise;
  ASSERT_EQ(noise.bind(QHostAddress(QStringLiteral("127.0.41.10")), 13003), 13003);
  noise.setResponder([](const UdpPeerFake::Datagram&) { return QList<UdpPeerFake::Reply>{{QByteArray("garbage")}}; });
  const Host none = run(D(options).enrich("-18", host("-18", "127.0.41.10")));
  EXPECT_EQ(none.reachable, false);
  EXPECT_EQ(none.sources, RemoteDiscoverySources{S::probed});
  EXPECT_TRUE(run(D(options).unicastVi794Scan(QStringLiteral("not-an-ip"))).isEmpty());
}

TEST_F(Discovery, RokuSweepMergesAnsweringRokusWithKnownHostsAndCachesThem) {
  test::HttpFake roku(QHostAddress(QStringLiteral("127.0.41.2")), 8060);
  ASSERT_TRUE(roku.listen());
  roku.onText("GET", "/query/device-info", 200, kRokuInfo, "text/xml");
  UdpPeerFake rokuAnswer, other, stranger;
  ASSERT_NE(rokuAnswer.bind(QHostAddress(QStringLiteral("127.0.41.2")), 0), 0);
  ASSERT_NE(other.bind(QHostAddress(QStringLiteral("127.0.41.3")), 0), 0);
  ASSERT_NE(stranger.bind(QHostAddress(QStringLiteral("127.0.41.11")), 0), 0);
  answerSsdp({{&rokuAnswer, ssdpAnswer("http://127.0.41.2:8060/", "Roku/9.0 UPnP/1.0")},
              {&other, ssdpAnswer("http://127.0.41.3:8060/", "Linux UPnP/1.0 Sonos")},
              {&stranger, ssdpAnswer("http://127.0.41.11:8060/", "Roku/9.0")}});
  Host known = host("-10", "127.0.41.2");
  known.existingTag = QStringLiteral("Den");
  known.sources = {S::saved};
  Host first = host("-10", "127.0.41.12", QStringLiteral("first"));
  Host second = host("-10", "127.0.41.12", QStringLiteral("second"));
  QList<Host> reported;
  const QList<Host> result = run(D(options).sweep("-10", {known, first, second}, {}, [&](const Host& h) { reported << h; }));
  // The Roku at .11 answers the search but not its device-info: dropped.
  ASSERT_EQ(result.size(), 2);
  EXPECT_EQ(result[0].ip, QStringLiteral("127.0.41.2"));
  EXPECT_EQ(result[0].existingTag, QStringLiteral("Den"));
  EXPECT_EQ(result[0].name, QStringLiteral("Den Roku"));
  EXPECT_EQ(result[0].reachable, true);
  EXPECT_EQ(result[0].port, 8060);
  EXPECT_EQ(result[0].sources, (RemoteDiscoverySources{S::saved, S::ssdp, S::probed}));
  EXPECT_EQ(result[1].name, QStringLiteral("second"));  // the later of two known hosts
  ASSERT_EQ(reported.size(), 1);
  EXPECT_EQ(reported[0], result[0]);
  const QList<Host> back = cached("-10");
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back[0].name, QStringLiteral("Den Roku"));
  EXPECT_EQ(back[0].serial, QStringLiteral("YN00AB"));
}

TEST_F(Discovery, GoogleTvSweepKeepsAnswerersWhosePortsOpenAndDropsSilentProbedHosts) {
  auto remote = listener("127.0.41.13", 6466);
  UdpPeerFake open, closed, known;
  ASSERT_NE(open.bind(QHostAddress(QStringLiteral("127.0.41.13")), 0), 0);
  ASSERT_NE(closed.bind(QHostAddress(QStringLiteral("127.0.41.14")), 0), 0);
  ASSERT_NE(known.bind(QHostAddress(QStringLiteral("127.0.41.15")), 0), 0);
  answerSsdp({{&open, ssdpAnswer("http://127.0.41.13:8008/", "Linux")},
              {&closed, ssdpAnswer("http://127.0.41.14:8008/", "Linux")},
              {&known, ssdpAnswer("http://127.0.41.15:8008/", "Linux")}});
  run(RemoteDiscoveryCache::remember("-16", {host("-16", "127.0.41.15", QStringLiteral("Old TV"))}));
  const QList<Host> result = run(D(options).sweep("-16", {host("-16", "127.0.41.15", QStringLiteral("Old TV"))}, {}, {}));
  ASSERT_EQ(ipsOf(result), (QStringList{"127.0.41.13", "127.0.41.15"}));
  EXPECT_EQ(result[0].port, 6466);
  EXPECT_EQ(result[1].reachable, false);
  EXPECT_EQ(result[1].sources, (RemoteDiscoverySources{S::ssdp, S::probed}));
  EXPECT_EQ(ipsOf(cached("-16")), QStringList{"127.0.41.13"});
}

class TclDouble : public TclLanDiscovery {
 public:
  explicit TclDouble(QList<TclDiscoveredTv> tvs) : m_tvs(std::move(tvs)) {}
  QCoro::Task<QList<TclDiscoveredTv>> discover() override { co_return m_tvs; }

 private:
  QList<TclDiscoveredTv> m_tvs;
};

TEST_F(Discovery, TclSweepProbesAnsweringAndKnownTvs) {
  auto adb = listener("127.0.41.16", 5555);
  options.tclDiscovery = [] {
    return std::make_unique<TclDouble>(QList<TclDiscoveredTv>{
        {QStringLiteral("127.0.41.16"), QStringLiteral("Living TV"), QStringLiteral("aa:bb:cc:dd:ee:ff")},
        {QStringLiteral("127.0.41.17"), std::nullopt, std::nullopt}});
  };
  records = {storedRecord("-14", "", "127.0.41.17")};
  Host known = host("-14", "127.0.41.18", QStringLiteral("Bedroom"));
  known.model = QStringLiteral("55C635");
  known.serial = QStringLiteral("11:22:33:44:55:66");
  known.sources = {S::cached};
  const QList<Host> result = run(D(options).sweep("-14", {known}, {}, {}));
  ASSERT_EQ(ipsOf(result), (QStringList{"127.0.41.16", "127.0.41.18", "127.0.41.17"}));
  EXPECT_EQ(result[0].reachable, true);
  EXPECT_EQ(result[0].port, 6553);
  EXPECT_EQ(result[0].serial, QStringLiteral("aa:bb:cc:dd:ee:ff"));
  EXPECT_EQ(result[1].name, QStringLiteral("Bedroom"));  // known, silent, kept as it was
  EXPECT_EQ(result[1].model, QStringLiteral("55C635"));
  EXPECT_EQ(result[1].reachable, false);
  EXPECT_EQ(result[2].existingTag, QStringLiteral("saved"));
  EXPECT_EQ(result[2].sources, (RemoteDiscoverySources{S::ssdp, S::probed}));
  EXPECT_EQ(ipsOf(cached("-14")), QStringList{"127.0.41.16"});
}

class AppleTvDouble : public AppleTvDiscovery {
 public:
  AppleTvDouble(QList<AppleTvDiscoveredDevice> devices, bool fail, bool* disposed)
      : m_devices(std::move(devices)), m_fail(fail), m_disposed(disposed) {}
  QCoro::Task<QList<AppleTvDiscoveredDevice>> browse(std::chrono::milliseconds) override {
    if (m_fail) throw std::runtime_error("mDNS browse could not start");
    co_return m_devices;
  }
  QCoro::Task<void> dispose() override {
    *m_disposed = true;
    co_return;
  }

 private:
  QList<AppleTvDiscoveredDevice> m_devices;
  bool m_fail;
  bool* m_disposed;
};

TEST_F(Discovery, AppleTvSweepMergesTheBrowseAndProbesEveryHost) {
  auto seen = listener("127.0.41.19", 0);
  auto knownPort = listener("127.0.41.20", 0);
  bool disposed = false;
  const quint16 seenPort = seen->serverPort();
  options.appleTvDiscovery = [&] {
    return std::make_unique<AppleTvDouble>(
        QList<AppleTvDiscoveredDevice>{{QStringLiteral("Lounge"), QStringLiteral("127.0.41.19"), seenPort},
                                       {QStringLiteral("Gone"), QStringLiteral("127.0.41.21"), 49152}},
        false, &disposed);
  };
  Host known = host("-17", "127.0.41.20", QStringLiteral("Kitchen"));
  known.port = knownPort->serverPort();
  QList<Host> reported;
  const QList<Host> result = run(D(options).sweep("-17", {known}, {}, [&](const Host& h) { reported << h; }));
  EXPECT_TRUE(disposed);
  EXPECT_EQ(reported.size(), 2);
  ASSERT_EQ(ipsOf(result), (QStringList{"127.0.41.20", "127.0.41.19", "127.0.41.21"}));
  EXPECT_EQ(result[1].sources, (RemoteDiscoverySources{S::mdns, S::probed}));
  EXPECT_EQ(result[2].reachable, false);  // seen by the browse, the probe decides
  EXPECT_EQ(ipsOf(cached("-17")).size(), 2);

  disposed = false;
  options.appleTvDiscovery = [&] { return std::make_unique<AppleTvDouble>(QList<AppleTvDiscoveredDevice>{}, true, &disposed); };
  EXPECT_THROW(run(D(options).sweep("-17", {}, {}, {})), std::runtime_error);
  EXPECT_TRUE(disposed);
}

TEST_F(Discovery, DecoderSweepJoinsTheFactoryAndAssignedAnswersOfOneChannel) {
  // The factory stand-in and the assigned address answer for the same
  // channel; the multicast scan (aimed at the factory stand-in) too.
  const char* factoryIp = "127.0.41.22";
  const char* assignedIp = "127.0.41.23";
  options.vi794Network.commandGroup = options.vi794Network.presenceGroup = options.vi794Network.broadcastAddress =
      options.vi794Network.factoryAddress = QString::fromLatin1(factoryIp);
  options.vi794ScanPorts = {13003};
  UdpPeerFake factory, assigned, encoder;
  ASSERT_EQ(factory.bind(QHostAddress(QLatin1String(factoryIp)), 13003), 13003);
  ASSERT_EQ(assigned.bind(QHostAddress(QLatin1String(assignedIp)), 13003), 13003);
  ASSERT_EQ(encoder.bind(QHostAddress(QStringLiteral("127.0.41.24")), 13003), 13003);
  factory.answerMvtp(Json{{"cmd", "scan"}, {"mac", "AABBCCDDEEFF"}, {"name", "Factory"}, {"ip", "300.1.2.3"}});
  assigned.answerMvtp(Json{{"cmd", "scan"}, {"mac", "aabbccddeeff"}, {"model", "VI794"}});
  encoder.answerMvtp(Json{{"cmd", "scan"}, {"mac", "1122334455660001"}});
  options.decoderChannelOf = [](const DeviceItem&) { return QStringLiteral("aa:bb:cc:dd:ee:ff"); };
  records = {storedRecord("-18", "Bar", "127.0.41.99")};
  const QList<Host> result =
      run(D(options).sweep("-18", {}, {QStringLiteral("  127.0.41.23 "), QStringLiteral("127.0.41.24"), QStringLiteral("nope")}, {}));
  ASSERT_EQ(result.size(), 1);
  EXPECT_EQ(result[0].ip, QLatin1String(assignedIp));
  EXPECT_EQ(result[0].serial, QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));
  EXPECT_EQ(result[0].name, QStringLiteral("Factory"));
  EXPECT_EQ(result[0].existingTag, QStringLiteral("Bar"));
  EXPECT_TRUE(result[0].isAlreadyAdded());
  EXPECT_EQ(result[0].sources, (RemoteDiscoverySources{S::mvtp, S::probed}));
  EXPECT_EQ(ipsOf(cached("-18")), QStringList{QLatin1String(assignedIp)});
}

}  // namespace
}  // namespace remote_brand_discovery_test
}  // namespace brelo
