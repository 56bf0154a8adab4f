#pragma once
// A one-time event that any number of coroutines wait for, with the result
// of the work it ends. Waiters resume from the event loop, never inside
// open(), so the opener's own state changes finish first.
#include <coroutine>
#include <exception>
#include <vector>

#include <QObject>

namespace brelo::kx7 {

class AsyncLatch {
 public:
  AsyncLatch() = default;
  AsyncLatch(const AsyncLatch&) = delete;
  AsyncLatch& operator=(const AsyncLatch&) = delete;

  bool isOpen() const { return m_open; }
  void open() {
    if (m_open) return;
    m_open = true;
    const auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (std::coroutine_handle<> h : waiters)
      QMetaObject::invokeMethod(
          &m_context, [h] { h.resume(); }, Qt::QueuedConnection);
  }

  struct Awaiter {
    AsyncLatch* latch;
    bool await_ready() const noexcept { return latch->m_open; }
    void await_suspend(std::coroutine_handle<> h) { latch->m_waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
  Awaiter wait() { return Awaiter{this}; }

 private:
  bool m_open = false;
  std::vector<std::coroutine_handle<>> m_waiters;
  QObject m_context;  // queued resumes die with the latch; waiters hold it alive
};

// Work that several callers wait for: its result or its error.
template <typename T>
struct SharedRun {
  AsyncLatch done;
  T result{};
  std::exception_ptr error;
};

}  // namespace brelo::kx7
