// The MCP listener on loopback: path, credentials, method and size rules,
// the Origin check, the login throttle, and the set of running listeners.
#include <gtest/gtest.h>

#include "common/lock_password.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include "common/debug_log.h"
#include "common/json.h"
#include "fakes/raw_http_client.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_payload.h"
#include "feature/mcp/mcp_starter_io.h"
#include "feature/mcp/mcp_test_server.h"
#include "support/test_support.h"

namespace brelo {
namespace mcp_http_transport_test {

namespace {

const QByteArray kPing = R"J({"jsonrpc":"2.0","id":1,"method":"ping"})J";
const QByteArray kPong = R"J({"jsonrpc":"2.0","id":1,"result":{}})J";

QByteArray basic(const QByteArray& credentials) { return "Basic " + credentials.toBase64(); }

QByteArray request(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                   const std::optional<QByteArray>& authorization, const QByteArray& extraHeaders = {}) {
  QByteArray r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (authorization) r += "Authorization: " + *authorization + "\r\n";
  r += extraHeaders;
  r += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  return r;
}

class McpHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::run(listener.start(server.get())));
    port = quint16(*listener.boundPort());
  }
  std::optional<test::RawHttpReply> send(const QByteArray& bytes) { return test::RawHttpClient::exchange(port, bytes); }

  std::unique_ptr<McpServer> server = test::makeFixtureServer();
  McpHttpServer listener{0, QStringLiteral("127.0.0.1"), QStringLiteral("brelo"), QStringLiteral("pa:ss")};
  quint16 port = 0;
  const QByteArray good = basic("brelo:pa:ss");
};

TEST_F(McpHttp, RoutingAndCredentials) {
  struct Case {
    const char* label;
    QByteArray request;
    int status;
    const char* body;  // nullptr: not checked
    std::optional<QByteArray> allow;
  };
  const Case cases[] = {
      {"another path", request("POST", "/other", kPing, good), 404, "", std::nullopt},
      {"a trailing slash is another path", request("POST", "/mcp/", kPing, good), 404, "", std::nullopt},
      {"another path without credentials", request("POST", "/", kPing, std::nullopt), 404, "", std::nullopt},
      {"the query is ignored", request("POST", "/mcp?session=1", kPing, good), 200, kPong.constData(), std::nullopt},
      {"no credentials", request("POST", "/mcp", kPing, std::nullopt), 401, R"J({"message":"Unauthorized — HTTP Basic required"})J", std::nullopt},
      {"credentials before method", request("GET", "/mcp", {}, std::nullopt), 401, nullptr, std::nullopt},
      {"scheme only with blanks", request("POST", "/mcp", kPing, QByteArray("Basic    ")), 401, nullptr, std::nullopt},
      {"scheme in any case", request("POST", "/mcp", kPing, "bAsIc " + QByteArray("brelo:pa:ss").toBase64()), 200, kPong.constData(), std::nullopt},
      {"no colon", request("POST", "/mcp", kPing, basic("brelopa")), 401, nullptr, std::nullopt},
      {"wrong password", request("POST", "/mcp", kPing, basic("brelo:pa:sS")), 401, nullptr, std::nullopt},
      {"not base64", request("POST", "/mcp", kPing, QByteArray("Basic !!!")), 401, nullptr, std::nullopt},
      {"GET", request("GET", "/mcp", {}, good), 405, "", QByteArray("POST")},
      {"DELETE", request("DELETE", "/mcp", {}, good), 405, "", QByteArray("POST")},
      {"PUT", request("PUT", "/mcp", kPing, good), 405, "", std::nullopt},
      {"a lone notification", request("POST", "/mcp", R"J({"jsonrpc":"2.0","method":"notifications/initialized"})J", good), 202, "", std::nullopt},
      {"a request without id", request("POST", "/mcp", R"J({"jsonrpc":"2.0","method":"tools/list"})J", good), 202, "", std::nullopt},
      {"a client's response", request("POST", "/mcp", R"J({"jsonrpc":"2.0","id":1,"result":{}})J", good), 202, "", std::nullopt},
      {"a batch", request("POST", "/mcp", "[" + kPing + "]", good), 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Batch requests are not supported in protocol version 2025-06-18"}})J", std::nullopt},
      {"not JSON", request("POST", "/mcp", "{", good), 400,
       R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Body must be a JSON-RPC message or an array of messages"}})J", std::nullopt},
      {"a loopback origin", request("POST", "/mcp", kPing, good, "Origin: http://127.0.0.1:5173\r\n"), 200, kPong.constData(), std::nullopt},
      {"localhost origin", request("POST", "/mcp", kPing, good, "Origin: http://localhost\r\n"), 200, kPong.constData(), std::nullopt},
      {"a foreign origin", request("POST", "/mcp", kPing, good, "Origin: http://rebind.example\r\n"), 403, R"J({"message":"Origin not allowed"})J", std::nullopt},
      {"a null origin", request("POST", "/mcp", kPing, good, "Origin: null\r\n"), 403, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto reply = send(c.request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, c.status);
    if (c.body) {
      EXPECT_EQ(reply->body.toStdString(), c.body);
    }
    EXPECT_EQ(reply->header("allow"), c.allow);
    if (c.status == 401) {
      EXPECT_EQ(reply->header("www-authenticate"), QByteArray("Basic realm=\"brelo-control\""));
    }
    if (c.status == 200 || (c.status == 400 && c.body)) {
      EXPECT_EQ(reply->header("content-type"), QByteArray("application/json; charset=utf-8"));
    }
  }
}

TEST_F(McpHttp, BodySizeLimit) {
  QByteArray exact = kPing;
  exact.append(QByteArray(kMcpMaxBodyBytes - kPing.size(), ' '));
  const auto ok = send(request("POST", "/mcp", exact, good));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // Refused on its head, before any of the body is read: the client sends
  // only the head, as one that waits for an early answer would.
  const QByteArray overRequest = request("POST", "/mcp", exact + " ", good);
  test::RawHttpClient client;
  ASSERT_TRUE(client.connectTo(port));
  client.send(overRequest.left(overRequest.indexOf("\r\n\r\n") + 4));
  const auto over = client.readReply();
  ASSERT_TRUE(over);
  EXPECT_EQ(over->status, 400);
  EXPECT_EQ(over->body.toStdString(), R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Request body exceeds 1048576 bytes"}})J");
  // Still serving.
  EXPECT_EQ(send(request("POST", "/mcp", kPing, good))->body, kPong);
}

TEST_F(McpHttp, ProtocolVersionHeader) {
  struct Case {
    const char* label;
    QByteArray header;  // empty: none sent
    int status;
  };
  const Case cases[] = {
      {"absent: the negotiated version", {}, 200},
      {"the version spoken", "MCP-Protocol-Version: 2025-06-18\r\n", 200},
      {"header name in any case", "mcp-protocol-version: 2025-06-18\r\n", 200},
      {"an older version", "MCP-Protocol-Version: 2024-11-05\r\n", 400},
      {"a later version", "MCP-Protocol-Version: 2099-01-01\r\n", 400},
      {"not a version", "MCP-Protocol-Version: latest\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto reply = send(request("POST", "/mcp", kPing, good, c.header));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(reply->body, kPong);
    }
  }
  const auto refused = send(request("POST", "/mcp", kPing, good, "MCP-Protocol-Version: 2024-11-05\r\n"));
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->header("content-type"), QByteArray("application/json; charset=utf-8"));
  EXPECT_EQ(refused->body.toStdString(),
            R"J({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Unsupported MCP-Protocol-Version: 2024-11-05 (supported: 2025-06-18)"}})J");
  // Credentials are still asked for first.
  EXPECT_EQ(send(request("POST", "/mcp", kPing, std::nullopt, "MCP-Protocol-Version: 2024-11-05\r\n"))->status, 401);
  EXPECT_EQ(send(request("POST", "/mcp", kPing, basic("brelo:wrong"), "MCP-Protocol-Version: 2024-11-05\r\n"))->status, 401);
}

// initialize agrees on the version in its body, whatever the header says;
// the header binds only the messages after it.
TEST_F(McpHttp, InitializeNegotiatesWhateverTheVersionHeader) {
  const QByteArray initialize =
      R"J({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2099-01-01","capabilities":{},"clientInfo":{"name":"c","version":"1"}}})J";
  for (const QByteArray& header : {QByteArray("MCP-Protocol-Version: 2099-01-01\r\n"), QByteArray("MCP-Protocol-Version: 2024-11-05\r\n"),
                                  QByteArray("MCP-Protocol-Version: latest\r\n"), QByteArray()}) {
    SCOPED_TRACE(header.toStdString());
    const auto reply = send(request("POST", "/mcp", initialize, good, header));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 200);
    const Json answer = Json::parse(reply->body.toStdString(), nullptr, false);
    ASSERT_TRUE(answer.is_object()) << reply->body.toStdString();
    EXPECT_EQ(answer["id"], 0);
    EXPECT_EQ(answer["result"]["protocolVersion"], "2025-06-18");
  }
  // After it, a notification with an unsupported version is refused like a request.
  const auto later = send(request("POST", "/mcp", R"J({"jsonrpc":"2.0","method":"notifications/initialized"})J", good,
                                  "MCP-Protocol-Version: 2099-01-01\r\n"));
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->status, 400);
}

TEST_F(McpHttp, FailedLoginsAreThrottledPerAddress) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(send(request("POST", "/mcp", kPing, basic("brelo:guess")))->status, 401);
  const auto refused = send(request("POST", "/mcp", kPing, good));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_TRUE(refused->header("retry-after").has_value());

  McpAuthThrottle t(3, 1000);
  const QString a = QStringLiteral("127.0.0.9");
  for (int i = 0; i < 3; ++i) t.recordFailure(a, 100);
  EXPECT_EQ(t.blockedForMs(a, 500), 600);
  EXPECT_EQ(t.blockedForMs(QStringLiteral("127.0.0.8"), 500), 0);
  EXPECT_EQ(t.blockedForMs(a, 1100), 0);
  t.recordFailure(a, 1200);
  t.recordFailure(a, 1200);
  EXPECT_EQ(t.blockedForMs(a, 1300), 0);
  t.recordSuccess(a);
  t.recordFailure(a, 1300);
  t.recordFailure(a, 1300);
  EXPECT_EQ(t.blockedForMs(a, 1300), 0);
}

// Well-formed but wrong credentials that declare a full-size body and send
// none are refused from the head, before any body, and counted by the
// throttle; a client with the right password is served meanwhile.
TEST_F(McpHttp, WrongCredentialsAreRefusedFromTheHead) {
  const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + basic("brelo:guess") +
                          "\r\nContent-Type: application/json\r\nContent-Length: 1048576\r\n\r\n";
  std::vector<std::unique_ptr<test::RawHttpClient>> guessers;
  for (int i = 0; i < 20; ++i) {
    auto c = std::make_unique<test::RawHttpClient>();
    c->setLocalAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 3)));
    ASSERT_TRUE(c->connectTo(port));
    c->send(head);
    guessers.push_back(std::move(c));
  }
  const auto served = send(request("POST", "/mcp", kPing, good));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  for (auto& g : guessers) {
    const auto r = g->readReply(std::chrono::seconds(5));
    ASSERT_TRUE(r) << "no answer before the body";
    EXPECT_EQ(r->status, 401);
  }
  // 127.0.0.2 failed seven times; three more reach the throttle's limit.
  for (int i = 0; i < 3; ++i) {
    test::RawHttpClient c;
    c.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(c.connectTo(port));
    c.send(head);
    const auto r = c.readReply(std::chrono::seconds(5));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
  }
  test::RawHttpClient blocked;
  blocked.setLocalAddress(QHostAddress(QStringLiteral("127.0.0.2")));
  ASSERT_TRUE(blocked.connectTo(port));
  blocked.send(request("POST", "/mcp", kPing, good));
  const auto r = blocked.readReply();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 429);
}

// Local clients all come from 127.0.0.1: twenty of them, each on its own
// kept-alive connection and all at once, are every one served.
TEST_F(McpHttp, LocalClientsSharingOneAddressAreAllServed) {
  const QByteArray call = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + good +
                          "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(kPing.size()) +
                          "\r\n\r\n" + kPing;
  std::vector<std::unique_ptr<test::RawHttpClient>> clients;
  for (int i = 0; i < 20; ++i) {
    auto c = std::make_unique<test::RawHttpClient>();
    ASSERT_TRUE(c->connectTo(port));
    clients.push_back(std::move(c));
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (auto& c : clients) c->send(call);
    for (auto& c : clients) {
      const auto r = c->readReply(std::chrono::seconds(5));
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 200);
      EXPECT_EQ(r->body, kPong);
    }
  }
}

// Failures from ever more addresses keep only a bounded few: ended windows go
// first, then addresses not yet blocked, so a blocked one stays blocked.
TEST(McpBasicAuth, TheThrottleRemembersABoundedNumberOfAddresses) {
  McpAuthThrottle t(2, 1000, 3);
  const QString blocked = QStringLiteral("127.0.1.1");
  t.recordFailure(blocked, 0);
  t.recordFailure(blocked, 0);
  for (int i = 2; i < 40; ++i) t.recordFailure(QStringLiteral("127.0.1.%1").arg(i), 10 + i);
  EXPECT_EQ(t.rememberedAddresses(), 3);
  EXPECT_GT(t.blockedForMs(blocked, 100), 0);
  // Once the windows have ended, newcomers take their places.
  for (int i = 40; i < 45; ++i) t.recordFailure(QStringLiteral("127.0.1.%1").arg(i), 5000);
  EXPECT_EQ(t.rememberedAddresses(), 3);
}

TEST(McpBasicAuth, HeaderForms) {
  const QString user = QStringLiteral("brelo");
  McpPasswordCheck pw(QStringLiteral("a:b"));
  EXPECT_FALSE(mcpCheckBasicAuth(std::nullopt, pw, user));
  EXPECT_FALSE(mcpCheckBasicAuth(QByteArray("Basic "), pw, user));
  EXPECT_FALSE(mcpCheckBasicAuth(QByteArray("Bearer ") + QByteArray("brelo:a:b").toBase64(), pw, user));
  EXPECT_TRUE(mcpCheckBasicAuth("  BASIC   " + QByteArray("brelo:a:b").toBase64() + "  ", pw, user));
  EXPECT_FALSE(mcpCheckBasicAuth("Basic " + QByteArray("brelo:\xff").toBase64(), pw, user));
  EXPECT_TRUE(mcpSecureEquals(QStringLiteral("é"), QStringLiteral("é")));
  EXPECT_FALSE(mcpSecureEquals(QStringLiteral("a"), QStringLiteral("b")));
}

TEST(McpBasicAuth, HashedPasswords) {
  // A cheap iteration count keeps the test fast; the stored form is the same.
  McpPasswordCheck check(lock_password::protect(QStringLiteral("s3cret"), 1000));
  const struct {
    const char* entry;
    bool ok;
  } cases[] = {{"s3cret", true}, {"s3cret", true}, {"S3cret", false}, {"", false}, {"s3cret ", false}};
  for (const auto& c : cases) EXPECT_EQ(check.matches(QString::fromUtf8(c.entry)), c.ok) << c.entry;
  // The stored hash text itself is no password.
  const QString stored = lock_password::protect(QStringLiteral("x"), 1000);
  McpPasswordCheck other(stored);
  EXPECT_FALSE(other.matches(stored));
  EXPECT_TRUE(other.matches(QStringLiteral("x")));
}

// A page that rebinds its own name to this machine sends that name as Host
// even where it sends no Origin: only loopback names, the chosen hosts or
// the address the client reached pass.
TEST_F(McpHttp, HostMustNameLoopbackOrAChosenHost) {
  const QByteArray port = QByteArray::number(this->port);
  struct Case {
    QByteArray host;
    int status;
  };
  const Case cases[] = {
      {"127.0.0.1:" + port, 200},       {"localhost:" + port, 200}, {"LOCALHOST", 200},
      {"[::1]:" + port, 200},           {"rebind.example:" + port, 403},
      {"127.0.0.1.rebind.example", 403}, {"10.1.2.3:" + port, 403},
      {"127.0.0.1@rebind.example", 403}, {"rebind.example/127.0.0.1", 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.toStdString());
    QByteArray req = request("POST", "/mcp", kPing, good);
    req.replace("Host: 127.0.0.1\r\n", "Host: " + c.host + "\r\n");
    const auto reply = send(req);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 403) {
      EXPECT_EQ(reply->body, QByteArray(R"J({"message":"Host not allowed"})J"));
    }
  }
  const QStringList chosen{QStringLiteral("192.168.1.20")};
  EXPECT_TRUE(mcpHostAllowed(QByteArray("192.168.1.20:7000"), chosen));
  EXPECT_FALSE(mcpHostAllowed(QByteArray("192.168.1.21:7000"), chosen));
  EXPECT_TRUE(mcpHostAllowed(QByteArray("192.168.1.21:7000"), chosen, QHostAddress(QStringLiteral("192.168.1.21"))));
  // A request that names no host at all (HTTP/1.0 may) names none of them.
  EXPECT_FALSE(mcpHostAllowed(std::nullopt, chosen));
  QByteArray bare = request("POST", "/mcp", kPing, good);
  bare.replace("HTTP/1.1\r\nHost: 127.0.0.1\r\n", "HTTP/1.0\r\n");
  const auto hostless = send(bare);
  ASSERT_TRUE(hostless);
  EXPECT_EQ(hostless->status, 403);
}

// Timing must not tell a wrong user name from a wrong password: both derive
// the hash.
TEST(McpBasicAuth, AWrongUserTakesAsLongAsAWrongPassword) {
  McpPasswordCheck check(lock_password::protect(QStringLiteral("s3cret"), 40000));
  const QString user = QStringLiteral("brelo");
  // The two kinds of guess take turns, so both meet the same load, and each
  // keeps its fastest run: a run slowed by the machine never decides.
  qint64 wrongPassword = std::numeric_limits<qint64>::max();
  qint64 wrongUser = std::numeric_limits<qint64>::max();
  auto time = [&](const QByteArray& credentials, qint64& best) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(mcpCheckBasicAuth(basic(credentials), check, user));
    best = std::min(best, clock.nsecsElapsed());
  };
  for (int i = 0; i < 7; ++i) {
    time("brelo:guess", wrongPassword);
    time("admin:guess", wrongUser);
  }
  EXPECT_GT(wrongUser, wrongPassword / 2) << wrongUser << " ns against " << wrongPassword << " ns";
}

// The pair that verified is what is remembered, never the password alone:
// the right password under a wrong name is refused as slowly as a wrong
// password, so its speed does not give the password away.
TEST(McpBasicAuth, TheRightPasswordUnderAWrongUserTakesAsLongAsAWrongPassword) {
  McpPasswordCheck check(lock_password::protect(QStringLiteral("s3cret"), 40000));
  const QString user = QStringLiteral("brelo");
  ASSERT_TRUE(mcpCheckBasicAuth(basic("brelo:s3cret"), check, user));
  EXPECT_EQ(mcpQuickBasicAuth(basic("brelo:s3cret"), check, user), McpQuickAuth::verified);
  EXPECT_EQ(mcpQuickBasicAuth(basic("admin:s3cret"), check, user), McpQuickAuth::unknown);
  qint64 wrongPassword = std::numeric_limits<qint64>::max();
  qint64 rightPasswordWrongUser = std::numeric_limits<qint64>::max();
  auto time = [&](const QByteArray& credentials, qint64& best) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(mcpCheckBasicAuth(basic(credentials), check, user)) << credentials.toStdString();
    best = std::min(best, clock.nsecsElapsed());
  };
  for (int i = 0; i < 5; ++i) {
    time("brelo:guess", wrongPassword);
    time("admin:s3cret", rightPasswordWrongUser);
  }
  EXPECT_GT(rightPasswordWrongUser, wrongPassword / 2) << rightPasswordWrongUser << " ns against " << wrongPassword << " ns";
  // The verified pair still passes.
  EXPECT_TRUE(mcpCheckBasicAuth(basic("brelo:s3cret"), check, user));
}

// The same over the wire, once a client has logged in: every 401 takes the
// time of a derivation.
TEST(McpHttpLoad, EveryRefusalIsEquallySlowOverTheWire) {
  std::unique_ptr<McpServer> server = test::makeFixtureServer();
  McpHttpServer listener{0, QStringLiteral("127.0.0.1"), QStringLiteral("brelo"),
                         lock_password::protect(QStringLiteral("s3cret"), 40000)};
  ASSERT_TRUE(test::run(listener.start(server.get())));
  const quint16 port = quint16(*listener.boundPort());
  const auto first = test::RawHttpClient::exchange(port, request("POST", "/mcp", kPing, basic("brelo:s3cret")));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);
  qint64 wrongPassword = std::numeric_limits<qint64>::max();
  qint64 rightPasswordWrongUser = std::numeric_limits<qint64>::max();
  auto time = [&](const QByteArray& credentials, qint64& best) {
    QElapsedTimer clock;
    clock.start();
    const auto reply = test::RawHttpClient::exchange(port, request("POST", "/mcp", kPing, basic(credentials)));
    const qint64 took = clock.nsecsElapsed();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401);
    best = std::min(best, took);
  };
  for (int i = 0; i < 4; ++i) {
    time("brelo:guess", wrongPassword);
    time("admin:s3cret", rightPasswordWrongUser);
  }
  EXPECT_GT(rightPasswordWrongUser, wrongPassword / 2) << rightPasswordWrongUser << " ns against " << wrongPassword << " ns";
}

// Wrong passwords from many clients are derived off the thread that does the
// connections' I/O, and a client whose password already verified is answered
// meanwhile as quickly as ever.
TEST(McpHttpLoad, WrongPasswordsDoNotHoldUpAVerifiedClient) {
  std::unique_ptr<McpServer> server = test::makeFixtureServer();
  McpHttpServer listener{0, QStringLiteral("127.0.0.1"), QStringLiteral("brelo"),
                         lock_password::protect(QStringLiteral("s3cret"))};
  ASSERT_TRUE(test::run(listener.start(server.get())));
  const quint16 port = quint16(*listener.boundPort());
  const QByteArray good = request("POST", "/mcp", kPing, basic("brelo:s3cret"));
  const auto first = test::RawHttpClient::exchange(port, good);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200);

  // Five guesses from each of eight addresses: under the throttle's limit,
  // about two seconds of hashing in all.
  std::vector<std::unique_ptr<test::RawHttpClient>> guessers;
  for (int a = 0; a < 8; ++a)
    for (int i = 0; i < 5; ++i) {
      auto c = std::make_unique<test::RawHttpClient>();
      c->setLocalAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(20 + a)));
      ASSERT_TRUE(c->connectTo(port));
      c->send(request("POST", "/mcp", kPing, basic("brelo:guess" + QByteArray::number(i))));
      guessers.push_back(std::move(c));
    }
  QElapsedTimer clock;
  clock.start();
  const auto verified = test::RawHttpClient::exchange(port, good, std::chrono::seconds(10));
  const qint64 took = clock.elapsed();
  ASSERT_TRUE(verified);
  EXPECT_EQ(verified->status, 200);
  EXPECT_LT(took, 400) << "the verified client waited behind the guesses";
  for (auto& g : guessers) {
    const auto r = g->readReply(std::chrono::seconds(15));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
  }
}

quint16 freeLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  return probe.serverPort();
}

TEST(McpStarterIo, ListenersPerHostAndStop) {
  const quint16 port = freeLoopbackPort();
  ASSERT_NE(port, 0);
  McpListenConfig config{port, QStringLiteral("brelo"), QStringLiteral("pw"),
                         {QStringLiteral(" 127.0.0.1 "), QStringLiteral("::2"), QStringLiteral("localhost")}};
  const auto bound = test::run(mcp_starter_io::start(test::makeFixtureServer().release(), config));
  ASSERT_EQ(bound, std::optional<int>(port));
  EXPECT_TRUE(mcp_starter_io::isListening());
  EXPECT_EQ(mcp_starter_io::lastMcpBindFailures(), (QStringList{QStringLiteral("::2"), QStringLiteral("localhost")}));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("[mcp] failed to bind localhost:") + QString::number(port)));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("[mcp] brelo-control MCP on http://127.0.0.1:") + QString::number(port) + QStringLiteral("/mcp (Basic)")));

  // Already running: the new server and port are ignored.
  McpListenConfig other = config;
  other.port = port == 65535 ? 1 : port + 1;
  EXPECT_EQ(test::run(mcp_starter_io::start(test::makeFixtureServer().release(), other)), std::optional<int>(port));

  const auto listed = test::RawHttpClient::exchange(port, request("POST", "/mcp", R"J({"jsonrpc":"2.0","id":2,"method":"tools/list"})J", basic("brelo:pw")));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->status, 200);
  EXPECT_EQ(Json::parse(listed->body.toStdString())["result"]["tools"].size(), 5u);
  EXPECT_EQ(test::RawHttpClient::exchange(port, request("POST", "/mcp", kPing, basic("brelo:nope")))->status, 401);

  test::run(mcp_starter_io::stop());
  EXPECT_FALSE(mcp_starter_io::isListening());
  EXPECT_EQ(mcp_starter_io::listeningPort(), std::nullopt);
  test::run(mcp_starter_io::stop());
  EXPECT_FALSE(test::RawHttpClient::exchange(port, request("POST", "/mcp", kPing, basic("brelo:pw")), std::chrono::milliseconds(500)).has_value());
}

// A call still running when the endpoint stops finishes on a live server.
TEST(McpStarterIo, StopWhileACallRuns) {
  test::ManualGate gate;
  bool ended = false;
  auto server = std::make_unique<McpServer>(QStringLiteral("x"));
  server->registerTool(test::makeTool(QStringLiteral("slow_tool"), true, [&](Json) -> QCoro::Task<McpToolResult> {
    co_await gate.wait();
    ended = true;
    co_return McpToolResult::text(QStringLiteral("late"));
  }));
  McpServer* raw = server.get();
  const quint16 port = freeLoopbackPort();
  McpListenConfig config{port, QStringLiteral("u"), QStringLiteral("p"), {QStringLiteral("127.0.0.1")}};
  ASSERT_EQ(test::run(mcp_starter_io::start(server.release(), config)), std::optional<int>(port));
  test::RawHttpClient client;
  ASSERT_TRUE(client.connectTo(port));
  client.send(request("POST", "/mcp", R"J({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow_tool"}})J", basic("u:p")));
  ASSERT_TRUE(test::waitUntil([&] { return raw->activeRequests() == 1; }));
  test::run(mcp_starter_io::stop());
  gate.open();
  ASSERT_TRUE(test::waitUntil([&] { return ended; }));
  EXPECT_TRUE(client.waitClosed());
}

TEST(McpStarterIo, NothingBound) {
  McpListenConfig bad{0, QStringLiteral("u"), QStringLiteral("p"), {}};
  EXPECT_EQ(test::run(mcp_starter_io::start(test::makeFixtureServer().release(), bad)), std::nullopt);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("[mcp] invalid port 0")));
  McpListenConfig names{int(freeLoopbackPort()), QStringLiteral("u"), QStringLiteral("p"), {QStringLiteral("no-such-host")}};
  EXPECT_EQ(test::run(mcp_starter_io::start(test::makeFixtureServer().release(), names)), std::nullopt);
  EXPECT_EQ(mcp_starter_io::lastMcpBindFailures(), QStringList{QStringLiteral("no-such-host")});
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("— MCP endpoint disabled")));
  EXPECT_FALSE(mcp_starter_io::isListening());
}

}  // namespace
}  // namespace mcp_http_transport_test
}  // namespace brelo
