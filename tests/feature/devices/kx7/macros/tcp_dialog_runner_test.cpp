#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>

#include "common/debug_log.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/telnet_fake.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"
#include "feature/devices/kx7/macros/tcp_dialog_runner.h"
#include "macro_test_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::macro_test {
namespace tcp_dialog_runner_test {

namespace {

using test::TcpLineFake;
using test::TelnetFake;

// A Telnet device on its real port needs its own loopback address.
const QString kTelnetHost = QStringLiteral("127.0.0.61");

class TcpDialogRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLog::clearRecent();
    ConnectionManager::resetForTests();
    TelnetConnectionManager::resetForTests();
    PersistentConnectionTimings t;
    t.pollPeriod = std::chrono::milliseconds(10);
    t.settleCap = std::chrono::milliseconds(100);
    t.settleQuiet = std::chrono::milliseconds(20);
    t.defaultReadyTimeout = std::chrono::milliseconds(300);
    ConnectionManager::instance().setTimings(t);
    TelnetConnectionManager::instance().setTimings(t);
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
  }
  void TearDown() override {
    ConnectionManager::resetForTests();
    TelnetConnectionManager::resetForTests();
  }

  TcpDialogRunner runner(std::optional<QString> target = QStringLiteral("127.0.0.1"),
                         std::optional<qint64> port = std::nullopt) {
    return TcpDialogRunner({rig.store, rig.commands, std::move(target), port});
  }
  void step(TcpDialogRunner& r, const char* json) { brelo::test::run(r.executeStep(MacroStep::fromJson(J(json)))); }
  void step(const char* json) {
    auto r = runner(QStringLiteral("127.0.0.1"), tcp.port());
    step(r, json);
  }
  bool waitReceived(const TcpLineFake& fake, const QByteArray& bytes) {
    return brelo::test::waitUntil([&] { return fake.received().contains(bytes); });
  }

  MacroRig rig;
  TcpLineFake tcp{TcpLineFake::Mode::FixedReply};
};

TEST_F(TcpDialogRunnerTest, SendPicksTelnetForPort23AndTcpOtherwise) {
  TelnetFake telnet;
  ASSERT_TRUE(telnet.listen(QHostAddress(kTelnetHost), 23));
  auto toTelnet = runner(kTelnetHost);  // no port anywhere: 23
  step(toTelnet, R"J({"stepType":"tcpSend","parameters":{"payload":"status","responseWaitMs":0}})J");
  ASSERT_TRUE(brelo::test::waitUntil([&] { return telnet.received().endsWith("status\r\n"); }));

  tcp.setMode(TcpLineFake::Mode::Silent);
  step(R"J({"stepType":"tcpSend","parameters":{"payload":" status ","responseWaitMs":0}})J");
  ASSERT_TRUE(waitReceived(tcp, "status"));
  EXPECT_EQ(tcp.received(), "status");  // trimmed, no CR LF over raw TCP

  // appendCrlf decides for a payload text; a text there is a type error.
  step(R"J({"stepType":"tcpSend","parameters":{"payload":"a","appendCrlf":true,"responseWaitMs":0}})J");
  ASSERT_TRUE(waitReceived(tcp, "a\r\n"));
  EXPECT_THROW(step(R"J({"stepType":"tcpSend","parameters":{"payload":"a","appendCrlf":"true"}})J"),
               CommandArgumentError);
}

TEST_F(TcpDialogRunnerTest, ACommandsBytesFollowItsProfileButTheStepChoosesTheWay) {
  tcp.setMode(TcpLineFake::Mode::Silent);
  auto command = rig.addCommand("c", "PWR ON", QStringLiteral("127.0.0.99"));
  command->port = 9;
  command->connectionStrategy = ConnectionStrategy::telnetPersistent;
  auto r = runner(QStringLiteral("127.0.0.1"), tcp.port());
  step(r, R"J({"stepType":"tcpSend","commandId":"c","parameters":{"responseWaitMs":0}})J");
  // The command's telnet strategy adds CR LF; the bytes still go over raw TCP
  // to the step's target, not the command's.
  ASSERT_TRUE(waitReceived(tcp, "PWR ON\r\n"));
  EXPECT_EQ(tcp.connectionCount(), 1);

  // The command id may also come from the parameters; an unknown id falls
  // back to the payload text.
  step(r, R"J({"stepType":"tcpSend","parameters":{"commandId":"c","responseWaitMs":0}})J");
  step(r, R"J({"stepType":"tcpSend","commandId":"gone","parameters":{"payload":"P","responseWaitMs":0}})J");
  ASSERT_TRUE(waitReceived(tcp, "PWR ON\r\nPWR ON\r\nP"));
  step(r, R"J({"stepType":"tcpSend","commandId":"gone"})J");
  EXPECT_TRUE(DebugLog::contains("TcpDialogRunner: tcpSend missing payload/commandId"));
}

TEST_F(TcpDialogRunnerTest, SendCapturesTheReplyAfterTheWait) {
  rig.addVariable("vol", VariableType::number, 0);
  tcp.setReply("VOL=42\r\n");
  step(R"J({"stepType":"tcpSend","parameters":{"payload":"GET VOL","responseWaitMs":200,
      "captureVariableId":"vol","capturePattern":"vol=(\\d+)"}})J");
  EXPECT_EQ(*rig.store->getVariableValue("vol"), 42);

  // waitAfterSendMs 0 reads at once, before the next reply is in.
  tcp.setReply("VOL=7\r\n");
  tcp.setMode(TcpLineFake::Mode::SplitReply);
  tcp.setSplitGapMs(300);
  step(R"J({"stepType":"tcpCapture","parameters":{"captureVariableId":"scratch","clearBuffer":true}})J");
  step(R"J({"stepType":"tcpSend","parameters":{"payload":"GET VOL","responseWaitMs":0,"waitAfterSendMs":0,
      "captureVariableId":"vol","capturePattern":"vol=(\\d+)"}})J");
  EXPECT_EQ(*rig.store->getVariableValue("vol"), 42);
}

TEST_F(TcpDialogRunnerTest, WaitForSeesTheBufferAndLogsOnlyRequiredMisses) {
  tcp.setReply("System Ready\r\n");
  step(R"J({"stepType":"tcpSend","parameters":{"payload":"hello","responseWaitMs":0}})J");
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    return ConnectionManager::instance().peekResponseBuffer("127.0.0.1", tcp.port()).contains("Ready");
  }));
  QElapsedTimer clock;
  clock.start();
  step(R"J({"stepType":"tcpWaitFor","parameters":{"pattern":"system ready","timeoutMs":5000}})J");
  EXPECT_LT(clock.elapsed(), 2000);

  step(R"J({"stepType":"tcpWaitFor","parameters":{"pattern":"never","timeoutMs":50,"require":false}})J");
  EXPECT_FALSE(DebugLog::contains("not seen"));
  step(R"J({"stepType":"tcpWaitFor","parameters":{"pattern":"never","timeoutMs":50}})J");
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TcpDialogRunner: pattern \"never\" not seen on 127.0.0.1:%1 within 50ms")
                                     .arg(tcp.port())));
  step(R"J({"stepType":"tcpWaitFor","parameters":{"timeoutMs":50}})J");
  EXPECT_TRUE(DebugLog::contains("TcpDialogRunner: tcpWaitFor missing pattern"));
  EXPECT_THROW(step(R"J({"stepType":"tcpWaitFor","parameters":{"pattern":"x","require":"yes"}})J"),
               CommandArgumentError);
}

TEST_F(TcpDialogRunnerTest, CaptureWithClearBufferEmptiesEvenWithoutAMatch) {
  rig.addVariable("v", VariableType::string, "old");
  tcp.setReply("\x1b[1mpower=on\x1b[0m\r\n");
  const auto sendAndAwaitReply = [&] {
    ConnectionManager::instance().clearResponseBuffer("127.0.0.1", tcp.port());
    step(R"J({"stepType":"tcpSend","parameters":{"payload":"Q","responseWaitMs":0}})J");
    return brelo::test::waitUntil([&] {
      return ConnectionManager::instance().peekResponseBuffer("127.0.0.1", tcp.port()).contains("\r\n");
    });
  };
  ASSERT_TRUE(sendAndAwaitReply());
  step(R"J({"stepType":"tcpCapture","parameters":{"captureVariableId":"v","capturePattern":"volume=(\\w+)",
      "clearBuffer":true}})J");
  EXPECT_EQ(*rig.store->getVariableValue("v"), "old");
  EXPECT_EQ(ConnectionManager::instance().peekResponseBuffer("127.0.0.1", tcp.port()), "");

  ASSERT_TRUE(sendAndAwaitReply());
  step(R"J({"stepType":"tcpCapture","parameters":{"captureVariableId":"v","capturePattern":"power=(\\w+)",
      "stripAnsi":true}})J");
  EXPECT_EQ(*rig.store->getVariableValue("v"), "on");
  // Without a pattern the whole buffer, trimmed; without stripping the escapes stay.
  step(R"J({"stepType":"tcpCapture","parameters":{"captureVariableId":"v"}})J");
  EXPECT_EQ(*rig.store->getVariableValue("v"), "\x1b[1mpower=on\x1b[0m");
  step(R"J({"stepType":"tcpCapture","parameters":{}})J");
  EXPECT_TRUE(DebugLog::contains("TcpDialogRunner: tcpCapture missing captureVariableId"));
}

TEST_F(TcpDialogRunnerTest, TargetsPortsAndDelays) {
  tcp.setMode(TcpLineFake::Mode::Silent);
  // No target anywhere: nothing at all, also for a delay.
  auto noTarget = runner(std::nullopt);
  QElapsedTimer clock;
  clock.start();
  step(noTarget, R"J({"stepType":"tcpDelay","delayMs":3000})J");
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_TRUE(DebugLog::contains("TcpDialogRunner: no target for tcpDelay"));

  // A port text is read as a number; one that is no number is ignored.
  auto r = runner(QStringLiteral("127.0.0.1"), tcp.port());
  const QByteArray portText = QByteArray::number(tcp.port());
  step(r, QByteArray(R"J({"stepType":"tcpSend","parameters":{"payload":"p","responseWaitMs":0,"port":")J" + portText +
                     R"J("}})J")
              .constData());
  ASSERT_TRUE(waitReceived(tcp, "p"));
  step(r, R"J({"stepType":"tcpSend","parameters":{"payload":"q","responseWaitMs":0,"port":"abc"}})J");
  ASSERT_TRUE(waitReceived(tcp, "pq"));

  clock.restart();
  step(r, R"J({"stepType":"tcpDelay","parameters":{"delayMs":0}})J");
  EXPECT_LT(clock.elapsed(), 500);
  clock.restart();
  step(r, R"J({"stepType":"tcpDelay"})J");
  EXPECT_GE(clock.elapsed(), 900);  // coarse timers may fire 5 % early
  step(r, R"J({"stepType":"other","parameters":{"payload":"x"}})J");  // ignored
  EXPECT_EQ(tcp.received(), "pq");
}

TEST_F(TcpDialogRunnerTest, AReauthTriggerReachesTheCaller) {
  tcp.setReply("Login required\r\n");
  step(R"J({"stepType":"tcpSend","parameters":{"payload":"first","responseWaitMs":0}})J");
  ASSERT_TRUE(brelo::test::waitUntil([&] {
    return ConnectionManager::instance().peekResponseBuffer("127.0.0.1", tcp.port()).contains("Login");
  }));
  EXPECT_THROW(step(R"J({"stepType":"tcpSend","parameters":{"payload":"again","reauthTriggerPattern":"login required",
      "responseWaitMs":50}})J"),
               TcpReauthException);
}

TEST_F(TcpDialogRunnerTest, AFailedSendIsLoggedAndTheCaptureStillRuns) {
  rig.addVariable("v", VariableType::string, "old");
  std::optional<TcpLineFake> gone;
  gone.emplace();
  ASSERT_TRUE(gone->listen(QHostAddress::LocalHost));
  const quint16 deadPort = gone->port();
  gone.reset();  // nothing listens there any more
  auto r = runner(QStringLiteral("127.0.0.1"), deadPort);
  step(r, R"J({"stepType":"tcpSend","parameters":{"payload":"x","responseWaitMs":0,"captureVariableId":"v"}})J");
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("TcpDialogRunner: tcp send failed 127.0.0.1:%1").arg(deadPort)));
  EXPECT_EQ(*rig.store->getVariableValue("v"), "old");
}

}  // namespace
}  // namespace tcp_dialog_runner_test
}  // namespace brelo::kx7::macro_test
