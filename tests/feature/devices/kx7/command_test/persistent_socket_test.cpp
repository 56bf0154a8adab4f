// The editor's own test connection against loopback raw TCP and Telnet
// peers: connect, negotiation answers, the ready pattern, what is shown of
// received bytes, and the ends of a connection.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "command_test_support.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/telnet_fake.h"

namespace brelo::kx7 {
namespace persistent_socket_test {

namespace {

using namespace command_test_support;
using test::TcpLineFake;
using test::TelnetFake;

class PersistentSocketTest : public RunnerTest {
 protected:
  // Connects the runner with the form's settings and waits for the attempt to end.
  void connectNow() {
    brelo::test::run(runner->connectPersistent());
    ASSERT_FALSE(runner->persistentConnecting());
  }
};

TEST_F(PersistentSocketTest, RawConnectionShowsTrafficBothWays) {
  TcpLineFake fake(TcpLineFake::Mode::Echo);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::tcpPersistent);
  make();
  connectNow();
  const QString where = kLoopback + QLatin1Char(':') + QString::number(fake.port());
  EXPECT_TRUE(logged(QStringLiteral("Connecting to ") + where + QStringLiteral("...")));
  ASSERT_TRUE(runner->persistentConnected());
  EXPECT_TRUE(runner->messages().last().endsWith(QStringLiteral("] Connected to ") + where));
  EXPECT_FALSE(logged(QString::fromLatin1(command_test_texts::kWaitingHandshake)));

  runner->setAdhocText(QStringLiteral("hello"));
  brelo::test::run(runner->sendAdhoc());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return runner->receivedPaneText() == QStringLiteral("hello"); }));
  EXPECT_EQ(fake.received(), QByteArray("hello"));
  EXPECT_EQ(runner->sentPaneText(), QStringLiteral("hello"));
  EXPECT_TRUE(logged(QStringLiteral("TX: hello (5 bytes)")));
  EXPECT_TRUE(logged(QStringLiteral("RX: hello")));
  ASSERT_EQ(runner->timeline().entries().size(), 2);
  EXPECT_EQ(runner->timeline().entries()[1].kind, TcpTestEventKind::received);

  runner->disconnectPersistent();
  EXPECT_FALSE(runner->persistentConnected());
  EXPECT_TRUE(runner->messages().last().endsWith(QString::fromLatin1(command_test_texts::kDisconnected)));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));
}

TEST_F(PersistentSocketTest, TelnetOptionsAreRefused) {
  const struct {
    int verb, option, answer;
  } cases[] = {{TelnetCode::kDo, 1, TelnetCode::kWont}, {TelnetCode::kWill, 3, TelnetCode::kDont}};
  for (const auto& c : cases) {
    TelnetFake fake;
    fake.setScript({{0, TelnetFake::iac({255, c.verb, c.option}) + "login: "}});
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::telnetPersistent);
    make();
    connectNow();
    ASSERT_TRUE(runner->persistentConnected());
    EXPECT_TRUE(logged(QString::fromLatin1(command_test_texts::kWaitingHandshake)));
    EXPECT_TRUE(runner->messages().last().endsWith(QString::fromLatin1(command_test_texts::kHandshakeComplete)));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == TelnetFake::iac({255, c.answer, c.option}); }))
        << c.verb << " " << c.option;
    // The negotiation never shows; the data after it does.
    EXPECT_EQ(runner->receivedPaneText(), QStringLiteral("login: "));
    runner.reset();
  }
}

TEST_F(PersistentSocketTest, HandshakeWaitEndsEarlyWithoutNegotiationAndAtItsCapWithoutData) {
  TelnetFake banner;
  banner.setScript({{0, "Welcome\r\n> "}});
  ASSERT_TRUE(banner.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), banner.port(), ConnectionStrategy::telnetPersistent);
  make();
  QElapsedTimer clock;
  clock.start();
  connectNow();
  EXPECT_TRUE(runner->persistentConnected());
  EXPECT_LT(clock.elapsed(), shortSocketTimings().handshakeCap.count());
  runner.reset();

  TelnetFake silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), silent.port(), ConnectionStrategy::telnetPersistent);
  make();
  clock.restart();
  connectNow();
  EXPECT_TRUE(runner->persistentConnected());
  EXPECT_GE(clock.elapsed(), shortSocketTimings().handshakeCap.count());
}

TEST_F(PersistentSocketTest, ReadyPatternIgnoresCase) {
  TelnetFake fake;
  fake.setScript({{0, TelnetFake::iac({255, 251, 1})}, {20, "User OK\r\nPASSWORD: "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::telnetPersistent);
  form->telnetReadyPattern = QStringLiteral("Password:");
  form->telnetRequireReady = true;
  make();
  connectNow();
  EXPECT_TRUE(runner->persistentConnected());
  EXPECT_FALSE(logged(QStringLiteral("not seen")));
}

TEST_F(PersistentSocketTest, ReadyPatternNotSeen) {
  for (const bool require : {true, false}) {
    TelnetFake fake;
    fake.setScript({{0, "Welcome\r\n"}});
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::telnetPersistent);
    form->telnetReadyPattern = QStringLiteral(" Router# ");
    form->telnetRequireReady = require;
    make();
    connectNow();
    if (require) {
      EXPECT_FALSE(runner->persistentConnected());
      EXPECT_FALSE(runner->hasPersistentSocket());
      EXPECT_TRUE(runner->receivedPaneText().endsWith(
          QStringLiteral("Ready pattern \"Router#\" not seen; connection not established.")));
      EXPECT_FALSE(logged(QStringLiteral("Connected to")));
      EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.closedCount() == 1; }));
    } else {
      EXPECT_TRUE(runner->persistentConnected());
      EXPECT_TRUE(logged(QStringLiteral("RX: Ready pattern \"Router#\" not seen within timeout; proceeding.")));
    }
    runner.reset();
  }
}

TEST_F(PersistentSocketTest, ConnectFailuresAreLoggedAndLeaveTheSwitchOff) {
  const struct {
    qint64 port;
    QString expected;
  } cases[] = {
      // Above 65535 the number would wrap onto another port.
      {70000, QStringLiteral("Connection error: Port 70000 is not a valid port (1-65535)")},
      {refusedPort(), QStringLiteral("Connection error: ")},
  };
  for (const auto& c : cases) {
    form = formCommand(Protocol::tcp, QStringLiteral("x"), c.port, ConnectionStrategy::tcpPersistent);
    make();
    connectNow();
    EXPECT_FALSE(runner->persistentConnected());
    EXPECT_TRUE(runner->messages().last().contains(c.expected)) << runner->messages().last().toStdString();
    runner.reset();
  }
}

TEST_F(PersistentSocketTest, BlankTargetAndPortFallBackToTheDefaultTargetAndTelnetPort) {
  for (const std::optional<QString>& fallback : {std::optional<QString>(QStringLiteral("127.0.0.3")), std::optional<QString>()}) {
    form = formCommand(Protocol::tcp, QStringLiteral("x"), std::nullopt, ConnectionStrategy::tcpPersistent);
    form->target = QStringLiteral("   ");
    CommandTestEnvironment env;
    env.defaultTargetIp = fallback;
    make(env);
    connectNow();
    const QString host = fallback.value_or(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(logged(QStringLiteral("Connecting to ") + host + QStringLiteral(":23..."))) << host.toStdString();
    runner.reset();
  }
  // An empty default target: nothing to connect to.
  form = formCommand(Protocol::tcp, QStringLiteral("x"), 23, ConnectionStrategy::tcpPersistent);
  form->target.reset();
  CommandTestEnvironment env;
  env.defaultTargetIp = QString();
  make(env);
  connectNow();
  EXPECT_EQ(bars, QStringList{QString::fromLatin1(command_test_texts::kEnterTarget)});
  EXPECT_TRUE(runner->messages().isEmpty());
}

TEST_F(PersistentSocketTest, ReceivedBytesThatAreNoUtf8AreShownNotDropped) {
  TelnetFake fake;
  // Raw mode: an invalid byte pair, then a character split over two reads.
  fake.setScript({{0, QByteArray("ok\xff\xfe\r\n")}, {40, QByteArray("caf\xc3")}, {40, QByteArray("\xa9!")}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::tcpPersistent);
  make();
  connectNow();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return runner->receivedPaneText().endsWith(QStringLiteral(".!")); }));
  EXPECT_EQ(runner->receivedPaneText(), QStringLiteral("ok....\ncaf\n.!"));
}

TEST_F(PersistentSocketTest, PeerClosingMidLineTurnsTheSwitchOff) {
  TelnetFake fake;
  fake.setScript({{0, "partial li"}});
  fake.setCloseAfterScriptMs(30);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::tcpPersistent);
  make();
  connectNow();
  ASSERT_TRUE(waitLogged(QString::fromLatin1(command_test_texts::kClosedByServer)));
  EXPECT_FALSE(runner->persistentConnected());
  EXPECT_FALSE(runner->hasPersistentSocket());
  EXPECT_EQ(runner->receivedPaneText(), QStringLiteral("partial li"));
  // Later lines go through the command queue again.
  runner->setAdhocText(QStringLiteral("x"));
  brelo::test::run(runner->sendAdhoc());
  EXPECT_FALSE(logged(QString::fromLatin1(command_test_texts::kAdhocSendError)));
}

TEST_F(PersistentSocketTest, ConnectionsOutlivingTheEditorAreClosed) {
  // Closed while the Telnet handshake is still awaited.
  TelnetFake slow;
  ASSERT_TRUE(slow.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), slow.port(), ConnectionStrategy::telnetPersistent);
  make();
  auto pending = runner->connectPersistent();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return slow.connectionCount() == 1; }));
  runner.reset();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return slow.closedCount() == 1; }));

  // Closed while connected.
  TcpLineFake open(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(open.listen(QHostAddress::LocalHost));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), open.port(), ConnectionStrategy::tcpPersistent);
  make();
  connectNow();
  ASSERT_TRUE(runner->persistentConnected());
  runner.reset();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return open.closedCount() == 1; }));
}

}  // namespace
}  // namespace persistent_socket_test
}  // namespace brelo::kx7
