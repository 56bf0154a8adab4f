#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <QCoroSignal>

#include "common/async/cancel_token.h"
#include "common/json.h"
#include "fakes/raw_http_client.h"
#include "services/sync_server_io.h"
#include "services/sync_service.h"
#include "support/test_support.h"

namespace brelo::test {
namespace sync_receive_server_test {

namespace {

constexpr quint16 kPort = 18091;

class SyncReceiveServer : public ::testing::Test {
 protected:
  void TearDown() override {
    stopSyncReceiveServer(QStringLiteral("ui"));
    stopSyncReceiveServer(QStringLiteral("mcp"));
  }
  bool start(const QString& owner = QStringLiteral("ui"), int port = kPort, SyncReceiveServerOptions o = loopback()) {
    return startSyncReceiveServer(port, recorder(), owner, o);
  }
  static SyncReceiveServerOptions loopback() {
    SyncReceiveServerOptions o;
    o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    return o;
  }
  SyncPayloadHandler recorder() {
    return [this](SyncRequestPayload p, QString sender) -> QCoro::Task<void> {
      ++m_calls;
      m_last = std::move(p);
      m_sender = std::move(sender);
      if (!m_refusal.isEmpty()) throw std::runtime_error(m_refusal.toStdString());
      co_return;
    };
  }
  // Holds each payload as a question would, until its sender hangs up.
  SyncPayloadHandler asker() {
    return [this](SyncRequestPayload, SyncSender sender) -> QCoro::Task<void> {
      ++m_calls;
      std::shared_ptr<CancelToken> gone = sender.gone;
      if (gone && !gone->isCancelled()) co_await qCoro(gone.get(), &CancelToken::cancelled, std::chrono::seconds(20));
      if (gone && gone->isCancelled()) ++m_gone;
      throw std::runtime_error("declined");
    };
  }
  static QByteArray post(const QByteArray& body, const QByteArray& path = "/sync-receive",
                         const QByteArray& headers = "Host: 127.0.0.1\r\nContent-Type: application/json\r\n") {
    return "POST " + path + " HTTP/1.1\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

  int m_calls = 0;
  int m_gone = 0;
  SyncRequestPayload m_last;
  QString m_sender;
  QString m_refusal;
};

TEST_F(SyncReceiveServer, OwnersShareOneServer) {
  EXPECT_TRUE(stopSyncReceiveServer(QStringLiteral("ui")));  // nothing runs
  ASSERT_TRUE(start());
  EXPECT_TRUE(start());  // the same owner and port again
  EXPECT_FALSE(start(QStringLiteral("ui"), kPort + 1));
  EXPECT_EQ(syncReceivePort(), kPort);
  EXPECT_FALSE(start(QStringLiteral("mcp")));
  EXPECT_FALSE(stopSyncReceiveServer(QStringLiteral("mcp")));
  EXPECT_TRUE(syncReceiveRunning());
  EXPECT_EQ(syncReceiveOwner(), QStringLiteral("ui"));
  EXPECT_TRUE(stopSyncReceiveServer(QStringLiteral("ui")));
  EXPECT_FALSE(syncReceiveRunning());
  EXPECT_FALSE(syncReceivePort());
  EXPECT_FALSE(syncReceiveOwner());
}

TEST_F(SyncReceiveServer, APortTakenByAnotherProgramFailsAndLeavesNothingBound) {
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), kPort));
  EXPECT_FALSE(start());
  EXPECT_FALSE(syncReceiveRunning());
  EXPECT_FALSE(syncReceiveOwner());
}

TEST_F(SyncReceiveServer, AnswersOverHttp) {
  ASSERT_TRUE(start());
  const std::optional<RawHttpReply> get =
      RawHttpClient::exchange(kPort, "GET /sync-receive HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);
  EXPECT_TRUE(get->body.isEmpty());
  const std::optional<RawHttpReply> root = RawHttpClient::exchange(kPort, post("[]", "/"));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->status, 404);

  const std::optional<RawHttpReply> junk = RawHttpClient::exchange(kPort, post("{not json"));
  ASSERT_TRUE(junk);
  EXPECT_EQ(junk->status, 400);
  EXPECT_EQ(junk->header("Content-Type"), QByteArray("application/json; charset=utf-8"));
  EXPECT_EQ(Json::parse(junk->body.toStdString())["status"], "error");
  EXPECT_EQ(m_calls, 0);

  const std::optional<RawHttpReply> ok = RawHttpClient::exchange(kPort, post(R"([{"id":1},{"id":2}])"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, QByteArray(R"({"status":"success","message":"Config applied"})"));
  ASSERT_EQ(m_calls, 1);
  EXPECT_EQ(m_last.operation, SyncReceiveOperation::replaceAll);
  EXPECT_EQ(m_last.devices.size(), 2u);
  EXPECT_EQ(m_sender, QStringLiteral("127.0.0.1"));
}

TEST_F(SyncReceiveServer, HugeBodiesAreRefusedBeforeAndWhileTheyStreamIn) {
  SyncReceiveServerOptions o = loopback();
  o.maxBodyBytes = 4096;
  ASSERT_TRUE(start(QStringLiteral("ui"), kPort, o));
  // Announced: refused from the head, with the endpoint's error body.
  RawHttpClient announced;
  ASSERT_TRUE(announced.connectTo(kPort));
  announced.send("POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                 "Content-Length: 4097\r\n\r\n");
  std::optional<RawHttpReply> r = announced.readReply();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(Json::parse(r->body.toStdString())["message"], sync_receive_text::kBodyTooLarge);
  // Streamed without a length: the server base cuts it off at the cap.
  RawHttpClient chunked;
  ASSERT_TRUE(chunked.connectTo(kPort));
  QByteArray chunk = QByteArray(1000, 'x');
  QByteArray req = "POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 6; ++i) req += "3e8\r\n" + chunk + "\r\n";
  req += "0\r\n\r\n";
  chunked.send(req);
  r = chunked.readReply();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(m_calls, 0);
}

TEST_F(SyncReceiveServer, ASenderThatStopsMidBodyIsCutOffAndTheServerGoesOn) {
  SyncReceiveServerOptions o = loopback();
  o.idleTimeoutSec = 1;
  ASSERT_TRUE(start(QStringLiteral("ui"), kPort, o));
  RawHttpClient stalled;
  ASSERT_TRUE(stalled.connectTo(kPort));
  stalled.send("POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
               "Content-Length: 100\r\n\r\n[{\"id\":1}");
  EXPECT_TRUE(stalled.waitClosed(std::chrono::seconds(5)));
  EXPECT_EQ(m_calls, 0);
  const std::optional<RawHttpReply> ok = RawHttpClient::exchange(kPort, post("[]"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
}

TEST_F(SyncReceiveServer, TheSenderHearsARefusalAsBadRequest) {
  ASSERT_TRUE(start());
  m_refusal = QStringLiteral("declined");
  QString message;
  try {
    run(sendConfigTo(QStringLiteral("127.0.0.1"), kPort, Json::array({Json::object({{"id", 1}})}),
                     SyncPayloadFormat::modern, SyncReceiveOperation::insertOnly));
    FAIL() << "a refused sync was reported as sent";
  } catch (const SyncSendError& e) {
    message = e.message();
    EXPECT_EQ(e.receiverMessage(), QStringLiteral("declined"));
  }
  EXPECT_EQ(message, QStringLiteral("Sync failed: 400 Bad Request: declined"));
  ASSERT_EQ(m_calls, 1);
  EXPECT_EQ(m_last.operation, SyncReceiveOperation::insertOnly);
  ASSERT_TRUE(m_last.sentAt);
}

TEST_F(SyncReceiveServer, TheLimitsHaveTheirDefaults) {
  const SyncReceiveServerOptions o;
  EXPECT_EQ(o.maxBodyBytes, 64LL * 1024 * 1024);
  EXPECT_EQ(o.headDeadlineMs, 10000);
  EXPECT_EQ(o.requestDeadlineMs, 120000);
  EXPECT_EQ(o.maxConnectionsPerAddress, 8u);
  EXPECT_EQ(o.handlerTimeoutMs, 110000);
  EXPECT_EQ(o.declinedQuiet, std::chrono::minutes(5));
  EXPECT_EQ(o.maxDeclinedSenders, 256);
}

// What a web page in a browser on the LAN can post to this port without
// asking first (a form, text/plain, no content type), from its own site or
// through a name rebound to this machine, never reaches the question.
TEST_F(SyncReceiveServer, RefusesWhatAWebPageCouldSend) {
  ASSERT_TRUE(start());
  const QByteArray body = R"({"version":1,"operation":"replace_all","devices":[{"id":1}],"senderName":"Admin laptop"})";
  const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(kPort) + "\r\n";
  struct Case {
    const char* name;
    QByteArray headers;
    int status;
  };
  const Case cases[] = {
      {"text/plain, as a page posts without a preflight", host + "Content-Type: text/plain\r\n", 415},
      {"a form", host + "Content-Type: application/x-www-form-urlencoded\r\n", 415},
      {"no content type", host, 415},
      {"JSON with an Origin", host + "Origin: http://attacker.example\r\nContent-Type: application/json\r\n", 403},
      {"JSON with a Referer", host + "Referer: http://attacker.example/\r\nContent-Type: application/json\r\n", 403},
      {"a name rebound to this machine", "Host: rebind.example:18091\r\nContent-Type: application/json\r\n", 403},
      {"an address that is not this machine's", "Host: 10.20.30.40:18091\r\nContent-Type: application/json\r\n", 403},
      {"a number that merely parses as an address", "Host: 2130706433\r\nContent-Type: application/json\r\n", 403},
      {"as an instance sends it", host + "Content-Type: application/json\r\n", 200},
      {"with a charset, in capitals", host + "Content-Type: Application/JSON; charset=utf-8\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = m_calls;
    const std::optional<RawHttpReply> reply = RawHttpClient::exchange(kPort, post(body, "/sync-receive", c.headers));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(m_calls - before, c.status == 200 ? 1 : 0);
    if (c.status != 200) {
      EXPECT_EQ(Json::parse(reply->body.toStdString())["status"], "error");
    }
  }
}

// A body near the cap takes a while to read; the event loop goes on
// answering meanwhile (no pause of the loop is long) and the body is refused
// or handed over as usual.
TEST_F(SyncReceiveServer, ALargeBodyIsReadOffTheEventLoop) {
  ASSERT_TRUE(start());
  // Escapes are the slowest text to read; the result is not a payload.
  QByteArray body;
  body.reserve(40 * 1024 * 1024);
  body += '"';
  for (int i = 0; i < 6 * 1024 * 1024; ++i) body += "\\u0041";
  body += '"';
  RawHttpClient client;
  ASSERT_TRUE(client.connectTo(kPort));
  client.send(post(body));
  QElapsedTimer sinceTick;
  sinceTick.start();
  qint64 longestPause = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceTick.restart());
  });
  tick.start(5);
  QElapsedTimer handling;
  handling.start();
  const std::optional<RawHttpReply> reply = client.readReply(std::chrono::seconds(20));
  const qint64 took = handling.elapsed();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400);
  EXPECT_EQ(m_calls, 0);
  // On a busy machine the loop may wait its turn for a while; it must not
  // stand still for the whole read, as it did when the body was read on it.
  EXPECT_LT(longestPause * 4, took) << "the loop stood still while the body was read: " << longestPause << " of " << took << " ms";
}

// While one sync is being put to the user, another sender is told so at once
// and its body is never read: the junk below would otherwise be refused as
// not JSON. A sender that hangs up takes its question with it, so the next
// one is asked.
TEST_F(SyncReceiveServer, OnlyTheSyncBeingAskedAboutIsReadAndItEndsWithItsSender) {
  ASSERT_TRUE(startSyncReceiveServer(kPort, asker(), QStringLiteral("ui"), loopback()));
  RawHttpClient first;
  ASSERT_TRUE(first.connectTo(kPort));
  first.send(post(R"([{"id":1}])"));
  ASSERT_TRUE(waitUntil([&] { return m_calls == 1; }));

  RawHttpClient second;
  second.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.3")));
  ASSERT_TRUE(second.connectTo(kPort));
  second.send(post("{not json"));
  const std::optional<RawHttpReply> busy = second.readReply();
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 400);
  EXPECT_EQ(Json::parse(busy->body.toStdString())["message"], sync_receive_text::kBusy);
  EXPECT_EQ(m_calls, 1);

  first.close();
  ASSERT_TRUE(waitUntil([&] { return m_gone == 1; }, std::chrono::seconds(3)));
  RawHttpClient third;
  ASSERT_TRUE(third.connectTo(kPort));
  third.send(post(R"([{"id":2}])"));
  ASSERT_TRUE(waitUntil([&] { return m_calls == 2; }, std::chrono::seconds(3)));
  third.close();
  EXPECT_TRUE(waitUntil([&] { return m_gone == 2; }, std::chrono::seconds(3)));
}

// A sender whose sync the user declined is told so without a new question
// until the quiet time is over; other senders, and one refused for another
// reason, are asked as before.
TEST_F(SyncReceiveServer, ADeclinedSenderIsNotAskedAgainUntilItsQuietTimeIsOver) {
  SyncReceiveServerOptions o = loopback();
  o.declinedQuiet = std::chrono::milliseconds(600);
  const auto decliner = [this](SyncRequestPayload, SyncSender sender) -> QCoro::Task<void> {
    ++m_calls;
    if (sender.ip == QLatin1String("127.0.0.5")) throw std::runtime_error("not shown");
    throw SyncDeclinedError("declined");
  };
  ASSERT_TRUE(startSyncReceiveServer(kPort, decliner, QStringLiteral("ui"), o));
  const auto send = [](const char* from) {
    RawHttpClient c;
    c.setLocalAddress(QHostAddress(QString::fromLatin1(from)));
    if (!c.connectTo(kPort)) return QString();
    c.send(post(R"([{"id":1}])"));
    const std::optional<RawHttpReply> r = c.readReply();
    if (!r || r->status != 400) return QString();
    return QString::fromStdString(Json::parse(r->body.toStdString())["message"].get<std::string>());
  };
  const QString recently = QString::fromLatin1(sync_receive_text::kDeclinedRecently);
  struct Step {
    const char* from;
    QString heard;
    int askedSoFar;
  };
  const Step steps[] = {
      {"127.0.0.1", QStringLiteral("declined"), 1},  // asked, declined
      {"127.0.0.1", recently, 1},                    // not asked again
      {"127.0.0.4", QStringLiteral("declined"), 2},  // another sender is asked
      {"127.0.0.5", QStringLiteral("not shown"), 3},  // refused, not declined
      {"127.0.0.5", QStringLiteral("not shown"), 4},  // so asked again
      {"127.0.0.4", recently, 4},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(send(s.from).toStdString(), s.heard.toStdString()) << s.from;
    EXPECT_EQ(m_calls, s.askedSoFar) << s.from;
  }
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(waitUntil([&] { return waited.elapsed() > 700; }, std::chrono::seconds(2)));
  EXPECT_EQ(send("127.0.0.1").toStdString(), "declined");
  EXPECT_EQ(m_calls, 5);
}

// The bodies of all senders together have a budget, counted as their bytes
// come: one that does not fit is refused without being kept.
TEST_F(SyncReceiveServer, AllBodiesTogetherStayWithinTheirBudget) {
  SyncReceiveServerOptions o = loopback();
  o.maxBodyBytes = 1000;
  o.maxPendingBodyBytes = 1500;
  ASSERT_TRUE(start(QStringLiteral("ui"), kPort, o));
  EXPECT_EQ(SyncReceiveServerOptions{}.maxPendingBodyBytes, 2 * kMaxSyncBodyBytes);
  RawHttpClient slow;
  ASSERT_TRUE(slow.connectTo(kPort));
  const QByteArray body = "[" + QByteArray(998, ' ') + "]";
  const QByteArray whole = post(body);
  slow.send(whole.left(whole.size() - 20));
  ASSERT_TRUE(waitUntil([&] {
    // Until the slow sender's bytes are in, the other one still fits.
    const std::optional<RawHttpReply> r = RawHttpClient::exchange(kPort, post("[" + QByteArray(598, ' ') + "]"));
    return r && r->status == 503;
  }));
  slow.send(whole.right(20));
  const std::optional<RawHttpReply> done = slow.readReply();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 200);
  const std::optional<RawHttpReply> after = RawHttpClient::exchange(kPort, post("[" + QByteArray(598, ' ') + "]"));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

// Senders that declare a full-size body and send nothing, twenty of them
// from three addresses, hold none of the budget: another sender is served.
TEST_F(SyncReceiveServer, IdleSendersDeclaringFullBodiesLeaveOthersServed) {
  ASSERT_TRUE(start());
  const QByteArray head = "POST /sync-receive HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                          "Content-Length: " + QByteArray::number(kMaxSyncBodyBytes) + "\r\n\r\n";
  std::vector<std::unique_ptr<RawHttpClient>> idle;
  for (int i = 0; i < 20; ++i) {
    auto c = std::make_unique<RawHttpClient>();
    c->setLocalAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 3)));
    ASSERT_TRUE(c->connectTo(kPort));
    c->send(head);
    idle.push_back(std::move(c));
  }
  for (int i = 0; i < 10; ++i) {
    const std::optional<RawHttpReply> r = RawHttpClient::exchange(kPort, post("[]"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body.toStdString();
  }
  EXPECT_EQ(m_calls, 10);
}

}  // namespace
}  // namespace sync_receive_server_test
}  // namespace brelo::test
