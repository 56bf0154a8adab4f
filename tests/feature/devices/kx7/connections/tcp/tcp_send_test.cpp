#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/telnet_fake.h"
#include "support/test_support.h"
#include "connection_test_support.h"

namespace brelo::kx7 {
namespace tcp_send_test {

namespace {

using namespace std::chrono_literals;
using test::TcpLineFake;
using test::TelnetFake;
using test_support::kLoopback;
using CS = ConnectionStrategy;

class TcpSendTest : public test_support::PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    TcpSendPathTimings t;
    t.fallback.connectTimeout = 500ms;
    t.fallback.replyTimeout = 100ms;
    t.telnetOneshot.handshakeCap = 300ms;
    t.telnetOneshot.pollPeriod = 10ms;
    t.defaultNegotiationQuiet = 50ms;
    setTcpSendPathTimings(t);
  }
  void TearDown() override {
    setTcpSendPathTimings({});
    PoolTest::TearDown();
  }

  static LayoutCommand command(CS strategy, const QString& payload = QStringLiteral("HELLO")) {
    LayoutCommand c;
    c.id = QStringLiteral("c1");
    c.name = QStringLiteral("cmd");
    c.port = 4000;
    c.connectionStrategy = strategy;
    c.payloadString = payload;
    return c;
  }
  static TcpSendResult send(const LayoutCommand& c, int port, const QString& host = kLoopback) {
    const auto profile = TcpTransportProfile::fromCommand(c, port);
    return brelo::test::run(profile.execute(host, port, c));
  }
  // The text form of what execute raised, or "" when it returned.
  static QString failure(const LayoutCommand& c, int port) {
    try {
      send(c, port);
    } catch (const std::exception& e) {
      return failureText(e);
    }
    return {};
  }
};

TEST_F(TcpSendTest, OneshotTcpDeliversAndReportsTheByteCount) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const auto r = send(command(CS::tcpOneshot), fake.port());
  EXPECT_EQ(r.buildSuccessMessage(), QStringLiteral("TCP command sent (oneshot): 5 bytes sent"));
  EXPECT_EQ(r.responseExcerpt, std::nullopt);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "HELLO"; }));
  EXPECT_FALSE(ConnectionManager::instance().hasConnection(kLoopback, fake.port()));
}

TEST_F(TcpSendTest, FailedOneshotTcpIsAFailedCommand) {
  const int port = test_support::refusedPort();
  LayoutCommand c = command(CS::tcpOneshot);
  EXPECT_TRUE(failure(c, port).startsWith(QStringLiteral("Exception: TCP command failed: Exception: "))) << failure(c, port).toStdString();

  c.tcpTransportProfile = QStringLiteral(R"({"response":{"failOnConnectError":true}})");
  const auto r = send(c, port);
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.byteCount, 5);
  EXPECT_EQ(r.transportLabel, QStringLiteral("TCP command sent (oneshot)"));
  EXPECT_TRUE(r.buildSuccessMessage().startsWith(QStringLiteral("TCP command failed: Exception: ")));
}

TEST_F(TcpSendTest, PersistentTcpExcerptAfterTheWait) {
  TcpLineFake fake(TcpLineFake::Mode::FixedReply);
  fake.setReply("OK\r\n");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  LayoutCommand c = command(CS::tcpPersistent);
  EXPECT_EQ(send(c, fake.port()).buildSuccessMessage(), QStringLiteral("TCP command sent (persistent): 5 bytes sent"));

  ConnectionManager::instance().clearResponseBuffer(kLoopback, fake.port());
  c.tcpTransportProfile = QStringLiteral(R"({"response":{"waitAfterSendMs":300}})");
  const auto r = send(c, fake.port());
  EXPECT_EQ(r.responseExcerpt, QStringLiteral("OK"));
  EXPECT_EQ(r.buildSuccessMessage(), QStringLiteral("TCP response (2 chars): OK"));
  EXPECT_EQ(fake.connectionCount(), 1);

  ConnectionManager::instance().clearResponseBuffer(kLoopback, fake.port());
  fake.setReply("VOL=42\r\n");
  c.tcpTransportProfile = QStringLiteral(R"x({"response":{"waitAfterSendMs":300,"capturePattern":"vol=(\\d+)"}})x");
  EXPECT_EQ(send(c, fake.port()).responseExcerpt, QStringLiteral("42"));
}

TEST_F(TcpSendTest, PersistentTcpFallbackAndReauth) {
  const int port = test_support::refusedPort();
  LayoutCommand c = command(CS::tcpPersistent);
  // Both the pooled connect and the fallback are refused: a failed command.
  EXPECT_EQ(failure(c, port),
            QStringLiteral("Exception: TCP command failed: Exception: TCP fallback send failed (status 333)"));

  // The demo address sends nothing and succeeds through the fallback.
  EXPECT_EQ(send(c, 4001, QStringLiteral("999.999.999.999")).buildSuccessMessage(),
            QStringLiteral("TCP command sent (fallback): 5 bytes sent"));

  c.reauthCommandId = QStringLiteral("login");
  EXPECT_EQ(failure(c, port), QStringLiteral("TcpReauthException: TCP send failed (127.0.0.1:") +
                                  QString::number(port) + QStringLiteral(")"));

  c.reauthCommandId.reset();
  ConnectionManager::instance().setReauthMacroId(kLoopback, port, QStringLiteral("macro"));
  EXPECT_TRUE(failure(c, port).startsWith(QStringLiteral("TcpReauthException: TCP send failed")));
}

TEST_F(TcpSendTest, PersistentTelnet) {
  TelnetFake fake;
  fake.setScript({{0, TelnetFake::iac({255, 253, 1}) + "sw> "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  LayoutCommand c = command(CS::telnetPersistent, QStringLiteral("show"));
  c.telnetReadyPattern = QStringLiteral("sw>");
  // Persistent sessions refuse every option, whatever the profile maps.
  c.tcpTransportProfile =
      QStringLiteral(R"({"telnet":{"handshakePolicy":"optionMap","optionReplies":{"1":251}},"ready":{"require":true}})");
  const auto r = send(c, fake.port());
  EXPECT_EQ(r.buildSuccessMessage(), QStringLiteral("Telnet command sent (persistent): 6 bytes sent"));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == TelnetFake::iac({255, 252, 1}) + "show\r\n"; }));

  const int refused = test_support::refusedPort();
  EXPECT_EQ(failure(c, refused), QStringLiteral("Exception: Telnet command failed: send failed"));
  c.reauthCommandId = QStringLiteral("login");
  EXPECT_TRUE(failure(c, refused).startsWith(QStringLiteral("TcpReauthException: Telnet send failed")));
}

TEST_F(TcpSendTest, OneshotTelnet) {
  TelnetFake fake;
  fake.setScript({{0, TelnetFake::iac({255, 251, 1}) + "ready\r\n"}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  LayoutCommand c = command(CS::telnetOneshot, QStringLiteral("reboot"));
  // An option map answers the device's WILL from the profile.
  c.tcpTransportProfile = QStringLiteral(R"({"telnet":{"handshakePolicy":"optionMap","optionReplies":{"1":253}}})");
  const auto r = send(c, fake.port());
  EXPECT_EQ(r.buildSuccessMessage(), QStringLiteral("Telnet command sent (oneshot): 8 bytes sent"));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == TelnetFake::iac({255, 253, 1}) + "reboot\r\n"; }));
  EXPECT_FALSE(TelnetConnectionManager::instance().hasConnection(kLoopback, fake.port()));

  // A failed exchange fails the command, whatever failOnConnectError says.
  LayoutCommand seven = command(CS::telnetOneshot, QStringLiteral("reboot"));
  seven.appendCrlf = false;
  seven.payloadString = QStringLiteral("restart");
  const int refused = test_support::refusedPort();
  for (const char* json : {R"({"response":{"failOnConnectError":true}})", "{}"}) {
    seven.tcpTransportProfile = QString::fromLatin1(json);
    DebugLog::clearRecent();
    const auto failed = send(seven, refused);
    EXPECT_FALSE(failed.success) << json;
    EXPECT_EQ(failed.buildSuccessMessage(), QStringLiteral("Telnet command attempted (oneshot): 7 bytes (may have failed)"));
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("TcpTransportProfile: Telnet oneshot send error: ")));
  }
}

TEST_F(TcpSendTest, PayloadThatCannotBePreparedFailsBeforeConnecting) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  LayoutCommand c = command(CS::tcpPersistent, QString(QChar(0x20AC)));
  c.tcpEncoding = QStringLiteral("latin1");
  c.tcpTransportProfile = QStringLiteral(R"({"response":{"failOnConnectError":true}})");
  EXPECT_THROW(send(c, fake.port()), CommandArgumentError);
  EXPECT_EQ(fake.connectionCount(), 0);
}

TEST_F(TcpSendTest, ReauthTriggerPassesThroughExecuteUnchanged) {
  TcpLineFake fake(TcpLineFake::Mode::FixedReply);
  fake.setReply("Login: ");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  LayoutCommand c = command(CS::tcpPersistent);
  c.reauthTriggerPattern = QStringLiteral("login:");
  c.requestTimeout = 500;
  c.tcpTransportProfile = QStringLiteral(R"({"response":{"failOnConnectError":true}})");
  EXPECT_EQ(failure(c, fake.port()), QStringLiteral("TcpReauthException: Reauth trigger pattern matched in response (127.0.0.1:") +
                                         QString::number(fake.port()) + QStringLiteral(")"));
}

}  // namespace
}  // namespace tcp_send_test
}  // namespace brelo::kx7
