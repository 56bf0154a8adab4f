// The body size cap and the overall deadline over bare replies, against a
// loopback fake that never stops sending.
#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "fakes/http_fake.h"
#include "services/http_reply_limits.h"
#include "services/http_reply_watch.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace brelo {
namespace http_reply_limits_test {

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
  EXPECT_EQ(wholeLimits.takeBody().size(), kCap);
}

// A peer on its own thread that sends an endless close-delimited body as
// fast as loopback takes it, so the main thread can be kept busy while the
// data keeps coming.
class FloodPeer {
 public:
  FloodPeer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(m_listen, 1) != 0) return;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
  }
  ~FloodPeer() {
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listen);
  }
  quint16 port() const { return m_port; }

 private:
  void run() {
    const int conn = ::accept(m_listen, nullptr, nullptr);
    if (conn < 0) return;
    char request[4096];
    (void)::recv(conn, request, sizeof request, 0);
    const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    (void)::send(conn, head, sizeof head - 1, MSG_NOSIGNAL);
    const QByteArray piece(kPiece, 'f');
    // Bounded, so a regression costs memory, not the machine.
    for (qint64 sent = 0; !m_stop && sent < kFloodLimit;) {
      const ssize_t n = ::send(conn, piece.constData(), piece.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    ::close(conn);
  }

  static constexpr qint64 kFloodLimit = 512LL * 1024 * 1024;
  int m_listen = -1;
  quint16 m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

qint64 residentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

TEST(HttpReplyLimitsMemory, BusyEventLoopDoesNotLetTheBodyPileUp) {
  FloodPeer peer;
  ASSERT_NE(peer.port(), 0);
  QNetworkAccessManager network;
  QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/flood").arg(peer.port())));
  std::unique_ptr<QNetworkReply> reply(network.get(req));
  // A cap far above what the test lets through: only Qt's own buffering is
  // on trial here.
  HttpReplyLimits limits(reply.get(), 4LL * 1024 * 1024 * 1024, QDeadlineTimer(QDeadlineTimer::Forever), 0ms);
  qint64 received = 0;
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, [&received](qint64 r, qint64) { received = r; });
  ASSERT_TRUE(test::waitUntil([&received] { return received > 0; }, 10s));

  const qint64 before = residentBytes();
  ASSERT_GT(before, 0);
  // The main thread is kept busy (as by a long page build) while the peer
  // floods: without a bound, Qt's network thread reads it all into queued
  // events and the process grows by hundreds of megabytes.
  std::this_thread::sleep_for(400ms);
  const qint64 grown = residentBytes() - before;
  EXPECT_LT(grown, 4LL * 1024 * 1024) << "grew by " << grown << " bytes while the event loop was busy";
  reply->abort();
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

// One clock under both the phase time-outs and the overall deadline: each
// limit ends the reply at its own time and only the one due is reported.
TEST_F(HttpReplyLimitsTest, SharedClockEndsTheReplyByTheLimitDue) {
  struct Case {
    const char* name;
    bool silentPeer;  // accepts and never answers; else the trickle, a byte every 50 ms
    std::chrono::milliseconds receive, deadline;
    bool watchFires;
    std::chrono::milliseconds earliest;
  };
  const Case cases[] = {
      {"receive time-out before a long deadline", true, 250ms, 5000ms, true, 250ms},
      {"deadline under a progressing trickle", false, 5000ms, 300ms, false, 300ms},
  };
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QUrl url = c.silentPeer ? QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()))
                                  : QUrl(m_fake.url(QStringLiteral("/trickle")));
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
    HttpReplyClock shared;
    HttpReplyWatch watch(reply.get(), 5000ms, 5000ms, c.receive, &shared);
    HttpReplyLimits limits(reply.get(), kCap, QDeadlineTimer(c.deadline, Qt::PreciseTimer), c.deadline, &shared);
    ASSERT_TRUE(finishes(reply.get()));
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(watch.fired(), c.watchFires);
    EXPECT_EQ(limits.fired(), !c.watchFires);
    if (c.watchFires) {
      EXPECT_EQ(watch.phase(), HttpErrorKind::receiveTimeout);
      EXPECT_EQ(watch.message(), QStringLiteral("The request took longer than 250 ms to receive data"));
    } else {
      EXPECT_EQ(limits.kind(), HttpErrorKind::requestTimeout);
    }
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    EXPECT_GE(elapsed, c.earliest.count());
    EXPECT_LT(elapsed, 2000);
  }
}

}  // namespace
}  // namespace http_reply_limits_test
}  // namespace brelo
