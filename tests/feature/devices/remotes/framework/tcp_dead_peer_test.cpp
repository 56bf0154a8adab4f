// The TCP-level dead-peer check of links without a ping: the probe timing
// stays inside the limit, and a connected loopback socket carries it.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "feature/devices/remotes/transport/tcp_dead_peer.h"
#include "support/test_support.h"

namespace brelo {
namespace tcp_dead_peer_test {

namespace {

using namespace std::chrono_literals;

int intOption(const QTcpSocket& s, int level, int name) {
  int value = -1;
  socklen_t size = sizeof value;
  if (getsockopt(int(s.socketDescriptor()), level, name, &value, &size) != 0) return -1;
  return value;
}

TEST(TcpDeadPeer, ProbesEndASilentPeerWithinTheLimit) {
  struct Case {
    std::chrono::milliseconds limit;
    int idle, interval, probes;
  };
  for (const Case& c : {Case{10s, 4, 2, 3}, Case{60s, 15, 15, 3}, Case{4s, 1, 1, 3}, Case{500ms, 1, 1, 3}}) {
    const TcpKeepAliveTiming t = tcpKeepAliveTiming(c.limit);
    EXPECT_EQ(t.idleSeconds, c.idle) << c.limit.count();
    EXPECT_EQ(t.intervalSeconds, c.interval) << c.limit.count();
    EXPECT_EQ(t.probes, c.probes) << c.limit.count();
    if (c.limit >= 4s) {
      EXPECT_LE((t.idleSeconds + t.intervalSeconds * t.probes) * 1000, c.limit.count());
    }
  }
}

TEST(TcpDeadPeer, AConnectedSocketCarriesTheCheck) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.40.5"))));
  QTcpSocket socket;
  EXPECT_FALSE(enableTcpDeadPeerCheck(&socket));  // not connected yet
  socket.connectToHost(server.serverAddress(), server.serverPort());
  ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  ASSERT_TRUE(enableTcpDeadPeerCheck(&socket));
  EXPECT_EQ(intOption(socket, SOL_SOCKET, SO_KEEPALIVE), 1);
  const int idle = intOption(socket, IPPROTO_TCP, TCP_KEEPIDLE);
  const int interval = intOption(socket, IPPROTO_TCP, TCP_KEEPINTVL);
  const int probes = intOption(socket, IPPROTO_TCP, TCP_KEEPCNT);
  EXPECT_GT(idle, 0);
  EXPECT_LE(idle + interval * probes, 10);
  EXPECT_EQ(intOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT), 10000);
}

}  // namespace

}  // namespace tcp_dead_peer_test
}  // namespace brelo
