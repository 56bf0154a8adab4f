// The HTTP server base against raw loopback clients: routing to coroutine
// handlers, the limits and the order of refusals, time-outs, stop, and
// malformed input.
#include <atomic>
#include <random>

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <QCoroSignal>
#include <QCoroTimer>

#include <gtest/gtest.h>

#include "common/async/cancel_token.h"
#include "fakes/raw_http_client.h"
#include "services/http_server/http_server.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo::http {
namespace http_server_test {

namespace {

using test::RawHttpClient;

class HttpServerTest : public ::testing::Test {
 protected:
  void start(HttpServerLimits limits = {}) {
    m_server = std::make_unique<HttpServer>(limits);
    m_server->setHandler([this](HttpRequest req) -> QCoro::Task<HttpResponse> {
      ++m_handled;
      m_last = req;
      m_largestBody = std::max(m_largestBody, req.body.size());
      if (req.path == "/slow") {
        co_await QCoro::sleepFor(50ms);
      }
      if (req.path == "/never") {
        co_await QCoro::sleepFor(60s);
      }
      if (req.path == "/throw") {
        throw std::runtime_error("boom");
      }
      if (req.path == "/until-gone" && req.peerGone) {
        std::shared_ptr<CancelToken> gone = req.peerGone;
        if (!gone->isCancelled()) co_await qCoro(gone.get(), &CancelToken::cancelled, 20s);
        m_sawGone = gone->isCancelled();
      }
      co_return HttpResponse::text(200, "echo:" + req.method + " " + req.path + " " +
                                            QByteArray::number(req.body.size()));
    });
    if (m_headCheck) m_server->setHeadCheck(m_headCheck);
    ASSERT_TRUE(m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) << m_server->errorString().toStdString();
    ASSERT_NE(m_server->serverPort(), 0);
  }
  quint16 port() const { return m_server->serverPort(); }

  std::unique_ptr<HttpServer> m_server;
  HttpServer::HeadCheck m_headCheck;
  int m_handled = 0;
  bool m_sawGone = false;
  qsizetype m_largestBody = 0;
  HttpRequest m_last;
};

TEST_F(HttpServerTest, AnswersFromTheEventLoopWithTheRequestAsSent) {
  start();
  RawHttpClient client;
  ASSERT_TRUE(client.connectTo(port()));
  client.send("POST /a/b?x=1&y=two%20words HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Thing: v\r\n"
              "Cookie: k=abc\r\nContent-Length: 5\r\n\r\nhello");
  auto reply = client.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "echo:POST /a/b 5");
  EXPECT_EQ(m_last.body, "hello");
  EXPECT_EQ(m_last.header("x-thing"), "v");
  EXPECT_EQ(m_last.queryValue("y"), "two words");
  EXPECT_EQ(m_last.cookie("k"), "abc");
  EXPECT_EQ(m_last.peerAddress, QHostAddress(QStringLiteral("127.0.0.1")));
  EXPECT_NE(m_last.peerPort, 0);

  // The connection stays open for the next request.
  client.send("GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  reply = client.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "echo:GET /slow 0");
}

TEST_F(HttpServerTest, SlowHandlersDoNotHoldUpOtherConnections) {
  start();
  RawHttpClient slow, fast;
  ASSERT_TRUE(slow.connectTo(port()));
  ASSERT_TRUE(fast.connectTo(port()));
  slow.send("GET /never HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(test::waitUntil([&] { return m_server->pendingRequests() == 1; }));
  fast.send("GET /quick HTTP/1.1\r\nHost: h\r\n\r\n");
  auto reply = fast.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

// Each refusal, and which one wins when several apply.
TEST_F(HttpServerTest, RefusesInTheDocumentedOrder) {
  m_headCheck = [](const HttpRequest& req) -> std::optional<HttpResponse> {
    if (req.path == "/closed") return HttpResponse::text(404, "Not Found");
    return std::nullopt;
  };
  HttpServerLimits limits;
  limits.maxHeaderBytes = 2048;
  limits.maxBodyBytes = 100;
  start(limits);
  const QByteArray bigHeader = "X-Big: " + QByteArray(4000, 'a') + "\r\n";
  struct Case {
    const char* name;
    QByteArray request;
    int status;
  };
  const Case cases[] = {
      {"garbage request line", "NOT HTTP AT ALL\r\n\r\n", 400},
      {"header over the cap", "GET /x HTTP/1.1\r\nHost: h\r\n" + bigHeader + "\r\n", 431},
      {"header over the cap beats the head check", "GET /closed HTTP/1.1\r\nHost: h\r\n" + bigHeader + "\r\n", 431},
      {"head check beats the body cap", "POST /closed HTTP/1.1\r\nHost: h\r\nContent-Length: 100000\r\n\r\n", 404},
      {"declared length over the cap", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 101\r\n\r\n", 413},
      {"chunked body growing over the cap",
       "POST /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'a') +
           "\r\n40\r\n" + QByteArray(64, 'b') + "\r\n0\r\n\r\n",
       413},
      {"body exactly at the cap", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'z'),
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = m_handled;
    auto reply = RawHttpClient::exchange(port(), c.request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(m_handled - before, c.status == 200 ? 1 : 0);
  }
}

TEST_F(HttpServerTest, HandlerFailuresAndTimeOutsAnswer) {
  HttpServerLimits limits;
  limits.handlerTimeoutMs = 200;
  start(limits);
  auto thrown = RawHttpClient::exchange(port(), "GET /throw HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(thrown);
  EXPECT_EQ(thrown->status, 500);
  auto late = RawHttpClient::exchange(port(), "GET /never HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 503);
  EXPECT_EQ(m_server->pendingRequests(), 0);
}

TEST_F(HttpServerTest, ClientThatStopsMidBodyIsDroppedAfterTheIdleTimeOut) {
  HttpServerLimits limits;
  limits.idleTimeoutSec = 1;
  start(limits);
  RawHttpClient stalled;
  ASSERT_TRUE(stalled.connectTo(port()));
  stalled.send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 50\r\n\r\nonly-part");
  EXPECT_TRUE(stalled.waitClosed(4s));
  EXPECT_EQ(m_handled, 0);
  auto reply = RawHttpClient::exchange(port(), "GET /after HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

TEST_F(HttpServerTest, StopClosesAnsweredAndWaitingConnectionsAndCanListenAgain) {
  start();
  RawHttpClient idle, waiting;
  ASSERT_TRUE(idle.connectTo(port()));
  idle.send("GET /one HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(idle.readReply());
  ASSERT_TRUE(waiting.connectTo(port()));
  waiting.send("GET /never HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(test::waitUntil([&] { return m_server->pendingRequests() == 1; }));

  const quint16 oldPort = port();
  m_server->stop();
  EXPECT_FALSE(m_server->isListening());
  EXPECT_TRUE(idle.waitClosed());
  EXPECT_TRUE(waiting.waitClosed());
  RawHttpClient refused;
  EXPECT_FALSE(refused.connectTo(oldPort, QHostAddress(QStringLiteral("127.0.0.1")), 1s));

  ASSERT_TRUE(m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), oldPort)) << m_server->errorString().toStdString();
  auto reply = RawHttpClient::exchange(port(), "GET /again HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "echo:GET /again 0");
}

TEST_F(HttpServerTest, ABusyPortFailsWithTheReason) {
  start();
  HttpServer second;
  EXPECT_FALSE(second.listen(QHostAddress(QStringLiteral("127.0.0.1")), port()));
  EXPECT_FALSE(second.isListening());
  EXPECT_FALSE(second.errorString().isEmpty());
  EXPECT_FALSE(m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) << "already listening";
}

// Random and mutated requests: every one is answered or closed, the handler
// only ever sees bodies within the cap, and the server keeps serving.
TEST_F(HttpServerTest, SurvivesMalformedInput) {
  HttpServerLimits limits;
  limits.maxHeaderBytes = 4096;
  limits.maxBodyBytes = 256;
  limits.idleTimeoutSec = 1;
  // The clients all come from one address; each is to be read, not turned away.
  limits.maxConnectionsPerAddress = 0;
  start(limits);
  std::mt19937 rng(20261215);
  const QByteArray valid = "POST /fuzz?q=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\n0123456789";
  // Clients run side by side, so the ones the server leaves to time out
  // cost one time-out together.
  for (int batch = 0; batch < 4; ++batch) {
    std::vector<std::unique_ptr<RawHttpClient>> clients;
    for (int i = 0; i < 40; ++i) {
      QByteArray req = valid;
      switch (i % 6) {
        case 0:  // pure noise
          req = QByteArray(static_cast<int>(rng() % 300 + 1), '\0');
          for (char& ch : req) ch = static_cast<char>(rng());
          break;
        case 1:  // flipped bytes
          for (int k = 0; k < 4; ++k) req[static_cast<int>(rng() % req.size())] = static_cast<char>(rng());
          break;
        case 2:  // cut short anywhere
          req.truncate(static_cast<int>(rng() % req.size()));
          break;
        case 3:  // lengths that lie or overflow
          req.replace("Content-Length: 10", "Content-Length: " + QByteArray::number(static_cast<qint64>(rng()) * 997));
          break;
        case 4:  // a header line far over the cap
          req.replace("Host: h\r\n", "Host: h\r\nX: " + QByteArray(static_cast<int>(rng() % 20000 + 4096), 'x') + "\r\n");
          break;
        case 5:  // an endless chunked body
          req = "POST /fuzz HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
          for (int k = 0; k < 200; ++k) req += "400\r\n" + QByteArray(1024, 'c') + "\r\n";
          break;
      }
      auto client = std::make_unique<RawHttpClient>();
      ASSERT_TRUE(client->connectTo(port()));
      client->send(req);
      clients.push_back(std::move(client));
    }
    for (size_t i = 0; i < clients.size(); ++i) {
      auto reply = clients[i]->readReply(4s);
      if (reply) {
        EXPECT_GE(reply->status, 100) << i;
        EXPECT_LT(reply->status, 600) << i;
      } else {
        EXPECT_TRUE(clients[i]->waitClosed(4s)) << "neither answered nor closed: case " << i;
      }
    }
  }
  EXPECT_LE(m_largestBody, limits.maxBodyBytes);
  auto reply = RawHttpClient::exchange(port(), valid);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "echo:POST /fuzz 10");
}

TEST(HttpServerLimitsTest, EveryPeerIsBoundedByDefault) {
  const HttpServerLimits limits;
  EXPECT_EQ(limits.maxConnections, 64u);
  EXPECT_EQ(limits.maxConnectionsPerAddress, 8u);
  EXPECT_EQ(limits.headDeadlineMs, 10000);
  EXPECT_EQ(limits.requestDeadlineMs, 60000);
  EXPECT_EQ(limits.idleTimeoutSec, 30u);
}

// One address opening connections and sending nothing holds only its share:
// another client is still answered at once.
TEST_F(HttpServerTest, IdleConnectionsFromOneAddressLeaveRoomForOthers) {
  start();
  const QHostAddress hoarder(QStringLiteral("127.0.0.2"));
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < 300; ++i) {
    auto socket = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(socket->bind(hoarder, 0));
    socket->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port());
    idle.push_back(std::move(socket));
  }
  // Every connection is accepted or turned away; at most the per-address
  // share stays open.
  int open = 0;
  ASSERT_TRUE(test::waitUntil([&] {
    open = 0;
    for (const auto& s : idle) {
      if (s->state() == QAbstractSocket::ConnectedState) ++open;
      else if (s->state() != QAbstractSocket::UnconnectedState) return false;
    }
    return open <= int(HttpServerLimits{}.maxConnectionsPerAddress);
  }, 10s)) << open << " connections still open";
  QElapsedTimer clock;
  clock.start();
  auto reply = RawHttpClient::exchange(port(), "GET /other HTTP/1.1\r\nHost: h\r\n\r\n", 3s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_LT(clock.elapsed(), 1000);
}

// A peer that sends a byte now and then never trips the idle time-out; the
// deadlines for the head and for the whole request cut it off all the same.
TEST_F(HttpServerTest, SlowSendersAreCutOffAtTheirDeadlines) {
  HttpServerLimits limits;
  limits.headDeadlineMs = 400;
  limits.requestDeadlineMs = 900;
  start(limits);
  struct Case {
    const char* name;
    QByteArray opening;  // sent at once
    QByteArray drip;     // then one byte every 50 ms
    int deadlineMs;
  };
  const Case cases[] = {
      {"head", "GET /x HTTP/1.1\r\nHost: h\r\nX-Slow: ", QByteArray(200, 'a'), limits.headDeadlineMs},
      {"body", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 500\r\n\r\n", QByteArray(500, 'b'), limits.requestDeadlineMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawHttpClient dripper;
    ASSERT_TRUE(dripper.connectTo(port()));
    QElapsedTimer clock;
    clock.start();
    dripper.send(c.opening);
    qsizetype sent = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
      if (sent < c.drip.size() && dripper.isOpen()) dripper.send(c.drip.mid(sent++, 1));
    });
    drip.start(50);
    EXPECT_TRUE(dripper.waitClosed(4s));
    EXPECT_GE(clock.elapsed(), c.deadlineMs - 50);
    EXPECT_LT(clock.elapsed(), c.deadlineMs + 1500);
    EXPECT_LT(sent, c.drip.size());
  }
  EXPECT_EQ(m_handled, 0);
  auto reply = RawHttpClient::exchange(port(), "GET /after HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

// Two framings of one body (how requests are smuggled past a proxy that reads
// the other one) are refused, and the connection is not reused.
TEST_F(HttpServerTest, ABodyFramedTwoWaysIsRefused) {
  start();
  struct Case {
    const char* name;
    QByteArray request;
    int status;
  };
  const Case cases[] = {
      {"two different lengths",
       "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nhello", 400},
      {"a length and chunked",
       "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 400},
      {"the same length twice",
       "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = m_handled;
    RawHttpClient client;
    ASSERT_TRUE(client.connectTo(port()));
    client.send(c.request);
    auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(m_handled - before, c.status == 200 ? 1 : 0);
    if (c.status == 400) {
      EXPECT_TRUE(client.waitClosed(3s));
    }
  }
}

// Several addresses each holding their full share of idle connections fill
// the pool; a newcomer from elsewhere still gets in, in place of the oldest
// idle connection of an address holding the most.
TEST_F(HttpServerTest, AFullPoolOfIdleConnectionsMakesWayForANewcomer) {
  HttpServerLimits limits;
  limits.maxConnections = 8;
  limits.maxConnectionsPerAddress = 2;
  start(limits);
  std::vector<std::unique_ptr<RawHttpClient>> hoarders;
  for (int a = 2; a <= 5; ++a) {
    for (int i = 0; i < 2; ++i) {
      auto client = std::make_unique<RawHttpClient>();
      client->setLocalAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(a)));
      ASSERT_TRUE(client->connectTo(port()));
      hoarders.push_back(std::move(client));
    }
  }
  ASSERT_TRUE(test::waitUntil([&] { return m_server->openConnections() == 8; }));
  QElapsedTimer clock;
  clock.start();
  RawHttpClient newcomer;
  newcomer.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.6")));
  ASSERT_TRUE(newcomer.connectTo(port()));
  newcomer.send("GET /newcomer HTTP/1.1\r\nHost: h\r\n\r\n");
  auto reply = newcomer.readReply(3s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_LT(clock.elapsed(), 1000);
  // The oldest idle connection made way; the pool stays at its size.
  EXPECT_TRUE(hoarders.front()->waitClosed(3s));
  EXPECT_LE(m_server->openConnections(), 8);
}

// Connections from ever new addresses that send nothing, each making way for
// the next, cut one another: a client's kept-alive connection, idle between
// its requests, keeps its slot.
TEST_F(HttpServerTest, AStormOfIdleConnectionsLeavesAServedClientItsConnection) {
  HttpServerLimits limits;
  limits.maxConnections = 8;
  start(limits);
  RawHttpClient client;
  client.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.9")));
  ASSERT_TRUE(client.connectTo(port()));
  client.send("GET /first HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(client.readReply());
  std::vector<std::unique_ptr<RawHttpClient>> storm;
  for (int i = 0; i < 24; ++i) {
    auto c = std::make_unique<RawHttpClient>();
    c->setLocalAddress(QHostAddress(QStringLiteral("127.0.1.%1").arg(1 + i)));
    ASSERT_TRUE(c->connectTo(port()));
    storm.push_back(std::move(c));
    ASSERT_TRUE(test::waitUntil([&] { return m_server->openConnections() == std::min(8, i + 2); }));
  }
  EXPECT_TRUE(storm.front()->waitClosed(3s)) << "the oldest of the storm made way";
  client.send("GET /second HTTP/1.1\r\nHost: h\r\n\r\n");
  auto reply = client.readReply(3s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "echo:GET /second 0");
}

// Addresses that come back as soon as they are cut fill the pool again and
// again: another client's new connection, whose request has not been read
// yet, is not the one that makes way, however many times the pool turns over.
TEST_F(HttpServerTest, AddressesReconnectingAsTheyAreCutLeaveANewClientItsConnection) {
  HttpServerLimits limits;
  limits.maxConnections = 4;
  start(limits);
  std::vector<std::unique_ptr<RawHttpClient>> churn;
  std::vector<int> addressOf;
  auto connectFrom = [&](int address) {
    addressOf.push_back(address);
    auto c = std::make_unique<RawHttpClient>();
    c->setLocalAddress(QHostAddress(QStringLiteral("127.0.1.%1").arg(address)));
    const bool ok = c->connectTo(port());
    churn.push_back(std::move(c));
    return ok;
  };
  for (int a = 1; a <= 4; ++a) ASSERT_TRUE(connectFrom(a));
  ASSERT_TRUE(test::waitUntil([&] { return m_server->openConnections() == 4; }));
  RawHttpClient client;
  client.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.9")));
  ASSERT_TRUE(client.connectTo(port()));
  // Each cut connection comes back from its address: the pool turns over
  // three times while the client has not sent its request.
  std::vector<bool> replaced(churn.size(), false);
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(test::waitUntil([&] {
      if (!client.isOpen()) return true;
      for (std::size_t i = 0; i < churn.size(); ++i)
        if (!replaced[i] && !churn[i]->isOpen()) return true;
      return false;
    })) << "round " << round;
    ASSERT_TRUE(client.isOpen()) << "the client's connection made way in round " << round;
    for (std::size_t i = 0; i < churn.size(); ++i) {
      if (replaced[i] || churn[i]->isOpen()) continue;
      replaced[i] = true;
      replaced.push_back(false);
      ASSERT_TRUE(connectFrom(addressOf[i]));
      break;
    }
  }
  client.send("GET /late HTTP/1.1\r\nHost: h\r\n\r\n");
  auto reply = client.readReply(3s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "echo:GET /late 0");
}

// Connections being answered are never let go for a newcomer: with all of
// them busy, the newcomer is the one turned away.
TEST_F(HttpServerTest, AFullPoolOfRequestsBeingAnsweredTurnsANewcomerAway) {
  HttpServerLimits limits;
  limits.maxConnections = 4;
  limits.maxConnectionsPerAddress = 0;
  start(limits);
  std::vector<std::unique_ptr<RawHttpClient>> waiting;
  for (int i = 0; i < 4; ++i) {
    auto client = std::make_unique<RawHttpClient>();
    ASSERT_TRUE(client->connectTo(port()));
    client->send("GET /never HTTP/1.1\r\nHost: h\r\n\r\n");
    waiting.push_back(std::move(client));
  }
  ASSERT_TRUE(test::waitUntil([&] { return m_server->pendingRequests() == 4; }));
  RawHttpClient newcomer;
  newcomer.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.7")));
  if (newcomer.connectTo(port())) {
    newcomer.send("GET /newcomer HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_FALSE(newcomer.readReply(1s));
    EXPECT_TRUE(newcomer.waitClosed(3s));
  }
  for (const auto& client : waiting) EXPECT_TRUE(client->isOpen());
  EXPECT_EQ(m_server->pendingRequests(), 4);
}

// A client that hangs up while its request is being answered: the handler
// hears of it and the connection goes at once, not at the handler's end.
TEST_F(HttpServerTest, AClientHangingUpCancelsItsRequest) {
  start();
  {
    RawHttpClient leaving;
    ASSERT_TRUE(leaving.connectTo(port()));
    leaving.send("GET /until-gone HTTP/1.1\r\nHost: h\r\n\r\n");
    ASSERT_TRUE(test::waitUntil([&] { return m_server->pendingRequests() == 1; }));
    leaving.close();
  }
  EXPECT_TRUE(test::waitUntil([&] { return m_sawGone; }, 3s));
  EXPECT_TRUE(test::waitUntil([&] { return m_server->pendingRequests() == 0 && m_server->openConnections() == 0; }, 3s));
  // A client that stays is answered as usual.
  auto reply = RawHttpClient::exchange(port(), "GET /slow HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

// The bodies of all requests together stay within their budget, counted as
// their bytes come: one that does not fit is refused, and the room comes back
// once a request is answered.
TEST_F(HttpServerTest, BodiesTogetherStayWithinTheirBudget) {
  HttpServerLimits limits;
  limits.maxBodyBytes = 1000;
  limits.maxPendingBodyBytes = 1500;
  limits.maxConnectionsPerAddress = 0;
  start(limits);
  // Holds the 990 bytes it has sent of its body.
  RawHttpClient holder;
  ASSERT_TRUE(holder.connectTo(port()));
  holder.send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\n" + QByteArray(990, 'h'));
  ASSERT_TRUE(test::waitUntil([&] { return m_server->pendingBodyBytes() == 990; }));
  struct Case {
    const char* name;
    QByteArray request;
    int status;
  };
  const Case cases[] = {
      {"a declared length growing over what is left",
       "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 600\r\n\r\n" + QByteArray(600, 'a'), 503},
      {"chunked body growing over what is left",
       "POST /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n190\r\n" + QByteArray(400, 'b') + "\r\n190\r\n" +
           QByteArray(400, 'c') + "\r\n0\r\n\r\n",
       503},
      {"a body that fits", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 500\r\n\r\n" + QByteArray(500, 'd'), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = m_handled;
    auto reply = RawHttpClient::exchange(port(), c.request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(m_handled - before, c.status == 200 ? 1 : 0);
  }
  holder.send(QByteArray(10, 'h'));
  auto held = holder.readReply();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->status, 200);
  EXPECT_TRUE(test::waitUntil([&] { return m_server->pendingBodyBytes() == 0; }));
  auto after = RawHttpClient::exchange(port(), "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, 'e'));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

// A request that declares its length and then sends nothing holds none of
// the bodies' budget: a few of them, from a few addresses, leave another
// client's body all the room.
TEST_F(HttpServerTest, DeclaredLengthsHoldNothingUntilTheirBytesCome) {
  auto heads = std::make_shared<std::atomic<int>>(0);
  m_headCheck = [heads](const HttpRequest&) -> std::optional<HttpResponse> {
    ++*heads;
    return std::nullopt;
  };
  HttpServerLimits limits;
  limits.maxBodyBytes = 1000;
  limits.maxPendingBodyBytes = 1500;
  start(limits);
  std::vector<std::unique_ptr<RawHttpClient>> idle;
  for (int i = 0; i < 6; ++i) {
    auto client = std::make_unique<RawHttpClient>();
    client->setLocalAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 3)));
    ASSERT_TRUE(client->connectTo(port()));
    client->send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\n");
    idle.push_back(std::move(client));
  }
  ASSERT_TRUE(test::waitUntil([&] { return heads->load() == 6; }));
  EXPECT_EQ(m_server->pendingBodyBytes(), 0);
  auto reply = RawHttpClient::exchange(port(), "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\n" +
                                                   QByteArray(1000, 'a'));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  for (const auto& client : idle) EXPECT_TRUE(client->isOpen());
}

// A body that does not keep up the least rate is cut off once a window has
// passed without it, while a slow but steady one is read to its end.
TEST_F(HttpServerTest, ABodyThatHardlyMovesIsCutOff) {
  HttpServerLimits limits;
  limits.minBodyBytesPerSec = 200;
  limits.bodyRateWindowMs = 300;
  start(limits);
  struct Case {
    const char* name;
    qsizetype length;
    qsizetype perTick;  // every 50 ms
    bool served;
  };
  const Case cases[] = {
      {"nothing after the head", 400, 0, false},
      {"a byte now and then", 400, 1, false},       // 20 bytes a second
      {"slow but steady", 400, 20, true},           // 400 bytes a second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawHttpClient client;
    ASSERT_TRUE(client.connectTo(port()));
    client.send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: " + QByteArray::number(c.length) + "\r\n\r\n");
    qsizetype sent = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
      const qsizetype n = std::min(c.perTick, c.length - sent);
      if (n > 0 && client.isOpen()) client.send(QByteArray(n, 'b'));
      sent += n;
    });
    drip.start(50);
    QElapsedTimer clock;
    clock.start();
    if (c.served) {
      auto reply = client.readReply(4s);
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, 200);
      EXPECT_EQ(reply->body, "echo:POST /x 400");
    } else {
      EXPECT_TRUE(client.waitClosed(4s));
      EXPECT_GE(clock.elapsed(), limits.bodyRateWindowMs - 50);
      EXPECT_LT(clock.elapsed(), 3 * limits.bodyRateWindowMs + 500);
      EXPECT_LT(sent, c.length);
    }
  }
  EXPECT_EQ(m_handled, 1);
}

// Clients behind one address (every local client is 127.0.0.1) that present
// valid credentials are all served at once, while connections without them
// past the address's share are let go.
TEST_F(HttpServerTest, ClientsWithCredentialsAreNotRefusedForSharingAnAddress) {
  m_headCheck = [](const HttpRequest& req) -> HeadVerdict {
    if (req.header("authorization") == "ok") return HeadVerdict::trusted();
    return std::nullopt;
  };
  HttpServerLimits limits;
  limits.maxConnectionsPerAddress = 2;
  limits.overShareWaitMs = 300;
  start(limits);
  std::vector<std::unique_ptr<RawHttpClient>> clients;
  for (int i = 0; i < 12; ++i) {
    auto client = std::make_unique<RawHttpClient>();
    ASSERT_TRUE(client->connectTo(port()));
    clients.push_back(std::move(client));
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (auto& client : clients) client->send("GET /slow HTTP/1.1\r\nHost: h\r\nAuthorization: ok\r\n\r\n");
    for (auto& client : clients) {
      auto reply = client->readReply(3s);
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, 200);
    }
  }
  // Without credentials the address's share holds: past it a connection is
  // answered 503 or cut off once it has waited.
  std::vector<std::unique_ptr<RawHttpClient>> plain;
  for (int i = 0; i < 4; ++i) {
    auto client = std::make_unique<RawHttpClient>();
    ASSERT_TRUE(client->connectTo(port()));
    plain.push_back(std::move(client));
  }
  ASSERT_TRUE(test::waitUntil([&] {
    return std::count_if(plain.begin(), plain.end(), [](const auto& c) { return c->isOpen(); }) <= 2;
  }, 3s));
  RawHttpClient extra;
  ASSERT_TRUE(extra.connectTo(port()));
  extra.send("GET /plain HTTP/1.1\r\nHost: h\r\n\r\n");
  auto refused = extra.readReply(3s);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_TRUE(extra.waitClosed(3s));
  for (auto& client : clients) EXPECT_TRUE(client->isOpen());
}

// A head passed to the verifier is answered before a byte of its body is
// read: refused with the verifier's answer, or read and handled.
TEST_F(HttpServerTest, TheVerifierAnswersBeforeTheBody) {
  m_headCheck = [](const HttpRequest&) -> HeadVerdict { return HeadVerdict::verify(); };
  HttpServerLimits limits;
  limits.maxPendingBodyBytes = 1000;
  start(limits);
  int verified = 0;
  m_server->stop();
  m_server->setHeadVerifier([&verified](HttpRequest req) -> QCoro::Task<std::optional<HttpResponse>> {
    ++verified;
    EXPECT_TRUE(req.body.isEmpty());
    co_await QCoro::sleepFor(20ms);
    if (req.header("authorization") == "ok") co_return std::nullopt;
    co_return HttpResponse::text(401, "who?");
  });
  ASSERT_TRUE(m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
  RawHttpClient wrong;
  ASSERT_TRUE(wrong.connectTo(port()));
  wrong.send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 500\r\n\r\n");
  auto refused = wrong.readReply(3s);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(refused->body, "who?");
  EXPECT_EQ(m_server->pendingBodyBytes(), 0);

  auto right = RawHttpClient::exchange(port(), "POST /x HTTP/1.1\r\nHost: h\r\nAuthorization: ok\r\n"
                                               "Content-Length: 500\r\n\r\n" + QByteArray(500, 'c'));
  ASSERT_TRUE(right);
  EXPECT_EQ(right->status, 200);
  EXPECT_EQ(right->body, "echo:POST /x 500");
  auto get = RawHttpClient::exchange(port(), "GET /y HTTP/1.1\r\nHost: h\r\nAuthorization: ok\r\n\r\n");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->body, "echo:GET /y 0");
  EXPECT_EQ(verified, 3);
  EXPECT_EQ(m_handled, 2);
}

}  // namespace
}  // namespace http_server_test
}  // namespace brelo::http
