// The shared HTTP service against loopback device fakes.
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"
#include "support/unanswered_listener.h"

using namespace std::chrono_literals;

namespace brelo {
namespace shared_http_service_test {

namespace {

using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;

using test::errorOf;
using test::UnansweredListener;
using test::runOk;

class SharedHttpServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedHttpService::setBaseTimeout(400ms);
    SharedHttpService::enablePersistentConnections();
    DebugLog::clearRecent();
    ASSERT_TRUE(m_fake.listen()) << "bind 127.0.0.2:80 (tests run as root)";
  }
  void TearDown() override {
    test::run(SharedHttpService::closeConnections());
    SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);
  }
  HttpFake m_fake{QHostAddress(QStringLiteral("127.0.0.2")), 80};
};

TEST(SharedHttpServiceHosts, UnusableHostTable) {
  struct Case {
    const char* url;
    bool refused;
  };
  const Case cases[] = {
      {"http://999.999.999.999/", true},
      {"http://999.999.999.999/any/path?x=1", true},
      {"http://300.1.1.1/", true},
      {"http://1.2.3.256/", true},
      {"http://000.000.000.000/", true},  // the no-address marker
      {"http://0.0.0.0/status", true},
      {"http://0.0.0.0:8080/", true},
      {"http://192.168.1.10/", false},
      {"http://127.0.0.2/", false},
      {"http://0.0.0.1/", false},
      {"http://1.2.3/", false},
      {"http://1.2.3.4.5/", false},
      {"http://device.local/", false},
      {"http://[::1]/", false},
      {"http:///nohost", false},
      {" http://1.2.3.4 ", false},  // does not parse: left to the client
      {"http://255.255.255.255/", false},
      {"http://10.0.0.1:8080/x", false},
      {"http://admin:pw@0.0.0.0/", true},
      {"http://0.0.0.00/", true},
      {"http://00.0.0.0/", true},
      {"http://01.2.3.4/", false},
      {"http://1.2.3.4444/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SharedHttpService::isUnusableHost(QString::fromLatin1(c.url)), c.refused) << c.url;
}

TEST(SharedHttpServiceHosts, ContentTypeRepairTable) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"text/html; charset=", "text/html; charset=utf-8"},
      {"text/html; charset=  ; level=1", "text/html; charset=utf-8; level=1"},
      {"text/html; charset=iso-8859-1", "text/html; charset=iso-8859-1"},
      {"text/html", "text/html"},
      {"application/json;charset=", "application/json;charset=utf-8"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SharedHttpService::sanitizeContentType(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(SharedHttpServiceTest, RefusedHostsSendNothingAndRaiseConnectionError) {
  for (const char* host : {"999.999.999.999", "000.000.000.000", "0.0.0.0", "300.1.1.1"}) {
    const QString url = QStringLiteral("http://%1/cgi?x=1").arg(QLatin1String(host));
    DebugLog::clearRecent();
    auto err = errorOf(SharedHttpService::get(url));
    ASSERT_TRUE(err) << host;
    EXPECT_EQ(err->kind(), HttpErrorKind::connectionError);
    EXPECT_EQ(err->method(), QStringLiteral("GET"));
    EXPECT_EQ(err->url(), url);
    const QString message = QStringLiteral("Skipped GET request: host is clearly unusable for networking (") + url + ")";
    EXPECT_EQ(err->message(), message);
    // One log line: the refusal is not logged a second time as a failure.
    EXPECT_EQ(DebugLog::recent().filter(QStringLiteral("unusable")).size(), 1);
    EXPECT_FALSE(DebugLog::contains(QStringLiteral("failed:")));
  }
  auto postErr = errorOf(SharedHttpService::post(QStringLiteral("http://999.999.999.999/"), QStringLiteral("a=1")));
  ASSERT_TRUE(postErr);
  EXPECT_TRUE(postErr->message().startsWith(QStringLiteral("Skipped POST request")));
  auto binErr = errorOf(SharedHttpService::getBinary(QStringLiteral("http://999.999.999.999/")));
  ASSERT_TRUE(binErr);
  EXPECT_TRUE(binErr->message().startsWith(QStringLiteral("Skipped GET request")));
  EXPECT_EQ(m_fake.requestCount(), 0);
}

TEST_F(SharedHttpServiceTest, StatusesBelow500AreAnswersAndAbove500AreErrors) {
  m_fake.onText("GET", "/ok", 200, "fine");
  m_fake.onText("GET", "/missing", 404, "nope");
  m_fake.onText("GET", "/auth", 401, "login first");
  m_fake.on("GET", "/busy", [](const HttpFakeRequest&) {
    return HttpFakeResponse::text(503, "try later").withHeader("Set-Cookie", "sid=SECRETSID").withHeader("X-Info", "busy");
  });

  const HttpResponse ok = runOk(SharedHttpService::get(m_fake.url("/ok")));
  EXPECT_EQ(ok.statusCode, 200);
  EXPECT_EQ(ok.text, QStringLiteral("fine"));
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/missing"))).statusCode, 404);
  const HttpResponse auth = runOk(SharedHttpService::get(m_fake.url("/auth")));
  EXPECT_EQ(auth.statusCode, 401);
  EXPECT_EQ(auth.text, QStringLiteral("login first"));

  auto err = errorOf(SharedHttpService::get(m_fake.url("/busy")));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::badResponse);
  ASSERT_TRUE(err->response());
  EXPECT_EQ(err->response()->statusCode, 503);
  EXPECT_EQ(err->response()->text, QStringLiteral("try later"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Response data: try later (") + m_fake.url("/busy") + ")"));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Response headers: ")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("X-Info: busy")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("SECRETSID")));
}

TEST_F(SharedHttpServiceTest, HeadersGoOutInTheCaseWritten) {
  m_fake.onText("POST", "/set", 200, "ok");
  auto options = SharedHttpService::createOptions(QStringLiteral("application/x-www-form-urlencoded"),
                                                  HttpRequestHeaders{{"X-Device-Token", "abc"}, {"lowercase-name", "1"}});
  runOk(SharedHttpService::post(m_fake.url("/set"), QStringLiteral("a=1&b=2"), options));
  ASSERT_EQ(m_fake.requestCount(), 1);
  const HttpFakeRequest& req = m_fake.requests().front();
  EXPECT_EQ(req.headerNameAsSent("x-device-token"), QByteArray("X-Device-Token"));
  EXPECT_EQ(req.headerNameAsSent("LOWERCASE-NAME"), QByteArray("lowercase-name"));
  EXPECT_EQ(req.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
  EXPECT_EQ(req.header("User-Agent"), SharedHttpService::userAgent());
  EXPECT_EQ(req.body, QByteArray("a=1&b=2"));
  EXPECT_EQ(req.header("Content-Length"), QByteArray("7"));
}

TEST_F(SharedHttpServiceTest, MapBodiesAreFormOrJsonEncoded) {
  m_fake.onText("POST", "/m", 200, "ok");
  Json map = Json::object();
  map["name"] = "Input 1";
  map["n"] = 2;
  runOk(SharedHttpService::post(m_fake.url("/m"), HttpBody(map),
                                    SharedHttpService::createOptions(QStringLiteral("application/x-www-form-urlencoded"))));
  runOk(SharedHttpService::post(m_fake.url("/m"), HttpBody(map)));
  ASSERT_EQ(m_fake.requestCount(), 2);
  EXPECT_EQ(m_fake.requests()[0].body, QByteArray("name=Input%201&n=2"));
  EXPECT_EQ(m_fake.requests()[1].body, QByteArray(R"({"name":"Input 1","n":2})"));
  EXPECT_EQ(m_fake.requests()[1].header("Content-Type"), QByteArray("application/json"));
}

TEST_F(SharedHttpServiceTest, CharsetsAreRepairedAndDecoded) {
  struct Case {
    const char* contentType;
    QByteArray body;
    QString text;
    const char* headerAfter;
  };
  const Case cases[] = {
      {"text/html; charset=", "caf\xc3\xa9", QStringLiteral("caf\u00e9"), "text/html; charset=utf-8"},
      {"text/html; charset= ; level=1", "caf\xc3\xa9", QStringLiteral("caf\u00e9"), "text/html; charset=utf-8; level=1"},
      {"text/html; charset=iso-8859-1", "caf\xe9", QStringLiteral("caf\u00e9"), "text/html; charset=iso-8859-1"},
      {"text/plain; charset=no-such-charset", "ok", QStringLiteral("ok"), "text/plain; charset=no-such-charset"},
      {"text/plain", "\xff\xfe", QString::fromUtf8("\xff\xfe"), "text/plain"},
      {"text/html; Charset=\"ISO-8859-1\"", "caf\xe9", QStringLiteral("caf\u00e9"), "text/html; Charset=\"ISO-8859-1\""},
      {"text/html; charset = iso-8859-1", "caf\xe9", QStringLiteral("caf\u00e9"), "text/html; charset = iso-8859-1"},
      {"text/html; charset=\"\"; charset=iso-8859-1", "caf\xe9", QStringLiteral("caf\u00e9"),
       "text/html; charset=\"\"; charset=iso-8859-1"},
      {"TEXT/PLAIN; CHARSET=UTF-8", "caf\xc3\xa9", QStringLiteral("caf\u00e9"), "TEXT/PLAIN; CHARSET=UTF-8"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/c%1").arg(i++);
    m_fake.onText("GET", path, 200, c.body, c.contentType);
    const HttpResponse r = runOk(SharedHttpService::get(m_fake.url(path)));
    EXPECT_EQ(r.text, c.text) << c.contentType;
    EXPECT_EQ(r.header("content-type"), QByteArray(c.headerAfter)) << c.contentType;
  }
}

TEST_F(SharedHttpServiceTest, RedirectsAreFollowedUpToThree) {
  m_fake.on("GET", "/r*", [](const HttpFakeRequest& req) {
    const int n = req.path.mid(2).toInt();
    return n == 0 ? HttpFakeResponse::text(200, "landed")
                  : HttpFakeResponse::redirect("/r" + QByteArray::number(n - 1));
  });
  const HttpResponse r = runOk(SharedHttpService::get(m_fake.url("/r3")));
  EXPECT_EQ(r.statusCode, 200);
  EXPECT_EQ(r.text, QStringLiteral("landed"));
  auto err = errorOf(SharedHttpService::get(m_fake.url("/r4")));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::redirectError);
}

TEST_F(SharedHttpServiceTest, RedirectedPostsFollowTheirStatusRules) {
  m_fake.on("POST", "/found", [](const HttpFakeRequest&) { return HttpFakeResponse::redirect("/target", 302); });
  m_fake.on("POST", "/temp", [](const HttpFakeRequest&) { return HttpFakeResponse::redirect("/target", 307); });
  m_fake.on("GET", "/nowhere", [](const HttpFakeRequest&) {
    return HttpFakeResponse::redirect("http://0.0.0.0/", 302);
  });
  m_fake.on("*", "/target", [](const HttpFakeRequest& req) { return HttpFakeResponse::text(200, req.method + ":" + req.body); });
  EXPECT_EQ(runOk(SharedHttpService::post(m_fake.url("/found"), QStringLiteral("a=1"))).text, QStringLiteral("GET:"));
  EXPECT_EQ(runOk(SharedHttpService::post(m_fake.url("/temp"), QStringLiteral("a=1"))).text, QStringLiteral("POST:a=1"));
  auto err = errorOf(SharedHttpService::get(m_fake.url("/nowhere")));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::connectionError);
  // Every hop was sent once.
  EXPECT_EQ(m_fake.requestCount(), 5);
}

TEST_F(SharedHttpServiceTest, RequestsWithCredentialsStayOnTheirOrigin) {
  HttpFake other(QHostAddress(QStringLiteral("127.0.0.3")), 80);
  ASSERT_TRUE(other.listen());
  other.onText("*", "/*", 200, "elsewhere");
  m_fake.on("GET", "/away", [&](const HttpFakeRequest&) { return HttpFakeResponse::redirect(other.url("/x").toUtf8()); });
  m_fake.on("GET", "/home", [](const HttpFakeRequest&) { return HttpFakeResponse::redirect("/landing"); });
  m_fake.onText("GET", "/landing", 200, "home");

  const auto withCookie = SharedHttpService::createOptions(std::nullopt, HttpRequestHeaders{{"Cookie", "sid=1"}});
  const HttpResponse blocked = runOk(SharedHttpService::get(m_fake.url("/away"), withCookie));
  EXPECT_EQ(blocked.statusCode, 302);
  EXPECT_EQ(other.requestCount(), 0);
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/home"), withCookie)).text, QStringLiteral("home"));

  HttpOptions formWithPassword;
  formWithPassword.withCredentials = true;
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/away"), formWithPassword)).statusCode, 302);
  EXPECT_EQ(other.requestCount(), 0);

  // Without credentials a redirect may change origin.
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/away"))).text, QStringLiteral("elsewhere"));
  EXPECT_EQ(other.requestCount(), 1);
}

TEST_F(SharedHttpServiceTest, SilentRefusedAndBrokenHostsFailWithinTheirTimeouts) {
  m_fake.on("GET", "/silent", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.silent = true;
    return r;
  });
  m_fake.on("GET", "/hangup", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.closeWithoutAnswer = true;
    return r;
  });
  m_fake.on("GET", "/garbage", [](const HttpFakeRequest&) {
    HttpFakeResponse r;
    r.raw = "NOT HTTP AT ALL\r\n\r\n";
    return r;
  });

  QElapsedTimer clock;
  clock.start();
  auto silent = errorOf(SharedHttpService::get(m_fake.url("/silent")));
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->kind(), HttpErrorKind::receiveTimeout);
  EXPECT_LT(clock.elapsed(), 3000);

  auto shortOne = SharedHttpService::createOptions(std::nullopt, std::nullopt, 150ms);
  clock.restart();
  auto quick = errorOf(SharedHttpService::get(m_fake.url("/silent"), shortOne));
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->kind(), HttpErrorKind::receiveTimeout);
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_LT(clock.elapsed(), 390);

  auto refused = errorOf(SharedHttpService::get(QStringLiteral("http://127.0.0.9/")));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind(), HttpErrorKind::connectionError);
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("SharedHttpService.get GET http://127.0.0.9/ failed:")));

  auto hangup = errorOf(SharedHttpService::get(m_fake.url("/hangup")));
  ASSERT_TRUE(hangup);
  EXPECT_EQ(hangup->kind(), HttpErrorKind::connectionError);

  auto garbage = errorOf(SharedHttpService::get(m_fake.url("/garbage")));
  EXPECT_TRUE(garbage);
}

TEST_F(SharedHttpServiceTest, AHostThatNeverAcceptsFailsWithinTheTimeout) {
  UnansweredListener listener("127.0.0.6");
  ASSERT_TRUE(listener.ok());
  QElapsedTimer clock;
  clock.start();
  auto err = errorOf(SharedHttpService::get(QStringLiteral("http://127.0.0.6/")));
  ASSERT_TRUE(err);
  // Nothing answered the connect: the connect phase ran out, not the answer's
  // (Qt's first progress report of 0 bytes is no answer).
  EXPECT_EQ(err->kind(), HttpErrorKind::connectionTimeout) << err->what();
  EXPECT_GE(clock.elapsed(), 380);
  EXPECT_LT(clock.elapsed(), 3000);
}

TEST(LogRedact, UrlsHeadersAndKeys) {
  EXPECT_EQ(redactUrlForLog(QStringLiteral("http://admin:pw@1.2.3.4/a?user=admin&pwd=x&psd=y&cmd=on")),
            QStringLiteral("http://admin:***@1.2.3.4/a?user=admin&pwd=***&psd=***&cmd=on"));
  EXPECT_EQ(redactUrlForLog(QStringLiteral("http://1.2.3.4/set?Password=1;token=2")),
            QStringLiteral("http://1.2.3.4/set?Password=***;token=***"));
  EXPECT_EQ(redactUrlForLog(QStringLiteral("http://1.2.3.4/status")), QStringLiteral("http://1.2.3.4/status"));
  EXPECT_EQ(redactHeadersForLog({{"Set-Cookie", "sid=1"}, {"content-type", "text/html"}, {"authorization", "Basic x"}}),
            QStringLiteral("Set-Cookie: ***; content-type: text/html; authorization: ***"));
  EXPECT_TRUE(isSecretKeyName(QStringLiteral("sx_login_pwd")));
  EXPECT_FALSE(isSecretKeyName(QStringLiteral("status")));
}

TEST_F(SharedHttpServiceTest, SplitAndSlowAnswersArriveWhole) {
  m_fake.on("GET", "/split", [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, {}, "text/plain");
    r.pieces = {"part one, ", "part two, ", "part three"};
    r.chunkDelay = 150ms;  // 300 ms in all, each gap under the 400 ms time-out
    return r;
  });
  m_fake.on("GET", "/chunked", [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, {}, "text/plain");
    r.pieces = {"a", "bc", "def"};
    r.chunkedEncoding = true;
    r.chunkDelay = 20ms;
    return r;
  });
  m_fake.on("GET", "/late", [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "late but fine");
    r.delay = 200ms;
    return r;
  });
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/split"))).text, QStringLiteral("part one, part two, part three"));
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/chunked"))).text, QStringLiteral("abcdef"));
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url("/late"))).text, QStringLiteral("late but fine"));
}

TEST_F(SharedHttpServiceTest, GetBinaryKeepsRawBytes) {
  const QByteArray blob("\x00\x01\xff\xfe", 4);
  m_fake.onText("GET", "/blob", 200, blob, "application/octet-stream");
  m_fake.onText("GET", "/fail", 500, "oops");
  const HttpResponse r = runOk(SharedHttpService::getBinary(m_fake.url("/blob")));
  EXPECT_EQ(r.bytes, blob);
  EXPECT_TRUE(r.isBytes);
  EXPECT_TRUE(r.text.isEmpty());
  EXPECT_TRUE(errorOf(SharedHttpService::getBinary(m_fake.url("/fail"))));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("SharedHttpService.getBinary GET (bytes) failed:")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("Response data: <4 bytes>")));
}

TEST_F(SharedHttpServiceTest, ClosingModeSendsConnectionCloseAndPersistentModeReuses) {
  m_fake.onText("GET", "/p", 200, "ok");
  SharedHttpService::disablePersistentConnections();
  EXPECT_TRUE(SharedHttpService::closingMode());
  runOk(SharedHttpService::get(m_fake.url("/p")));
  runOk(SharedHttpService::get(m_fake.url("/p")));
  ASSERT_EQ(m_fake.requestCount(), 2);
  EXPECT_EQ(m_fake.requests()[0].header("Connection"), QByteArray("close"));
  EXPECT_EQ(m_fake.connectionCount(), 2);

  SharedHttpService::enablePersistentConnections();
  EXPECT_FALSE(SharedHttpService::closingMode());
  runOk(SharedHttpService::get(m_fake.url("/p")));
  runOk(SharedHttpService::get(m_fake.url("/p")));
  ASSERT_EQ(m_fake.requestCount(), 4);
  EXPECT_NE(m_fake.requests()[2].header("Connection").toLower(), QByteArray("close"));
  EXPECT_EQ(m_fake.requests()[2].connection, m_fake.requests()[3].connection);
}

TEST_F(SharedHttpServiceTest, LifecycleHooksSwitchModes) {
  m_fake.onText("GET", "/p", 200, "ok");
  // Persistent on: pausing changes nothing, resuming builds a fresh client.
  SharedHttpService::onAppPaused();
  EXPECT_FALSE(SharedHttpService::closingMode());
  auto before = SharedHttpService::client();
  SharedHttpService::onAppResumed();
  EXPECT_NE(SharedHttpService::client(), before);
  before.reset();

  // Persistent off: the pause switches to closing mode, resuming keeps it.
  SharedHttpService::disablePersistentConnections();
  SharedHttpService::enablePersistentConnections();
  SharedHttpService::disablePersistentConnections();
  SharedHttpService::onAppPaused();
  SharedHttpService::onAppResumed();
  EXPECT_TRUE(SharedHttpService::closingMode());

  // Disposed with an open client: closed, and the next one is in closing mode.
  SharedHttpService::enablePersistentConnections();
  runOk(SharedHttpService::get(m_fake.url("/p")));
  DebugLog::clearRecent();
  SharedHttpService::onAppDisposed();
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("all connections closed")));
  EXPECT_TRUE(SharedHttpService::closingMode());
  EXPECT_FALSE(SharedHttpService::persistentConnections());
  runOk(SharedHttpService::get(m_fake.url("/p")));
  EXPECT_EQ(m_fake.requests().back().header("Connection"), QByteArray("close"));
}

TEST_F(SharedHttpServiceTest, ARequestRunningOnADroppedClientFinishesOnIt) {
  m_fake.on("GET", "/slow", [](const HttpFakeRequest&) {
    HttpFakeResponse r = HttpFakeResponse::text(200, "done");
    r.delay = 100ms;
    return r;
  });
  auto task = SharedHttpService::get(m_fake.url("/slow"));
  ASSERT_TRUE(m_fake.waitForRequests(1));
  SharedHttpService::disablePersistentConnections();
  EXPECT_EQ(runOk(std::move(task)).text, QStringLiteral("done"));
}

TEST_F(SharedHttpServiceTest, DirectClientUseGetsBaseOptionsAndRepair) {
  m_fake.onText("GET", "/d", 200, "x", "text/html; charset=");
  auto client = SharedHttpService::client();
  QNetworkReply* reply = client->get(QNetworkRequest(QUrl(m_fake.url("/d"))));
  ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
  const HttpResponse r = SharedHttpService::readResponse(reply);
  reply->deleteLater();
  EXPECT_EQ(r.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
  EXPECT_EQ(m_fake.requests().front().header("User-Agent"), SharedHttpService::userAgent());
}

TEST_F(SharedHttpServiceTest, CredentialsInUrlsAndHeadersStayOutOfTheLog) {
  m_fake.onText("GET", "/cgi", 500, "server broke");
  const auto options = SharedHttpService::createOptions(std::nullopt, HttpRequestHeaders{{"Authorization", "Basic c2VjcmV0"}});
  EXPECT_TRUE(errorOf(SharedHttpService::get(m_fake.url("/cgi?user=admin&password=hunter2&cmd=1"), options)));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("password=***")));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("cmd=1")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("hunter2")));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("c2VjcmV0")));
}

}  // namespace
}  // namespace shared_http_service_test
}  // namespace brelo
