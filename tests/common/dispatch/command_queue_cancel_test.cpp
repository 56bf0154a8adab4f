// A command the queue gives up on is cancelled, and the next command to the
// same device starts only once it has ended.
#include <gtest/gtest.h>

#include <QCoroSignal>

#include "common/command_queue.h"
#include "common/debug_log.h"
#include "fakes/http_fake.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace command_queue_cancel_test {

namespace {

using test::HttpFake;
using test::HttpFakeRequest;
using test::HttpFakeResponse;

// A device that accepts "/hang" and never answers it; "/next" is answered.
class CommandQueueCancelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedHttpService::enablePersistentConnections();
    DebugLog::clearRecent();
    m_fake.on("GET", "/hang", [](const HttpFakeRequest&) {
      HttpFakeResponse r;
      r.silent = true;
      return r;
    });
    m_fake.onText("GET", "/next", 200, "ok");
    QObject::connect(&m_fake, &HttpFake::requestReceived, &m_fake,
                     [this](int i) { m_timeline << QStringLiteral("request ") + m_fake.requests()[i].path; });
    QObject::connect(&m_fake, &HttpFake::connectionClosed, &m_fake,
                     [this](int c) { m_timeline << QStringLiteral("closed %1").arg(c); });
    ASSERT_TRUE(m_fake.listen()) << "bind 127.0.0.4:80 (tests run as root)";
  }
  void TearDown() override { test::run(SharedHttpService::closeConnections()); }

  // A queue command that sends one GET, cancelled through the queue's token.
  CommandQueue::CancellableAction request(const QString& path, QStringList* outcome) {
    const QString url = m_fake.url(path);
    return [url, outcome](QPointer<CancelToken> cancel) -> QCoro::Task<bool> {
      std::optional<HttpOptions> options = HttpOptions{};
      options->cancel = cancel;
      try {
        const HttpResponse answer = co_await SharedHttpService::get(url, options);
        *outcome << QStringLiteral("answered %1").arg(answer.statusCode);
        co_return true;
      } catch (const HttpError& e) {
        *outcome << e.message();
        throw;
      }
    };
  }

  HttpFake m_fake{QHostAddress(QStringLiteral("127.0.0.4")), 80};
  QStringList m_timeline;
};

TEST_F(CommandQueueCancelTest, HungRequestIsAbortedBeforeTheNextStarts) {
  CommandQueue q;
  q.setOptions({.gap = 1ms, .commandTimeout = 300ms});  // well below the service's own 5 s phase limits
  QStringList outcome;
  ASSERT_TRUE(q.queueCommand("power", request("/hang", &outcome)));
  ASSERT_TRUE(q.queueCommand("input", request("/next", &outcome)));
  ASSERT_TRUE(test::waitUntil([&] { return !q.isProcessing(); }, 5s));
  ASSERT_TRUE(test::waitUntil([&] { return m_timeline.contains(QStringLiteral("closed 1")); }, 2s))
      << m_timeline.join(QStringLiteral(" | ")).toStdString();
  // The device saw the hung connection closed before the second request came.
  const qsizetype hang = m_timeline.indexOf(QStringLiteral("request /hang"));
  const qsizetype closed = m_timeline.indexOf(QStringLiteral("closed 1"));
  const qsizetype next = m_timeline.indexOf(QStringLiteral("request /next"));
  ASSERT_GE(hang, 0);
  ASSERT_GE(next, 0);
  EXPECT_LT(hang, closed);
  EXPECT_LT(closed, next) << m_timeline.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(m_fake.requests()[1].connection, 2);
  EXPECT_EQ(outcome, (QStringList{QStringLiteral("The request was cancelled"), QStringLiteral("answered 200")}));
  EXPECT_TRUE(DebugLog::contains("Error executing command power: timed out"));
}

TEST_F(CommandQueueCancelTest, AlreadyCancelledTokenSendsNothing) {
  CancelToken token;
  token.cancel();
  std::optional<HttpOptions> options = HttpOptions{};
  options->cancel = &token;
  bool refused = false;
  try {
    test::run(SharedHttpService::get(m_fake.url(QStringLiteral("/next")), options));
  } catch (const HttpError& e) {
    refused = e.kind() == HttpErrorKind::connectionError && e.message() == QLatin1String("The request was cancelled");
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(m_fake.connectionCount(), 0);
}

}  // namespace

}  // namespace command_queue_cancel_test
