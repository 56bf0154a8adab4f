// "Test", "Test as saved" and the ad-hoc sender through the application's
// command queue against loopback TCP, Telnet and HTTP peers, and through the
// editor's own test connection while it is open.
#include <gtest/gtest.h>

#include "command_test_support.h"
#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/tcp_line_fake.h"
#include "fakes/telnet_fake.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {
namespace command_test_runner_test {

namespace {

using namespace command_test_support;
using test::HttpFake;
using test::TcpLineFake;
using test::TelnetFake;

using CommandTestRunnerTest = RunnerTest;

TEST_F(CommandTestRunnerTest, TcpTestGoesThroughTheQueueWithVerboseDetails) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  form = formCommand(Protocol::tcp, QStringLiteral("PWR ON"), fake.port(), ConnectionStrategy::tcpOneshot);
  make();
  brelo::test::run(runner->testCommand());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == QByteArray("PWR ON"); }));
  const QString port = QString::number(fake.port());
  for (const QString& line :
       {QStringLiteral("Testing command..."), QStringLiteral("Protocol: TCP"), QStringLiteral("Target: 127.0.0.1"),
        QStringLiteral("Port: ") + port, QStringLiteral("Transport: "), QStringLiteral("Payload: 6 chars"),
        QStringLiteral("Payload preview: PWR ON"), QStringLiteral("Success: ")}) {
    EXPECT_TRUE(logged(line)) << line.toStdString();
  }
  EXPECT_FALSE(runner->isTesting());
  EXPECT_TRUE(runner->lastTestSnapshot().has_value());
  // What went out shows in the Sent pane; a peer that said nothing leaves
  // the Received pane empty (the queue's summary stays in the log).
  EXPECT_EQ(runner->sentPaneText(), "PWR ON");
  EXPECT_TRUE(runner->receivedPaneText().isEmpty()) << runner->receivedPaneText().toStdString();
  EXPECT_TRUE(bars.isEmpty());
}

// A test over a pooled connection shows the bytes it sent and the peer's own
// answer, also when the answer comes after the queue is done; while a new
// Telnet session waits for the device's greeting, the panel says so.
TEST_F(CommandTestRunnerTest, PooledTestsShowWhatWasSentAndWhatCameBack) {
  struct Case {
    ConnectionStrategy strategy;
    const char* sent;
    bool settles;
  };
  for (const Case& c : {Case{ConnectionStrategy::telnetPersistent, "PWR ON..", true},
                        Case{ConnectionStrategy::tcpPersistent, "PWR ON", false}}) {
    SCOPED_TRACE(c.sent);
    TcpLineFake fake(TcpLineFake::Mode::FixedReply);
    fake.setReply("PWR=ON\r\n");
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
    form = formCommand(Protocol::tcp, QStringLiteral("PWR ON"), fake.port(), c.strategy);
    make();
    QStringList statuses;
    QObject::connect(runner.get(), &CommandTestRunner::changed, runner.get(), [&] {
      if (!runner->waitStatus().isEmpty() && !statuses.contains(runner->waitStatus())) statuses << runner->waitStatus();
    });
    brelo::test::run(runner->testCommand());
    ASSERT_TRUE(logged(QString::fromLatin1(command_test_texts::kSuccess)));
    EXPECT_EQ(runner->sentPaneText(), QString::fromLatin1(c.sent));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return runner->receivedPaneText() == "PWR=ON.."; }))
        << runner->receivedPaneText().toStdString();
    EXPECT_FALSE(runner->receivedPaneText().contains("bytes sent"));
    EXPECT_TRUE(runner->waitStatus().isEmpty());
    const QString port = QString::number(fake.port());
    const QString settling = QStringLiteral("Opening Telnet session to 127.0.0.1:") + port +
                             QStringLiteral(": waiting up to 0.3 s for the device's greeting...");
    EXPECT_TRUE(statuses.contains(QStringLiteral("Sending to 127.0.0.1:") + port + QStringLiteral("...")))
        << statuses.join(" | ").toStdString();
    EXPECT_EQ(statuses.contains(settling), c.settles) << statuses.join(" | ").toStdString();
    runner.reset();
  }
}

TEST_F(CommandTestRunnerTest, TelnetTestAnswersNegotiationAndEndsTheLine) {
  TelnetFake fake;
  fake.setScript({{0, TelnetFake::iac({255, 253, 1})}, {10, "Router> "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("show version"), fake.port(), ConnectionStrategy::telnetPersistent);
  make();
  brelo::test::run(runner->testCommand());
  ASSERT_TRUE(waitLogged(QString::fromLatin1(command_test_texts::kSuccess)));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received().endsWith("show version\r\n"); }));
  EXPECT_TRUE(fake.received().startsWith(TelnetFake::iac({255, 252, 1})));
}

TEST_F(CommandTestRunnerTest, HttpTestMaySendAnEmptyBody) {
  HttpFake fake(QHostAddress::LocalHost, 0);
  fake.onText("POST", QStringLiteral("/*"), 200, "{\"ok\":true}", "application/json");
  ASSERT_TRUE(fake.listen());
  form = formCommand(Protocol::http, QString(), fake.port(), ConnectionStrategy::httpOneshot);
  form->httpMethod = HttpMethod::post;
  form->httpHeaders = std::make_shared<Json>(Json{{"X-Probe", "1"}});
  make();
  brelo::test::run(runner->testCommand());
  ASSERT_TRUE(fake.waitForRequests(1));
  EXPECT_TRUE(fake.requests()[0].body.isEmpty());
  EXPECT_EQ(fake.requests()[0].header("X-Probe"), QByteArray("1"));
  EXPECT_TRUE(waitLogged(QStringLiteral("Success: ")));
  EXPECT_TRUE(logged(QStringLiteral("Strategy: httpOneshot")));
  // Only TCP tests fill the panes.
  EXPECT_TRUE(runner->receivedPaneText().isEmpty());
}

TEST_F(CommandTestRunnerTest, HttpPeersThatFailToAnswerEndTheRunWithAnErrorLine) {
  const struct {
    const char* name;
    test::HttpFakeResponse response;
  } cases[] = {
      {"garbage", [] {
         test::HttpFakeResponse r;
         r.raw = QByteArray("\xff\xfe not http at all\r\n\r\n");
         return r;
       }()},
      {"closes", [] {
         test::HttpFakeResponse r;
         r.closeWithoutAnswer = true;
         return r;
       }()},
      {"silent", [] {
         test::HttpFakeResponse r;
         r.silent = true;
         return r;
       }()},
  };
  test::TempAppDirs dirs;  // the managed client keeps its cookies there
  for (const auto& c : cases) {
    HttpFake fake(QHostAddress::LocalHost, 0);
    const test::HttpFakeResponse response = c.response;
    fake.on("*", QStringLiteral("/*"), [response](const test::HttpFakeRequest&) { return response; });
    ASSERT_TRUE(fake.listen());
    form = formCommand(Protocol::http, QStringLiteral("status"), fake.port(), ConnectionStrategy::httpManaged);
    form->requestTimeout = 300;
    make();
    brelo::test::run(runner->testCommand());
    EXPECT_FALSE(runner->isTesting()) << c.name;
    EXPECT_TRUE(runner->messages().last().contains(QStringLiteral("] Error: "))) << c.name << " "
                                                                                 << runner->messages().last().toStdString();
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("Test command error: "))) << c.name;
    DebugLog::clearRecent();
  }
}

TEST_F(CommandTestRunnerTest, NothingToTestShowsAMessageAndSendsNothing) {
  const struct {
    Protocol protocol;
    bool target;
    QString bar;
  } cases[] = {
      {Protocol::tcp, true, QString::fromLatin1(command_test_texts::kEnterPayload)},
      {Protocol::udp, true, QString::fromLatin1(command_test_texts::kEnterPayload)},
      {Protocol::http, false, QString::fromLatin1(command_test_texts::kEnterTargetUrl)},
  };
  for (const auto& c : cases) {
    form = formCommand(c.protocol, QStringLiteral("   "), 23);
    if (!c.target) form->target.reset();
    make();
    bars.clear();
    brelo::test::run(runner->testCommand());
    EXPECT_EQ(bars, QStringList{c.bar});
    EXPECT_TRUE(runner->messages().isEmpty());
  }
}

TEST_F(CommandTestRunnerTest, BuiltTestCommand) {
  // Advanced HTTP text empties the payload.
  auto http = formCommand(Protocol::http, QStringLiteral("ignored"), 80);
  http->httpAdvancedRequest = QStringLiteral("curl http://127.0.0.1/x");
  const LayoutCommandPtr built = CommandTestRunner::buildTestCommand(*http);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->id, QStringLiteral("test"));
  EXPECT_EQ(built->name, QStringLiteral("Test Command"));
  EXPECT_TRUE(built->payload.isEmpty());
  EXPECT_EQ(built->payloadString, QString());
  EXPECT_EQ(built->tcpPreset, QStringLiteral("telnetCli"));

  // A remote-hub command goes without a payload; scope "all" sends no member.
  for (const char* scope : {"all", "one"}) {
    auto remote = formCommand(Protocol::remote, QString(), 0);
    remote->target.reset();
    remote->parameters =
        std::make_shared<Json>(Json{{"remoteKey", "up"}, {"scope", scope}, {"memberId", "m1"}, {"hubId", "h1"}, {"x", 1}});
    const LayoutCommandPtr r = CommandTestRunner::buildTestCommand(*remote);
    ASSERT_TRUE(r);
    const Json expected = std::string(scope) == "one"
                              ? Json{{"remoteKey", "up"}, {"scope", "one"}, {"memberId", "m1"}, {"hubId", "h1"}}
                              : Json{{"remoteKey", "up"}, {"scope", "all"}, {"hubId", "h1"}};
    EXPECT_EQ(*r->parameters, expected) << scope;
  }
}

TEST_F(CommandTestRunnerTest, PortsAboveTheRangeAreRefusedAndPayloadsStayOutOfTheDebugLog) {
  const struct {
    int length;
    QString preview;
  } cases[] = {{200, QString(200, QLatin1Char('p'))}, {201, QString(200, QLatin1Char('p')) + QStringLiteral("...")}};
  for (const auto& c : cases) {
    form = formCommand(Protocol::tcp, QString(c.length, QLatin1Char('p')), 70000, ConnectionStrategy::tcpOneshot);
    make();
    brelo::test::run(runner->testCommand());
    const QStringList previews = runner->messages().filter(QStringLiteral("Payload preview: "));
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].endsWith(QStringLiteral("] Payload preview: ") + c.preview));
    EXPECT_TRUE(runner->messages().last().endsWith(QStringLiteral("] Error: Port 70000 is not a valid port (1-65535)")));
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("Test command error: Port 70000")));
    EXPECT_FALSE(DebugLog::contains(QStringLiteral("pppppppp")));
    EXPECT_FALSE(runner->isTesting());
  }
}

TEST_F(CommandTestRunnerTest, ClearModeShowsOnlyTheNewestLine) {
  form = formCommand(Protocol::tcp, QStringLiteral("x"), 70000);
  make();
  runner->setClearMode(true);
  brelo::test::run(runner->testCommand());
  brelo::test::run(runner->testCommand());
  EXPECT_EQ(runner->responseText(), runner->messages().last());
  runner->setClearMode(false);
  brelo::test::run(runner->testCommand());
  EXPECT_EQ(runner->responseText(), runner->messages().join(QLatin1Char('\n')));
  EXPECT_GT(runner->messages().size(), 6);

  runner->clearHistory();
  EXPECT_TRUE(runner->messages().isEmpty());
  EXPECT_TRUE(runner->responseText().isEmpty());
  EXPECT_FALSE(runner->lastTestSnapshot().has_value());
  EXPECT_FALSE(runner->hasHistory());
}

TEST_F(CommandTestRunnerTest, TestAsSaved) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  // A new command: the same as "Test".
  form = formCommand(Protocol::tcp, QStringLiteral("FORM"), fake.port(), ConnectionStrategy::tcpOneshot);
  make();
  brelo::test::run(runner->testCommandAsSaved());
  EXPECT_TRUE(logged(QString::fromLatin1(command_test_texts::kTestingCommand)));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == QByteArray("FORM"); }));
  fake.clear();

  // A saved TCP command is sent as it was given, ignoring the form.
  CommandTestEnvironment env;
  env.savedCommand = formCommand(Protocol::tcp, QStringLiteral("SAVED"), fake.port(), ConnectionStrategy::tcpOneshot);
  make(env);
  brelo::test::run(runner->testCommandAsSaved());
  EXPECT_TRUE(logged(QString::fromLatin1(command_test_texts::kTestingSaved)));
  EXPECT_TRUE(logged(QString::fromLatin1(command_test_texts::kSuccessSaved)));
  EXPECT_FALSE(logged(QStringLiteral("Protocol: ")));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == QByteArray("SAVED"); }));
  EXPECT_TRUE(runner->sentPaneText().isEmpty());
}

TEST_F(CommandTestRunnerTest, OpenTestConnectionCarriesTheTestWithCrlfForTelnet) {
  TelnetFake fake;
  fake.setScript({{0, "> "}});
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  form = formCommand(Protocol::tcp, QStringLiteral("status"), fake.port(), ConnectionStrategy::telnetPersistent);
  make();
  brelo::test::run(runner->connectPersistent());
  ASSERT_TRUE(runner->persistentConnected());
  brelo::test::run(runner->testCommand());
  EXPECT_TRUE(brelo::test::waitUntil([&] { return fake.received() == QByteArray("status\r\n"); }));
  EXPECT_TRUE(logged(QStringLiteral("TX: status.. (8 bytes)")));
  EXPECT_TRUE(runner->messages().last().endsWith(QStringLiteral("Sent 8 bytes on persistent connection (CRLF applied).")));
  EXPECT_FALSE(logged(QStringLiteral("Protocol: ")));
  EXPECT_FALSE(runner->isTesting());
  // No pooled connection was used.
  EXPECT_TRUE(TelnetConnectionManager::instance().getConnectionStatuses().empty());
}

TEST_F(CommandTestRunnerTest, AdhocLines) {
  form = formCommand(Protocol::http, QStringLiteral("x"), 80);
  make();
  brelo::test::run(runner->sendAdhoc());
  runner->setAdhocText(QStringLiteral("ping"));
  brelo::test::run(runner->sendAdhoc());
  EXPECT_EQ(bars, (QStringList{QString::fromLatin1(command_test_texts::kEnterAdhocLine), QString::fromLatin1(command_test_texts::kAdhocTcpOnly)}));

  // Without the test connection the line is a one-off command of the queue.
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::tcpOneshot);
  make();
  runner->setClearMode(true);
  runner->setAdhocText(QStringLiteral("a\\tb"));
  brelo::test::run(runner->sendAdhoc());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return fake.received() == QByteArray("a\tb"); }));
  EXPECT_TRUE(logged(QString::fromLatin1(command_test_texts::kAdhocOneshot)));
  EXPECT_TRUE(runner->adhocText().isEmpty());

  // A peer that is gone: the failure is a log line, nothing more.
  fake.stopListening();
  form = formCommand(Protocol::tcp, QStringLiteral("x"), refusedPort(), ConnectionStrategy::tcpPersistent);
  runner->clearHistory();
  runner->setAdhocText(QStringLiteral("again"));
  brelo::test::run(runner->sendAdhoc());
  ASSERT_EQ(runner->messages().size(), 1);
  EXPECT_TRUE(runner->messages()[0].contains(QStringLiteral("] Ad-hoc error: "))) << runner->messages()[0].toStdString();
}

TEST_F(CommandTestRunnerTest, SessionSettingsPromptAndLoginPrelude) {
  TcpLineFake fake(TcpLineFake::Mode::Silent);
  fake.setBanner("Welcome\r\nlogin: early\r\nPassword: ");
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost));
  form = formCommand(Protocol::tcp, QStringLiteral("x"), fake.port(), ConnectionStrategy::tcpPersistent);
  form->connectionStrategy.reset();

  auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty());
  layout->commands->append(formCommand(Protocol::tcp, QStringLiteral("x"), 23));
  layout->commands->last()->name = QStringLiteral("Device Login");
  layout->commands->last()->id = QStringLiteral("edited");
  layout->commands->append(formCommand(Protocol::tcp, QStringLiteral("x"), 23));
  layout->commands->last()->name = QStringLiteral("Auth token");
  layout->commands->last()->id = QStringLiteral("auth");
  CommandTestEnvironment env;
  env.layout = layout;
  env.savedCommand = layout->commands->first();
  make(env);
  // The banner arrives on the test connection.
  form->connectionStrategy = ConnectionStrategy::tcpPersistent;
  brelo::test::run(runner->connectPersistent());
  ASSERT_TRUE(brelo::test::waitUntil([&] { return runner->receivedPaneText().contains(QStringLiteral("Password:")); }));
  form->connectionStrategy.reset();

  runner->useTestSessionSettings();
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(form->telnetReadyPattern, QStringLiteral("password:"));
  EXPECT_EQ(form->reauthTriggerPattern, QStringLiteral("password:"));
  EXPECT_EQ(form->tcpPreset, QStringLiteral("telnetCli"));
  EXPECT_EQ(form->connectionStrategy, ConnectionStrategy::telnetPersistent);
  EXPECT_EQ(bars.last(), QString::fromLatin1(command_test_texts::kAppliedSessionSettings));

  // The trigger is kept now that it is filled.
  runner->setPromptFromSelection(QStringLiteral("Router#  "));
  EXPECT_EQ(form->telnetReadyPattern, QStringLiteral("Router#"));
  EXPECT_EQ(form->reauthTriggerPattern, QStringLiteral("password:"));
  runner->setPromptFromSelection(QString());
  runner->setPromptFromSelection(QStringLiteral("   "));
  EXPECT_EQ(bars.mid(bars.size() - 2), (QStringList{QString::fromLatin1(command_test_texts::kSelectReceivedFirst),
                                                     QString::fromLatin1(command_test_texts::kCouldNotInferPrompt)}));

  runner->applyLoginPreludeFromLayout();
  EXPECT_EQ(form->reauthCommandId, QStringLiteral("auth"));
  EXPECT_EQ(bars.last(), QString::fromLatin1(command_test_texts::kLoginPreludeApplied));

  layout->commands->removeLast();
  runner->applyLoginPreludeFromLayout();
  EXPECT_EQ(bars.last(), QString::fromLatin1(command_test_texts::kNoLoginCommand));
}

}  // namespace
}  // namespace command_test_runner_test
}  // namespace brelo::kx7
