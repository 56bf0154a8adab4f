#pragma once
// A Dante device that answers with a flood: bound on a loopback address's ARC
// port 4440, it waits for one request and then sends a bounded number of
// datagrams back to the sender as fast as it can, from its own thread, so the
// flood goes on while the client's event loop runs. A forged reply storm
// looks like this on the wire.
#include <atomic>
#include <thread>

#include <QHostAddress>

namespace brelo::test {

class ArcReplyFlood {
 public:
  // `count` datagrams of `size` bytes each, after the first request heard.
  ArcReplyFlood(QHostAddress address, int count, int size = 1400);
  ~ArcReplyFlood();
  ArcReplyFlood(const ArcReplyFlood&) = delete;
  ArcReplyFlood& operator=(const ArcReplyFlood&) = delete;

  // Binds and starts the thread; false when the port cannot be had.
  bool start();
  // Stops sending and joins the thread.
  void stop();
  int sent() const { return m_sent.load(); }
  bool finished() const { return m_finished.load(); }

 private:
  void runFlood();

  QHostAddress m_address;
  int m_count;
  int m_size;
  int m_fd = -1;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_finished{false};
  std::atomic<int> m_sent{0};
};

}  // namespace brelo::test
