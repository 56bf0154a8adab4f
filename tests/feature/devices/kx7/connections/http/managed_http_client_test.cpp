// The managed endpoint client against loopback HTTP fakes.
#include <QTcpServer>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "feature/devices/kx7/connections/managed_http_client.h"
#include "feature/devices/kx7/connections/persistent_cookie_jar.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo::kx7 {
namespace managed_http_client_test {

namespace {

using brelo::test::errorOf;
using brelo::test::HttpFake;
using brelo::test::HttpFakeRequest;
using brelo::test::HttpFakeResponse;
using brelo::test::runOk;

// A loopback port that nothing listens on.
quint16 unusedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

class ManagedHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_fake.listen());
    ASSERT_TRUE(m_other.listen());
  }
  std::shared_ptr<ManagedHttpClient> makeClient(std::optional<QString> auth = std::nullopt,
                                                std::chrono::milliseconds timeout = 2s) {
    ManagedHttpClient::Settings s;
    s.host = m_fake.host();
    s.port = m_fake.port();
    s.authorizationHeader = std::move(auth);
    s.connectTimeout = s.sendTimeout = s.receiveTimeout = timeout;
    return std::make_shared<ManagedHttpClient>(std::move(s), m_jar);
  }
  static ManagedHttpRequestOptions kind(HttpResponseKind k) {
    ManagedHttpRequestOptions o;
    o.responseKind = k;
    return o;
  }

  std::shared_ptr<PersistentCookieJar> m_jar = std::make_shared<PersistentCookieJar>();
  HttpFake m_fake{QHostAddress::LocalHost, 0};
  HttpFake m_other{QHostAddress::LocalHost, 0};
};

TEST_F(ManagedHttpClientTest, DecodingKinds) {
  m_fake.onText("GET", QStringLiteral("/empty-charset"), 200, "gr\xc3\xbc\xc3\x9f", "text/plain; charset=");
  m_fake.onText("GET", QStringLiteral("/latin"), 200, "gr\xc3\xbc\xc3\x9f", "text/html; charset=iso-8859-1");
  m_fake.onText("GET", QStringLiteral("/bogus"), 200, "a\xff", "text/plain; charset=no-such-set");
  m_fake.onText("GET", QStringLiteral("/json"), 200, R"({"a":1})", "application/json");
  m_fake.onText("GET", QStringLiteral("/badjson"), 200, "{a:", "application/json; charset=utf-8");
  m_fake.onText("GET", QStringLiteral("/html"), 200, "<html></html>", "text/html");
  const auto client = makeClient();

  // The empty charset is repaired and the body read as UTF-8, whatever the kind.
  const auto plain = runOk(client->get(m_fake.url(QStringLiteral("/empty-charset")), kind(HttpResponseKind::plain)));
  EXPECT_EQ(plain.text, QStringLiteral("gr\u00fc\u00df"));
  EXPECT_EQ(plain.header("content-type"), QByteArray("text/plain; charset=utf-8"));
  EXPECT_EQ(runOk(client->get(m_fake.url(QStringLiteral("/empty-charset")))).text, QStringLiteral("gr\u00fc\u00df"));
  // Plain text ignores a declared charset; malformed bytes never fail.
  EXPECT_EQ(runOk(client->get(m_fake.url(QStringLiteral("/latin")), kind(HttpResponseKind::plain))).text,
            QStringLiteral("gr\u00fc\u00df"));
  EXPECT_EQ(runOk(client->get(m_fake.url(QStringLiteral("/bogus")), kind(HttpResponseKind::plain))).text,
            QStringLiteral("a\ufffd"));

  const auto json = runOk(client->get(m_fake.url(QStringLiteral("/json"))));
  ASSERT_TRUE(json.json);
  EXPECT_EQ((*json.json)["a"], 1);
  const auto badJson = runOk(client->get(m_fake.url(QStringLiteral("/badjson"))));
  EXPECT_FALSE(badJson.json);
  EXPECT_EQ(badJson.text, QStringLiteral("{a:"));
  const auto html = runOk(client->get(m_fake.url(QStringLiteral("/html"))));
  EXPECT_FALSE(html.json);
  EXPECT_EQ(html.text, QStringLiteral("<html></html>"));

  const auto bytes = runOk(client->get(m_fake.url(QStringLiteral("/json")), kind(HttpResponseKind::bytes)));
  EXPECT_TRUE(bytes.isBytes);
  EXPECT_EQ(bytes.bytes, QByteArray(R"({"a":1})"));
  EXPECT_FALSE(bytes.json);
}

TEST_F(ManagedHttpClientTest, StatusesBelow500AreAnswersAboveRaise) {
  m_fake.onText("GET", QStringLiteral("/missing"), 404, "nope");
  m_fake.onText("GET", QStringLiteral("/auth"), 401, "login");
  m_fake.onText("GET", QStringLiteral("/boom"), 503, "down");
  const auto client = makeClient();
  EXPECT_EQ(runOk(client->get(m_fake.url(QStringLiteral("/missing")))).statusCode, 404);
  EXPECT_EQ(runOk(client->get(m_fake.url(QStringLiteral("/auth")))).statusCode, 401);
  const auto error = errorOf(client->get(m_fake.url(QStringLiteral("/boom"))));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), HttpErrorKind::badResponse);
  ASSERT_TRUE(error->response());
  EXPECT_EQ(error->response()->statusCode, 503);
  EXPECT_EQ(error->response()->text, QStringLiteral("down"));
}

TEST_F(ManagedHttpClientTest, MethodsBodiesAndHeaderCase) {
  m_fake.setFallback([](const HttpFakeRequest&) { return HttpFakeResponse::text(200, "done"); });
  const auto client = makeClient();
  ManagedHttpRequestOptions options;
  options.headers = {{QStringLiteral("X-Api-Key"), QStringLiteral("k")},
                     {QStringLiteral("content-TYPE"), QStringLiteral("text/plain")}};
  struct Case {
    const char* method;
    std::optional<QByteArray> body;
  } cases[] = {
      {"GET", std::nullopt}, {"POST", QByteArray("a=1")}, {"PUT", QByteArray("p")}, {"PATCH", QByteArray("x")},
      {"DELETE", QByteArray("d")}, {"DELETE", std::nullopt}, {"OPTIONS", std::nullopt}, {"HEAD", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = runOk(client->request(QString::fromLatin1(c.method), m_fake.url(QStringLiteral("/m")), c.body, options));
    EXPECT_EQ(r.statusCode, 200) << c.method;
    const HttpFakeRequest& seen = m_fake.requests().last();
    EXPECT_EQ(seen.method, QByteArray(c.method));
    EXPECT_EQ(seen.body, c.body.value_or(QByteArray())) << c.method;
    EXPECT_EQ(seen.headerNameAsSent("x-api-key"), QByteArray("X-Api-Key"));
    // A content type without a body is not sent.
    EXPECT_EQ(seen.hasHeader("Content-Type"), c.body.has_value()) << c.method;
  }
  // A body without a content type of the caller gets the default one.
  runOk(client->post(m_fake.url(QStringLiteral("/m")), QByteArray("a=1")));
  EXPECT_EQ(m_fake.requests().last().header("Content-Type"), QByteArray(ManagedHttpClient::kDefaultBodyContentType));
}

TEST_F(ManagedHttpClientTest, RedirectsFollowTheCallersLimits) {
  for (int i = 0; i < 6; ++i)
    m_fake.on("*", QStringLiteral("/r%1").arg(i), [this, i](const HttpFakeRequest&) {
      return HttpFakeResponse::redirect(m_fake.url(QStringLiteral("/r%1").arg(i + 1)).toUtf8());
    });
  m_fake.onText("*", QStringLiteral("/r6"), 200, "end");
  const auto client = makeClient();

  ManagedHttpRequestOptions options;
  options.maxRedirects = 6;
  const auto ok = runOk(client->get(m_fake.url(QStringLiteral("/r0")), options));
  EXPECT_EQ(ok.text, QStringLiteral("end"));
  EXPECT_EQ(ok.url.path(), QStringLiteral("/r6"));

  options.maxRedirects = 5;
  const auto tooMany = errorOf(client->get(m_fake.url(QStringLiteral("/r0")), options));
  ASSERT_TRUE(tooMany);
  EXPECT_EQ(tooMany->kind(), HttpErrorKind::redirectError);

  options.followRedirects = false;
  const auto asAnswer = runOk(client->get(m_fake.url(QStringLiteral("/r0")), options));
  EXPECT_EQ(asAnswer.statusCode, 302);

  // A 303 (and a 302 after a POST) turns into a GET without the body.
  m_fake.on("POST", QStringLiteral("/form"), [this](const HttpFakeRequest&) {
    return HttpFakeResponse::redirect(m_fake.url(QStringLiteral("/r6")).toUtf8(), 303);
  });
  runOk(client->post(m_fake.url(QStringLiteral("/form")), QByteArray("a=1")));
  EXPECT_EQ(m_fake.requests().last().method, QByteArray("GET"));
  EXPECT_TRUE(m_fake.requests().last().body.isEmpty());
}

TEST_F(ManagedHttpClientTest, CredentialsStayWithTheirOrigin) {
  m_fake.on("GET", QStringLiteral("/away"), [this](const HttpFakeRequest&) {
    return HttpFakeResponse::redirect(m_other.url(QStringLiteral("/landing")).toUtf8());
  });
  m_other.onText("GET", QStringLiteral("/landing"), 200, "there");
  const auto client = makeClient(QStringLiteral("Basic YWRtaW46cHc="));
  ManagedHttpRequestOptions options;
  options.headers = {{QStringLiteral("Cookie"), QStringLiteral("mine=1")}, {QStringLiteral("X-Other"), QStringLiteral("v")}};
  EXPECT_EQ(runOk(client->get(m_fake.url(QStringLiteral("/away")), options)).text, QStringLiteral("there"));
  EXPECT_EQ(m_fake.requests().last().header("Authorization"), QByteArray("Basic YWRtaW46cHc="));
  EXPECT_EQ(m_fake.requests().last().header("Cookie"), QByteArray("mine=1"));
  ASSERT_EQ(m_other.requestCount(), 1);
  EXPECT_FALSE(m_other.requests().last().hasHeader("Authorization"));
  EXPECT_FALSE(m_other.requests().last().hasHeader("Cookie"));
  EXPECT_EQ(m_other.requests().last().header("X-Other"), QByteArray("v"));
}

TEST_F(ManagedHttpClientTest, FailuresEndWithinTheirTimeouts) {
  HttpFakeResponse silent;
  silent.silent = true;
  m_fake.on("GET", QStringLiteral("/silent"), [silent](const HttpFakeRequest&) { return silent; });
  HttpFakeResponse closing;
  closing.closeWithoutAnswer = true;
  m_fake.on("GET", QStringLiteral("/close"), [closing](const HttpFakeRequest&) { return closing; });
  const auto client = makeClient(std::nullopt, 2s);

  ManagedHttpRequestOptions options;
  options.receiveTimeout = 150ms;
  const auto slow = errorOf(client->get(m_fake.url(QStringLiteral("/silent")), options));
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->kind(), HttpErrorKind::receiveTimeout);
  EXPECT_EQ(slow->message(), QStringLiteral("The request took longer than 150 ms to receive data"));

  const auto closed = errorOf(client->get(m_fake.url(QStringLiteral("/close"))));
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->kind(), HttpErrorKind::connectionError);

  const auto invalid = errorOf(client->get(QStringLiteral("ftp://127.0.0.1/x")));
  ASSERT_TRUE(invalid);

  const auto refused = errorOf(client->get(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort())));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind(), HttpErrorKind::connectionError);
}

TEST_F(ManagedHttpClientTest, SecretsOfTheUrlStayOutOfErrors) {
  const QString url = QStringLiteral("http://127.0.0.1:%1/x?password=hunter2").arg(unusedPort());
  const auto refused = errorOf(makeClient()->get(url));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->message().contains(QStringLiteral("hunter2"))) << refused->message().toStdString();
}

TEST_F(ManagedHttpClientTest, ClientDroppedMidRequestFinishes) {
  HttpFakeResponse late = HttpFakeResponse::text(200, "late");
  late.delay = 50ms;
  m_fake.on("GET", QStringLiteral("/late"), [late](const HttpFakeRequest&) { return late; });
  auto client = makeClient();
  auto task = client->get(m_fake.url(QStringLiteral("/late")));
  client.reset();
  EXPECT_EQ(runOk(std::move(task)).text, QStringLiteral("late"));
}

// A request started and never awaited (a one-shot command) still goes out
// and completes, also when its client is dropped at once.
TEST_F(ManagedHttpClientTest, UnawaitedRequestStillRuns) {
  m_fake.onText("POST", QStringLiteral("/fire"), 200, "ok");
  {
    auto client = makeClient();
    auto task = client->post(m_fake.url(QStringLiteral("/fire")), QByteArray("x=1"));
  }
  ASSERT_TRUE(m_fake.waitForRequests(1));
  EXPECT_EQ(m_fake.requests().last().body, QByteArray("x=1"));
}

TEST(ManagedHttpClientPins, Decisions) {
  using D = ManagedHttpClient::PinDecision;
  using E = QSslError::SslError;
  const QString fp = QStringLiteral("aa");
  struct Case {
    QList<E> errors;
    std::optional<QString> pinned;
    QString fingerprint;
    D decision;
  } cases[] = {
      {{E::SelfSignedCertificate}, std::nullopt, fp, D::pinNow},
      {{E::SelfSignedCertificate, E::HostNameMismatch}, std::nullopt, fp, D::pinNow},
      {{E::SelfSignedCertificate}, fp, fp, D::trustPinned},
      {{E::SelfSignedCertificate, E::CertificateExpired}, fp, fp, D::trustPinned},
      {{E::SelfSignedCertificate}, QStringLiteral("bb"), fp, D::reject},  // another certificate than the pinned one
      {{E::UnableToGetLocalIssuerCertificate}, std::nullopt, fp, D::reject},  // a broken CA chain is not pinned
      {{E::SelfSignedCertificate, E::CertificateRevoked}, std::nullopt, fp, D::reject},
      {{E::CertificateSignatureFailed}, fp, fp, D::reject},
      {{E::SelfSignedCertificate}, std::nullopt, QString(), D::reject},
  };
  for (const Case& c : cases) EXPECT_EQ(ManagedHttpClient::decidePin(c.errors, c.pinned, c.fingerprint), c.decision);
}

}  // namespace
}  // namespace managed_http_client_test
}  // namespace brelo::kx7
