#include <QElapsedTimer>
#include <QHostAddress>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "common/tcp.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"

namespace brelo {
namespace tcp_test {

namespace {

using test::TcpLineFake;
using namespace std::chrono_literals;

// The mixer's real port on a loopback address of its own.
constexpr quint16 kDevicePort = 3433;
const char kDeviceIp[] = "127.0.3.1";

QList<int> bytesOf(const QByteArray& b) {
  QList<int> out;
  for (char c : b) out << static_cast<unsigned char>(c);
  return out;
}

TEST(SendTcp, AddressMarkersAndBadAddressesNeverConnect) {
  TcpLineFake fake;
  ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
  struct Case {
    const char* ip;
    int code;
  } cases[] = {
      {"999.999.999.999", TcpStatus::kDemo}, {"000.000.000.000", TcpStatus::kInvalidAddress},
      {"0.0.0.0", TcpStatus::kInvalidAddress}, {"192.168.1.05", TcpStatus::kInvalidAddress},
      {"0.1.2.3", TcpStatus::kInvalidAddress}, {"localhost", TcpStatus::kInvalidAddress},
      {"", TcpStatus::kInvalidAddress}, {"127.0.3.1 ", TcpStatus::kInvalidAddress},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::run(sendTCP(QString::fromLatin1(c.ip), kDevicePort, "PING")), tcpStatusResult(c.code)) << c.ip;
    test::run(sendTCPOneshot(QString::fromLatin1(c.ip), kDevicePort, "PING"));
  }
  EXPECT_EQ(fake.connectionCount(), 0);
  EXPECT_TRUE(DebugLog::contains("tcp sendTCPOneshot TcpTransportProfile 999.999.999.999:3433: Skipping test IP"));
  EXPECT_TRUE(DebugLog::contains("tcp sendTCPOneshot TcpTransportProfile 0.0.0.0:3433: Invalid IP address"));
}

TEST(SendTcp, ReplyOutcomes) {
  struct Case {
    const char* name;
    TcpLineFake::Mode mode;
    QByteArray reply;
    QList<int> expected;
  } cases[] = {
      {"echo", TcpLineFake::Mode::Echo, {}, bytesOf("GET STATUS\r\n")},
      {"first chunk only", TcpLineFake::Mode::SplitReply, "ABCDEFGH", bytesOf("ABCD")},
      {"silent", TcpLineFake::Mode::Silent, {}, tcpStatusResult(TcpStatus::kNoReply)},
      {"closed", TcpLineFake::Mode::CloseOnAccept, {}, tcpStatusResult(TcpStatus::kClosed)},
  };
  for (const auto& c : cases) {
    TcpLineFake fake(c.mode);
    fake.setReply(c.reply);
    ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
    const QList<int> got =
        test::run(sendTCP(kDeviceIp, kDevicePort, "GET STATUS\r\n", TcpSendTimings{1000ms, 300ms, 1000ms}));
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(fake.connectionCount(), 1) << c.name;
    // Each call releases its socket: the device sees the close.
    EXPECT_TRUE(test::waitUntil([&] { return fake.closedCount() == 1; }, 2s)) << c.name;
  }
}

TEST(SendTcp, BannerOnConnectIsTheFirstChunk) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  fake.setBanner("WELCOME\r\n");
  ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
  EXPECT_EQ(test::run(sendTCP(kDeviceIp, kDevicePort, "X")), bytesOf("WELCOME\r\n"));
}

TEST(SendTcp, SilentDeviceTimesOutAfterTheReplyWindow) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(test::run(sendTCP(kDeviceIp, kDevicePort, "X")), tcpStatusResult(TcpStatus::kNoReply));
  EXPECT_GE(t.elapsed(), 900);
  EXPECT_LT(t.elapsed(), 2500);
  EXPECT_EQ(fake.received(), QByteArray("X"));
}

TEST(SendTcp, RefusedConnectionIsAnErrorWithinTheConnectTimeout) {
  QElapsedTimer t;
  t.start();
  // Nothing listens on this loopback address.
  EXPECT_EQ(test::run(sendTCP("127.0.3.9", kDevicePort, "X")), tcpStatusResult(TcpStatus::kError));
  EXPECT_LT(t.elapsed(), 1000);
  test::run(sendTCPOneshot("127.0.3.9", kDevicePort, "X"));
  EXPECT_TRUE(DebugLog::contains("tcp sendTCPOneshot TcpTransportProfile 127.0.3.9:3433 error: "));
  EXPECT_TRUE(DebugLog::contains("tcp sendTCPOneshot TcpTransportProfile 127.0.3.9:3433: Socket closed"));
}

TEST(SendTcp, PayloadsAreNotWrittenToTheLog) {
  TcpLineFake fake(TcpLineFake::Mode::Echo);
  ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
  DebugLog::clearRecent();
  test::run(sendTCP(kDeviceIp, kDevicePort, "login admin s3cret\r\n"));
  test::run(sendTCPOneshot(kDeviceIp, kDevicePort, "login admin s3cret\r\n"));
  test::run(sendTCP("127.0.3.9", kDevicePort, "login admin s3cret\r\n"));
  EXPECT_FALSE(DebugLog::contains("s3cret"));
  EXPECT_TRUE(DebugLog::contains("tcp sendTCP 127.0.3.1 3433 event: 20 bytes"));
}

TEST(SendTcpOneshot, DeliversAndWaitsByPayloadSize) {
  EXPECT_EQ(net::transmissionWaitMs(0), 50);
  EXPECT_EQ(net::transmissionWaitMs(5000), 50);
  EXPECT_EQ(net::transmissionWaitMs(12345), 124);
  EXPECT_EQ(net::transmissionWaitMs(20000), 200);
  EXPECT_EQ(net::transmissionWaitMs(1000000), 200);

  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
  const QByteArray big(12345, 'x');
  DebugLog::clearRecent();
  test::run(sendTCPOneshot(kDeviceIp, kDevicePort, big));
  EXPECT_TRUE(test::waitUntil([&] { return fake.received().size() == big.size(); }, 2s));
  EXPECT_TRUE(DebugLog::contains("tcp sendTCPOneshot TcpTransportProfile 127.0.3.1:3433: Waiting 124ms for transmission..."));
  EXPECT_TRUE(DebugLog::contains(": \u2713 Sent 12345 bytes successfully"));

  // An empty payload still connects, waits the minimum and closes.
  fake.clear();
  DebugLog::clearRecent();
  QElapsedTimer t;
  t.start();
  test::run(sendTCPOneshot(kDeviceIp, kDevicePort, QByteArray()));
  EXPECT_GE(t.elapsed(), 45);
  EXPECT_EQ(fake.connectionCount(), 1);
  EXPECT_TRUE(DebugLog::contains(": Waiting 50ms for transmission..."));
  EXPECT_TRUE(test::waitUntil([&] { return fake.closedCount() == 1; }, 2s));
}

TEST(SendTcp, ManyCallsInFlightEachGetTheirOwnAnswer) {
  TcpLineFake fake(TcpLineFake::Mode::Echo);
  ASSERT_TRUE(fake.listen(QHostAddress(kDeviceIp), kDevicePort));
  std::vector<QCoro::Task<QList<int>>> tasks;
  for (int i = 0; i < 20; ++i) tasks.push_back(sendTCP(kDeviceIp, kDevicePort, QByteArray::number(i)));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(test::run(std::move(tasks[i])), bytesOf(QByteArray::number(i)));
}

}  // namespace
}  // namespace tcp_test
}  // namespace brelo
