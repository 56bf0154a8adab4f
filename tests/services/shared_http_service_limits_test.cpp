// The shared service against peers that send without end: the body size cap
// and the overall deadline of every request.
#include <algorithm>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "fakes/http_fake.h"
#include "fakes/http_test_run.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo {
namespace shared_http_service_limits_test {

namespace {

using test::errorOf;
using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;
using test::runOk;

constexpr qint64 kLimitsPiece = 64 * 1024;

class SharedHttpLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedHttpService::setBaseTimeout(400ms);
    DebugLog::clearRecent();
    ASSERT_TRUE(m_fake.listen());
    HttpFakeResponse endless;
    endless.endlessPiece = QByteArray(kLimitsPiece, 'a');
    m_fake.on("*", QStringLiteral("/endless"), [endless](const HttpFakeRequest&) { return endless; });
    HttpFakeResponse trickle;
    trickle.endlessPiece = "x";
    trickle.chunkDelay = 50ms;
    m_fake.on("GET", QStringLiteral("/trickle"), [trickle](const HttpFakeRequest&) { return trickle; });
  }
  void TearDown() override {
    test::run(SharedHttpService::closeConnections());
    SharedHttpService::setBaseTimeout(SharedHttpService::kDefaultTimeout);
    SharedHttpService::setMaxResponseSize(SharedHttpService::kDefaultMaxResponseSize);
  }
  bool fakeSawClose(int count) {
    return test::waitUntil([this, count] { return m_fake.closedConnectionCount() >= count; });
  }
  HttpFake m_fake{QHostAddress::LocalHost, 0};
};

TEST_F(SharedHttpLimitsTest, EndlessBodyEndsInTheSizeCapError) {
  // A flooding peer can hold Qt's readyRead back long enough on a busy
  // machine for a short receive phase to run out first; the cap is under test.
  SharedHttpService::setBaseTimeout(15s);
  SharedHttpService::setMaxResponseSize(256 * 1024);
  const QString message = QStringLiteral("The answer is larger than 262144 bytes");
  const auto viaGet = errorOf(SharedHttpService::get(m_fake.url(QStringLiteral("/endless"))));
  ASSERT_TRUE(viaGet);
  EXPECT_EQ(viaGet->kind(), HttpErrorKind::responseTooLarge);
  EXPECT_EQ(viaGet->message(), message);
  EXPECT_EQ(std::string(viaGet->what()), "HttpError [response too large]: " + message.toStdString());
  EXPECT_TRUE(fakeSawClose(1));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("failed: ") + message));

  const auto viaPost = errorOf(SharedHttpService::post(m_fake.url(QStringLiteral("/endless")), HttpBody("a=1")));
  ASSERT_TRUE(viaPost);
  EXPECT_EQ(viaPost->kind(), HttpErrorKind::responseTooLarge);
  const auto viaBinary = errorOf(SharedHttpService::getBinary(m_fake.url(QStringLiteral("/endless"))));
  ASSERT_TRUE(viaBinary);
  EXPECT_EQ(viaBinary->kind(), HttpErrorKind::responseTooLarge);
  EXPECT_TRUE(fakeSawClose(3));
}

TEST_F(SharedHttpLimitsTest, DefaultCapIs16MiB) {
  // 16 MiB through the loopback fake can take seconds on a loaded machine;
  // the cap is under test, not the time.
  SharedHttpService::setBaseTimeout(15s);
  constexpr qint64 kDefault = 16 * 1024 * 1024;
  ASSERT_EQ(SharedHttpService::maxResponseSize(), kDefault);
  // Chunked, so only the bytes that arrive count, not an announced length.
  const auto pieces = [](qint64 total) {
    HttpFakeResponse r;
    r.chunkedEncoding = true;
    for (qint64 sent = 0; sent < total; sent += kLimitsPiece) r.pieces.append(QByteArray(std::min(kLimitsPiece, total - sent), 'z'));
    return r;
  };
  const HttpFakeResponse exact = pieces(kDefault);
  const HttpFakeResponse over = pieces(kDefault + 1);
  m_fake.on("GET", QStringLiteral("/exact"), [exact](const HttpFakeRequest&) { return exact; });
  m_fake.on("GET", QStringLiteral("/over"), [over](const HttpFakeRequest&) { return over; });

  EXPECT_EQ(runOk(SharedHttpService::getBinary(m_fake.url(QStringLiteral("/exact")))).bytes.size(), kDefault);
  const auto err = errorOf(SharedHttpService::getBinary(m_fake.url(QStringLiteral("/over"))));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::responseTooLarge);
  EXPECT_EQ(err->message(), QStringLiteral("The answer is larger than 16777216 bytes"));
}

TEST_F(SharedHttpLimitsTest, TricklingPeerEndsAtTheOverallDeadline) {
  // Each byte comes well within the 400 ms receive time-out.
  HttpOptions options;
  options.deadline = 500ms;
  QElapsedTimer clock;
  clock.start();
  const auto err = errorOf(SharedHttpService::get(m_fake.url(QStringLiteral("/trickle")), options));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::requestTimeout);
  EXPECT_EQ(err->message(), QStringLiteral("The request took longer than 500 ms in all"));
  EXPECT_GE(clock.elapsed(), 500);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(fakeSawClose(1));

  // Without one the deadline is connect + send + receive time-out.
  SharedHttpService::setBaseTimeout(300ms);
  clock.restart();
  const auto byDefault = errorOf(SharedHttpService::get(m_fake.url(QStringLiteral("/trickle"))));
  ASSERT_TRUE(byDefault);
  EXPECT_EQ(byDefault->kind(), HttpErrorKind::requestTimeout);
  EXPECT_EQ(byDefault->message(), QStringLiteral("The request took longer than 900 ms in all"));
  EXPECT_GE(clock.elapsed(), 900);
}

TEST_F(SharedHttpLimitsTest, DeadlineCoversEveryRedirectHop) {
  // Each hop answers within its time-outs; together they take too long.
  for (int i = 0; i < 3; ++i) {
    HttpFakeResponse hop = HttpFakeResponse::redirect(m_fake.url(QStringLiteral("/hop%1").arg(i + 1)).toUtf8());
    hop.delay = 150ms;
    m_fake.on("GET", QStringLiteral("/hop%1").arg(i), [hop](const HttpFakeRequest&) { return hop; });
  }
  m_fake.onText("GET", QStringLiteral("/hop3"), 200, "end");
  HttpOptions options;
  options.deadline = 2s;
  EXPECT_EQ(runOk(SharedHttpService::get(m_fake.url(QStringLiteral("/hop0")), options)).text, QStringLiteral("end"));

  options.deadline = 350ms;
  const auto err = errorOf(SharedHttpService::get(m_fake.url(QStringLiteral("/hop0")), options));
  ASSERT_TRUE(err);
  EXPECT_EQ(err->kind(), HttpErrorKind::requestTimeout);
  EXPECT_EQ(m_fake.requests().last().path, QStringLiteral("/hop2"));
}

}  // namespace
}  // namespace shared_http_service_limits_test
}  // namespace brelo
