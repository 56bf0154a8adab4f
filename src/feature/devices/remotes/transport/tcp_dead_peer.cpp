#include "feature/devices/remotes/transport/tcp_dead_peer.h"

#include <algorithm>

#include <QAbstractSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace brelo {

TcpKeepAliveTiming tcpKeepAliveTiming(std::chrono::milliseconds limit) {
  const int seconds = int(std::max<qint64>(4, limit.count() / 1000));
  TcpKeepAliveTiming t;
  t.probes = 3;
  t.intervalSeconds = std::max(1, seconds / 4);
  t.idleSeconds = std::max(1, seconds - t.intervalSeconds * t.probes);
  return t;
}

bool enableTcpDeadPeerCheck(QAbstractSocket* socket, std::chrono::milliseconds limit) {
  if (!socket) return false;
  const qintptr fd = socket->socketDescriptor();
  if (fd < 0) return false;
  const TcpKeepAliveTiming t = tcpKeepAliveTiming(limit);
  const int on = 1;
  // Unacknowledged data (a key press to a TV that is gone) ends the
  // connection after the same limit.
  const unsigned int userTimeout = unsigned(std::max<qint64>(1000, limit.count()));
  const int s = int(fd);
  bool ok = setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0;
  ok = setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &t.idleSeconds, sizeof t.idleSeconds) == 0 && ok;
  ok = setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &t.intervalSeconds, sizeof t.intervalSeconds) == 0 && ok;
  ok = setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &t.probes, sizeof t.probes) == 0 && ok;
  ok = setsockopt(s, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) == 0 && ok;
  return ok;
}

}  // namespace brelo
