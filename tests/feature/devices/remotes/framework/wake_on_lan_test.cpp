// Wake-on-LAN: MAC parsing, the magic packet, and what goes out on the wire,
// aimed at loopback listeners in place of the broadcast address.
#include <algorithm>

#include <gtest/gtest.h>

#include <QUdpSocket>

#include "fakes/udp_peer_fake.h"
#include "feature/devices/remotes/common/wake_on_lan.h"
#include "support/test_support.h"

namespace brelo {
namespace wake_on_lan_test {

namespace {

const QHostAddress kBroadcastStandIn(QStringLiteral("127.0.40.1"));
const QHostAddress kDevice(QStringLiteral("127.0.40.2"));

TEST(WakeOnLan, ParseMacAcceptsAnyNotationOfTwelveHexDigits) {
  const MacBytes expected = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  for (const char* text : {"00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E", " 001a.2b3c.4d5e ", "001A2B3C4D5E", "hw 00:1a:2b:3c:4d:5e;"})
    EXPECT_EQ(WakeOnLan::parseMac(QString::fromLatin1(text)), expected) << text;
  for (const char* text : {"00:1a:2b:3c:4d:5", "00:1a:2b:3c:4d:5e:6", "", "zz:zz:zz:zz:zz:zz", "00:1a:2b:3c:4d:5e:ff",
                           "mac 00:1a:2b:3c:4d:5e" /* the a and c of "mac" count */})
    EXPECT_FALSE(WakeOnLan::parseMac(QString::fromLatin1(text))) << text;
}

TEST(WakeOnLan, TheMagicPacketIsSixFfBytesThenTheMacSixteenTimes) {
  const MacBytes mac = {0xaa, 0xbb, 0xcc, 0x01, 0x02, 0x03};
  const QByteArray packet = WakeOnLan::buildMagicPacket(mac);
  ASSERT_EQ(packet.size(), WakeOnLan::kPacketSize);
  EXPECT_EQ(packet.left(6), QByteArray(6, char(0xFF)));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(packet.mid(6 + i * 6, 6), QByteArray::fromHex("aabbcc010203")) << i;
}

const QByteArray kMarker("marker");

int markers(const test::UdpPeerFake& peer) {
  int n = 0;
  for (const auto& d : peer.datagrams()) n += d.data == kMarker;
  return n;
}

QList<QByteArray> packets(const test::UdpPeerFake& peer) {
  QList<QByteArray> out;
  for (const auto& d : peer.datagrams())
    if (d.data != kMarker) out << d.data;
  return out;
}

struct WakeRow {
  const char* why;
  const char* mac;
  const char* ip;
  bool result;
  int toBroadcast;
  int toDevice;
};

TEST(WakeOnLan, SendsToTheBroadcastPortsThenTheDeviceBestEffort) {
  const WakeRow rows[] = {
      {"no address: the two broadcasts", "AA-BB-CC-01-02-03", "", true, 2, 0},
      {"an address: two more, directed", "aa:bb:cc:01:02:03", "127.0.40.2", true, 2, 2},
      {"an address that does not parse sends only the broadcasts", "aabbcc010203", "tv.local", true, 2, 0},
      {"eleven digits send nothing", "aa:bb:cc:01:02:0", "127.0.40.2", false, 0, 0},
      {"thirteen digits send nothing", "aa:bb:cc:01:02:03:4", "127.0.40.2", false, 0, 0},
  };
  const QByteArray expectedPacket = WakeOnLan::buildMagicPacket({0xaa, 0xbb, 0xcc, 0x01, 0x02, 0x03});
  for (const WakeRow& row : rows) {
    test::UdpPeerFake broadcast;
    test::UdpPeerFake device;
    ASSERT_EQ(broadcast.bind(kBroadcastStandIn, 9), 9);
    ASSERT_EQ(broadcast.bind(kBroadcastStandIn, 7), 7);
    ASSERT_EQ(device.bind(kDevice, 9), 9);
    ASSERT_EQ(device.bind(kDevice, 7), 7);
    WakeOnLanTarget target;
    target.broadcast = kBroadcastStandIn;
    const bool sent =
        test::run(WakeOnLan::wake(QString::fromLatin1(row.mac), QString::fromLatin1(row.ip), target));
    EXPECT_EQ(sent, row.result) << row.why;
    // Loopback queues each listener's datagrams in order, so once a marker
    // sent after wake() has reached all four ports, so has everything wake() sent.
    QUdpSocket marker;
    for (const QHostAddress& to : {kBroadcastStandIn, kDevice})
      for (quint16 port : {9, 7}) ASSERT_EQ(marker.writeDatagram(kMarker, to, port), kMarker.size());
    ASSERT_TRUE(test::waitUntil([&] { return markers(broadcast) == 2 && markers(device) == 2; })) << row.why;
    const QList<QByteArray> toBroadcast = packets(broadcast);
    ASSERT_EQ(toBroadcast.size(), row.toBroadcast) << row.why;
    ASSERT_EQ(packets(device).size(), row.toDevice) << row.why;
    for (const test::UdpPeerFake* peer : {&broadcast, &device}) {
      QList<quint16> ports;
      for (const auto& d : peer->datagrams())
        if (d.data != kMarker) ports << d.localPort;
      std::sort(ports.begin(), ports.end());
      if (!ports.isEmpty()) {
        EXPECT_EQ(ports, QList<quint16>({7, 9})) << row.why;
      }
    }
    for (const QByteArray& p : packets(broadcast) + packets(device)) EXPECT_EQ(p, expectedPacket) << row.why;
  }
}

}  // namespace
}  // namespace wake_on_lan_test
}  // namespace brelo
