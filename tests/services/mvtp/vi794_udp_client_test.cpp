#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "fakes/udp_peer_fake.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/mvtp/vi794_schd.h"
#include "services/mvtp/vi794_udp_client.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo {
namespace vi794_udp_client_test {

namespace {

using namespace std::chrono_literals;
using test::UdpPeerFake;

const char kUnitIp[] = "127.0.3.4";
const char kOtherUnitIp[] = "127.0.3.5";
const char kLocalIp[] = "127.0.0.1";

// Groups, factory and broadcast targets all point at the loopback unit.
Vi794Network loopbackNetwork() {
  Vi794Network n;
  n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = QString::fromLatin1(kUnitIp);
  n.echoWait = 150ms;
  n.sendSettle = 5ms;
  n.schdGap = 20ms;
  n.registeRepeatGap = 1000ms;
  return n;
}

QCoro::Task<std::string> clientErrorOf(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    co_return e.what();
  }
  co_return "no error";
}

Vi794SendOptions to(const QString& host, std::optional<int> dport = std::nullopt, std::optional<int> sport = std::nullopt) {
  Vi794SendOptions o;
  o.host = host;
  o.dport = dport;
  o.sport = sport;
  return o;
}

QCoro::Task<> dropResult(QCoro::Task<Vi794SendResult> task) { co_await std::move(task); }

class Vi794Client : public ::testing::Test {
 protected:
  void SetUp() override {
    // No real interfaces: automatic binds fall back to any address.
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    for (quint16 p : {13003, 13002, 8002, 1180}) ASSERT_EQ(m_unit.bind(QHostAddress(kUnitIp), p), p);
  }
  void TearDown() override { LocalIpv4Platform::reset(); }

  QList<UdpPeerFake::Datagram> toPort(quint16 port) const {
    QList<UdpPeerFake::Datagram> out;
    for (const auto& d : m_unit.datagrams())
      if (d.localPort == port) out << d;
    return out;
  }

  UdpPeerFake m_unit;
};

TEST_F(Vi794Client, ScanSendsNineDatagramsAndMergesAnswers) {
  m_unit.answerMvtp(Json::parse(R"({"cmd":"scan","mac":"AABBCCDDEEFF","ip":"[192.168.0.200]:0|112","type":"24",
                                     "devices":[{"mac":"aabbccddeeff0001"}]})"));
  Vi794UdpClient client("192.168.0.", std::nullopt, loopbackNetwork());
  DebugLog::clearRecent();
  const auto found = test::run(client.scan(300ms));
  EXPECT_EQ(m_unit.count(), 9);
  for (quint16 p : {13003, 13002, 8002}) EXPECT_EQ(toPort(p).size(), 3) << p;
  EXPECT_EQ(MvtpCodec::tryDecode(m_unit.datagrams()[0].data), Json({{"cmd", "scan"}}));
  // Nine answers of the same two channels give two candidates.
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].channelId, "aa-bb-cc-dd-ee-ff-00-00");
  EXPECT_EQ(found[0].address, QString("192.168.0.200"));
  EXPECT_EQ(found[1].address, QString(kUnitIp));
  // Loopback stand-ins are no multicast groups: the join fails and is only logged.
  EXPECT_TRUE(DebugLog::contains("Vi794UdpClient.joinMulticast 127.0.3.4: "));
}

TEST_F(Vi794Client, ScanListensForPresenceAndSurvivesATakenPresencePort) {
  Vi794Network net = loopbackNetwork();
  net.presencePort = 11006;
  Vi794UdpClient client("192.168.0.", QString::fromLatin1(kLocalIp), net);
  const QByteArray announce = MvtpCodec::encode(Json{{"cmd", "presence"}, {"mac", "121212121212"}});
  QTimer::singleShot(60, [&] { m_unit.sendTo(announce, QHostAddress(kLocalIp), 11006); });
  auto found = test::run(client.scan(250ms));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].channelId, "12-12-12-12-12-12-00-00");

  QUdpSocket blocker;
  ASSERT_TRUE(blocker.bind(QHostAddress(kLocalIp), 11006, QAbstractSocket::DontShareAddress));
  m_unit.answerMvtp(Json{{"mac", "343434343434"}});
  DebugLog::clearRecent();
  found = test::run(client.scan(200ms));
  EXPECT_TRUE(DebugLog::contains("Vi794UdpClient.presence bind: "));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].channelId, "34-34-34-34-34-34-00-00");
}

TEST_F(Vi794Client, ScanWithAnImpossibleBindAddressLogsAndReturnsEmpty) {
  Vi794UdpClient client("192.168.0.", QStringLiteral("not an address"), loopbackNetwork());
  DebugLog::clearRecent();
  EXPECT_TRUE(test::run(client.scan(50ms)).isEmpty());
  EXPECT_TRUE(DebugLog::contains("Vi794UdpClient.scan: Invalid IP address"));
  EXPECT_EQ(m_unit.count(), 0);
}

TEST_F(Vi794Client, SendsFromTheirSourcePortsAndCheckEchoes) {
  Vi794UdpClient client("192.168.0.", QString::fromLatin1(kLocalIp), loopbackNetwork());
  // No echo while the unit stays quiet.
  EXPECT_FALSE(test::run(client.sendAllocate("aabbccddeeff", "10.0.0.9", false, QString::fromLatin1(kUnitIp))).echoed);
  m_unit.answerMvtp(Json());
  EXPECT_TRUE(test::run(client.sendAllocate("aabbccddeeff", "10.0.0.9", false, QString::fromLatin1(kUnitIp))).echoed);
  EXPECT_TRUE(test::run(client.sendAllocate("aabbccddeeff", "10.0.0.9", true)).echoed);
  EXPECT_FALSE(test::run(client.sendMvtp(Json{{"cmd", "reboot"}}, to(QString::fromLatin1(kUnitIp)))).echoed);
  EXPECT_FALSE(test::run(client.sendMvtp(Json{{"cmd", "x"}}, to(QString::fromLatin1(kUnitIp), 8002, 13099))).echoed);
  ASSERT_TRUE(test::waitUntil([&] { return m_unit.count() == 5; }, 2s));
  const auto d = m_unit.datagrams();
  EXPECT_EQ(MvtpCodec::tryDecode(d[1].data), Vi794Allocate::buildAllocateConfig("aabbccddeeff", "10.0.0.9"));
  EXPECT_EQ(d[1].senderPort, 13010);
  EXPECT_EQ(d[2].senderPort, 13013);  // multicast source port
  EXPECT_EQ(d[3].localPort, 13003);
  EXPECT_EQ(d[4].localPort, 8002);
  EXPECT_EQ(d[4].senderPort, 13099);
}

TEST_F(Vi794Client, SendFailuresRaise) {
  Vi794UdpClient client("192.168.0.", QString::fromLatin1(kLocalIp), loopbackNetwork());
  auto err = [&](QCoro::Task<> t) { return test::run(clientErrorOf(std::move(t))); };
  EXPECT_NE(err(dropResult(client.sendMvtp(Json{{"cmd", "x"}}, to(QStringLiteral("0.0.0.0"))))).find("unroutable"),
            std::string::npos);
  EXPECT_EQ(err(client.sendSchdReset("aabbccddeeff", "   ")), "sessionIp required for SCHD RESET");
  EXPECT_NE(err(client.sendSchdReset("aabbccddeeff", "nowhere")).find("Invalid IP address"), std::string::npos);
  Vi794UdpClient bad("192.168.0.", QStringLiteral("10.255.255.254"), loopbackNetwork());  // not on this machine
  EXPECT_NE(err(dropResult(bad.sendMvtp(Json{{"cmd", "x"}}, to(QString::fromLatin1(kUnitIp))))).find("VI794 bind"),
            std::string::npos);
  EXPECT_EQ(m_unit.count(), 0);
}

TEST_F(Vi794Client, SchdResetSendsBothPacketsInOrder) {
  Vi794UdpClient client("192.168.0.", QString::fromLatin1(kLocalIp), loopbackNetwork());
  DebugLog::clearRecent();
  EXPECT_EQ(test::run(clientErrorOf(client.sendSchdReset("AA:BB:CC:DD:EE:FF", QString::fromLatin1(kUnitIp)))), "no error");
  ASSERT_TRUE(test::waitUntil([&] { return toPort(1180).size() == 2; }, 2s));
  const auto d = toPort(1180);
  EXPECT_EQ(d[0].data, Vi794Schd::buildResetPair("aabbccddeeff").first);
  EXPECT_EQ(d[1].data, Vi794Schd::buildResetPair("aabbccddeeff").second);
  EXPECT_EQ(d[0].senderPort, 8002);
  EXPECT_TRUE(DebugLog::contains("Vi794 SCHD opcode=0x7 -> 127.0.3.4:1180 via 127.0.0.1"));
  EXPECT_TRUE(DebugLog::contains("Vi794 SCHD opcode=0x3 -> 127.0.3.4:1180 via 127.0.0.1"));
}

TEST_F(Vi794Client, AcknowledgesRegistrationsOncePerChannelAndPort) {
  UdpPeerFake other;
  ASSERT_NE(other.bind(QHostAddress(kOtherUnitIp), 13003), 0);
  Vi794UdpClient client("192.168.0.", QString::fromLatin1(kLocalIp), loopbackNetwork());
  const QByteArray registe = MvtpCodec::encode(Json{{"cmd", "registe"}, {"mac", "AABBCCDDEEFF"}});
  QTimer::singleShot(50, [&] {
    for (int i = 0; i < 3; ++i) m_unit.sendTo(registe, QHostAddress(kLocalIp), 13010, 13003);
    m_unit.sendTo(registe, QHostAddress(kLocalIp), 13010, 13002);
    m_unit.sendTo(MvtpCodec::encode(Json{{"cmd", "registe"}, {"mac", ""}}), QHostAddress(kLocalIp), 13010, 13003);
    m_unit.sendTo("garbage", QHostAddress(kLocalIp), 13010, 13003);
    other.sendTo(registe, QHostAddress(kLocalIp), 13010);
  });
  EXPECT_EQ(test::run(client.ackRegistes(QString::fromLatin1(kUnitIp), 400ms)), 2);
  ASSERT_TRUE(test::waitUntil([&] { return m_unit.count() == 2; }, 2s));
  const auto reply = MvtpCodec::tryDecode(m_unit.datagrams()[0].data);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["cmd"], "registe ok");
  EXPECT_EQ((*reply)["mac"], "aa-bb-cc-dd-ee-ff-00-00");
  const qint64 id = (*reply)["cmd id"].get<qint64>();
  EXPECT_GE(id, 10000);
  EXPECT_LE(id, 99999);
  EXPECT_EQ(other.count(), 0);
  EXPECT_EQ(test::run(client.ackRegistes("  ", 10s)), 0);
  EXPECT_EQ(Vi794UdpClient::registeCommandId(89999), 99999);
  EXPECT_EQ(Vi794UdpClient::registeCommandId(90000), 10000);
}

TEST(Vi794Ping, JudgesOutputAndRunsTheSystemPing) {
  struct Case {
    const char* out;
    bool reachable;
  } cases[] = {
      {"Reply from 10.0.0.1: bytes=32 time<1ms TTL=64", true},
      {"64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.05 ms", true},
      {"Reply from 10.0.0.9: Destination host unreachable. TTL=64", false},
      {"Request timed out.", false},
      {"Ping request could not find host x.", false},
      {"PING 10.0.0.1 56(84) bytes of data.\n1 packets transmitted, 0 received", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Vi794UdpClient::pingExeLooksReachable(c.out), c.reachable) << c.out;
  Vi794UdpClient client("192.168.0.");
  EXPECT_TRUE(test::run(client.pingReachable("127.0.0.1", 1000ms)));
  for (const char* bad : {"-c", "", "0.0.0.0", "a b", "127.0.0.1;id"})
    EXPECT_FALSE(test::run(client.pingReachable(QString::fromLatin1(bad), 500ms))) << bad;
}

}  // namespace
}  // namespace vi794_udp_client_test
}  // namespace brelo
