// The managed endpoint client against hostile peers: endless and trickling
// bodies, and redirects from https down to http.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "fakes/tls_http_fake.h"
#include "feature/devices/kx7/connections/managed_http_client.h"
#include "feature/devices/kx7/connections/persistent_cookie_jar.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo::kx7 {
namespace managed_http_limits_test {

namespace {

using brelo::test::errorOf;
using brelo::test::HttpFake;
using brelo::test::HttpFakeRequest;
using brelo::test::HttpFakeResponse;
using brelo::test::runOk;
using brelo::test::TlsHttpFake;

class ManagedHttpLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_fake.listen());
    HttpFakeResponse endless;
    endless.endlessPiece = QByteArray(64 * 1024, 'a');
    m_fake.on("GET", QStringLiteral("/endless"), [endless](const HttpFakeRequest&) { return endless; });
    HttpFakeResponse trickle;
    trickle.endlessPiece = "x";
    trickle.chunkDelay = 50ms;
    m_fake.on("GET", QStringLiteral("/trickle"), [trickle](const HttpFakeRequest&) { return trickle; });
  }
  static std::shared_ptr<ManagedHttpClient> clientFor(const QString& host, int port, ManagedHttpClient::Settings s) {
    s.host = host;
    s.port = port;
    return std::make_shared<ManagedHttpClient>(std::move(s), std::make_shared<PersistentCookieJar>());
  }
  std::shared_ptr<ManagedHttpClient> client(ManagedHttpClient::Settings s = {}) {
    return clientFor(m_fake.host(), m_fake.port(), std::move(s));
  }

  HttpFake m_fake{QHostAddress::LocalHost, 0};
};

TEST_F(ManagedHttpLimitsTest, EndlessBodyEndsInTheSizeCapError) {
  ManagedHttpClient::Settings s;
  s.maxResponseSize = 256 * 1024;
  const auto err = errorOf(client(s)->get(m_fake.url(QStringLiteral("/endless"))));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::responseTooLarge);
  EXPECT_EQ(err->message(), QStringLiteral("The answer is larger than 262144 bytes"));
  EXPECT_TRUE(brelo::test::waitUntil([this] { return m_fake.closedConnectionCount() == 1; }));
}

TEST_F(ManagedHttpLimitsTest, DefaultCapIs16MiB) {
  // An announced length over the cap is refused before the body comes.
  HttpFakeResponse big = HttpFakeResponse::text(200, "start");
  big.headers.append({"Content-Length", QByteArray::number(16 * 1024 * 1024 + 1)});
  m_fake.on("GET", QStringLiteral("/big"), [big](const HttpFakeRequest&) { return big; });
  HttpFakeResponse exact = HttpFakeResponse::text(200, QByteArray(16 * 1024 * 1024, 'b'));
  m_fake.on("GET", QStringLiteral("/exact"), [exact](const HttpFakeRequest&) { return exact; });
  ManagedHttpRequestOptions bytes;
  bytes.responseKind = HttpResponseKind::bytes;

  const auto err = errorOf(client()->get(m_fake.url(QStringLiteral("/big")), bytes));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::responseTooLarge);
  EXPECT_EQ(err->message(), QStringLiteral("The answer is larger than 16777216 bytes"));
  EXPECT_EQ(runOk(client()->get(m_fake.url(QStringLiteral("/exact")), bytes)).bytes.size(), 16 * 1024 * 1024);
}

TEST_F(ManagedHttpLimitsTest, TricklingPeerEndsAtTheOverallDeadline) {
  ManagedHttpRequestOptions options;
  options.deadline = 400ms;
  QElapsedTimer clock;
  clock.start();
  const auto err = errorOf(client()->get(m_fake.url(QStringLiteral("/trickle")), options));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::requestTimeout);
  EXPECT_EQ(err->message(), QStringLiteral("The request took longer than 400 ms in all"));
  EXPECT_GE(clock.elapsed(), 400);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(brelo::test::waitUntil([this] { return m_fake.closedConnectionCount() == 1; }));

  // Without one: connect + send + receive time-out.
  ManagedHttpClient::Settings s;
  s.connectTimeout = 100ms;
  s.sendTimeout = s.receiveTimeout = 200ms;
  const auto byDefault = errorOf(client(s)->get(m_fake.url(QStringLiteral("/trickle"))));
  ASSERT_TRUE(byDefault);
  EXPECT_EQ(byDefault->kind(), HttpErrorKind::requestTimeout);
  EXPECT_EQ(byDefault->message(), QStringLiteral("The request took longer than 500 ms in all"));
}

TEST_F(ManagedHttpLimitsTest, RedirectsFromHttpsToHttpAreNotFollowed) {
  TlsHttpFake tls;
  ASSERT_TRUE(tls.listen());
  HttpFake plain{QHostAddress::LocalHost, 0};
  ASSERT_TRUE(plain.listen());
  plain.onText("GET", QStringLiteral("/landing"), 200, "in the clear");
  tls.redirect("/down", plain.url(QStringLiteral("/landing")).toUtf8());
  tls.redirect("/across", tls.url(QStringLiteral("/secure")).toUtf8(), 301);
  m_fake.on("GET", QStringLiteral("/away"), [&plain](const HttpFakeRequest&) {
    return HttpFakeResponse::redirect(plain.url(QStringLiteral("/landing")).toUtf8());
  });
  const auto secure = clientFor(tls.host(), tls.port(), {});

  // https to http: the redirect itself is the answer, the http peer sees nothing.
  const auto down = runOk(secure->get(tls.url(QStringLiteral("/down"))));
  EXPECT_EQ(down.statusCode, 302);
  EXPECT_EQ(down.header("Location"), plain.url(QStringLiteral("/landing")).toUtf8());
  EXPECT_EQ(plain.requestCount(), 0);

  // https to https and http to http are followed.
  const auto across = runOk(secure->get(tls.url(QStringLiteral("/across"))));
  EXPECT_EQ(across.statusCode, 200);
  EXPECT_EQ(across.text, QStringLiteral("secure"));
  EXPECT_EQ(tls.targets().last(), QByteArray("/secure"));
  const auto away = runOk(client()->get(m_fake.url(QStringLiteral("/away"))));
  EXPECT_EQ(away.text, QStringLiteral("in the clear"));
  EXPECT_EQ(plain.requestCount(), 1);
}

}  // namespace
}  // namespace managed_http_limits_test
}  // namespace brelo::kx7
