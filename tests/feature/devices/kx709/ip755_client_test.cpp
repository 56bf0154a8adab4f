#include <gtest/gtest.h>

#include "feature/devices/kx709/ip755_telnet_client.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using brelo::kx709::Ip755SessionError;
using brelo::kx709::Ip755TelnetClient;
using brelo::kx709::Ip755TelnetPacer;
using brelo::test::run;

namespace ip755_client_test {

namespace {

Ip755TelnetClient shortClient() {
  Ip755TelnetClient c;
  c.connectTimeout = 500ms;
  c.readWindow = 150ms;
  c.followUpDelay = 50ms;
  c.settleAfterConnect = 60ms;
  c.closePause = 20ms;
  c.applyStaticIpWait = 200ms;
  c.applyInitialWait = 50ms;
  c.applyPollInterval = 50ms;
  c.applyPollDeadline = 1500ms;
  c.benchClientFactory = [] { return shortClient(); };
  return c;
}

class Ip755Client : public ::testing::Test {
 protected:
  void SetUp() override {
    Ip755TelnetPacer::resetForTests();
    Ip755TelnetPacer::gap = 0ms;
    ASSERT_TRUE(fake.listen());
  }
  void TearDown() override {
    Ip755TelnetPacer::gap = 1000ms;
    Ip755TelnetPacer::resetForTests();
  }
  QString host(int i = 0) const { return fake.address(i); }

  IptvUnitFake fake{IptvUnitFake::loopbackAddresses(QStringLiteral("127.0.70.20"), 2)};
  Ip755TelnetClient client = shortClient();
};

}  // namespace

TEST_F(Ip755Client, ReadsNetworkSettingsAndDiscardsTheBanner) {
  fake.unit(0).banner = QStringLiteral("Welcome\r\nget_static_ip\r\nIp: 1.1.1.1\r\n>");
  const auto s = run(client.readNetworkSettings(host()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ip, host());
  EXPECT_EQ(s->netmask, QStringLiteral("255.255.255.0"));
  EXPECT_EQ(s->mac, QStringLiteral("aa:bb:cc:00:11:22"));
  EXPECT_EQ(fake.unit(0).telnetLines, (QStringList{QStringLiteral("get_static_ip"), QStringLiteral("get_mac_address")}));
  EXPECT_EQ(run(client.readMacAddress(host())), QStringLiteral("AA:BB:CC:00:11:22"));
}

TEST_F(Ip755Client, NoEndpointGivesNone) {
  EXPECT_EQ(run(client.readNetworkSettings(QStringLiteral("127.0.70.40"))), std::nullopt);
  EXPECT_EQ(run(client.readGroupId(QStringLiteral("127.0.70.40"))), std::nullopt);
  EXPECT_FALSE(run(client.setGroupId(QStringLiteral("127.0.70.40"), 3)));
  fake.unit(0).telnet = IptvUnitFake::TelnetStyle::silent;
  EXPECT_EQ(run(client.peekStaticConfig(host())), std::nullopt);
}

TEST_F(Ip755Client, GroupIdWritesAndReads) {
  EXPECT_TRUE(run(client.setGroupId(host(), 42)));
  EXPECT_EQ(fake.unit(0).groupId, 42);
  EXPECT_EQ(run(client.readGroupId(host())), 42);
  // The echo alone is an answer; a refusal is not.
  fake.unit(0).telnet = IptvUnitFake::TelnetStyle::echoOnly;
  EXPECT_TRUE(run(client.setGroupId(host(), 43)));
  fake.unit(0).telnet = IptvUnitFake::TelnetStyle::normal;
  fake.unit(0).refuse = QStringList{QStringLiteral("set_group_id")};
  EXPECT_FALSE(run(client.setGroupId(host(), 44)));
}

TEST_F(Ip755Client, ProvisioningGoesOverTheHeldSession) {
  run(client.beginProvisionSession(host()));
  EXPECT_TRUE(run(client.applyStaticIp(host(), QStringLiteral("10.20.30.40"))));
  EXPECT_TRUE(run(client.setDhcpOff(host())));
  EXPECT_TRUE(run(client.reboot(host())));
  run(client.endProvisionSession());
  EXPECT_EQ(fake.unit(0).telnetConnects, 1);
  EXPECT_EQ(fake.unit(0).telnetLines,
            (QStringList{QStringLiteral("set_static_ip ip 10.20.30.40 netmask 255.255.255.0 gateway 10.20.30.1"),
                         QStringLiteral("set_dhcp off"), QStringLiteral("reboot")}));
  fake.unit(0).refuse = QStringList{QStringLiteral("reboot")};
  EXPECT_FALSE(run(client.reboot(host())));
}

TEST_F(Ip755Client, AHeldSessionThatFailedToOpenRefusesUntilEnded) {
  const QString gone = QStringLiteral("127.0.70.41");
  EXPECT_THROW(run(client.beginProvisionSession(gone)), Ip755SessionError);
  try {
    run(client.setDhcpOff(gone));
    ADD_FAILURE() << "no error";
  } catch (const Ip755SessionError& e) {
    EXPECT_STREQ(e.what(), "Ip755TelnetSession not open");
  }
  // Another host is served by a one-shot session meanwhile.
  EXPECT_TRUE(run(client.setDhcpOff(host(1))));
  run(client.endProvisionSession());
  EXPECT_FALSE(run(client.setDhcpOff(gone)));
}

TEST_F(Ip755Client, PollAfterApplyWaitsForTheNewAddress) {
  fake.unit(0).staticIp = QStringLiteral("10.9.9.9");
  EXPECT_EQ(run(client.pollNetworkSettingsAfterApply(host())), std::nullopt);
  fake.unit(0).staticIp.clear();
  const auto s = run(client.pollNetworkSettingsAfterApply(host()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ip, host());
}

TEST_F(Ip755Client, FactoryProbeAsksOnlyTheWantedAddresses) {
  const auto r = run(client.probeFactoryEndpointsLight(host(0), host(1), true, false));
  EXPECT_TRUE(r.decoderAnswered);
  EXPECT_FALSE(r.encoderAnswered);
  ASSERT_TRUE(r.decoderSettings);
  EXPECT_EQ(r.decoderSettings->ip, host(0));
  EXPECT_TRUE(r.decoderSettings->mac.isEmpty());
  EXPECT_EQ(fake.unit(1).telnetConnects, 0);
}

TEST_F(Ip755Client, ConnectsToOneHostStartASecondApart) {
  Ip755TelnetPacer::gap = 1000ms;
  auto a = client.sendCommand(host(), QStringLiteral("get_group_id"));
  auto b = client.sendCommand(host(), QStringLiteral("get_group_id"));
  auto c = client.sendCommand(host(), QStringLiteral("get_group_id"));
  run(std::move(a));
  run(std::move(b));
  run(std::move(c));
  const auto& t = fake.unit(0).telnetConnectTimes;
  ASSERT_EQ(t.size(), 3);
  EXPECT_LT(t[1] - t[0], 1300ms);
  EXPECT_GE(t[1] - t[0], 950ms);
  EXPECT_LT(t[2] - t[1] < 0ms ? t[1] - t[2] : t[2] - t[1], 200ms);  // the two that waited go together
}

// An endpoint that floods after each answer: the session keeps a bounded
// buffer, and the answer (the text at its start) still reads.
TEST_F(Ip755Client, FloodKeepsTheBufferWithinItsCap) {
  fake.unit(0).floodAfterAnswer = QByteArray(4 * 1024 * 1024, 'x');
  brelo::kx709::Ip755TelnetSession session(host(), brelo::kx709::kTelnetPort, 500ms, 60ms, 300ms, 50ms);
  run(session.open());
  for (const char* word : {"get_static_ip", "get_group_id"}) {
    SCOPED_TRACE(word);
    const auto answer = run(session.command(QString::fromLatin1(word)));
    ASSERT_TRUE(answer);
    EXPECT_LE(answer->size(), brelo::kx709::kIp755MaxBufferBytes);
    EXPECT_LE(session.bufferedBytes(), brelo::kx709::kIp755MaxBufferBytes);
    if (QLatin1String(word) == QLatin1String("get_static_ip")) {
      EXPECT_EQ(brelo::kx709::Ip755ResponseParser::parseIp(*answer), host());
    }
  }
  run(session.close());
}

// The endpoint closes the held session (it restarts): the session is no longer
// open at once, and the next write fails as not open instead of into the void.
TEST_F(Ip755Client, HeldSessionNoticesTheEndpointClosing) {
  run(client.beginProvisionSession(host()));
  ASSERT_TRUE(client.heldSession && client.heldSession->isOpen);
  fake.closeTelnetSessions(0);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !client.heldSession->isOpen; }, 2000ms));
  try {
    run(client.setDhcpOff(host()));
    ADD_FAILURE() << "no error";
  } catch (const Ip755SessionError& e) {
    EXPECT_STREQ(e.what(), "Ip755TelnetSession not open");
  }
  run(client.endProvisionSession());
}

}  // namespace ip755_client_test
