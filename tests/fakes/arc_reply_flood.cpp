#include "fakes/arc_reply_flood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace brelo::test {

namespace arc_reply_flood_detail {
constexpr quint16 kFloodArcPort = 4440;
constexpr int kFloodPollMs = 50;
}  // namespace arc_reply_flood_detail

ArcReplyFlood::ArcReplyFlood(QHostAddress address, int count, int size)
    : m_address(std::move(address)), m_count(count), m_size(size) {}

ArcReplyFlood::~ArcReplyFlood() { stop(); }

bool ArcReplyFlood::start() {
  namespace d = arc_reply_flood_detail;
  m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (m_fd < 0) return false;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(d::kFloodArcPort);
  at.sin_addr.s_addr = htonl(m_address.toIPv4Address());
  if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
    ::close(m_fd);
    m_fd = -1;
    return false;
  }
  m_thread = std::thread([this] { runFlood(); });
  return true;
}

void ArcReplyFlood::stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void ArcReplyFlood::runFlood() {
  namespace d = arc_reply_flood_detail;
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  char request[2048];
  bool heard = false;
  while (!m_stop && !heard) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, d::kFloodPollMs) > 0)
      heard = ::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) >= 0;
  }
  // The reply's first bytes look like an ARC answer; the rest is filler.
  std::vector<char> datagram(static_cast<size_t>(m_size), 'x');
  if (m_size >= 2) {
    datagram[0] = '\x28';
    datagram[1] = '\x30';
  }
  for (int i = 0; heard && i < m_count && !m_stop; ++i) {
    if (::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLength) > 0)
      ++m_sent;
  }
  m_finished = true;
}

}  // namespace brelo::test
