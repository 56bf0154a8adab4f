// The lanset web protocol and the KX-515/590 provisioner against units on loopback.
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "fakes/lanset_unit_fake.h"
#include "feature/devices/kx515/va861_http_client.h"
#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "provision_fixture.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace lanset_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::LansetUnitFake;
using brelo::test::run;
using kx515::Va861HttpClient;
using kx515::Va861LansetParser;
using kx515::Va861Transport;

const QString kFactory = QStringLiteral("127.0.176.55");
const QString kNew = QStringLiteral("127.0.176.60");
const QString kPc = QStringLiteral("127.0.176.20");
const QString kNoListener = QStringLiteral("127.0.177.99");

TEST(LansetParser, PagesAndMacs) {
  const auto page = Va861LansetParser::parse(QStringLiteral(
      "<input name=IP value=192.168.168.55 size=15><input name=MK value=255.255.255.0><INPUT NAME=MA "
      "VALUE=00:1A:2B:3C:4D:5E>"));
  ASSERT_TRUE(page);
  EXPECT_EQ(*page, (kx515::Va861LanSettings{"192.168.168.55", "255.255.255.0", "00:1a:2b:3c:4d:5e"}));
  EXPECT_FALSE(Va861LansetParser::parse(QStringLiteral("<input name=IP value=1.2.3.4><input name=MK value=255.0.0.0>")));
  EXPECT_FALSE(Va861LansetParser::parse(
      QStringLiteral("<input name=IP value=\"1.2.3.4\"><input name=MK value=\"255.0.0.0\"><input name=MA value=\"00:1a:2b:3c:4d:5e\">")));
  EXPECT_EQ(Va861LansetParser::normalizeMac(QStringLiteral("0:1a:2b:3c:4d:5")), QStringLiteral("00:1a:2b:3c:4d:05"));
  EXPECT_EQ(Va861LansetParser::normalizeMac(QStringLiteral("AA-BB-CC-DD-EE-FF")), QStringLiteral("aa-bb-cc-dd-ee-ff"));
}

class LansetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Va861Transport::setLocalAddressesForTests(QStringList{QStringLiteral("10.1.1.5"), kPc});
    ASSERT_TRUE(m_units.listen());
    m_client.getTimeout = 1000ms;
    m_client.postTimeout = 1000ms;
  }
  void TearDown() override { Va861Transport::setLocalAddressesForTests(std::nullopt); }

  AvEndpointProvisioner515590 provisioner() {
    AvEndpointProvisioner515590 p(m_client, m_waits.delay(), m_ping.fn());
    return p;
  }

  LansetUnitFake m_units{{kFactory, kNew}, 1};
  Va861HttpClient m_client;
  test::RecordedWaits m_waits;
  test::ScriptedPing m_ping;
};

TEST_F(LansetTest, AFullSequenceLeavesFromThePcAddressOnTheUnitsSubnet) {
  m_units.unit(0).moveDelay = 0ms;
  AvEndpointProvisioner515590 p = provisioner();
  const std::optional<EndpointDetection> found = run(p.detect({DeviceRole::encoder, kFactory, std::nullopt}));
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (EndpointDetection{kFactory, QStringLiteral("00:0b:78:00:60:01"), DeviceRole::encoder}));
  run(p.setMac(QStringLiteral("02:0B:78:0:0:5")));
  run(p.setStaticIp(kNew, true));
  run(p.reboot());  // the apply restarted the unit: nothing more is sent
  EXPECT_EQ(p.currentIp(), kNew);
  EXPECT_EQ(m_units.unit(0).restarts, 0);
  ASSERT_GE(m_waits.waits.size(), 1u);
  EXPECT_EQ(m_waits.waits.front(), 15000ms);

  const QList<LansetUnitFake::Request> requests = m_units.requests();
  ASSERT_GE(requests.size(), 3);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/lanset.htm");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].path, "/tgi/lanset.tgi");
  EXPECT_EQ(requests[1].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].body, "IP=127.0.176.60&MK=255.255.255.0&MA=02:0b:78:00:00:05");
  EXPECT_EQ(requests.last().address, kNew);
  for (const auto& r : requests) EXPECT_EQ(r.from, kPc);

  EXPECT_EQ(run(p.verify({kNew, QStringLiteral("02:0B:78:00:00:05"), std::nullopt})), EndpointVerification::passed());
  EXPECT_EQ(run(p.verify({kNew, QStringLiteral("02:0b:78:00:00:06"), std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Expected 127.0.176.60 / 02:0b:78:00:00:06, got 127.0.176.60 / "
                                                        "02:0b:78:00:00:05")));
  EXPECT_EQ(run(p.verify({kFactory, QString(), std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Device not reachable at 127.0.176.55")));
}

TEST_F(LansetTest, PagesWithQuotedValuesOrNoMacAreNotUnits) {
  for (auto style : {LansetUnitFake::PageStyle::quoted, LansetUnitFake::PageStyle::noMac}) {
    m_units.unit(0).page = style;
    AvEndpointProvisioner515590 p = provisioner();
    EXPECT_FALSE(run(p.detect({DeviceRole::encoder, kFactory, std::nullopt})));
  }
  EXPECT_EQ(m_units.requests().size(), 2);
}

TEST_F(LansetTest, RejectedAndRefusedApplies) {
  AvEndpointProvisioner515590 p = provisioner();
  m_units.unit(0).applyBody = "<html>" + QByteArray(200, 'x') + "</html>";
  ASSERT_TRUE(run(p.detect({DeviceRole::decoder, kFactory, std::nullopt})));
  const QString rejected = run(test::errorOf(p.setStaticIp(kNew, false)));
  EXPECT_EQ(rejected, QStringLiteral("LAN apply rejected at http://127.0.176.55/tgi/lanset.tgi "
                                     "(IP=127.0.176.60&MK=255.255.255.0&MA=00:0b:78:00:60:01) HTTP 200: <html>") +
                          QString(114, QLatin1Char('x')));
  EXPECT_EQ(p.currentIp(), kFactory);

  AvEndpointProvisioner515590 refused = provisioner();
  refused.adoptDetected({kNoListener, QStringLiteral("00:0b:78:00:60:01"), DeviceRole::decoder});
  const QString error = run(test::errorOf(refused.setStaticIp(kNew, false)));
  EXPECT_TRUE(error.startsWith(QStringLiteral("LAN apply rejected at http://127.0.177.99/tgi/lanset.tgi (IP=127.0.176.60&MK="
                                              "255.255.255.0&MA=00:0b:78:00:60:01): ")))
      << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral(" HTTP ")));
}

TEST_F(LansetTest, OrderAndMacChecksAndTheRestart) {
  AvEndpointProvisioner515590 p = provisioner();
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kNew, false))), QStringLiteral("detect() must run before setStaticIp"));
  p.adoptDetected({kFactory, QString(), DeviceRole::encoder});
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kNew, false))),
            QString::fromUtf8("MAC not set — call setMac or detect first"));
  run(p.reboot());
  EXPECT_EQ(m_units.unit(0).restarts, 1);
  EXPECT_EQ(m_units.requests().last().path, "/tgi/restart.tgi");
  AvEndpointProvisioner515590 gone = provisioner();
  gone.adoptDetected({kNoListener, QString(), DeviceRole::encoder});
  EXPECT_EQ(run(test::errorOf(gone.reboot())), QStringLiteral("Reboot failed at 127.0.177.99"));
  EXPECT_FALSE(run(p.detect({DeviceRole::encoder, QStringLiteral("127.0.176.55/x"), std::nullopt})));
}

TEST_F(LansetTest, AUnitThatNeverAnswersAtItsNewAddress) {
  m_units.unit(0).moveDelay = 60s;
  AvEndpointProvisioner515590 p = provisioner();
  ASSERT_TRUE(run(p.detect({DeviceRole::encoder, kFactory, std::nullopt})));
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kNew, true))),
            QString::fromUtf8("Device did not answer HTTP at 127.0.176.60 after LAN apply (POST "
                              "IP=127.0.176.60&MK=255.255.255.0&MA=00:0b:78:00:60:01 via 127.0.176.55). Device may be "
                              "stuck — try reboot or power-cycle."));
  // The apply itself stands: the unit restarts on its own.
  EXPECT_EQ(p.currentIp(), kNew);
  EXPECT_EQ(m_waits.waits.front(), 15000ms);
  EXPECT_EQ(m_waits.waits.size(), 16u);  // the settle, then 15 polls 2 s apart
}

TEST_F(LansetTest, TheReachabilityPollEndsAtItsDeadlineWhenPingsAreSlow) {
  m_units.unit(0).moveDelay = 60s;
  int pings = 0;
  // A unit that never answers its pings, each one running into its time-out.
  auto slowDeadPing = [&pings](QString) -> QCoro::Task<bool> {
    ++pings;
    co_await QCoro::sleepFor(25ms);
    co_return false;
  };
  AvEndpointProvisioner515590 p(m_client, m_waits.delay(), slowDeadPing);
  p.pollInterval = 1ms;
  p.pollDeadline = 60ms;  // 60 polls by count; the clock allows about two
  ASSERT_TRUE(run(p.detect({DeviceRole::encoder, kFactory, std::nullopt})));
  pings = 0;
  EXPECT_TRUE(run(test::errorOf(p.setStaticIp(kNew, true))).startsWith(QStringLiteral("Device did not answer HTTP at ")));
  EXPECT_GE(pings, 1);
  EXPECT_LE(pings, 3);
}

}  // namespace
}  // namespace lanset_test
}  // namespace brelo::avbp
