// The queue's own rules: targets, order, pauses, parking and re-login, with
// stand-in transports (no traffic).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QCoroTimer>

#include "common/json.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace command_queue_test {

namespace {

using std::chrono::milliseconds;

QCoro::Task<bool> queueTestBool(bool value) { co_return value; }

// Holds until `*release` is set (polled by the stand-in runner).
QCoro::Task<bool> queueTestHold(std::shared_ptr<bool> release, bool value) {
  while (!*release) co_await QCoro::sleepFor(milliseconds(5));
  co_return value;
}

QCoro::Task<TcpSendOutcome> queueTestTcpOk(QString message) { co_return TcpSendOutcome{true, message, QString()}; }

class CommandQueueTest : public QueueTestBase {
 protected:
  FakeHttpEndpoint http;
  void SetUp() override {
    QueueTestBase::SetUp();
    http.install();
  }
};

TEST_F(CommandQueueTest, RefusesCommandsWithoutTargetAtOnce) {
  auto tcp = makeCommand({.name = QStringLiteral("Power"), .protocol = Protocol::tcp});
  EXPECT_EQ(failureOf(CommandExecutor::queue(tcp, std::nullopt)),
            QStringLiteral("Cannot queue command \"Power\": No target IP specified. Command must have a target or "
                           "deviceIp must be provided."));
  EXPECT_EQ(failureOf(CommandExecutor::queue(tcp, QString())).left(22), QStringLiteral("Cannot queue command \""));
  EXPECT_EQ(CommandExecutor::queueLength(), 0);
  EXPECT_TRUE(http.calls.isEmpty());

  EXPECT_EQ(failureOf(CommandExecutor::execute(tcp, std::nullopt)),
            QStringLiteral("Exception: Cannot execute command \"Power\": No target IP specified. Command must have a "
                           "target or deviceIp must be provided."));

  // A remote command needs no target: it is accepted and fails on its own terms.
  auto remote = makeCommand({.name = QStringLiteral("Up"), .protocol = Protocol::remote});
  remote->parameters = makeJsonPtr(Json{{"remoteKey", "up"}});
  EXPECT_EQ(failureOf(CommandExecutor::queue(remote, std::nullopt)),
            QStringLiteral("Exception: Remote command \"Up\": no hubId (set layout Remote Hub or parameters.hubId)"));
}

TEST_F(CommandQueueTest, FallsBackToDeviceAddressAndDefaultPorts) {
  int tcpPort = 0;
  QString tcpHost;
  CommandExecutorTransports::instance().sendTcp = [&](LayoutCommandPtr, QString host, int port) {
    tcpHost = host;
    tcpPort = port;
    return queueTestTcpOk(QStringLiteral("sent"));
  };
  auto tcp = makeCommand({.protocol = Protocol::tcp});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5"))), QStringLiteral("sent"));
  EXPECT_EQ(tcpHost, QStringLiteral("10.0.0.5"));
  EXPECT_EQ(tcpPort, 23);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral(
      "CommandExecutor.execute: command=\"cmd\", command.port=null, devicePort=null, final port=null")));

  brelo::test::run(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5"), 4001));
  EXPECT_EQ(tcpPort, 4001);

  auto http = makeCommand({.protocol = Protocol::http, .payloadString = QStringLiteral("api/power?on=1")});
  brelo::test::run(CommandExecutor::queue(http, QStringLiteral("10.0.0.5")));
  ASSERT_EQ(this->http.calls.size(), 1);
  EXPECT_EQ(this->http.calls[0].url, QStringLiteral("http://10.0.0.5:80/api/power?on=1"));

  // The command's own target and port win over the device's.
  auto own = makeCommand({.protocol = Protocol::tcp, .target = QStringLiteral("10.0.0.9"), .port = 5000});
  brelo::test::run(CommandExecutor::queue(own, QStringLiteral("10.0.0.5"), 4001));
  EXPECT_EQ(tcpHost, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(tcpPort, 5000);
}

TEST_F(CommandQueueTest, RunsItemsOneAtATimeInOrder) {
  // The first answer is slow; the others must still wait for it.
  int running = 0, maxRunning = 0;
  QStringList order;
  CommandExecutorTransports::instance().sendHttp = [&](HttpCommandRequest r) -> QCoro::Task<ManagedHttpResponse> {
    return [](HttpCommandRequest r, int* running, int* maxRunning, QStringList* order) -> QCoro::Task<ManagedHttpResponse> {
      ++*running;
      *maxRunning = std::max(*maxRunning, *running);
      order->append(r.url.section(QLatin1Char('/'), -1));
      if (r.url.endsWith(QLatin1String("/a"))) co_await QCoro::sleepFor(milliseconds(60));
      --*running;
      co_return answer(200, r.url.section(QLatin1Char('/'), -1));
    }(std::move(r), &running, &maxRunning, &order);
  };
  auto a = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("a")}), QStringLiteral("10.0.0.5"));
  auto b = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("b")}), QStringLiteral("10.0.0.5"));
  auto c = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("c")}), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(CommandExecutor::queueLength(), 2);  // the running one is not counted
  EXPECT_EQ(brelo::test::run(std::move(c)), QStringLiteral("HTTP GET response (200): c"));
  EXPECT_EQ(brelo::test::run(std::move(a)), QStringLiteral("HTTP GET response (200): a"));
  EXPECT_EQ(brelo::test::run(std::move(b)), QStringLiteral("HTTP GET response (200): b"));
  EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(maxRunning, 1);
  EXPECT_EQ(CommandExecutor::queueLength(), 0);
}

TEST_F(CommandQueueTest, AFailedItemDoesNotStopTheQueue) {
  http.handler = [](const HttpCommandRequest& r, int) -> ManagedHttpResponse {
    if (r.url.endsWith(QLatin1String("/bad")))
      throw HttpError(HttpErrorKind::badResponse, r.method, r.url, QStringLiteral("status 500"), answer(500, ""));
    return answer(200, QStringLiteral("fine"));
  };
  auto bad = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("bad")}), QStringLiteral("10.0.0.5"));
  auto good = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("ok")}), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(failureOf(std::move(bad)),
            QStringLiteral("Exception: HTTP command failed: Exception: HttpError [bad response]: status 500"));
  EXPECT_EQ(brelo::test::run(std::move(good)), QStringLiteral("HTTP GET response (200): fine"));
}

TEST_F(CommandQueueTest, PausesAfterEachItemByProfileAndProtocol) {
  struct Case {
    const char* label;
    Protocol protocol;
    std::optional<ConnectionStrategy> strategy;
    std::optional<qint64> interCommandDelayMs;
    bool expectPause;
  };
  const Case cases[] = {
      {"override 250 ms", Protocol::tcp, ConnectionStrategy::tcpPersistent, 250, true},
      {"override 0 on persistent tcp", Protocol::tcp, ConnectionStrategy::tcpPersistent, 0, false},
      {"persistent telnet", Protocol::tcp, ConnectionStrategy::telnetPersistent, std::nullopt, true},
      {"one-shot telnet", Protocol::tcp, ConnectionStrategy::telnetOneshot, std::nullopt, false},
      {"one-shot http", Protocol::http, ConnectionStrategy::httpOneshot, std::nullopt, false},
      {"managed http", Protocol::http, ConnectionStrategy::httpManaged, std::nullopt, true},
  };
  const milliseconds pause(250);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CommandExecutor::timings().defaultPause = pause;
    CommandExecutor::timings().persistentTcpPause = pause;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> starts;
    CommandExecutorTransports::instance().tcpProfile = [&](const LayoutCommand& command, std::optional<int>) {
      TcpProfileFacts f;
      f.strategy = *command.connectionStrategy;
      f.interCommandDelayMs = c.interCommandDelayMs;
      return f;
    };
    CommandExecutorTransports::instance().sendTcp = [&](LayoutCommandPtr, QString, int) {
      starts << clock.elapsed();
      return queueTestTcpOk(QStringLiteral("sent"));
    };
    http.handler = [&](const HttpCommandRequest&, int) {
      starts << clock.elapsed();
      return answer(200, QStringLiteral("ok"));
    };
    auto command = makeCommand({.protocol = c.protocol, .target = QStringLiteral("10.0.0.5"), .strategy = c.strategy});
    auto first = CommandExecutor::queue(command);
    auto second = CommandExecutor::queue(command);
    brelo::test::run(std::move(first));
    brelo::test::run(std::move(second));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return starts.size() == 2; }));
    const qint64 gap = starts[1] - starts[0];
    if (c.expectPause) EXPECT_GE(gap, pause.count());
    else EXPECT_LT(gap, pause.count());
    // Let the last pause run out before the next case.
    ASSERT_TRUE(brelo::test::waitUntil([] { return CommandExecutor::queueLength() == 0; }));
    CommandExecutor::resetForTests();
    http.install();
  }
}

TEST_F(CommandQueueTest, CapturesTheReplyIntoALiveVariable) {
  auto store = std::make_shared<VariableManager>();
  store->registerVariable(std::make_shared<LayoutVariable>(QStringLiteral("vol"), QStringLiteral("Volume"),
                                                           VariableType::number, nullptr));
  auto& t = CommandExecutorTransports::instance();
  QString buffer = QStringLiteral("\x1B[1mVOL=42\x1B[0m\r\n");
  QList<bool> peeks;
  t.tcpProfile = [](const LayoutCommand&, std::optional<int>) {
    TcpProfileFacts f;
    f.strategy = ConnectionStrategy::telnetPersistent;
    f.captureVariableId = QStringLiteral("vol");
    f.capturePattern = QStringLiteral("vol=(\\d+)");
    f.stripAnsi = true;
    return f;
  };
  t.sendTcp = [](LayoutCommandPtr, QString, int) { return queueTestTcpOk(QStringLiteral("Telnet command sent")); };
  t.peekResponseBuffer = [&](bool telnet, const QString&, int) {
    peeks << telnet;
    return buffer;
  };
  auto tcp = makeCommand({.protocol = Protocol::tcp, .target = QStringLiteral("10.0.0.5")});

  // No live store registered: skipped.
  brelo::test::run(CommandExecutor::queue(tcp));
  EXPECT_TRUE(peeks.isEmpty());
  EXPECT_EQ(CommandExecutor::liveVariableValue(QStringLiteral("vol")), std::nullopt);
  EXPECT_FALSE(CommandExecutor::setLiveVariableValue(QStringLiteral("vol"), Json(1)));

  const auto page = CommandExecutor::registerPage({.liveVariables = store});
  EXPECT_EQ(CommandExecutor::liveVariableValue(QStringLiteral("vol")), Json(nullptr));
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(tcp)), QStringLiteral("Telnet command sent"));
  EXPECT_EQ(peeks, QList<bool>{true});
  EXPECT_EQ(CommandExecutor::liveVariableValue(QStringLiteral("vol")), Json(42));

  // Nothing captured leaves the value alone.
  buffer = QStringLiteral("ERR");
  brelo::test::run(CommandExecutor::queue(tcp));
  EXPECT_EQ(CommandExecutor::liveVariableValue(QStringLiteral("vol")), Json(42));

  EXPECT_TRUE(CommandExecutor::setLiveVariableValue(QStringLiteral("vol"), Json("7")));
  EXPECT_EQ(CommandExecutor::liveVariableValue(QStringLiteral("vol")), Json(7));
  EXPECT_FALSE(CommandExecutor::setLiveVariableValue(QStringLiteral("nope"), Json(1)));
  EXPECT_EQ(CommandExecutor::liveVariableValue(QStringLiteral("nope")), std::nullopt);
}

TEST_F(CommandQueueTest, WrapsFailedTcpSends) {
  auto& t = CommandExecutorTransports::instance();
  QString error;
  t.sendTcp = [&](LayoutCommandPtr, QString, int) -> QCoro::Task<TcpSendOutcome> {
    return [](QString error) -> QCoro::Task<TcpSendOutcome> { co_return TcpSendOutcome{false, {}, error}; }(error);
  };
  auto tcp = makeCommand({.protocol = Protocol::tcp, .target = QStringLiteral("10.0.0.5")});
  EXPECT_EQ(failureOf(CommandExecutor::execute(tcp)), QStringLiteral("Exception: TCP command failed: Exception: TCP command failed"));
  error = QStringLiteral("Telnet command failed: send failed");
  EXPECT_EQ(failureOf(CommandExecutor::execute(tcp)),
            QStringLiteral("Exception: TCP command failed: Exception: Telnet command failed: send failed"));
}

// ---- parking and re-login ----

TEST_F(CommandQueueTest, ParksAnAuthFailureAndRetriesAfterTheLoginCommand) {
  http.handler = [](const HttpCommandRequest& r, int index) {
    if (r.url.endsWith(QLatin1String("/two")) && index == 1) return answer(401, QStringLiteral("login please"));
    return answer(200, r.url.section(QLatin1Char('/'), -1));
  };
  QList<std::tuple<QString, QString, int>> logins;
  const auto commandPage = CommandExecutor::registerPage({.reauthCommandRunner = [&](QString id, QString host, int port) {
    logins.append({id, host, port});
    return queueTestBool(true);
  }});
  const QString ip = QStringLiteral("10.0.0.5");
  auto one = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("one")}), ip);
  auto two = CommandExecutor::queue(
      makeCommand({.payloadString = QStringLiteral("two"), .reauthCommandId = QStringLiteral("login")}), ip);
  auto three = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("three")}), ip);
  EXPECT_EQ(brelo::test::run(std::move(three)), QStringLiteral("HTTP GET response (200): three"));
  EXPECT_EQ(brelo::test::run(std::move(one)), QStringLiteral("HTTP GET response (200): one"));
  EXPECT_EQ(brelo::test::run(std::move(two)), QStringLiteral("HTTP GET response (200): two"));

  QStringList order;
  for (const auto& call : http.calls) order << call.url.section(QLatin1Char('/'), -1);
  EXPECT_EQ(order, (QStringList{"one", "two", "two", "three"}));
  ASSERT_EQ(logins.size(), 1);
  EXPECT_EQ(logins[0], std::make_tuple(QStringLiteral("login"), ip, 80));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Auth error (401) for 10.0.0.5:80")));
  EXPECT_FALSE(CommandExecutor::isBlockedWaitingReauth());
}

TEST_F(CommandQueueTest, GivesUpAfterThreeFailedLoginsWithTheirSpacing) {
  CommandExecutor::timings().defaultPause = milliseconds(60);
  CommandExecutor::timings().reauthRetryWait = milliseconds(150);
  http.handler = [](const HttpCommandRequest& r, int) {
    return r.url.endsWith(QLatin1String("/x")) ? answer(401, QString()) : answer(200, QStringLiteral("ok"));
  };
  QElapsedTimer clock;
  clock.start();
  QList<qint64> attempts;
  const auto commandPage = CommandExecutor::registerPage({.reauthCommandRunner = [&](QString, QString, int) {
    attempts << clock.elapsed();
    return queueTestBool(false);
  }});
  auto blocked = CommandExecutor::queue(
      makeCommand({.payloadString = QStringLiteral("x"), .reauthCommandId = QStringLiteral("login")}),
      QStringLiteral("10.0.0.5"), 8080);
  auto after = CommandExecutor::queue(makeCommand({.payloadString = QStringLiteral("after")}), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(failureOf(std::move(blocked)), QStringLiteral("Exception: Reauth failed after 3 attempts for 10.0.0.5:8080"));
  ASSERT_EQ(attempts.size(), 3);
  EXPECT_GE(attempts[1] - attempts[0], 60);
  EXPECT_GE(attempts[2] - attempts[1], 150);
  const auto sendsOfX = std::count_if(http.calls.begin(), http.calls.end(),
                                      [](const auto& call) { return call.url == QLatin1String("http://10.0.0.5:8080/x"); });
  EXPECT_EQ(sendsOfX, 1);  // never retried without a login
  EXPECT_EQ(brelo::test::run(std::move(after)), QStringLiteral("HTTP GET response (200): ok"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Reauth attempt failed, waiting before retry...")));
}

TEST_F(CommandQueueTest, ManagedHttpIsRetriedWithoutLoginThenFails) {
  http.handler = [](const HttpCommandRequest&, int) { return answer(403, QString()); };
  auto managed = makeCommand({.payloadString = QStringLiteral("x"), .strategy = ConnectionStrategy::httpManaged});
  EXPECT_EQ(failureOf(CommandExecutor::queue(managed, QStringLiteral("10.0.0.5"))),
            QStringLiteral("Exception: Authentication failed after 3 attempts for 10.0.0.5:80"));
  EXPECT_EQ(http.calls.size(), 4);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Retry still failed with auth error: 403")));

  // With a connection-level macro the macro runs before each retry.
  http.calls.clear();
  int macroRuns = 0;
  CommandExecutorTransports::instance().httpReauthMacroId = [](const QString& host, int port) {
    return host == QLatin1String("10.0.0.5") && port == 80 ? std::optional<QString>(QStringLiteral("m1")) : std::nullopt;
  };
  const auto macroPage = CommandExecutor::registerPage({.reauthMacroRunner = [&](QString, int, QString macroId) {
    EXPECT_EQ(macroId, QStringLiteral("m1"));
    ++macroRuns;
    return queueTestBool(true);
  }});
  http.handler = [](const HttpCommandRequest&, int index) {
    return index == 0 ? answer(403, QString()) : answer(200, QStringLiteral("back"));
  };
  auto oneshotOff = makeCommand({.payloadString = QStringLiteral("x")});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(oneshotOff, QStringLiteral("10.0.0.5"))),
            QStringLiteral("HTTP GET response (200): back"));
  EXPECT_EQ(macroRuns, 1);
}

TEST_F(CommandQueueTest, HttpLoginMacroComesFromTheHttpSessionOfTheEndpoint) {
  // The macro id set for host:port in the HTTP sessions (not a stand-in lookup).
  HttpConnectionManager::instance().setReauthMacroId(QStringLiteral("10.0.0.5"), 8080, QStringLiteral("login-macro"));
  QStringList macroRuns;
  const auto macroPage = CommandExecutor::registerPage({.reauthMacroRunner = [&](QString host, int port, QString macroId) {
    macroRuns << host + QLatin1Char(':') + QString::number(port) + QLatin1Char(' ') + macroId;
    return queueTestBool(true);
  }});
  http.handler = [](const HttpCommandRequest&, int index) {
    return index == 0 ? answer(401, QString()) : answer(200, QStringLiteral("again"));
  };
  auto command = makeCommand({.target = QStringLiteral("10.0.0.5"), .port = 8080, .payloadString = QStringLiteral("x")});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(command)), QStringLiteral("HTTP GET response (200): again"));
  EXPECT_EQ(macroRuns, QStringList{QStringLiteral("10.0.0.5:8080 login-macro")});
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Using connection-level reauth macro: login-macro")));

  // Another endpoint has no macro: the managed client is only retried.
  macroRuns.clear();
  http.calls.clear();
  http.handler = [](const HttpCommandRequest&, int) { return answer(401, QString()); };
  auto other = makeCommand({.target = QStringLiteral("10.0.0.6"), .port = 8080, .payloadString = QStringLiteral("x")});
  EXPECT_EQ(failureOf(CommandExecutor::queue(other)),
            QStringLiteral("Exception: Authentication failed after 3 attempts for 10.0.0.6:8080"));
  EXPECT_TRUE(macroRuns.isEmpty());
  EXPECT_EQ(http.calls.size(), 4);
}

TEST_F(CommandQueueTest, TcpReloginTriggerWithoutMechanismIsNeverRetried) {
  int sends = 0;
  CommandExecutorTransports::instance().sendTcp = [&](LayoutCommandPtr, QString host, int port) -> QCoro::Task<TcpSendOutcome> {
    ++sends;
    throw TcpReauthException(host, port, QStringLiteral("Login required"));
  };
  auto tcp = makeCommand({.protocol = Protocol::tcp, .target = QStringLiteral("10.0.0.5")});
  EXPECT_EQ(failureOf(CommandExecutor::queue(tcp)), QStringLiteral("Exception: Reauth failed after 3 attempts for 10.0.0.5:23"));
  EXPECT_EQ(sends, 1);
  EXPECT_TRUE(DebugLog::contains(
      QStringLiteral("CommandExecutor: TCP/telnet error for 10.0.0.5:23: Login required")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: No reauth mechanism available for TCP/telnet 10.0.0.5:23")));

  // A re-login command without a registered runner warns on every attempt.
  DebugLog::clearRecent();
  auto withId = makeCommand({.protocol = Protocol::tcp, .target = QStringLiteral("10.0.0.5"),
                             .reauthCommandId = QStringLiteral("login")});
  EXPECT_EQ(failureOf(CommandExecutor::queue(withId)), QStringLiteral("Exception: Reauth failed after 3 attempts for 10.0.0.5:23"));
  const QStringList warnings = DebugLog::recent().filter(QStringLiteral("WARNING - Reauth command ID set but no callback registered!"));
  EXPECT_EQ(warnings.size(), 3);
}

TEST_F(CommandQueueTest, TcpLoginMacroComesFromTheManagerOfTheStrategy) {
  for (const ConnectionStrategy strategy : {ConnectionStrategy::telnetPersistent, ConnectionStrategy::tcpPersistent}) {
    const bool telnet = strategy == ConnectionStrategy::telnetPersistent;
    SCOPED_TRACE(telnet ? "telnet" : "tcp");
    CommandExecutor::resetForTests();
    auto& t = CommandExecutorTransports::instance();
    int sends = 0;
    t.sendTcp = [&](LayoutCommandPtr, QString host, int port) -> QCoro::Task<TcpSendOutcome> {
      if (sends++ == 0) throw TcpReauthException(host, port, QStringLiteral("login:"));
      return queueTestTcpOk(QStringLiteral("done"));
    };
    QList<bool> macroLookups, clears;
    t.tcpReauthMacroId = [&](bool fromTelnet, const QString&, int) {
      macroLookups << fromTelnet;
      return fromTelnet == telnet ? std::optional<QString>(QStringLiteral("relogin")) : std::nullopt;
    };
    t.clearResponseBuffer = [&](bool fromTelnet, const QString&, int) { clears << fromTelnet; };
    const auto macroPage =
        CommandExecutor::registerPage({.reauthMacroRunner = [](QString host, int port, QString macroId) {
      EXPECT_EQ(host, QStringLiteral("10.0.0.5"));
      EXPECT_EQ(port, 2323);
      EXPECT_EQ(macroId, QStringLiteral("relogin"));
      return queueTestBool(true);
    }});
    auto tcp = makeCommand({.protocol = Protocol::tcp, .target = QStringLiteral("10.0.0.5"), .port = 2323,
                            .strategy = strategy});
    EXPECT_EQ(brelo::test::run(CommandExecutor::queue(tcp)), QStringLiteral("done"));
    EXPECT_EQ(macroLookups, QList<bool>{telnet});
    EXPECT_EQ(clears, QList<bool>{telnet});  // emptied before the retry
  }
}

TEST_F(CommandQueueTest, ReportsTheParkedItemInTheExecutionState) {
  auto release = std::make_shared<bool>(false);
  const auto commandPage = CommandExecutor::registerPage(
      {.reauthCommandRunner = [&](QString, QString, int) { return queueTestHold(release, true); }});
  http.handler = [](const HttpCommandRequest&, int index) {
    return index == 0 ? answer(401, QString()) : answer(200, QStringLiteral("ok"));
  };
  auto parked = CommandExecutor::queue(makeCommand({.reauthCommandId = QStringLiteral("login")}), QStringLiteral("10.0.0.5"));
  ASSERT_TRUE(brelo::test::waitUntil([] { return CommandExecutor::isBlockedWaitingReauth(); }));
  auto later = CommandExecutor::queue(makeCommand({}), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(CommandExecutor::queueLength(), 1);
  EXPECT_EQ(CommandExecutor::executionState(7, QStringLiteral("10.0.0.7")),
            (Json{{"deviceId", 7}, {"host", "10.0.0.7"}, {"queueLength", 1}, {"blockedWaitingReauth", true}}));
  *release = true;
  EXPECT_EQ(brelo::test::run(std::move(parked)), QStringLiteral("HTTP GET response (200): ok"));
  EXPECT_EQ(brelo::test::run(std::move(later)), QStringLiteral("HTTP GET response (200): ok"));
  EXPECT_FALSE(CommandExecutor::isBlockedWaitingReauth());
}

TEST_F(CommandQueueTest, ALoginRunnerThatThrowsCountsAsAFailedAttempt) {
  http.handler = [](const HttpCommandRequest&, int) { return answer(401, QString()); };
  const auto commandPage = CommandExecutor::registerPage({.reauthCommandRunner = [](QString, QString, int) -> QCoro::Task<bool> {
    throw CommandError(QStringLiteral("no layout"));
  }});
  auto c = makeCommand({.reauthCommandId = QStringLiteral("login")});
  EXPECT_EQ(failureOf(CommandExecutor::queue(c, QStringLiteral("10.0.0.5"))),
            QStringLiteral("Exception: Reauth failed after 3 attempts for 10.0.0.5:80"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Per-command reauth failed: Exception: no layout")));
}

TEST_F(CommandQueueTest, ARetryWithAnotherErrorFailsWithThatError) {
  http.handler = [](const HttpCommandRequest& r, int index) -> ManagedHttpResponse {
    if (index == 0) return answer(401, QString());
    throw HttpError(HttpErrorKind::connectionError, r.method, r.url, QStringLiteral("refused"));
  };
  const auto commandPage = CommandExecutor::registerPage(
      {.reauthCommandRunner = [](QString, QString, int) { return queueTestBool(true); }});
  auto c = makeCommand({.reauthCommandId = QStringLiteral("login")});
  const QString failure = failureOf(CommandExecutor::queue(c, QStringLiteral("10.0.0.5")));
  EXPECT_EQ(failure, QStringLiteral("Exception: HTTP command failed: Exception: HttpError [connection error]: refused"));
}

TEST_F(CommandQueueTest, ResetFailsWaitingItems) {
  auto release = std::make_shared<bool>(false);
  const auto commandPage = CommandExecutor::registerPage(
      {.reauthCommandRunner = [&](QString, QString, int) { return queueTestHold(release, false); }});
  http.handler = [](const HttpCommandRequest&, int) { return answer(401, QString()); };
  auto parked = CommandExecutor::queue(makeCommand({.reauthCommandId = QStringLiteral("login")}), QStringLiteral("10.0.0.5"));
  auto waiting = CommandExecutor::queue(makeCommand({}), QStringLiteral("10.0.0.5"));
  ASSERT_TRUE(brelo::test::waitUntil([] { return CommandExecutor::isBlockedWaitingReauth(); }));
  CommandExecutor::resetForTests();
  *release = true;
  EXPECT_EQ(failureOf(std::move(parked)), QStringLiteral("Bad state: command queue reset"));
  EXPECT_EQ(failureOf(std::move(waiting)), QStringLiteral("Bad state: command queue reset"));
  EXPECT_EQ(CommandExecutor::queueLength(), 0);
}

// A target that never connects holds each command for its whole time-out:
// presses piling up behind it are refused past the bound, for that target
// and in all, and what was let in still runs in order.
TEST_F(CommandQueueTest, CommandsWaitingForOneTargetAreBounded) {
  CommandExecutor::limits() = {.maxWaiting = 5, .maxWaitingPerTarget = 3};
  auto release = std::make_shared<bool>(false);
  QStringList sent;
  CommandExecutorTransports::instance().sendTcp = [&](LayoutCommandPtr, QString host, int) {
    sent << host;
    return [](std::shared_ptr<bool> release) -> QCoro::Task<TcpSendOutcome> {
      while (!*release) co_await QCoro::sleepFor(milliseconds(5));
      co_return TcpSendOutcome{false, QString(), QStringLiteral("connect timed out")};
    }(release);
  };
  auto tcp = makeCommand({.name = QStringLiteral("Power"), .protocol = Protocol::tcp});
  std::vector<QCoro::Task<QString>> accepted;
  accepted.push_back(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5")));
  ASSERT_TRUE(brelo::test::waitUntil([&] { return sent.size() == 1; }));  // running, not waiting
  for (int i = 0; i < 3; ++i) accepted.push_back(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5")));
  EXPECT_EQ(failureOf(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5"))),
            QStringLiteral("Cannot queue command \"Power\": 3 commands already wait for 10.0.0.5"));
  for (int i = 0; i < 2; ++i) accepted.push_back(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.6")));
  EXPECT_EQ(failureOf(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.7"))),
            QStringLiteral("Cannot queue command \"Power\": 5 commands already wait"));
  EXPECT_EQ(CommandExecutor::queueLength(), 5);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Cannot queue command \"Power\": 3 commands already wait")));
  *release = true;
  for (auto& task : accepted) EXPECT_FALSE(failureOf(std::move(task)).isEmpty());
  EXPECT_EQ(sent, (QStringList{"10.0.0.5", "10.0.0.5", "10.0.0.5", "10.0.0.5", "10.0.0.6", "10.0.0.6"}));
  EXPECT_EQ(CommandExecutor::queueLength(), 0);
}

// The bound counts commands that wait now: once a held target's commands
// have run, as many may wait for it again, and the bound still holds.
TEST_F(CommandQueueTest, WaitingBoundFreesAsCommandsRun) {
  CommandExecutor::limits() = {.maxWaiting = 10, .maxWaitingPerTarget = 2};
  auto release = std::make_shared<bool>(false);
  int sent = 0;
  CommandExecutorTransports::instance().sendTcp = [&](LayoutCommandPtr, QString, int) {
    ++sent;
    return [](std::shared_ptr<bool> release) -> QCoro::Task<TcpSendOutcome> {
      while (!*release) co_await QCoro::sleepFor(milliseconds(5));
      co_return TcpSendOutcome{true, QStringLiteral("sent"), QString()};
    }(release);
  };
  auto tcp = makeCommand({.name = QStringLiteral("Power"), .protocol = Protocol::tcp});
  const QString refused = QStringLiteral("Cannot queue command \"Power\": 2 commands already wait for 10.0.0.5");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    *release = false;
    const int before = sent;
    std::vector<QCoro::Task<QString>> accepted;
    accepted.push_back(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5")));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return sent == before + 1; }));  // running, not waiting
    for (int i = 0; i < 2; ++i) accepted.push_back(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5")));
    EXPECT_EQ(failureOf(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.5"))), refused);
    // Another target has its own count.
    accepted.push_back(CommandExecutor::queue(tcp, QStringLiteral("10.0.0.6")));
    EXPECT_EQ(CommandExecutor::queueLength(), 3);
    *release = true;
    for (auto& task : accepted) EXPECT_EQ(brelo::test::run(std::move(task)), QStringLiteral("sent"));
    EXPECT_EQ(sent, before + 4);
    ASSERT_TRUE(brelo::test::waitUntil([] { return CommandExecutor::queueLength() == 0; }));
  }
}

}  // namespace
}  // namespace command_queue_test
}  // namespace brelo::kx7::queue_test
