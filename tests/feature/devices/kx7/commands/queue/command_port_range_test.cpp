// A port outside 1..65535, the command's own or the device's, never leaves:
// a socket takes 16 bits, so 70536 would reach port 5000 and -1 or 131071
// port 65535. The command fails, and listeners on those ports hear nothing.
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "fakes/tcp_line_fake.h"
#include "fakes/udp_peer_fake.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace command_port_range_test {

namespace {

using brelo::test::TcpLineFake;
using brelo::test::UdpPeerFake;

const QHostAddress kDevice(QStringLiteral("127.0.61.1"));
const QString kDeviceText = QStringLiteral("127.0.61.1");
// Where a wrapped port lands: 70536 - 65536, and 65535 for -1 and 131071.
constexpr quint16 kWrapPorts[] = {5000, 65535};
const qint64 kBadPorts[] = {70536, 131071, -1, 0, 2147483648LL};

class CommandPortRangeTest : public QueueTestBase {
 protected:
  void SetUp() override {
    QueueTestBase::SetUp();
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(udp[i].bind(kDevice, kWrapPorts[i]), 0) << kWrapPorts[i] << " is taken";
      ASSERT_TRUE(tcp[i].listen(kDevice, kWrapPorts[i])) << kWrapPorts[i] << " is taken";
    }
  }

  // Nothing reached the listeners: a marker sent now is the first thing each
  // one hears (loopback keeps the order, and anything the executor sent went
  // before its call returned).
  void expectNothingArrived() {
    for (int i = 0; i < 2; ++i) {
      QUdpSocket sender;
      sender.writeDatagram(QByteArray("marker"), kDevice, kWrapPorts[i]);
      ASSERT_TRUE(test::waitUntil([&] { return udp[i].count() >= 1; }));
      EXPECT_EQ(udp[i].datagrams()[0].data, QByteArray("marker")) << "UDP " << kWrapPorts[i];
      QTcpSocket client;
      client.connectToHost(kDevice, kWrapPorts[i]);
      ASSERT_TRUE(client.waitForConnected(5000));
      client.write("marker\n");
      ASSERT_TRUE(test::waitUntil([&] { return tcp[i].received().contains("marker"); }));
      EXPECT_EQ(tcp[i].connectionCount(), 1) << "TCP " << kWrapPorts[i];
      EXPECT_EQ(tcp[i].received(), QByteArray("marker\n")) << "TCP " << kWrapPorts[i];
    }
  }

  static QString refusal(qint64 port) {
    const QString text = QString::fromLatin1(kNotAPortRefusal).arg(QStringLiteral("cmd"), QString::number(port));
    return QStringLiteral("Exception: ") + text;
  }

  UdpPeerFake udp[2];
  TcpLineFake tcp[2];
};

TEST_F(CommandPortRangeTest, ACommandPortOutsideTheRangeFailsAndSendsNothing) {
  for (const Protocol protocol : {Protocol::udp, Protocol::tcp, Protocol::http}) {
    for (const qint64 port : kBadPorts) {
      SCOPED_TRACE(QStringLiteral("%1 port %2").arg(protocolName(protocol)).arg(port).toStdString());
      auto c = makeCommand({.protocol = protocol, .target = kDeviceText, .port = port,
                            .payloadString = QStringLiteral("PWR ON"), .strategy = std::nullopt});
      if (protocol == Protocol::tcp) c->connectionStrategy = ConnectionStrategy::tcpOneshot;
      EXPECT_EQ(failureOf(CommandExecutor::queue(c)), refusal(port));
    }
  }
  expectNothingArrived();
}

TEST_F(CommandPortRangeTest, ADevicePortOutsideTheRangeFailsAndSendsNothing) {
  for (const qint64 port : {qint64(70536), qint64(-1), qint64(0)}) {
    SCOPED_TRACE(port);
    auto c = makeCommand({.protocol = Protocol::udp, .payloadString = QStringLiteral("PWR ON")});
    EXPECT_EQ(failureOf(CommandExecutor::execute(c, kDeviceText, int(port))), refusal(port));
  }
  expectNothingArrived();
}

TEST_F(CommandPortRangeTest, PortsInTheRangeAreSentAsGiven) {
  for (int i = 0; i < 2; ++i) {
    auto c = makeCommand({.protocol = Protocol::udp, .target = kDeviceText, .port = kWrapPorts[i],
                          .payloadString = QStringLiteral("PWR ON")});
    EXPECT_EQ(test::run(CommandExecutor::queue(c)),
              QStringLiteral("UDP command sent: 6 bytes to 127.0.61.1:%1").arg(kWrapPorts[i]));
    ASSERT_TRUE(test::waitUntil([&] { return udp[i].count() == 1; }));
  }
}

}  // namespace
}  // namespace command_port_range_test
}  // namespace brelo::kx7::queue_test
