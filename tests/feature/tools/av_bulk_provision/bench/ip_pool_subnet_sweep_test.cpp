// The pool subnet sweep: its targets and zones, the classification of every
// swept address, TCP sweeps of a loopback bench with identification and
// cancel, and the channel-first sweep of KX-VI794 units over mvTp.
#include <gtest/gtest.h>

#include <memory>

#include "bench_job_fixture.h"
#include "bench_pages.h"
#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/udp_peer_fake.h"
#include "feature/tools/av_bulk_provision/bench/ip_pool_subnet_sweep.h"
#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace ip_pool_subnet_sweep_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::HttpFake;
using brelo::test::HttpFakeResponse;
using brelo::test::run;
using brelo::test::UdpPeerFake;
using test::benchIp;
using test::benchJob;
using test::registryRow;
using D = SweepHostDisposition;
using Z = IpPoolSweepZone;

class SweepTest : public ::testing::Test {
 protected:
  void TearDown() override { DefaultIdentities::resetForTests(); }
};

QStringList ipsOf(const QList<IpPoolSweepEntry>& entries) {
  QStringList out;
  for (const IpPoolSweepEntry& e : entries) out << e.ip;
  return out;
}

TEST_F(SweepTest, TargetsAreBothPoolsAndTheFactoryAddressesInNumericOrderWithoutDuplicates) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861);
  job.ipPools = IpPoolConfig{benchIp(8), benchIp(10), benchIp(9), benchIp(12)};
  EXPECT_EQ(IpPoolSubnetSweep::buildTargetIps(job),
            (QStringList{benchIp(8), benchIp(9), benchIp(10), benchIp(11), benchIp(12), benchIp(55), benchIp(56)}));
  // The overlap belongs to the encoder pool.
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(benchIp(9), job), Z::encoderPool);
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(benchIp(11), job), Z::decoderPool);
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(benchIp(55), job), Z::factoryEncoder);
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(benchIp(56), job), Z::factoryDecoder);
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(benchIp(99), job), Z::encoderPool);
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(QStringLiteral("not an address"), job), Z::encoderPool);

  // The KX-VI794 line has one factory address, in the decoder zone.
  ProvisionJob vi794 = benchJob(EndpointProductLine::kx552tr, 2, 4);
  EXPECT_EQ(IpPoolSubnetSweep::buildTargetIps(vi794),
            (QStringList{benchIp(1), benchIp(2), benchIp(3), benchIp(4), benchIp(200)}));
  EXPECT_EQ(IpPoolSubnetSweep::zoneFor(benchIp(200), vi794), Z::factoryDecoder);
}

TEST_F(SweepTest, PoolsTheSweepRefusesAddNoTargets) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861);
  // 1026 addresses: one more than a pool may hold.
  job.ipPools = IpPoolConfig{QStringLiteral("127.0.192.0"), QStringLiteral("127.0.196.1"), benchIp(12), benchIp(11)};
  EXPECT_EQ(IpPoolSubnetSweep::buildTargetIps(job), (QStringList{benchIp(55), benchIp(56)}));
  job.ipPools = IpPoolConfig{QStringLiteral("127.0.192.0"), QStringLiteral("127.0.196.0"), benchIp(12), benchIp(11)};
  EXPECT_EQ(IpPoolSubnetSweep::buildTargetIps(job).size(), 1025 + 2);

  // A line without factory addresses has no placeholder among the targets.
  ProvisionJob soon = benchJob(EndpointProductLine::kx861, 2, 3);
  soon.endpointProductLine = EndpointProductLine::kx344;
  EXPECT_EQ(IpPoolSubnetSweep::buildTargetIps(soon), (QStringList{benchIp(1), benchIp(2), benchIp(3)}));

  // No target at all: nothing is probed and the result is empty.
  soon.ipPools = IpPoolConfig{benchIp(5), benchIp(4), QStringLiteral("x"), benchIp(4)};
  int probes = 0;
  IpPoolSubnetSweep::Options o;
  o.probe = [&](QString) -> QCoro::Task<network_scanner::HostProbeResult> {
    ++probes;
    co_return network_scanner::HostProbeResult{true, 1};
  };
  IpPoolSubnetSweep sweep(o);
  bool identifying = false;
  const IpPoolSweepResult r = run(sweep.run(soon, [&] { identifying = true; }, [](int, int) {}));
  EXPECT_TRUE(r.entries.isEmpty());
  EXPECT_EQ(r.probeCount, 0);
  EXPECT_FALSE(r.identified || r.stoppedEarly || r.channelFirst || identifying);
  EXPECT_EQ(probes, 0);
}

IpPoolSweepEntry swept(const QString& ip, Z zone, bool alive = true) {
  IpPoolSweepEntry e;
  e.ip = ip;
  e.zone = zone;
  e.alive = alive;
  e.latencyMs = alive ? std::optional<int>(3) : std::nullopt;
  return e;
}

Va861DeviceIdentity unitWith(const QString& ip, const QString& mac, bool recognised = true) {
  return Va861DeviceIdentity({ip, QStringLiteral("255.255.255.0"), mac}, DeviceRole::encoder, EndpointModel::kx515,
                             false, recognised);
}

TEST_F(SweepTest, ClassificationRulesApplyInTheirOrder) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861);
  job.registry = {
      registryRow("r3", DeviceRole::encoder, benchIp(3), std::nullopt, ProvisioningStatus::provisioned),
      registryRow("r4", DeviceRole::encoder, benchIp(4), QStringLiteral("00:0B:78:00:00:04"), ProvisioningStatus::verified),
      registryRow("r5", DeviceRole::decoder, benchIp(15), QStringLiteral("00:0b:78:00:00:05"), ProvisioningStatus::failed),
  };
  AcknowledgedBenchHost ackIp;
  ackIp.ip = benchIp(55);
  AcknowledgedBenchHost ackMac;
  ackMac.ip = benchIp(99);
  ackMac.mac = QStringLiteral("00:0B:78:00:00:09");
  job.acknowledgedBenchHosts = {ackIp, ackMac};

  struct Case {
    IpPoolSweepEntry entry;
    std::optional<Va861DeviceIdentity> identity;
    D disposition;
    std::optional<QString> linked;
  };
  const Case cases[] = {
      {swept(benchIp(1), Z::encoderPool, false), unitWith(benchIp(1), "00:0b:78:00:00:01"), D::dead, std::nullopt},
      // The acknowledgement comes before the factory zone.
      {swept(benchIp(55), Z::factoryEncoder), std::nullopt, D::acknowledged, std::nullopt},
      {swept(benchIp(56), Z::factoryDecoder), unitWith(benchIp(56), "00:0b:78:00:60:02"), D::factoryPresent, std::nullopt},
      {swept(benchIp(9), Z::encoderPool), unitWith(benchIp(9), "00:0b:78:00:00:09"), D::acknowledged, std::nullopt},
      {swept(benchIp(2), Z::encoderPool), std::nullopt, D::unreadable, std::nullopt},
      {swept(benchIp(6), Z::encoderPool), unitWith(benchIp(6), "46:58:4e:00:00:06", false), D::foreignHost, std::nullopt},
      {swept(benchIp(7), Z::encoderPool), unitWith(benchIp(7), "00:0b:78:00:00:04"), D::registryMacElsewhere,
       QStringLiteral("r4")},
      {swept(benchIp(8), Z::encoderPool), unitWith(benchIp(8), "00:0b:78:00:00:08"), D::unregisteredVa861, std::nullopt},
      // A row without a MAC accepts whatever answers; a row with one must match it.
      {swept(benchIp(3), Z::encoderPool), unitWith(benchIp(3), "00:0b:78:00:00:33"), D::inRegistry, QStringLiteral("r3")},
      {swept(benchIp(4), Z::encoderPool), unitWith(benchIp(4), "00:0b:78:00:00:44"), D::registryMacMismatch,
       QStringLiteral("r4")},
      {swept(benchIp(4), Z::encoderPool), unitWith(benchIp(4), "0:B:78:0:0:4"), D::inRegistry, QStringLiteral("r4")},
      {swept(benchIp(15), Z::decoderPool), std::nullopt, D::inRegistry, QStringLiteral("r5")},
  };
  QList<IpPoolSweepEntry> entries;
  SweepIdentities identities;
  for (const Case& c : cases) {
    IpPoolSweepEntry e = c.entry;
    e.identity = c.identity;  // the entry's own identity, used when the map has none
    entries << e;
  }
  const QList<IpPoolSweepEntry> out = Va861SweepClassifier::apply(entries, job, identities);
  ASSERT_EQ(out.size(), entries.size());
  for (qsizetype i = 0; i < out.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(out[i].disposition, c.disposition) << i << " " << out[i].ip.toStdString();
    EXPECT_EQ(out[i].linkedRegistryId, c.linked) << i;
    EXPECT_EQ(out[i].latencyMs, c.entry.latencyMs) << i;
    EXPECT_EQ(out[i].identity, c.identity) << i;
  }
  EXPECT_EQ(out[10].registryRole, DeviceRole::encoder);
  EXPECT_EQ(out[10].registryStatus, ProvisioningStatus::verified);
  EXPECT_EQ(out[11].registryStatus, ProvisioningStatus::failed);

  // A read identity replaces the entry's own; a missing one in the map does not erase it.
  identities[benchIp(3)] = std::nullopt;
  identities[benchIp(8)] = unitWith(benchIp(8), "46:58:4e:00:00:08", false);
  const QList<IpPoolSweepEntry> again = Va861SweepClassifier::apply(entries, job, identities);
  EXPECT_EQ(again[7].disposition, D::foreignHost);
  EXPECT_EQ(again[8].identity, cases[8].identity);
}

class TcpSweepTest : public SweepTest {
 protected:
  HttpFake& host(int n, int status, const QByteArray& page) {
    auto& fake = m_hosts.emplace_back(std::make_unique<HttpFake>(QHostAddress(benchIp(n)), 80));
    fake->onText("GET", QStringLiteral("/"), status, page, "text/html");
    EXPECT_TRUE(fake->listen()) << n;
    return *fake;
  }
  std::vector<std::unique_ptr<HttpFake>> m_hosts;
};

TEST_F(TcpSweepTest, AKx861BenchIsProbedIdentifiedAndClassified) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861);
  host(55, 200, test::lansetPage(benchIp(55), QStringLiteral("00:0b:78:00:60:01")));
  host(2, 200, test::lansetPage(benchIp(2), QStringLiteral("00:0B:78:00:00:02")));
  host(3, 200, test::lansetPage(benchIp(3), QStringLiteral("00:0b:78:00:00:03")));
  host(4, 200, test::lansetPage(benchIp(4), QStringLiteral("00:0b:78:00:00:99")));
  // The frame page: the settings come from the unit's lanset page.
  HttpFake& framed = host(5, 200, test::lansetMenuPage());
  framed.onText("GET", QStringLiteral("/lanset.htm"), 200, test::lansetPage(benchIp(5), QStringLiteral("00:0b:78:00:00:05")),
                "text/html");
  host(6, 200, test::ip755EncoderPage());
  host(7, 200, test::lansetPage(benchIp(7), QStringLiteral("12:34:56:00:00:07")));
  HttpFake& moved = host(12, 200, "");
  moved.on("GET", QStringLiteral("/"), [](const auto&) { return HttpFakeResponse::redirect("http://127.0.190.2/"); });
  host(13, 200, test::foreignPage());
  job.registry = {
      registryRow("r3", DeviceRole::encoder, benchIp(3), QStringLiteral("00:0b:78:00:00:03"), ProvisioningStatus::provisioned),
      registryRow("r4", DeviceRole::encoder, benchIp(4), QStringLiteral("00:0b:78:00:00:04"), ProvisioningStatus::provisioned),
  };

  IpPoolSubnetSweep sweep;
  int identifying = 0;
  QList<std::pair<int, int>> progress;
  const IpPoolSweepResult r =
      run(sweep.run(job, [&] { ++identifying; }, [&](int done, int total) { progress.append({done, total}); }));

  EXPECT_EQ(r.probeCount, 22);
  EXPECT_EQ(r.entries.size(), 22);
  EXPECT_EQ(ipsOf(r.entries), IpPoolSubnetSweep::buildTargetIps(job));
  EXPECT_TRUE(r.identified);
  EXPECT_FALSE(r.stoppedEarly);
  EXPECT_FALSE(r.channelFirst);
  EXPECT_EQ(identifying, 1);
  ASSERT_EQ(progress.size(), 22);
  EXPECT_EQ(progress.last(), std::make_pair(22, 22));

  std::map<QString, IpPoolSweepEntry> at;
  for (const IpPoolSweepEntry& e : r.entries) at[e.ip] = e;
  EXPECT_EQ(at[benchIp(55)].disposition, D::factoryPresent);
  EXPECT_EQ(at[benchIp(55)].zone, Z::factoryEncoder);
  EXPECT_EQ(at[benchIp(2)].disposition, D::unregisteredVa861);
  EXPECT_TRUE(at[benchIp(2)].latencyMs.has_value());
  EXPECT_EQ(at[benchIp(3)].disposition, D::inRegistry);
  EXPECT_EQ(at[benchIp(3)].registryStatus, ProvisioningStatus::provisioned);
  EXPECT_EQ(at[benchIp(4)].disposition, D::registryMacMismatch);
  EXPECT_EQ(at[benchIp(5)].disposition, D::unregisteredVa861);
  ASSERT_TRUE(at[benchIp(5)].identity);
  EXPECT_EQ(at[benchIp(5)].identity->lanSettings.mac, QStringLiteral("00:0b:78:00:00:05"));
  EXPECT_EQ(at[benchIp(6)].disposition, D::foreignHost);  // a KX-709's page on a KX-861 job
  EXPECT_EQ(at[benchIp(7)].disposition, D::foreignHost);  // not the line's vendor prefix
  EXPECT_EQ(at[benchIp(12)].disposition, D::unreadable);  // a redirect is not read
  EXPECT_EQ(at[benchIp(12)].zone, Z::decoderPool);
  EXPECT_EQ(at[benchIp(13)].disposition, D::unreadable);
  EXPECT_FALSE(at[benchIp(1)].alive);
  EXPECT_EQ(at[benchIp(1)].disposition, D::dead);
  EXPECT_FALSE(at[benchIp(56)].alive);
  EXPECT_EQ(r.aliveCount(), 9);
  EXPECT_TRUE(r.factoryEncoderAlive());
  EXPECT_FALSE(r.factoryDecoderAlive());
  EXPECT_EQ(r.conflictCount(), 7);
}

TEST_F(TcpSweepTest, LinesWithoutIdentificationAreClassifiedFromTheProbeAlone) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861, 2, 3);
  job.endpointProductLine = EndpointProductLine::kx344;
  HttpFake& h = host(2, 200, test::lansetPage(benchIp(2), QStringLiteral("00:0b:78:00:00:02")));
  IpPoolSubnetSweep sweep;
  int identifying = 0;
  const IpPoolSweepResult r = run(sweep.run(job, [&] { ++identifying; }, [](int, int) {}));
  EXPECT_FALSE(r.identified);
  EXPECT_EQ(identifying, 0);
  ASSERT_EQ(r.entries.size(), 3);
  EXPECT_EQ(r.entries[1].disposition, D::unreadable);
  EXPECT_EQ(h.requestCount(), 0);  // a connect only, no page read
}

TEST_F(SweepTest, CancelDuringTheSecondBatchKeepsTheBatchesThatStarted) {
  // 60 pool addresses (the factory ones among them): batches of 28, 28 and 4.
  ProvisionJob job = benchJob(EndpointProductLine::kx861, 30, 60);
  QStringList probed;
  IpPoolSubnetSweep::Options o;
  o.probe = [&](QString ip) -> QCoro::Task<network_scanner::HostProbeResult> {
    probed << ip;
    co_return network_scanner::HostProbeResult{true, 1};
  };
  BenchHttpSweepIdentifier quiet;
  quiet.fetcher = [](QString, std::chrono::milliseconds) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  o.identifier = quiet;
  IpPoolSubnetSweep sweep(o);
  int identifying = 0;
  const IpPoolSweepResult r = run(sweep.run(job, [&] { ++identifying; }, [&](int done, int) {
    if (done == 30) sweep.cancel();
  }));
  EXPECT_TRUE(r.stoppedEarly);
  EXPECT_EQ(r.probeCount, 60);
  EXPECT_EQ(r.entries.size(), 56);
  EXPECT_EQ(probed.size(), 30);
  // Hosts of the second batch after the cancel are not reported alive.
  EXPECT_EQ(r.aliveCount(), 30);
  EXPECT_FALSE(r.entries[30].alive);
  EXPECT_EQ(identifying, 1);  // identification still runs on what was found
  EXPECT_EQ(r.entries[0].disposition, D::unreadable);
}

TEST(Vi794SweepMapping, ChannelsMapToTheirBenchAddressesAndIdentities) {
  const QStringList targets{benchIp(1), benchIp(2), QStringLiteral("192.168.0.77"), benchIp(200)};
  const QString factory = benchIp(200);
  Vi794ScanCandidate c;
  c.channelId = QStringLiteral("aa-bb-cc-dd-ee-01-00-00");
  struct Case {
    std::optional<QString> address;
    QString mapped;
  };
  const Case cases[] = {
      {std::nullopt, factory},
      {QStringLiteral("  "), factory},
      {QStringLiteral("192.168.0.200"), factory},
      {benchIp(200), factory},
      {QStringLiteral("192.168.0.9"), factory},  // still on the factory /24
      {QStringLiteral("192.168.0.77"), QStringLiteral("192.168.0.77")},  // a target of the job
      {QStringLiteral(" ") + benchIp(2), benchIp(2)},
      {QStringLiteral("10.9.8.7"), QStringLiteral("10.9.8.7")},
  };
  for (const Case& k : cases) {
    c.address = k.address;
    EXPECT_EQ(IpPoolSubnetSweep::mapVi794CandidateToBenchIp(c, targets, factory), k.mapped)
        << k.address.value_or(QStringLiteral("(none)")).toStdString();
  }

  c.address = std::nullopt;
  const Va861DeviceIdentity fromId = IpPoolSubnetSweep::identityFromVi794Candidate(c, EndpointProductLine::kx552tr,
                                                                                   Z::encoderPool);
  EXPECT_EQ(fromId.lanSettings, (kx515::Va861LanSettings{"0.0.0.0", "255.255.255.0", "aa:bb:cc:dd:ee:01"}));
  EXPECT_EQ(fromId.role, DeviceRole::decoder);  // a decoder channel, whatever the zone
  EXPECT_TRUE(fromId.isRecognizedUnit);
  EXPECT_FALSE(fromId.isFactoryMac);
  EXPECT_EQ(fromId.model, EndpointModel::kx552);

  Vi794ScanCandidate enc;
  enc.channelId = QStringLiteral("AABBCCDDEE030001");
  enc.ethMac = QStringLiteral("0:1:2:3:4:5");
  enc.address = QStringLiteral(" 127.0.190.3 ");
  const Va861DeviceIdentity fromEth = IpPoolSubnetSweep::identityFromVi794Candidate(enc, EndpointProductLine::kx552tr,
                                                                                    Z::decoderPool);
  EXPECT_EQ(fromEth.lanSettings, (kx515::Va861LanSettings{"127.0.190.3", "255.255.255.0", "00:01:02:03:04:05"}));
  EXPECT_EQ(fromEth.role, DeviceRole::encoder);

  Vi794ScanCandidate odd;
  odd.channelId = QStringLiteral("abc");
  EXPECT_EQ(IpPoolSubnetSweep::_macFromVi794Candidate(odd), QStringLiteral("00:00:00:00:00:00"));
  EXPECT_EQ(IpPoolSubnetSweep::identityFromVi794Candidate(odd, EndpointProductLine::kx552tr, Z::encoderPool).role,
            DeviceRole::encoder);  // neither kind: the zone's role
}

class ChannelFirstSweepTest : public SweepTest {
 protected:
  void SetUp() override {
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    for (quint16 p : {13003, 13002, 8002}) ASSERT_EQ(m_unit.bind(QHostAddress(kUnit), p), p);
  }
  void TearDown() override {
    LocalIpv4Platform::reset();
    SweepTest::TearDown();
  }
  static Json channel(const char* id, const char* ip, const char* type) {
    Json c = Json::object();
    c["mac"] = id;
    if (ip) c["ip"] = ip;
    c["type"] = type;
    return c;
  }
  IpPoolSubnetSweep::Options options() {
    IpPoolSubnetSweep::Options o;
    o.vi794Network.commandGroup = o.vi794Network.presenceGroup = o.vi794Network.factoryAddress =
        o.vi794Network.broadcastAddress = kUnit;
    o.vi794ScanListen = 200ms;
    o.vi794Ping = [this](QString ip) -> QCoro::Task<bool> {
      m_pinged << ip;
      co_return ip == benchIp(7);
    };
    o.probe = [this](QString ip) -> QCoro::Task<network_scanner::HostProbeResult> {
      m_probed << ip;
      co_return network_scanner::HostProbeResult::notReachable();
    };
    return o;
  }

  const QString kUnit = benchIp(100);
  UdpPeerFake m_unit;
  QStringList m_pinged;
  QStringList m_probed;
};

TEST_F(ChannelFirstSweepTest, OneScanFindsTheChannelsAndPingsRegisteredAddressesWithoutOne) {
  ProvisionJob job = benchJob(EndpointProductLine::kx552tr);
  job.registry = {
      // Rows of this line hold the channel id as their MAC.
      registryRow("r5", DeviceRole::decoder, benchIp(5), QStringLiteral("aa-bb-cc-dd-ee-05-00-00"), ProvisioningStatus::provisioned),
      registryRow("r6", DeviceRole::decoder, benchIp(16), QStringLiteral("aa-bb-cc-dd-ee-06-00-00"), ProvisioningStatus::provisioned),
      registryRow("r7", DeviceRole::decoder, benchIp(7), QStringLiteral("aa-bb-cc-dd-ee-07-00-00"), ProvisioningStatus::provisioned),
      registryRow("r8", DeviceRole::decoder, benchIp(8), std::nullopt, ProvisioningStatus::provisioned),
  };
  Json scan = Json::object();
  scan["cmd"] = "scan";
  scan["devices"] = Json::array({
      channel("AABBCCDDEE01", "[192.168.0.200]:0|112", "24"),
      channel("AABBCCDDEE02", "192.168.0.200", "24"),
      channel("AABBCCDDEE05", "[127.0.190.5]:0|112", "24"),
      channel("AABBCCDDEE06", "[127.0.190.17]:0|112", "24"),  // r6's unit, now at another address
      channel("AABBCCDDEE030001", "[127.0.190.13]:0", "7"),
      channel("AABBCCDDEE040002", "[127.0.190.14]:0", "7"),  // neither kind of channel
  });
  m_unit.answerMvtp(scan);

  IpPoolSubnetSweep sweep(options());
  int identifying = 0;
  QList<std::pair<int, int>> progress;
  const IpPoolSweepResult r =
      run(sweep.run(job, [&] { ++identifying; }, [&](int done, int total) { progress.append({done, total}); }));

  EXPECT_TRUE(r.channelFirst);
  EXPECT_TRUE(r.identified);
  EXPECT_FALSE(r.stoppedEarly);
  EXPECT_EQ(r.probeCount, 1);
  EXPECT_EQ(identifying, 1);
  EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 1}, {1, 1}}));
  EXPECT_TRUE(m_probed.isEmpty());  // no TCP probe at all
  EXPECT_EQ(r.vi794UnitCount(), 6);
  EXPECT_EQ(ipsOf(r.entries), IpPoolSubnetSweep::buildTargetIps(job));
  // Only the registered addresses no channel claimed were pinged.
  m_pinged.sort();
  EXPECT_EQ(m_pinged, (QStringList{benchIp(16), benchIp(7), benchIp(8)}));

  std::map<QString, IpPoolSweepEntry> at;
  for (const IpPoolSweepEntry& e : r.entries) at[e.ip] = e;
  // Both factory-address channels map to the factory address; the first one scanned is its identity.
  const IpPoolSweepEntry& factory = at[benchIp(200)];
  EXPECT_TRUE(factory.alive);
  EXPECT_EQ(factory.disposition, D::factoryPresent);
  ASSERT_TRUE(factory.identity);
  EXPECT_EQ(factory.identity->lanSettings.mac, QStringLiteral("aa:bb:cc:dd:ee:01"));
  EXPECT_FALSE(factory.latencyMs);
  // A channel at its registered address is the row's unit, not a MAC mismatch.
  EXPECT_TRUE(at[benchIp(5)].alive);
  EXPECT_EQ(at[benchIp(5)].disposition, D::inRegistry);
  EXPECT_TRUE(r.registryConflictEntries().isEmpty());
  // The unit of another row, found at an address of its own.
  EXPECT_EQ(at[benchIp(17)].disposition, D::registryMacElsewhere);
  EXPECT_EQ(at[benchIp(17)].linkedRegistryId, QStringLiteral("r6"));
  EXPECT_EQ(at[benchIp(5)].linkedRegistryId, QStringLiteral("r5"));
  EXPECT_EQ(at[benchIp(5)].identity->lanSettings.mac, QStringLiteral("aa:bb:cc:dd:ee:05"));
  // Gone from the scan but answering the ping: alive without identity.
  EXPECT_TRUE(at[benchIp(7)].alive);
  EXPECT_FALSE(at[benchIp(7)].identity);
  EXPECT_EQ(at[benchIp(7)].disposition, D::inRegistry);
  EXPECT_FALSE(at[benchIp(8)].alive);
  EXPECT_EQ(at[benchIp(8)].disposition, D::dead);
  // The encoder channel in the decoder pool is a recognised unit the job does not hold.
  EXPECT_TRUE(at[benchIp(13)].alive);
  EXPECT_EQ(at[benchIp(13)].disposition, D::unregisteredVa861);
  EXPECT_EQ(at[benchIp(13)].identity->role, DeviceRole::encoder);
  EXPECT_FALSE(at[benchIp(14)].alive);
}

}  // namespace
}  // namespace ip_pool_subnet_sweep_test
}  // namespace brelo::avbp
