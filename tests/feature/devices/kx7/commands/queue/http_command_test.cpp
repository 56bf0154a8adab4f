// HTTP commands: URL and header building, answer texts, lost-login answers,
// the advanced (fetch) form; against a loopback HTTP device.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx7/connections/http_connection_manager.h"
#include "feature/devices/kx7/commands/command_executor_http.h"
#include "queue_test_support.h"

namespace brelo::kx7::queue_test {
namespace http_command_test {

namespace {

using namespace command_http;
using brelo::test::HttpFake;
using brelo::test::HttpFakeRequest;
using brelo::test::HttpFakeResponse;

TEST(HttpCommandParsing, NormalisesHeaderNames) {
  const HeaderList in = {{"content-TYPE", "a"}, {"referrer", "r"}, {"x-api-key", "k"}, {"-odd--name-", "o"},
                         {"Content-Type", "b"}};
  const HeaderList out = normalizeHeaders(in);
  const HeaderList expected = {{"Content-Type", "b"}, {"Referer", "r"}, {"X-Api-Key", "k"}, {"-Odd--Name-", "o"}};
  EXPECT_EQ(out, expected);
}

TEST(HttpCommandParsing, ParsesMethodNames) {
  EXPECT_EQ(parseHttpMethod(QStringLiteral("PoSt")), HttpMethod::post);
  EXPECT_EQ(parseHttpMethod(QStringLiteral("delete")), HttpMethod::delete_);
  EXPECT_EQ(parseHttpMethod(QStringLiteral("OPTIONS")), HttpMethod::options);
  EXPECT_EQ(parseHttpMethod(QStringLiteral("fetch")), HttpMethod::get);
}

TEST(HttpCommandParsing, ReadsFetchCalls) {
  const QString text = QStringLiteral(
      R"(fetch("http://10.0.0.2/api/set", {"headers": {"content-type": "application/json", "X-A": "1", "X-A": "2"},)"
      R"( "referrer": "http://10.0.0.2/ui", "body": "{\"power\":\"on\",\"path\":\"a\nb\\c\"}", "method": "POST"}))");
  const FetchRequest r = parseFetchRequest(text);
  EXPECT_EQ(r.url, QStringLiteral("http://10.0.0.2/api/set"));
  EXPECT_EQ(r.method, HttpMethod::post);
  const HeaderList headers = {{"content-type", "application/json"}, {"X-A", "2"}, {"Referer", "http://10.0.0.2/ui"}};
  EXPECT_EQ(r.headers, headers);
  EXPECT_EQ(r.body, QStringLiteral(R"({"power":"on","path":"a\nb\c"})"));  // "\n" stays as two characters

  // A get carries no body; single quotes are not understood.
  EXPECT_EQ(parseFetchRequest(QStringLiteral(R"(fetch ( "http://h/x", {body: "b"}))")).body, std::nullopt);
  try {
    parseFetchRequest(QStringLiteral("fetch('http://10.0.0.2/x')"));
    FAIL();
  } catch (const CommandError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("Exception: Invalid fetch request: Could not parse URL"));
  }
  EXPECT_EQ(extractFetchBody(QStringLiteral(R"(body: "")")), std::nullopt);
  EXPECT_EQ(extractFetchBody(QStringLiteral(R"(body: "unterminated)")), QStringLiteral("unterminated"));
}

TEST(HttpCommandParsing, MatchesLoginTriggers) {
  EXPECT_TRUE(matchesReauthTrigger(QStringLiteral("state: NOTAUTH"), QStringLiteral("notAuth")));
  EXPECT_TRUE(matchesReauthTrigger(QStringLiteral("please log in"), QStringLiteral("log\\s+in")));
  EXPECT_FALSE(matchesReauthTrigger(QStringLiteral("fine"), QStringLiteral("notAuth")));
  // Not an expression: a plain substring test instead.
  EXPECT_TRUE(matchesReauthTrigger(QStringLiteral("err (Login"), QStringLiteral("(login")));
  EXPECT_FALSE(matchesReauthTrigger(QStringLiteral("login"), QStringLiteral("(login")));
}

TEST(HttpCommandParsing, TurnsAnswersIntoOneLine) {
  const QString longBody(300, QLatin1Char('x'));
  struct Case {
    int status;
    QString body;
    const char* responseType;
    HttpMethod method;
    QString expected;
  };
  const Case cases[] = {
      {200, "hello", "plain", HttpMethod::get, "HTTP GET response (200): hello"},
      {200, "  <html></html>", "HTML", HttpMethod::post, "HTTP POST response (200): HTML content (15 chars)"},
      {404, longBody, "text", HttpMethod::get, "HTTP GET response (404): " + longBody.left(200) + "..."},
      {500, "", "text", HttpMethod::get, "HTTP GET response (500): ..."},
      {200, R"({"a": [1, 2.5, "s", true, null], "b": {},})", "json", HttpMethod::get,
       "HTTP GET response (200): {a: [1, 2.5, s, true, null], b: {}}"},
      {200, "<html>x</html>", "json", HttpMethod::get, "HTTP GET response (200): Received HTML instead of JSON (14 chars)"},
      {200, "nope", "json", HttpMethod::put, "HTTP PUT response (200): Failed to parse JSON - nope"},
      {200, "   ", "json", HttpMethod::get, "HTTP GET response (200): "},
      {204, "", "other", HttpMethod::delete_, "HTTP DELETE response (204): "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseHttpResponse(answer(c.status, c.body), QString::fromLatin1(c.responseType), c.method), c.expected)
        << c.responseType << " " << c.status;

  ManagedHttpResponse bytes = answer(200, QString());
  bytes.isBytes = true;
  bytes.bytes = QByteArray(7, '\0');
  EXPECT_EQ(parseHttpResponse(bytes, QStringLiteral("binary"), HttpMethod::get),
            QStringLiteral("HTTP GET response (200): Binary data (7 bytes)"));

  // JSON the client already decoded.
  ManagedHttpResponse decoded = answer(200, QStringLiteral("ignored"));
  decoded.json = std::make_shared<const Json>(Json{{"v", 1.5}, {"list", {"x", 2}}});
  EXPECT_EQ(parseHttpResponse(decoded, QStringLiteral("JSON"), HttpMethod::get),
            QStringLiteral("HTTP GET response (200): {v: 1.5, list: [x, 2]}"));
}

TEST(HttpCommandParsing, BuildsRegularUrls) {
  struct Case {
    QString target;
    std::optional<qint64> port;
    QString expectedUrl;
    QString host;
    int connPort;
  };
  const Case cases[] = {
      {"http://10.0.0.5/x", 8080, "http://10.0.0.5:8080/x", "10.0.0.5", 8080},
      {"http://10.0.0.5", 8080, "http://10.0.0.5:8080/", "10.0.0.5", 8080},
      {"http://10.0.0.5/x", std::nullopt, "http://10.0.0.5/x", "10.0.0.5", 80},
      {"https://10.0.0.5:8443/x", std::nullopt, "https://10.0.0.5:8443/x", "10.0.0.5", 8443},
      {"https://10.0.0.5/x", std::nullopt, "https://10.0.0.5/x", "10.0.0.5", 443},
      {"192.168.1.10", std::nullopt, "http://192.168.1.10:80/api/power?on=1", "192.168.1.10", 80},
  };
  for (const Case& c : cases) {
    auto command = makeCommand({.target = c.target, .port = c.port, .payloadString = QStringLiteral("api/power?on=1")});
    const RegularTarget t = regularHttpTarget(*command, c.target, int(c.port.value_or(80)));
    EXPECT_EQ(t.url, c.expectedUrl) << c.target.toStdString();
    EXPECT_EQ(t.connectionHost, c.host);
    EXPECT_EQ(t.connectionPort, c.connPort);
  }
}

// Targets and payloads are the installer's own text: a "%1" in them is not a
// place for the port or the payload to go.
TEST(HttpCommandParsing, RegularUrlsKeepPercentMarkersOfTheTarget) {
  struct Case {
    QString target;
    QString payload;
    QString expectedUrl;
  };
  const Case cases[] = {
      {"panel%1", "x/%3", "http://panel%1:8080/x/%3"},
      {"10.0.0.5", "set?v=%1&w=%2", "http://10.0.0.5:8080/set?v=%1&w=%2"},
      {"h%2", "p", "http://h%2:8080/p"},
  };
  for (const Case& c : cases) {
    auto command = makeCommand({.target = c.target, .port = 8080, .payloadString = c.payload});
    const RegularTarget t = regularHttpTarget(*command, c.target, 8080);
    EXPECT_EQ(t.url, c.expectedUrl) << c.target.toStdString();
    EXPECT_EQ(t.connectionHost, c.target);
  }
}

class HttpCommandTest : public QueueTestBase {
 protected:
  brelo::test::TempAppDirs dirs;
  HttpFake device{QHostAddress::LocalHost, 0};
  void SetUp() override {
    QueueTestBase::SetUp();
    HttpConnectionManager::resetForTests();
    ASSERT_TRUE(device.listen());
  }
  void TearDown() override {
    HttpConnectionManager::resetForTests();
    QueueTestBase::TearDown();
  }
  LayoutCommandPtr command(const QString& path, HttpMethod method = HttpMethod::get) {
    return makeCommand({.target = device.host(), .port = device.port(), .payloadString = path, .method = method});
  }
};

TEST_F(HttpCommandTest, SendsTheRegularFormToTheDevice) {
  device.onText("POST", QStringLiteral("/api/set"), 200, "done");
  auto c = command(QStringLiteral("api/set?x=1"), HttpMethod::post);
  c->httpHeaders = makeJsonPtr(Json{{"content-type", "text/plain"}, {"x-api-key", "k"}});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(c)), QStringLiteral("HTTP POST response (200): done"));
  ASSERT_EQ(device.requestCount(), 1);
  const HttpFakeRequest& r = device.requests()[0];
  EXPECT_EQ(r.target, QByteArray("/api/set?x=1"));
  EXPECT_EQ(r.body, QByteArray("api/set?x=1"));  // an address target sends the payload as path and body
  EXPECT_EQ(r.headerNameAsSent("content-type"), QByteArray("Content-Type"));
  EXPECT_EQ(r.headerNameAsSent("x-api-key"), QByteArray("X-Api-Key"));
  EXPECT_FALSE(r.hasHeader("Connection") && r.header("Connection") == "close");

  // A get sends no body.
  device.onText("GET", QStringLiteral("/state"), 200, "on");
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(command(QStringLiteral("state")))),
            QStringLiteral("HTTP GET response (200): on"));
  EXPECT_TRUE(device.requests()[1].body.isEmpty());
}

TEST_F(HttpCommandTest, KeepsCredentialsOutOfTheLog) {
  device.setFallback([](const HttpFakeRequest&) { return HttpFakeResponse::text(200, "ok"); });
  for (const QString& payload : {QStringLiteral("password=s3cret&user=a"), QStringLiteral("login?user=a&pwd=s3cret")}) {
    auto login = command(payload, HttpMethod::post);
    brelo::test::run(CommandExecutor::execute(login));
  }
  HttpConnectionManager::resetForTests();  // a fresh endpoint client per pair of requests
  auto byUrl = makeCommand({.target = QStringLiteral("http://admin:s3cret@%1:%2/x?token=s3cret").arg(device.host()).arg(device.port())});
  brelo::test::run(CommandExecutor::execute(byUrl));
  EXPECT_EQ(device.requestCount(), 3);
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("s3cret")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("CommandExecutor: Regular HTTP - target=")));
}

TEST_F(HttpCommandTest, LoginsInJsonBodiesAndUrlPathsAreLoggedMasked) {
  device.setFallback([](const HttpFakeRequest&) { return HttpFakeResponse::text(200, "ok"); });
  DebugLog::clearRecent();
  brelo::test::run(CommandExecutor::execute(
      command(QStringLiteral(R"({"user":"admin","password":"s3cretPw9"})"), HttpMethod::post)));
  HttpConnectionManager::resetForTests();
  brelo::test::run(CommandExecutor::execute(command(QStringLiteral("login/admin/s3cretPw9"))));
  HttpConnectionManager::resetForTests();
  auto byUrl = makeCommand(
      {.target = QStringLiteral("http://%1:%2/cgi/auth/admin/s3cretPw9").arg(device.host()).arg(device.port())});
  brelo::test::run(CommandExecutor::execute(byUrl));
  ASSERT_EQ(device.requestCount(), 3);
  EXPECT_EQ(device.requests()[1].target, QByteArray("/login/admin/s3cretPw9")) << "the device still gets the login";
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("s3cretPw9")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral(R"(payload={"user":"admin","password":"***"})")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("payload=login/***/***")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("/cgi/auth/***/***")));
}

TEST_F(HttpCommandTest, OneShotRequestsAreNotAwaited) {
  auto c = command(QStringLiteral("abc"), HttpMethod::post);
  c->connectionStrategy = ConnectionStrategy::httpOneshot;
  device.on("POST", QStringLiteral("/abc"), [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "late");
    r.silent = true;  // never answers
    return r;
  });
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(c)), QStringLiteral("HTTP POST sent (oneshot): 3 bytes"));
  ASSERT_TRUE(device.waitForRequests(1));
  EXPECT_EQ(device.requests()[0].header("Connection"), QByteArray("close"));

  // Also when nothing listens on the port; the failure only reaches the log.
  auto unreachable = makeCommand({.target = QStringLiteral("127.0.0.1"), .port = 1, .payloadString = QStringLiteral("x"),
                                  .strategy = ConnectionStrategy::httpOneshot, .method = HttpMethod::get});
  EXPECT_EQ(brelo::test::run(CommandExecutor::queue(unreachable)), QStringLiteral("HTTP GET sent (oneshot): 0 bytes"));
  EXPECT_TRUE(brelo::test::waitUntil(
      [] { return DebugLog::contains(QStringLiteral("HTTP oneshot GET error (non-fatal): ")); }));
}

TEST_F(HttpCommandTest, LostLoginAnswersRaiseAuthFailures) {
  device.onText("GET", QStringLiteral("/locked"), 401, "no");
  device.onText("GET", QStringLiteral("/page"), 200, "Status: NOTAUTH");
  device.onText("GET", QStringLiteral("/boom"), 503, "down");
  const QString where = QStringLiteral("%1:%2").arg(device.host()).arg(device.port());
  struct Case {
    QString path;
    std::optional<QString> trigger;
    QString expected;
  };
  const Case cases[] = {
      {"locked", std::nullopt, "HttpAuthException: 401 - Authentication required"},
      {"page", QStringLiteral("notAuth"), "HttpAuthException: 200 - Reauth triggered by response pattern"},
      {"page", QStringLiteral("other"), ""},
      {"boom", std::nullopt, "Exception: HTTP command failed: Exception: "},
  };
  for (const Case& c : cases) {
    HttpConnectionManager::resetForTests();  // each case on a fresh endpoint client
    auto cmd = command(c.path);
    cmd->reauthTriggerPattern = c.trigger;
    const QString failure = failureOf(CommandExecutor::execute(cmd));
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    } else {
      EXPECT_TRUE(failure.startsWith(c.expected)) << failure.toStdString();
    }
  }
  HttpConnectionManager::resetForTests();
  try {
    brelo::test::run(CommandExecutor::execute(command(QStringLiteral("locked"))));
    FAIL();
  } catch (const HttpAuthException& e) {
    EXPECT_EQ(QStringLiteral("%1:%2").arg(e.host()).arg(e.port()), where);
  }
}

TEST_F(HttpCommandTest, TimesOutOnASilentDevice) {
  device.on("GET", QStringLiteral("/slow"), [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  auto c = command(QStringLiteral("slow"));
  c->requestTimeout = 200;
  EXPECT_TRUE(failureOf(CommandExecutor::execute(c)).startsWith(QStringLiteral("Exception: HTTP command failed: ")));
}

TEST_F(HttpCommandTest, SendsTheAdvancedFetchForm) {
  device.onText("PUT", QStringLiteral("/item"), 200, R"({"ok":true})", "application/json");
  auto c = makeCommand({.target = QStringLiteral("10.0.0.99"), .responseType = QStringLiteral("json")});
  c->httpAdvancedRequest = QStringLiteral(R"(fetch("%1", {"method": "put", "headers": {"x-token": "t"}, "body": "gone"}))")
                               .arg(device.url(QStringLiteral("/item")));
  EXPECT_EQ(brelo::test::run(CommandExecutor::execute(c)), QStringLiteral("HTTP PUT response (200): {ok: true}"));
  ASSERT_EQ(device.requestCount(), 1);
  EXPECT_EQ(device.requests()[0].body, QByteArray("gone"));
  EXPECT_EQ(device.requests()[0].headerNameAsSent("x-token"), QByteArray("X-Token"));

  c->httpAdvancedRequest = QStringLiteral("fetch('http://x/')");
  EXPECT_EQ(failureOf(CommandExecutor::execute(c)),
            QStringLiteral("Exception: HTTP command failed: Exception: Advanced HTTP request failed: Exception: Invalid "
                           "fetch request: Could not parse URL"));
}

}  // namespace
}  // namespace http_command_test
}  // namespace brelo::kx7::queue_test
