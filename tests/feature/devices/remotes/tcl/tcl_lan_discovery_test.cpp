// TCL LAN discovery: the request's text, reply parsing, a search against a
// loopback TV on 127.0.124.x port 6537 (one record per address, the last
// reply's data at the first one's place), the fallback to an ephemeral port
// when 6537 is taken, and the control-port probe.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTcpServer>
#include <QUdpSocket>

#include "fakes/udp_peer_fake.h"
#include "feature/devices/remotes/tcl/tcl_lan_discovery.h"
#include "support/test_support.h"

namespace brelo {
namespace tcl_lan_discovery_test {

namespace {

using namespace std::chrono_literals;
using test::run;
using D = TclLanBroadcastDiscovery;

TEST(TclDiscovery, RequestText) {
  static const QRegularExpression re(QStringLiteral("^[0-9a-f]{8,24}$"));
  const QString token = D::requestToken();
  EXPECT_TRUE(re.match(token).hasMatch()) << token.toStdString();
  const QByteArray packet = D::buildDiscoverPacket(QStringLiteral("abc"));
  ASSERT_TRUE(packet.endsWith('\0'));
  static const QRegularExpression shape(
      QStringLiteral("^1:\\d{13}:Brelo Control:PHONE:1:Brelo Control:abc:0:0$"));
  EXPECT_TRUE(shape.match(QString::fromLatin1(packet.chopped(1))).hasMatch()) << packet.constData();
}

TEST(TclDiscovery, ParsesReplies) {
  const QString from = QStringLiteral("10.0.0.5");
  auto tv = D::parseReply(QByteArray("x:y:Living Room:TV:5:Den TV:7:8:AA&#058BB&#058CC&#058DD&#058EE&#0580F\0\0\r\n", 72), from);
  ASSERT_TRUE(tv.has_value());
  EXPECT_EQ(tv->address, from);
  EXPECT_EQ(tv->name, QStringLiteral("Den TV"));
  EXPECT_EQ(tv->macAddress, QStringLiteral("aa:bb:cc:dd:ee:0f"));
  auto four = D::parseReply("a:b:Kitchen:TV", from);
  ASSERT_TRUE(four.has_value());
  EXPECT_EQ(four->name, QStringLiteral("Kitchen"));
  EXPECT_FALSE(four->macAddress.has_value());
  auto blank = D::parseReply("a:b: :TV", from);
  ASSERT_TRUE(blank.has_value());
  EXPECT_FALSE(blank->name.has_value());
  EXPECT_EQ(D::parseReply("a:b:c::5: :7", from).has_value(), false);
  auto six = D::parseReply("a:b:Hall:TV:5: ", from);
  ASSERT_TRUE(six.has_value());
  EXPECT_EQ(six->name, QStringLiteral("Hall"));
  EXPECT_FALSE(D::parseReply("a:b:c:tv", from).has_value());
  EXPECT_FALSE(D::parseReply("a:b:c", from).has_value());
}

TEST(TclDiscovery, SearchCollectsOneRecordPerAddress) {
  test::UdpPeerFake tvA;
  ASSERT_EQ(tvA.bind(QHostAddress(QStringLiteral("127.0.124.2")), 6537), 6537);
  int repliesA = 0;
  tvA.setResponder([&](const test::UdpPeerFake::Datagram& d) {
    QList<test::UdpPeerFake::Reply> out;
    if (!d.data.startsWith("1:")) return out;
    ++repliesA;
    out << test::UdpPeerFake::Reply{QByteArray("a:b:First:TV:5:Old name"), 0, false}
        << test::UdpPeerFake::Reply{QByteArray("a:b:First:TV:5:New name"), 40, false};
    return out;
  });
  D search({QHostAddress(QStringLiteral("127.0.124.1")), QHostAddress(QStringLiteral("127.0.124.2")), 6537, 400ms});
  const QList<TclDiscoveredTv> found = run(search.discover());
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].address, QStringLiteral("127.0.124.2"));
  EXPECT_EQ(found[0].name, QStringLiteral("New name"));
  EXPECT_EQ(repliesA, 1);

  D none({QHostAddress(QStringLiteral("127.0.124.1")), QHostAddress(QStringLiteral("127.0.124.9")), 6537, 200ms});
  EXPECT_TRUE(run(none.discover()).isEmpty());
}

TEST(TclDiscovery, TakenPortFallsBackToAnEphemeralOne) {
  test::UdpPeerFake tv;
  ASSERT_EQ(tv.bind(QHostAddress(QStringLiteral("127.0.124.2")), 6537), 6537);
  tv.setResponder([](const test::UdpPeerFake::Datagram&) {
    return QList<test::UdpPeerFake::Reply>{{QByteArray("a:b:Only:TV"), 0, false}};
  });
  QUdpSocket blocker;  // no address sharing: the search cannot bind 6537
  ASSERT_TRUE(blocker.bind(QHostAddress(QStringLiteral("127.0.124.1")), 6537));
  D search({QHostAddress(QStringLiteral("127.0.124.1")), QHostAddress(QStringLiteral("127.0.124.2")), 6537, 300ms});
  const QList<TclDiscoveredTv> found = run(search.discover());
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].name, QStringLiteral("Only"));
  ASSERT_EQ(tv.count(), 1);
  EXPECT_NE(tv.datagrams()[0].senderPort, 6537);
}

TEST(TclDiscovery, ProbeControlPort) {
  QTcpServer open;
  ASSERT_TRUE(open.listen(QHostAddress(QStringLiteral("127.0.124.4")), 6553));
  EXPECT_TRUE(run(D::probeControlPort(QStringLiteral("127.0.124.4"), 6553)));
  EXPECT_FALSE(run(D::probeControlPort(QStringLiteral("127.0.124.5"), 6553, 500ms)));
  EXPECT_FALSE(run(D::probeControlPort(QStringLiteral("not an address"), 6553)));
}

}  // namespace
}  // namespace tcl_lan_discovery_test
}  // namespace brelo
