#pragma once
// A plain loopback HTTP/1.1 client for the server benchmarks: one keep-alive
// connection that sends the same request `count` times and reads each 200
// answer by its Content-Length. Runs on the client's own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

namespace brelo::bench {

// False on any failure or an answer other than 200.
inline bool sendRepeatedly(quint16 port, const QByteArray& request, int count) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  QByteArray buffer;
  char chunk[65536];
  for (int i = 0; ok && i < count; ++i) {
    ok = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    qsizetype need = -1;
    while (ok) {
      const qsizetype end = buffer.indexOf("\r\n\r\n");
      if (end >= 0 && need < 0) {
        const qsizetype at = buffer.toLower().indexOf("content-length:");
        ok = at >= 0 && at < end && buffer.startsWith("HTTP/1.1 200");
        if (!ok) break;
        need = end + 4 + buffer.mid(at + 15, buffer.indexOf('\r', at) - at - 15).trimmed().toLongLong();
      }
      if (need >= 0 && buffer.size() >= need) {
        buffer.remove(0, need);
        break;
      }
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) ok = false;
      else buffer.append(chunk, n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace brelo::bench
