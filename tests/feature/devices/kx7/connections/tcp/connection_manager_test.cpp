#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/command_errors.h"
#include "fakes/tcp_line_fake.h"
#include "support/test_support.h"
#include "connection_test_support.h"

namespace brelo::kx7 {
namespace connection_manager_test {

namespace {

using namespace std::chrono_literals;
using test::TcpLineFake;
using test_support::kLoopback;
using ConnectionManagerTest = test_support::PoolTest;

TEST_F(ConnectionManagerTest, SecondSendReusesTheSocket) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  ASSERT_TRUE(brelo::test::run(tcp().send(kLoopback, port, "one", std::nullopt, 0ms)));
  const QDateTime first = tcp().getConnectionStatuses().at(0).second.lastActivity;
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "one"; }));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return QDateTime::currentDateTime() > first; }, 1s));
  ASSERT_TRUE(brelo::test::run(tcp().send(kLoopback, port, "two", std::nullopt, 0ms)));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "onetwo"; }));
  EXPECT_EQ(fake.connectionCount(), 1);

  const auto statuses = tcp().getConnectionStatuses();
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].first, kLoopback + QStringLiteral(":") + QString::number(port));
  EXPECT_EQ(statuses[0].second.port, port);
  EXPECT_TRUE(statuses[0].second.isConnected);
  EXPECT_GT(statuses[0].second.lastActivity, first);
}

TEST_F(ConnectionManagerTest, PeerCloseDropsTheEntryAndTheNextSendReconnects) {
  TcpLineFake fake(TcpLineFake::Mode::CloseOnAccept);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  brelo::test::run(tcp().send(kLoopback, port, "a", std::nullopt, 0ms));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !tcp().hasConnection(kLoopback, port); }));
  EXPECT_FALSE(tcp().isSweepRunning());
  brelo::test::run(tcp().send(kLoopback, port, "b", std::nullopt, 0ms));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.connectionCount() == 2; }));
}

TEST_F(ConnectionManagerTest, OverlappingFirstOpensKeepOneConnection) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  QPointer<QTcpSocket> a, b;
  bool doneA = false, doneB = false;
  auto open = [&](QPointer<QTcpSocket>& out, bool& done) -> QCoro::Task<> {
    out = co_await tcp().getConnection(kLoopback, port);
    done = true;
  };
  auto ta = open(a, doneA);
  auto tb = open(b, doneB);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return doneA && doneB; }));
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(tcp().getConnectionStatuses().size(), 1u);
  // The loser is closed; its close event leaves the pooled entry alone.
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));
  ASSERT_TRUE(brelo::test::run(tcp().send(kLoopback, port, "x", std::nullopt, 0ms)));
  EXPECT_TRUE(tcp().hasConnection(kLoopback, port));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "x"; }));
}

TEST_F(ConnectionManagerTest, TriggerAlreadyInTheBufferRefusesTheSend) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  fake.setBanner("Welcome\r\nLOGIN: ");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  brelo::test::run(tcp().getConnection(kLoopback, port));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return tcp().peekResponseBuffer(kLoopback, port).endsWith("LOGIN: "); }));
  try {
    brelo::test::run(tcp().send(kLoopback, port, "cmd", QStringLiteral("login:"), 0ms));
    FAIL() << "expected a re-login";
  } catch (const TcpReauthException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Reauth trigger seen before send (run login first)"));
    EXPECT_EQ(e.text(), QStringLiteral("TcpReauthException: Reauth trigger seen before send (run login first) (") +
                            kLoopback + QStringLiteral(":") + QString::number(port) + QStringLiteral(")"));
  }
  EXPECT_TRUE(tcp().hasConnection(kLoopback, port));  // kept open, buffer untouched
  EXPECT_TRUE(tcp().peekResponseBuffer(kLoopback, port).endsWith("LOGIN: "));
  // Every later send is refused until the buffer is cleared.
  EXPECT_THROW(brelo::test::run(tcp().send(kLoopback, port, "cmd", QStringLiteral("login:"), 0ms)), TcpReauthException);
  tcp().clearResponseBuffer(kLoopback, port);
  EXPECT_TRUE(brelo::test::run(tcp().send(kLoopback, port, "cmd", QStringLiteral("login:"), 0ms)));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == "cmd"; }));
}

TEST_F(ConnectionManagerTest, TriggerInTheReplyAfterTheWait) {
  TcpLineFake fake(TcpLineFake::Mode::FixedReply);
  fake.setReply("Session expired, Login:");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  QElapsedTimer clock;
  clock.start();
  EXPECT_THROW(
      {
        try {
          brelo::test::run(tcp().send(kLoopback, fake.port(), "status", QStringLiteral("log[a-z]+:"), 300ms));
        } catch (const TcpReauthException& e) {
          EXPECT_EQ(e.message(), QStringLiteral("Reauth trigger pattern matched in response"));
          throw;
        }
      },
      TcpReauthException);
  EXPECT_GE(clock.elapsed(), 300);
  EXPECT_EQ(fake.received(), "status");  // the bytes went out

  // A trigger wait runs its full length even when nothing arrives.
  TcpLineFake silent(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  clock.restart();
  EXPECT_TRUE(brelo::test::run(tcp().send(kLoopback, silent.port(), "x", QStringLiteral("login:"), 200ms)));
  EXPECT_GE(clock.elapsed(), 200);
}

TEST_F(ConnectionManagerTest, ConnectFailureIsFalseAndLogged) {
  DebugLog::clearRecent();
  const int port = test_support::refusedPort();
  EXPECT_FALSE(brelo::test::run(tcp().send(kLoopback, port, "x", std::nullopt, 0ms)));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Failed to connect to 127.0.0.1:") + QString::number(port) +
                                 QStringLiteral(": ")));
  EXPECT_TRUE(tcp().getConnectionStatuses().empty());
  // The record markers are refused before any name lookup.
  for (const char* marker : {"999.999.999.999", "000.000.000.000", "0.0.0.0"}) {
    DebugLog::clearRecent();
    EXPECT_FALSE(brelo::test::run(tcp().send(QString::fromLatin1(marker), 4001, "x", std::nullopt, 0ms))) << marker;
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("refusing address ") + QString::fromLatin1(marker))) << marker;
  }
}

TEST_F(ConnectionManagerTest, BufferKeepsTheLast8192Characters) {
  QByteArray banner;
  for (int i = 0; i < 10000; ++i) banner.append(static_cast<char>('a' + i % 26));
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  fake.setBanner(banner);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  brelo::test::run(tcp().getConnection(kLoopback, port));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return tcp().peekResponseBuffer(kLoopback, port).endsWith(banner.right(20)); }));
  EXPECT_EQ(tcp().peekResponseBuffer(kLoopback, port), QString::fromLatin1(banner.right(8192)));
  EXPECT_EQ(tcp().getRecentResponse(kLoopback, port), QString::fromLatin1(banner.right(8192)));
  EXPECT_EQ(tcp().getRecentResponse(kLoopback, port + 1), std::nullopt);
  EXPECT_EQ(tcp().peekResponseBuffer(kLoopback, port + 1), QString());
}

TEST_F(ConnectionManagerTest, WaitForPattern) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  fake.setBanner("\x1B[1mREADY\x1B[0m> ");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  brelo::test::run(tcp().getConnection(kLoopback, port));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !tcp().peekResponseBuffer(kLoopback, port).isEmpty(); }));
  struct Case {
    const char* name;
    QString pattern;
    bool require;
    bool stripAnsi;
    bool expected;
  } cases[] = {
      {"already in the buffer", QStringLiteral("ready"), true, false, true},
      {"needs ANSI stripping", QStringLiteral("READY>"), true, true, true},
      {"ANSI in the way", QStringLiteral("READY>"), true, false, false},
      {"missing, optional", QStringLiteral("never"), false, false, true},
      {"missing, required", QStringLiteral("never"), true, false, false},
      {"empty pattern never matches", QString(), true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brelo::test::run(tcp().waitForPattern(kLoopback, port, c.pattern, c.require, c.stripAnsi, 100ms)), c.expected)
        << c.name;
  }
}

TEST_F(ConnectionManagerTest, PatternMatchingRules) {
  struct Case {
    QString text, pattern;
    bool trigger, pattern_;
  } cases[] = {
      {QStringLiteral("Please LOGIN: "), QStringLiteral("login:"), true, true},
      {QStringLiteral("a[b"), QStringLiteral("["), true, true},  // invalid expression: plain text
      {QStringLiteral("a\nb"), QStringLiteral("a.b"), false, true},
      {QStringLiteral("abc"), QString(), true, false},
      {QStringLiteral("abc"), QStringLiteral("x"), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchesReauthTrigger(c.text, c.pattern), c.trigger) << c.text.toStdString() << c.pattern.toStdString();
    EXPECT_EQ(PersistentConnectionPool::matchesPattern(c.text, c.pattern), c.pattern_) << c.text.toStdString();
  }
  EXPECT_TRUE(matchesTelnetReauthTrigger(QStringLiteral("Log\x1B[0min:"), QStringLiteral("login:"), true));
  EXPECT_FALSE(matchesTelnetReauthTrigger(QStringLiteral("Log\x1B[0min:"), QStringLiteral("login:"), false));
}

TEST_F(ConnectionManagerTest, IdleSweepClosesOnlyConnectionsIdleOverTheLimit) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  ASSERT_TRUE(brelo::test::run(tcp().getConnection(kLoopback, port)));
  EXPECT_TRUE(tcp().isSweepRunning());
  const QDateTime last = tcp().getConnectionStatuses().at(0).second.lastActivity;
  QSignalSpy changed(&tcp(), &PersistentConnectionPool::changed);
  tcp().runIdleSweep(last.addSecs(299));
  tcp().runIdleSweep(last.addSecs(300));
  EXPECT_TRUE(tcp().hasConnection(kLoopback, port));
  EXPECT_EQ(changed.count(), 0);
  tcp().runIdleSweep(last.addSecs(301));
  EXPECT_FALSE(tcp().hasConnection(kLoopback, port));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(tcp().isSweepRunning());
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));

  // The timer itself runs the sweep, and a new connection starts it again.
  auto t = test_support::shortTimings();
  t.sweepInterval = 20ms;
  t.idleLimit = 30ms;
  tcp().setTimings(t);
  ASSERT_TRUE(brelo::test::run(tcp().getConnection(kLoopback, port)));
  EXPECT_TRUE(tcp().isSweepRunning());
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !tcp().hasConnection(kLoopback, port); }, 2s));
}

TEST_F(ConnectionManagerTest, BufferClearAndReauthIdsNotifyListeners) {
  QSignalSpy changed(&tcp(), &PersistentConnectionPool::changed);
  tcp().clearResponseBuffer(kLoopback, 4001);
  EXPECT_EQ(changed.count(), 0);

  tcp().setReauthMacroId(kLoopback, 4001, QStringLiteral("m1"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(tcp().getReauthMacroId(kLoopback, 4001), QStringLiteral("m1"));
  EXPECT_EQ(tcp().getReauthMacroId(kLoopback, 4002), std::nullopt);

  TcpLineFake fake(TcpLineFake::Mode::Silent);
  fake.setBanner("hello");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  const int port = fake.port();
  tcp().setReauthMacroId(kLoopback, port, QStringLiteral("m2"));
  brelo::test::run(tcp().getConnection(kLoopback, port));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !tcp().peekResponseBuffer(kLoopback, port).isEmpty(); }));
  EXPECT_EQ(tcp().getConnectionStatuses().at(0).second.reauthMacroId, QStringLiteral("m2"));
  changed.clear();
  tcp().clearResponseBuffer(kLoopback, port);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(tcp().peekResponseBuffer(kLoopback, port), QString());

  tcp().closeAll();
  EXPECT_TRUE(tcp().getConnectionStatuses().empty());
  EXPECT_EQ(tcp().getReauthMacroId(kLoopback, 4001), QStringLiteral("m1"));  // kept
  tcp().setReauthMacroId(kLoopback, 4001, std::nullopt);
  EXPECT_EQ(tcp().getReauthMacroId(kLoopback, 4001), std::nullopt);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));
}

}  // namespace
}  // namespace connection_manager_test
}  // namespace brelo::kx7
