#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/command_errors.h"
#include "fakes/telnet_fake.h"
#include "support/test_support.h"
#include "connection_test_support.h"

namespace brelo::kx7 {
namespace telnet_connection_manager_test {

namespace {

using namespace std::chrono_literals;
using test::TelnetFake;
using test_support::kLoopback;
using TelnetConnectionManagerTest = test_support::PoolTest;

QByteArray iac(std::initializer_list<int> b) { return TelnetFake::iac(b); }

QString line(int port, const QString& rest) {
  return QStringLiteral("TelnetConnectionManager 127.0.0.1:") + QString::number(port) + rest;
}

TEST_F(TelnetConnectionManagerTest, NegotiationIsRefusedAndSettlesAfterTheLastCommand) {
  TelnetFake fake;
  fake.setScript({{0, iac({255, 253, 1, 255, 251, 3})}, {20, iac({255, 253, 24}) + "Welcome\r\n"}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(brelo::test::run(telnet().getConnection(kLoopback, fake.port())));
  // 60 ms quiet after the last command, well before the 600 ms cap.
  EXPECT_LT(clock.elapsed(), 500);
  EXPECT_TRUE(brelo::test::waitUntil([&] {
    return fake.received() == iac({255, 252, 1, 255, 254, 3, 255, 252, 24});
  }));
  EXPECT_EQ(telnet().peekResponseBuffer(kLoopback, fake.port()), QStringLiteral("Welcome\r\n"));
}

TEST_F(TelnetConnectionManagerTest, SettleEndsAtTheFirstPollAfterPlainDataOrAtTheCap) {
  TelnetFake banner;
  banner.setScript({{0, "Hello\r\n"}});
  ASSERT_TRUE(banner.listen(QHostAddress::LocalHost, 0));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(brelo::test::run(telnet().getConnection(kLoopback, banner.port())));
  EXPECT_LT(clock.elapsed(), 300);

  TelnetFake silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  clock.restart();
  ASSERT_TRUE(brelo::test::run(telnet().getConnection(kLoopback, silent.port())));
  EXPECT_GE(clock.elapsed(), 600);
}

TEST_F(TelnetConnectionManagerTest, ReadyPatternRules) {
  struct Case {
    const char* name;
    QByteArray banner;
    QString readyPattern;
    bool require;
    bool handedOut;
    QString logRest;
  } cases[] = {
      {"other letter case", "Router PROMPT>", QStringLiteral("prompt>"), true, true,
       QStringLiteral(": ready pattern seen \"prompt>\"")},
      {"expression characters literal", "x [a]+ y", QStringLiteral("[a]+"), true, true,
       QStringLiteral(": ready pattern seen \"[a]+\"")},
      {"missing, required", "nothing here", QStringLiteral("#"), true, false,
       QStringLiteral(": ready pattern \"#\" not seen within 0s, closing connection (will not send)")},
      {"missing, optional", "nothing here", QStringLiteral("#"), false, true,
       QStringLiteral(": ready pattern \"#\" not seen within 0s, proceeding anyway (requireReady=false)")},
  };
  for (const auto& c : cases) {
    TelnetFake fake;
    fake.setScript({{0, c.banner}});
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    DebugLog::clearRecent();
    const bool sent =
        brelo::test::run(telnet().send(kLoopback, fake.port(), "show\r\n", std::nullopt, c.require, 0ms, c.readyPattern, 300ms));
    EXPECT_EQ(sent, c.handedOut) << c.name;
    EXPECT_EQ(telnet().hasConnection(kLoopback, fake.port()), c.handedOut) << c.name;
    EXPECT_TRUE(DebugLog::contains(line(fake.port(), c.logRest))) << c.name;
    if (c.handedOut) {
      EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "show\r\n"; })) << c.name;
    } else {
      EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; })) << c.name;
      EXPECT_EQ(fake.received(), QByteArray()) << c.name;
    }
  }
}

TEST_F(TelnetConnectionManagerTest, SecondSendReusesWithoutWaitingForThePrompt) {
  TelnetFake fake;
  fake.setScript({{0, "switch# "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  const int port = fake.port();
  ASSERT_TRUE(brelo::test::run(telnet().send(kLoopback, port, "a\r\n", std::nullopt, true, 0ms, QStringLiteral("#"))));
  telnet().clearResponseBuffer(kLoopback, port);  // the prompt is gone now
  DebugLog::clearRecent();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(brelo::test::run(telnet().send(kLoopback, port, "b\r\n", std::nullopt, true, 0ms, QStringLiteral("#"))));
  EXPECT_LT(clock.elapsed(), 200);
  EXPECT_TRUE(DebugLog::contains(line(port, QStringLiteral(": reusing existing connection"))));
  EXPECT_TRUE(DebugLog::contains(line(port, QStringLiteral(": sending 3 bytes (payload)"))));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "a\r\nb\r\n"; }));
  EXPECT_EQ(fake.connectionCount(), 1);
}

TEST_F(TelnetConnectionManagerTest, TriggerBeforeThePromptClosesTheSession) {
  TelnetFake fake;
  fake.setScript({{0, "Username: "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  DebugLog::clearRecent();
  EXPECT_FALSE(brelo::test::run(telnet().send(kLoopback, fake.port(), "x", QStringLiteral("username"), false, 0ms,
                                       QStringLiteral("#"), 2000ms)));
  EXPECT_TRUE(DebugLog::contains(line(
      fake.port(), QStringLiteral(": reauth trigger seen \"username\" (before ready) -> closing connection so reauth runs"))));
  EXPECT_FALSE(telnet().hasConnection(kLoopback, fake.port()));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));
}

TEST_F(TelnetConnectionManagerTest, TriggerInTheBufferBlocksEverySendUntilCleared) {
  TelnetFake fake;
  fake.setScript({{0, "> "}, {150, "\x1B[31mLogin\x1B[0m: "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  const int port = fake.port();
  // The trigger arrives during the post-send wait.
  EXPECT_THROW(brelo::test::run(telnet().send(kLoopback, port, "a", QStringLiteral("login:"), false, 400ms,
                                       QStringLiteral(">"), std::nullopt, true)),
               TcpReauthException);
  EXPECT_TRUE(DebugLog::contains(
      line(port, QStringLiteral(": reauth trigger seen in response after send -> throwing so reauth runs on retry"))));
  try {
    brelo::test::run(telnet().send(kLoopback, port, "b", QStringLiteral("login:"), false, 0ms, {}, std::nullopt, true));
    FAIL() << "expected a re-login";
  } catch (const TcpReauthException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Reauth trigger seen before send (run login first)"));
  }
  telnet().clearResponseBuffer(kLoopback, port);
  EXPECT_TRUE(brelo::test::run(telnet().send(kLoopback, port, "c", QStringLiteral("login:"), false, 0ms, {}, std::nullopt, true)));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "ac"; }));
}

TEST_F(TelnetConnectionManagerTest, WaitForPatternKeepsASessionWithoutItsPrompt) {
  TelnetFake fake;
  fake.setScript({{0, "banner\r\n"}, {50, "OK 42\r\n"}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  const int port = fake.port();
  EXPECT_TRUE(brelo::test::run(telnet().waitForPattern(kLoopback, port, QStringLiteral("ok (\\d+)"), 200ms, std::nullopt,
                                                true, false, 1000ms, QStringLiteral("#"))));
  EXPECT_TRUE(telnet().hasConnection(kLoopback, port));
  EXPECT_FALSE(brelo::test::run(telnet().waitForPattern(kLoopback, port, QStringLiteral("never"), 200ms, std::nullopt, true,
                                                 false, 50ms, std::nullopt)));
}

TEST_F(TelnetConnectionManagerTest, ConnectFailureIsLogged) {
  DebugLog::clearRecent();
  const int port = test_support::refusedPort();
  EXPECT_FALSE(brelo::test::run(telnet().send(kLoopback, port, "x", std::nullopt, false, 0ms, std::nullopt)));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TelnetConnectionManager failed to connect to 127.0.0.1:") +
                                 QString::number(port) + QStringLiteral(": ")));
}

}  // namespace
}  // namespace telnet_connection_manager_test
}  // namespace brelo::kx7
