// UDP commands against a loopback peer.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace udp_command_test {

namespace {

using brelo::test::UdpPeerFake;

class UdpCommandTest : public QueueTestBase {
 protected:
  UdpPeerFake peer;
  quint16 port = 0;
  void SetUp() override {
    QueueTestBase::SetUp();
    port = peer.bind(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
  }
  LayoutCommandPtr udp(PayloadFormat format, const QString& payload, std::optional<QString> frame = std::nullopt) {
    auto c = makeCommand({.protocol = Protocol::udp, .target = QStringLiteral("127.0.0.1"), .port = port});
    c->payloadFormat = format;
    if (format == PayloadFormat::hex) c->payload = payload;
    else c->payloadString = payload;
    c->udpFrame = frame;
    return c;
  }
};

TEST_F(UdpCommandTest, SendsPayloadsRawOrFramed) {
  struct Case {
    const char* label;
    PayloadFormat format;
    QString payload;
    std::optional<bool> appendCrlf;
    std::optional<QString> frame;
    QByteArray expected;
  };
  const Case cases[] = {
      {"text", PayloadFormat::string, "PWR ON", std::nullopt, std::nullopt, "PWR ON"},
      // the TCP profile's line-end rule, which has its own tests
      {"text with line end", PayloadFormat::string, "PWR ON\n", true, std::nullopt, maybeAppendCrlf("PWR ON\n")},
      {"text without line end", PayloadFormat::string, "PWR ON", false, std::nullopt, "PWR ON"},
      {"hex ignores line end", PayloadFormat::hex, "0102ff", true, std::nullopt, QByteArray::fromHex("0102ff")},
      {"mvTp frame", PayloadFormat::string, "ab", std::nullopt, QStringLiteral(" MVTP "),
       QByteArray::fromHex("6D7654700D0000F3000061620A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    peer.clear();
    auto command = udp(c.format, c.payload, c.frame);
    command->appendCrlf = c.appendCrlf;
    EXPECT_EQ(brelo::test::run(CommandExecutor::queue(command)),
              QStringLiteral("UDP command sent: %1 bytes to 127.0.0.1:%2").arg(c.expected.size()).arg(port));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return peer.count() == 1; }));
    EXPECT_EQ(peer.datagrams()[0].data.toHex(), c.expected.toHex());
  }
}

TEST_F(UdpCommandTest, ReportsFramingAndPayloadFailures) {
  EXPECT_EQ(failureOf(CommandExecutor::execute(udp(PayloadFormat::string, "x", QStringLiteral("cobs")))),
            QStringLiteral("Exception: UDP command failed: Invalid argument(s): Unknown UDP frame \"cobs\""));
  EXPECT_TRUE(failureOf(CommandExecutor::execute(udp(PayloadFormat::hex, "zz")))
                  .startsWith(QStringLiteral("Exception: UDP command failed: ")));
  EXPECT_EQ(peer.count(), 0);
}

TEST_F(UdpCommandTest, UsesPort5000WhenNoneIsGiven) {
  UdpPeerFake device;
  ASSERT_NE(device.bind(QHostAddress(QStringLiteral("127.0.50.9")), 5000), 0) << "127.0.50.9:5000 is taken";
  auto c = makeCommand({.protocol = Protocol::udp, .payloadString = QStringLiteral("hi")});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(c, QStringLiteral("127.0.50.9"))),
            QStringLiteral("UDP command sent: 2 bytes to 127.0.50.9:5000"));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return device.count() == 1; }));
}

}  // namespace
}  // namespace udp_command_test
}  // namespace brelo::kx7::queue_test
