// The KX-709/834 provisioner against endpoint units on loopback (TCP 9999).
#include <gtest/gtest.h>

#include "fakes/iptv_unit_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/provisioner_vi794.h"
#include "provision_fixture.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace telnet_provisioner_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::IptvUnitFake;
using brelo::test::run;
using kx709::Ip755TelnetClient;
using kx709::Ip755TelnetPacer;

const QString kEncoder = QStringLiteral("127.0.185.11");
const QString kNew = QStringLiteral("127.0.185.13");
const QString kNowhere = QStringLiteral("127.0.185.14");

class TelnetProvisionerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ip755TelnetPacer::gap = 0ms;
    Ip755TelnetPacer::resetForTests();
    ASSERT_TRUE(m_units.listen());
    m_units.unit(2).present = false;  // the address the encoder moves to
  }
  void TearDown() override {
    Ip755TelnetPacer::gap = 1000ms;
    Ip755TelnetPacer::resetForTests();
    EndpointBench::resetForTests();
  }
  static Ip755TelnetClient shortClient() {
    Ip755TelnetClient c;
    c.connectTimeout = 500ms;
    c.readWindow = 120ms;
    c.followUpDelay = 20ms;
    c.settleAfterConnect = 10ms;
    c.applyInitialWait = 50ms;
    c.applyPollInterval = 50ms;
    c.applyPollDeadline = 700ms;
    c.closePause = 10ms;
    c.applyStaticIpWait = 150ms;
    return c;
  }
  AvEndpointProvisioner709834 detected(DeviceRole role = DeviceRole::encoder) {
    AvEndpointProvisioner709834 p(role, shortClient());
    EXPECT_TRUE(run(p.detect({role, kEncoder, std::nullopt})));
    return p;
  }

  IptvUnitFake m_units{{kEncoder, QStringLiteral("127.0.185.12"), kNew}};
};

TEST_F(TelnetProvisionerTest, AFullSequenceOverOneHeldConnection) {
  AvEndpointProvisioner709834 p(DeviceRole::encoder, shortClient());
  const std::optional<EndpointDetection> found = run(p.detect({DeviceRole::encoder, kEncoder, std::nullopt}));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ip, kEncoder);
  EXPECT_EQ(found->mac, QStringLiteral("aa:bb:cc:00:11:22"));
  run(p.setStaticIp(kNew, true));
  run(p.setMulticastGroup(5));
  run(p.reboot());
  EXPECT_EQ(m_units.unit(0).telnetLines,
            (QStringList{"get_static_ip", "get_mac_address",
                         "set_static_ip ip 127.0.185.13 netmask 255.255.255.0 gateway 127.0.185.1", "set_dhcp off",
                         "set_group_id 5", "reboot"}));
  // One connection for the read, one held for the set-up and the reboot.
  EXPECT_EQ(m_units.unit(0).telnetConnects, 2);
  EXPECT_EQ(p.currentIp(), kNew);
  EXPECT_EQ(m_units.unit(0).groupId, 5);
  EXPECT_FALSE(m_units.unit(2).telnetLines.isEmpty());  // polled at the new address

  // The unit answers as planned at its new address.
  EXPECT_EQ(run(p.verify({kNew, QStringLiteral("AA-BB-CC-00-11-22"), std::nullopt})), EndpointVerification::passed());
  m_units.unit(2).groupId = 5;
  EXPECT_EQ(run(p.verify({kNew, QStringLiteral("aa:bb:cc:00:11:22"), 5})), EndpointVerification::passed());
  m_units.unit(2).refuse = {QStringLiteral("get_group_id")};
  EXPECT_EQ(run(p.verify({kNew, QStringLiteral("aa:bb:cc:00:11:22"), 5})),
            EndpointVerification::failed(QStringLiteral("Expected group 5, got ?")));
  EXPECT_EQ(run(p.verify({kNew, QStringLiteral("aa:bb:cc:00:11:99"), std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Expected 127.0.185.13 / aa:bb:cc:00:11:99, got 127.0.185.13 / "
                                                        "aa:bb:cc:00:11:22")));
  EXPECT_EQ(run(p.verify({kNowhere, QString(), std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Device not reachable at 127.0.185.14")));
}

TEST_F(TelnetProvisionerTest, RefusedCommandsFailTheStepAndCloseTheSession) {
  AvEndpointProvisioner709834 p = detected();
  m_units.unit(0).refuse = {QStringLiteral("set_dhcp")};
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kNew, true))), QStringLiteral("telnet set_dhcp off failed at 127.0.185.11"));
  EXPECT_EQ(p.currentIp(), kEncoder);
  m_units.unit(0).refuse = {QStringLiteral("set_static_ip")};
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kNew, true))),
            QString::fromUtf8("telnet set_static_ip rejected at 127.0.185.11 → 127.0.185.13"));
  // Each try opened its own connection: the failed one was closed.
  EXPECT_EQ(m_units.unit(0).telnetConnects, 3);

  AvEndpointProvisioner709834 fresh(DeviceRole::encoder, shortClient());
  EXPECT_EQ(run(test::errorOf(fresh.setStaticIp(kNew, true))), QStringLiteral("detect() must run before setStaticIp"));
  EXPECT_EQ(run(test::errorOf(fresh.setMulticastGroup(3))), QStringLiteral("detect() must run before setMulticastGroup"));
  EXPECT_FALSE(run(fresh.detect({DeviceRole::encoder, QStringLiteral("127.0.185.11; reboot"), std::nullopt})));
}

TEST_F(TelnetProvisionerTest, SilentUnitsAreNotFoundAndEmptyAnswersAreNoSuccess) {
  m_units.unit(0).telnet = IptvUnitFake::TelnetStyle::silent;
  AvEndpointProvisioner709834 p(DeviceRole::encoder, shortClient());
  EXPECT_FALSE(run(p.detect({DeviceRole::encoder, kEncoder, std::nullopt})));
  p.adoptDetected({kEncoder, QString(), DeviceRole::encoder});
  EXPECT_EQ(run(test::errorOf(p.setStaticIp(kNew, false))),
            QString::fromUtf8("telnet set_static_ip rejected at 127.0.185.11 → 127.0.185.13"));
  EXPECT_EQ(run(test::errorOf(p.setMulticastGroup(2))), QStringLiteral("telnet set_group_id 2 failed at 127.0.185.11"));
  EXPECT_EQ(run(p.verify({kEncoder, QString(), std::nullopt})),
            EndpointVerification::failed(QStringLiteral("Device not reachable at 127.0.185.11")));
}

TEST_F(TelnetProvisionerTest, DecodersGetNoGroupAndRebootRunsOnce) {
  AvEndpointProvisioner709834 decoder(DeviceRole::decoder, shortClient());
  run(decoder.setMulticastGroup(4));  // no current address, still nothing
  EXPECT_EQ(m_units.unit(0).telnetConnects, 0);

  AvEndpointProvisioner709834 p = detected();
  run(p.setStaticIp(kNowhere, false));
  run(p.reboot());
  run(p.reboot());
  EXPECT_EQ(m_units.unit(0).telnetLines.count(QStringLiteral("reboot")), 1);
  // Without waiting the new address is taken at once.
  EXPECT_EQ(p.currentIp(), kNowhere);
}

TEST_F(TelnetProvisionerTest, AUnitThatNeverComesBack) {
  // On the bench subnet that is a failure...
  EndpointBench::setBenchPrefixForTests(EndpointProductLine::kx755, QStringLiteral("127.0.185."));
  AvEndpointProvisioner709834 bench = detected();
  run(bench.setStaticIp(kNowhere, true));
  EXPECT_EQ(run(test::errorOf(bench.reboot())),
            QString::fromUtf8("Device did not answer at 127.0.185.14 after telnet LAN apply. Wait for reboot — do not "
                              "power-cycle during apply."));
  // ...elsewhere the unit is assumed to be at its new address.
  EndpointBench::resetForTests();
  m_units.unit(0).present = true;
  AvEndpointProvisioner709834 away = detected();
  run(away.setStaticIp(kNowhere, true));
  run(away.reboot());
  EXPECT_EQ(away.currentIp(), kNowhere);
}

TEST(EndpointFactory, ModelsAndTheComingSoonStub) {
  const std::unique_ptr<AvEndpointProvisioner> soon = AvEndpointProvisioner::forModel(EndpointModel::kx216, DeviceRole::decoder);
  EXPECT_EQ(run(soon->verify({})),
            EndpointVerification::failed(QStringLiteral("KX-IP344D (kx216) provisioning is not available yet")));
  EXPECT_EQ(run(test::errorOf(soon->detect({}))),
            QString::fromUtf8("KX-IP344D (kx216) — protocol and factory defaults are TBD"));
  EXPECT_THROW(soon->adoptDetected({}), ProvisionUnimplementedError);
  const auto enc = AvEndpointProvisioner::forModel(EndpointModel::kx709, DeviceRole::encoder);
  const auto dec = AvEndpointProvisioner::forModel(EndpointModel::kx709, DeviceRole::decoder);
  ASSERT_TRUE(dynamic_cast<AvEndpointProvisioner709834*>(enc.get()));
  EXPECT_EQ(dynamic_cast<AvEndpointProvisioner709834*>(enc.get())->role(), DeviceRole::encoder);
  EXPECT_EQ(dynamic_cast<AvEndpointProvisioner709834*>(dec.get())->role(), DeviceRole::decoder);
  EXPECT_TRUE(dynamic_cast<AvEndpointProvisionerVi794*>(AvEndpointProvisioner::forModel(EndpointModel::kx552, DeviceRole::decoder).get()));
  EXPECT_TRUE(dynamic_cast<AvEndpointProvisioner515590*>(AvEndpointProvisioner::forModel(EndpointModel::kx590, DeviceRole::decoder).get()));
}

}  // namespace
}  // namespace telnet_provisioner_test
}  // namespace brelo::avbp
