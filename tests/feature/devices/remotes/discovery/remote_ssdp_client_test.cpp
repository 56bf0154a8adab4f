// The SSDP search against loopback peers standing in for the group and the
// answering devices (127.0.41.x); nothing joins or sends to a real group.
#include <chrono>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fakes/udp_peer_fake.h"
#include "feature/devices/remotes/discovery/remote_ssdp_client.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_ssdp_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using test::UdpPeerFake;
using C = RemoteSsdpClient;

const QHostAddress kGroupStandIn(QStringLiteral("127.0.41.1"));

RemoteSsdpTarget loopbackTarget(std::chrono::milliseconds window = 300ms) {
  RemoteSsdpTarget t;
  t.group = kGroupStandIn;
  t.port = 1900;
  t.bindAddress = QHostAddress(QStringLiteral("127.0.41.9"));
  t.resendGap = 20ms;
  t.afterGap = 10ms;
  t.window = window;
  return t;
}

QByteArray answer(const QString& location, const char* server = "Roku/9.0 UPnP/1.0") {
  return QStringLiteral("HTTP/1.1 200 OK\r\nCache-Control: max-age=3600\r\nST: roku:ecp\r\nLOCATION: %1\r\nSERVER: %2\r\n\r\n")
      .arg(location, QLatin1String(server))
      .toUtf8();
}

TEST(RemoteSsdpClient, RequestIsTheMSearchOfTheTarget) {
  EXPECT_EQ(C::buildRequest(QStringLiteral("roku:ecp")),
            QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nST: roku:ecp\r\n"
                       "MX: 2\r\n\r\n"));
}

TEST(RemoteSsdpClient, HeaderValueMatchesAnyCaseAfterBlanksAndNeedsTheColon) {
  const QString text = QStringLiteral("HTTP/1.1 200 OK\r\n  location: http://10.0.0.1/\r\nSERVER: Linux\r\nst:x\nSt: y\r\n");
  EXPECT_EQ(C::headerValue(text, QStringLiteral("LOCATION")), QStringLiteral("http://10.0.0.1/"));
  EXPECT_EQ(C::headerValue(text, QStringLiteral("ST")), QStringLiteral("x"));
  EXPECT_EQ(C::headerValue(text, QStringLiteral("Server")), QStringLiteral("Linux"));
  EXPECT_FALSE(C::headerValue(QStringLiteral("SERVER: Linux\r\n"), QStringLiteral("ST")));
  EXPECT_FALSE(C::headerValue(QString(), QStringLiteral("ST")));
}

TEST(RemoteSsdpClient, ParseReplyNeedsALocationWithAHost) {
  struct Row {
    const char* text;
    const char* host;  // nullptr: no reply
    int port;
  };
  for (const Row& r : {
           Row{"HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.30:8060/\r\n", "192.168.1.30", 8060},
           Row{"HTTP/1.1 200 OK\r\nLOCATION:  http://192.168.1.30/dd.xml \r\n", "192.168.1.30", 1234},
           Row{"NOTIFY * HTTP/1.1\r\nLocation: http://roku-den.local:8060/\r\n", "roku-den.local", 8060},
           Row{"HTTP/1.1 200 OK\r\nST: roku:ecp\r\n", nullptr, 0},
           Row{"HTTP/1.1 200 OK\r\nLOCATION:   \r\n", nullptr, 0},
           Row{"HTTP/1.1 200 OK\r\nLOCATION: /no/host\r\n", nullptr, 0},
           Row{"HTTP/1.1 200 OK\r\nLOCATION: http://[::1\r\n", nullptr, 0},
           Row{"\xff\xfe garbage", nullptr, 0},
       }) {
    const std::optional<SsdpReply> reply = C::parseReply(QString::fromUtf8(r.text), 1234);
    if (!r.host) {
      EXPECT_FALSE(reply) << r.text;
      continue;
    }
    ASSERT_TRUE(reply) << r.text;
    EXPECT_EQ(reply->host, QLatin1String(r.host));
    EXPECT_EQ(reply->port, r.port);
  }
  const std::optional<SsdpReply> full = C::parseReply(
      QStringLiteral("HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.7:8060/\r\nSERVER: S\r\nUSN: uuid:1\r\nST: roku:ecp\r\n"), 80);
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (SsdpReply{"10.0.0.7", 8060, "http://10.0.0.7:8060/", QStringLiteral("S"), QStringLiteral("uuid:1"),
                              QStringLiteral("roku:ecp")}));
}

class SsdpSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(group.bind(kGroupStandIn, 1900), 1900);
    ASSERT_NE(tvA.bind(QHostAddress(QStringLiteral("127.0.41.2")), 0), 0);
    ASSERT_NE(tvB.bind(QHostAddress(QStringLiteral("127.0.41.3")), 0), 0);
  }
  UdpPeerFake group, tvA, tvB;
};

TEST_F(SsdpSearch, SendsEachTargetTwiceToTheGroupInOrder) {
  const QList<SsdpReply> replies = run(C(loopbackTarget(50ms)).search({}, 80, {QStringLiteral("a:1"), QStringLiteral("b:2")}));
  EXPECT_TRUE(replies.isEmpty());
  ASSERT_EQ(group.count(), 4);
  const QList<UdpPeerFake::Datagram> d = group.datagrams();
  EXPECT_EQ(d[0].data, C::buildRequest(QStringLiteral("a:1")));
  EXPECT_EQ(d[1].data, C::buildRequest(QStringLiteral("a:1")));
  EXPECT_EQ(d[2].data, C::buildRequest(QStringLiteral("b:2")));
  EXPECT_EQ(d[3].data, C::buildRequest(QStringLiteral("b:2")));
  EXPECT_EQ(d[0].sender, QHostAddress(QStringLiteral("127.0.41.9")));
  // The second copy waits for the resend gap.
  EXPECT_GE(d[1].atMs - d[0].atMs, 20);
}

TEST_F(SsdpSearch, KeepsTheFirstAcceptedReplyOfEachHostSortedByHost) {
  // Each M-SEARCH makes both TVs answer: B twice (rejected first, then
  // accepted), A with garbage and then a good answer.
  int seen = 0;
  group.setResponder([&](const UdpPeerFake::Datagram& d) {
    if (seen++ > 0) return QList<UdpPeerFake::Reply>{};
    tvB.sendTo(answer(QStringLiteral("http://127.0.41.3:8060/"), "reject-me"), d.sender, d.senderPort);
    tvB.sendTo(answer(QStringLiteral("http://127.0.41.3:8061/")), d.sender, d.senderPort);
    tvB.sendTo(answer(QStringLiteral("http://127.0.41.3:8062/")), d.sender, d.senderPort);
    tvA.sendTo(QByteArray("\x01\x02 not ssdp"), d.sender, d.senderPort);
    tvA.sendTo(answer(QStringLiteral("http://127.0.41.2/")), d.sender, d.senderPort);
    return QList<UdpPeerFake::Reply>{};
  });
  int asked = 0;
  auto accept = [&](const SsdpReply& r) {
    ++asked;
    return r.server != QStringLiteral("reject-me");
  };
  const QList<SsdpReply> replies = run(C(loopbackTarget()).search(accept, 8060, {QStringLiteral("roku:ecp")}));
  ASSERT_EQ(replies.size(), 2);
  EXPECT_EQ(replies[0].host, QStringLiteral("127.0.41.2"));
  EXPECT_EQ(replies[0].port, 8060);
  EXPECT_EQ(replies[1].host, QStringLiteral("127.0.41.3"));
  EXPECT_EQ(replies[1].port, 8061);
  EXPECT_EQ(asked, 3);  // the third answer of B is never offered
}

TEST_F(SsdpSearch, NoTargetsSendsNothingAndWaitsTheWindow) {
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(run(C(loopbackTarget(120ms)).search({}, 80, {})).isEmpty());
  EXPECT_GE(t.elapsed(), 120);
  EXPECT_EQ(group.count(), 0);
}

}  // namespace
}  // namespace remote_ssdp_client_test
}  // namespace brelo
