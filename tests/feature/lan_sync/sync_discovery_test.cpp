#include <gtest/gtest.h>

#include <QHostAddress>

#include "fakes/udp_peer_fake.h"
#include "services/sync_discovery_io.h"
#include "support/test_support.h"

namespace brelo::test {
namespace sync_discovery_test {

namespace {

struct ReplyCase {
  QByteArray datagram;
  bool read;
  const char* host;
  int port;
};

TEST(SyncDiscoveryParse, RepliesAreReadByPrefixFieldsAndDottedAddress) {
  const ReplyCase cases[] = {
      {"BRELO_SYNC_RECEIVE\t192.168.1.20\t8081\n", true, "192.168.1.20", 8081},
      {"  BRELO_SYNC_RECEIVE\t10.0.0.5\t9000 extra\r\n", true, "10.0.0.5", 9000},
      {"BRELO_SYNC_RECEIVE\t10.0.0.5\tabc\n", true, "10.0.0.5", 8081},
      {"BRELO_SYNC_RECEIVE\t10.0.0.5\n", false, "", 0},
      {"BRELO_SYNC_RECEIVE 10.0.0.5 8081\n", false, "", 0},
      {"brelo_sync_receive\t10.0.0.5\t8081\n", false, "", 0},
      // The announced host becomes a URL's host: names and odd texts are refused.
      {"BRELO_SYNC_RECEIVE\tevil.example/x?\t8081\n", false, "", 0},
      {"BRELO_SYNC_RECEIVE\t010.0.0.5\t8081\n", false, "", 0},
      {"BRELO_SYNC_RECEIVE\t256.1.1.1\t8081\n", false, "", 0},
      {QByteArray("BRELO_SYNC_RECEIVE\t\xff\xfe\t8081\n"), false, "", 0},
      {QByteArray(), false, "", 0},
  };
  for (const ReplyCase& c : cases) {
    const std::optional<SyncRecipient> r = parseDiscoveryReply(c.datagram, QStringLiteral("10.0.0.5"));
    ASSERT_EQ(r.has_value(), c.read) << c.datagram.toStdString();
    if (!r) continue;
    EXPECT_EQ(r->host, QString::fromLatin1(c.host));
    EXPECT_EQ(r->port, c.port);
  }
}

TEST(SyncDiscoveryParse, AnAddressOtherThanTheSourceIsFlagged) {
  const QByteArray reply = discoveryReplyDatagram(QStringLiteral("192.168.1.20"), 8081);
  EXPECT_EQ(reply, QByteArray("BRELO_SYNC_RECEIVE\t192.168.1.20\t8081\n"));
  EXPECT_FALSE(parseDiscoveryReply(reply, QStringLiteral("192.168.1.20"))->sourceMismatch);
  EXPECT_FALSE(parseDiscoveryReply(reply, QStringLiteral("::ffff:192.168.1.20"))->sourceMismatch);
  const std::optional<SyncRecipient> other = parseDiscoveryReply(reply, QStringLiteral("192.168.1.66"));
  EXPECT_TRUE(other->sourceMismatch);
  EXPECT_EQ(other->sourceAddress, QStringLiteral("192.168.1.66"));
}

TEST(SyncDiscoveryParse, RequestWordIsExactAfterTrimming) {
  EXPECT_EQ(discoveryRequestDatagram(), QByteArray("BRELO_SYNC_DISCOVER\n"));
  EXPECT_EQ(discoveryRequestDatagram().size(), 20);
  EXPECT_TRUE(isDiscoveryRequest("  BRELO_SYNC_DISCOVER \r\n"));
  EXPECT_FALSE(isDiscoveryRequest("brelo_sync_discover\n"));
  EXPECT_FALSE(isDiscoveryRequest("BRELO_SYNC_DISCOVERY\n"));
  EXPECT_FALSE(isDiscoveryRequest(QByteArray("\x00\xff garbage", 10)));
}

// A responder on 127.0.0.2 and peers that ask it from 127.0.0.1.
class SyncDiscoveryLoopback : public ::testing::Test {
 protected:
  static constexpr quint16 kPort = 18082;
  void SetUp() override {
    DiscoveryResponderOptions o;
    o.bindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
    o.port = kPort;
    o.maxRepliesPerSecond = m_limit;
    ASSERT_TRUE(startDiscoveryResponder(QStringLiteral("127.0.0.2"), 18081, o));
  }
  void TearDown() override { stopDiscoveryResponder(); }
  RecipientScanOptions scanOptions() const {
    RecipientScanOptions o;
    o.target = QHostAddress(QStringLiteral("127.0.0.2"));
    o.targetPort = kPort;
    o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    return o;
  }
  int m_limit = 10;
};

TEST_F(SyncDiscoveryLoopback, ScanFindsTheResponderOnce) {
  const QList<SyncRecipient> found = run(scanForRecipients(std::chrono::milliseconds(300), scanOptions()));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].text(), QStringLiteral("127.0.0.2:18081"));
  EXPECT_FALSE(found[0].sourceMismatch);
}

TEST_F(SyncDiscoveryLoopback, SecondStartChangesTheReplyOnly) {
  DiscoveryResponderOptions o;
  o.bindAddress = QHostAddress(QStringLiteral("127.0.0.2"));
  o.port = kPort;
  EXPECT_TRUE(startDiscoveryResponder(QStringLiteral("127.0.0.3"), 9001, o));
  EXPECT_EQ(discoveryResponderReply(), QStringLiteral("127.0.0.3:9001"));
  const QList<SyncRecipient> found = run(scanForRecipients(std::chrono::milliseconds(300), scanOptions()));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].text(), QStringLiteral("127.0.0.3:9001"));
  // It came from 127.0.0.2 while announcing 127.0.0.3.
  EXPECT_TRUE(found[0].sourceMismatch);
}

TEST_F(SyncDiscoveryLoopback, GarbageIsIgnoredAndTheWordAnsweredWithBlanksAround) {
  UdpPeerFake peer;
  ASSERT_NE(peer.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0), 0);
  const QHostAddress responder(QStringLiteral("127.0.0.2"));
  for (const QByteArray& junk : {QByteArray("brelo_sync_discover\n"), QByteArray(1400, '\xff'), QByteArray("\x00\x01", 2),
                                 QByteArray("BRELO_SYNC_RECEIVE\t1.2.3.4\t1\n")})
    peer.sendTo(junk, responder, kPort);
  peer.sendTo("  BRELO_SYNC_DISCOVER \r\n", responder, kPort);
  ASSERT_TRUE(waitUntil([&] { return peer.count() >= 1; }));
  // Nothing more arrives for the junk sent before the answered request.
  EXPECT_FALSE(waitUntil([&] { return peer.count() > 1; }, std::chrono::milliseconds(300)));
  ASSERT_EQ(peer.count(), 1);
  EXPECT_EQ(peer.datagrams()[0].data, QByteArray("BRELO_SYNC_RECEIVE\t127.0.0.2\t18081\n"));
}

TEST_F(SyncDiscoveryLoopback, RepliesAreLimitedPerSecond) {
  UdpPeerFake peer;
  ASSERT_NE(peer.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0), 0);
  for (int i = 0; i < 25; ++i) peer.sendTo(discoveryRequestDatagram(), QHostAddress(QStringLiteral("127.0.0.2")), kPort);
  ASSERT_TRUE(waitUntil([&] { return peer.count() >= 10; }));
  // The flood arrived within far less than a second: the rest went unanswered.
  EXPECT_FALSE(waitUntil([&] { return peer.count() > 10; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(peer.count(), 10);
}

TEST_F(SyncDiscoveryLoopback, StoppedResponderAnswersNothing) {
  stopDiscoveryResponder();
  EXPECT_FALSE(discoveryResponderRunning());
  EXPECT_TRUE(run(scanForRecipients(std::chrono::milliseconds(200), scanOptions())).isEmpty());
}

TEST(SyncDiscoveryScan, DuplicateRepliesGiveOneRecipientInArrivalOrder) {
  UdpPeerFake receiver;
  ASSERT_EQ(receiver.bind(QHostAddress(QStringLiteral("127.0.0.4")), 18083), 18083);
  receiver.setResponder([](const UdpPeerFake::Datagram&) {
    return QList<UdpPeerFake::Reply>{{"BRELO_SYNC_RECEIVE\t127.0.0.4\t9000\n"},
                                     {"BRELO_SYNC_RECEIVE\t127.0.0.4\t9000\n"},
                                     {"BRELO_SYNC_RECEIVE\t127.0.0.4\n"},
                                     {"BRELO_SYNC_RECEIVE\t127.0.0.5\tnope\n"}};
  });
  RecipientScanOptions o{QHostAddress(QStringLiteral("127.0.0.4")), 18083, QHostAddress(QStringLiteral("127.0.0.1"))};
  const QList<SyncRecipient> found = run(scanForRecipients(std::chrono::milliseconds(300), o));
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].text(), QStringLiteral("127.0.0.4:9000"));
  EXPECT_EQ(found[1].text(), QStringLiteral("127.0.0.5:8081"));
  ASSERT_EQ(receiver.count(), 1);
  EXPECT_EQ(receiver.datagrams()[0].data, QByteArray("BRELO_SYNC_DISCOVER\n"));
}

// A peer answering with ever new receivers fills at most the bound.
TEST(SyncDiscoveryScan, AFloodOfRepliesKeepsABoundedNumber) {
  UdpPeerFake receiver;
  ASSERT_EQ(receiver.bind(QHostAddress(QStringLiteral("127.0.0.4")), 18084), 18084);
  receiver.setResponder([](const UdpPeerFake::Datagram&) {
    QList<UdpPeerFake::Reply> replies;
    for (int i = 0; i < 40; ++i) replies.push_back({"BRELO_SYNC_RECEIVE\t127.0.9." + QByteArray::number(i) + "\t9000\n"});
    return replies;
  });
  RecipientScanOptions o{QHostAddress(QStringLiteral("127.0.0.4")), 18084, QHostAddress(QStringLiteral("127.0.0.1"))};
  o.maxRecipients = 5;
  const QList<SyncRecipient> found = run(scanForRecipients(std::chrono::milliseconds(300), o));
  ASSERT_EQ(found.size(), 5);
  EXPECT_EQ(found[0].text(), QStringLiteral("127.0.9.0:9000"));
  EXPECT_EQ(found[4].text(), QStringLiteral("127.0.9.4:9000"));
  EXPECT_EQ(RecipientScanOptions{}.maxRecipients, kMaxSyncRecipients);
}

}  // namespace
}  // namespace sync_discovery_test
}  // namespace brelo::test
