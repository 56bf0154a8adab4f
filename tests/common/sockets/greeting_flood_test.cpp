// The greeting wait against a peer that floods it with bytes and never
// greets: the deadline holds and what is kept stays small.
#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "common/greeting_login.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace greeting_flood_test {

namespace {

// Accepts one connection on loopback and writes to it from its own thread as
// fast as the socket takes it, until the peer goes away.
class FloodPeer {
 public:
  FloodPeer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_listen, 1) != 0) return;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] {
      const int c = ::accept(m_listen, nullptr, nullptr);
      if (c < 0) return;
      const std::string chunk(64 * 1024, 'z');
      while (!m_stop && ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) m_sent += chunk.size();
      ::close(c);
    });
  }
  ~FloodPeer() {
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listen);
  }
  quint16 port() const { return m_port; }
  qint64 sent() const { return m_sent; }

 private:
  int m_listen = -1;
  quint16 m_port = 0;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<qint64> m_sent{0};
};

}  // namespace

TEST(GreetingFlood, TheDeadlineHoldsAndTheBufferIsCapped) {
  EXPECT_EQ(net::GreetingLoginOptions{}.wait, 5000ms);
  FloodPeer peer;
  ASSERT_NE(peer.port(), 0);
  // A test as the families' own: it reads the whole text each time.
  int looks = 0;
  const std::function<bool(const QByteArray&)> isGreeting = [&](const QByteArray& received) {
    ++looks;
    return QString::fromLatin1(received).contains(QStringLiteral("login:"));
  };
  QElapsedTimer clock;
  clock.start();
  const net::GreetingResult r =
      test::run(net::awaitGreeting(QStringLiteral("127.0.0.1"), peer.port(), 800ms, isGreeting));
  const qint64 took = clock.elapsed();
  EXPECT_FALSE(r.greeted);
  EXPECT_FALSE(r.socket);
  EXPECT_LE(r.received.size(), net::kGreetingMaxBytes);
  EXPECT_LT(took, 800 + 300) << looks << " looks at " << r.received.size() << " bytes";
  EXPECT_GT(r.received.size(), 0) << "the flood reached the wait";
}

}  // namespace greeting_flood_test
