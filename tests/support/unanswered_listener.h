#pragma once
// A listening socket that never accepts, its accept queue filled: further
// connection attempts to it get no answer at all, as at an address where no
// host is. Loopback only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <QString>
#include <QTcpSocket>

namespace brelo::test {

class UnansweredListener {
 public:
  explicit UnansweredListener(const char* ip, quint16 port = 80) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &addr.sin_addr);
    m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 0) == 0;
    for (int i = 0; i < 2 && m_ok; ++i) {
      auto* s = new QTcpSocket;
      s->connectToHost(QString::fromLatin1(ip), port);
      s->waitForConnected(500);
      m_fillers.emplace_back(s);
    }
  }
  ~UnansweredListener() {
    m_fillers.clear();
    ::close(m_fd);
  }
  UnansweredListener(const UnansweredListener&) = delete;
  UnansweredListener& operator=(const UnansweredListener&) = delete;
  // False when the address could not be taken; the listener then proves nothing.
  bool ok() const { return m_ok; }

 private:
  int m_fd = -1;
  bool m_ok = false;
  std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

}  // namespace brelo::test
