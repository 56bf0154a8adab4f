// The bench factory prober against loopback units of each line: lanset
// units, endpoint Telnet units and an mvTp unit, at their factory and
// assigned addresses.
#include <gtest/gtest.h>

#include "bench_job_fixture.h"
#include "bench_pages.h"
#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/iptv_unit_fake.h"
#include "fakes/lanset_unit_fake.h"
#include "fakes/udp_peer_fake.h"
#include "feature/tools/av_bulk_provision/bench/bench_factory_prober.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace bench_factory_prober_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::HttpFake;
using brelo::test::IptvUnitFake;
using brelo::test::LansetUnitFake;
using brelo::test::run;
using brelo::test::UdpPeerFake;
using test::benchIp;
using test::benchJob;
using P = BenchFactoryProber;

kx709::Ip755TelnetClient quickTelnet(std::chrono::milliseconds connect) {
  kx709::Ip755TelnetClient c;
  c.connectTimeout = connect;
  c.settleAfterConnect = 10ms;
  c.readWindow = 150ms;
  c.followUpDelay = 10ms;
  c.closePause = 10ms;
  return c;
}

BenchProbeOptions quickOptions() {
  BenchProbeOptions o;
  o.lansetReadTimeout = 1000ms;
  o.benchPollClient = [] { return quickTelnet(1000ms); };
  o.provisioningClient = [] { return quickTelnet(1000ms); };
  const QString unit = benchIp(100);
  o.vi794Network.commandGroup = o.vi794Network.presenceGroup = o.vi794Network.factoryAddress =
      o.vi794Network.broadcastAddress = unit;
  o.vi794ScanListen = 200ms;
  o.vi794AssignedListen = 200ms;
  return o;
}

class ProberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx709::Ip755TelnetPacer::gap = 0ms;
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
  }
  void TearDown() override {
    DefaultIdentities::resetForTests();
    LocalIpv4Platform::reset();
    kx709::Ip755TelnetPacer::gap = 1000ms;
    kx709::Ip755TelnetPacer::resetForTests();
  }
};

TEST_F(ProberTest, Kx861FactoryUnitsAreReadOverLansetOnlyForThePolledRoles) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx861);
  LansetUnitFake units({benchIp(55), benchIp(56)}, 2);
  units.unit(1).mac = QStringLiteral("00:0B:78:00:60:02");
  ASSERT_TRUE(units.listen());

  const BenchFactoryProbe both = run(P::probe(job, true, true, quickOptions()));
  EXPECT_EQ(both.encoderIp, benchIp(55));
  EXPECT_EQ(both.decoderIp, benchIp(56));
  EXPECT_TRUE(both.encoderPresent && both.decoderPresent);
  EXPECT_EQ(both.encoderSettings, (BenchFactorySettings{benchIp(55), "00:0b:78:00:60:01"}));
  EXPECT_EQ(both.decoderSettings, (BenchFactorySettings{benchIp(56), "00:0b:78:00:60:02"}));
  EXPECT_EQ(units.requests().size(), 2);

  const BenchFactoryProbe none = run(P::probe(job, false, false, quickOptions()));
  EXPECT_FALSE(none.encoderPresent || none.decoderPresent || none.encoderSettings || none.decoderSettings);
  EXPECT_EQ(units.requests().size(), 2);  // nothing was read

  const BenchFactoryProbe decoderOnly = run(P::probe(job, false, true, quickOptions()));
  EXPECT_FALSE(decoderOnly.encoderPresent);
  EXPECT_FALSE(decoderOnly.encoderSettings);
  EXPECT_TRUE(decoderOnly.decoderPresent);
  ASSERT_EQ(units.requests().size(), 3);
  EXPECT_EQ(units.requests().last().address, benchIp(56));
}

TEST_F(ProberTest, Kx861AssignedReadsAcceptOnlyAUnitClaimingTheAddress) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx861);
  // At a factory address, a unit reporting another address is still present.
  HttpFake elsewhere(QHostAddress(benchIp(55)), 80);
  elsewhere.onText("GET", QStringLiteral("/lanset.htm"), 200,
                   test::lansetPage(benchIp(9), QStringLiteral("00:0b:78:00:00:09")), "text/html");
  ASSERT_TRUE(elsewhere.listen());
  LansetUnitFake units({benchIp(3)}, 1);
  units.unit(0).mac = QStringLiteral("00:0B:78:00:00:03");
  ASSERT_TRUE(units.listen());

  const BenchFactoryProbe probe = run(P::probe(job, true, true, quickOptions()));
  EXPECT_TRUE(probe.encoderPresent);
  EXPECT_EQ(probe.encoderSettings, (BenchFactorySettings{benchIp(9), "00:0b:78:00:00:09"}));
  EXPECT_FALSE(probe.decoderPresent);  // nothing listens there

  EXPECT_EQ(run(P::readAssignedLight(job, benchIp(3), quickOptions())),
            (BenchFactorySettings{benchIp(3), "00:0b:78:00:00:03"}));
  EXPECT_TRUE(run(P::isAssignedLive(job, benchIp(3), quickOptions())));
  EXPECT_FALSE(run(P::readAssignedLight(job, benchIp(55), quickOptions())));
  EXPECT_FALSE(run(P::isAssignedLive(job, benchIp(55), quickOptions())));
  EXPECT_FALSE(run(P::isAssignedLive(job, benchIp(4), quickOptions())));

  // No MAC reader on this line: a sighting without MAC cannot be completed.
  EXPECT_FALSE(run(P::enrichFactorySettings(job, {benchIp(3), QString()}, quickOptions())));
  EXPECT_EQ(run(P::enrichFactorySettings(job, {benchIp(3), "00:0b:78:00:00:03"}, quickOptions())),
            (BenchFactorySettings{benchIp(3), "00:0b:78:00:00:03"}));
  EXPECT_FALSE(run(P::readFactoryMac(job, benchIp(3), quickOptions())));
  EXPECT_EQ(units.requests().size(), 2);  // the two assigned reads; the MAC calls sent nothing
}

TEST_F(ProberTest, Kx755UnitsArePeekedOverTelnetAndTheirMacReadOnlyWhenAsked) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx755);
  IptvUnitFake units({benchIp(55), benchIp(56), benchIp(3), benchIp(4)});
  units.unit(1).staticIp = benchIp(31);  // a decoder at the factory address that reports another
  units.unit(2).mac = QStringLiteral("46:58:4E:00:00:03");
  units.unit(3).refuse = QStringList{QStringLiteral("get_mac_address")};
  ASSERT_TRUE(units.listen());

  const BenchFactoryProbe probe = run(P::probe(job, true, true, quickOptions()));
  EXPECT_TRUE(probe.encoderPresent && probe.decoderPresent);
  EXPECT_EQ(probe.encoderSettings, (BenchFactorySettings{benchIp(55), QString()}));
  EXPECT_EQ(probe.decoderSettings, (BenchFactorySettings{benchIp(31), QString()}));
  EXPECT_EQ(units.unit(0).telnetLines, QStringList{QStringLiteral("get_static_ip")});

  const BenchFactoryProbe encoderOnly = run(P::probe(job, true, false, quickOptions()));
  EXPECT_TRUE(encoderOnly.encoderPresent);
  EXPECT_FALSE(encoderOnly.decoderPresent);
  EXPECT_EQ(units.unit(1).telnetLines.size(), 1);  // not peeked again

  EXPECT_EQ(run(P::readAssignedLight(job, benchIp(3), quickOptions())), (BenchFactorySettings{benchIp(3), QString()}));
  EXPECT_EQ(run(P::readAssigned(job, benchIp(3), quickOptions())),
            (BenchFactorySettings{benchIp(3), "46:58:4e:00:00:03"}));
  // The MAC read fails: the light settings stand, they are not dropped.
  EXPECT_EQ(run(P::readAssigned(job, benchIp(4), quickOptions())), (BenchFactorySettings{benchIp(4), QString()}));
  EXPECT_FALSE(run(P::readAssignedLight(job, benchIp(56), quickOptions())));  // reports .31
  EXPECT_FALSE(run(P::readAssigned(job, benchIp(5), quickOptions())));

  EXPECT_EQ(run(P::enrichFactorySettings(job, {benchIp(3), QString()}, quickOptions())),
            (BenchFactorySettings{benchIp(3), "46:58:4e:00:00:03"}));
  EXPECT_FALSE(run(P::enrichFactorySettings(job, {benchIp(4), QString()}, quickOptions())));
  EXPECT_EQ(run(P::readFactoryMac(job, benchIp(3), quickOptions())), QStringLiteral("46:58:4e:00:00:03"));
}

class Vi794ProberTest : public ProberTest {
 protected:
  void SetUp() override {
    ProberTest::SetUp();
    for (quint16 p : {13003, 13002, 8002}) ASSERT_EQ(m_unit.bind(QHostAddress(benchIp(100)), p), p);
  }
  void answer(const Json& devices) {
    Json scan = Json::object();
    scan["cmd"] = "scan";
    scan["devices"] = devices;
    m_unit.answerMvtp(scan);
  }
  static Json channel(const char* id, const char* ip, const char* type) {
    Json c = Json::object();
    c["mac"] = id;
    c["ip"] = ip;
    c["type"] = type;
    return c;
  }
  UdpPeerFake m_unit;
};

TEST_F(Vi794ProberTest, OneScanServesThePolledRolesAndPrefersAChannelAtTheFactoryAddress) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx552tr);
  answer(Json::array({channel("AABBCCDDEE07", "[127.0.197.7]:0|112", "24"),
                      channel("AABBCCDDEE01", "[192.168.0.200]:0|112", "24")}));
  const BenchFactoryProbe decoderOnly = run(P::probe(job, false, true, quickOptions()));
  EXPECT_TRUE(decoderOnly.decoderPresent);
  EXPECT_FALSE(decoderOnly.encoderPresent);
  EXPECT_FALSE(decoderOnly.encoderSettings);
  EXPECT_EQ(decoderOnly.decoderSettings, (BenchFactorySettings{"192.168.0.200", "aa-bb-cc-dd-ee-01-00-00"}));
  EXPECT_EQ(decoderOnly.decoderIp, benchIp(200));

  const BenchFactoryProbe both = run(P::probe(job, true, true, quickOptions()));
  EXPECT_TRUE(both.encoderPresent && both.decoderPresent);
  EXPECT_EQ(both.encoderSettings, both.decoderSettings);

  // The assigned read finds a channel by its address.
  EXPECT_EQ(run(P::readAssignedLight(job, QStringLiteral("127.0.197.7"), quickOptions())),
            (BenchFactorySettings{"127.0.197.7", "aa-bb-cc-dd-ee-07-00-00"}));
  EXPECT_FALSE(run(P::readAssignedLight(job, benchIp(8), quickOptions())));
  EXPECT_FALSE(run(P::readFactoryMac(job, benchIp(200), quickOptions())));
}

TEST_F(Vi794ProberTest, WithoutAFactoryChannelTheFirstChannelOfTheScanIsTaken) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx552tr);
  answer(Json::array({channel("AABBCCDDEE09", "[127.0.197.9]:0|112", "24"),
                      channel("AABBCCDDEE0A", "[127.0.197.10]:0|112", "24")}));
  const BenchFactoryProbe probe = run(P::probe(job, true, true, quickOptions()));
  EXPECT_TRUE(probe.encoderPresent && probe.decoderPresent);
  EXPECT_EQ(probe.encoderSettings, (BenchFactorySettings{"127.0.197.9", "aa-bb-cc-dd-ee-09-00-00"}));
}

TEST_F(Vi794ProberTest, AnEmptyScanFindsNoUnit) {
  const ProvisionJob job = benchJob(EndpointProductLine::kx552tr);
  m_unit.answerMvtp(Json());  // the unit stays silent
  const BenchFactoryProbe probe = run(P::probe(job, true, true, quickOptions()));
  EXPECT_FALSE(probe.encoderPresent || probe.decoderPresent || probe.encoderSettings || probe.decoderSettings);
  EXPECT_GE(m_unit.count(), 1);  // the scan did go out, to the unit's loopback address
}

TEST_F(ProberTest, ALineWithoutBenchReadingReportsNothing) {
  ProvisionJob job = benchJob(EndpointProductLine::kx861);
  job.endpointProductLine = EndpointProductLine::kx344;
  LansetUnitFake units({benchIp(3)}, 1);
  ASSERT_TRUE(units.listen());
  const BenchFactoryProbe probe = run(P::probe(job, true, true, quickOptions()));
  EXPECT_FALSE(probe.encoderPresent || probe.decoderPresent || probe.encoderSettings || probe.decoderSettings);
  EXPECT_FALSE(run(P::readAssignedLight(job, benchIp(3), quickOptions())));
  EXPECT_FALSE(run(P::readAssigned(job, benchIp(3), quickOptions())));
  EXPECT_FALSE(run(P::readFactoryMac(job, benchIp(3), quickOptions())));
  EXPECT_TRUE(units.requests().isEmpty());
}

}  // namespace
}  // namespace bench_factory_prober_test
}  // namespace brelo::avbp
