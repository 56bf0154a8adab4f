// The body size cap and the overall deadline over bare replies, against a
// loopback fake that never stops sending.
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include "fakes/http_fake.h"
#include "services/http_reply_limits.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo {
namespace {

using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;

constexpr qint64 kCap = 1024 * 1024;
constexpr qint64 kPiece = 64 * 1024;

class HttpReplyLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_fake.listen());
    HttpFakeResponse endless;
    endless.endlessPiece = QByteArray(kPiece, 'a');
    m_fake.on("GET", QStringLiteral("/endless"), [endless](const HttpFakeRequest&) { return endless; });
    HttpFakeResponse trickle;
    trickle.endlessPiece = "x";
    trickle.chunkDelay = 50ms;
    m_fake.on("GET", QStringLiteral("/trickle"), [trickle](const HttpFakeRequest&) { return trickle; });
  }
  QNetworkReply* get(const QString& path) {
    QNetworkRequest req(QUrl(m_fake.url(path)));
    return m_network.get(req);
  }
  static bool finishes(QNetworkReply* reply) { return test::waitUntil([reply] { return reply->isFinished(); }, 10s); }

  HttpFake m_fake{QHostAddress::LocalHost, 0};
  QNetworkAccessManager m_network;
};

TEST_F(HttpReplyLimitsTest, EndlessBodyIsAbortedJustPastTheCap) {
  std::unique_ptr<QNetworkReply> reply(get(QStringLiteral("/endless")));
  HttpReplyLimits limits(reply.get(), kCap, QDeadlineTimer(QDeadlineTimer::Forever), 0ms);
  ASSERT_TRUE(finishes(reply.get()));

  ASSERT_TRUE(limits.fired());
  EXPECT_EQ(limits.kind(), HttpErrorKind::responseTooLarge);
  EXPECT_EQ(limits.message(), QStringLiteral("The answer is larger than 1048576 bytes"));
  EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
  EXPECT_GT(limits.bytesAtAbort(), kCap);
  // The connection is closed, so the peer stops.
  EXPECT_TRUE(test::waitUntil([this] { return m_fake.closedConnectionCount() == 1; }));
}

TEST_F(HttpReplyLimitsTest, AnnouncedLengthOverTheCapIsRefusedBeforeTheBody) {
  HttpFakeResponse big = HttpFakeResponse::text(200, "start");
  big.headers.append({"Content-Length", QByteArray::number(kCap + 1)});
  m_fake.on("GET", QStringLiteral("/big"), [big](const HttpFakeRequest&) { return big; });
  HttpFakeResponse exact = HttpFakeResponse::text(200, QByteArray(kCap, 'b'));
  m_fake.on("GET", QStringLiteral("/exact"), [exact](const HttpFakeRequest&) { return exact; });

  std::unique_ptr<QNetworkReply> reply(get(QStringLiteral("/big")));
  HttpReplyLimits limits(reply.get(), kCap, QDeadlineTimer(QDeadlineTimer::Forever), 0ms);
  ASSERT_TRUE(finishes(reply.get()));
  ASSERT_TRUE(limits.fired());
  EXPECT_EQ(limits.kind(), HttpErrorKind::responseTooLarge);
  EXPECT_LE(limits.bytesAtAbort(), 5);

  // A body of exactly the cap passes whole.
  std::unique_ptr<QNetworkReply> whole(get(QStringLiteral("/exact")));
  HttpReplyLimits wholeLimits(whole.get(), kCap, QDeadlineTimer(QDeadlineTimer::Forever), 0ms);
  ASSERT_TRUE(finishes(whole.get()));
  EXPECT_FALSE(wholeLimits.fired());
  EXPECT_EQ(whole->error(), QNetworkReply::NoError);
  EXPECT_EQ(whole->readAll().size(), kCap);
}

TEST_F(HttpReplyLimitsTest, TricklingPeerEndsAtTheDeadline) {
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QNetworkReply> reply(get(QStringLiteral("/trickle")));
  HttpReplyLimits limits(reply.get(), kCap, QDeadlineTimer(300ms, Qt::PreciseTimer), 300ms);
  ASSERT_TRUE(finishes(reply.get()));
  const qint64 elapsed = clock.elapsed();

  ASSERT_TRUE(limits.fired());
  EXPECT_EQ(limits.kind(), HttpErrorKind::requestTimeout);
  EXPECT_EQ(limits.message(), QStringLiteral("The request took longer than 300 ms in all"));
  EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
  EXPECT_GE(elapsed, 300);
  EXPECT_LT(elapsed, 1500);
  EXPECT_TRUE(test::waitUntil([this] { return m_fake.closedConnectionCount() == 1; }));
}

}  // namespace
}  // namespace brelo
