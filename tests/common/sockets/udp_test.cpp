#include <QElapsedTimer>
#include <QHostAddress>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "common/udp.h"
#include "fakes/udp_peer_fake.h"
#include "support/test_support.h"

namespace brelo {
namespace udp_test {

namespace {

using namespace std::chrono_literals;
using test::UdpPeerFake;

const char kPeerIp[] = "127.0.3.3";
constexpr quint16 kPeerPort = 9002;

// Broadcast targets always point at the loopback peer in tests.
UdpSendOptions loopbackSend(std::optional<QString> bind = std::nullopt) {
  UdpSendOptions o;
  o.bindLocalIp = std::move(bind);
  o.broadcastAddress = QString::fromLatin1(kPeerIp);
  return o;
}

UdpListenOptions loopbackListen() {
  UdpListenOptions o;
  o.broadcast = false;
  o.host = QString::fromLatin1(kPeerIp);
  o.broadcastAddress = QString::fromLatin1(kPeerIp);
  return o;
}

TEST(SendUdp, SendsOneDatagramAndLogsTheMode) {
  UdpPeerFake peer;
  ASSERT_EQ(peer.bind(QHostAddress(kPeerIp), kPeerPort), kPeerPort);
  DebugLog::clearRecent();
  test::run(sendUDP(kPeerPort, "hello", kPeerIp, loopbackSend(QStringLiteral("127.0.0.1"))));
  ASSERT_TRUE(test::waitUntil([&] { return peer.count() == 1; }, 2s));
  EXPECT_EQ(peer.datagrams()[0].data, QByteArray("hello"));
  EXPECT_EQ(peer.datagrams()[0].sender, QHostAddress("127.0.0.1"));
  EXPECT_TRUE(DebugLog::contains("UDP sent 5 bytes to 127.0.3.3:9002 via 127.0.0.1"));
  EXPECT_FALSE(DebugLog::contains("(broadcast)"));

  // A blank host is broadcast mode (its target redirected to the peer here).
  test::run(sendUDP(kPeerPort, "all", "  ", loopbackSend()));
  ASSERT_TRUE(test::waitUntil([&] { return peer.count() == 2; }, 2s));
  EXPECT_TRUE(DebugLog::contains("UDP sent 3 bytes to 127.0.3.3:9002 (broadcast)"));
}

TEST(SendUdp, AHostWithBlanksAroundItIsTrimmedOneWithBlanksInsideIsRefused) {
  UdpPeerFake peer;
  ASSERT_EQ(peer.bind(QHostAddress(kPeerIp), kPeerPort), kPeerPort);
  DebugLog::clearRecent();
  test::run(sendUDP(kPeerPort, "padded", QStringLiteral(" 127.0.3.3\t"), loopbackSend()));
  ASSERT_TRUE(test::waitUntil([&] { return peer.count() == 1; }, 2s));
  EXPECT_EQ(peer.datagrams()[0].data, QByteArray("padded"));
  EXPECT_TRUE(DebugLog::contains("UDP sent 6 bytes to 127.0.3.3:9002"));
  EXPECT_FALSE(DebugLog::contains("(broadcast)"));

  UdpListenOptions listen = loopbackListen();
  listen.host = QStringLiteral("\n127.0.3.3 ");
  test::run(sendAndListenUDP(kPeerPort, "again", std::nullopt, 0ms, listen));
  ASSERT_TRUE(test::waitUntil([&] { return peer.count() == 2; }, 2s));
  EXPECT_EQ(peer.datagrams()[1].data, QByteArray("again"));

  DebugLog::clearRecent();
  listen.host = QStringLiteral("127. 0.3.3");
  test::run(sendAndListenUDP(kPeerPort, "inside", std::nullopt, 0ms, listen));
  EXPECT_TRUE(DebugLog::contains("Error: UDP: refusing unroutable host \"127. 0.3.3\""));
  EXPECT_FALSE(test::waitUntil([&] { return peer.count() > 2; }, 100ms));
}

// QCoro's waitFor never returns for a task that raises, so the error is
// caught inside a coroutine.
QCoro::Task<std::string> errorOf(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    co_return e.what();
  }
  co_return "no error";
}

TEST(SendUdp, FailuresRaise) {
  auto raises = [](QCoro::Task<> task) { return test::run(errorOf(std::move(task))); };
  EXPECT_EQ(raises(sendUDP(kPeerPort, "x", "no-such-host.invalid", loopbackSend())),
            "UDP: could not resolve host \"no-such-host.invalid\"");
  EXPECT_NE(raises(sendUDP(kPeerPort, "x", kPeerIp, loopbackSend(QStringLiteral("not-an-ip")))).find("Invalid IP address"),
            std::string::npos);
  // The any-address would reach this machine: refused like a bad host.
  UdpPeerFake local;
  ASSERT_NE(local.bind(QHostAddress::AnyIPv4, 9102), 0);
  for (const char* host : {"0.0.0.0", "000.000.000.000"}) {
    EXPECT_EQ(raises(sendUDP(9102, "x", QString::fromLatin1(host), loopbackSend())),
              std::string("UDP: refusing unroutable host \"") + host + "\"");
  }
  EXPECT_FALSE(test::waitUntil([&] { return local.count() > 0; }, 100ms));
}

TEST(SendAndListenUdp, CollectsRepliesInOrderWithinTheWindow) {
  UdpPeerFake peer;
  ASSERT_EQ(peer.bind(QHostAddress(kPeerIp), kPeerPort), kPeerPort);
  peer.setResponder([](const UdpPeerFake::Datagram&) {
    return QList<UdpPeerFake::Reply>{{"one", 0}, {"two", 20}, {"late", 600}};
  });
  const QList<QByteArray> got = test::run(sendAndListenUDP(kPeerPort, "poll", std::nullopt, 250ms, loopbackListen()));
  EXPECT_EQ(got, (QList<QByteArray>{"one", "two"}));
}

TEST(SendAndListenUdp, RepeatsWithTheGapAndBuildsDataFromTheLocalPort) {
  UdpPeerFake peer;
  ASSERT_EQ(peer.bind(QHostAddress(kPeerIp), kPeerPort), kPeerPort);
  UdpListenOptions o = loopbackListen();
  o.sendRepeats = 2;
  o.sendRepeatGap = 120ms;
  quint16 seenPort = 0;
  o.buildSendData = [&](quint16 localPort) {
    seenPort = localPort;
    return QByteArray("port=") + QByteArray::number(localPort);
  };
  test::run(sendAndListenUDP(kPeerPort, "unused", std::nullopt, 0ms, o));
  ASSERT_TRUE(test::waitUntil([&] { return peer.count() == 2; }, 2s));
  const auto d = peer.datagrams();
  EXPECT_GE(d[1].atMs - d[0].atMs, 110);
  EXPECT_EQ(d[0].senderPort, seenPort);
  EXPECT_EQ(d[0].data, QByteArray("port=") + QByteArray::number(seenPort));

  // Zero or negative repeats still send once; a zero window returns at once.
  peer.clear();
  o.sendRepeats = 0;
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(test::run(sendAndListenUDP(kPeerPort, "x", std::nullopt, 0ms, o)).isEmpty());
  EXPECT_LT(t.elapsed(), 100);
  ASSERT_TRUE(test::waitUntil([&] { return peer.count() == 1; }, 2s));
}

TEST(SendAndListenUdp, BadBindFallsBackAndFailuresGiveAnEmptyList) {
  UdpPeerFake peer;
  ASSERT_EQ(peer.bind(QHostAddress(kPeerIp), kPeerPort), kPeerPort);
  peer.setResponder([](const UdpPeerFake::Datagram&) { return QList<UdpPeerFake::Reply>{{"pong", 0}}; });
  DebugLog::clearRecent();
  // An address this machine does not have.
  EXPECT_EQ(test::run(sendAndListenUDP(kPeerPort, "ping", QStringLiteral("10.255.255.254"), 200ms, loopbackListen())),
            QList<QByteArray>{"pong"});
  EXPECT_TRUE(DebugLog::contains("UDP bind 10.255.255.254 failed ("));
  EXPECT_TRUE(DebugLog::contains("); falling back to anyIPv4"));

  UdpListenOptions o = loopbackListen();
  o.host = QStringLiteral("no-such-host.invalid");
  EXPECT_TRUE(test::run(sendAndListenUDP(kPeerPort, "ping", std::nullopt, 100ms, o)).isEmpty());
  EXPECT_TRUE(DebugLog::contains("Error: UDP: could not resolve host \"no-such-host.invalid\""));
  o.host = QStringLiteral("0.0.0.0");
  EXPECT_TRUE(test::run(sendAndListenUDP(kPeerPort, "ping", std::nullopt, 100ms, o)).isEmpty());
  EXPECT_TRUE(DebugLog::contains("Error: UDP: refusing unroutable host"));
}

}  // namespace
}  // namespace udp_test
}  // namespace brelo
